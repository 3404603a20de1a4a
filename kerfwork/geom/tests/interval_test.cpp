/*
 * Checks the interval list operations on small hand-worked inputs. The table runs each operation
 * while it is being built, then one loop turns the results into text and compares them, so order
 * and splits count as well as covered length. Sums, segments and the error case are checked
 * directly afterwards.
 */
#include "kerfwork/geom/interval.h"

#include "kerfwork/base/error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kerfwork {
namespace {

// The stream's default six significant digits hide rounding noise, so -0.6 compares exactly as
// text; an empty list gives "".
std::string text(const intervals_t& list)
{
  std::ostringstream out;
  for (const box_t<1>& i : list)
    out << '[' << i.min[0] << ',' << i.max[0] << ']';
  return out.str();
}

TEST(Intervals, Table)
{
  const intervals_t a = {{0, 1}}, b = {{1, 2}}, c = {{0, 2}}, d = {{1, 3}};
  struct Case {
    const char* name;
    intervals_t got;
    const char* expected;
  };
  // In "depth 2" the cover count must exceed 2: [1,2] and [4,5] have two covers, [2,4] three.
  const Case cases[] = {
    {"touching stay apart", intervals_union(a, b), "[0,1][1,2]"},
    {"overlap merges", intervals_union(c, d), "[0,3]"},
    {"one list", intervals_union({{2, 3}, {0, 1}, {0.5, 2}}), "[0,2][2,3]"},
    {"intersection", intervals_intersection(c, d), "[1,2]"},
    {"touching meet nowhere", intervals_intersection(a, b), ""},
    {"zero length vanishes", intervals_union({{1, 1}}), ""},
    {"inverted counts -1", intervals_union({{0, 3}}, {{2, 1}}), "[0,1][2,3]"},
    {"difference", intervals_difference({{0, 10}}, {{2, 3}, {5, 6}}), "[0,2][3,5][6,10]"},
    {"difference of nothing", intervals_difference({{0, 10}}, {}), "[0,10]"},
    {"difference from nothing", intervals_difference({}, {{0, 1}}), ""},
    {"negate", intervals_negate({{1, 2}, {3, 5}}), "[-5,-3][-2,-1]"},
    {"dilate joins", intervals_dilate({{0, 1}, {2, 3}}, 0.6), "[-0.6,3.6]"},
    {"dilate touches", intervals_dilate({{0, 1}, {2, 3}}, 0.5), "[-0.5,1.5][1.5,3.5]"},
    {"depth 2", intervals_csg({{0, 4}, {1, 5}}, {{2, 6}}, 2), "[2,4]"},
    {"points", points_to_intervals({{3, 9}, {1, 0}, {0, 5}, {2, 2}}, {0, 0}, {1, 0}), "[0,1][2,3]"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(text(k.got), k.expected) << k.name;

  // An inverted interval adds nothing here, though it counts -1 in a union.
  EXPECT_EQ(intervals_length({{0, 1}, {3, 2}}), 1);
  EXPECT_EQ(intervals_length({}), 0);
  // Ends are multiples of the unnormalized direction: 1 + 1 * 2 = 3.
  EXPECT_EQ(intervals_to_segments({{1, 2}}, {1, 1}, {0, 2}), (std::vector<vec_t<2>>{{1, 3}, {1, 5}}));
  // Points pair up once sorted along the line, so an odd count throws.
  EXPECT_THROW(points_to_intervals({{0, 0}, {1, 0}, {2, 0}}, {0, 0}, {1, 0}), data_error);
}

}  // namespace
}  // namespace kerfwork
