/*
 * Follows intersection points on their way to offset segments and tests the overlap decision at
 * single points. The first test runs nu_xoo_segs on a whole pair of surfaces through OffsetRun and
 * compares the contact points with the point segment they come from. The second hands
 * nu_pseg_to_oseg a segment built by hand, to see where it is cut. The third asks nu_xss_q_ov_pt
 * whether surfaces coincide at given parameters, and for the wave patch also looks at the sign of
 * nu_xss_n_ov_pt.
 */
#include "nurbs/ssi/offset_segments.h"
#include "nurbs/ssi/point_overlap.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/analytic_pair_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace analytic_pair_test;

using OffsetSegmentsTest = nurbs_test::KernelTest;

const Vec X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};

// The ring is closed, so the walk ends when the next member is the head again; a null ring gives
// an empty list.
std::vector<nu_xoo_seg*> segmentsOf(nu_xoo_seg* ring)
{
  std::vector<nu_xoo_seg*> out;
  for (nu_xoo_seg* s = ring; s; s = s->next == ring ? nullptr : s->next) out.push_back(s);
  return out;
}

int pointCount(const nu_xoo_seg* s)
{
  int n = 0;
  for (const nu_xood* p = s->xood0; p; p = p->next == s->xood0 ? nullptr : p->next) ++n;
  return n;
}

// Intersects two surfaces as their own bases; everything is freed with it.
struct OffsetRun {
  SurfaceFixture fa, fb;
  nu_xoo_header h{};
  nu_Hspsp H{};
  nu_xss_header hs{};
  int flag = 1, err = -7;
  OffsetRun(SurfaceFixture a, SurfaceFixture b, double eps) : fa(std::move(a)), fb(std::move(b))
  {
    // Base and surface are one pointer, so the offset is zero and each contact point must fall on
    // the intersection point itself.
    h.baseA = h.srfA = nurbs_test::buildSurface(fa);
    h.baseB = h.srfB = nurbs_test::buildSurface(fb);
    h.eps = eps;
    h.ftol = 1e-5;
    nu_xoo_segs(&h, &flag, &H, &hs, &err);
  }
  // The surfaces go last, after the records computed from them, and are dropped once through srfA
  // and srfB: baseA and baseB are the same pointers and must not be dropped again.
  ~OffsetRun()
  {
    nu_db_xoo_segl(&h.oseg0);
    nu_db_Hspsp_contents(&H);
    nu_db_Hsegs_contents(&hs);
    nurbs_test::drop(h.srfA);
    nurbs_test::drop(h.srfB);
  }
};

TEST_F(OffsetSegmentsTest, AClosedSmoothLoopGivesOneSegmentOfContactPoints)
{
  for (const double eps : {1e-9, 1e-4}) {
    SCOPED_TRACE(eps);
    SurfaceFixture cylinder = cylinderAt({0, 0, 0}, Z, 1, 2);
    // With the type cleared, the cylinder is intersected as a general surface. The plane holds (0,
    // 0, 1) and rises by 0.3 per unit of x, so at radius 1 the curve stays between z = 0.7 and 1.3
    // and closes on itself.
    cylinder.stype = 0;
    OffsetRun run(squareAt({0, 0, 1}, unit({1, 0, 0.3}), Y, 3), cylinder, eps);
    EXPECT_EQ(run.err, 0);
    EXPECT_DOUBLE_EQ(run.hs.eps, std::max(eps, NU_tol_dist)) << "a small eps is raised to the kernel's";
    const auto segs = segmentsOf(run.h.oseg0);
    ASSERT_EQ(segs.size(), 1u);
    const nu_xoo_seg* s = segs[0];
    EXPECT_EQ(s->xood1, s->xood0->prev);
    // One contact point is expected for each point of the intersection's point segment, with none
    // merged or dropped.
    EXPECT_EQ(pointCount(s), [&] {
      int n = 0;
      for (nu_xssd* x = run.hs.pseg0->xssd0; x; x = x->next == run.hs.pseg0->xssd0 ? nullptr : x->next) ++n;
      return n;
    }());
    for (const nu_xood* p = s->xood0; p; p = p->next == s->xood0 ? nullptr : p->next) {
      // The base points are the intersection point, the tangents unit.
      EXPECT_LT(length(minus({p->pdA.P[0], p->pdA.P[1], p->pdA.P[2]}, {p->V[0], p->V[1], p->V[2]})), 1e-5);
      EXPECT_LT(length(minus({p->pdB.P[0], p->pdB.P[1], p->pdB.P[2]}, {p->V[0], p->V[1], p->V[2]})), 1e-5);
      EXPECT_NEAR(length({p->pdA.T[0], p->pdA.T[1], p->pdA.T[2]}), 1, 1e-9);
      EXPECT_EQ(p->kind, 0);
    }
  }
}

