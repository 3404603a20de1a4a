/*
 * Checks cubic Bezier evaluation, the building and fitting of the two inner control points, and
 * the closest-point iteration against references that do not call the tested functions. Those
 * references are the Bernstein form, dense sampling through Bez, and values worked out by hand.
 * kArch is the shared, read-only segment for the evaluation and closest-point tests. The fit tests
 * first build handles from the end conditions and then use them as the yardstick for the fitted
 * ones. The last test repeats the fit and the closest point in 20 dimensions to reach the scratch
 * memory path.
 */
#include "nurbs/project/cubic_bezier.h"

#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;
using Vec = std::vector<double>;

// Plain Bernstein form, independent of the de Casteljau evaluation.
Vec bernstein(const Vec& P0, const Vec& P1, const Vec& P2, const Vec& P3, double t)
{
  // The four weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. The size of P0 sets the
  // dimension, so the other points must be at least as long.
  const double s = 1.0 - t;
  Vec out(P0.size());
  for (std::size_t i = 0; i < P0.size(); ++i)
    out[i] = s * s * s * P0[i] + 3 * s * s * t * P1[i] + 3 * s * t * t * P2[i] + t * t * t * P3[i];
  return out;
}

double distance(const Vec& a, const Vec& b)
{
  double d = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(d);
}

// A reference segment whose evaluation and nearest-point search are independent of the tested
// code. The four points must have equal dimension.
struct Bez {
  Vec P0, P1, P2, P3;
  Vec at(double t) const { return bernstein(P0, P1, P2, P3, t); }
  // Dense sampling of [a, b]: the parameter of the nearest sample.
  double nearest(const Vec& Q, double a, double b) const
  {
    // The search starts from the sample at a and replaces it only on a strictly smaller distance,
    // so the lowest parameter wins a tie. Over [0, 1] the samples are 5e-5 apart, which bounds how
    // well the parameter is known.
    double best = a, bd = distance(at(a), Q);
    for (int i = 1; i <= 20000; ++i) {
      const double t = a + (b - a) * i / 20000.0;
      const double d = distance(at(t), Q);
      if (d < bd) bd = d, best = t;
    }
    return best;
  }
};

const Bez kArch{{0, 0, 0}, {1, 2, 0.5}, {3, 2.5, -0.5}, {4, 0, 1}};

TEST(CubicBezier, ShortCutsAreExact)
{
  // The comparisons below are exact, so these parameters must follow the same arithmetic as the
  // written formulas. For x on this arch, t = 0.5 gives (0 + 3 + 9 + 4) / 8 = 2 and a derivative
  // of 0.75 (4 + 3 - 1 - 0) = 4.5.
  const Vec& A = kArch.P0;
  const Vec& B = kArch.P1;
  const Vec& C = kArch.P2;
  const Vec& D = kArch.P3;
  Vec P(3), T(3);
  jxw_ev_bez3(3, A.data(), B.data(), C.data(), D.data(), 0.0, P.data(), T.data());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(P[i], A[i]);
    EXPECT_EQ(T[i], 3.0 * (B[i] - A[i]));
  }
  jxw_ev_bez3(3, A.data(), B.data(), C.data(), D.data(), 0.5, P.data(), T.data());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(P[i], (A[i] + 3.0 * B[i] + 3.0 * C[i] + D[i]) / 8.0);
    EXPECT_EQ(T[i], 0.75 * (D[i] + C[i] - B[i] - A[i]));
  }
  jxw_ev_bez3(3, A.data(), B.data(), C.data(), D.data(), 1.0, P.data(), T.data());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(P[i], D[i]);
    EXPECT_EQ(T[i], 3.0 * (D[i] - C[i]));
  }
}

