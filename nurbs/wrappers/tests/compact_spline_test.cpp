/*
 * Checks compact splines against the kernel splines they are built from, over a catalogue of
 * shapes and with small hand-made cases. Conversion is tested in both directions, and evaluation
 * is compared at knots from both sides and inside spans. Further tests cover the span search,
 * equal weights, the pool of evaluators and operations that change a spline in place. Evaluators
 * taken from the pool are shared state between calls, so a test that takes one also returns it.
 */
#include "nurbs/wrappers/compact_spline.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/tests/shape_checks.h"
#include "nurbs/wrappers/compact_spline_ops.h"
#include "nurbs/wrappers/spline_evaluator.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using CompactSplineTest = nurbs_test::KernelTest;
using zeNU::nuCompactSpline;

// Kernel evaluation from the left (side -1) or right at t, orders 0 .. n.
std::vector<std::vector<double>> kernelDerivatives(nu_spline* bs, double t, bool right, int n, int dim)
{
  std::vector<std::vector<double>> d(static_cast<std::size_t>(n + 1), std::vector<double>(static_cast<std::size_t>(dim)));
  std::vector<double*> out;
  // The pointers stay valid because d is not resized after this.
  for (auto& v : d) out.push_back(v.data());
  nu_eval1_n(t, O(bs), right ? 1 : -1, n, out.data());
  return d;
}

TEST_F(CompactSplineTest, KernelToCompactAndBack)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nuCompactSpline c(bs);
    EXPECT_EQ(c.getSpans(), bs->n);
    EXPECT_EQ(c.getDegree(), bs->m);
    EXPECT_EQ(c.isInputRational(), fixture.rat == 1) << fixture.name;
    // A homogeneous kernel spline (rat -1) carries its weight as an ordinary coordinate, so
    // dimension 3 becomes 4; a rational one (rat 1) keeps its dimension.
    EXPECT_EQ(c.getDim(), fixture.dim + (fixture.rat == -1 ? 1 : 0)) << fixture.name;
    // Outer knots repeat the neighbouring interval.
    const int m = bs->m, n = bs->n;
    // At degree 1 the extra knot coincides with the end knot.
    if (m == 1) {
      EXPECT_EQ(c.knot(-1), c.knot(0));
      EXPECT_EQ(c.knot(n + 1), c.knot(n));
    } else {
      // Mirrors the first interval outwards: knots 0 and 0.5 give -0.5, and a clamped end with 0
      // and 0 gives 0 again.
      EXPECT_DOUBLE_EQ(c.knot(-m), 2 * c.knot(1 - m) - c.knot(2 - m));
    }
    nu_spline* back = c.toNU();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rat, fixture.rat == 1 ? 1 : 0);
    // Same knots with their sharing, same points.
    const nu_cnode* x = nu_cnd_bs_left(bs);
    const nu_cnode* y = nu_cnd_bs_left(back);
    for (; x && y; x = x->next, y = y->next) {
      EXPECT_EQ(*x->t, *y->t) << fixture.name;
      if (x->next) {
        // Nodes of a repeated knot point to the same value, so sharing is compared by address and
        // not by number.
        EXPECT_EQ(x->t == x->next->t, y->t == y->next->t) << fixture.name;
      }
      // Nodes without a point are skipped.
      for (int k = 0; x->Pw && k < c.getDimh(); ++k) EXPECT_EQ(x->Pw[k], y->Pw[k]);
    }
    // The loop stops when either list ends, so this holds only if both ended together, with the
    // same number of nodes.
    EXPECT_EQ(x, y);
    nurbs_test::drop(back);
    nurbs_test::drop(bs);
  }
}

