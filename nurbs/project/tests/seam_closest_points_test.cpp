/*
 * Checks the closest-point searches for splines, curves and surfaces against answers obtained
 * another way. A fixture is built twice, once as the kernel object handed to the search and once
 * as a reference evaluator, so the distances being judged do not come from the code under test.
 * The parameter argument carries the start in and the answer out, which is why the tests reload it
 * before a further call. An iteration count of zero asks for a global search, while other counts
 * start from the given parameter. The last two surface tests replace both searches with scripted
 * callbacks, to isolate what the caller does to their answers and to the surface's form flags.
 */
#include "nurbs/project/seam_closest_points.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;
using Vec = std::vector<double>;

// The length of a sets how many coordinates are compared, so b must point at no fewer doubles than
// that.
double distance(const Vec& a, const double* b)
{
  double d = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(d);
}

Vec splinePoint(const SplineFixture& f, double t)
{
  // Clamping lets callers step past the domain: in expectLocalMinimum a parameter t at an end
  // makes t - h or t + h evaluate that same end, and the comparison then holds trivially on that
  // side.
  ReferenceSpline r(f);
  return r.evaluate(std::min(std::max(t, r.start()), r.end()), 0, false)[0];
}

// The smallest distance of P from dense samples of the fixture.
double bruteForce(const SplineFixture& f, const Vec& P)
{
  ReferenceSpline r(f);
  double best = HUGE_VAL;
  // Takes 20001 samples with both ends included; on a domain of length 4 they lie 0.0002 apart.
  // Sampling can miss the true foot, so the result is an upper bound on the real distance.
  for (int i = 0; i <= 20000; ++i) best = std::min(best, distance(splinePoint(f, r.start() + (r.end() - r.start()) * i / 20000.0), P.data()));
  return best;
}

// A point beside the spline at t: off by a small fixed offset.
Vec besideSpline(const SplineFixture& f, double t)
{
  Vec P = splinePoint(f, t);
  // No coordinate moves by more than 0.02. At t = 0 the first moves by 0.02 and the second by
  // about 0.0053. The offset is not made normal to the spline, so the nearest parameter is close
  // to t but need not equal it.
  for (std::size_t k = 0; k < P.size(); ++k) P[k] += 0.02 * std::cos(1.3 * static_cast<double>(k) + t);
  return P;
}

// A local answer: a minimum of the distance, and no farther than the start.
void expectLocalMinimum(const SplineFixture& f, const Vec& P, double t, double start, const std::string& what)
{
  ReferenceSpline r(f);
  // The probes lie 1e-5 of the domain to either side. The 1e-12 slack absorbs rounding, because
  // near a minimum the distance changes only to second order in h.
  const double got = distance(splinePoint(f, t), P.data()), h = 1e-5 * (r.end() - r.start());
  EXPECT_LE(got, distance(splinePoint(f, t - h), P.data()) + 1e-12) << what;
  EXPECT_LE(got, distance(splinePoint(f, t + h), P.data()) + 1e-12) << what;
  EXPECT_LE(got, distance(splinePoint(f, start), P.data()) + 1e-12) << what;
}

class SeamClosestCurve : public KernelTest {};

TEST_F(SeamClosestCurve, AgreesWithDenseSamplingLocallyAndGlobally)
{
  for (const SplineFixture& f : splineCatalogue()) {
    nu_spline* bs = buildSpline(f);
    ReferenceSpline r(f);
    for (double frac : {0.13, 0.5, 0.87}) {
      const double t0 = r.start() + frac * (r.end() - r.start());
      const Vec P = besideSpline(f, t0);
      const double want = bruteForce(f, P);
      for (int iterations : {0, 10}) {
        // The search starts 3% of the domain beyond t0: on [0, 4] with frac 0.5, t0 is 2 and the
        // start is 2.12. The local check below is still given t0, so the answer must be at least
        // as near as the point that P was placed beside.
        double t = t0 + 0.03 * (r.end() - r.start());
        ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), iterations, &t), 0) << f.name;
        // Globally never farther than the best sample (nearer only by what
        // the sampling misses); locally a minimum of the distance.
        const double got = distance(splinePoint(f, t), P.data());
        if (iterations == 0) {
          EXPECT_LE(got, want + 1e-9) << f.name << " " << frac;
          EXPECT_GE(got, want - 1e-4) << f.name << " " << frac;
        } else {
          expectLocalMinimum(f, P, t, t0, f.name + " " + std::to_string(frac));
        }
      }
    }
    drop(bs);
  }
}