TEST(CubicBezier, EvaluationAgreesWithBernsteinForm)
{
  for (double t : {0.1, 0.25, 0.3333, 0.5, 0.71, 0.999}) {
    Vec P(3), T(3), onlyT(3);
    jxw_ev_bez3(3, kArch.P0.data(), kArch.P1.data(), kArch.P2.data(), kArch.P3.data(), t, P.data(), T.data());
    // A null point asks for the derivative alone, which must equal the one from the full call to
    // the last bit.
    jxw_ev_bez3(3, kArch.P0.data(), kArch.P1.data(), kArch.P2.data(), kArch.P3.data(), t, nullptr,
                onlyT.data());
    const Vec ref = kArch.at(t);
    // The central difference has a rounding error of roughly 1e-10 at this step, well inside the
    // 1e-6 allowed for the derivative.
    const double h = 1e-6;
    const Vec fd1 = kArch.at(t + h), fd0 = kArch.at(t - h);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(P[i], ref[i], 1e-13) << t;
      EXPECT_NEAR(T[i], (fd1[i] - fd0[i]) / (2 * h), 1e-6) << t;
      EXPECT_EQ(onlyT[i], T[i]);
    }
  }
}

TEST(CubicBezier, HandlesFromEndConditions)
{
  // Chord of length 3 along x.
  const Vec P0{0, 0}, P3{3, 0};
  struct Case {
    Vec T0, T3;
    Vec P1, P2;
  };
  const double c = std::sqrt(0.5);
  // With L = 3 the handle lengths follow the angle between tangent and chord: L / 3 = 1 along it,
  // 2 L / 3 = 2 across or backwards, and 1.5 at 45 degrees, where the squared cosine is 1/2. P2 is
  // laid off from P3 against T3, which is why the backwards case puts it at 3 + 2 = 5.
  const std::vector<Case> cases = {
      {{1, 0}, {1, 0}, {1, 0}, {2, 0}},              // along the chord: thirds
      {{-1, 0}, {-1, 0}, {-2, 0}, {5, 0}},           // backwards: two thirds
      {{0, 1}, {0, -1}, {0, 2}, {3, 2}},             // across: two thirds
      {{c, c}, {c, -c}, {1.5 * c, 1.5 * c}, {3 - 1.5 * c, 1.5 * c}},  // 45 degrees: (2 - 1/2) L / 3
  };
  for (const Case& k : cases) {
    Vec P1(2), P2(2);
    EXPECT_EQ(jxw_cr_bez3_from_end_cond(2, P0.data(), k.T0.data(), P3.data(), k.T3.data(), P1.data(), P2.data()), 0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(P1[i], k.P1[i], 1e-14);
      EXPECT_NEAR(P2[i], k.P2[i], 1e-14);
    }
  }
  Vec P1(2), P2(2);
  const Vec T{1, 0};
  // Coincident ends give no chord to measure by: the result is 1 and both handles are still
  // written, collapsed onto P0. Dimension 0 is an error, -1.
  EXPECT_EQ(jxw_cr_bez3_from_end_cond(2, P0.data(), T.data(), P0.data(), T.data(), P1.data(), P2.data()), 1);
  EXPECT_EQ(P1, P0);
  EXPECT_EQ(P2, P0);
  EXPECT_EQ(jxw_cr_bez3_from_end_cond(0, P0.data(), T.data(), P3.data(), T.data(), P1.data(), P2.data()), -1);
}