// Compact evaluation against kernel evaluation over the catalogue, from
// both sides of every knot and inside spans, every order up to m + 1.
TEST_F(CompactSplineTest, EvaluationEqualsTheKernel)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nuCompactSpline c(bs);
    const int m = bs->m, dim = c.getDim();
    // The comparison uses the converted spline and not bs, so that a homogeneous spline has the
    // same dimension on both sides.
    nu_spline* plain = c.toNU();  // the kernel form of the compact spline
    std::vector<double> params;
    for (int d = 0; d < c.getSpans(); ++d) {
      params.push_back(c.knot(d));
      // A point 70 % into the span: 0.35 for the span from 0 to 0.5. In an empty span it falls on
      // the knot itself.
      params.push_back(0.3 * c.knot(d) + 0.7 * c.knot(d + 1));
    }
    params.push_back(c.knot(c.getSpans()));
    zeNU::nuCompactSplineEval* e = zeNU::getSplineEvalCtx(&c);
    for (double t : params)
      for (bool right : {true, false}) {
        // Filled with 9.0, so a value that eval_n fails to write does not pass for a zero.
        std::vector<std::vector<double>> got(static_cast<std::size_t>(m + 2), std::vector<double>(static_cast<std::size_t>(dim), 9.0));
        std::vector<double*> out;
        for (auto& v : got) out.push_back(v.data());
        c.eval_n(*e, t, right, out.data(), m + 1);
        const auto want = kernelDerivatives(plain, t, right, m + 1, dim);
        // Orders above the degree come back zero (for rational splines too).
        for (int k = 0; k <= m; ++k)
          for (int i = 0; i < dim; ++i) {
            const double scale = 1 + std::fabs(want[k][i]);
            // The tolerance grows with the value and tenfold per order: a second derivative of 99
            // may differ by 1e-12 · 100 · 100 = 1e-8.
            EXPECT_NEAR(got[k][i], want[k][i], 1e-12 * scale * std::pow(10.0, k))
                << fixture.name << " t " << t << " right " << right << " order " << k;
          }
        for (double v : got[static_cast<std::size_t>(m + 1)]) EXPECT_EQ(v, 0.0);
      }
    zeNU::returnSplineEvalCtx(e);
    // The pooled forms agree with the caller's evaluator.
    double P[4], Q[4];
    c.eval(params[1], P);
    e = zeNU::getSplineEvalCtx(&c);
    c.eval(*e, params[1], Q);
    zeNU::returnSplineEvalCtx(e);
    // Exact equality, since both calls are expected to do the same arithmetic.
    for (int i = 0; i < dim; ++i) EXPECT_EQ(P[i], Q[i]);
    nurbs_test::drop(plain);
    nurbs_test::drop(bs);
  }
}