TEST_F(SeamClosestCurve, IterationsZeroIgnoresTheStartAndSmallCountsActAsFive)
{
  const SplineFixture f = splineCatalogue()[2];  // clamped cubic
  nu_spline* bs = buildSpline(f);
  const Vec P = besideSpline(f, 1.1);
  // Two starts far apart must end in the identical double, which only holds if the start has no
  // influence when the count is zero.
  double a = 0.2, b = 2.9;
  ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), 0, &a), 0);
  ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), 0, &b), 0);
  EXPECT_EQ(a, b);
  for (double start : {0.9, 1.4}) {
    double five = start;
    ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), 5, &five), 0);
    // Counts of 1, 4 and even -3 must reproduce the five-iteration result bit for bit. Zero is
    // missing from the list because it selects the global search instead.
    for (int iterations : {1, 4, -3}) {
      double t = start;
      ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), iterations, &t), 0);
      EXPECT_EQ(t, five) << iterations;
    }
  }
  drop(bs);
}

TEST_F(SeamClosestCurve, StartAtAnEndWithThePointOutsideReturnsThatEnd)
{
  nu_spline* bs = buildSpline(makeFixture("line", 1, 2, 0, {0, 2}));
  // The straight segment from fixedValue(0, .) to fixedValue(1, .): a point
  // far behind its start.
  const Vec A = splinePoint(makeFixture("line", 1, 2, 0, {0, 2}), 0.0);
  const Vec B = splinePoint(makeFixture("line", 1, 2, 0, {0, 2}), 2.0);
  // This is 2A - B, the mirror image of B about A. On the extended line its foot would be at t =
  // -2, outside [0, 2], so the search has to stop at the end 0, and exactly there.
  const Vec behind{A[0] - (B[0] - A[0]), A[1] - (B[1] - A[1])};
  double t = 0.0;
  ASSERT_EQ(jxw_clspt_crv(O(bs), behind.data(), 10, &t), 0);
  EXPECT_EQ(t, 0.0);
  drop(bs);
}

// A closed polynomial spline of 17 coordinates (beyond the local
// iteration, so the global search answers) and its open twin.
SplineFixture wideSpline(bool closed)
{
  // Three triple-or-single knot groups give nine knots, and nine knots at degree 3 give seven
  // control points of 17 coordinates each. The last point therefore starts at index 6 * 17, and
  // copying the first one over it closes the curve.
  SplineFixture f = makeFixture(closed ? "closed wide" : "open wide", 3, 17, 0, clampedKnots(3, {1, 2, 3}, 0.0, 4.0));
  if (closed)
    for (int k = 0; k < 17; ++k) f.points[static_cast<std::size_t>(6 * 17 + k)] = f.points[static_cast<std::size_t>(k)];
  return f;
}

TEST_F(SeamClosestCurve, SeamAnswersFollowTheStartOnClosedSplinesOnly)
{
  struct Case {
    bool closed;
    double start;
    double want;
  };
  // The point is the seam point: either end is a right answer for the
  // search; the start decides which one a closed spline reports.
  const std::vector<Case> cases = {{true, 0.2, 0.0}, {true, 1.2, 0.0}, {true, 2.8, 4.0}, {true, 3.8, 4.0}};
  for (const Case& c : cases) {
    const SplineFixture f = wideSpline(c.closed);
    nu_spline* bs = buildSpline(f);
    const Vec P = splinePoint(f, 0.0);
    double t = c.start;
    ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), 10, &t), 0);
    EXPECT_EQ(t, c.want) << c.start;
    drop(bs);
  }
  // Open: whatever end the search reports stays, from any start; and with
  // no start there is no snap either.
  const SplineFixture open = wideSpline(false);
  nu_spline* bs = buildSpline(open);
  const Vec P = splinePoint(open, 0.0);
  // The start sits beside the far end on purpose: were the closed rule applied here, the answer
  // would move to 4.
  double t = 3.8;
  ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), 10, &t), 0);
  EXPECT_EQ(t, 0.0);
  drop(bs);
  // P still comes from the open twin, yet it is the seam point of the closed one too: closing
  // overwrites only the last control point, and a clamped spline begins at its first.
  const SplineFixture closed = wideSpline(true);
  bs = buildSpline(closed);
  double free0 = 3.8, free1 = 0.2;
  ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), 0, &free0), 0);
  ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), 0, &free1), 0);
  EXPECT_EQ(free0, free1);
  drop(bs);
}