TEST(CubicBezier, FitScalesBothHandlesTowardsTheMiddlePoint)
{
  // Middle points taken from segments whose handles are those from the end
  // conditions scaled by k: the fit keeps the handle directions, scales
  // both by one factor on the side of k, and comes nearer to the point.
  const Vec P0{0, 0, 0}, P3{4, 1, 0};
  const double c = std::sqrt(0.5);
  const Vec T0{c, c, 0}, T3{c, -c, 0};
  Vec B1(3), B2(3);
  ASSERT_EQ(jxw_cr_bez3_from_end_cond(3, P0.data(), T0.data(), P3.data(), T3.data(), B1.data(), B2.data()), 0);
  const Bez built{P0, B1, B2, P3};
  for (double k : {0.5, 0.8, 1.3}) {
    Bez target{P0, Vec(3), Vec(3), P3};
    for (int i = 0; i < 3; ++i) {
      // k scales the handle vectors about their own end points, so k = 1 would reproduce the built
      // segment and k = 0.5 halves both handles.
      target.P1[i] = P0[i] + k * (B1[i] - P0[i]);
      target.P2[i] = P3[i] + k * (B2[i] - P3[i]);
    }
    // The fit receives only the point Q and not its parameter 0.4, so the test does not demand
    // that k itself is recovered.
    const Vec Q = target.at(0.4);
    Vec P1(3), P2(3);
    ASSERT_EQ(jxw_cr_bez3_fit(3, P0.data(), T0.data(), P3.data(), T3.data(), Q.data(), P1.data(), P2.data()), 0);
    const Bez fitted{P0, P1, P2, P3};
    // The factor is read from the x components, which works because both tangents have a nonzero
    // x; the loop below then confirms it for the other components.
    const double k1 = (P1[0] - P0[0]) / (B1[0] - P0[0]), k2 = (P2[0] - P3[0]) / (B2[0] - P3[0]);
    EXPECT_NEAR(k1, k2, 1e-12) << k;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(P1[i] - P0[i], k1 * (B1[i] - P0[i]), 1e-12);
      EXPECT_NEAR(P2[i] - P3[i], k1 * (B2[i] - P3[i]), 1e-12);
    }
    EXPECT_EQ(k1 < 1.0, k < 1.0) << k;
    // The fit need not pass through Q. It must cut the miss of the unscaled segment to less than
    // 60 percent, with both misses measured at the nearest sample.
    EXPECT_LT(distance(fitted.at(fitted.nearest(Q, 0, 1)), Q), 0.6 * distance(built.at(built.nearest(Q, 0, 1)), Q))
        << k;
  }
}

TEST(CubicBezier, FitKeepsEndConditionHandlesForAFarPointAndRejectsDegenerateInput)
{
  const Vec P0{0, 0}, P3{3, 0}, T0{0, 1}, T3{0, -1};
  Vec B1(2), B2(2), P1(2), P2(2);
  jxw_cr_bez3_from_end_cond(2, P0.data(), T0.data(), P3.data(), T3.data(), B1.data(), B2.data());
  // The point is 40 above a chord of length 3, far out of reach of handles of length 2. The fit
  // still reports 0 but returns the end-condition handles unchanged.
  const Vec far{1.5, 40.0};
  EXPECT_EQ(jxw_cr_bez3_fit(2, P0.data(), T0.data(), P3.data(), T3.data(), far.data(), P1.data(), P2.data()), 0);
  EXPECT_EQ(P1, B1);
  EXPECT_EQ(P2, B2);
  // Coincident ends are an error here, -1, although the end-condition function returns 1 for them;
  // dimension 0 gives -2 instead of -1.
  EXPECT_EQ(jxw_cr_bez3_fit(2, P0.data(), T0.data(), P0.data(), T3.data(), far.data(), P1.data(), P2.data()), -1);
  EXPECT_EQ(jxw_cr_bez3_fit(0, P0.data(), T0.data(), P3.data(), T3.data(), far.data(), P1.data(), P2.data()), -2);
}

TEST(CubicBezier, ClosestPointAgreesWithDenseSampling)
{
  const double eps = 1.4901161193847656e-08;
  const std::vector<Vec> points = {{2, 3, 0}, {0.5, -1, 0}, {4.5, 0.2, 1.5}, {2, 1.7, 0}, {-1, -1, -1}};
  const std::vector<std::pair<double, double>> intervals = {{0, 1}, {0.2, 0.6}, {0.5, 1}, {0, 0.1}};
  for (const Vec& Q : points)
    for (auto [a, b] : intervals)
      for (double start : {a, 0.5 * (a + b), b}) {
        double t = start;
        // The distance tolerance of -1 lies below any possible distance, so nearness to Q cannot
        // count as success and the iteration has to find the minimum itself.
        const int r = jxw_clspt_bez3_it(3, kArch.P0.data(), kArch.P1.data(), kArch.P2.data(), kArch.P3.data(), a,
                                        b, Q.data(), -1.0, eps, 8, &t);
        ASSERT_GE(r, 0);
        ASSERT_GE(t, a);
        ASSERT_LE(t, b);
        const double want = distance(kArch.at(kArch.nearest(Q, a, b)), Q);
        // Distances are compared because near a minimum they change far less than the parameter,
        // so the spacing of the samples matters little.
        EXPECT_NEAR(distance(kArch.at(t), Q), want, 1e-6) << Q[0] << " " << Q[1] << " [" << a << ", " << b
                                                          << "] from " << start << " result " << r;
      }
}