TEST_F(CompactSplineTest, SpanSearchAtKnots)
{
  const double knots[] = {0, 1, 1, 2, 3, 3, 3};  // spans 0..5, two of them empty, 5 trailing empty
  // Half the machine tolerance scaled by the domain length 3, so a parameter this far from a knot
  // must count as lying on it.
  const double eps = 3.0 * NU_tol_mach * 0.5;
  // The span expected for a parameter and side, with the value the parameter must have after the
  // call, since findInterval may change it.
  struct Case {
    double t;
    bool right;
    int form;
    int span;
    double moved;
  } cases[] = {
      {1.0 - eps, true, 0, 2, 1.0 - eps},  // the right span, skipping the empty one
      {1.0 + eps, false, 0, 0, 1.0 + eps}, // the left span
      {1.5, true, 0, 2, 1.5},
      {3.0 - eps, true, 0, 5, 3.0 - eps},  // capped at the last span
      {0.0, false, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    double t = c.t;
    // For 1 - eps from the right, a plain comparison would give span 0; taken as the knot 1, it
    // gives span 2, past the empty span between the two knots at 1.
    EXPECT_EQ(nuCompactSpline::findInterval(t, c.right, 6, c.form, 0.0, 3.0, knots, 0), c.span) << c.t << " " << c.right;
    EXPECT_EQ(t, c.moved);
  }
  // Closed: at the seam the parameter moves to the other end.
  const double closed[] = {0, 1, 2, 3};
  double t = 0.0;
  EXPECT_EQ(nuCompactSpline::findInterval(t, false, 3, 1, 0.0, 3.0, closed, 0), 2);
  EXPECT_EQ(t, 3.0);
  // Goes on from t = 3, which the call before left behind; from the right the end of the domain
  // becomes its start.
  EXPECT_EQ(nuCompactSpline::findInterval(t, true, 3, 1, 0.0, 3.0, closed, 2), 0);
  EXPECT_EQ(t, 0.0);
  t = 7.5;
  // Two whole periods of 3 come off: 7.5 - 6 = 1.5, which lies in span 2, from 1 to 2.
  EXPECT_EQ(nuCompactSpline::findInterval(t, true, 6, 2, 0.0, 3.0, knots, 4), 2);
  EXPECT_EQ(t, 1.5);
}

TEST_F(CompactSplineTest, HomogeneousSplinesAndEqualWeights)
{
  // A homogeneous 3-D kernel spline: a non-rational 4-D compact spline.
  const auto hom = nurbs_test::makeFixture("h", 2, 3, -1, nurbs_test::clampedKnots(2, {1}, 0.0, 2.0));
  nu_spline* bs = nurbs_test::buildSpline(hom);
  nuCompactSpline c(bs);
  EXPECT_EQ(c.getDim(), 4);
  EXPECT_FALSE(c.isInputRational());
  nu_spline* back = c.toNU();
  EXPECT_EQ(back->dim, 4);
  EXPECT_EQ(back->rat, 0);
  nurbs_test::drop(back);
  nurbs_test::drop(bs);

  // Weights all 2: evaluated through the plain points once decided.
  auto w2 = nurbs_test::makeFixture("w", 3, 2, 1, nurbs_test::clampedKnots(3, {0.5}, 0.0, 1.0));
  // Points are stored as x, y, weight, so the weights are at 2, 5, 8 and so on.
  for (std::size_t i = 2; i < w2.points.size(); i += 3) w2.points[i] = 2.0;
  bs = nurbs_test::buildSpline(w2);
  nuCompactSpline r(bs);
  double P[2], Q[2];
  r.eval(0.3, P);
  // The weights agree within 1e-8, so the spline no longer counts as rational, yet its weights
  // stay stored until toNonRational.
  r.setReallyRational(1e-8);
  EXPECT_FALSE(r.isReallyRational());
  r.eval(0.3, Q);
  EXPECT_NEAR(P[0], Q[0], 1e-15);
  r.toNonRational();
  // Three stored values per point become two, as the weight is gone.
  EXPECT_EQ(r.getDimh(), 2);
  r.eval(0.3, Q);
  EXPECT_NEAR(P[1], Q[1], 1e-15);
  r.modified();
  nurbs_test::drop(bs);

  std::string printed;
  // The lambda passed to print captures nothing and reaches the string through this static
  // pointer, which must be set before the call.
  static std::string* sink;
  sink = &printed;
  nuCompactSpline planar(1, 1, 0, 2, true);
  planar.print([](const char* line) { *sink += std::string(line) + "\n"; });
  // Dimension 2 but three numbers, because the weight is printed with the point.
  EXPECT_NE(printed.find("  cv: 0.000000 0.000000 0.000000 \n"), std::string::npos);
  EXPECT_NE(printed.find("nuCompactSpline: degree: 1\n"), std::string::npos);
}

TEST_F(CompactSplineTest, PoolsAreLastInFirstOut)
{
  // Empties what earlier work may have left, so that the sizes below count just the two evaluators
  // of this test.
  zeNU::releaseEvalCtxPools();
  zeNU::nuCompactSplineEval* a = zeNU::getSplineEvalCtx(3, 2, 2);
  zeNU::nuCompactSplineEval* b = zeNU::getSplineEvalCtx(3, 2, 2);
  EXPECT_NE(a, b);
  zeNU::returnSplineEvalCtx(a);
  zeNU::returnSplineEvalCtx(b);
  EXPECT_EQ(zeNU::splineEvalPoolSize(), 2);
  // The last one returned comes out first, even though other sizes are asked for: an evaluator is
  // not tied to the sizes it was first made for.
  EXPECT_EQ(zeNU::getSplineEvalCtx(2, 3, 4), b);
  zeNU::returnSplineEvalCtx(b);
  zeNU::releaseEvalCtxPools();
  EXPECT_EQ(zeNU::splineEvalPoolSize(), 0);
  // Without a lock hook nothing is pooled.
  nu_lock_init_func(nullptr, nullptr);
  zeNU::returnSplineEvalCtx(zeNU::getSplineEvalCtx(3, 2, 2));
  EXPECT_EQ(zeNU::splineEvalPoolSize(), 0);
  // Puts the counting hooks back and starts their counts afresh, so the stretch without hooks
  // leaves no trace in them.
  nu_lock_init_func(nurbs_test::countLock, nurbs_test::countUnlock);
  nurbs_test::locks() = nurbs_test::Locks{};
}

// Trims a periodic spline over its seam, then runs shape-preserving operations and offsets on
// small splines with known answers.
TEST_F(CompactSplineTest, TrimmingAcrossTheSeamAndOtherOperations)
{
  nu_spline* periodic = nurbs_test::periodicCubic();
  nuCompactSpline c(periodic);
  ASSERT_GT(c.getForm(), 0);
  bool changed = false;
  ASSERT_TRUE(zeNU::trim(c, -2.0, 3.0, changed));
  EXPECT_TRUE(changed);
  // The trimmed piece is open, even though it was cut from a periodic spline.
  EXPECT_EQ(c.getForm(), 0);
  double lo = 0, hi = 0;
  c.getDomain(lo, hi);
  EXPECT_EQ(lo, -2.0);
  EXPECT_EQ(hi, 3.0);
  for (double t : {-1.5, -0.2, 0.0, 2.5}) {
    double P[2];
    c.eval(t, P);
    // The period is 10, so -1.5 on the trimmed piece is 8.5 on the original.
    const std::vector<double> Q = nurbs_test::pointAt(periodic, t < 0 ? t + 10 : t);
    EXPECT_NEAR(P[0], Q[0], 1e-12) << t;
    EXPECT_NEAR(P[1], Q[1], 1e-12) << t;
  }
  // The range 5 to 6 lies wholly outside the domain from -2 to 3 and is refused.
  EXPECT_FALSE(zeNU::trim(c, 5.0, 6.0, changed));
  nurbs_test::drop(periodic);

  const auto fixture = nurbs_test::makeFixture("c", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 1, 2}, 0.0, 3.0));
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nuCompactSpline s(bs);
  EXPECT_TRUE(zeNU::hasMultiKnot(s));
  EXPECT_TRUE(zeNU::hasMultipleEndKnots(s));
  // The spans 0 to 1, 1 to 2 and 2 to 3 count; the one between the two knots at 1 is empty.
  EXPECT_EQ(zeNU::numNonTrivialSpans(s), 3);
  ze::vector<double> values;
  ze::vector<int> mults;
  zeNU::getKnotMults(s, values, mults);
  EXPECT_EQ(values, (ze::vector<double>{0, 1, 2, 3}));
  // The end knots count once each although the spline is clamped there; the inner knot 1 counts
  // twice.
  EXPECT_EQ(mults, (ze::vector<int>{1, 2, 1, 1}));
  // None of the next three operations may change the shape. Reversal takes t to 3 - t and the new
  // domain adds 10, so 1 goes to 2 and then to 12.
  zeNU::raiseDegree(s, 4);
  EXPECT_EQ(s.getDegree(), 4);
  zeNU::reverse(s);
  zeNU::reparameterise(s, 10.0, 13.0);
  double P[3];
  s.eval(12.0, P);  // 12 on the reversed curve is 1 on the original
  const auto expected = nurbs_test::ReferenceSpline(fixture).evaluate(1.0, 0, false)[0];
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(P[i], expected[static_cast<std::size_t>(i)], 1e-12);
  // One span of degree 0 does not vary at all, the limiting case for both checks below.
  nuCompactSpline single(1, 0, 0, 2, false);
  EXPECT_EQ(zeNU::isSplineMonotonic(single, 0), 2);
  EXPECT_TRUE(zeNU::isSplineISO(single, 1, 1e-9));
  nurbs_test::drop(bs);

  // The offset point beside a line along x within the xy plane.
  nu_spline* line = nurbs_test::buildSpline({"l", 1, 3, 0, {0, 1}, {0, 0, 0, 1, 0, 0}});
  nuCompactSpline l(line);
  const zeLinear::Plane plane(zeLinear::Point(0, 0, 0), zeLinear::Normal(zeLinear::Vector(0, 0, 1)));
  double off[3];
  // The point at 0.25 is (0.25, 0, 0). The flag picks the side: true moves it by 2 along +y, the
  // plane normal crossed with the line's direction, and false along -y.
  zeNU::evalOffset(l, 0.25, 2.0, plane, true, off);
  EXPECT_NEAR(off[0], 0.25, 1e-15);
  EXPECT_NEAR(off[1], 2.0, 1e-15);
  zeNU::evalOffset(l, 0.25, 2.0, plane, false, off);
  EXPECT_NEAR(off[1], -2.0, 1e-15);
  nurbs_test::drop(line);
}

}  // namespace
