#include "nurbs/blends/fillet_spans.h"

#include "nurbs/blends/surface_fillets.h"
#include "nurbs/blends/tests/fillet_segments.h"
#include "nurbs/core/startup.h"
#include "nurbs/surfaces/procedural_records.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace fillet_test;

using FilletSpansTest = nurbs_test::KernelTest;

// The conic from A (tangent towards S) to B (tangent from S) whose middle
// point lies at the root mean square of the two radii from the ball's
// centre Z, found by bisection on the middle weight and sampled densely:
// the distance of P from it.
double offConic(const Vec& P, const Vec& Z, const Vec& A, const Vec& S, const Vec& B)
{
  const double target = (dot(minus(A, Z), minus(A, Z)) + dot(minus(B, Z), minus(B, Z))) / 2;
  auto point = [&](double w, double t) {
    const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t) * w, c = t * t;
    return scaled(1 / (a + b + c), plus(plus(scaled(a, A), scaled(b, S)), scaled(c, B)));
  };
  auto excess = [&](double w) {
    const Vec M = minus(point(w, 0.5), Z);
    return dot(M, M) - target;
  };
  double lo = 1e-3, hi = 1e3;
  const bool rising = excess(hi) > excess(lo);
  for (int k = 0; k < 200; ++k) {
    const double mid = std::sqrt(lo * hi);
    ((excess(mid) > 0) == rising ? hi : lo) = mid;
  }
  double best = 1e9;
  for (int k = 0; k <= 4000; ++k) best = std::min(best, length(minus(P, point(lo, k / 4000.0))));
  return best;
}

