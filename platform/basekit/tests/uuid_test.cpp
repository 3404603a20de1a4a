#include "platform/basekit/uuid.h"

#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace {

using zeOS::Uuid;

TEST(Uuid, WordsAndBytesAgree)
{
  Uuid id(0xcc7d4e1f, 0xf80d421f, 0xbe9b21a3, 0x5b9e1113);
  const std::uint8_t bytes[16] = {0xcc, 0x7d, 0x4e, 0x1f, 0xf8, 0x0d, 0x42, 0x1f,
                                  0xbe, 0x9b, 0x21, 0xa3, 0x5b, 0x9e, 0x11, 0x13};
  EXPECT_EQ(id, Uuid(bytes));
  EXPECT_EQ(id.word(2), 0xbe9b21a3u);
  EXPECT_TRUE(Uuid().isNil());
  EXPECT_FALSE(id.isNil());
}

TEST(Uuid, CompareIsATotalOrder)
{
  // Sorted by word, most significant first; a high bit must not make a word
  // sort as negative.
  const Uuid sorted[] = {
      Uuid(),
      Uuid(0, 0, 0, 1),
      Uuid(0, 0, 0, 0x80000000),
      Uuid(0, 1, 0, 0),
      Uuid(1, 0, 0, 0),
      Uuid(0xffffffff, 0, 0, 0),
  };
  constexpr int n = int(std::size(sorted));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      int c = sorted[i].compare(sorted[j]);
      EXPECT_EQ((c > 0) - (c < 0), (i > j) - (i < j)) << i << " vs " << j;
    }
}

TEST(Uuid, GenerateGivesDistinctVersion4Ids)
{
  std::set<Uuid> seen;
  for (int i = 0; i < 64; ++i) {
    Uuid id = Uuid::generate();
    EXPECT_FALSE(id.isNil());
    EXPECT_EQ(id.bytes()[6] >> 4, 4);
    EXPECT_EQ(id.bytes()[8] >> 6, 2);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