// A hand-made point segment on a plane: points 1 .. 5, where points 2
// and 3 are the two copies of one point at a bispan boundary. The curve
// kinks there (or runs straight), and the ring's last and first points are
// two copies of one kinked point too.
TEST_F(OffsetSegmentsTest, AKinkAtABispanBoundaryCutsTheSegment)
{
  nu_surface* plane = nurbs_test::buildSurface(squareAt({0, 0, 0}, X, Y, 5));
  for (const bool kinked : {true, false}) {
    SCOPED_TRACE(kinked);
    struct P {
      int id, sei;
      double dir;
    };
    // Each row is a point id, a start/end mark and a direction angle in radians. Kinked, the two
    // copies of point 1 differ by 1.2, which cuts the five points into 2 + 3. Straight, the copies
    // agree; the turn from 0 to 1.2 then lies between points 1 and 2, which are different points,
    // so it is no kink and all five stay together.
    const std::vector<P> pts = {{7, -1, 0}, {1, 1, 0}, {1, -1, kinked ? 1.2 : 0}, {2, 1, 1.2}, {7, 1, 2.4}};
    nu_xssd* ring = nullptr;
    for (std::size_t k = 0; k < pts.size(); ++k) {
      // A new record goes between the ring's last member and its head, which appends it and keeps
      // the head; the first one has no neighbours yet.
      auto* x = static_cast<nu_xssd*>(nu_al_loop(ring, ring ? ring->prev : nullptr, static_cast<int>(sizeof(nu_xssd))));
      if (!ring) ring = x;
      x->V_id = pts[k].id, x->s_e_i = pts[k].sei;
      x->V[0] = static_cast<double>(k);
      x->dV[0] = std::cos(pts[k].dir), x->dV[1] = std::sin(pts[k].dir);
      x->pdA.pV[0] = x->pdB.pV[0] = 0.1 * static_cast<double>(k);
      x->pdA.dpV[0] = x->pdB.dpV[0] = std::cos(pts[k].dir);
      x->pdA.dpV[1] = x->pdB.dpV[1] = std::sin(pts[k].dir);
    }
    // The outer values 10 and -10 must turn up again as lhsA and rhsB of every piece, whether or
    // not the segment is cut.
    nu_xss_ptseg* seg = nu_bld_xss_ptseg(nullptr, ring, ring->prev, 10, 0, 0, -10);
    nu_xoo_seg* out = nu_pseg_to_oseg(plane, plane, seg);
    const auto segs = segmentsOf(out);
    ASSERT_EQ(segs.size(), kinked ? 2u : 1u);
    EXPECT_EQ(pointCount(segs[0]), kinked ? 2 : 5);
    for (const nu_xoo_seg* s : segs) {
      // Each piece is a closed ring of its own, so its last point is the one before its first.
      EXPECT_EQ(s->xood1, s->xood0->prev);
      EXPECT_EQ(s->lhsA, 10);
      EXPECT_EQ(s->rhsB, -10);
      EXPECT_EQ(s->srf, nullptr);
    }
    if (kinked) {
      // The cut falls between the two copies: the first piece keeps the copy marked 1, and the
      // second begins with the copy marked -1.
      EXPECT_EQ(segs[1]->xood0->V_id, 1);
      EXPECT_EQ(segs[1]->xood0->s_e_i, -1);
      EXPECT_EQ(pointCount(segs[1]), 3);
    }
    nu_db_xoo_segl(&out);
    nu_db_xss_ptsegl(&seg);
  }
  nurbs_test::drop(plane);
}