// Two perpendicular planes: the ball's centre runs along x = rB, z = rA;
// with equal radii the conic is the circle of the ball, otherwise the conic
// tangent to both planes at the contact points.
TEST_F(FilletSpansTest, TwoPerpendicularPlanesGiveConicSectionsTangentToBoth)
{
  struct Row {
    const char* name;
    double rA, rB;
    int nonrational;
    double ftol;
  };
  const std::vector<Row> rows = {
      {"equal radii, rational", 0.5, 0.5, 0, 1e-6},
      {"equal radii, cubic", 0.5, 0.5, 1, 2e-4},
      {"unequal radii, rational", 0.5, 0.8, 0, 1e-6},
      {"unequal radii, cubic", 0.5, 0.8, 1, 2e-3},
      {"unequal radii the other way", 0.9, 0.3, 0, 1e-6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const double atol = 1e-3;
    Segments run(floorPlane(), wallPlane(), row.rA, row.rB, row.ftol);
    ASSERT_EQ(run.err, 0);
    const auto segs = run.all();
    ASSERT_EQ(segs.size(), 1u);
    int status = 0;
    ASSERT_EQ(nu_fil_fit_spans(&run.h, segs[0], 1, atol, row.nonrational, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(segs[0]->srf->mv, row.nonrational ? 3 : 2);
    // Every station lies on one line for all five curves: no span is halved.
    int spans = 0;
    for (nu_xood* q = nu_fil_span_start(segs[0], nullptr); q; q = nu_fil_span_start(segs[0], q->next))
      if (length(minus(common_normal_test::vec(q->V), common_normal_test::vec(q->next->V))) > NU_tol_dist) ++spans;
    EXPECT_EQ(segs[0]->srf->nu, 3 * spans - 2);
    expectFillet(run, segs[0], atol, [&](const Vec& P) {
      const double y = P[1];
      return offConic(P, {row.rB, y, row.rA}, {row.rB, y, 0}, {0, y, 0}, {0, y, row.rA});
    });
  }
}

// A curved case: the foot of a cylinder on a plane with a ball nearer the
// plane than the cylinder; refinement keeps the rails on the surfaces and
// the normals along them.
TEST_F(FilletSpansTest, RefinementKeepsTheRailsOnCurvedSurfaces)
{
  SurfaceFixture cylinder = cylinderAt({0, 0, -0.5}, {0, 0, 1}, 1, 2);
  nu_surface* probe = nurbs_test::buildSurface(cylinder);
  const Vec n = surfaceNormal(probe, {0.3, 0.3, 0});
  const Vec p = surfacePoint(probe, {0.3, 0.3, 0});
  nurbs_test::drop(probe);
  const double sense = dot(n, unit({p[0], p[1], 0})) > 0 ? 1 : -1;
  Segments run(squareAt({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2), cylinder, 0.2, sense * 0.35, 1e-5);
  ASSERT_EQ(run.err, 0);
  const auto segs = run.all();
  ASSERT_FALSE(segs.empty());
  for (nu_xoo_seg* seg : segs) {
    int status = 0;
    ASSERT_EQ(nu_fil_fit_spans(&run.h, seg, 1, 1e-3, 0, &status), 1);
    EXPECT_EQ(status, 0);
    // The section of a ball of radii 0.2 (floor) and 0.35 (cylinder):
    // every point lies between the two contact distances from the centre.
    expectFillet(run, seg, 1e-3, [](const Vec& P) {
      const double d = std::hypot(std::hypot(P[0], P[1]) - 1.35, P[2] - 0.2);
      return d < 0.2 - 1e-9 ? 0.2 - d : d > 0.35 + 1e-9 ? d - 0.35 : 0.0;
    }, 2);
  }
}

// The walk over a segment's points: spans start at unmarked points and end
// at their successors.
TEST_F(FilletSpansTest, SpansStartAtUnmarkedPoints)
{
  Segments run(floorPlane(), wallPlane(), 0.5, 0.8, 1e-6);
  const auto segs = run.all();
  ASSERT_EQ(segs.size(), 1u);
  std::vector<nu_xood*> pts;
  for (nu_xood* q = segs[0]->xood0; q; q = q->next == segs[0]->xood0 ? nullptr : q->next) pts.push_back(q);
  const int n = static_cast<int>(pts.size());
  ASSERT_GE(n, 4);
  struct Row {
    const char* name;
    std::vector<int> marked, starts;
  };
  std::vector<int> all, fromTwo = {0}, fromOne, toLast;
  for (int k = 0; k + 1 < n; ++k) all.push_back(k);
  for (int k = 2; k + 1 < n; ++k) fromTwo.push_back(k);
  for (int k = 1; k + 1 < n; ++k) fromOne.push_back(k);
  for (int k = 0; k + 2 < n; ++k) toLast.push_back(k);
  const std::vector<Row> rows = {
      {"no marks", {}, all},
      {"the second point marked", {1}, fromTwo},
      {"the first point marked", {0}, fromOne},
      {"the point before the last marked", {n - 2}, toLast},
      {"every point marked", all, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (nu_xood* q : pts) q->m_seg = 0;
    for (int k : row.marked) pts[static_cast<std::size_t>(k)]->m_seg = 1;
    std::vector<int> starts;
    for (nu_xood* q = nu_fil_span_start(segs[0], nullptr); q && starts.size() < pts.size();
         q = nu_fil_span_start(segs[0], q->next))
      starts.push_back(static_cast<int>(std::find(pts.begin(), pts.end(), q) - pts.begin()));
    EXPECT_EQ(starts, row.starts);
  }
  for (nu_xood* q : pts) q->m_seg = 0;
}

std::vector<nurbs_test::ErrorRecord> quietErrors;
// A host hook that records reports and leaves the status alone.
int quietHook(int routine, int subcode, int category, int severity, int*)
{
  quietErrors.push_back({routine, subcode, category, severity});
  return routine;
}

// What the middle-station iteration tells the error hook, and what the
// status is afterwards.
TEST_F(FilletSpansTest, MiddleStationReportsToTheErrorHook)
{
  Segments run(floorPlane(), wallPlane(), 0.5, 0.8, 1e-6);
  const auto segs = run.all();
  ASSERT_EQ(segs.size(), 1u);
  nu_fil_span sp{};
  nu_fil_station_from_point(segs[0]->xood0, &sp.s0);
  nu_fil_station_from_point(segs[0]->xood0->next, &sp.s1);
  sp.t0 = 0, sp.t1 = 1;
  const double M[3] = {0.8, 0.5, 0.5};
  const double acrossLine[3] = {1, 0, 0};  // the plane holds the centre line: no crossing
  struct Row {
    const char* name;
    double tolerance;  // -1: a distance tolerance no iteration meets
    const double* N;
    int result, subcode, severity;
    bool statusSet;
  };
  const std::vector<Row> rows = {
      {"converged", NU_tol_dist, nullptr, NU_FIL_MID_CONVERGED, 0, 0, false},
      {"not converged: a warning, status cleared", -1, nullptr, NU_FIL_MID_FALLBACK, 1, 1, false},
      {"no crossing with the plane: a failure", NU_tol_dist, acrossLine, NU_FIL_MID_FAILED, 2, 2, true},
  };
  const double saved = NU_tol_dist;
  for (const Row& row : rows) {
    for (const bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (quiet ? ", quiet hook" : ""));
      nurbs_test::errors().clear();
      quietErrors.clear();
      if (quiet) nu_error_init_func(quietHook);
      int status = 0;
      NU_tol_dist = row.tolerance;
      const int result = nu_fil_mid_station(&run.h, &sp, row.N ? M : nullptr, row.N, &status);
      NU_tol_dist = saved;
      nu_error_init_func(nurbs_test::recordError);
      EXPECT_EQ(result, row.result);
      EXPECT_EQ(status != 0, row.statusSet);
      const auto& seen = quiet ? quietErrors : nurbs_test::errors();
      if (row.subcode == 0) {
        EXPECT_TRUE(seen.empty());
        continue;
      }
      ASSERT_FALSE(seen.empty());
      EXPECT_EQ(seen.back().routine, 3132);
      EXPECT_EQ(seen.back().subcode, row.subcode);
      EXPECT_EQ(seen.back().category, 909);
      EXPECT_EQ(seen.back().severity, row.severity);
      if (result == NU_FIL_MID_CONVERGED || result == NU_FIL_MID_FALLBACK) {
        EXPECT_NEAR(sp.sm.centre[1], 0.5 * (sp.s0.centre[1] + sp.s1.centre[1]), 1e-6);
        EXPECT_NEAR(sp.sm.contactA[2], 0, 1e-9);
        EXPECT_NEAR(sp.sm.contactB[0], 0, 1e-9);
      }
    }
  }
}

// The foot of a cylinder on the floor with a ball of radii 0.2 (floor) and
// 0.35 (cylinder), as in RefinementKeepsTheRailsOnCurvedSurfaces: the
// centre runs round the circle of radius 1.35 at height 0.2.
struct CylinderFoot {
  Segments run;
  CylinderFoot() : run(squareAt({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2), wall(), 0.2, sense() * 0.35, 1e-5) {}
  static SurfaceFixture wall() { return cylinderAt({0, 0, -0.5}, {0, 0, 1}, 1, 2); }
  static double sense()
  {
    nu_surface* probe = nurbs_test::buildSurface(wall());
    const Vec n = surfaceNormal(probe, {0.3, 0.3, 0});
    const Vec p = surfacePoint(probe, {0.3, 0.3, 0});
    nurbs_test::drop(probe);
    return dot(n, unit({p[0], p[1], 0})) > 0 ? 1 : -1;
  }
};

// The cylinder's offset with a slit: exact, except that inside an angular
// window about the axis its points above the ball centre's height 0.2 are
// lifted by 1e-4 and those below lowered by as much (the partials are the
// exact ones). The floor's offset, the plane z = 0.2, then passes through
// the slit and meets nothing there: a middle station whose start lies in
// the window steps from one lip to the other for ever.
struct Slit {
  nu_surface* exact = nullptr;
  double base = 0;          // an angle about the axis
  double from = 0, to = 0;  // the window's angles from base, from < to
};
Slit slit;

int slitOffset(double u, double v, int uorder, int vorder, nu_surface*, double** out)
{
  const int r = nu_eval_srf_prc(u, v, uorder, vorder, slit.exact, out);
  if (r != 0 || !out[0]) return r;
  double* P = out[0];
  const double a = std::remainder(std::atan2(P[1], P[0]) - slit.base, 2 * M_PI);
  if (a > slit.from && a < slit.to) P[2] += P[2] >= 0.2 ? 1e-4 : -1e-4;
  return 0;
}

// Puts the slit offset in place of the header's offset of the cylinder
// and takes it out again.
struct SlitWall {
  nu_xoo_header& h;
  nu_surface* kept;
  nu_surface* patched;
  SlitWall(nu_xoo_header& header, double base, double from, double to) : h(header), kept(header.srfB)
  {
    const double rB = CylinderFoot::sense() * 0.35;
    slit.exact = nu_srf_prc_off(h.baseB, rB, 0);
    patched = nu_srf_prc_off(h.baseB, rB, 0);
    nu_get_srf_prc(patched)->fns->eval = slitOffset;
    slit.base = base, slit.from = from, slit.to = to;
    h.srfB = patched;
  }
  ~SlitWall()
  {
    h.srfB = kept;
    nurbs_test::drop(patched);
    nurbs_test::drop(slit.exact);
    slit = Slit{};
  }
};

// The first span of a segment: the angle about the axis of its first
// centre, the turn to its second, and the length the fit gives it, the two
// chords of the circle through its middle station.
struct FirstSpan {
  double a0, turn, length;
};
FirstSpan firstSpanOf(nu_xoo_seg* seg)
{
  nu_xood* p = nu_fil_span_start(seg, nullptr);
  const double a0 = std::atan2(p->V[1], p->V[0]), a1 = std::atan2(p->next->V[1], p->next->V[0]);
  const double turn = std::remainder(a1 - a0, 2 * M_PI);
  const double R = std::hypot(p->V[0], p->V[1]);
  return {a0, turn, 4 * R * std::sin(std::fabs(turn) / 4)};
}

// The first break of the fitted surface after its start.
double firstBreak(nu_xoo_seg* seg)
{
  const SurfaceFixture f = nurbs_test::readBack(seg->srf);
  for (double k : f.uknots)
    if (k > f.umin() + 1e-12) return k - f.umin();
  return 0;
}

bool warned(const std::vector<nurbs_test::ErrorRecord>& seen)
{
  return std::any_of(seen.begin(), seen.end(), [](const nurbs_test::ErrorRecord& e) {
    return e.routine == 3132 && e.subcode == 1 && e.category == 909 && e.severity == 1;
  });
}

// Refinement halves the first span of the cylinder's foot; with the slit
// over the middle of its first half (the span's own stations outside it),
// that half's middle station does not settle: a warning, and the span is
// kept whole, its first break at the closed-form length of the span,
// where without the slit it lies at half of it or before.
TEST_F(FilletSpansTest, AHalfWhoseMiddleStationDoesNotSettleKeepsTheSpanWhole)
{
  for (const bool slitted : {false, true}) {
    SCOPED_TRACE(slitted ? "slit" : "no slit");
    CylinderFoot foot;
    ASSERT_EQ(foot.run.err, 0);
    const auto segs = foot.run.all();
    ASSERT_FALSE(segs.empty());
    const FirstSpan f = firstSpanOf(segs[0]);
    const double quarter = 0.25 * f.turn;
    const double lo = std::min(0.4 * quarter, 1.6 * quarter), hi = std::max(0.4 * quarter, 1.6 * quarter);
    nurbs_test::errors().clear();
    int status = 0, result = 0;
    if (slitted) {
      SlitWall wall(foot.run.h, f.a0, lo, hi);
      result = nu_fil_fit_spans(&foot.run.h, segs[0], 1, 1e-3, 0, &status);
    } else {
      result = nu_fil_fit_spans(&foot.run.h, segs[0], 1, 1e-3, 0, &status);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(warned(nurbs_test::errors()), slitted);
    ASSERT_NE(segs[0]->srf, nullptr);
    if (slitted) {
      EXPECT_NEAR(firstBreak(segs[0]), f.length, 1e-9);
    } else {
      EXPECT_LE(firstBreak(segs[0]), 0.5 * f.length + 1e-9);
    }
  }
}

// The warning of a middle station that does not settle, seen from the
// fitting stage of the fillet driver: with the slit over the middle of the
// first span, that span's own middle station is interpolated after the
// warning; the status stays 0 whether the host's hook stores it or not,
// and every segment is still fitted.
TEST_F(FilletSpansTest, TheFittingStageWarnsOfAMiddleStationThatDoesNotSettleAndGoesOn)
{
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet hook" : "recording hook");
    CylinderFoot foot;
    ASSERT_EQ(foot.run.err, 0);
    const auto segs = foot.run.all();
    ASSERT_FALSE(segs.empty());
    const FirstSpan f = firstSpanOf(segs[0]);
    const double middle = 0.5 * f.turn, width = 0.1 * std::fabs(f.turn);
    nurbs_test::errors().clear();
    quietErrors.clear();
    if (quiet) nu_error_init_func(quietHook);
    int status = 0, result = 0;
    {
      SlitWall wall(foot.run.h, f.a0, middle - width, middle + width);
      result = nu_fil_fit_rails(&foot.run.h, 1, 1e-3, 0, &status);
    }
    nu_error_init_func(nurbs_test::recordError);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(warned(quiet ? quietErrors : nurbs_test::errors()));
    for (nu_xoo_seg* seg : segs) {
      EXPECT_NE(seg->srf, nullptr);
      for (int k = 0; k < 5; ++k) EXPECT_NE(seg->rail[k], nullptr) << k;
    }
  }
}

// Offsets that never meet: no middle station, the segment fails with a
// status even under a hook that does not write it, and nothing half-built
// is lost.
TEST_F(FilletSpansTest, AFailedSpanStopsTheSegmentWithAStatus)
{
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet hook" : "recording hook");
    Segments run(floorPlane(), wallPlane(), 0.5, 0.8, 1e-6);
    const auto segs = run.all();
    ASSERT_EQ(segs.size(), 1u);
    nu_surface* meeting = run.h.srfB;
    run.h.srfB = nu_srf_prc_off(run.h.baseA, 1.0, 1);
    if (quiet) nu_error_init_func(quietHook);
    int status = 0;
    EXPECT_EQ(nu_fil_fit_spans(&run.h, segs[0], 1, 1e-3, 0, &status), 0);
    nu_error_init_func(nurbs_test::recordError);
    EXPECT_EQ(status, 3132);
    EXPECT_EQ(segs[0]->srf, nullptr);
    nurbs_test::drop(run.h.srfB);
    run.h.srfB = meeting;
  }
}

}  // namespace
