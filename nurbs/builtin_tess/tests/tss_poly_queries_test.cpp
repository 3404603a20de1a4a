/*
 * Checks the queries that read one tessellation polygon in parameter space (centroid, box,
 * convexity, point containment, star shape) and the nearest-knot search over a whole mesh. The
 * tests build small meshes from corner lists, run a query, compare it with values worked out by
 * hand and hand the mesh back. Some tests first change an end record or take an edge out, because
 * neighbouring edges store their shared corner separately and an outline may have a gap. The
 * star-shape tests must also set up a context on a surface or face before they query.
 */
#include "nurbs/builtin_tess/tss_poly_queries.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using TssPolyQueryTest = nurbs_test::KernelTest;
using nurbs_test::Uv;

// Counter-clockwise from the origin, so edge 0 is the bottom and edge 2 the top. Tests below pick
// edges by these indices.
const std::vector<Uv> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<Uv> kClockwise = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
// An L: the unit square's upper right quarter cut away.
const std::vector<Uv> kEll = {{0, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}};

// A polygon, a point and the expected answer about the two.
struct PointCase {
  const char* what;
  std::vector<Uv> uv;
  double u, v;
  int expected;
};

// In the L shape the two formulas part: the area centroid has u = 0.3125 / 0.75, about 0.417,
// while the mean of its six corners has u = 0.5. The sliver has zero area, so only the corner mean
// can give an answer there.
TEST_F(TssPolyQueryTest, CentroidIsTheAreaCentroidOrTheCornerMean)
{
  struct Case {
    const char* what;
    std::vector<Uv> uv;
    double u, v;
  } const cases[] = {
      {"unit square", kSquare, 0.5, 0.5},
      {"clockwise square: corner mean", {{0, 0}, {0, 1}, {3, 1}, {3, 0}}, 1.5, 0.5},
      {"right triangle", {{0, 0}, {3, 0}, {0, 3}}, 1.0, 1.0},
      // The area centroid differs from the corner mean here.
      // The bottom strip (area 0.5, centroid (0.5, 0.25)) and the top-left
      // square (area 0.25, centroid (0.25, 0.75)).
      {"L shape", kEll, (0.5 * 0.5 + 0.25 * 0.25) / 0.75, (0.5 * 0.25 + 0.25 * 0.75) / 0.75},
      {"degenerate sliver: corner mean", {{0, 0}, {2, 0}, {4, 0}}, 2.0, 0.0},
  };
  for (const Case& c : cases) {
    auto m = nurbs_test::polygonMesh(c.uv);
    // No case expects -1, so a query that leaves its outputs unwritten fails.
    double u = -1, v = -1;
    nu_tss_poly_get_uv_centroid(m.polys[0], &u, &v);
    EXPECT_NEAR(u, c.u, 1e-12) << c.what;
    EXPECT_NEAR(v, c.v, 1e-12) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
}

TEST_F(TssPolyQueryTest, CentroidClosesGapsBetweenEdges)
{
  // The square's top edge is missing: its gap segment closes the outline.
  auto m = nurbs_test::buildTssMesh(kSquare, {{0, 1, 2, 3}});
  nu_tss_edge* top = m.edges[0][2];
  // Three edges remain, with a gap from (1, 1) to (0, 1). The mean of their start corners would be
  // (2/3, 1/3), so the expected (0.5, 0.5) shows that the area of the closed outline is used.
  nu_tss_edge_extract_from_poly(m.polys[0], top);
  double u = 0, v = 0;
  nu_tss_poly_get_uv_centroid(m.polys[0], &u, &v);
  EXPECT_NEAR(u, 0.5, 1e-12);
  EXPECT_NEAR(v, 0.5, 1e-12);
  nu_tss_return_mesh(&m.mesh);
}

TEST_F(TssPolyQueryTest, BoxesAndMinimaCoverBothEnds)
{
  auto m = nurbs_test::polygonMesh({{0.5, 2}, {3, -1}, {4, 5}});
  // A start record that disagrees with the previous edge's end counts too.
  m.edges[0][1]->end[0].uv[0] = -2;
  // Edge 0 still ends at (3, -1) while edge 1 now starts at (-2, -1). Reading only the ends of
  // edges would give umin = 0.5 instead of -2.
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
  nu_tss_poly_get_uv_maxmin(m.polys[0], &umin, &umax, &vmin, &vmax);
  EXPECT_EQ(umin, -2);
  EXPECT_EQ(umax, 4);
  EXPECT_EQ(vmin, -1);
  EXPECT_EQ(vmax, 5);
  double u = 0, v = 0;
  nu_tss_poly_get_u_min(m.polys[0], &u);
  nu_tss_poly_get_v_min(m.polys[0], &v);
  EXPECT_EQ(u, -2);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(nu_tss_poly_get_uv_maxmin_with_tedges(m.polys[0], &umin, &umax, &vmin, &vmax), 3)
      << "no tedge: the plain box";
  EXPECT_EQ(umin, -2);
  // A fetched polygon has no edges yet. The outputs still hold -2 and 5 from the calls above, so
  // the zeros show that they are overwritten even when there is nothing to measure.
  nu_tss_poly* empty = nu_tss_fetch_poly(m.mesh);
  nu_tss_poly_get_uv_maxmin(empty, &umin, &umax, &vmin, &vmax);
  EXPECT_EQ(umin, 0);
  EXPECT_EQ(vmax, 0);
  nu_tss_return_mesh(&m.mesh);
}

TEST_F(TssPolyQueryTest, BoxWithTedgesTakesThePedgePiecesInsideTheEdge)
{
  // The pedge dips to v = -1 between the ends of the bottom edge, in three
  // line pieces on [0, 1], [1, 2] and [2, 3].
  const double a[2] = {0, 0}, b[2] = {0.5, -1}, c[2] = {1, 0}, d[2] = {2, -3};
  nu_curve* pedge = nu_crv_bs(nu_bs_line_t2pt(0, 1, a, b, 2));
  nu_crv_app_bs(pedge, nu_bs_line_t2pt(1, 2, b, c, 2));
  nu_crv_app_bs(pedge, nu_bs_line_t2pt(2, 3, c, d, 2));
  nu_tedge te{};
  te.id = NU_TEDGE_ID;
  te.pedge = O(pedge);
  struct Case {
    const char* what;
    int boundary;
    double s0, s1;
    double vmin;
  } const cases[] = {
      {"pieces starting in [0, 2)", 1, 0.0, 2.0, -1.0},
      {"a piece starting at the edge's end is left out", 1, 0.0, 1.0, 0.0},
      {"not on the boundary", 0, 0.0, 3.0, 0.0},
      {"every piece", 1, 0.0, 3.5, -1.0},
  };
  for (const Case& k : cases) {
    auto m = nurbs_test::polygonMesh(kSquare);
    nu_tss_edge* bottom = m.edges[0][0];
    bottom->boundary = k.boundary;
    // The third value is the parameter on the tedge, and the two ends together select the pedge
    // range. The uv values stay the square's own corners, so any change in the box comes from the
    // pedge.
    bottom->end[0] = {O(&te), {0, 0}, k.s0, 0};
    bottom->end[1] = {O(&te), {1, 0}, k.s1, 0};
    double umin = 0, umax = 0, vmin = 0, vmax = 0;
    EXPECT_EQ(nu_tss_poly_get_uv_maxmin_with_tedges(m.polys[0], &umin, &umax, &vmin, &vmax), 4);
    EXPECT_EQ(vmin, k.vmin) << k.what;
    EXPECT_EQ(umax, 1.0) << k.what;
    EXPECT_EQ(vmax, 1.0) << k.what;
    nu_tss_return_mesh(&m.mesh);
  }
  // Freed after the loop because te refers to this curve in all the cases.
  nu_db_crv(&pedge);
}

TEST_F(TssPolyQueryTest, ConvexityLooksAtJoinedCornersOnly)
{
  // A corner where the outline runs straight on, such as (1, 0) between (0, 0) and (2, 0), does
  // not spoil convexity; only a right turn does.
  struct Case {
    const char* what;
    std::vector<Uv> uv;
    int convex;
  } cases[] = {
      {"square", kSquare, 1},
      {"L shape turns right at its notch", kEll, 0},
      {"clockwise square turns right everywhere", kClockwise, 0},
      {"straight corner", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 1},
  };
  for (const Case& c : cases) {
    auto m = nurbs_test::polygonMesh(c.uv);
    EXPECT_EQ(nu_tss_q_poly_uv_convex(m.polys[0]), c.convex) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
  // The notch corner with a gap between the two records is not tested.
  auto m = nurbs_test::polygonMesh(kEll);
  // Edge 3 starts at the notch (0.5, 0.5). Its five other corners turn left, so leaving this one
  // out changes the answer from 0 to 1.
  m.edges[0][3]->end[0].uv[0] = 0.5 + 1e-3;
  EXPECT_EQ(nu_tss_q_poly_uv_convex(m.polys[0]), 1);
  nu_tss_return_mesh(&m.mesh);
}

// Points on the outline count as outside, and the direction of the outline does not matter.
TEST_F(TssPolyQueryTest, PointInPolygon)
{
  // The far point of the unit square's box is (2.3, 3.7); the last edge of
  // this quadrilateral runs along the ray from there to its corner (0, 0).
  const std::vector<Uv> alongRay = {{0, 0}, {1, 0}, {1, 1}, {2.3 / 3.7, 1}};
  const PointCase cases[] = {
      {"centre of the square", kSquare, 0.5, 0.5, 1},
      {"beyond the square", kSquare, 1.5, 0.5, 0},
      {"below the square", kSquare, 0.5, -0.5, 0},
      {"in the L's notch", kEll, 0.75, 0.75, 0},
      {"in the L's foot", kEll, 0.75, 0.25, 1},
      {"in the L's leg", kEll, 0.25, 0.75, 1},
      {"on the bottom edge", kSquare, 0.5, 0.0, 0},
      {"on the left edge, at a corner's u", kSquare, 0.0, 0.5, 0},
      {"on an edge the ray overlaps", alongRay, 0.0, 0.0, 0},
      {"inside next to the overlapping edge", alongRay, 0.5, 0.3, 1},
      {"clockwise square, centre", kClockwise, 0.5, 0.5, 1},
  };
  for (const PointCase& c : cases) {
    auto m = nurbs_test::polygonMesh(c.uv);
    EXPECT_EQ(nu_tss_q_uv_in_poly(m.polys[0], c.u, c.v), c.expected) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
  auto m = nurbs_test::polygonMesh(kSquare);
  nu_tss_poly* empty = nu_tss_fetch_poly(m.mesh);
  EXPECT_EQ(nu_tss_q_uv_in_poly(empty, 0, 0), 0);
  // An open outline closes across its gap: the missing top edge still
  // bounds the square.
  nu_tss_edge_extract_from_poly(m.polys[0], m.edges[0][2]);
  // The ray from (2.3, 3.7) to the centre meets v = 1 at u = 0.78, on the missing edge, and
  // crosses no remaining edge. Without the closing segment the centre would count as outside.
  EXPECT_EQ(nu_tss_q_uv_in_poly(m.polys[0], 0.5, 0.5), 1);
  EXPECT_EQ(nu_tss_q_uv_in_poly(m.polys[0], 0.5, 1.5), 0);
  nu_tss_return_mesh(&m.mesh);
}

TEST_F(TssPolyQueryTest, StarShapeFromAnInteriorPoint)
{
  // The plane z = 0 over [0, 2] x [0, 2], the point at (u, v) being (u, v, 0).
  nu_surface* plane = nurbs_test::buildSurface(nurbs_test::flatGrid("plane", 2, 2, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}));
  nu_tss_obp ctx{};
  ASSERT_EQ(nu_tss_obp_init(O(plane), &ctx), 0);
  EXPECT_EQ(ctx.srf, plane);
  EXPECT_EQ(ctx.face, nullptr);
  // From (0.9, 0.25) the line to the corner (0.5, 1) passes v = 0.5 at u = 0.77, inside the notch,
  // so that corner cannot be seen. A point on the outline and a clockwise outline are refused as
  // well.
  const PointCase cases[] = {
      {"square from its centre", kSquare, 0.5, 0.5, 1},
      {"L from its corner region", kEll, 0.25, 0.25, 1},
      {"L from its foot's tip: the leg's top is hidden", kEll, 0.9, 0.25, 0},
      {"square from a corner", kSquare, 0.0, 0.0, 0},
      {"square from outside", kSquare, 1.5, 0.5, 0},
      {"clockwise square", kClockwise, 0.5, 0.5, 0},
  };
  for (const PointCase& c : cases) {
    auto m = nurbs_test::polygonMesh(c.uv, O(plane));
    // X must receive the surface point even when the answer is 0, so it is checked in every case.
    double X[3] = {-1, -1, -1};
    EXPECT_EQ(nu_tss_q_poly_star_shaped(&ctx, m.polys[0], c.u, c.v, X), c.expected) << c.what;
    EXPECT_NEAR(X[0], c.u, 1e-12) << c.what;
    EXPECT_NEAR(X[1], c.v, 1e-12) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
  nu_tss_obp_cleanup();
  nurbs_test::drop(plane);
}

TEST_F(TssPolyQueryTest, StarShapeNeedsThePointInsideTheFace)
{
  // The square [0, 4]^2 of z = 0 with the hole [1, 2]^2.
  nu_face* face = nurbs_test::faceWithHole();
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(face), &ctx);
  struct Case {
    const char* what;
    double u, v;
    int star;
  } const cases[] = {{"in the face", 3, 3, 1}, {"in the hole", 1.5, 1.5, 0}};
  for (const Case& c : cases) {
    // A counter-clockwise square seen from its centre is star-shaped by itself, so only the face
    // can turn the answer to 0. Around (1.5, 1.5) the square spans 1.25 to 1.75 and lies wholly in
    // the hole.
    auto m = nurbs_test::polygonMesh({{c.u - 0.25, c.v - 0.25}, {c.u + 0.25, c.v - 0.25}, {c.u + 0.25, c.v + 0.25},
                                      {c.u - 0.25, c.v + 0.25}});
    double X[3] = {};
    EXPECT_EQ(nu_tss_q_poly_star_shaped(&ctx, m.polys[0], c.u, c.v, X), c.star) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
  nurbs_test::dropObject(face);
}

TEST_F(TssPolyQueryTest, NearKnotOverAllEdgeStarts)
{
  nu_tss_mesh* empty = nu_tss_fetch_mesh(1, 1, 1);
  EXPECT_EQ(nu_tss_mesh_get_near_knot(0, 0.7, empty), 0.0);
  nu_tss_return_mesh(&empty);
  auto m = nurbs_test::buildTssMesh({{0, 0}, {1, 0.25}, {0.5, 1}, {2, 3}}, {{0, 1, 2}, {1, 3, 2}});
  struct Case {
    // Index 0 searches u and index 1 searches v. The value 0.75 is equally far from 0.5 and 1, and
    // the expected 1 is the one that comes first in the polygon lists. Exact comparison works
    // because the answer is a stored coordinate.
    int index;
    double x, expected;
  } cases[] = {{0, 0.7, 0.5}, {0, 5.0, 2.0}, {1, 0.2, 0.25}, {1, -1.0, 0.0}, {0, 0.75, 1.0}};
  for (const Case& c : cases)
    EXPECT_EQ(nu_tss_mesh_get_near_knot(c.index, c.x, m.mesh), c.expected) << c.index << " " << c.x;
  nu_tss_return_mesh(&m.mesh);
}

}  // namespace