// The sine sets the heights of the control points, not of the surface itself. The patch has one
// inner knot, at u = 0.7, and is curved, so its tangent plane leaves it to second order.
SurfaceFixture wave()
{
  return nurbs_test::gridSurface("wave", 3, 3, nurbs_test::clamped(3, {0.7}, 0, 2), nurbs_test::clamped(3, {}, 0, 2),
                                 [](int i, int j) {
                                   const double x = 2.0 * i / 3, y = 2.0 * j / 2;
                                   return std::array<double, 3>{x, y, 0.3 * std::sin(2 * x + y)};
                                 });
}

// Whether two surfaces coincide at a pair of parameters: analytic planes
// by their descriptions, untyped planar patches by their plane, anything
// else by the second-order forms (a patch against a copy of itself agrees
// in every direction; against its tangent plane it does not).
TEST_F(OffsetSegmentsTest, OverlapAtAPoint)
{
  struct Row {
    std::string name;
    SurfaceFixture a, b;
    std::array<double, 2> uvA, uvB;
    bool overlap;
  };
  // The shifted square swaps its axes, so its normal points the other way; coplanar surfaces must
  // count as overlapping all the same.
  SurfaceFixture grid = squareAt({0, 0, 0}, X, Y), shifted = squareAt({0.5, 0.3, 0}, Y, X);
  SurfaceFixture crossing = squareAt({0, 0, 0}, X, Z);
  grid.stype = shifted.stype = crossing.stype = 0;
  // The tangent plane of the wave at (1, 1).
  const double u = 1, v = 1;
  const auto D = ReferenceSurface(wave()).evaluate(u, v, 1, 1);
  const Vec P = {D[0][0][0], D[0][0][1], D[0][0][2]};
  const Vec Su = unit({D[1][0][0], D[1][0][1], D[1][0][2]}), Sv = unit({D[0][1][0], D[0][1][1], D[0][1][2]});
  // Starting at P - Su - Sv with sides 2 Su and 2 Sv puts P at parameters (0.5, 0.5), the pair
  // used in the last row. Position and normal agree there, so only curvature can tell the surfaces
  // apart.
  SurfaceFixture tangent = common_normal_test::plane(minus(P, plus(Su, Sv)), scaled(2, Su), scaled(2, Sv));
  tangent.stype = 0;
  const std::vector<Row> rows = {
      {"coplanar planes", squareAt({0, 0, 0}, X, Y), squareAt({0.5, 0.3, 0}, Y, X), {0.3, 0.7}, {0.1, 0.9}, true},
      {"coplanar untyped patches", grid, shifted, {0.5, 0.5}, {0.2, 0.4}, true},
      {"crossing untyped patches", grid, crossing, {0.5, 0.5}, {0.5, 0.5}, false},
      {"a patch and its copy", wave(), wave(), {u, v}, {u, v}, true},
      {"a patch and its tangent plane", wave(), tangent, {u, v}, {0.5, 0.5}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nu_surface* A = nurbs_test::buildSurface(row.a);
    nu_surface* B = nurbs_test::buildSurface(row.b);
    int err = -7;
    EXPECT_EQ(nu_xss_q_ov_pt(row.uvA.data(), A, row.uvB.data(), B, 1e-6, &err) != 0, row.overlap);
    if (row.overlap) {
      EXPECT_EQ(err, 0);
    }
    if (row.name == "a patch and its copy") {
      // A negative result goes with surfaces that agree in every direction; the tangent plane
      // below must give zero or more.
      EXPECT_LT(nu_xss_n_ov_pt(row.uvA.data(), A, row.uvB.data(), B, &err), 0);
    }
    if (row.name == "a patch and its tangent plane") {
      EXPECT_GE(nu_xss_n_ov_pt(row.uvA.data(), A, row.uvB.data(), B, &err), 0);
    }
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

}  // namespace
