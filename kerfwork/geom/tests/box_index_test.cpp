#include "kerfwork/geom/box_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace kerfwork {
namespace {

// Against testing every box: random boxes on a coarse grid (so that many
// touch along a side or at a corner), some empty, some flat, and random
// query boxes.
TEST(BoxIndex, FindsWhatTestingEveryBoxFinds)
{
  std::mt19937 random(17);
  std::uniform_int_distribution<int> cell(0, 20), size(0, 4);
  const auto random_box = [&] {
    if (random() % 10 == 0)
      return box_t<2>();
    const vec_t<2> lo(cell(random), cell(random));
    return box_t<2>(lo, lo + vec_t<2>(size(random), size(random)));
  };
  std::size_t met = 0;
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<box_t<2>> boxes;
    for (int i = static_cast<int>(random() % 200); i-- > 0;)
      boxes.push_back(random_box());
    const box_index_t index(boxes);
    for (int q = 0; q < 50; ++q) {
      const box_t<2> query = random_box();
      std::vector<std::size_t> expected;
      for (std::size_t k = 0; k < boxes.size(); ++k)
        if (!query.empty() && !boxes[k].empty() && query.intersects(boxes[k]))
          expected.push_back(k);
      ASSERT_EQ(index.meeting(query), expected) << trial << " " << q;
      met += expected.size();
    }
  }
  EXPECT_GT(met, 1000u);
  EXPECT_TRUE(box_index_t({}).meeting(box_t<2>({0, 0}, {1, 1})).empty());
}

}  // namespace
}  // namespace kerfwork
