/*
 * Checks the routines that cut a curve, or a straight parameter segment on a surface, into
 * intervals whose chords stay close to the shape. A call writes count + 1 ascending parameters and
 * returns the number of intervals, with a status that tells lack of room from success. The tests
 * measure the result on their own, by dense sampling between neighbouring parameters and, for the
 * circle, by the exact sagitta. Other cases cover small arrays, empty ranges, null input, straight
 * lines and corners.
 */
#include "nurbs/curves/chordal_subdivision.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class ChordalSubdivision : public KernelTest {};

using Point = std::vector<double>;
using Curve = std::function<Point(double)>;

// The largest distance of dense curve points of [c, w] from the chord line.
double largestDeviation(const Curve& curve, double c, double w)
{
  const Point A = curve(c), B = curve(w);
  const std::size_t dim = A.size();
  Point U(dim);
  double len = 0;
  for (std::size_t k = 0; k < dim; ++k) len += (B[k] - A[k]) * (B[k] - A[k]);
  len = std::sqrt(len);
  // If both ends coincide there is no chord direction. U stays zero, and the loop below then
  // measures plain distance from A.
  for (std::size_t k = 0; k < dim; ++k) U[k] = len > 0 ? (B[k] - A[k]) / len : 0.0;
  double worst = 0;
  // The ends lie on the chord by construction, so only the 63 points between them are sampled.
  for (int i = 1; i < 64; ++i) {
    const Point P = curve(c + (w - c) * i / 64);
    double along = 0, d2 = 0;
    for (std::size_t k = 0; k < dim; ++k) along += (P[k] - A[k]) * U[k];
    for (std::size_t k = 0; k < dim; ++k) d2 += std::pow(P[k] - A[k] - along * U[k], 2);
    worst = std::max(worst, std::sqrt(d2));
  }
  return worst;
}

Curve referenceCurve(const SplineFixture& f)
{
  // The fixture is captured by value, so the returned function stays usable after the caller's
  // copy is gone.
  return [f](double t) {
    const ReferenceSpline ref(f);
    return ref.evaluate(t, 0, t >= ref.end())[0];
  };
}

void expectAscendingFrom(const std::vector<double>& out, int count, double a, double b)
{
  ASSERT_GT(count, 0);
  EXPECT_EQ(out[0], a);
  EXPECT_EQ(out[static_cast<std::size_t>(count)], b);
  for (int i = 1; i <= count; ++i) EXPECT_LT(out[static_cast<std::size_t>(i - 1)], out[static_cast<std::size_t>(i)]);
}

TEST_F(ChordalSubdivision, CircleChordsStayWithinTheTolerances)
{
  const SplineFixture f = rationalCircle();
  nu_spline* bs = buildSpline(f);
  struct Case {
    double rel, abs;
  };
  // The absolute limit applies to the sagitta and the relative one to sagitta / chord; a value of
  // 1.0 leaves the other limit in charge. On the unit circle a chord of 0.28 has a sagitta of
  // about 0.00985, just inside 0.01.
  for (const Case& c : {Case{1.0, 0.01}, Case{1.0, 0.001}, Case{0.01, 1.0}}) {
    SCOPED_TRACE("rel " + std::to_string(c.rel) + " abs " + std::to_string(c.abs));
    std::vector<double> out(400);
    int status = -1;
    const int count = nu_nchd_bs(bs, 0, 4, c.rel, c.abs, out.data(), 400, &status);
    EXPECT_EQ(status, 0);
    expectAscendingFrom(out, count, 0, 4);
    for (int i = 1; i <= count; ++i) {
      const double a = out[static_cast<std::size_t>(i - 1)], b = out[static_cast<std::size_t>(i)];
      // The sagitta of a unit circle's chord, and the dense deviation.
      const Point A = referenceCurve(f)(a), B = referenceCurve(f)(b);
      const double chord = std::hypot(B[0] - A[0], B[1] - A[1]);
      const double sagitta = 1 - std::sqrt(1 - chord * chord / 4);
      EXPECT_LT(sagitta, c.abs) << "[" << a << ", " << b << "]";
      EXPECT_LT(sagitta / chord, c.rel);
      EXPECT_LT(largestDeviation(referenceCurve(f), a, b), c.abs);
    }
    // Not much finer than asked: some chord's sagitta exceeds a quarter of abs.
    if (c.rel >= 1.0) {
      double most = 0;
      for (int i = 1; i <= count; ++i)
        most = std::max(most, largestDeviation(referenceCurve(f), out[static_cast<std::size_t>(i - 1)], out[static_cast<std::size_t>(i)]));
      EXPECT_GT(most, c.abs / 4);
    }
  }
  drop(bs);
}

