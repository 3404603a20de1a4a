#include "platform/basekit/exact_key_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

namespace {

TEST(ExactKeyHash, WordsOfTheBitPatternAreCombinedAsDocumented)
{
  // 1.0 is 0x3FF00000'00000000: lo 0, hi 0x3FF00000.
  EXPECT_EQ(ze::exactDoubleHash(1.0), 5u * 0x3FF00000u);
  // 0.5 and 1.0 as (u, v): 27 h(1.0) + h(0.5) / 27, wrapping in 32 bits.
  const std::uint32_t hu = 5u * 0x3FE00000u, hv = 5u * 0x3FF00000u;
  EXPECT_EQ(ze::ExactPoint2Hash{}(zeLinear::Point2(0.5, 1.0)), static_cast<std::uint32_t>(27u * hv + hu / 27u));
}

TEST(ExactKeyHash, EqualKeysHashAlikeAndNeighboursDoNot)
{
  EXPECT_EQ(ze::exactDoubleHash(0.0), ze::exactDoubleHash(-0.0));
  EXPECT_NE(ze::exactDoubleHash(0.3), ze::exactDoubleHash(std::nextafter(0.3, 1.0)));

  std::unordered_map<zeLinear::Point2, int, ze::ExactPoint2Hash> map;
  map[{0.0, 0.25}] = 1;
  EXPECT_EQ(map.count({-0.0, 0.25}), 1u);
  EXPECT_EQ(map.count({0.0, std::nextafter(0.25, 0.0)}), 0u);
}

}  // namespace