TEST_F(SeamClosestCurve, CurvesWithManySpansAndMultiSplineCurves)
{
  std::vector<double> inner;
  // Inner knots run from 0.05 to 3.95, which cuts [0, 4] into eighty spans of 0.05.
  for (int i = 1; i < 80; ++i) inner.push_back(0.05 * i);
  const SplineFixture f = makeFixture("eighty spans", 3, 3, 0, clampedKnots(3, inner, 0.0, 4.0));
  nu_spline* bs = buildSpline(f);
  for (double t0 : {0.31, 2.02, 3.77}) {
    const Vec P = besideSpline(f, t0);
    // The start is a fifth of a span from t0 and in the same span: 0.31 and 0.32 both lie between
    // the knots 0.30 and 0.35.
    double t = t0 + 0.01;
    ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), 12, &t), 0);
    expectLocalMinimum(f, P, t, t0 + 0.01, std::to_string(t0));
    double global = t0;
    ASSERT_EQ(jxw_clspt_crv(O(bs), P.data(), 0, &global), 0);
    EXPECT_LE(distance(splinePoint(f, global), P.data()), bruteForce(f, P) + 1e-9) << t0;
  }
  drop(bs);

  nu_curve* crv = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 1, 1, 1, 2)});
  // The curve is an L: (0,0) to (1,0) on [0, 1], then (1,0) to (1,1) on [1, 2]. The foot of P is
  // (1, 0.5), halfway along the second leg, hence 1.5. It is 0.2 away, against about 0.54 for the
  // nearest point of the first leg.
  const Vec P{1.2, 0.5};
  for (int iterations : {0, 8}) {
    double t = 1.4;
    ASSERT_EQ(jxw_clspt_crv(O(crv), P.data(), iterations, &t), 0);
    EXPECT_NEAR(t, 1.5, 1e-9) << iterations;
  }
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

// Both a null pointer and an object record whose first member is zero must be answered with -1.
TEST_F(SeamClosestCurve, NullObjectFails)
{
  const Vec P{0, 0};
  double t = 0.5;
  EXPECT_EQ(jxw_clspt_crv(nullptr, P.data(), 10, &t), -1);
  nu_ob empty{0};
  EXPECT_EQ(jxw_clspt_crv(&empty, P.data(), 10, &t), -1);
}

// ---- surfaces ----

class SeamClosestSurface : public KernelTest {};

double surfaceBruteForce(const SurfaceFixture& f, const Vec& P)
{
  ReferenceSurface r(f);
  double best = HUGE_VAL;
  // This makes 301 by 301 samples, a far coarser step than on curves. The surface test therefore
  // allows 1e-4 above this value and sets no lower bound.
  const int n = 300;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double u = f.umin() + (f.umax() - f.umin()) * i / n, v = f.vmin() + (f.vmax() - f.vmin()) * j / n;
      best = std::min(best, distance(r.point(u, v), P.data()));
    }
  return best;
}

TEST_F(SeamClosestSurface, AgreesWithDenseSamplingAndRestoresForms)
{
  for (const SurfaceFixture& f : surfaceCatalogue()) {
    if (f.dim != 3) continue;
    nu_surface* s = buildSurface(f);
    ReferenceSurface r(f);
    for (double frac : {0.3, 0.62}) {
      // The fraction is mirrored in v, so 0.3 on a unit domain gives (0.3, 0.7) and the samples
      // stay off the diagonal.
      const double u0 = f.umin() + frac * (f.umax() - f.umin()), v0 = f.vmin() + (1 - frac) * (f.vmax() - f.vmin());
      Vec P = r.point(u0, v0);
      P[2] += 0.01;
      const double want = surfaceBruteForce(f, P);
      for (int iterations : {0, 10}) {
        double uv[2] = {u0 + 0.01 * (f.umax() - f.umin()), v0};
        // Success is any value from 0 up, since positive results are pole codes, as the sphere
        // test below shows.
        ASSERT_GE(jxw_clspt_srf(s, P.data(), iterations, uv), 0) << f.name;
        EXPECT_LE(distance(r.point(uv[0], uv[1]), P.data()), want + 1e-4) << f.name << " it " << iterations;
        EXPECT_EQ(s->formu, f.formu);
        EXPECT_EQ(s->formv, f.formv);
      }
    }
    drop(s);
  }
}