TEST_F(ChordalSubdivision, CapacityAndRangeFailures)
{
  nu_spline* bs = buildSpline(rationalCircle());
  std::vector<double> out(8, -7);
  struct Case {
    std::string name;
    double a, b;
    int capacity, count, status;
  };
  // Too little room gives count 0 with status 1, while a range of 1e-11 gives count 0 with status
  // 0, as there is nothing to divide. A single interval still writes two parameters, so capacity 1
  // can never do.
  const std::vector<Case> cases = {
      {"room for too few parameters", 0, 4, 4, 0, 1},
      {"no room for the ends", 0, 4, 1, 0, 1},
      {"empty range", 1, 1 + 1e-11, 8, 0, 0},
      {"short arc fits", 0, 0.05, 8, 1, 0},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(nu_nchd_bs(bs, c.a, c.b, 1.0, 0.01, out.data(), c.capacity, &status), c.count) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
  int status = -1;
  EXPECT_EQ(nu_nchd_bs(nullptr, 0, 1, 1.0, 0.01, out.data(), 8, &status), 0);
  EXPECT_EQ(status, 0);
  drop(bs);
}

TEST_F(ChordalSubdivision, LinesTakeOneIntervalAndCornersAreKept)
{
  // A straight cubic with uneven speed: one interval.
  nu_spline* line = buildSpline({"line", 3, 3, 0, clampedKnots(3, {0.4}, 0, 1),
                                 {0, 0, 0, 0.1, 0.2, 0.3, 0.5, 1, 1.5, 2, 4, 6, 3, 6, 9}});
  std::vector<double> out(64);
  int status = -1;
  ASSERT_EQ(nu_nchd_bs(line, 0.1, 0.9, 0.001, 0.001, out.data(), 64, &status), 1);
  EXPECT_EQ(out[0], 0.1);
  EXPECT_EQ(out[1], 0.9);
  drop(line);

  // Quadratics joined at t = 1 by a double knot, with and without a turn.
  struct Case {
    std::string name;
    std::vector<double> points;
    bool corner;
  };
  // At t = 1 the curve passes through its third point. In the first case the legs there are (1,
  // -0.5) and (1, 0.5), a turn; in the second both are (1, 0), so the double knot need not appear
  // in the output.
  const std::vector<Case> cases = {
      {"corner", {0, 0, 1, 0.5, 2, 0, 3, 0.5, 4, 0}, true},
      {"smooth", {0, 0, 1, 1, 2, 1, 3, 1, 4, 0}, false},
  };
  for (const Case& c : cases) {
    const SplineFixture f{c.name, 2, 2, 0, {0, 0, 1, 1, 2, 2}, c.points};
    nu_spline* bs = buildSpline(f);
    const int count = nu_nchd_bs(bs, 0.3, 2, 1.0, 0.01, out.data(), 64, &status);
    EXPECT_EQ(status, 0);
    expectAscendingFrom(out, count, 0.3, 2);
    // The search ends after count + 1 entries, because out is shared between calls and may hold
    // older values beyond them.
    const bool kept = std::find(out.begin(), out.begin() + count + 1, 1.0) != out.begin() + count + 1;
    EXPECT_EQ(kept, c.corner) << c.name;
    for (int i = 1; i <= count; ++i)
      EXPECT_LT(largestDeviation(referenceCurve(f), out[static_cast<std::size_t>(i - 1)], out[static_cast<std::size_t>(i)]), 0.01)
          << c.name;
    drop(bs);
  }
}

TEST_F(ChordalSubdivision, SurfaceSegmentsFollowTheSurface)
{
  const SurfaceFixture f = cylinder();
  nu_surface* srf = buildSurface(f);
  nu_ob* ob = O(srf);
  double uv0[2] = {0.2, 0.5}, uv1[2] = {3.7, 1.5};
  std::vector<double> out(200);
  int status = -1;
  const int count = nu_nchd_srf(srf, uv0, uv1, 1.0, 0.005, out.data(), 200, &status);
  EXPECT_EQ(status, 0);
  expectAscendingFrom(out, count, 0, 1);
  // The output parameter runs from 0 to 1 along the segment from uv0 to uv1, so it has to be
  // mapped back: s = 0.5 means u = 1.95, v = 1.0.
  const Curve helix = [&](double s) {
    Point P(3);
    nu_eval2_0(uv0[0] + s * (uv1[0] - uv0[0]), uv0[1] + s * (uv1[1] - uv0[1]), ob, P.data());
    return P;
  };
  for (int i = 1; i <= count; ++i)
    EXPECT_LT(largestDeviation(helix, out[static_cast<std::size_t>(i - 1)], out[static_cast<std::size_t>(i)]), 0.005);
  EXPECT_EQ(nu_nchd_srf(nullptr, uv0, uv1, 1.0, 0.005, out.data(), 200, &status), 0);
  // Three entries are too few for this segment, and as with curves that gives count 0 and status
  // 1.
  EXPECT_EQ(nu_nchd_srf(srf, uv0, uv1, 1.0, 0.005, out.data(), 3, &status), 0);
  EXPECT_EQ(status, 1);
  drop(srf);
}

}  // namespace
