/*
 * Checks polygon records and the geometric predicates built on them, from ownership through point
 * classification to segment intersection. Most tests run tables of hand-worked cases, often with
 * points half a tolerance and two tolerances away to pin down both sides of a decision. Perimeter
 * sampling, edge distances and orientation signs serve as independent oracles for the centroid,
 * the classification and the crossings. Output variables are usually preset to values such as 9 or
 * 7, so a test can tell a written result from an untouched one.
 */
#include "nurbs/brep/planar_polygons.h"

#include "nurbs/brep/tests/polygon_fixtures.h"
#include "nurbs/core/startup.h"
#include "nurbs/surfaces/node_access.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using PlanarPolygonTest = nurbs_test::KernelTest;
using nurbs_test::Polygon;
using nurbs_test::Pt;

// An absolute distance, not one relative to the polygon's size. The two randomized tests use
// tolerances of their own.
constexpr double kTol = 1e-6;

// ---- records ----------------------------------------------------------------

TEST_F(PlanarPolygonTest, RecordsOwnOrBorrowTheirVerticesAndFreeOnlyWhatTheyOwn)
{
  // The arguments are vertex count, dimension and ownership. Dimension 4 and a negative count are
  // refused, while a count of 0 is accepted further down.
  EXPECT_EQ(kv_pgn_bld(3, 4, 1), nullptr);
  EXPECT_EQ(kv_pgn_bld(-1, 3, 1), nullptr);
  // Passes by returning at all: a null handle has to be tolerated.
  kv_db_pgon(nullptr, 1);

  // A borrowed array: an owning destroy must leave the caller's memory alone
  // (the counting allocator reports a release of a block it never gave out).
  double v[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  // The record keeps this very pointer array, as the address comparison below shows, so verts and
  // v must outlive it.
  double* verts[3] = {v[0], v[1], v[2]};
  int status = 7;
  kv_pgn* borrowed = kv_pgn_from_varray(verts, 3, 2, &status);
  ASSERT_NE(borrowed, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(borrowed->verts, verts);
  // The fields are already filled on return: x is (0 + 1 + 0) / 3.
  EXPECT_NEAR(borrowed->centroid[0], 1.0 / 3, 1e-15);
  // The 1 asks to free the vertices too, but the record knows that it borrowed them and frees only
  // itself. The handle is then set to null.
  kv_db_pgon(&borrowed, 1);
  EXPECT_EQ(borrowed, nullptr);
  EXPECT_EQ(v[1][0], 1.0);

  // A copy holds its own vertices.
  Polygon square(3, nurbs_test::unitSquare());
  kv_pgn* copy = kv_pgn_copy(square.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->verts, square->verts);
  // Writing to the copy and reading the source shows that the coordinates are separate, not just
  // the pointer arrays.
  copy->verts[2][0] = 5.0;
  EXPECT_EQ(square->verts[2][0], 1.0);
  EXPECT_EQ(copy->radius, square->radius);
  EXPECT_EQ(copy->normal[2], 1.0);
  kv_db_pgon(&copy, 1);

  // Destroying an owning record without own hands its block to the caller.
  kv_pgn* owner = kv_pgn_bld(4, 3, 1);
  // Saved first, because the destroy call takes the record away and this becomes the only way to
  // reach the vertices. They must be released with the same sizes, 4 by 3.
  double** block = owner->verts;
  kv_db_pgon(&owner, 0);
  nu_dal_pdps(&block, 4, 3);
}

struct FieldCase {
  std::string name;
  int dim;
  std::vector<Pt> points;
  // The centroid gives 0 normally, 1 when the polygon has collapsed to a point and -1 when it has
  // no vertices. The normal gives -1 when no direction can be found.
  int centroidResult, normalResult;
  // The expected normal need not have unit length, as the test normalizes it. A zero vector stands
  // for no normal.
  Pt centroid, normal;
  // Radius is the distance from the centroid to the farthest vertex: in the triangle, from (1, 1)
  // to (3, 0), which is sqrt(4 + 1). A radius of 0 in the table means that it is not compared.
  double radius, flatness;
};

TEST_F(PlanarPolygonTest, FieldsOfPolygons)
{
  const double r2 = std::sqrt(0.5);
  const std::vector<FieldCase> cases = {
      {"triangle: vertex mean", 3, {Pt{0, 0, 0}, Pt{3, 0, 0}, Pt{0, 3, 0}}, 0, 0, Pt{1, 1, 0}, Pt{0, 0, 1},
       std::sqrt(5.0), 0},
      {"unit square", 3, nurbs_test::unitSquare(), 0, 0, Pt{0.5, 0.5, 0}, Pt{0, 0, 1}, r2, 0},
      {"clockwise square", 3, {Pt{0, 0, 0}, Pt{0, 1, 0}, Pt{1, 1, 0}, Pt{1, 0, 0}}, 0, 0, Pt{0.5, 0.5, 0},
       Pt{0, 0, -1}, r2, 0},
      {"2-D square: no normal", 2, nurbs_test::unitSquare(), 0, 0, Pt{0.5, 0.5, 0}, Pt{0, 0, 0}, r2, 0},
      {"square in x = 2", 3, {Pt{2, 0, 0}, Pt{2, 1, 0}, Pt{2, 1, 1}, Pt{2, 0, 1}}, 0, 0, Pt{2, 0.5, 0.5},
       Pt{1, 0, 0}, r2, 0},
      {"collapsed to a point", 3, {Pt{1, 1, 1}, Pt{1, 1, 1}, Pt{1, 1, 1}, Pt{1, 1, 1}}, 1, -1, Pt{1, 1, 1},
       Pt{0, 0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Polygon p(c.dim, c.points);
    EXPECT_EQ(kv_pgn_set_centroid(p.get()), c.centroidResult);
    EXPECT_EQ(p.status(), c.normalResult);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p->centroid[k], c.centroid[k], 1e-14);
    Pt n = c.normal;
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p->normal[k], len > 0 ? n[k] / len : 0.0, 1e-14);
    if (c.radius > 0) {
      EXPECT_NEAR(p->radius, c.radius, 1e-14);
    }
    double flat = 0.0;  // the flatness is the largest height over the centroid's plane
    for (const auto& v : c.points)
      flat = std::max(flat, std::fabs((v[0] - p->centroid[0]) * p->normal[0] + (v[1] - p->centroid[1]) * p->normal[1] +
                                      (v[2] - p->centroid[2]) * p->normal[2]));
    EXPECT_NEAR(p->flatness, c.dim == 3 ? flat : 0.0, 1e-14);
  }
  kv_pgn* empty = kv_pgn_bld(0, 3, 1);
  // With no vertices there is nothing to average, so this is an error and not a centroid at the
  // origin.
  EXPECT_EQ(kv_pgn_set_centroid(empty), -1);
  kv_db_pgon(&empty, 1);
}

TEST_F(PlanarPolygonTest, CentroidOfAnLShapeIsThatOfItsPerimeter)
{
  const std::vector<Pt> L = {Pt{0, 0, 0}, Pt{2, 0, 0}, Pt{2, 1, 0}, Pt{1, 1, 0}, Pt{1, 2, 0}, Pt{0, 2, 0}};
  Polygon p(2, L);
  // Oracle: the mean of points spaced evenly along the boundary.
  double sx = 0, sy = 0;
  int count = 0;
  for (std::size_t i = 0; i < L.size(); ++i) {
    const Pt& a = L[i];
    const Pt& b = L[(i + 1) % L.size()];
    // Steps in proportion to length give each sample the same weight on every edge. Rounding, not
    // truncating, keeps a tiny error in the product from losing a step.
    const int steps = static_cast<int>(std::lround(std::hypot(b[0] - a[0], b[1] - a[1]) * 20000));
    for (int k = 0; k < steps; ++k) {
      // Sampling at the middle of each step keeps a corner from being counted by both of its
      // edges.
      const double u = (k + 0.5) / steps;
      sx += a[0] + u * (b[0] - a[0]);
      sy += a[1] + u * (b[1] - a[1]);
      ++count;
    }
  }
  EXPECT_NEAR(p->centroid[0], sx / count, 1e-9);
  EXPECT_NEAR(p->centroid[1], sy / count, 1e-9);
  // Edge lengths 2, 1, 1, 1, 1, 2 weight the midpoints x = 1, 2, 1.5, 1, 0.5, 0, giving 7 / 8.
  EXPECT_NEAR(p->centroid[0], 0.875, 1e-15);
  EXPECT_GT(std::fabs(p->centroid[0] - 5.0 / 6.0), 0.04);  // not the area centroid
}

TEST_F(PlanarPolygonTest, MakePlanarDropsTheVerticesOntoTheCentroidsPlane)
{
  Polygon p(3, nurbs_test::bentQuad());
  EXPECT_GT(p->flatness, 0.04);
  // Copied before the call, so the heights below refer to the plane the vertices were dropped
  // onto, whatever becomes of the record's own centroid.
  const double centroid[3] = {p->centroid[0], p->centroid[1], p->centroid[2]};
  ASSERT_EQ(kv_pgn_make_planar(p.get()), 0);
  // The stored flatness must be exactly zero, whereas the distance measured afresh on the next
  // line may keep rounding error.
  EXPECT_EQ(p->flatness, 0.0);
  EXPECT_LT(kv_pgn_max_dist(p.get()), 1e-15);
  // Moving vertices changes their distances, so the stored radius has to be refreshed. It must
  // equal a new computation exactly.
  EXPECT_EQ(p->radius, kv_pgn_radius(p.get()));
  for (int i = 0; i < 4; ++i) {
    double h = 0.0;
    for (int k = 0; k < 3; ++k) h += (p->verts[i][k] - centroid[k]) * p->normal[k];
    EXPECT_NEAR(h, 0.0, 1e-15);
  }
  // A polygon that is already flat succeeds as well and keeps its coordinates unchanged.
  Polygon flat(3, nurbs_test::unitSquare());
  EXPECT_EQ(kv_pgn_make_planar(flat.get()), 0);
  EXPECT_EQ(flat->verts[2][0], 1.0);
}

// ---- point predicates -------------------------------------------------------

struct PointOnSegmentCase {
  std::string name;
  Pt P, A, B;
  // 1 means within tolerance with the foot on the segment, 2 within tolerance but past an end, and
  // 0 farther away. -1 means that the segment is a single point and P is near it.
  int result;
  // Both are set even when the result is 0. Past an end, t is clamped to 0 or 1 and dist is
  // measured to that end: P at x = 1 + 2 tol gives t = 1 and dist = 2 tol.
  double t, dist;
};

TEST_F(PlanarPolygonTest, PointOnSegment)
{
  const Pt O{0, 0, 0};
  const Pt X{1, 0, 0};
  const std::vector<PointOnSegmentCase> cases = {
      {"point segment, P within tol", Pt{0.5 * kTol, 0, 0}, O, O, -1, 0, 0.5 * kTol},
      {"point segment, P farther", Pt{2 * kTol, 0, 0}, O, O, 0, 0, 2 * kTol},
      {"just beyond B within tol", Pt{1 + 0.5 * kTol, 0, 0}, O, X, 2, 1, 0.5 * kTol},
      {"beyond B farther than tol", Pt{1 + 2 * kTol, 0, 0}, O, X, 0, 1, 2 * kTol},
      {"just before A within tol", Pt{-0.5 * kTol, 0, 0}, O, X, 2, 0, 0.5 * kTol},
      {"off the middle within tol", Pt{0.5, 0.5 * kTol, 0}, O, X, 1, 0.5, 0.5 * kTol},
      {"off the middle farther", Pt{0.25, 0, 2 * kTol}, O, X, 0, 0.25, 2 * kTol},
      {"on B itself", X, O, X, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double t = -9, dist = -9;
    EXPECT_EQ(kv_pt_on_seg(c.P.data(), c.A.data(), c.B.data(), &t, &dist, kTol, 3), c.result);
    EXPECT_NEAR(t, c.t, 1e-12);
    EXPECT_NEAR(dist, c.dist, 1e-12);
  }
}

TEST_F(PlanarPolygonTest, SignedDistanceFromALineInAPlane)
{
  const double A[3] = {0, 0, 0}, B[3] = {2, 0, 0}, up[3] = {0, 0, 1};
  const double left[3] = {1, 0.5, 0}, right[3] = {3, -0.5, 0};
  int flag = 9;
  double t = 9;
  // Positive to the left of A to B as seen from the tip of up. The foot at x = 1 on a segment of
  // length 2 gives t = 0.5.
  EXPECT_NEAR(kv_sd_pt_ln_in_pln(left, up, A, B, &flag, &t, 3), 0.5, 1e-15);
  EXPECT_EQ(flag, 0);
  EXPECT_NEAR(t, 0.5, 1e-15);
  EXPECT_NEAR(kv_sd_pt_ln_in_pln(right, up, A, B, &flag, &t, 3), -0.5, 1e-15);
  EXPECT_EQ(flag, 1);  // the foot lies beyond B
  // In 2-D the side follows from the coordinates alone, so no plane normal is needed.
  EXPECT_NEAR(kv_sd_pt_ln_in_pln(left, nullptr, A, B, &flag, &t, 2), 0.5, 1e-15);
  // When A and B coincide there is no side to speak of: the result is the plain distance to A, and
  // the flag becomes -1.
  EXPECT_NEAR(kv_sd_pt_ln_in_pln(left, up, A, A, &flag, &t, 3), std::hypot(1.0, 0.5), 1e-15);
  EXPECT_EQ(flag, -1);
}

struct BasisCase {
  std::string name;
  Pt P, U, V;
  int result;
  // Coefficients of P = a U + b V: (2, 3) is -1 (1, 0) + 3 (1, 1). They are 0 when U and V span no
  // plane, but when P lies off the plane they still describe its projection.
  double a, b;
};

TEST_F(PlanarPolygonTest, BasisRepresentation)
{
  const std::vector<BasisCase> cases = {
      {"in the plane", Pt{2, 3, 0}, Pt{1, 0, 0}, Pt{1, 1, 0}, 0, -1, 3},
      {"U too short", Pt{1, 1, 0}, Pt{0, 0, 0}, Pt{1, 1, 0}, -1, 0, 0},
      {"V too short", Pt{1, 1, 0}, Pt{1, 0, 0}, Pt{1e-9, 0, 0}, -2, 0, 0},
      {"U and V parallel", Pt{1, 1, 0}, Pt{1, 0, 0}, Pt{-2, 0, 0}, -3, 0, 0},
      {"P off the plane", Pt{1, 1, 1}, Pt{1, 0, 0}, Pt{0, 1, 0}, -4, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double a = 9, b = 9;
    EXPECT_EQ(kv_pln_basis_rep(c.P.data(), c.U.data(), c.V.data(), &a, &b, 3), c.result);
    EXPECT_NEAR(a, c.a, 1e-15);
    EXPECT_NEAR(b, c.b, 1e-15);
  }
}

struct TriangleCase {
  std::string name;
  Pt U, V, P;
  // The corners are O, O + U and O + V, and P is measured from O. Edges 0, 1 and 2 run round in
  // that order, -1 means no edge, and 3 marks a triangle collapsed to a segment or point that
  // still contains P.
  int result, edge;
  // Runs along the edge's own direction: (0, 0.5) on edge 2, from (0, 2) back to O, gives 1.5 / 2
  // = 0.75.
  double t;  // 7 means untouched
};

TEST_F(PlanarPolygonTest, PointInTriangle)
{
  const Pt U{2, 0, 0}, V{0, 2, 0};
  const std::vector<TriangleCase> cases = {
      {"strictly inside", U, V, Pt{0.5, 0.5, 0}, 1, -1, 7},
      {"on edge 0", U, V, Pt{0.5, 0, 0}, 1, 0, 0.25},
      {"on edge 1 from O+U to O+V: t = b", U, V, Pt{1.5, 0.5, 0}, 1, 1, 0.25},
      {"on edge 2 back to O", U, V, Pt{0, 0.5, 0}, 1, 2, 0.75},
      {"at O", U, V, Pt{0, 0, 0}, 1, 0, 0},
      {"outside", U, V, Pt{1.5, 1.5, 0}, 0, -1, 0},
      {"off the plane", U, V, Pt{0.5, 0.5, 1}, 0, -1, 7},
      {"U collapsed, P on V", Pt{0, 0, 0}, V, Pt{0, 1, 0}, -1, 3, 0},
      {"U collapsed, P beside V", Pt{0, 0, 0}, V, Pt{1, 1, 0}, 0, -1, 7},
      {"sides parallel, P on the longer", Pt{1, 0, 0}, Pt{3, 0, 0}, Pt{2.5, 0, 0}, -1, 3, 0},
      {"collapsed to O, P away", Pt{0, 0, 0}, Pt{0, 0, 0}, Pt{1, 0, 0}, 0, -1, 7},
      {"collapsed to O, P at O", Pt{0, 0, 0}, Pt{0, 0, 0}, Pt{0, 0, 0}, -1, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int edge = 9;
    double t = 7;
    EXPECT_EQ(kv_q_V_in_tri(c.U.data(), c.V.data(), c.P.data(), &edge, &t, 3), c.result);
    EXPECT_EQ(edge, c.edge);
    EXPECT_NEAR(t, c.t, 1e-15);
  }
}

TEST_F(PlanarPolygonTest, BoundingDisks)
{
  const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
  const double O[3] = {0, 0, 0}, far[3] = {5, 0, 0}, above[3] = {0, 0, 0.5}, side[3] = {1.5, 0, 0};
  // Each disk is passed as centre, normal and radius. Centres 1.5 apart overlap with two unit
  // radii, and centres 5 apart cannot.
  EXPECT_EQ(kv_q_disk_over(O, z, 1, side, z, 1, kTol, 3), 1);
  EXPECT_EQ(kv_q_disk_over(O, z, 1, far, z, 1, kTol, 3), 0);
  EXPECT_EQ(kv_q_disk_over(O, z, 1, above, z, 1, kTol, 3), 0);     // parallel planes apart
  EXPECT_EQ(kv_q_disk_over(O, z, 1, above, x, 1, kTol, 3), 1);     // perpendicular, crossing
  // The centres are closer than the two radii together, yet the upright disk reaches down only to
  // z = 0.5 and misses the plane of the first. A test on bounding spheres alone would report an
  // overlap.
  EXPECT_EQ(kv_q_disk_over(O, z, 1, Pt{0, 0, 1.5}.data(), x, 1, kTol, 3), 0);
  EXPECT_EQ(kv_q_disk_over(O, z, 1, above, z, 1, kTol, 2), 1);     // normals ignored in 2-D
  Polygon a(3, nurbs_test::unitSquare()), b(3, nurbs_test::bentQuad());
  EXPECT_EQ(kv_pgn_q_disks_over(a.get(), b.get(), kTol), 1);
}

TEST_F(PlanarPolygonTest, PointOnTheBoundary)
{
  Polygon p(3, {Pt{0, 0, 0}, Pt{10, 0, 0}, Pt{10, 10, 0}, Pt{0, 10, 0}});
  int edge = 9;
  double t = 9;
  EXPECT_EQ(kv_pgn_q_pt_on_bnd(p.get(), Pt{5, 0.5 * kTol, 0}.data(), &edge, &t, kTol), 1);
  EXPECT_EQ(edge, 0);
  EXPECT_NEAR(t, 0.5, 1e-15);
  EXPECT_EQ(kv_pgn_q_pt_on_bnd(p.get(), Pt{10, 10, 0.5 * kTol}.data(), &edge, &t, kTol), 1);
  // The corner (10, 10) ends edge 1 and starts edge 2. It is reported as the start of the later
  // edge, hence t = 0.
  EXPECT_EQ(edge, 2);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(kv_pgn_q_pt_on_bnd(p.get(), Pt{5, 5, 0}.data(), &edge, &t, kTol), 0);
}

struct ClassifyCase {
  std::string name;
  Pt P;
  // The sign tells inside from outside. Size 1 means within tolerance of the boundary, size 2
  // farther away, and 0 on the boundary itself.
  int result, edge;
  // Edge and t describe the nearby boundary place only for results -1 to 1. For 2 and -2 the edge
  // is -1 and t keeps its preset 9.
  double t;
};

TEST_F(PlanarPolygonTest, ClassifyPointsAgainstTheUnitSquare)
{
  // The corner cases depend on the true distance to the vertex. At 0.9 tol past both edges of
  // corner 2, each edge line is within tolerance, but the corner is about 1.27 tol away, so the
  // point is outside.
  const double h = 0.5 * kTol;
  const std::vector<ClassifyCase> cases = {
      {"centre", Pt{0.5, 0.5, 0}, 2, -1, 9},
      {"half tol inside edge 1", Pt{1 - h, 0.25, 0}, 1, 1, 0.25},
      {"on edge 2", Pt{0.25, 1, 0}, 0, 2, 0.75},
      {"at vertex 1", Pt{1, 0, 0}, 0, 0, 1},
      {"half tol outside edge 0", Pt{0.5, -h, 0}, -1, 0, 0.5},
      {"beyond tol outside edge 3", Pt{-2 * kTol, 0.5, 0}, -2, -1, 9},
      {"far away", Pt{3, 3, 0}, -2, -1, 9},
      // Off a corner: outside every edge's extent.
      {"off corner 0 within tol", Pt{-0.6 * h, -0.6 * h, 0}, -1, 0, 0},
      {"off corner 2 beyond tol", Pt{1 + 0.9 * kTol, 1 + 0.9 * kTol, 0}, -2, -1, 9},
  };
  for (int dim : {2, 3}) {
    Polygon square(dim, nurbs_test::unitSquare());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + " in " + std::to_string(dim) + "-D");
      int edge = 9;
      double t = 9;
      EXPECT_EQ(kv_pgn_planar_classify_pt(square.get(), c.P.data(), &edge, &t, kTol), c.result);
      EXPECT_EQ(edge, c.edge);
      EXPECT_NEAR(t, c.t, 1e-9);
    }
  }
  Polygon square(3, nurbs_test::unitSquare());
  int edge = 9;
  double t = 9;
  // Height over the plane has its own tolerance check: half a tolerance up still counts as in the
  // plane, two tolerances up is outside however central the point.
  EXPECT_EQ(kv_pgn_planar_classify_pt(square.get(), Pt{0.5, 0.5, h}.data(), &edge, &t, kTol), 2);
  EXPECT_EQ(kv_pgn_planar_classify_pt(square.get(), Pt{0.5, 0.5, 2 * kTol}.data(), &edge, &t, kTol), -2);
}

// Oracle: inside by the signs of the edge cross products, distance to the
// boundary by the segments, both in long double.
int expectedClass(const std::vector<Pt>& poly, double x, double y, double tol)
{
  // One negative cross product is enough to call the point outside, which holds only for a convex,
  // counter-clockwise polygon such as the pentagon below.
  bool inside = true;
  long double best = 1e30L;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Pt& a = poly[i];
    const Pt& b = poly[(i + 1) % poly.size()];
    const long double ex = b[0] - a[0], ey = b[1] - a[1], wx = x - a[0], wy = y - a[1];
    if (ex * wy - ey * wx < 0) inside = false;
    // Clamping the foot to the segment makes the distance near a corner that to the vertex. An
    // edge of zero length would divide by zero here.
    const long double u = std::clamp((ex * wx + ey * wy) / (ex * ex + ey * ey), 0.0L, 1.0L);
    best = std::min(best, std::hypot(wx - u * ex, wy - u * ey));
  }
  // Never returns 0, so the caller has to accept a 0 from the tested function where this gives 1
  // or -1.
  if (inside) return best <= tol ? 1 : 2;
  return best <= tol ? -1 : -2;
}

TEST_F(PlanarPolygonTest, ClassificationAgreesWithDistancesNearEdgesAndCorners)
{
  const double tol = 1e-3;
  const std::vector<Pt> pentagon = {Pt{0, 0, 0}, Pt{2, -0.5, 0}, Pt{3, 1, 0}, Pt{1.5, 2.5, 0}, Pt{-0.5, 1.5, 0}};
  Polygon p(2, pentagon);
  std::mt19937 rng(81);
  // Running 5% past both ends of an edge puts samples around the corners, and offsets of up to
  // three tolerances reach all the classes on both sides.
  std::uniform_real_distribution<double> along(-0.05, 1.05), across(-3 * tol, 3 * tol);
  int mismatches = 0;
  for (int k = 0; k < 20000; ++k) {
    const Pt& a = pentagon[k % 5];
    const Pt& b = pentagon[(k + 1) % 5];
    const double u = along(rng);
    const double x = a[0] + u * (b[0] - a[0]) + across(rng);
    const double y = a[1] + u * (b[1] - a[1]) + across(rng);
    int edge = -1;
    double t = 0;
    const int got = kv_pgn_planar_classify_pt(p.get(), Pt{x, y, 0}.data(), &edge, &t, tol);
    const int want = expectedClass(pentagon, x, y, tol);
    // On the boundary within m counts as just inside or just outside.
    if (got == 0 ? std::abs(want) != 1 : got != want) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(PlanarPolygonTest, PointOnAPolygonFlatOrBent)
{
  Polygon flat(3, nurbs_test::unitSquare());
  EXPECT_EQ(kv_pgn_q_pt_on(flat.get(), Pt{0.3, 0.6, 0}.data(), kTol), 1);
  EXPECT_EQ(kv_pgn_q_pt_on(flat.get(), Pt{0.5, -0.5 * kTol, 0}.data(), kTol), 1);
  EXPECT_EQ(kv_pgn_q_pt_on(flat.get(), Pt{0.5, -2 * kTol, 0}.data(), kTol), 0);

  // A bent polygon is treated as a fan of triangles from the centroid to each edge, so a point is
  // on it when it lies on one of them.
  Polygon bent(3, nurbs_test::bentQuad());
  // On the fan triangle (Z, V1, V2): the mean of its corners.
  const double* Z = bent->centroid;
  Pt onFan{}, aboveFan{};
  for (int k = 0; k < 3; ++k) onFan[k] = (Z[k] + bent->verts[1][k] + bent->verts[2][k]) / 3;
  aboveFan = onFan;
  // The lift of 0.01 is far above kTol but small beside the quad, so only the height can cause the
  // rejection.
  aboveFan[2] += 0.01;
  EXPECT_EQ(kv_pgn_q_pt_on(bent.get(), onFan.data(), kTol), 1);
  EXPECT_EQ(kv_pgn_q_pt_on(bent.get(), aboveFan.data(), kTol), 0);
  EXPECT_EQ(kv_pgn_q_pt_on(bent.get(), bent->verts[2], kTol), 1);
  EXPECT_EQ(kv_pgn_q_pt_on(bent.get(), Pt{5, 5, 0}.data(), kTol), 0);
}

// ---- segment intersection ---------------------------------------------------

struct SegmentCase {
  std::string name;
  Pt A, B, E, F;
  // 1 is a crossing or shared end, and 5 a collinear overlap. 2 to 4 are near misses within
  // tolerance: 2 at B, 3 at A, E or F, and 4 at an end of each. -1, -2 and -3 say that AB, EF or
  // both are single points, and 0 means no meeting.
  int result;
  // s runs along AB and t along EF, listed here as pairs, whereas the call takes s0, s1, t0, t1.
  // An overlap is given from its start to its end along AB: x from 0 to 2 against 1 to 3 gives
  // (0.5, 0) and (1, 0.5). With EF reversed, t falls while s rises.
  double s0, t0, s1, t1;
};

TEST_F(PlanarPolygonTest, SegmentIntersectionCodesAndParameters)
{
  // With q, the ends (-q, 0) and (0, -q) are q sqrt(2), about 0.57 tol, apart, so the two segments
  // still count as meeting.
  const double h = 0.5 * kTol, q = 0.4 * kTol;
  const std::vector<SegmentCase> cases = {
      {"crossing at their middles", Pt{0, 0, 0}, Pt{2, 0, 0}, Pt{1, -1, 0}, Pt{1, 1, 0}, 1, 0.5, 0.5, 0, 0},
      {"meeting at a common start", Pt{0, 0, 0}, Pt{1, 0, 0}, Pt{0, 0, 0}, Pt{0, 1, 0}, 1, 0, 0, 0, 0},
      {"E stops short of AB", Pt{0, 0, 0}, Pt{2, 0, 0}, Pt{1, h, 0}, Pt{1, 1, 0}, 3, 0.5, 0, 0, 0},
      {"F stops short of AB", Pt{0, 0, 0}, Pt{2, 0, 0}, Pt{1, 1, 0}, Pt{1, h, 0}, 3, 0.5, 1, 0, 0},
      {"A stops short of EF", Pt{1, h, 0}, Pt{1, 1, 0}, Pt{0, 0, 0}, Pt{2, 0, 0}, 3, 0, 0.5, 0, 0},
      {"B stops short of EF", Pt{1, 1, 0}, Pt{1, h, 0}, Pt{0, 0, 0}, Pt{2, 0, 0}, 2, 1, 0.5, 0, 0},
      {"lines meet just outside both", Pt{-1, 0, 0}, Pt{-q, 0, 0}, Pt{0, -1, 0}, Pt{0, -q, 0}, 4, 1, 1, 0, 0},
      {"lines meet farther outside", Pt{-1, 0, 0}, Pt{-0.1, 0, 0}, Pt{0, -1, 0}, Pt{0, -0.1, 0}, 0, 1, 1, 0, 0},
      {"skew in space", Pt{0, 0, 0}, Pt{2, 0, 0}, Pt{1, -1, 1}, Pt{1, 1, 1}, 0, 0.5, 0.5, 0, 0},
      {"collinear, overlapping by half", Pt{0, 0, 0}, Pt{2, 0, 0}, Pt{1, 0, 0}, Pt{3, 0, 0}, 5, 0.5, 0, 1, 0.5},
      {"collinear, opposite, by half", Pt{0, 0, 0}, Pt{2, 0, 0}, Pt{3, 0, 0}, Pt{1, 0, 0}, 5, 0.5, 1, 1, 0.5},
      {"AB within EF", Pt{1, 0, 0}, Pt{2, 0, 0}, Pt{0, 0, 0}, Pt{3, 0, 0}, 5, 0, 1.0 / 3, 1, 2.0 / 3},
      {"EF within AB", Pt{0, 0, 0}, Pt{3, 0, 0}, Pt{1, 0, 0}, Pt{2, 0, 0}, 5, 1.0 / 3, 0, 2.0 / 3, 1},
      {"EF reversed within AB", Pt{0, 0, 0}, Pt{3, 0, 0}, Pt{2, 0, 0}, Pt{1, 0, 0}, 5, 1.0 / 3, 1, 2.0 / 3, 0},
      {"identical", Pt{0, 0, 0}, Pt{1, 1, 0}, Pt{0, 0, 0}, Pt{1, 1, 0}, 5, 0, 0, 1, 1},
      {"identical, reversed", Pt{0, 0, 0}, Pt{1, 1, 0}, Pt{1, 1, 0}, Pt{0, 0, 0}, 5, 0, 1, 1, 0},
      {"collinear, end to end", Pt{0, 0, 0}, Pt{1, 0, 0}, Pt{1, 0, 0}, Pt{2, 0, 0}, 1, 1, 0, 1, 0},
      {"collinear, apart", Pt{0, 0, 0}, Pt{1, 0, 0}, Pt{2, 0, 0}, Pt{3, 0, 0}, 0, 0, 0, 0, 0},
      {"parallel, farther than tol", Pt{0, 0, 0}, Pt{1, 0, 0}, Pt{0, 2 * kTol, 0}, Pt{1, 2 * kTol, 0}, 0, 0, 0, 0, 0},
      {"AB a point on EF", Pt{0.5, 0, 0}, Pt{0.5, 0, 0}, Pt{0, 0, 0}, Pt{1, 0, 0}, -1, 0, 0.5, 0, 0},
      {"EF a point on AB", Pt{0, 0, 0}, Pt{1, 0, 0}, Pt{0.25, 0, 0}, Pt{0.25, 0, 0}, -2, 0.25, 0, 0, 0},
      {"both one point", Pt{1, 1, 0}, Pt{1, 1, 0}, Pt{1, 1, 0}, Pt{1, 1, 0}, -3, 0, 0, 0, 0},
  };
  for (int dim : {2, 3}) {
    for (const auto& c : cases) {
      // Dropping z would turn the skew pair into a real crossing, so that case runs in 3-D only.
      if (dim == 2 && (c.A[2] != 0 || c.E[2] != 0 || c.F[2] != 0)) continue;
      SCOPED_TRACE(c.name + " in " + std::to_string(dim) + "-D");
      double s0 = 9, s1 = 9, t0 = 9, t1 = 9, d0 = 9, d1 = 9;
      const int r = kv_x_seg_seg(c.A.data(), c.B.data(), c.E.data(), c.F.data(), &s0, &s1, &t0, &t1, &d0, &d1,
                                 kTol, dim);
      EXPECT_EQ(r, c.result);
      EXPECT_NEAR(s0, c.s0, 1e-9);
      EXPECT_NEAR(t0, c.t0, 1e-9);
      EXPECT_NEAR(s1, c.s1, 1e-9);
      EXPECT_NEAR(t1, c.t1, 1e-9);
      // Every place found lies on both segments.
      auto gap = [&](double s, double t) {
        double g = 0;
        for (int k = 0; k < dim; ++k) {
          const double x = c.A[k] + s * (c.B[k] - c.A[k]) - (c.E[k] + t * (c.F[k] - c.E[k]));
          g += x * x;
        }
        return std::sqrt(g);
      };
      // Without a meeting the parameters name no common place, so the gap is not checked.
      if (r != 0) {
        EXPECT_LE(gap(s0, t0), kTol);
      }
      if (r == 5) {
        EXPECT_LE(gap(s1, t1), kTol);
      }
    }
  }
  double s = 9, t = 9, dist = 9;
  // The crossing routine by itself refuses parallel lines with -4, whereas kv_x_seg_seg answers
  // such pairs with 0, 1 or 5.
  EXPECT_EQ(kv_x_seg_seg_cross(Pt{0, 0, 0}.data(), Pt{1, 0, 0}.data(), Pt{0, 1, 0}.data(), Pt{2, 1, 0}.data(),
                               &s, &t, &dist, kTol, 3),
            -4);
}

// Oracle: a proper crossing of two segments in general position, by the
// orientations of their ends.
TEST_F(PlanarPolygonTest, SegmentCrossingsAgreeWithOrientationsOfRandomSegments)
{
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> coord(-1.0, 1.0);
  // Twice the signed area of triangle abc, positive when c lies to the left of a to b.
  auto orient = [](const Pt& a, const Pt& b, const Pt& c) {
    return (static_cast<long double>(b[0]) - a[0]) * (static_cast<long double>(c[1]) - a[1]) -
           (static_cast<long double>(b[1]) - a[1]) * (static_cast<long double>(c[0]) - a[0]);
  };
  int mismatches = 0;
  for (int k = 0; k < 5000; ++k) {
    const Pt A{coord(rng), coord(rng), 0}, B{coord(rng), coord(rng), 0};
    const Pt E{coord(rng), coord(rng), 0}, F{coord(rng), coord(rng), 0};
    const long double o1 = orient(A, B, E), o2 = orient(A, B, F), o3 = orient(E, F, A), o4 = orient(E, F, B);
    // Skip configurations within 1e-6 of touching, where the tolerance decides.
    if (std::min({std::fabs(o1), std::fabs(o2), std::fabs(o3), std::fabs(o4)}) < 1e-6L) continue;
    // The segments cross properly exactly when the ends of each lie on opposite sides of the
    // other's line.
    const bool crosses = (o1 > 0) != (o2 > 0) && (o3 > 0) != (o4 > 0);
    double s0, s1, t0, t1, d0, d1;
    // The tolerance is far below the margin skipped above, so near misses cannot blur the answer
    // and any code other than 0 or 1 counts as a mismatch.
    const int r = kv_x_seg_seg(A.data(), B.data(), E.data(), F.data(), &s0, &s1, &t0, &t1, &d0, &d1, 1e-12, 2);
    if ((r == 1) != crosses || (r != 1 && r != 0)) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
