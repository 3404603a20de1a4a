#include "kerfwork/layout/simple_layout.h"

#include "kerfwork/geom/box.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/layout/tests/layout_digest.h"
#include "testing/layout_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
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

// The cuts of a sheet split its free room in pieces: a 5 x 5 part (6 x 6
// with its offset) at the corner of a 10 x 10 sheet leaves the strip beside
// it cut in two, (4 x 6) and part of (10 x 4), so no rectangle holds a
// 3 x 7 part (4 x 8). The room is there, beside the first part: the second
// takes it instead of a sheet of its own, and every two parts stay twice
// the offset apart, inside the sheet less the offset (brute force over the
// placed boxes).
TEST(SimpleLayout, ALastSheetsPartTakesTheFreeRoomOfAnEarlierSheet)
{
  const double offset = 0.5;
  const layout_t layout =
      layout_parts_simple({rectangle_part("square", 5, 5), rectangle_part("bar", 3, 7)}, 10, 10, offset);
  ASSERT_EQ(layout.size(), 1u);
  ASSERT_EQ(layout[0].size(), 2u);
  const vec_t<2> bar = position_of(layout, "bar");
  EXPECT_EQ(bar, vec_t<2>(6.5, 0.5));

  // Many sheets of parts of every size, some moved to earlier sheets: the
  // same rules hold and no part is lost.
  std::mt19937 random(20261227);
  std::uniform_real_distribution<double> side(0.2, 6);
  std::vector<std::shared_ptr<part_t>> parts;
  for (int i = 0; i < 120; ++i)
    parts.push_back(rectangle_part("p" + std::to_string(i), side(random), side(random)));
  const layout_t many = layout_parts_simple(parts, 10, 8, 0.125);
  std::size_t placed = 0;
  for (const auto& sheet : many) {
    placed += sheet.size();
    for (std::size_t a = 0; a < sheet.size(); ++a) {
      const box_t<2> A(sheet[a].position, sheet[a].position + sheet[a].part->box.dims());
      EXPECT_GE(A.min.x(), 0.125 - 1e-12);
      EXPECT_GE(A.min.y(), 0.125 - 1e-12);
      EXPECT_LE(A.max.x(), 10 - 0.125 + 1e-12);
      EXPECT_LE(A.max.y(), 8 - 0.125 + 1e-12);
      for (std::size_t b = a + 1; b < sheet.size(); ++b) {
        const box_t<2> B(sheet[b].position, sheet[b].position + sheet[b].part->box.dims());
        const double gap = std::max({B.min.x() - A.max.x(), A.min.x() - B.max.x(), B.min.y() - A.max.y(),
                                     A.min.y() - B.max.y()});
        EXPECT_GE(gap, 0.25 - 1e-9) << sheet[a].part->name << " " << sheet[b].part->name;
      }
    }
  }
  EXPECT_EQ(placed, parts.size());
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

TEST(SimpleLayout, LabelStrokesReachingPastTheBoxStayOnTheSheetAndOffTheNeighbours)
{
  // Rectangles whose label strokes stand up to 0.8 beyond their box on every
  // side, as numbers on a seam may, on sheets several of them fill: placed
  // as boxes alone, the strokes of the parts at the sheet's edge would lie
  // beyond it and those of neighbours across each other.
  const double offset = 0.125, W = 10, H = 8;
  std::mt19937 gen(215);
  std::uniform_real_distribution<double> extent(0.5, 3.0), reach(0.0, 0.8);
  std::vector<std::shared_ptr<part_t>> parts;
  for (int i = 0; i < 40; ++i) {
    const double w = extent(gen), h = extent(gen);
    auto part = rectangle_part("p" + std::to_string(10 + i), w, h);
    // The rectangle's corner is (3, 5).
    part->add_label_polyline({{3 - reach(gen), 5 + h / 2}, {3 + w / 2, 5 - reach(gen)}}, vec_t<3>(1, 0, 0));
    part->add_label_polyline({{3 + w + reach(gen), 5 + h / 2}, {3 + w / 2, 5 + h + reach(gen)}}, vec_t<3>(1, 0, 0));
    parts.push_back(part);
  }
  const layout_t layout = layout_parts_simple(parts, W, H, offset);
  const box_t<2> sheet = box_t<2>(vec_t<2>(offset, offset), vec_t<2>(W - offset, H - offset)).thickened(1e-9);
  std::size_t placed = 0;
  for (const auto& page : layout) {
    std::vector<box_t<2>> drawn;
    for (const LayoutInfo& info : page) {
      box_t<2> box(info.position, info.position + info.part->box.dims());
      for (const poly_t& stroke : info.part->labels)
        for (const vec_t<2>& p : stroke)
          box.extend(info.position + (p - info.part->box.min));
      EXPECT_TRUE(sheet.contains(box)) << info.part->name << " " << box.min << " " << box.max;
      drawn.push_back(box.thickened(offset));
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
      for (std::size_t j = 0; j < i; ++j) {
        const box_t<2> common = drawn[i].intersect(drawn[j]);
        const vec_t<2> e = common.max - common.min;
        EXPECT_FALSE(e.x() > 1e-9 && e.y() > 1e-9) << page[i].part->name << " " << page[j].part->name;
      }
    placed += page.size();
  }
  EXPECT_GT(layout.size(), 1u);
  EXPECT_EQ(placed, parts.size());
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


// Part sets of the pinned layouts below.
using part_list = std::vector<std::shared_ptr<part_t>>;

// Rectangles and L-shapes of 0.2 to 4 inches a side, some repeated (equal
// box areas).
part_list mixed_parts(int count, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> extent(0.2, 4.0);
  part_list parts;
  double a = 1, b = 1;
  for (int i = 0; i < count; ++i) {
    if (i % 5 != 4) {
      a = extent(gen);
      b = extent(gen);
    }
    const std::string name = "m" + std::to_string(i);
    if (i % 3 == 1)
      parts.push_back(test::polygon_part(name, {test::l_shape(a + 0.4, b + 0.4, 0.3)}));
    else
      parts.push_back(rectangle_part(name, a, b));
  }
  return parts;
}

// Small triangles of random shape, as the panels of a triangle soup.
part_list triangle_parts(int count, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> centre(0, 20), corner(-0.3, 0.3);
  part_list parts;
  for (int i = 0; i < count; ++i) {
    const double x = centre(gen), y = centre(gen);
    poly_t triangle;
    for (int k = 0; k < 3; ++k)
      triangle.emplace_back(x + corner(gen), y + corner(gen));
    if (signed_poly_area(triangle) < 0)
      std::reverse(triangle.begin(), triangle.end());
    parts.push_back(test::polygon_part("t" + std::to_string(i), {triangle}));
  }
  return parts;
}

// Equal parts in two orientations and squares that tile the sheet exactly:
// many equal rectangles and exact fits.
part_list equal_parts()
{
  part_list parts;
  for (int i = 0; i < 150; ++i)
    parts.push_back(rectangle_part("h" + std::to_string(i), 1.5, 0.75));
  for (int i = 0; i < 100; ++i)
    parts.push_back(rectangle_part("v" + std::to_string(i), 0.75, 1.5));
  for (int i = 0; i < 500; ++i)
    parts.push_back(rectangle_part("s" + std::to_string(i), 0.5, 0.5));
  return parts;
}

TEST(SimpleLayout, LayoutsOfLargeSetsAreAsRecorded)
{
  // Digests of the placements (sheet, part, position) as the layout made
  // them before its search was indexed; the index must move no part.
  const struct {
    const char* name;
    part_list parts;
    double width, height, offset;
    std::size_t sheets;
    std::uint64_t digest;
  } table[] = {
      {"mixed", mixed_parts(400, 5), 16, 12, 0.125, 15, 0x5664fdecb93fddc4},
      {"triangles", triangle_parts(4000, 6), 8, 6, 0.0625, 17, 0x002156fecbe69ddf},
      {"equal", equal_parts(), 10, 10, 0, 5, 0x7237932ace2f2dc6},
  };
  for (const auto& row : table) {
    const layout_t layout = layout_parts_simple(row.parts, row.width, row.height, row.offset);
    std::size_t placed = 0;
    for (const auto& sheet : layout)
      placed += sheet.size();
    EXPECT_EQ(placed, row.parts.size()) << row.name;
    EXPECT_EQ(layout.size(), row.sheets) << row.name;
    EXPECT_EQ(test::hex(test::layout_digest(layout)), test::hex(row.digest)) << row.name;
  }
}

// The search as a full scan of the tree: every free rectangle in
// depth-first order, a later one taken when it holds the need and is no
// larger than the best so far in both directions.
void scan_free_rectangles(const kd_tree_ptr& node, const vec_t<2>& need, vec_t<2>& best, kd_tree_ptr& best_node)
{
  if (node->is_empty()) {
    if (need.x() <= node->size.x() && need.y() <= node->size.y() && best.x() >= node->size.x() &&
        best.y() >= node->size.y()) {
      best = node->size;
      best_node = node;
    }
  } else if (node->first) {
    scan_free_rectangles(node->first, need, best, best_node);
    scan_free_rectangles(node->second, need, best, best_node);
  }
}

TEST(SimpleLayout, SearchFindsTheRectangleAFullScanFinds)
{
  // On sheets filled by the layout, for needs of every size, the search
  // (which skips subtrees that hold no free rectangle large enough) picks
  // the rectangle a scan of every free rectangle picks.
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> extent(0.01, 6.0);
  const auto part = rectangle_part("probe", 0.01, 0.01);
  for (const auto& [parts, w, h, offset] :
       {std::tuple(mixed_parts(300, 8), 16.0, 12.0, 0.125), std::tuple(triangle_parts(1500, 9), 8.0, 6.0, 0.0625),
        std::tuple(equal_parts(), 10.0, 10.0, 0.0)}) {
    std::vector<kd_tree_ptr> roots = build_layout_tree(parts, w, h, offset);
    for (int i = 0; i < 400; ++i) {
      const double scale = i % 2 ? 1.0 : 0.1;
      const vec_t<2> pad(0.5 * extent(gen) * scale, 0.5 * extent(gen) * scale);
      for (kd_tree_ptr& root : roots) {
        vec_t<2> best(1e8, 1e8), scan_best(1e8, 1e8);
        kd_tree_ptr found, scanned;
        kd_tree_ptr* slot = nullptr;
        find_best_region(root, &root, part, pad, best, found, slot);
        scan_free_rectangles(root, part->box.dims() + pad * 2.0, scan_best, scanned);
        ASSERT_EQ(found, scanned) << pad;
        EXPECT_EQ(best, scan_best);
        if (found) {
          EXPECT_EQ(slot->get(), found.get());
        }
      }
    }
  }
}

// The layout trees as a plain first fit makes them: every sheet searched in
// order by find_best_region (no index of the sheets), the chosen rectangle
// replaced and (with `recompute`) the whole tree's index recomputed, else a
// new sheet.
std::vector<kd_tree_ptr> first_fit_trees(part_list parts, double w, double h, double offset, bool recompute = true)
{
  std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
    return a->box.dims().x() * a->box.dims().y() > b->box.dims().x() * b->box.dims().y();
  });
  const vec_t<2> pad(offset, offset);
  std::vector<kd_tree_ptr> roots;
  for (const auto& part : parts) {
    bool placed = false;
    for (kd_tree_ptr& root : roots) {
      vec_t<2> best(1e8, 1e8);
      kd_tree_ptr found;
      kd_tree_ptr* slot = nullptr;
      find_best_region(root, &root, part, pad, best, found, slot);
      if (found) {
        *slot = found->place(part, pad);
        if (recompute)
          root->update_all();
        placed = true;
        break;
      }
    }
    if (!placed)
      roots.push_back(find_layout_split(std::make_shared<kd_tree_t>(w, h), part, pad));
  }
  return roots;
}

TEST(SimpleLayout, SheetsAreSearchedAsAPlainFirstFitSearchesThem)
{
  // Many sheets, parts of every size in turn: a sheet without room for a
  // part is passed by its root's extents alone; the placements are those
  // of searching every sheet in order, bit for bit.
  for (const auto& [parts, w, h, offset] :
       {std::tuple(mixed_parts(1500, 21), 8.0, 6.0, 0.125), std::tuple(triangle_parts(6000, 22), 4.0, 3.0, 0.0625),
        std::tuple(equal_parts(), 4.0, 4.0, 0.0)}) {
    const layout_t expected = collect_layout(first_fit_trees(parts, w, h, offset));
    const layout_t layout = collect_layout(build_layout_tree(parts, w, h, offset));
    ASSERT_GT(expected.size(), 20u);
    ASSERT_EQ(layout.size(), expected.size());
    for (std::size_t s = 0; s < layout.size(); ++s) {
      ASSERT_EQ(layout[s].size(), expected[s].size()) << s;
      for (std::size_t i = 0; i < layout[s].size(); ++i) {
        EXPECT_EQ(layout[s][i].part, expected[s][i].part) << s << " " << i;
        EXPECT_EQ(layout[s][i].position, expected[s][i].position) << layout[s][i].part->name;
      }
    }
  }
}

// The free rectangles below a node that no other one below holds in both
// directions, by increasing width, by comparing every pair.
std::vector<vec_t<2>> undominated_free_rectangles(const kd_tree_ptr& node)
{
  std::vector<vec_t<2>> all, out;
  for (const auto& [origin, size] : free_rectangles(node))
    all.push_back(size);
  for (std::size_t i = 0; i < all.size(); ++i) {
    bool dominated = std::isnan(all[i].x()) || std::isnan(all[i].y());
    for (std::size_t j = 0; j < all.size() && !dominated; ++j)
      dominated = all[j] != all[i] && all[j].x() >= all[i].x() && all[j].y() >= all[i].y();
    if (!dominated && std::find(out.begin(), out.end(), all[i]) == out.end())
      out.push_back(all[i]);
  }
  std::sort(out.begin(), out.end(), [](const vec_t<2>& a, const vec_t<2>& b) { return a.x() < b.x(); });
  return out;
}

// Node for node: the same cuts, sizes, parts and largest free rectangles;
// each cut node's search index the undominated free rectangles below it.
void expect_same_tree(const kd_tree_ptr& got, const kd_tree_ptr& want, int& cuts)
{
  ASSERT_EQ(bool(got->first), bool(want->first));
  EXPECT_EQ(got->axis, want->axis);
  EXPECT_EQ(got->split, want->split);
  EXPECT_EQ(got->pad, want->pad);
  EXPECT_EQ(got->size, want->size);
  EXPECT_EQ(got->part, want->part);
  EXPECT_EQ(got->largest_free, want->largest_free);
  if (!got->first) {
    EXPECT_TRUE(got->maximal_free.empty());
    return;
  }
  ++cuts;
  const std::vector<vec_t<2>> index(got->maximal_free.begin(), got->maximal_free.end());
  EXPECT_EQ(index, undominated_free_rectangles(got));
  expect_same_tree(got->first, want->first, cuts);
  expect_same_tree(got->second, want->second, cuts);
}

TEST(SimpleLayout, TreesAreThoseOfThePlainFirstFitNodeForNode)
{
  // The trees build_layout_tree hands back (copied from the blocks the
  // layout keeps them in) against a first fit on kd_tree_t nodes that
  // leaves the ancestors' largest_free as built (as the layout does).
  for (const auto& [parts, w, h, offset] :
       {std::tuple(mixed_parts(600, 31), 8.0, 6.0, 0.125), std::tuple(triangle_parts(3000, 32), 4.0, 3.0, 0.0625),
        std::tuple(equal_parts(), 4.0, 4.0, 0.0)}) {
    const std::vector<kd_tree_ptr> want = first_fit_trees(parts, w, h, offset, false);
    const std::vector<kd_tree_ptr> got = build_layout_tree(parts, w, h, offset);
    ASSERT_EQ(got.size(), want.size());
    int cuts = 0;
    for (std::size_t s = 0; s < got.size(); ++s)
      expect_same_tree(got[s], want[s], cuts);
    EXPECT_GT(cuts, 1000);
  }
}

}  // namespace
}  // namespace kerfwork