// A point on the axis is nearest to a pole, and there each u names the same place. The test
// therefore checks the return code and v, which must equal the domain end exactly, but leaves u
// open.
TEST_F(SeamClosestSurface, PoleCodesOfASphere)
{
  const SurfaceFixture f = sphere();
  nu_surface* s = buildSurface(f);
  struct Case {
    Vec P;
    int code;
    int vEnd;  // -1 the minimum v, 1 the maximum, 0 inside
  };
  const std::vector<Case> cases = {{{0.0, 0.0, 1.5}, 2, 1}, {{0.0, 0.0, -2.0}, 4, -1}, {{1.5, 0.2, 0.3}, 0, 0}};
  for (const Case& c : cases)
    for (int iterations : {0, 10}) {
      double uv[2] = {0.5, c.vEnd > 0 ? 1.8 : c.vEnd < 0 ? 0.2 : 1.1};
      EXPECT_EQ(jxw_clspt_srf(s, c.P.data(), iterations, uv), c.code) << c.P[2] << " it " << iterations;
      if (c.vEnd != 0) {
        EXPECT_EQ(uv[1], c.vEnd > 0 ? f.vmax() : f.vmin());
      }
    }
  drop(s);
}

// Searches that report fixed answers, and what the surface's forms were
// while they ran.
struct Scripted {
  // Must stay the first member: the callbacks receive a pointer to this record and cast it back to
  // the whole Scripted.
  jxw_clspt_srf_rec rec;
  int startFound = 1, globalFound = 1;
  double startAnswer[2] = {0, 0}, globalAnswer[2] = {0, 0};
  // The value -1 means the search has not run; the forms used in these tests are 0, 1 and 2.
  int formsDuringStart[2] = {-1, -1}, formsDuringGlobal[2] = {-1, -1};
  int startCalls = 0;
};

int scriptedStart(jxw_clspt_srf_rec* rec, const double*, double* uv)
{
  auto* s = reinterpret_cast<Scripted*>(rec);
  ++s->startCalls;
  s->formsDuringStart[0] = rec->surface->formu;
  s->formsDuringStart[1] = rec->surface->formv;
  // The answer is written even when startFound is 0, so a caller that ignored the return value
  // would pick up this answer.
  uv[0] = s->startAnswer[0], uv[1] = s->startAnswer[1];
  return s->startFound;
}

int scriptedGlobal(jxw_clspt_srf_rec* rec, const double*, double* uv)
{
  auto* s = reinterpret_cast<Scripted*>(rec);
  s->formsDuringGlobal[0] = rec->surface->formu;
  s->formsDuringGlobal[1] = rec->surface->formv;
  // On failure uv is left as the caller passed it, unlike in the start search.
  if (!s->globalFound) return 0;
  uv[0] = s->globalAnswer[0], uv[1] = s->globalAnswer[1];
  return 1;
}

