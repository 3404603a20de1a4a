#include "platform/basekit/hasher.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(Hasher, IsFnv1aOverTheFedBytes)
{
  EXPECT_EQ(ze::hashBytes("", 0), 0x811c9dc5u);  // published FNV-1a vectors
  EXPECT_EQ(ze::hashBytes("a", 1), 0xe40c292cu);
  EXPECT_EQ(ze::hashBytes("foobar", 6), 0xbf9cf968u);

  std::uint32_t word = 0x12345678u;
  EXPECT_EQ(ze::Hasher().add(word).getHash(), ze::hashBytes(&word, sizeof word));
  int x = 0;
  EXPECT_NE(ze::Hasher().add(1).add(&x).getHash(), ze::Hasher().add(&x).add(1).getHash());
}

TEST(TypeInfo, OrdersAndHashesByType)
{
  ze::TypeInfo i(typeid(int)), d(typeid(double));
  EXPECT_TRUE(i == ze::TypeInfo(typeid(int)));
  EXPECT_NE(i < d, d < i);
  EXPECT_EQ(i.getHash(), ze::hashBytes(i.name(), std::strlen(i.name())));
}

}  // namespace
