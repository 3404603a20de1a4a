#include "kerfwork/layout/simple_layout.h"

#include "kerfwork/geom/box.h"
#include "kerfwork/layout/tests/layout_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>

namespace kerfwork {
namespace {

using test::rectangle_part;

// Free rectangles of a tree as (origin, size), in depth-first order.
void free_rectangles(const kd_tree_t& node, const vec_t<2>& origin, std::vector<std::pair<vec_t<2>, vec_t<2>>>& out)
{
  if (node.is_empty()) {
    out.emplace_back(origin, node.size);
  } else if (node.first) {
    vec_t<2> o = origin;
    o[node.axis] += node.split;
    free_rectangles(*node.first, origin, out);
    free_rectangles(*node.second, o, out);
  }
}

std::vector<std::pair<vec_t<2>, vec_t<2>>> free_rectangles(const kd_tree_ptr& root)
{
  std::vector<std::pair<vec_t<2>, vec_t<2>>> out;
  free_rectangles(*root, vec_t<2>(), out);
  return out;
}

vec_t<2> position_of(const layout_t& layout, const std::string& name, int* sheet = nullptr)
{
  for (std::size_t s = 0; s < layout.size(); ++s)
    for (const LayoutInfo& info : layout[s])
      if (info.part->name == name) {
        if (sheet)
          *sheet = int(s);
        return info.position;
      }
  ADD_FAILURE() << name << " not placed";
  return {};
}

using rects = std::vector<std::pair<vec_t<2>, vec_t<2>>>;

TEST(SimpleLayout, NoPartsGiveNoSheets)
{
  EXPECT_TRUE(layout_parts_simple({}, 10, 10, 0.5).empty());
}

TEST(SimpleLayout, FirstPartGoesRowOrColumnFirstByTheLargerLeftover)
{
  // 2 x 1 grown by 0.5: need (3, 2); row first leaves 80 against 70.
  auto row = build_layout_tree({rectangle_part("A", 2, 1)}, 10, 10, 0.5);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0]->size, vec_t<2>(10, 10));
  EXPECT_EQ(free_rectangles(row[0]), (rects{{{3, 0}, {7, 2}}, {{0, 2}, {10, 8}}}));
  const layout_t layout = collect_layout(row);
  ASSERT_EQ(layout[0].size(), 1u);
  EXPECT_EQ(layout[0][0].position, vec_t<2>(0.5, 0.5));

  // 1 x 8 without offset: column first (90 against 72), at the column's top.
  auto column = build_layout_tree({rectangle_part("B", 1, 8)}, 10, 10, 0);
  EXPECT_EQ(free_rectangles(column[0]), (rects{{{0, 0}, {1, 2}}, {{1, 0}, {9, 10}}}));
  EXPECT_EQ(collect_layout(column)[0][0].position, vec_t<2>(0, 2));
}

TEST(SimpleLayout, NextPartTakesTheSmallestRectangleThatHoldsIt)
{
  // After A the free rectangles are (7, 2) at (3, 0) and (10, 8) at (0, 2).
  const layout_t both = layout_parts_simple({rectangle_part("A", 2, 1), rectangle_part("B", 1, 0.5)}, 10, 10, 0.5);
  // Need (2, 1.5): column first in (7, 2), at the top of the column.
  EXPECT_EQ(position_of(both, "B"), vec_t<2>(3 + 0.5, 2 - 1.5 + 0.5));

  // Need (1.5, 2.8) fits only (10, 8); column first there, at its top.
  const layout_t tall = layout_parts_simple({rectangle_part("A", 2, 1), rectangle_part("C", 0.5, 1.8)}, 10, 10, 0.5);
  EXPECT_EQ(position_of(tall, "C"), vec_t<2>(0.5, 2 + 8 - 2.8 + 0.5));
}

TEST(SimpleLayout, LargestBoxFirstWhateverTheInputOrder)
{
  std::vector<std::shared_ptr<part_t>> parts = {rectangle_part("six", 3, 2), rectangle_part("four", 2, 2),
                                                rectangle_part("two", 2, 1)};
  const layout_t reference = layout_parts_simple(parts, 10, 10, 0);
  EXPECT_EQ(position_of(reference, "six"), vec_t<2>(0, 0));
  std::sort(parts.begin(), parts.end());
  do {
    const layout_t layout = layout_parts_simple(parts, 10, 10, 0);
    for (const char* name : {"six", "four", "two"})
      EXPECT_EQ(position_of(layout, name), position_of(reference, name)) << name;
  } while (std::next_permutation(parts.begin(), parts.end()));
}

TEST(SimpleLayout, SmallPartStillGoesToTheFirstSheetWithRoom)
{
  const layout_t layout = layout_parts_simple(
      {rectangle_part("big1", 9, 9), rectangle_part("big2", 9, 9), rectangle_part("small", 0.5, 0.5)}, 10, 10, 0);
  ASSERT_EQ(layout.size(), 2u);
  int sheet = -1;
  position_of(layout, "small", &sheet);
  EXPECT_EQ(sheet, 0);
}

