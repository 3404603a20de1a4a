#include "kerfwork/geom/part.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace kerfwork {
namespace {

using test::reversed;
using test::same_cyclic;
using test::square;

const vec_t<3> red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), yellow(1, 1, 0);

// A part whose outline is `outline` in the given colour and gap.
part_t part_of(const poly_t& outline, const vec_t<3>& color = blue, double gap = 0.25)
{
  part_t part(2, 0.01);
  part.install_polygon(outline, color, gap);
  return part;
}

template <typename E>
int count_errors(const part_t& part)
{
  int n = 0;
  for (const auto& e : part.errors)
    n += dynamic_cast<const E*>(e.get()) != nullptr;
  return n;
}

::testing::AssertionResult throws_condition(const std::function<void()>& f, const std::string& condition)
{
  try {
    f();
  } catch (const data_error& e) {
    if (std::string(e.what()).find("condition = " + condition) != std::string::npos)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "threw " << e.what();
  }
  return ::testing::AssertionFailure() << "did not throw";
}

TEST(Part, StartsEmptyAndIgnoresDegeneratePolygons)
{
  part_t part(2, 0.01);
  EXPECT_TRUE(part.box.empty());
  EXPECT_EQ(part.gap_spacing, 2);
  EXPECT_EQ(part.min_point_spacing, 0.01);
  EXPECT_FALSE(part.flipped);
  EXPECT_FALSE(part.parent);

  part.install_polygon({{0, 0}, {1, 1}}, blue, 0);
  EXPECT_TRUE(part.polygons.empty());
  EXPECT_TRUE(part.colors.empty());
  EXPECT_TRUE(part.gaps.empty());
  EXPECT_TRUE(part.box.empty());

  EXPECT_TRUE(throws_condition([&] { part.install_polygon(square(0, 0, 1, 1), red, 0); },
                               "color != vec_t<3>(1,0,0)"));
  EXPECT_TRUE(part.polygons.empty());

  part.install_polygon(square(1, 2, 3, 5), yellow, 0.5);
  ASSERT_EQ(part.polygons.size(), 1u);
  EXPECT_EQ(part.colors[0], yellow);
  EXPECT_EQ(part.gaps[0], 0.5);
  EXPECT_EQ(part.box, box_t<2>({1, 2}, {3, 5}));
}

TEST(Part, RotatesPolygonsAndLabels)
{
  part_t part = part_of(square(0, 0, 4, 2));
  part.add_label_polyline({{1, 1}, {3, 1}}, red);
  part.rotate(std::numbers::pi / 2);  // about the box centre (2, 1)
  EXPECT_TRUE(same_cyclic(part.polygons[0], {{3, -1}, {3, 3}, {1, 3}, {1, -1}}));
  ASSERT_EQ(part.labels[0].size(), 2u);
  EXPECT_NEAR(length(part.labels[0][0] - vec_t<2>(2, 0)), 0, 1e-12);
  EXPECT_NEAR(length(part.labels[0][1] - vec_t<2>(2, 2)), 0, 1e-12);
  EXPECT_NEAR(part.box.min.x(), 1, 1e-12);
  EXPECT_NEAR(part.box.max.y(), 3, 1e-12);

  // Without polygons the empty box's centre, (0, 0), is the pivot.
  part_t labels_only(0, 0);
  labels_only.add_label_polyline({{1, 0}}, red);
  labels_only.rotate(std::numbers::pi);
  EXPECT_NEAR(labels_only.labels[0][0].x(), -1, 1e-12);
  EXPECT_NEAR(labels_only.labels[0][0].y(), 0, 1e-12);
}

