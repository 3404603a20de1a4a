// The cross-section of a mesh in one plane: overlapping lobes of a
// self-intersecting mesh unite, real holes stay holes, meshes turned inside
// out (whole or in pieces) give the same region; and the slicer's parts made
// from such a section.

#include "kerfwork/slicer/make_slice.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/geom/turn_backs.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"
#include "testing/source_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace kerfwork::slicer {
namespace {

using test::box_triangles;
using test::printed;
using test::slicer_props;
using test::tree_fixture;

using triangles_t = std::vector<triangle_t>;

// The quad a, b, c, d (counter-clockwise seen from its outward side).
void add_quad(triangles_t& t, const vec_t<3>& a, const vec_t<3>& b, const vec_t<3>& c, const vec_t<3>& d)
{
  t.push_back({a, b, c});
  t.push_back({a, c, d});
}

// The square frame [0, 3]^2 x [0, 1] with the square through-hole [1, 2]^2,
// as outward triangles: a top and a bottom ring, four outer walls, four
// walls around the hole.
triangles_t frame_triangles()
{
  const double outer[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}}, inner[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  const auto o = [&](int k, double z) { return vec_t<3>(outer[k % 4][0], outer[k % 4][1], z); };
  const auto i = [&](int k, double z) { return vec_t<3>(inner[k % 4][0], inner[k % 4][1], z); };
  triangles_t t;
  for (int k = 0; k < 4; ++k) {
    add_quad(t, o(k, 1), o(k + 1, 1), i(k + 1, 1), i(k, 1));
    add_quad(t, o(k + 1, 0), o(k, 0), i(k, 0), i(k + 1, 0));
    add_quad(t, o(k, 0), o(k + 1, 0), o(k + 1, 1), o(k, 1));
    add_quad(t, i(k + 1, 0), i(k, 0), i(k, 1), i(k + 1, 1));
  }
  return t;
}

triangles_t joined(triangles_t a, const triangles_t& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The triangles [first, last) with their corner order turned.
triangles_t turned(triangles_t t, std::size_t first = 0, std::size_t last = SIZE_MAX)
{
  for (std::size_t k = first; k < std::min(last, t.size()); ++k)
    std::swap(t[k][1], t[k][2]);
  return t;
}

bool in_rect(const vec_t<2>& p, double x0, double y0, double x1, double y1)
{
  return p.x() > x0 && p.x() < x1 && p.y() > y0 && p.y() < y1;
}

bool in_a(const vec_t<2>& p) { return in_rect(p, 0, 0, 2, 1); }
bool in_b(const vec_t<2>& p) { return in_rect(p, 1, 0.5, 3, 1.5); }
bool in_frame(const vec_t<2>& p) { return in_rect(p, 0, 0, 3, 3) && !in_rect(p, 1, 1, 2, 2); }
bool in_c(const vec_t<2>& p) { return in_rect(p, 2.5, 0.5, 4, 2.5); }

// Box A = [0, 2] x [0, 1] x [0, 1]; box B = [1, 3] x [0.5, 1.5] x [0.2, 0.8]
// crosses it (one mesh of two closed shells that pass through each other);
// box C = [2.5, 4] x [0.5, 2.5] x [0.2, 0.8] crosses the frame's right side.
struct section_case_t {
  const char* what;
  triangles_t mesh;
  std::function<bool(const vec_t<2>&)> inside;
  double area;
  int outer_loops, holes;
};

TEST(CrossSection, OverlappingLobesUniteAndHolesStay)
{
  const triangles_t a = box_triangles({0, 0, 0}, {2, 1, 1}), b = box_triangles({1, 0.5, 0.2}, {3, 1.5, 0.8});
  const triangles_t c = box_triangles({2.5, 0.5, 0.2}, {4, 2.5, 0.8}), frame = frame_triangles();
  const triangles_t far = box_triangles({5, 0, 0}, {6, 1, 1});
  const section_case_t cases[] = {
    // The two boxes' cuts meet in the points (1, 1) and (2, 0.5).
    {"two crossing boxes", joined(a, b), [](const vec_t<2>& p) { return in_a(p) || in_b(p); }, 3.5, 1, 0},
    {"two crossing boxes whose cuts do not meet", joined(a, box_triangles({1.2, 0.5, 0.2}, {3, 1.4, 0.8})),
     [](const vec_t<2>& p) { return in_a(p) || in_rect(p, 1.2, 0.5, 3, 1.4); }, 3.22, 1, 0},
    {"a frame with a through-hole", frame, in_frame, 8, 1, 1},
    {"a box crossing the frame", joined(frame, c), [](const vec_t<2>& p) { return in_frame(p) || in_c(p); }, 10, 1,
     1},
    {"two crossing boxes inside out", turned(joined(a, b)), [](const vec_t<2>& p) { return in_a(p) || in_b(p); },
     3.5, 1, 0},
    {"an inside-out box beside an outward one", joined(a, turned(far)),
     [](const vec_t<2>& p) { return in_a(p) || in_rect(p, 5, 0, 6, 1); }, 3, 2, 0},
    // The outer wall along y = 0 (triangles 4 and 5) and the wall of the hole
    // along y = 1 (triangles 6 and 7) turned.
    {"a box crossing a frame with two walls turned", joined(turned(frame, 4, 8), c),
     [](const vec_t<2>& p) { return in_frame(p) || in_c(p); }, 10, 1, 1},
  };
  for (const section_case_t& k : cases) {
    SCOPED_TRACE(k.what);
    const tree_fixture mesh(k.mesh);
    polys_t region;
    ASSERT_TRUE(cross_section(mesh.tree, {0, 0, 0.5}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, region));
    EXPECT_NEAR(signed_area(region), k.area, 1e-7);
    const auto outer = std::count_if(region.begin(), region.end(), [](const poly_t& p) { return signed_poly_area(p) > 0; });
    EXPECT_EQ(outer, k.outer_loops);
    EXPECT_EQ(static_cast<long>(region.size()) - outer, k.holes);
    // Every sample point off the boundaries (which lie on multiples of 0.5)
    // is inside the region exactly when it is inside the solids.
    int wrong = 0;
    for (double x = -0.45; x < 6.5; x += 0.1)
      for (double y = -0.45; y < 3.5; y += 0.1)
        wrong += inside_polygons(region, {x, y}) != k.inside({x, y});
    EXPECT_EQ(wrong, 0);
  }
}

// Axes that see the plane from below mirror the section, and the region is
// still the solids' (counter-clockwise in those axes, with its hole).
TEST(CrossSection, AxesSeeingThePlaneFromBelowGiveTheMirroredRegion)
{
  const tree_fixture mesh(joined(frame_triangles(), box_triangles({2.5, 0.5, 0.2}, {4, 2.5, 0.8})));
  polys_t region;
  ASSERT_TRUE(cross_section(mesh.tree, {0, 0, 0.5}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, region));
  EXPECT_NEAR(signed_area(region), 10, 1e-7);
  ASSERT_EQ(region.size(), 2u);
  EXPECT_TRUE(inside_polygons(region, {1.75, 2.75}));  // (x, y) = (2.75, 1.75): where the box meets the frame
  EXPECT_FALSE(inside_polygons(region, {1.5, 1.5}));   // the hole
}

// The triangles of `t` with the edge from a to b split at `points` (in
// order from a) in the one triangle that runs it from a to b, and each
// T-junction so made closed by a triangle of no area (a, next, point), as
// exporters that mesh faces apart leave it: still closed, every edge shared
// by two faces running it in opposite directions.
triangles_t split_edge(triangles_t t, const vec_t<3>& a, const vec_t<3>& b, const std::vector<vec_t<3>>& points)
{
  const auto runs = [&](const triangle_t& f, int i) { return f[i] == a && f[(i + 1) % 3] == b; };
  const auto at = std::find_if(t.begin(), t.end(), [&](const triangle_t& f) {
    return runs(f, 0) || runs(f, 1) || runs(f, 2);
  });
  EXPECT_NE(at, t.end());
  if (at == t.end())
    return t;
  const int i = runs(*at, 0) ? 0 : runs(*at, 1) ? 1 : 2;
  const vec_t<3> c = (*at)[(i + 2) % 3];
  std::vector<vec_t<3>> chain{a};
  chain.insert(chain.end(), points.begin(), points.end());
  chain.push_back(b);
  t.erase(at);
  for (std::size_t k = 0; k + 1 < chain.size(); ++k)
    t.push_back({chain[k], chain[k + 1], c});
  for (std::size_t k = 1; k + 1 < chain.size(); ++k)
    t.push_back({a, chain[k + 1], chain[k]});
  return t;
}

// A point between a and b rounded to float, as an STL file stores it.
vec_t<3> stored_between(const vec_t<3>& a, const vec_t<3>& b, double s)
{
  const vec_t<3> p = a + s * (b - a);
  return {static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(p.z())};
}

// A closed, manifold cube whose T-junctions are closed by triangles of no
// area: their cuts, of no length, stand between the cuts of their
// neighbours, which still meet end to end and close the square.
TEST(CrossSection, TrianglesOfNoAreaClosingTJunctionsCutNothing)
{
  const triangles_t cube = box_triangles({0, 0, 0}, {10, 10, 10});
  // The edge of the cube's faces that runs from `a` to `b`, both ways round.
  const auto edge_of = [&](vec_t<3> a, vec_t<3> b) {
    for (const triangle_t& f : cube)
      for (int i = 0; i < 3; ++i)
        if ((f[i] == a && f[(i + 1) % 3] == b))
          return std::make_pair(a, b);
    return std::make_pair(b, a);
  };
  const auto [a, b] = edge_of({0, 0, 0}, {0, 0, 10});
  const auto [c, d] = edge_of({10, 10, 0}, {10, 10, 10});
  // A diagonal of a face, slanted to the planes: its points are not quite on
  // the line once rounded to float.
  vec_t<3> e, f;
  for (const triangle_t& t : cube)
    for (int i = 0; i < 3; ++i)
      if (t[i].x() == 10 && t[(i + 1) % 3].x() == 10 && t[i].y() != t[(i + 1) % 3].y() &&
          t[i].z() != t[(i + 1) % 3].z())
        e = t[i], f = t[(i + 1) % 3];
  ASSERT_NE(e, f);
  const struct {
    const char* what;
    triangles_t mesh;
  } cases[] = {
    {"a vertical edge split once", split_edge(cube, a, b, {(a + b) / 2.0})},
    {"a vertical edge split twice", split_edge(cube, a, b, {a + 0.3 * (b - a), a + 0.6 * (b - a)})},
    {"two vertical edges split three times",
     split_edge(split_edge(cube, a, b, {a + 0.2 * (b - a), a + 0.5 * (b - a), a + 0.7 * (b - a)}), c, d,
                {c + 0.25 * (d - c), c + 0.45 * (d - c), c + 0.8 * (d - c)})},
    {"a slanted diagonal split at points stored as floats",
     split_edge(cube, e, f, {stored_between(e, f, 1.0 / 3), stored_between(e, f, 2.0 / 3)})},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const tree_fixture mesh(k.mesh);
    for (double z = 0.5; z < 10; z += 1.1) {
      SCOPED_TRACE(z);
      polys_t region;
      ASSERT_NO_THROW(ASSERT_TRUE(cross_section(mesh.tree, {0, 0, z}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, region)));
      ASSERT_EQ(region.size(), 1u);
      EXPECT_NEAR(signed_area(region), 100, 1e-6);
      // Every corner on the square's sides (the union rounds to 1e-8).
      for (const vec_t<2>& p : region[0])
        EXPECT_LT(std::min({std::abs(p.x()), std::abs(10 - p.x()), std::abs(p.y()), std::abs(10 - p.y())}), 1e-6)
          << p.x() << " " << p.y();
    }
  }
}

// The cube with a vertical edge split at z = 3 and 6 by triangles of no
// area, its face x = 10 open along a slit 0.2 wide: below z = 6, where the
// points of those triangles keep the section from joining up, the ends at
// the slit have no partner without them either, so the section fails as an
// open mesh's does (the hint to repair), rather than being closed across the
// slit.
TEST(CrossSection, TrianglesOfNoAreaOnAnOpenMeshLeaveItsSectionsOpen)
{
  const triangles_t cube = box_triangles({0, 0, 0}, {10, 10, 10});
  vec_t<3> a{0, 0, 0}, b{0, 0, 10};
  if (std::none_of(cube.begin(), cube.end(), [&](const triangle_t& f) {
        return (f[0] == a && f[1] == b) || (f[1] == a && f[2] == b) || (f[2] == a && f[0] == b);
      }))
    std::swap(a, b);
  triangles_t slit = split_edge(cube, a, b, {a + 0.3 * (b - a), a + 0.6 * (b - a)});
  std::erase_if(slit, [](const triangle_t& f) { return f[0].x() == 10 && f[1].x() == 10 && f[2].x() == 10; });
  add_quad(slit, {10, 0, 0}, {10, 4.9, 0}, {10, 4.9, 10}, {10, 0, 10});
  add_quad(slit, {10, 5.1, 0}, {10, 10, 0}, {10, 10, 10}, {10, 5.1, 10});
  const tree_fixture mesh(slit);
  for (double z = 0.5; z < 5; z += 1.1) {
    SCOPED_TRACE(z);
    polys_t region;
    EXPECT_THROW(cross_section(mesh.tree, {0, 0, z}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, region), data_error);
  }
}

// A box with a cavity of the triangle (3, 3), (7, 3), (7, 3 + h) through
// z = 2 .. 8, its walls facing into it, cut through the middle: a cavity
// whose sides lie within a millionth of the box's diagonal of each other
// (two sheets of the surface all but meeting, as repairs leave them), or
// within a thousandth of a millimetre (a line on the plans), cuts nothing, so
// the section is the box's square alone; a cavity of real width, however
// thin, stays a hole of its area 2h.
TEST(CrossSection, ASliverOfNoWidthIsNoHole)
{
  const struct {
    double h;
    int holes;
  } cases[] = {{1e-7, 0}, {1e-6, 0}, {3.5e-5, 0}, {2e-4, 1}, {1e-2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    const vec_t<2> corner[3] = {{3, 3}, {7, 3}, {7, 3 + c.h}};
    const auto at = [&](int k, double z) { return vec_t<3>(corner[k % 3].x(), corner[k % 3].y(), z); };
    triangles_t cavity = {{at(0, 8), at(1, 8), at(2, 8)}, {at(0, 2), at(2, 2), at(1, 2)}};
    for (int k = 0; k < 3; ++k)
      add_quad(cavity, at(k, 2), at(k + 1, 2), at(k + 1, 8), at(k, 8));
    const tree_fixture mesh(joined(box_triangles({0, 0, 0}, {10, 10, 10}), turned(cavity)));
    polys_t region;
    ASSERT_TRUE(cross_section(mesh.tree, {0, 0, 5}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, region));
    ASSERT_EQ(region.size(), 1u + c.holes);
    EXPECT_NEAR(signed_poly_area(region[0]), 100, 1e-6);
    if (c.holes) {
      EXPECT_NEAR(signed_poly_area(region[1]), -2 * c.h, 1e-7);
    }
  }
}

// A slot of a cavity narrower than a millionth of the mesh's diagonal (here
// 1.7e-5), or than a thousandth of a millimetre (3.9e-5 inches), opening on
// the box's side, leaves the outline with a slit of no width out and back,
// its end a few corners across: it cuts nothing apart, and the section's loop
// comes without it; a slot wider than that stays.
TEST(CrossSection, ASlotOfNoWidthOnTheOutlineLeavesNoSpike)
{
  const struct {
    double h;
    bool slot;
  } cases[] = {{1e-6, false}, {3e-6, false}, {1e-5, false}, {3e-5, false}, {2e-4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    const tree_fixture mesh(joined(box_triangles({0, 0, 0}, {10, 10, 10}),
                                   turned(box_triangles({3, 3, 2}, {10, 3 + c.h, 8}))));
    polys_t region;
    ASSERT_TRUE(cross_section(mesh.tree, {0, 0, 5}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, region));
    ASSERT_EQ(region.size(), 1u);
    EXPECT_NEAR(signed_poly_area(region[0]), c.slot ? 100 - 7 * c.h : 100, 1e-6);
    EXPECT_EQ(without_turn_backs(region[0], 1e-5).size(), region[0].size());
    EXPECT_EQ(inside_polygons(region, {9, 3 + c.h / 2}), !c.slot);
  }
}

// Bodies of an assembly that touch face to face: a U of three blocks,
// [0, 1] x [0, 2], [1, 2] x [0, 1] and [2, 3] x [0, 2], under a lid
// [1, 4] x [2, 3], enclose the slot [1, 2] x [1, 2], whose corner (1, 2) is
// a corner of the outline too: material of no width that no cutter leaves.
// The section opens the slot there into the outline, one loop that keeps
// clear of itself, of the blocks' area 8 less a speck; blocks meeting corner
// to corner are loops of parts of their own and stay as they are.
TEST(CrossSection, AHoleMeetingItsOutlineAtAPointOpensIntoIt)
{
  const auto blocks = [](const std::vector<std::array<double, 4>>& rects) {
    triangles_t t;
    for (const auto& r : rects)
      t = joined(t, box_triangles({r[0], r[1], 0}, {r[2], r[3], 1}));
    return t;
  };
  const struct {
    const char* what;
    triangles_t mesh;
    double area;
    std::size_t loops;
  } cases[] = {
    {"a slot under a lid", blocks({{0, 0, 1, 2}, {1, 0, 2, 1}, {2, 0, 3, 2}, {1, 2, 4, 3}}), 8, 1},
    {"blocks corner to corner", blocks({{0, 0, 1, 1}, {1, 1, 2, 2}}), 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const tree_fixture mesh(c.mesh);
    polys_t region;
    ASSERT_TRUE(cross_section(mesh.tree, {0, 0, 0.5}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, region));
    EXPECT_NEAR(signed_area(region), c.area, 1e-6);
    ASSERT_EQ(region.size(), c.loops);
    for (const poly_t& loop : region)
      EXPECT_GT(signed_poly_area(loop), 0);
    if (c.loops != 1)
      continue;
    // Brute force: every corner of the loop (repeats within 1e-8, which the
    // region arithmetic's jitter leaves, taken as one) keeps clear of every
    // side it is no end of.
    poly_t loop;
    for (const vec_t<2>& p : region[0])
      if (loop.empty() || length(p - loop.back()) > 1e-8)
        loop.push_back(p);
    if (length(loop.front() - loop.back()) <= 1e-8)
      loop.pop_back();
    double nearest = 1;
    for (std::size_t k = 0; k < loop.size(); ++k)
      for (std::size_t m = 0; m < loop.size(); ++m)
        if (m != k && (m + 1) % loop.size() != k)
          nearest = std::min(nearest, segment_distance(segment_t{loop[m], loop[(m + 1) % loop.size()]}, loop[k]));
    EXPECT_GT(nearest, 1e-5);
    EXPECT_FALSE(inside_polygons(region, {1.5, 1.5}));
    EXPECT_TRUE(inside_polygons(region, {0.5, 1.9}));
  }
}

// The loops of one section through a ball bearing assembly whose balls touch
// their races (read from a file cut out of a real tessellation), stood up as
// the walls of a prism as tall as the bearing, so the section's width of no
// material is the bearing's own: opening where a hole meets its outline
// joins a ball to its race and leaves a new meeting where the ball's crescent
// of a hole touches the race, over more rounds than three. The section comes
// out with no two loops of a part meeting: brute force over every corner
// against every side it is no end of, of the same loop or of a hole
// (outlines a hair apart are loops of parts of their own, apart once laid
// out), and with the area the bodies cover but for the specks cut away.
TEST(CrossSection, EveryMeetingOpeningLeavesIsOpenedToo)
{
  std::ifstream in(quillon::test::sourcePath("kerfwork/slicer/tests/data/bearing_section_loops.txt"));
  ASSERT_TRUE(in);
  polys_t loops;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream row(line);
    poly_t loop;
    for (double x, y; row >> x >> y;)
      loop.push_back({x, y});
    loops.push_back(std::move(loop));
  }
  ASSERT_EQ(loops.size(), 17u);
  const double height = 3.928775807714821;
  const double area = signed_area(polygon_union(loops));
  // The walls laid down from other loops and corners first: the same
  // section, its corners each time in another order, so the region
  // arithmetic's jitter meets the touching bodies in other ways.
  for (int step = 0; step < 12; ++step) {
    SCOPED_TRACE(step);
    triangles_t walls;
    for (std::size_t l = 0; l < loops.size(); ++l) {
      const poly_t& loop = loops[(l + step) % loops.size()];
      for (std::size_t q = 0; q < loop.size(); ++q) {
        const std::size_t k = (q + 7 * step) % loop.size();
        const vec_t<2>& a = loop[k];
        const vec_t<2>& b = loop[(k + 1) % loop.size()];
        add_quad(walls, {a.x(), a.y(), 0}, {b.x(), b.y(), 0}, {b.x(), b.y(), height}, {a.x(), a.y(), height});
      }
    }
    const tree_fixture mesh(walls);
    polys_t region;
    ASSERT_TRUE(cross_section(mesh.tree, {0, 0, height / 2}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, region));
    const vec_t<2> across = bounding_box(region).dims();
    const double reach = 1e-6 * length(vec_t<3>(across.x(), across.y(), height));
    EXPECT_NEAR(signed_area(region), area, 1e-3);
    int meetings = 0;
    for (std::size_t i = 0; i < region.size(); ++i) {
      // Where each corner lies along its loop, from the first.
      const poly_t& loop = region[i];
      std::vector<double> along{0};
      for (std::size_t k = 0; k + 1 < loop.size(); ++k)
        along.push_back(along.back() + length(loop[k + 1] - loop[k]));
      const double perimeter = poly_perimeter(loop);
      const auto apart_along = [&](std::size_t k, std::size_t m) {
        const double d = std::abs(along[k] - along[m]);
        return std::min(d, perimeter - d);
      };
      for (std::size_t k = 0; k < loop.size(); ++k)
        for (std::size_t j = 0; j < region.size(); ++j) {
          if (j != i && signed_poly_area(loop) > 0 && signed_poly_area(region[j]) > 0)
            continue;
          const std::size_t n = region[j].size();
          for (std::size_t m = 0; m < n; ++m) {
            // A side of p's own loop meets p only where the way round to it
            // is longer than a cutter's reach: the corners next to p,
            // however close, are p's own.
            if (j == i && std::min(apart_along(k, m), apart_along(k, (m + 1) % n)) <= 10 * reach)
              continue;
            if (!(segment_distance(segment_t{region[j][m], region[j][(m + 1) % n]}, loop[k]) > reach))
              ++meetings;
          }
        }
    }
    EXPECT_EQ(meetings, 0);
  }
}

// Through the slicer: one stacked slice across the box and the frame is one
// part, its outline and the hole, nothing cut out where the two overlap.
TEST(CrossSection, TheSlicerMakesOnePartWithItsHoleWhereLobesOverlap)
{
  const tree_fixture mesh(joined(frame_triangles(), box_triangles({2.5, 0.5, 0.2}, {4, 2.5, 0.8})));
  auto props = slicer_props();
  props->set("depths1", std::vector<double>{0.5});
  slices_t slices;
  printed([&] { slices = slice_mesh(mesh.tree, *props, mat_t<3>::id()); });
  ASSERT_EQ(slices.size(), 1u);
  ASSERT_EQ(slices[0]->parts.size(), 1u);
  const part_t& part = *slices[0]->parts[0];
  ASSERT_EQ(part.polygons.size(), 2u);
  EXPECT_NEAR(signed_area(part.polygons), 10, 1e-6);
  EXPECT_GT(signed_poly_area(part.polygons[0]), 0);
  EXPECT_NEAR(signed_poly_area(part.polygons[1]), -1, 1e-6);
}

// Two boxes meeting along an edge, overlapping there by `overlap` in x and
// y, sliced at half height, and a box with a bar of `bar` x 1 x 0.6 standing
// out of its side into a second box, `bar` wide: the corners pinch, and the
// bar is a neck.
struct pinched_t {
  std::string name;
  triangles_t triangles;
  double kerf;
  std::vector<double> areas;  // of the parts, ascending
};

TEST(CrossSection, TheSlicerPartsAPartWhereACutTakesWhatJoinsIt)
{
  const double overlap = 1e-4;
  const std::vector<pinched_t> cases = {
    // Stock 0.25 and no kerf: a cut of a hundredth of the stock, 0.0025.
    {"pinched corners", joined(box_triangles({0, 0, 0}, {1, 1, 1}), box_triangles({1 - overlap, 1 - overlap, 0}, {2, 2, 1})),
     0, {1, (1 + overlap) * (1 + overlap)}},
    // A bar 0.004 wide is wider than that cut, narrower than a kerf of 0.005.
    {"bar, no kerf",
     joined(joined(box_triangles({0, 0, 0}, {1, 1, 1}), box_triangles({0.9, 0.498, 0.2}, {2.1, 0.502, 0.8})),
            box_triangles({2, 0, 0}, {3, 1, 1})),
     0, {2 + 0.004}},
    {"bar, kerf 0.005",
     joined(joined(box_triangles({0, 0, 0}, {1, 1, 1}), box_triangles({0.9, 0.498, 0.2}, {2.1, 0.502, 0.8})),
            box_triangles({2, 0, 0}, {3, 1, 1})),
     0.005, {1, 1}},
  };
  for (const pinched_t& c : cases) {
    SCOPED_TRACE(c.name);
    const tree_fixture mesh(c.triangles);
    auto props = slicer_props();
    props->set("depths1", std::vector<double>{0.5});
    props->set("kerf", c.kerf);
    slices_t slices;
    printed([&] { slices = slice_mesh(mesh.tree, *props, mat_t<3>::id()); });
    ASSERT_EQ(slices.size(), 1u);
    std::vector<double> areas;
    std::vector<std::string> names;
    for (const auto& part : slices[0]->parts) {
      areas.push_back(signed_area(part->polygons));
      names.push_back(part->name);
    }
    std::sort(areas.begin(), areas.end());
    ASSERT_EQ(areas.size(), c.areas.size());
    // Within a few of the cut's squares that the parting takes at a pinch.
    for (std::size_t k = 0; k < areas.size(); ++k)
      EXPECT_NEAR(areas[k], c.areas[k], 4e-5) << k;
    // A parted part is listed by its pieces, each named on its own.
    if (c.areas.size() > 1) {
      ASSERT_EQ(slices[0]->parted_at_necks.size(), 1u);
      std::vector<std::string> listed;
      for (const auto& piece : slices[0]->parted_at_necks[0])
        listed.push_back(piece->name);
      EXPECT_EQ(listed, (std::vector<std::string>{"1-1", "1-2"}));
    } else {
      EXPECT_TRUE(slices[0]->parted_at_necks.empty());
    }
  }
}

}  // namespace
}  // namespace kerfwork::slicer