TEST(CubicBezier, ClosestPointStopsAtAnEndWithThePointBehindIt)
{
  const Vec behind{-2, -1, 0};
  double t = 0.0;
  // At t = 0 the derivative is (3, 6, 1.5) and Q - P0 is (-2, -1, 0). Their product is -12, so
  // moving into the segment only increases the distance and t has to stay at 0.
  EXPECT_EQ(jxw_clspt_bez3_it(3, kArch.P0.data(), kArch.P1.data(), kArch.P2.data(), kArch.P3.data(), 0, 1,
                              behind.data(), -1.0, 1e-8, 8, &t),
            0);
  EXPECT_EQ(t, 0.0);
  // Within the distance tolerance of the end: 1 at once.
  t = 0.5;
  EXPECT_EQ(jxw_clspt_bez3_it(3, kArch.P0.data(), kArch.P1.data(), kArch.P2.data(), kArch.P3.data(), 0, 1,
                              kArch.P3.data(), 1e-9, 1e-8, 8, &t),
            1);
  EXPECT_EQ(t, 1.0);
}

TEST(CubicBezier, ClosestPointRejectsBadArgumentsWithoutWriting)
{
  const Vec Q{1, 1, 1};
  struct Case {
    int dim;
    double a, b, t;
  };
  // In order: a below 0, b above 1, a greater than b, dimension 0, and a start of 0.5 outside
  // [0.2, 0.4].
  for (const Case& c : std::vector<Case>{{3, -0.1, 1, 0.5}, {3, 0, 1.1, 0.5}, {3, 0.6, 0.4, 0.5},
                                         {0, 0, 1, 0.5}, {3, 0.2, 0.4, 0.5}}) {
    double t = c.t;
    EXPECT_EQ(jxw_clspt_bez3_it(c.dim, kArch.P0.data(), kArch.P1.data(), kArch.P2.data(), kArch.P3.data(), c.a,
                                c.b, Q.data(), -1, 1e-8, 8, &t),
              -1);
    // A rejected call must leave the caller's start value as it was.
    EXPECT_EQ(t, c.t);
  }
}

// Derives from KernelTest for its allocation counter, which the plain CubicBezier tests do
// without.
class CubicBezierScratch : public KernelTest {};

// Wide segments take their scratch from the memory hook and give it back.
TEST_F(CubicBezierScratch, WideSegmentsUseTheMemoryHook)
{
  const int dim = 20;
  Bez wide{Vec(dim), Vec(dim), Vec(dim), Vec(dim)};
  for (int i = 0; i < dim; ++i) {
    wide.P0[i] = std::sin(i);
    wide.P1[i] = 1 + std::cos(i);
    wide.P2[i] = 2 - std::sin(2 * i);
    wide.P3[i] = 3 + 0.5 * std::cos(3 * i);
  }
  Vec Q = wide.at(0.37);
  // Q is moved 0.01 off the curve point at t = 0.37, so the least distance is at most 0.01 and the
  // nearest parameter need not be exactly 0.37.
  Q[0] += 0.01;
  double t = 0.5;
  ASSERT_GE(jxw_clspt_bez3_it(dim, wide.P0.data(), wide.P1.data(), wide.P2.data(), wide.P3.data(), 0, 1, Q.data(),
                              -1, 1e-10, 8, &t),
            0);
  EXPECT_NEAR(distance(wide.at(t), Q), distance(wide.at(wide.nearest(Q, 0, 1)), Q), 1e-7);
  Vec T(dim, 0.0), P1(dim), P2(dim);
  // One unit vector along the first axis serves as the tangent at both ends.
  T[0] = 1.0;
  EXPECT_EQ(jxw_cr_bez3_fit(dim, wide.P0.data(), T.data(), wide.P3.data(), T.data(), Q.data(), P1.data(),
                            P2.data()),
            0);
  // The count covers the closest-point call and the fit together.
  EXPECT_GT(allocations().allocations, 0);
}

}  // namespace
