#include "kerfwork/layout/convex_decomposition.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"
#include "testing/layout_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

namespace kerfwork {
namespace {

poly_t numbered(int n)
{
  poly_t poly;
  for (int i = 0; i < n; ++i)
    poly.emplace_back(i, i * i);
  return poly;
}

poly_t take(const poly_t& poly, std::initializer_list<int> indices)
{
  poly_t out;
  for (int i : indices)
    out.push_back(poly[i]);
  return out;
}

TEST(ConvexDecomposition, SplitConvexPolygonFansFromVertexZero)
{
  const poly_t t = numbered(3), ten = numbered(10), nine = numbered(9);
  const struct {
    poly_t poly;
    polys_t pieces;
  } cases[] = {
      {t, {t}},
      {ten, {take(ten, {0, 1, 2, 3, 4, 5}), take(ten, {0, 5, 6, 7, 8, 9})}},
      {nine, {take(nine, {0, 1, 2, 3, 4}), take(nine, {0, 4, 5, 6, 7, 8})}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(split_convex_polygon(c.poly, 8), c.pieces) << c.poly.size();
  try {
    split_convex_polygon(ten, 2);
    FAIL() << "limit 2 accepted";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("limit >= 3"), std::string::npos) << e.what();
  }
}

TEST(ConvexDecomposition, SegmentInsidePolygon)
{
  // A U: the notch between x = 1 and 2 opens upward; 4 and 5 are reflex.
  const poly_t u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  const struct {
    int k0, k1;
    bool inside;
  } cases[] = {
      {0, 1, true},   // neighbours
      {0, 7, true},   // neighbours across the wrap
      {4, 6, false},  // leaves the reflex vertex outward, into the notch
      {4, 0, true},
      {2, 7, false},  // crosses the notch
      {1, 3, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(segment_inside_polygon(u, c.k0, c.k1), c.inside) << c.k0 << "-" << c.k1;
  EXPECT_THROW(segment_inside_polygon(u, 0, 8), data_error);
}

TEST(ConvexDecomposition, ConvexAndLShapedOutlines)
{
  polys_t octagon;
  convexDecompExperimental(test::star(0, 0, 2, 2, 4), octagon);
  ASSERT_EQ(octagon.size(), 1u);
  EXPECT_EQ(octagon[0].size(), 8u);

  polys_t l;
  convexDecompExperimental({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, l);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_NEAR(signed_area(l), 7, 1e-6);
  EXPECT_TRUE(is_convex(l[0]) && is_convex(l[1]));
}

TEST(ConvexDecomposition, ShortChamferIsFilledDeepNotchStays)
{
  // 10 x 6 with a slanted cut across the upper right corner, 0.3 down the
  // side and 0.005 along the top: the detour through the corner is 1.7 %.
  // (A 45-degree chamfer of a right angle stays: its detour is 41 %.)
  poly_t chamfered = {{0, 0}, {10, 0}, {10, 5.7}, {9.995, 6}, {0, 6}};
  simplify_outline(chamfered);
  ASSERT_EQ(chamfered.size(), 4u);
  EXPECT_NEAR(length(chamfered[2] - vec_t<2>(10, 6)), 0, 1e-12);

  // A slot 2 wide and 4 deep: 8 of 52 square units, more than a tenth.
  const poly_t slotted = {{0, 0}, {10, 0}, {10, 6}, {6, 6}, {6, 2}, {4, 2}, {4, 6}, {0, 6}};
  poly_t simplified = slotted;
  simplify_outline(simplified);
  EXPECT_EQ(simplified, slotted);
  polys_t pieces;
  convexDecompExperimental(simplified, pieces);
  EXPECT_GE(pieces.size(), 2u);
  EXPECT_NEAR(signed_area(pieces), 52, 1e-6);
}

TEST(ConvexDecomposition, IsConvexAndTurningAngles)
{
  const poly_t square = test::rectangle(0, 0, 1, 1);
  EXPECT_TRUE(is_convex(square));
  EXPECT_TRUE(is_convex({}));
  EXPECT_FALSE(is_convex({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}));
  EXPECT_NEAR(min_turning_angle(square), std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(min_turning_angle({}), 2 * std::numbers::pi);
}

TEST(ConvexDecomposition, PrintHelpers)
{
  const polys_t triangles = {{{0, 0}, {1, 0}, {0, 1}}, {{2, 2}, {3, 2}, {2.5, 3}}};
  std::ostringstream out;
  print_polygon_list(out, triangles.begin(), triangles.end(), '{', '}', "; ");
  EXPECT_EQ(out.str(), "{[[0,0], [1,0], [0,1]]; [[2,2], [3,2], [2.5,3]]}");
  std::ostringstream box;
  print_box(box, box_t<2>(vec_t<2>(1, 2), vec_t<2>(3, 4)));
  EXPECT_EQ(box.str(), "BOX [1,2] [3,4]");
}

// Star-shaped outlines with random radii, and combs: a bar with random slots.
poly_t random_outline(std::mt19937& gen, int n, bool comb)
{
  std::uniform_real_distribution<double> unit(0, 1);
  poly_t poly;
  if (!comb) {
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      const double r = 1 + 0.6 * unit(gen);
      poly.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return poly;
  }
  const int slots = std::max(1, (n - 4) / 4);
  poly.emplace_back(0, 0);
  poly.emplace_back(slots, 0);
  for (int s = slots - 1; s >= 0; --s) {
    const double depth = 0.3 + 0.6 * unit(gen), w = 0.2 + 0.5 * unit(gen);
    poly.emplace_back(s + 1, 1);
    poly.emplace_back(s + 0.5 + w / 2, 1);
    poly.emplace_back(s + 0.5 + w / 2, 1 - depth);
    poly.emplace_back(s + 0.5 - w / 2, 1 - depth);
    poly.emplace_back(s + 0.5 - w / 2, 1);
  }
  poly.emplace_back(0, 1);
  return poly;
}

TEST(ConvexDecomposition, RandomOutlinesGiveSmallConvexPiecesThatCoverThem)
{
  std::mt19937 gen(1153);
  for (int n : {10, 37, 200, 2000})
    for (bool comb : {false, true}) {
      poly_t outline = random_outline(gen, n, comb);
      simplify_outline(outline);
      polys_t pieces;
      convexDecompExperimental(outline, pieces);
      for (const poly_t& piece : pieces) {
        EXPECT_TRUE(is_convex(piece));
        EXPECT_LE(piece.size(), 8u);
      }
      const double area = signed_poly_area(outline);
      EXPECT_LE(std::abs(signed_area(polygon_difference({outline}, pieces))), 1e-3 * area) << n << comb;
      EXPECT_NEAR(signed_area(pieces), area, 1e-3 * area) << n << comb;
    }
}

// A thin wedge, as an interlocked slice cuts a plate at a slant (the
// outline of such a part, in the layout's units): across its long edge the
// lines of its two neighbours meet behind the edge, not at a corner it
// cuts. The outline keeps its winding and its area (it once folded over,
// wound backwards, and had no pieces at all).
TEST(ConvexDecomposition, AThinWedgeKeepsItsWindingAndItsPieces)
{
  const poly_t wedge = {{0, 0.0028506688133484682},
                        {0.00011077419351085423, 0},
                        {0.30725133989223757, 0.0053999001381724665},
                        {0.0025492345798659301, 0.0053999010107828758},
                        {2.5754308362395638e-09, 0.0028506688133491396}};
  const double area = signed_poly_area(wedge);
  poly_t outline = wedge;
  simplify_outline(outline);
  EXPECT_GE(signed_poly_area(outline), area);
  EXPECT_LE(signed_poly_area(outline), 1.1 * area);
  polys_t pieces;
  convexDecompExperimental(outline, pieces);
  ASSERT_FALSE(pieces.empty());
  EXPECT_NEAR(signed_area(pieces), signed_poly_area(outline), 1e-3 * area);
}

// Thin strips, as a thin wall or plate is cut: a plain one, one whose long
// sides carry the slicer's small steps, and a thin arc. The clean-up of the
// pieces must not take their area (it once dropped a whole short side).
// The strip's area is its width times its length (the arc's, the ring
// sector's), a closed form; the simplified outline's its shoelace sum.
TEST(ConvexDecomposition, ThinStripsAreCoveredByTheirPieces)
{
  std::mt19937 gen(4711);
  std::uniform_real_distribution<double> step(-1, 1);
  const double length = 2;
  struct strip_t {
    const char* name;
    poly_t outline;
    double area;
  };
  std::vector<strip_t> strips;
  for (double w : {1e-3, 1e-4, 1e-6}) {
    strips.push_back({"plain", {{0, 0}, {length, 0}, {length, w}, {0, w}}, length * w});
    poly_t stepped;
    const int n = 50;
    for (int i = 0; i <= n; ++i)
      stepped.emplace_back(length * i / n, 0.1 * w * step(gen));
    for (int i = n; i >= 0; --i)
      stepped.emplace_back(length * i / n, w + 0.1 * w * step(gen));
    strips.push_back({"stepped", stepped, signed_poly_area(stepped)});
    poly_t arc;
    const double r = 3, span = 1.5;
    for (int i = 0; i <= 64; ++i)
      arc.emplace_back((r + w) * std::cos(span * i / 64), (r + w) * std::sin(span * i / 64));
    for (int i = 64; i >= 0; --i)
      arc.emplace_back(r * std::cos(span * i / 64), r * std::sin(span * i / 64));
    // The chords' ring sector: half the angle's sine times the squared radii.
    const double sector = 0.5 * 64 * std::sin(span / 64) * ((r + w) * (r + w) - r * r);
    strips.push_back({"arc", arc, sector});
  }
  for (strip_t& strip : strips) {
    SCOPED_TRACE(::testing::Message() << strip.name << " " << strip.area);
    simplify_outline(strip.outline);
    polys_t pieces;
    ASSERT_NO_THROW(convexDecompExperimental(strip.outline, pieces));
    for (const poly_t& piece : pieces) {
      EXPECT_TRUE(is_convex(piece));
      EXPECT_LE(piece.size(), 8u);
    }
    // The pieces cover the simplified outline, which only ever grows (its
    // notches filled, its corners restored): the strip at least.
    const double simplified = signed_poly_area(strip.outline);
    EXPECT_NEAR(signed_area(pieces), simplified, 1e-3 * simplified);
    EXPECT_GE(signed_area(pieces), (1 - 1e-3) * strip.area);
  }
}

}  // namespace
}  // namespace kerfwork
