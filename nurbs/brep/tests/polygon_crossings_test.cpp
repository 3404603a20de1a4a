/*
 * Checks the intersection of polygons with segments and with each other, from single crossing
 * records up to whole polygon pairs. The segment tests come first, because the pair tests build on
 * the same idea: edges of one polygon are sent through the other. Polygons that cut each other in
 * space give up to two end points with edge indices, while overlapping polygons in one plane give
 * a ring of crossing records for each polygon, which the test must free. An index of -1 stands for
 * no edge, meaning the interior or no place. Results are checked against hand-worked numbers and a
 * fan-triangle oracle.
 */
#include "nurbs/brep/polygon_crossings.h"

#include "nurbs/brep/tests/polygon_fixtures.h"
#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using PolygonCrossingTest = nurbs_test::KernelTest;
using nurbs_test::freeList;
using nurbs_test::Polygon;
using nurbs_test::Pt;
using nurbs_test::records;

constexpr double kTol = 1e-6;

double dist(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The point of polygon edge i at parameter t, in 3 coordinates.
Pt onEdge(const kv_pgn* p, int i, double t)
{
  // The third coordinate stays 0 for a 2-D polygon, so results of both kinds can be compared in
  // space. The modulo closes the polygon: edge 3 of a square runs from vertex 3 back to vertex 0.
  Pt out{0, 0, 0};
  const double* a = p->verts[i];
  const double* b = p->verts[(i + 1) % p->n];
  for (int k = 0; k < p->dim; ++k) out[k] = a[k] + t * (b[k] - a[k]);
  return out;
}

// Oracle: X lies on the fan triangle (Z, Vi, Vi+1) of the polygon, by its
// plane and barycentric coordinates (long double).
bool onFanTriangle(const kv_pgn* p, int i, const Pt& X, double tol)
{
  long double o[3], u[3], v[3], w[3];
  for (int k = 0; k < 3; ++k) {
    o[k] = p->centroid[k];
    u[k] = p->verts[i][k] - o[k];
    v[k] = p->verts[(i + 1) % p->n][k] - o[k];
    w[k] = X[k] - o[k];
  }
  const long double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const long double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  // Dividing by the normal's length turns the product into a true distance from the plane, so tol
  // is a length. The triangle must not be degenerate, or the length is zero.
  if (std::fabs((w[0] * n[0] + w[1] * n[1] + w[2] * n[2]) / std::sqrt(nn)) > tol) return false;
  auto dot = [](const long double* a, const long double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const long double uu = dot(u, u), vv = dot(v, v), uv = dot(u, v), wu = dot(w, u), wv = dot(w, v);
  const long double D = uu * vv - uv * uv;
  // Solves w = a u + b v from the two dot-product equations. The middle of the outer edge gives a
  // = b = 0.5, and the centroid itself gives a = b = 0.
  const long double a = (wu * vv - wv * uv) / D, b = (wv * uu - wu * uv) / D;
  // The small slack keeps points on the triangle's sides in, where rounding may push a coordinate
  // slightly below 0 or the sum above 1.
  return a >= -1e-9 && b >= -1e-9 && a + b <= 1 + 1e-9;
}

// The unit square's plane crossed along its normal and the like.
const std::vector<Pt> kVerticalB = {Pt{0, -0.5, -1}, Pt{0, 0.5, -1}, Pt{0, 0.5, 1}, Pt{0, -0.5, 1}};

// ---- crossing records -------------------------------------------------------

TEST_F(PolygonCrossingTest, MergingRecordsAtOnePlace)
{
  const Pt X{1, 0, 0}, far{0.5, 0.5, 0};
  kv_sAxpB* list = nullptr;
  EXPECT_EQ(kv_pgn_mrg_sAxpB(nullptr, &list, 4, kTol), 0);
  // Edge 1 at t = 0 with no edge of the other polygon, which is what a bedge of -1 says.
  kv_sAxpB* start1 = kv_bld_sAxpB(1, 0.0, -1, 0.0, X.data(), 0.0, 3);
  EXPECT_EQ(kv_pgn_mrg_sAxpB(start1, nullptr, 4, kTol), 0);
  // A return of 1 means that the ring now holds this very record, as the next check shows. A
  // return of 0 leaves the record with the caller, who therefore frees it after each merge below.
  ASSERT_EQ(kv_pgn_mrg_sAxpB(start1, &list, 4, kTol), 1);
  EXPECT_EQ(list, start1);

  // The end of edge 0 is the start of edge 1: merged, its bedge taken over.
  kv_sAxpB* end0 = kv_bld_sAxpB(0, 1.0, 2, 0.3, X.data(), 0.0, 3);
  EXPECT_EQ(kv_pgn_mrg_sAxpB(end0, &list, 4, kTol), 0);
  kv_db_sAxpB(&end0);
  EXPECT_EQ(end0, nullptr);
  ASSERT_EQ(records(list).size(), 1u);
  EXPECT_EQ(list->edge, 1);
  EXPECT_EQ(list->t, 0.0);
  EXPECT_EQ(list->bedge, 2);
  EXPECT_EQ(list->s, 0.3);

  // A record at the start of the next edge replaces the list's edge end;
  // without a bedge it leaves the list's bedge alone.
  kv_sAxpB* next = kv_bld_sAxpB(2, 0.0, -1, 0.0, X.data(), 0.0, 3);
  // Sets the kept record by hand to the end of edge 1, the same vertex as the start of edge 2 in
  // the new record. The start form is the one that must survive.
  list->edge = 1;
  list->t = 1.0;
  EXPECT_EQ(kv_pgn_mrg_sAxpB(next, &list, 4, kTol), 0);
  kv_db_sAxpB(&next);
  EXPECT_EQ(list->edge, 2);
  EXPECT_EQ(list->t, 0.0);
  EXPECT_EQ(list->bedge, 2);

  // The last edge's end is the first edge's start.
  kv_sAxpB* wrap = kv_bld_sAxpB(1, 1.0, -1, 0.0, X.data(), 0.0, 3);
  EXPECT_EQ(kv_pgn_mrg_sAxpB(wrap, &list, 3, kTol), 0);
  kv_db_sAxpB(&wrap);

  // The same point on an edge that does not meet this one, and another
  // place: both appended at the ring's end, in order.
  kv_sAxpB* other = kv_bld_sAxpB(0, 0.5, -1, 0.0, X.data(), 0.0, 3);
  kv_sAxpB* elsewhere = kv_bld_sAxpB(3, 0.5, 1, 0.5, far.data(), 0.0, 3);
  EXPECT_EQ(kv_pgn_mrg_sAxpB(other, &list, 4, kTol), 1);
  EXPECT_EQ(kv_pgn_mrg_sAxpB(elsewhere, &list, 4, kTol), 1);
  const auto ring = records(list);
  ASSERT_EQ(ring.size(), 3u);
  EXPECT_EQ(ring[1], other);
  EXPECT_EQ(ring[2], elsewhere);
  // The ring is circular, so the first record's prev is the last one appended.
  EXPECT_EQ(list->prev, elsewhere);
  freeList(&list);
}

// ---- a segment against a polygon ---------------------------------------------

struct BoundaryCase {
  // Here t runs along the segment and s along the polygon's edge. Results are 0, 1 or 2 places, or
  // -1 for a segment of no length that lies on the boundary. A place not found has edge -1 and
  // leaves t and s at the 9 they start with.
  std::string name;
  Pt A, B;
  int result, edge1;
  double t1, s1;
  int edge2;
  double t2, s2;
};

TEST_F(PolygonCrossingTest, SegmentAgainstTheBoundaryOfTheUnitSquare)
{
  Polygon square(2, nurbs_test::unitSquare());
  // Places come in the order of the polygon's edges, not along the segment. From x = -1 to x = 2
  // the segment meets edge 3 first, at t = 1/3, yet edge 1 with t = 2/3 is reported first. A
  // vertex shared by two edges counts once, under the edge that starts there.
  const std::vector<BoundaryCase> cases = {
      {"across, two edges", Pt{-1, 0.5, 0}, Pt{2, 0.5, 0}, 2, 1, 2.0 / 3, 0.5, 3, 1.0 / 3, 0.5},
      {"through vertex 0: one place", Pt{-1, -1, 0}, Pt{0.5, 0.5, 0}, 1, 0, 2.0 / 3, 0, -1, 9, 9},
      {"along edge 0", Pt{0.25, 0, 0}, Pt{0.75, 0, 0}, 2, 0, 0, 0.25, 0, 1, 0.75},
      {"a point on edge 2", Pt{0.5, 1, 0}, Pt{0.5, 1, 0}, -1, 2, 0, 0.5, -1, 9, 9},
      {"outside", Pt{2, 2, 0}, Pt{3, 3, 0}, 0, -1, 9, 9, -1, 9, 9},
      {"from inside out", Pt{0.5, 0.5, 0}, Pt{0.5, 2, 0}, 1, 2, 1.0 / 3, 0.5, -1, 9, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double s1 = 9, t1 = 9, s2 = 9, t2 = 9;
    int e1 = 9, e2 = 9;
    // The call takes s, the edge and then t for each place, which differs from the order of the
    // table's columns.
    EXPECT_EQ(kv_pgn_bnd_x_seg(square.get(), c.A.data(), c.B.data(), &s1, &e1, &t1, &s2, &e2, &t2, kTol), c.result);
    EXPECT_EQ(e1, c.edge1);
    EXPECT_EQ(e2, c.edge2);
    EXPECT_NEAR(t1, c.t1, 1e-12);
    EXPECT_NEAR(s1, c.s1, 1e-12);
    EXPECT_NEAR(t2, c.t2, 1e-12);
    EXPECT_NEAR(s2, c.s2, 1e-12);
  }
}

TEST_F(PolygonCrossingTest, SegmentAgainstTheSlabOfTheBoundingDisk)
{
  Polygon square(3, nurbs_test::unitSquare());
  struct Case {
    std::string name;
    Pt A, B;
    int result;
  };
  // The test is a quick rejection: it may accept a segment that misses the polygon, but must not
  // reject one that hits. The slanted case reaches z = 0 halfway, at the centre (0.5, 0.5), and
  // the wide one passes 2.5 from it. Stopping short is tried in both directions, since the
  // segment's extent must count and not just its line.
  const std::vector<Case> cases = {
      {"along the normal through the centre", Pt{0.5, 0.5, -1}, Pt{0.5, 0.5, 1}, 1},
      {"along the normal far beside", Pt{5, 5, -1}, Pt{5, 5, 1}, 0},
      {"above the slab", Pt{0, 0, 1}, Pt{1, 1, 1}, 0},
      {"below the slab", Pt{0, 0, -1}, Pt{1, 1, -2}, 0},
      {"across in the plane", Pt{-1, 0.5, 0}, Pt{2, 0.5, 0}, 1},
      {"in the plane, passing wide", Pt{-1, 3, 0}, Pt{2, 3, 0}, 0},
      {"in the plane, stopping short", Pt{-3, 0.5, 0}, Pt{-2, 0.5, 0}, 0},
      {"in the plane, starting beyond", Pt{-2, 0.5, 0}, Pt{-3, 0.5, 0}, 0},
      {"slanted through", Pt{-1, -1, -1}, Pt{2, 2, 1}, 1},
      {"a point at the centre", Pt{0.5, 0.5, 0}, Pt{0.5, 0.5, 0}, 1},
      {"a point far away", Pt{3, 0.5, 0}, Pt{3, 0.5, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kv_pgn_q_seg_x_disk(square.get(), c.A.data(), c.B.data(), kTol), c.result);
  }
  Polygon flat(2, nurbs_test::unitSquare());
  // A 2-D polygon takes points with three coordinates as well and gives the same answers in the
  // plane.
  EXPECT_EQ(kv_pgn_q_seg_x_disk(flat.get(), Pt{-1, 0.5, 0}.data(), Pt{2, 0.5, 0}.data(), kTol), 1);
  EXPECT_EQ(kv_pgn_q_seg_x_disk(flat.get(), Pt{-1, 3, 0}.data(), Pt{2, 3, 0}.data(), kTol), 0);
}

// The value t is where the segment meets the plane, edge is the boundary edge met or -1 for the
// interior, and s is the place on that edge, 0 when there is none.
struct ThroughCase {
  std::string name;
  Pt A, B;
  int result;
  double t;
  int edge;
  double s;
};

// Takes the function under test as an argument, so that one table can be run through the planar
// and the general test and both must agree.
void expectThrough(int (*thru)(const kv_pgn*, const double*, const double*, double*, int*, double*),
                   const kv_pgn* p, const std::vector<ThroughCase>& cases)
{
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects a 9, so all three outputs must be written even when the segment misses.
    double t = 9, s = 9;
    int edge = 9;
    EXPECT_EQ(thru(p, c.A.data(), c.B.data(), &t, &edge, &s), c.result);
    EXPECT_NEAR(t, c.t, 1e-12);
    EXPECT_EQ(edge, c.edge);
    EXPECT_NEAR(s, c.s, 1e-12);
  }
}

TEST_F(PolygonCrossingTest, SegmentThroughATriangle)
{
  const double m = NU_tol_machsqrt;
  Polygon tri(3, {Pt{0, 0, 0}, Pt{1, 0, 0}, Pt{0, 1, 0}});
  // A miss can still report the plane's parameter: from z = -1 to -0.5 the plane lies at t = 1 /
  // 0.5 = 2. The two cases near the end pin the open limit, where t = 1 + m/2 is accepted and t =
  // 1 + m is not. Edge 2 runs from (0, 1) to (0, 0), so y = 0.25 is s = 0.75.
  const std::vector<ThroughCase> cases = {
      {"through the interior", Pt{0.2, 0.2, -1}, Pt{0.2, 0.2, 1}, 1, 0.5, -1, 0},
      {"through edge 0", Pt{0.5, 0, -1}, Pt{0.5, 0, 3}, 1, 0.25, 0, 0.5},
      {"through edge 1", Pt{0.5, 0.5, 1}, Pt{0.5, 0.5, -1}, 1, 0.5, 1, 0.5},
      {"through edge 2", Pt{0, 0.25, 1}, Pt{0, 0.25, -1}, 1, 0.5, 2, 0.75},
      {"beside it", Pt{2, 2, -1}, Pt{2, 2, 1}, 0, 0.5, -1, 0},
      {"stopping short", Pt{0.2, 0.2, -1}, Pt{0.2, 0.2, -0.5}, 0, 2, -1, 0},
      {"ending at 1 + m/2 beyond the plane", Pt{0.2, 0.2, -(1 + m / 2)}, Pt{0.2, 0.2, -m / 2}, 1, 1 + m / 2, -1, 0},
      {"ending at 1 + m: open end", Pt{0.2, 0.2, -(1 + m)}, Pt{0.2, 0.2, -m}, 0, 1 + m, -1, 0},
      {"in the plane", Pt{-1, 0.2, 0}, Pt{2, 0.2, 0}, -1, 0, -1, 0},
      {"parallel above", Pt{0, 0, 1}, Pt{1, 1, 1}, 0, 0, -1, 0},
  };
  expectThrough(kv_pgn_tri_x_seg_thru, tri.get(), cases);

  Polygon square(3, nurbs_test::unitSquare());
  double t = 0, s = 0;
  int edge = 0;
  // Four vertices are refused with -2, a triangle in 2-D with -1.
  EXPECT_EQ(kv_pgn_tri_x_seg_thru(square.get(), cases[0].A.data(), cases[0].B.data(), &t, &edge, &s), -2);
  Polygon flatTri(2, {Pt{0, 0, 0}, Pt{1, 0, 0}, Pt{0, 1, 0}});
  EXPECT_EQ(kv_pgn_tri_x_seg_thru(flatTri.get(), cases[0].A.data(), cases[0].B.data(), &t, &edge, &s), -1);
}

TEST_F(PolygonCrossingTest, SegmentThroughAPlanarPolygon)
{
  const double m = NU_tol_machsqrt;
  Polygon square(3, nurbs_test::unitSquare());
  // The planar test accepts t = 1 + m, which the triangle test above rejects. A segment in the
  // plane gives -1, one parallel to it but apart gives 0.
  const std::vector<ThroughCase> cases = {
      {"along the normal through the middle", Pt{0.5, 0.5, -1}, Pt{0.5, 0.5, 1}, 1, 0.5, -1, 0},
      {"through edge 1", Pt{1, 0.25, -1}, Pt{1, 0.25, 1}, 1, 0.5, 1, 0.25},
      {"ending at 1 + m: closed end", Pt{0.2, 0.2, -(1 + m)}, Pt{0.2, 0.2, -m}, 1, 1 + m, -1, 0},
      {"beside it", Pt{3, 3, -1}, Pt{3, 3, 1}, 0, 0.5, -1, 0},
      {"in the plane across it", Pt{-1, 0.5, 0}, Pt{2, 0.5, 0}, -1, 0, -1, 0},
      {"parallel one unit above", Pt{-1, 0.5, 1}, Pt{2, 0.5, 1}, 0, 0, -1, 0},
  };
  expectThrough(kv_pgn_planar_x_seg_thru, square.get(), cases);
  // The general test hands a flat polygon to the planar one.
  std::vector<ThroughCase> general = cases;
  general[3].t = 0;  // rejected by the bounding slab before any work
  expectThrough(kv_pgn_x_seg_thru, square.get(), general);
  Polygon flat(2, nurbs_test::unitSquare());
  expectThrough(kv_pgn_planar_x_seg_thru, flat.get(), {{"2-D", cases[0].A, cases[0].B, -1, 0, -1, 0}});
}

TEST_F(PolygonCrossingTest, SegmentThroughABentPolygon)
{
  Polygon bent(3, nurbs_test::bentQuad());
  // A precondition of the whole test: a polygon flat enough would go to the planar routine, and
  // the fan triangles would never be used.
  ASSERT_GT(bent->flatness, NU_tol_machsqrt);
  double t = 9, s = 9;
  int edge = 9;

  // Along z near the middle: one fan triangle holds the place.
  const Pt A{1.2, 0.7, -1}, B{1.2, 0.7, 1};
  ASSERT_EQ(kv_pgn_x_seg_thru(bent.get(), A.data(), B.data(), &t, &edge, &s), 1);
  EXPECT_EQ(edge, -1);
  // Rebuilds the hit point from t: the segment runs from z = -1 to z = 1, so z = -1 + 2 t.
  const Pt X{1.2, 0.7, -1 + 2 * t};
  EXPECT_TRUE(onFanTriangle(bent.get(), 0, X, 1e-12));

  // Through boundary edge 1 at its middle (2, 1, 0.1).
  ASSERT_EQ(kv_pgn_x_seg_thru(bent.get(), Pt{2, 1, -1}.data(), Pt{2, 1, 1}.data(), &t, &edge, &s), 1);
  // The edge has height 0.1 at its middle, so t = (0.1 + 1) / 2 = 0.55.
  EXPECT_NEAR(t, 0.55, 1e-12);
  EXPECT_EQ(edge, 1);
  EXPECT_NEAR(s, 0.5, 1e-12);

  // Along x, parallel to the plane of fan triangle 0 and off it, through
  // fan triangle 2 at x = 1: found there.
  const double* Z = bent->centroid;
  const double* V2 = bent->verts[2];
  const double* V3 = bent->verts[3];
  const double u[3] = {V2[0] - Z[0], V2[1] - Z[1], V2[2] - Z[2]};
  const double v[3] = {V3[0] - Z[0], V3[1] - Z[1], V3[2] - Z[2]};
  // The normal of fan triangle 2, spanned by the centroid and vertices 2 and 3. It is needed only
  // to place the segment on that triangle.
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double y = 1.8;
  // Solves the plane equation n . (X - Z) = 0 for z at x = 1, y = 1.8. The segment then runs along
  // x from 0.5 to 1.5 at this height and meets the triangle at its middle, t = 0.5.
  const double z = Z[2] - (n[0] * (1 - Z[0]) + n[1] * (y - Z[1])) / n[2];
  ASSERT_EQ(kv_pgn_x_seg_thru(bent.get(), Pt{0.5, y, z}.data(), Pt{1.5, y, z}.data(), &t, &edge, &s), 1);
  EXPECT_NEAR(t, 0.5, 1e-9);
  EXPECT_TRUE(onFanTriangle(bent.get(), 2, Pt{0.5 + t, y, z}, 1e-12));

  // Across the ridge along the spoke from the centroid to the lifted corner,
  // in through one fan triangle and out through the next: no crossing.
  ASSERT_EQ(kv_pgn_x_seg_thru(bent.get(), Pt{1.9, 1.5, 0.15}.data(), Pt{1.5, 1.9, 0.15}.data(), &t, &edge, &s), 0);

  // The first segment passes well beside the polygon; the next starts at z = 0.5, already above
  // it, and moves away.
  EXPECT_EQ(kv_pgn_x_seg_thru(bent.get(), Pt{5, 5, -1}.data(), Pt{5, 5, 1}.data(), &t, &edge, &s), 0);
  EXPECT_EQ(kv_pgn_x_seg_thru(bent.get(), Pt{1.2, 0.7, 0.5}.data(), Pt{1.2, 0.7, 1}.data(), &t, &edge, &s), 0);
  // Starting on the polygon's centroid, which every fan plane holds.
  EXPECT_EQ(kv_pgn_x_seg_thru(bent.get(), Z, Pt{Z[0] + 1, Z[1], Z[2]}.data(), &t, &edge, &s), -1);
}

TEST_F(PolygonCrossingTest, SegmentFromOneSideToTheOther)
{
  Polygon bent(3, nurbs_test::bentQuad());
  double t = 9, s = 9;
  int edge = 9;
  // Through the middle: the flattened copy decides (and is freed).
  ASSERT_EQ(kv_pgn_x_seg_thru_prj(bent.get(), Pt{1, 1, -1}.data(), Pt{1, 1, 1}.data(), &t, &edge, &s), 1);
  EXPECT_EQ(edge, -1);
  EXPECT_EQ(s, 0.0);
  const double X[3] = {1, 1, -1 + 2 * t};
  double h = 0;
  // Sums up the height of the hit above the plane through the centroid with the polygon's normal.
  // It has to be zero because the flattened copy lies in that plane.
  for (int k = 0; k < 3; ++k) h += (X[k] - bent->centroid[k]) * bent->normal[k];
  EXPECT_NEAR(h, 0.0, 1e-12);
  // Across boundary edge 1 at (2, 1, 0.1).
  ASSERT_EQ(kv_pgn_x_seg_thru_prj(bent.get(), Pt{2, 1, -1}.data(), Pt{2, 1, 1}.data(), &t, &edge, &s), 1);
  EXPECT_NEAR(t, 0.55, 1e-12);
  EXPECT_EQ(edge, 1);
  EXPECT_NEAR(s, 0.5, 1e-12);
  // Beside it, both ends on one side, an end on the plane.
  EXPECT_EQ(kv_pgn_x_seg_thru_prj(bent.get(), Pt{5, 5, -1}.data(), Pt{5, 5, 1}.data(), &t, &edge, &s), 0);
  // Here -1 says that the segment does not go from one side to the other, unlike the 0 above for
  // one that does but passes beside the polygon.
  EXPECT_EQ(kv_pgn_x_seg_thru_prj(bent.get(), Pt{1, 1, 1}.data(), Pt{1, 1, 2}.data(), &t, &edge, &s), -1);
  EXPECT_EQ(kv_pgn_x_seg_thru_prj(bent.get(), bent->centroid, Pt{1, 1, 2}.data(), &t, &edge, &s), -1);
  Polygon flat(2, nurbs_test::unitSquare());
  EXPECT_EQ(kv_pgn_x_seg_thru_prj(flat.get(), Pt{0.5, 0.5, 0}.data(), Pt{1, 1, 0}.data(), &t, &edge, &s), -1);
}

// ---- two polygons -----------------------------------------------------------

TEST_F(PolygonCrossingTest, EdgesOfOnePolygonThroughAnother)
{
  Polygon A(3, nurbs_test::squareZ(1)), B(3, kVerticalB);
  int i1 = -9, i2 = -9, j1 = -9, j2 = -9;
  double t1 = 9, t2 = 9, s1 = 9, s2 = 9;
  // The direction matters. The square's edges at y = -1 and y = 1 meet the plane of B outside its
  // range of -0.5 to 0.5, so nothing is found and the index keeps its -9.
  EXPECT_EQ(kv_pgn_bnd_x_pgn_thru(A.get(), B.get(), &i1, &i2, &t1, &t2, &j1, &j2, &s1, &s2), 0);
  EXPECT_EQ(i1, -9);
  ASSERT_EQ(kv_pgn_bnd_x_pgn_thru(B.get(), A.get(), &i1, &i2, &t1, &t2, &j1, &j2, &s1, &s2), 2);
  // B's edges 1 and 3 are the upright ones at y = 0.5 and y = -0.5. They run between z = -1 and z
  // = 1, so both cross at t = 0.5, in the square's interior.
  EXPECT_EQ(i1, 1);
  EXPECT_EQ(i2, 3);
  EXPECT_NEAR(t1, 0.5, 1e-12);
  EXPECT_NEAR(t2, 0.5, 1e-12);
  EXPECT_EQ(j1, -1);
  EXPECT_EQ(j2, -1);

  // A triangle whose vertex touches the square from below: the two edges
  // at that vertex meet the square at one place.
  Polygon T(3, {Pt{0.2, 0.5, -1}, Pt{0.5, 0.5, 0}, Pt{0.8, 0.5, -1}});
  ASSERT_EQ(kv_pgn_bnd_x_pgn_thru(T.get(), A.get(), &i1, &i2, &t1, &t2, &j1, &j2, &s1, &s2), 1);
  // The shared vertex is kept once, as the end of edge 0 and not as the start of edge 1.
  EXPECT_EQ(i1, 0);
  EXPECT_NEAR(t1, 1.0, 1e-12);

  // Coplanar edges touch the other polygon's plane; 2-D polygons are refused.
  Polygon C(3, nurbs_test::unitSquare());
  EXPECT_EQ(kv_pgn_bnd_x_pgn_thru(C.get(), A.get(), &i1, &i2, &t1, &t2, &j1, &j2, &s1, &s2), -1);
  Polygon D(2, nurbs_test::unitSquare());
  EXPECT_EQ(kv_pgn_bnd_x_pgn_thru(D.get(), D.get(), &i1, &i2, &t1, &t2, &j1, &j2, &s1, &s2), -1);
}

// For each end, i is the edge of A and j the edge of B that carries it, and -1 means that the end
// lies inside that polygon. Both are set when the end is on both boundaries. With a single place
// the second point is expected as zero and its indices as -1.
struct PairCase {
  std::string name;
  std::vector<Pt> A, B;
  int result;
  Pt P1, P2;
  int i1, j1, i2, j2;
};

TEST_F(PolygonCrossingTest, PolygonsCuttingEachOtherInSpace)
{
  const std::vector<Pt> square = nurbs_test::squareZ(1);
  // The cut is the overlap of two stretches of the y axis. In the halfway case the square covers
  // -1 to 1 and the other polygon 0 to 2, so the ends are y = 1, on A's edge 2, and y = 0, on B's
  // edge 3. Swapping the polygons must swap i and j and leave the points alone.
  const std::vector<PairCase> cases = {
      {"perpendicular squares: B's edges carry both ends", square, kVerticalB, 2, Pt{0, 0.5, 0}, Pt{0, -0.5, 0}, -1,
       1, -1, 3},
      {"perpendicular squares swapped: A's edges carry both ends", kVerticalB, square, 2, Pt{0, 0.5, 0},
       Pt{0, -0.5, 0}, 1, -1, 3, -1},
      {"halfway each: one end from each", square,
       {Pt{0, 0, -1}, Pt{0, 2, -1}, Pt{0, 2, 1}, Pt{0, 0, 1}}, 2, Pt{0, 1, 0}, Pt{0, 0, 0}, 2, -1, -1, 3},
      {"one end on both boundaries: A's single edge, B's two", square,
       {Pt{0, -1, -1}, Pt{0, 0.5, -1}, Pt{0, 0.5, 1}, Pt{0, -1, 1}}, 2, Pt{0, 0.5, 0}, Pt{0, -1, 0}, -1, 1, 0, 3},
      {"the same, polygons swapped", {Pt{0, -1, -1}, Pt{0, 0.5, -1}, Pt{0, 0.5, 1}, Pt{0, -1, 1}}, square, 2,
       Pt{0, 0.5, 0}, Pt{0, -1, 0}, 1, -1, 3, 0},
      {"both ends on both boundaries: edge/edge intersections decide", square,
       {Pt{0, -1, -1}, Pt{0, 1, -1}, Pt{0, 1, 1}, Pt{0, -1, 1}}, 2, Pt{0, -1, 0}, Pt{0, 1, 0}, 0, 3, 2, 1},
      {"a triangle's vertex on the square's edge 0", square, {Pt{0, -1, 0}, Pt{0, -1.5, 1}, Pt{0, -0.5, 1}}, 1,
       Pt{0, -1, 0}, Pt{0, 0, 0}, 0, 0, -1, -1},
      {"a triangle's vertex touching the square", square, {Pt{0, 0, 0}, Pt{0.5, 0, 1}, Pt{-0.5, 0, 1}}, 1,
       Pt{0, 0, 0}, Pt{0, 0, 0}, -1, 0, -1, -1},
      {"the same, polygons swapped", {Pt{0, 0, 0}, Pt{0.5, 0, 1}, Pt{-0.5, 0, 1}}, square, 1, Pt{0, 0, 0},
       Pt{0, 0, 0}, 0, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Polygon A(3, c.A), B(3, c.B);
    double P1[3] = {9, 9, 9}, P2[3] = {9, 9, 9};
    int i1 = 9, j1 = 9, i2 = 9, j2 = 9;
    // Starts from a pointer that is not null, because the call must reset both lists even when
    // polygons that cut in space give no records.
    kv_sAxpB* listA = reinterpret_cast<kv_sAxpB*>(&i1);  // overwritten with null
    kv_sAxpB* listB = listA;
    EXPECT_EQ(kv_pgn_x_pgn(A.get(), B.get(), P1, &i1, &j1, P2, &i2, &j2, &listA, &listB, kTol), c.result);
    EXPECT_EQ(listA, nullptr);
    EXPECT_EQ(listB, nullptr);
    EXPECT_LT(dist(P1, c.P1.data()), 1e-12);
    EXPECT_LT(dist(P2, c.P2.data()), 1e-12);
    EXPECT_EQ(i1, c.i1);
    EXPECT_EQ(j1, c.j1);
    EXPECT_EQ(i2, c.i2);
    EXPECT_EQ(j2, c.j2);
    // Every end found lies on both polygons.
    EXPECT_EQ(kv_pgn_q_pt_on(A.get(), P1, kTol), 1);
    EXPECT_EQ(kv_pgn_q_pt_on(B.get(), P1, kTol), 1);
    // With one place the second point is merely a filler, which need not lie on either polygon.
    if (c.result == 2) {
      EXPECT_EQ(kv_pgn_q_pt_on(A.get(), P2, kTol), 1);
      EXPECT_EQ(kv_pgn_q_pt_on(B.get(), P2, kTol), 1);
    }
  }
}

TEST_F(PolygonCrossingTest, OneContactSeenFromBothPolygons)
{
  // A triangle standing on edge 0 of the square: its vertex is found by an
  // edge of each polygon, one place.
  Polygon A(3, nurbs_test::squareZ(1)), B(3, {Pt{0, -1, 0}, Pt{0, -1.5, 1}, Pt{0, -0.5, 1}});
  double P1[3] = {9, 9, 9}, P2[3] = {9, 9, 9};
  int i1, j1, i2, j2;
  // This inner step reports the contact twice by index, once for A's edge 0 and once for B's edge
  // 0, but counts one place and leaves P2 unwritten. The full routine tested above joins the two
  // for the same pair into i1 = 0 and j1 = 0.
  ASSERT_EQ(kv_pgn_x_pgn_thru(A.get(), B.get(), P1, &i1, &j1, P2, &i2, &j2), 1);
  EXPECT_LT(dist(P1, Pt{0, -1, 0}.data()), 1e-12);
  EXPECT_EQ(P2[0], 9.0);
  EXPECT_EQ(i1, 0);
  EXPECT_EQ(j1, -1);
  EXPECT_EQ(i2, -1);
  EXPECT_EQ(j2, 0);
}

TEST_F(PolygonCrossingTest, PolygonsApartOrRefused)
{
  Polygon A(3, nurbs_test::squareZ(1));
  Polygon far(3, {Pt{9, -1, 0}, Pt{11, -1, 0}, Pt{11, 1, 0}, Pt{9, 1, 0}});
  Polygon above(3, {Pt{-1, -1, 0.5}, Pt{1, -1, 0.5}, Pt{1, 1, 0.5}, Pt{-1, 1, 0.5}});
  Polygon flat(2, nurbs_test::unitSquare());
  Polygon single(3, {Pt{0, 0, 0}});
  double P1[3], P2[3];
  int i1, j1, i2, j2;
  kv_sAxpB *listA = nullptr, *listB = nullptr;
  // Shares the outputs between the calls, so a list left behind by any of them would show in the
  // null checks.
  auto cut = [&](const kv_pgn* a, const kv_pgn* b) {
    return kv_pgn_x_pgn(a, b, P1, &i1, &j1, P2, &i2, &j2, &listA, &listB, kTol);
  };
  EXPECT_EQ(cut(A.get(), far.get()), 0);
  EXPECT_EQ(listA, nullptr);
  EXPECT_EQ(listB, nullptr);
  EXPECT_EQ(cut(A.get(), above.get()), 0);
  // Refusals give -1: mixed dimensions, a missing polygon, or one with a single vertex, in either
  // position. Polygons that are valid but apart give 0.
  EXPECT_EQ(cut(A.get(), flat.get()), -1);
  EXPECT_EQ(cut(nullptr, A.get()), -1);
  EXPECT_EQ(cut(single.get(), A.get()), -1);
  EXPECT_EQ(cut(A.get(), single.get()), -1);
  EXPECT_EQ(listA, nullptr);
  // The same mixed pair is answered with 0 here, so a caller of this routine cannot tell a refusal
  // from a miss.
  EXPECT_EQ(kv_pgn_x_pgn_extreme(A.get(), flat.get(), P1, &i1, &j1, P2, &i2, &j2), 0);
}

// Each record of A's list lies on A's edge at t and, when it names one, on
// B's edge at s.
void expectRecordsOnBoth(const kv_pgn* A, const kv_pgn* B, kv_sAxpB* list, int expected, int inside)
{
  const auto ring = records(list);
  // A failed assertion leaves just this helper, and the calling test goes on.
  ASSERT_EQ(static_cast<int>(ring.size()), expected);
  int insideCount = 0;
  for (const kv_sAxpB* r : ring) {
    EXPECT_LT(dist(onEdge(A, r->edge, r->t).data(), r->point), 1e-9);
    // Without an edge of B the record must be a corner or point of A inside B, which is checked by
    // location and counted against the expected number.
    if (r->bedge == -1) {
      ++insideCount;
      EXPECT_EQ(kv_pgn_q_pt_on(B, r->point, kTol), 1);
    } else {
      EXPECT_LT(dist(onEdge(B, r->bedge, r->s).data(), r->point), 1e-9);
    }
  }
  EXPECT_EQ(insideCount, inside);
}

TEST_F(PolygonCrossingTest, OverlappingSquaresInOnePlaneGiveCrossingLists)
{
  // The squares [0, 2] and [1, 3] overlap in [1, 2] each way, so each has one corner inside the
  // other and two edges that cross.
  const std::vector<Pt> a = {Pt{0, 0, 0}, Pt{2, 0, 0}, Pt{2, 2, 0}, Pt{0, 2, 0}};
  const std::vector<Pt> b = {Pt{1, 1, 0}, Pt{3, 1, 0}, Pt{3, 3, 0}, Pt{1, 3, 0}};
  for (int dim : {3, 2}) {
    SCOPED_TRACE(std::to_string(dim) + "-D");
    Polygon A(dim, a), B(dim, b);
    double P1[3], P2[3];
    int i1, j1, i2, j2;
    kv_sAxpB *listA = nullptr, *listB = nullptr;
    // The result 3 marks the coplanar case, where the answer is in the two lists and not in the
    // points.
    ASSERT_EQ(kv_pgn_x_pgn(A.get(), B.get(), P1, &i1, &j1, P2, &i2, &j2, &listA, &listB, kTol), 3);
    // A's corner (2, 2) inside B, A's edges 1 and 2 crossing B's 0 and 3.
    expectRecordsOnBoth(A.get(), B.get(), listA, 3, 1);
    expectRecordsOnBoth(B.get(), A.get(), listB, 3, 1);
    // The corner came first as edge 1's end, then took edge 2's start.
    const auto ring = records(listA);
    EXPECT_EQ(ring[0]->edge, 2);
    EXPECT_EQ(ring[0]->t, 0.0);
    EXPECT_EQ(ring[0]->bedge, -1);
    EXPECT_EQ(ring[1]->edge, 1);
    EXPECT_EQ(ring[1]->bedge, 0);
    // A's edge 1 runs up x = 2 from y = 0 to y = 2 and meets B's lower side y = 1 halfway.
    EXPECT_NEAR(ring[1]->t, 0.5, 1e-12);
    EXPECT_EQ(ring[2]->edge, 2);
    EXPECT_EQ(ring[2]->bedge, 3);
    freeList(&listA);
    freeList(&listB);
  }
  Polygon A(3, a), B(3, b);
  double P1[3], P2[3];
  int i1, j1, i2, j2;
  // The extreme routine recognises the coplanar pair by the same code 3, but has no lists to fill.
  EXPECT_EQ(kv_pgn_x_pgn_extreme(A.get(), B.get(), P1, &i1, &j1, P2, &i2, &j2), 3);
}

TEST_F(PolygonCrossingTest, EdgesPassingThroughAnotherPolygonAreRecorded)
{
  Polygon A(3, kVerticalB), B(3, nurbs_test::squareZ(1));
  kv_sAxpB* list = nullptr;
  // Returns 1 for having found something, not the number of records, which is two here.
  ASSERT_EQ(kv_pgn_sAxpB(A.get(), B.get(), &list, kTol), 1);
  const auto ring = records(list);
  ASSERT_EQ(ring.size(), 2u);
  EXPECT_EQ(ring[0]->edge, 1);
  EXPECT_EQ(ring[1]->edge, 3);
  for (const kv_sAxpB* r : ring) {
    EXPECT_NEAR(r->t, 0.5, 1e-12);
    EXPECT_EQ(r->bedge, -1);
    EXPECT_NEAR(r->point[2], 0.0, 1e-12);
  }
  freeList(&list);
  // With the roles exchanged the square's edges miss the upright polygon, so the result is 0 and
  // the list is null.
  EXPECT_EQ(kv_pgn_sAxpB(B.get(), A.get(), &list, kTol), 0);
  EXPECT_EQ(list, nullptr);
}

}  // namespace