TEST(SimpleLayout, OversizePartSticksOutAloneAndLeavesNoRoomOffTheSheet)
{
  // Need 12 x 2 on a 10 x 10 sheet: column first, at (0, 8) plus the pad.
  std::vector<std::shared_ptr<part_t>> parts = {rectangle_part("wide", 11, 1)};
  for (int i = 0; i < 12; ++i)
    parts.push_back(rectangle_part("s" + std::to_string(i), 1.5, 1.5));
  const auto roots = build_layout_tree(parts, 10, 10, 0.5);
  // Rectangles of negative extent take no part; every other one lies on the
  // sheet.
  for (const auto& [origin, size] : free_rectangles(roots[0])) {
    if (size.x() >= 0 && size.y() >= 0) {
      EXPECT_LE(origin.x() + size.x(), 10) << origin << size;
    }
  }
  const layout_t layout = collect_layout(roots);
  int sheet = -1;
  EXPECT_EQ(position_of(layout, "wide", &sheet), vec_t<2>(0.5, 8.5));
  EXPECT_EQ(sheet, 0);
  for (const auto& page : layout)
    for (const LayoutInfo& info : page)
      if (info.part->name != "wide") {
        const box_t<2> placed(info.position, info.position + info.part->box.dims());
        EXPECT_TRUE(box_t<2>(vec_t<2>(0.5, 0.5), vec_t<2>(9.5, 9.5)).contains(placed)) << info.part->name;
      }
}

TEST(SimpleLayout, RandomPartSetsNeverOverlapAndStayOnTheSheet)
{
  std::mt19937 gen(41);
  std::uniform_real_distribution<double> extent(0.2, 4.0);
  const double offset = 0.125, W = 16, H = 12;
  for (int round = 0; round < 20; ++round) {
    std::vector<std::shared_ptr<part_t>> parts;
    for (int i = 0; i < 60; ++i) {
      const double a = extent(gen), b = extent(gen);
      const std::string name = "p" + std::to_string(i);
      if (i % 17 == 3)  // larger than the sheet in one direction
        parts.push_back(rectangle_part(name, i % 2 ? W + a : a, i % 2 ? b : H + b));
      else if (i % 2)
        parts.push_back(test::polygon_part(name, {test::l_shape(a + 0.4, b + 0.4, 0.3)}));
      else
        parts.push_back(rectangle_part(name, a, b));
    }
    const layout_t layout = layout_parts_simple(parts, W, H, offset);
    std::size_t placed = 0;
    for (const auto& page : layout) {
      std::vector<box_t<2>> grown;
      for (const LayoutInfo& info : page) {
        EXPECT_EQ(info.angle, 0);
        EXPECT_TRUE(info.polygons.empty());
        const vec_t<2> d = info.part->box.dims();
        const box_t<2> box(info.position, info.position + d);
        if (d.x() + 2 * offset <= W && d.y() + 2 * offset <= H) {
          EXPECT_TRUE(box_t<2>(vec_t<2>(0, 0), vec_t<2>(W, H)).contains(box)) << info.part->name;
        }
        grown.push_back(box.thickened(offset));
      }
      for (std::size_t i = 0; i < grown.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
          const box_t<2> common = grown[i].intersect(grown[j]);
          const vec_t<2> e = common.max - common.min;
          EXPECT_FALSE(e.x() > 1e-9 && e.y() > 1e-9) << page[i].part->name << " " << page[j].part->name;
        }
      placed += page.size();
    }
    EXPECT_EQ(placed, parts.size());
  }
}

TEST(SimpleLayout, CoverageIsPartAreaOverSheetArea)
{
  layout_t layout(2);
  layout[0].emplace_back(vec_t<2>(), 0, rectangle_part("a", 5, 4), polys_t());
  layout[0].emplace_back(vec_t<2>(), 0, test::polygon_part("b", {test::rectangle(0, 0, 3, 3),
                                                                 test::reversed(test::rectangle(1, 1, 2, 2))}),
                         polys_t());
  EXPECT_EQ(layout_coverage(layout, 10, 10), (std::vector<double>{0.25, 0}));
}

TEST(SimpleLayout, DumpAndWalkTexts)
{
  const auto roots = build_layout_tree({rectangle_part("A", 2, 1)}, 10, 10, 0.5);
  testing::internal::CaptureStdout();
  roots[0]->dump(0, vec_t<2>());
  roots[0]->walk(vec_t<2>());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[10.000000,10.000000] [10.000000,8.000000] 2.000000 ON Y AT [0.000000,0.000000]\n"
            "  [10.000000,2.000000] [7.000000,2.000000] 3.000000 ON X AT [0.000000,0.000000]\n"
            "    PART A [2.000000,1.000000] AT [0.500000,0.500000]\n"
            "    [7.000000,2.000000] [7.000000,2.000000] AT [3.000000,0.000000]\n"
            "  [10.000000,8.000000] [10.000000,8.000000] AT [0.000000,2.000000]\n"
            "WALK PART A AT [0.000000,0.000000]\n");
}

}  // namespace
}  // namespace kerfwork
