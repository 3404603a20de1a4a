#include "kerfwork/geom/disjoint_sets.h"

#include <gtest/gtest.h>

#include <vector>

namespace kerfwork {
namespace {

TEST(DisjointSets, UnseenKeysAreTheirOwnSets)
{
  disjoint_sets_t sets;
  EXPECT_EQ(sets.find(5), 5);
  EXPECT_EQ(sets.find(-3), -3);
  int x = 0;
  const auto key = reinterpret_cast<disjoint_sets_t::key_t>(&x);
  EXPECT_EQ(sets.find(key), key);
}

TEST(DisjointSets, JoinsAndRankRule)
{
  struct case_t {
    std::vector<std::pair<int, int>> joins;
    std::vector<int> keys;          // keys to look up afterwards
    std::vector<int> representatives;  // their expected representatives
  };
  const std::vector<case_t> cases = {
      // Equal ranks: a's representative wins.
      {{{1, 2}}, {1, 2}, {1, 1}},
      // The bigger tree (rank 1) wins over a single key, whichever side it is on.
      {{{1, 2}, {3, 1}}, {1, 2, 3}, {1, 1, 1}},
      {{{1, 2}, {2, 3}}, {3}, {1}},
      // Joining within one set changes nothing.
      {{{1, 2}, {2, 1}, {1, 1}}, {1, 2}, {1, 1}},
      // Two rank-1 trees: the first one's root wins, and the sets stay apart
      // from an untouched key.
      {{{1, 2}, {3, 4}, {4, 2}}, {1, 2, 3, 4, 9}, {3, 3, 3, 3, 9}},
  };
  for (const auto& c : cases) {
    disjoint_sets_t sets;
    for (auto [a, b] : c.joins)
      sets.join(a, b);
    for (std::size_t i = 0; i < c.keys.size(); ++i)
      EXPECT_EQ(sets.find(c.keys[i]), c.representatives[i]) << "case " << (&c - cases.data()) << " key " << c.keys[i];
  }
}

TEST(DisjointSets, LongChainsStayConsistent)
{
  // A chain joined in the worst order for a naive union still finds one
  // representative for every key, and sets stay separate by parity.
  disjoint_sets_t sets;
  const int n = 10000;
  for (int i = 2; i < n; ++i)
    sets.join(i, i - 2);
  const auto even = sets.find(0), odd = sets.find(1);
  EXPECT_NE(even, odd);
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(sets.find(i), i % 2 ? odd : even);
}

}  // namespace
}  // namespace kerfwork