TEST(Part, UnionRecoloursAndReportsSplits)
{
  struct {
    const char* what;
    polys_t other;
    std::size_t polygons;
    int splits;
    double first_area;
  } cases[] = {
    {"overlapping", {square(1, 1, 3, 3)}, 1, 0, 7},
    {"disjoint and larger", {square(5, 0, 8, 3)}, 2, 1, 9},
    {"filling out a square", {square(0, 1.5, 2, 3), square(1.5, 0, 3, 3), square(1, 0.5, 1.5, 1.5)}, 1, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    part_t part = part_of(square(0, 0, 2, 2), yellow, 0.3);
    part.union_polygons(c.other);
    ASSERT_EQ(part.polygons.size(), c.polygons);
    ASSERT_EQ(part.colors.size(), c.polygons);
    ASSERT_EQ(part.gaps.size(), c.polygons);
    EXPECT_NEAR(signed_poly_area(part.polygons[0]), c.first_area, 1e-6);
    for (std::size_t i = 0; i < part.polygons.size(); ++i) {
      const bool positive = signed_poly_area(part.polygons[i]) > 0;
      EXPECT_EQ(part.colors[i], positive ? yellow : green);
      EXPECT_EQ(part.gaps[i], positive ? 0.3 : 0);
    }
    EXPECT_EQ(count_errors<split_part_error_t>(part), c.splits);
    EXPECT_EQ(part.box, bounding_box(part.polygons));
  }

  part_t empty(0, 0);
  EXPECT_TRUE(throws_condition([&] { empty.union_polygons({square(0, 0, 1, 1)}); }, "polygons.size()"));
}

TEST(Part, UnionMakesHolesGreen)
{
  // A U closed by a bar leaves a hole.
  part_t part = part_of({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
  part.union_polygons({square(0, 2, 3, 3)});
  ASSERT_EQ(part.polygons.size(), 2u);
  EXPECT_GT(signed_poly_area(part.polygons[0]), 0);
  EXPECT_LT(signed_poly_area(part.polygons[1]), 0);
  EXPECT_EQ(part.colors[1], green);
  EXPECT_EQ(part.gaps[1], 0);
  EXPECT_TRUE(part.errors.empty());
}

TEST(Part, SubtractKeepsLargestFirstAndTheBox)
{
  struct {
    const char* what;
    polys_t cut;
    double min_area;
    std::size_t pieces;  // positive polygons left
    int splits;
    double first_area;
  } cases[] = {
    {"a hole", {square(1, 1, 2, 2)}, 0, 1, 0, 16},
    {"halving, left wider", {square(2.5, -1, 3, 5)}, 0, 2, 1, 10},
    {"halving, small piece dropped", {square(2.5, -1, 3, 5)}, 5, 1, 0, 10},
    {"everything dropped", {square(2.5, -1, 3, 5)}, 100, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    part_t part = part_of(square(0, 0, 4, 4));
    part.subtract_polygons(c.cut, c.min_area);
    std::size_t positive = 0;
    for (std::size_t i = 0; i < part.polygons.size(); ++i) {
      const bool is_positive = signed_poly_area(part.polygons[i]) > 0;
      positive += is_positive;
      EXPECT_EQ(part.colors[i], is_positive ? blue : green);
    }
    EXPECT_EQ(positive, c.pieces);
    EXPECT_EQ(count_errors<split_part_error_t>(part), c.splits);
    if (!part.polygons.empty()) {
      EXPECT_NEAR(signed_poly_area(part.polygons[0]), c.first_area, 1e-6);
    }
    EXPECT_EQ(part.box, box_t<2>({0, 0}, {4, 4}));
  }
}

// A part an earlier cut split in two (a perforation's notches meeting
// across it) takes further cuts, its joinery holes, in every piece, and is
// reported as split once.
TEST(Part, SubtractCutsEveryPieceOfASplitPart)
{
  part_t part = part_of(square(0, 0, 4, 4));
  part.subtract_polygons({square(2.5, -1, 3, 5)}, 0);
  ASSERT_EQ(part.polygons.size(), 2u);
  part.subtract_polygons({square(1, 1, 2, 2), square(3.25, 1, 3.75, 2)}, 0.0001);
  int positive = 0;
  double area = 0;
  for (std::size_t i = 0; i < part.polygons.size(); ++i) {
    const double a = signed_poly_area(part.polygons[i]);
    positive += a > 0;
    area += a;
    EXPECT_EQ(part.colors[i], a > 0 ? blue : green);
    EXPECT_EQ(part.gaps[i], a > 0 ? 0.25 : 0);
  }
  EXPECT_EQ(part.polygons.size(), 4u);
  EXPECT_EQ(positive, 2);
  EXPECT_NEAR(area, 10 + 4 - 1 - 0.5, 1e-6);
  EXPECT_NEAR(signed_poly_area(part.polygons[0]), 10, 1e-6);
  EXPECT_EQ(count_errors<split_part_error_t>(part), 1);
}

TEST(Part, SubtractChecksItsInput)
{
  part_t clockwise = part_of(reversed(square(0, 0, 4, 4)));
  EXPECT_TRUE(throws_condition([&] { clockwise.subtract_polygons({}, 0); }, "signed_poly_area(polygons[0]) > 0"));

  part_t blue_hole = part_of(square(0, 0, 4, 4));
  blue_hole.install_polygon(reversed(square(1, 1, 2, 2)), blue, 0);
  EXPECT_TRUE(throws_condition([&] { blue_hole.subtract_polygons({}, 0); }, "colors[k]==vec_t<3>(0,1,0)"));

  part_t gapped_hole = part_of(square(0, 0, 4, 4));
  gapped_hole.install_polygon(reversed(square(1, 1, 2, 2)), green, 0.1);
  EXPECT_TRUE(throws_condition([&] { gapped_hole.subtract_polygons({}, 0); }, "gaps[k]==0"));
}

// A 64-gon of the given radius about the origin.
poly_t disc(double radius)
{
  poly_t p;
  for (int i = 0; i < 64; ++i)
    p.emplace_back(radius * std::cos(i * std::numbers::pi / 32), radius * std::sin(i * std::numbers::pi / 32));
  return p;
}

TEST(Part, ThinnessFindsNarrowRegions)
{
  struct {
    const char* what;
    poly_t outline;
    int thin;
  } cases[] = {
    {"10 x 1 strip", square(0, 0, 10, 1), 1},
    {"10 x 10 square", square(0, 0, 10, 10), 0},
    {"square with a 1-wide tail", {{0, 0}, {10, 0}, {10, 4}, {20, 4}, {20, 5}, {10, 5}, {10, 10}, {0, 10}}, 1},
    // Narrow everywhere: no disc of radius 1 fits anywhere.
    {"1.5 x 1.5 square", square(0, 0, 1.5, 1.5), 1},
    {"1.9 x 3 rectangle", square(0, 0, 1.9, 3), 1},
    {"L of arms 1 wide", {{0, 0}, {6, 0}, {6, 1}, {1, 1}, {1, 6}, {0, 6}}, 1},
    {"2.1 x 2.1 square", square(0, 0, 2.1, 2.1), 0},
    {"disc of radius 0.8", disc(0.8), 1},
    {"disc of radius 1.2", disc(1.2), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    part_t part = part_of(c.outline);
    part.check_thinness(1);
    ASSERT_EQ(count_errors<thin_part_error_t>(part), c.thin);
    ASSERT_EQ(part.errors.size(), std::size_t(c.thin));
    EXPECT_EQ(part.polygons.size(), 1u);
    if (c.thin == 0)
      continue;
    const auto& error = dynamic_cast<const thin_part_error_t&>(*part.errors[0]);
    ASSERT_FALSE(error.thin_regions.empty());
    const box_t<2> region = bounding_box(error.thin_regions);
    EXPECT_TRUE(part.box.thickened(1e-6).contains(region));
    EXPECT_EQ(error.message().rfind("part is thin near [[[", 0), 0u) << error.message();
  }

  // The tail's thin region reaches at most the inward offset into the square.
  part_t tail = part_of(cases[2].outline);
  tail.check_thinness(1);
  const auto& error = dynamic_cast<const thin_part_error_t&>(*tail.errors[0]);
  EXPECT_GE(bounding_box(error.thin_regions).min.x(), 9 - 1e-6);
}

TEST(Part, ThinErrorMovesWithATransform)
{
  thin_part_error_t error({square(0, 0, 1, 1)});
  mat_t<3, 3, double> m = mat_t<3, 3, double>::id();
  m.translate(5, 0);
  error.transform(m);
  EXPECT_TRUE(same_cyclic(error.thin_regions[0], square(5, 0, 6, 1)));
}

TEST(Part, PolygonsToPartsNestsAndOrients)
{
  // Outline clockwise, hole counter-clockwise, island clockwise, a
  // zero-area sliver: every orientation wrong on purpose.
  const polys_t polys = {reversed(square(0, 0, 10, 10)), square(2, 2, 8, 8), {{0, 0}, {1, 1}, {2, 2}},
                         reversed(square(4, 4, 6, 6))};
  const auto parts = polygons_to_parts(polys, 1.5, 0.2, 0.01);
  ASSERT_EQ(parts.size(), 2u);

  const part_t& outer = *parts[0];
  ASSERT_EQ(outer.polygons.size(), 2u);
  EXPECT_NEAR(signed_poly_area(outer.polygons[0]), 100, 1e-12);
  EXPECT_NEAR(signed_poly_area(outer.polygons[1]), -36, 1e-12);
  EXPECT_EQ(outer.colors[0], blue);
  EXPECT_EQ(outer.colors[1], green);
  EXPECT_EQ(outer.gaps[0], 0.2);
  EXPECT_EQ(outer.gaps[1], 0);
  EXPECT_EQ(outer.gap_spacing, 1.5);
  EXPECT_EQ(outer.min_point_spacing, 0.01);

  const part_t& island = *parts[1];
  ASSERT_EQ(island.polygons.size(), 1u);
  EXPECT_NEAR(signed_poly_area(island.polygons[0]), 4, 1e-12);
  EXPECT_EQ(island.colors[0], blue);

  EXPECT_TRUE(polygons_to_parts(polys_t{}, 1, 1, 1).empty());
}

// A hole that touches its outline at one point (a slot whose end meets a
// slanted edge at one corner, a triangle with its tip on an edge) comes out
// of the region arithmetic as a loop of its own that may start at that
// point, on the outline's boundary. It stays a hole of that outline,
// clockwise, turned and moved anywhere and whichever point the loops start
// at: the part's material is the outline less the hole, by winding and by
// parity alike.
TEST(Part, AHoleTouchingItsOutlineAtAPointStaysItsHole)
{
  const poly_t slanted = {{0, 0}, {4, 0}, {4.5, 4}, {0, 4}};
  const struct {
    const char* name;
    poly_t outline, cut;
    double hole;  // the hole's area
  } cases[] = {
    {"slot meeting a slanted edge at one corner", slanted, square(1, 1.5, 4.1875, 2.5), 3.1875},
    {"triangle with its tip on an edge", square(0, 0, 4, 4), {{2, 0}, {3, 2}, {1, 2}}, 2},
    {"triangle with its tip on a corner", square(0, 0, 4, 4), {{4, 4}, {2, 3}, {3, 2}}, 1.5},
  };
  for (const auto& c : cases)
    for (int turn = 0; turn < 24; ++turn) {
      SCOPED_TRACE(std::string(c.name) + ", turn " + std::to_string(turn));
      const double angle = turn * std::numbers::pi / 12, cs = std::cos(angle), sn = std::sin(angle);
      const auto moved = [&](poly_t p) {
        std::rotate(p.begin(), p.begin() + turn % p.size(), p.end());
        for (vec_t<2>& q : p)
          q = vec_t<2>(7 + cs * q.x() - sn * q.y(), -3 + sn * q.x() + cs * q.y());
        return p;
      };
      const polys_t outline = {moved(c.outline)}, cut = {moved(c.cut)};
      const double area = signed_poly_area(outline[0]);
      // Where the turn moves the touching corner a hair outside the edge,
      // the cut opens there and the part is one loop.
      const auto check = [&](const polys_t& polygons, const char* how) {
        SCOPED_TRACE(how);
        ASSERT_FALSE(polygons.empty());
        EXPECT_GT(signed_poly_area(polygons[0]), 0);
        for (std::size_t k = 1; k < polygons.size(); ++k)
          EXPECT_NEAR(signed_poly_area(polygons[k]), -c.hole, 1e-6);
        EXPECT_LE(polygons.size(), 2u);
        EXPECT_NEAR(signed_area(polygons), area - c.hole, 1e-6);
      };
      const auto parts = polygons_to_parts(polygon_difference(outline, cut), 0, 0, 0);
      ASSERT_EQ(parts.size(), 1u);
      check(parts[0]->polygons, "polygons_to_parts");
      part_t part = part_of(outline[0]);
      part.subtract_polygons(cut, 1e-4);
      check(part.polygons, "subtract_polygons");
    }
}

TEST(Part, PolygonsToPartsFromAModel)
{
  auto model = std::make_shared<part_t>(part_of(square(0, 0, 1, 1), blue, 0.7));
  const auto parts = polygons_to_parts(model, {square(0, 0, 1, 1), square(3, 0, 4, 1)});
  ASSERT_EQ(parts.size(), 2u);
  for (const auto& p : parts) {
    EXPECT_EQ(p->gap_spacing, 2);
    EXPECT_EQ(p->gaps[0], 0.7);
    EXPECT_EQ(p->min_point_spacing, 0.01);
  }
  EXPECT_TRUE(throws_condition([] { polygons_to_parts(std::make_shared<part_t>(1, 1), {}); }, "model->gaps.size()"));
}

// The box of the polygon turned by `angle` about its box centre.
vec_t<2> turned_extent(const poly_t& poly, double angle)
{
  part_t part(0, 0);
  part.install_polygon(poly, vec_t<3>(0, 0, 0), 0);
  part.rotate(angle);
  return part.box.dims();
}

TEST(Part, BestRotationTurnsInTenDegreeSteps)
{
  const double degree = std::numbers::pi / 180;
  struct {
    double turned_by;  // degrees
    double expected;   // degrees
  } cases[] = {{0, 0}, {30, 150}, {90, 90}, {120, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turned_by);
    part_t rect = part_of(square(0, 0, 4, 1));
    rect.rotate(c.turned_by * degree);
    const double angle = best_rotation(rect.polygons[0]);
    EXPECT_NEAR(angle, c.expected * degree, 1e-12);
    const vec_t<2> extent = turned_extent(rect.polygons[0], angle);
    EXPECT_NEAR(extent.x(), 4, 1e-9);
    EXPECT_NEAR(extent.y(), 1, 1e-9);
  }
  EXPECT_EQ(best_rotation({}), 0);
}

TEST(Part, ThinPolyKeepsEnds)
{
  const poly_t line = {{0, 0}, {0.1, 0}, {1, 0}, {1.05, 0}, {1.1, 0}};
  EXPECT_EQ(thin_poly(line, 0), line);
  EXPECT_EQ(thin_poly(line, 0.5), (poly_t{{0, 0}, {1, 0}, {1.1, 0}}));
  EXPECT_EQ(thin_poly({{2, 3}}, 1), (poly_t{{2, 3}, {2, 3}}));
  EXPECT_TRUE(throws_condition([] { thin_poly({}, 1); }, "poly.size()"));
}

double polyline_length(const poly_t& line)
{
  double sum = 0;
  for (std::size_t i = 1; i < line.size(); ++i)
    sum += length(line[i] - line[i - 1]);
  return sum;
}

TEST(Part, GapPolygonLeavesHoldingGaps)
{
  const poly_t sq = square(0, 0, 4, 4);
  EXPECT_EQ(gap_polygon(sq, 3, 0), (polys_t{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}}));

  const polys_t pieces = gap_polygon(sq, 3, 1);
  ASSERT_EQ(pieces.size(), 4u);
  for (const poly_t& piece : pieces)
    EXPECT_NEAR(polyline_length(piece), 3, 1e-12);
  // The walk starts at the last point along the closing edge; each piece
  // starts one gap after the end of the one before.
  EXPECT_EQ(pieces[0].front(), vec_t<2>(0, 4));
  for (std::size_t i = 0; i < pieces.size(); ++i)
    EXPECT_NEAR(length(pieces[(i + 1) % 4].front() - pieces[i].back()), 1, 1e-12);

  EXPECT_TRUE(gap_polygon({}, 3, 1).empty());
  EXPECT_TRUE(throws_condition([&] { gap_polygon(sq, 3, -1); }, "gap > 0 && spacing >= 0"));
  EXPECT_TRUE(throws_condition([&] { gap_polygon(sq, -3, 1); }, "gap > 0 && spacing >= 0"));
}

TEST(Part, PolygonString)
{
  EXPECT_EQ(polygon_string({{{0, 0}, {1, 0}, {0, 1}}}), "[[[0,0], [1,0], [0,1]]]");
  EXPECT_EQ(polygon_string({{{0.5, -2}}, {{1, 2}, {3, 4}}}), "[[[0.5,-2]], [[1,2], [3,4]]]");
  EXPECT_EQ(polygon_string({}), "[]");
}

// A 10 x 10 square with a 2 x 2 hole at (4..6, 4..6): a stroke on the
// material holds; one in the hole, one across the outline, one across the
// hole's edge, one beside the part and one of no length do not; clearance
// keeps strokes that far from every edge.
TEST(Part, StrokesOnMaterial)
{
  const polys_t material = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{4, 4}, {4, 6}, {6, 6}, {6, 4}}};
  const auto tree = polygon_segment_tree(material);
  const auto holds = [&](const poly_t& stroke, double clearance = 0) {
    const polys_t strokes = {{{1, 1}, {2, 1}}, stroke};
    return strokes_on_material(*tree, strokes, 0, 2, clearance);
  };
  EXPECT_TRUE(holds({{1, 2}, {3, 2}, {3, 8}}));
  EXPECT_FALSE(holds({{4.5, 4.5}, {5.5, 5.5}}));
  EXPECT_FALSE(holds({{9, 5}, {11, 5}}));
  EXPECT_FALSE(holds({{3, 5}, {5, 5}}));
  EXPECT_FALSE(holds({{3, 3}, {7, 7}}));
  EXPECT_FALSE(holds({{12, 5}, {13, 5}}));
  EXPECT_FALSE(holds({{2, 2}, {2, 2}}));
  EXPECT_FALSE(holds({{2, 2}}));
  EXPECT_TRUE(holds({{2, 2}, {2, 3}}, 0.5));
  EXPECT_FALSE(holds({{3.7, 4.5}, {3.7, 5.5}}, 0.5));
  EXPECT_TRUE(holds({{3.7, 4.5}, {3.7, 5.5}}));
  EXPECT_FALSE(holds({{2, 9.7}, {3, 9.7}}, 0.5));
  // Only the range asked for counts; an empty range holds.
  const polys_t mixed = {{{4.5, 4.5}, {5.5, 5.5}}, {{1, 1}, {2, 1}}};
  EXPECT_TRUE(strokes_on_material(*tree, mixed, 1, 2));
  EXPECT_TRUE(strokes_on_material(*tree, mixed, 1, 1));
  EXPECT_FALSE(strokes_on_material(*tree, mixed, 0, 2));
}

// The same square with its hole: a line across the hole is broken into the
// pieces either side, each a tenth clear of the hole's edges and every piece
// on the material by strokes_on_material; a mark whose tip touches the
// outline keeps its two arms, clear of it; a line beside the part, in the
// hole or no longer than the least length leaves nothing.
TEST(Part, PolylineOnMaterial)
{
  const polys_t material = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{4, 4}, {4, 6}, {6, 6}, {6, 4}}};
  const auto tree = polygon_segment_tree(material);
  const auto near = [](const vec_t<2>& a, const vec_t<2>& b) { return length(a - b) < 1e-12; };
  const polys_t across = polyline_on_material(*tree, {{1, 5}, {9, 5}}, 0.1);
  ASSERT_EQ(across.size(), 2u);
  EXPECT_TRUE(near(across[0].front(), {1, 5}) && near(across[0].back(), {3.9, 5}));
  EXPECT_TRUE(near(across[1].front(), {6.1, 5}) && near(across[1].back(), {9, 5}));
  EXPECT_TRUE(strokes_on_material(*tree, across, 0, across.size(), 0.05));
  const polys_t mark = polyline_on_material(*tree, {{1, 8}, {2, 10}, {3, 8}}, 0.1);
  ASSERT_EQ(mark.size(), 2u);
  EXPECT_TRUE(strokes_on_material(*tree, mark, 0, mark.size(), 0.05));
  const polys_t ring = polyline_on_material(*tree, {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}}, 0.1);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0].size(), 5u);
  EXPECT_TRUE(polyline_on_material(*tree, {{11, 5}, {12, 5}}, 0.1).empty());
  EXPECT_TRUE(polyline_on_material(*tree, {{4.5, 5}, {5.5, 5}}, 0.1).empty());
  EXPECT_TRUE(polyline_on_material(*tree, {{2, 2}, {2.05, 2}}, 0.1).empty());
}

TEST(Part, ErrorMessages)
{
  EXPECT_EQ(split_part_error_t().message(), "joinery split part into multiple components");
  EXPECT_EQ(thin_part_error_t({{{0, 0}, {1, 0}, {0, 1}}}).message(), "part is thin near [[[0,0], [1,0], [0,1]]]");
}

}  // namespace
}  // namespace kerfwork