TEST_F(SeamClosestSurface, SeamAndEdgeSnapsOfTheAnswer)
{
  SurfaceFixture f = makeSurface("unit patch", 3, 3, 3, 0, clamped(3, {}, 0, 1), clamped(3, {}, 0, 1));
  // Cases below use half of this tolerance to land just inside the edge snap, while 0.995 lies
  // outside it and can only be moved by the seam rule.
  const double R = NU_tol_knot;
  struct Case {
    int formu, formv, iterations;
    double start[2];
    double answer[2];
    double want[2];
  };
  // In the first case the start 0.05 and the answer 0.995 lie at opposite ends of a direction
  // closed in u, so the answer becomes 0. In the corner cases both parameters are within tolerance
  // of an edge, but only u is moved and v keeps its R / 2 distance.
  const std::vector<Case> cases = {
      {1, 0, 10, {0.05, 0.5}, {0.995, 0.5}, {0.0, 0.5}},   // jumped across the u seam
      {1, 0, 10, {0.9, 0.5}, {0.995, 0.5}, {0.995, 0.5}},  // stayed on its side
      {0, 0, 10, {0.05, 0.5}, {0.995, 0.5}, {0.995, 0.5}}, // open: never
      {0, 1, 10, {0.4, 0.97}, {0.4, 0.003}, {0.4, 1.0}},   // v seam, other way
      {1, 1, 0, {0.05, 0.5}, {0.995, 0.5}, {0.995, 0.5}},  // no start: no seam snap
      {0, 0, 10, {0.5, 0.5}, {R / 2, R / 2}, {0.0, R / 2}},          // corner: only u
      {0, 0, 10, {0.5, 0.5}, {0.3, 1 - R / 2}, {0.3, 1.0}},          // top edge
      {0, 0, 10, {0.5, 0.5}, {1 - R / 2, 1 - R / 2}, {1.0, 1 - R / 2}},
  };
  for (const Case& c : cases) {
    f.formu = c.formu;
    f.formv = c.formv;
    nu_surface* s = buildSurface(f);
    Scripted sc{{scriptedStart, scriptedGlobal, s}};
    // Both searches give the same answer, so the expected result does not depend on which one ran;
    // startCalls tells that apart.
    sc.startAnswer[0] = c.answer[0], sc.startAnswer[1] = c.answer[1];
    sc.globalAnswer[0] = c.answer[0], sc.globalAnswer[1] = c.answer[1];
    double uv[2] = {c.start[0], c.start[1]};
    // The point is a dummy, because neither scripted search reads it.
    EXPECT_EQ(jxw_clspt_srf_guts(&sc.rec, Vec{0, 0, 0}.data(), c.iterations, uv), 0);
    // Exact comparison is intended: a snapped parameter must be the border value itself, and one
    // that is not snapped must come through unchanged.
    EXPECT_EQ(uv[0], c.want[0]) << c.start[0] << " -> " << c.answer[0];
    EXPECT_EQ(uv[1], c.want[1]) << c.start[1] << " -> " << c.answer[1];
    EXPECT_EQ(sc.startCalls, c.iterations > 0 ? 1 : 0);
    drop(s);
  }
}

TEST_F(SeamClosestSurface, StartSearchSeesAnOpenSurfaceAndFormsComeBackOnEveryPath)
{
  SurfaceFixture f = makeSurface("unit patch", 3, 3, 3, 0, clamped(3, {}, 0, 1), clamped(3, {}, 0, 1));
  // The two forms differ from each other and from 0, so restoring them swapped, or not at all,
  // would show.
  f.formu = 1;
  f.formv = 2;
  nu_surface* s = buildSurface(f);
  for (int startFound : {1, 0})
    for (int globalFound : {1, 0}) {
      Scripted sc{{scriptedStart, scriptedGlobal, s}};
      sc.startFound = startFound;
      sc.globalFound = globalFound;
      sc.globalAnswer[0] = 0.25;
      double uv[2] = {0.5, 0.5};
      const int r = jxw_clspt_srf_guts(&sc.rec, Vec{0, 0, 0}.data(), 12, uv);
      // Only the failure of both searches gives -1; a start search that finds nothing falls back
      // to the global one.
      EXPECT_EQ(r, startFound || globalFound ? 0 : -1);
      EXPECT_EQ(sc.formsDuringStart[0], 0);
      EXPECT_EQ(sc.formsDuringStart[1], 0);
      // The global search is inspected only where the start search failed. By then the real forms
      // must be back, since it has to see 1 and 2 rather than the zeros shown to the start search.
      if (!startFound) {
        EXPECT_EQ(sc.formsDuringGlobal[0], 1);
        EXPECT_EQ(sc.formsDuringGlobal[1], 2);
      }
      EXPECT_EQ(s->formu, 1);
      EXPECT_EQ(s->formv, 2);
    }
  drop(s);
}

}  // namespace
