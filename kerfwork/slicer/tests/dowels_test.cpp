/*
 * Dowel joinery is checked in its two stages. add_dowel_holes looks for a position shared by
 * stacked slices, cuts the hole as a further polygon of each part and notes the position in
 * joint_points; make_dowels later gathers those points into sites and appends one slice holding
 * the dowels themselves. The stages are tested apart: the hole tests start from plain outlines,
 * while the dowel tests plant joint points directly. Both stages read the dowel's shape and
 * diameter from the properties.
 */
#include "kerfwork/slicer/dowels.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"
#include "kerfwork/slicer/dowel_holes.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"
#include "kerfwork/slicer/tests/stacked_joinery_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kerfwork::slicer {
namespace {

using kerfwork::test::same_cyclic;
using kerfwork::test::square;
using test::printed;
using test::slicer_props;
using test::stack_of;

const vec_t<3> green(0, 1, 0);

// Runs the dowel holes over the stack and returns what was printed.
std::string holes(const std::vector<std::shared_ptr<slice_t>>& slices, const prop_manager& props)
{
  // The graph is fresh for each call and dropped afterwards: these tests look at the parts and the
  // printed text, not at which parts were joined.
  partner_graph_t graph;
  return printed([&] { add_dowel_holes(slices, props, graph); });
}

TEST(DowelHoles, OneHoleThroughThreeSquares)
{
  auto props = slicer_props();
  props->set("dowel_sides", 13);
  props->set("dowel_diameter", 0.5);
  props->set("kerf", 0.01);
  auto slices = stack_of({{square(0, 0, 4, 3)}, {square(0, 0, 4, 3)}, {square(0, 0, 4, 3)}});
  EXPECT_EQ(holes(slices, *props), "");
  // The centroid reaches every other slice at once: the search stops there.
  const vec_t<2> centre(2, 1.5);
  // The expected slot is the diameter plus kerf, 0.5 + 0.01, by the stock plus kerf, 0.25 + 0.01.
  polys_t slot;
  rectangle_outline(centre, 0.51, 0.26, 0, slot);
  for (const auto& slice : slices) {
    const part_t& part = *slice->parts[0];
    ASSERT_EQ(part.polygons.size(), 2u);
    EXPECT_EQ(part.colors[1], green);
    EXPECT_EQ(part.polygons[1], slot[0]);
    EXPECT_EQ(part.joint_points, std::vector<vec_t<2>>{centre});
  }
  const box_t<2> b = bounding_box(slot);
  EXPECT_NEAR(b.dims().x(), 0.51, 1e-12);  // S along x
  EXPECT_NEAR(b.dims().y(), 0.26, 1e-12);  // W along y

  // Seeds away from the centroid draw seeded random candidates: the same
  // positions on every run.
  const poly_t ell = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
  // The L's centroid, about (1.36, 1.36), lies in its notch and outside the material, so the
  // search cannot settle there and has to go on to the random candidates.
  std::vector<vec_t<2>> first;
  for (int run = 0; run < 2; ++run) {
    auto l_stack = stack_of({{ell}, {ell}});
    holes(l_stack, *props);
    ASSERT_EQ(l_stack[0]->parts[0]->joint_points.size(), 1u);
    if (run == 0)
      first = l_stack[0]->parts[0]->joint_points;
    else
      EXPECT_EQ(l_stack[0]->parts[0]->joint_points, first);
  }
}

TEST(DowelHoles, MissedAndTooSmall)
{
  auto props = slicer_props();
  // With one slice there is no neighbour to run a dowel into, so both parts are reported as
  // missed.
  auto single = stack_of({{square(0, 0, 4, 4), square(5, 0, 9, 4)}});
  single[0]->parts[0]->name = "A";
  single[0]->parts[1]->name = "B";
  EXPECT_EQ(holes(single, *props), "missed A\nmissed B\n");
  auto tiny = stack_of({{square(0, 0, 0.3, 0.3)}, {square(0, 0, 0.3, 0.3)}});
  tiny[0]->parts[0]->name = "T";
  tiny[1]->parts[0]->name = "U";
  EXPECT_EQ(holes(tiny, *props), "part Ttoo small; skipping\npart Utoo small; skipping\n");
}

TEST(DowelHoles, Shapes)
{
  struct Case {
    int sides;
    double diameter, stock;
    std::function<polys_t(const vec_t<2>&)> want;
  };
  const double kerf = 0.01;
  const auto ngon = [](int n, double r) {
    // Captured by value, because the returned function outlives this call. The negative angles
    // below run the corners clockwise, as holes are wound, starting on the +x side.
    return [n, r](const vec_t<2>& c) {
      poly_t p;
      for (int k = 0; k < n; ++k)
        p.push_back(c + r * vec_t<2>(std::cos(-2 * std::numbers::pi * k / n), std::sin(-2 * std::numbers::pi * k / n)));
      return polys_t{p};
    };
  };
  // Six sides give a radius of (0.2756 + 0.01) / 2 = 0.1428 whatever the diameter, and sixteen
  // give (0.25 + 0.01) / 2 = 0.13. Shape 12 at diameter 0.5 is a cross on 0.25 stock but falls
  // back to a slot of 0.51 by 0.31 on 0.3 stock. Four sides give a square of 0.51, into which the
  // stock does not enter.
  const Case cases[] = {
    {6, 1.0, 0.25, ngon(6, (0.2756 + kerf) / 2)},  // shape 6 ignores the diameter
    {16, 0.25, 0.25, ngon(16, (0.25 + kerf) / 2)},
    {12, 0.5, 0.25, [&](const vec_t<2>& c) { polys_t p; cross_outline(c, 0.5 + kerf, 0.25 + kerf, 0, p); return p; }},
    {12, 0.5, 0.3, [&](const vec_t<2>& c) { polys_t p; rectangle_outline(c, 0.5 + kerf, 0.3 + kerf, 0, p); return p; }},
    {4, 0.5, 0.25, [&](const vec_t<2>& c) { polys_t p; rectangle_outline(c, 0.5 + kerf, 0.5 + kerf, 0, p); return p; }},
  };
  for (const Case& c : cases) {
    auto props = slicer_props();
    props->set("dowel_sides", c.sides);
    props->set("dowel_diameter", c.diameter);
    props->set("stock_depth", c.stock);
    props->set("kerf", kerf);
    auto slices = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
    holes(slices, *props);
    const part_t& part = *slices[0]->parts[0];
    ASSERT_EQ(part.polygons.size(), 2u) << c.sides;
    // (2, 2) is the centroid of the 4 by 4 squares, where the search stops at once.
    const polys_t want = c.want({2, 2});
    // The sizes must agree before the loop below indexes both outlines, which also expects the
    // same starting corner.
    ASSERT_EQ(part.polygons[1].size(), want[0].size()) << c.sides;
    for (std::size_t i = 0; i < want[0].size(); ++i)
      EXPECT_NEAR(length(part.polygons[1][i] - want[0][i]), 0, 1e-12) << c.sides << " " << i;
    EXPECT_LT(signed_poly_area(part.polygons[1]), 0) << c.sides;  // clockwise
  }
}

TEST(DowelOutlines, ClockwiseWithReliefArcs)
{
  polys_t sharp, relieved;
  rectangle_outline({0, 0}, 2, 1, 0, sharp);
  EXPECT_EQ(sharp[0], (poly_t{{1, -0.5}, {-1, -0.5}, {-1, 0.5}, {1, 0.5}}));
  rectangle_outline({0, 0}, 2, 1, 0.1, relieved);
  // Each of the four corners becomes nine points, so corner k owns indices 9k to 9k + 8 and its
  // middle point is 9k + 4; for k = 1 that is 13.
  ASSERT_EQ(relieved[0].size(), 36u);
  for (int k = 0; k < 4; ++k)  // each arc passes through its corner, at its middle
    EXPECT_NEAR(length(relieved[0][9 * k + 4] - sharp[0][k]), 0, 1e-12) << k;
  EXPECT_LT(signed_poly_area(relieved[0]), 0);

  polys_t cross;
  cross_outline({0, 0}, 3, 1, 0.1, cross);
  EXPECT_EQ(cross[0].size(), 8u * 9 + 4);  // eight outer corners relieved, four inner kept
  EXPECT_LT(signed_poly_area(cross[0]), 0);
  poly_t none;
  // With 1e-7 as its last argument nothing is relieved: the call returns false and leaves the
  // output empty, so the result must be looked at before the output is used.
  EXPECT_FALSE(dogbone_corners(sharp[0], none, 1e-7));
  EXPECT_TRUE(none.empty());
}

// A stack of nine slices (depths 0.25 i) whose parts carry joint points.
std::vector<std::shared_ptr<slice_t>> carrying(const std::vector<std::pair<int, vec_t<2>>>& points)
{
  // Each slice gets one part, so a point's first member, counted from 0, picks both the slice and
  // the part that carries it.
  std::vector<polys_t> layers(9, polys_t{square(0, 0, 4, 4)});
  auto slices = stack_of(layers);
  for (const auto& [i, p] : points)
    slices[i]->parts[0]->joint_points.push_back(p);
  return slices;
}

TEST(Dowels, BarsSpanTheirSlices)
{
  auto props = slicer_props();
  props->set("dowel_sides", 13);
  props->set("dowel_diameter", 0.5);
  std::vector<std::pair<int, vec_t<2>>> points;
  for (int i = 3; i <= 7; ++i)
    points.push_back({i, {1, 0}});
  // Only 1e-8 from the first position, yet kept apart: nearby points are not merged into one site.
  points.push_back({5, {1, 1e-8}});  // a different site, slices 5 and 6
  points.push_back({6, {1, 1e-8}});
  auto slices = carrying(points);
  printed([&] { make_dowels(slices, *props); });
  // All dowels share one new slice at the end, so nine slices become ten, and the two sites become
  // two parts of it.
  ASSERT_EQ(slices.size(), 10u);
  const slice_t& dowel = *slices.back();
  EXPECT_EQ(dowel.name(), "Dowel-9");
  EXPECT_EQ(dowel.frame, mat_t<3>::id());
  EXPECT_EQ(dowel.depth, 0.15);
  EXPECT_EQ(dowel.path_position, 0.15);
  ASSERT_EQ(dowel.parts.size(), 2u);
  const part_t& bar = *dowel.parts[0];
  ASSERT_EQ(bar.polygons[0].size(), 8u);
  EXPECT_NEAR(bar.box.dims().y(), 1.0, 1e-12);  // depth(7) - depth(3)
  EXPECT_NEAR(bar.box.dims().x(), 0.5, 1e-12);
  // Slices 5 and 6 lie at 1.25 and 1.5, so this bar is 0.25 long.
  EXPECT_NEAR(dowel.parts[1]->box.dims().y(), 0.25, 1e-12);

  // One position in two separate runs of slices is one site.
  box_t<2> box;
  const auto sites = dowel_sites(carrying({{1, {2, 2}}, {2, {2, 2}}, {6, {2, 2}}}), box);
  ASSERT_EQ(sites.size(), 1u);
  // The site keeps only its first and last slice, so the gap at slices 3 to 5 leaves no trace and
  // one bar spans it.
  EXPECT_EQ(sites[0].first, 1);
  EXPECT_EQ(sites[0].last, 6);

  // No sites: nothing added. Other shapes: no dowel stage.
  auto none = carrying({});
  printed([&] { make_dowels(none, *props); });
  EXPECT_EQ(none.size(), 9u);
  props->set("dowel_sides", 16);
  // Two slices share a point here, which would make a site; the shape alone keeps the dowel slice
  // from being added.
  auto round = carrying({{1, {2, 2}}, {2, {2, 2}}});
  printed([&] { make_dowels(round, *props); });
  EXPECT_EQ(round.size(), 9u);
}

TEST(Dowels, DiameterAndCrossAdjustments)
{
  auto props = slicer_props();
  props->set("dowel_sides", 12);
  props->set("dowel_diameter", 0.2);
  // The diameter of 0.2 is first raised to the stock's 0.25, and a cross of that size is then
  // given up for a slot, hence two messages in this order and a single bar.
  auto slices = carrying({{0, {2, 2}}, {8, {2, 2}}});
  EXPECT_EQ(printed([&] { make_dowels(slices, *props); }),
            "dowel diameter is too small - modifying\ncan't fabricate a cross dowel this small - changing to slot\n");
  ASSERT_EQ(slices.back()->parts.size(), 1u);
  EXPECT_NEAR(slices.back()->parts[0]->box.dims().x(), 0.25, 1e-12);  // a bar as wide as the stock

  // A cross of 0.5 on 0.25 stock over 2 inches: O = 1 >= 5 L = 1.25? No: no tabs.
  props->set("dowel_diameter", 0.5);
  auto short_cross = carrying({{0, {2, 2}}, {8, {2, 2}}});
  printed([&] { make_dowels(short_cross, *props); });
  // A cross is made of two flat pieces, each a part of its own.
  ASSERT_EQ(short_cross.back()->parts.size(), 2u);
  for (const auto& piece : short_cross.back()->parts) {
    EXPECT_EQ(piece->polygons.size(), 1u);
    EXPECT_EQ(piece->polygons[0].size(), 12u);  // sharp corners without a tool
  }

  // Long enough for tabs: each piece's tabs stand at the other's hole.
  props->set("dowel_diameter", 0.5);
  props->set("stock_depth", 0.25);
  // The stack from carrying spans only 2 inches, too short for tabs, so this one has two slices 6
  // inches apart.
  std::vector<std::shared_ptr<slice_t>> tall;
  for (int i = 0; i < 2; ++i) {
    auto part = test::part_with({square(0, 0, 4, 4)});
    part->joint_points.push_back({2, 2});
    tall.push_back(std::make_shared<slice_t>("", mat_t<3>::id(), i + 1, 6.0 * i, std::vector<std::shared_ptr<part_t>>{part}));
  }
  printed([&] { make_dowels(tall, *props); });
  const auto& pieces = tall.back()->parts;
  ASSERT_EQ(pieces.size(), 2u);
  // Half the dowel's length of 6, and its diameter. Heights are measured from the dowel's middle,
  // so the holes are centred at 3 - 0.75 = 2.25 on the first piece and -2.25 on the second.
  const double o = 3, d = 0.5;
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(pieces[k]->polygons.size(), 2u) << k;
    const box_t<2> hole = bounding_box(polys_t{pieces[k]->polygons[1]});
    const double hole_y = k == 0 ? o - 1.5 * d : -(o - 1.5 * d);
    EXPECT_NEAR(hole.center().y(), hole_y, 1e-12);
    // The other piece's tabs: points at x = +-M/2 from its centre, between
    // the heights of this hole.
    const part_t& other = *pieces[1 - k];
    // The pieces need not be centred on x = 0, so the tabs are measured from the piece's own
    // middle.
    const double cx = other.box.center().x();
    int tab_points = 0;
    for (const vec_t<2>& p : other.polygons[0])
      if (std::abs(std::abs(p.x() - cx) - 0.0625) < 1e-12) {
        ++tab_points;
        EXPECT_GE(p.y(), hole.min.y() - 1e-12);
        EXPECT_LE(p.y(), hole.max.y() + 1e-12);
      }
    // Without this count, a piece with no tabs would pass, since the checks in the loop would
    // never run.
    EXPECT_EQ(tab_points, 4) << k;
  }
}

}  // namespace
}  // namespace kerfwork::slicer
