/*
 * Checks evaluation, span lookup, form classification and curvature helpers against a reference
 * evaluator, exact polynomials and shapes with known answers. Fixtures are turned into kernel
 * splines, and both sides are then sampled at the same parameters. A lookup leaves its answer in
 * the spline's current node, so lookup order matters and some tests seed or reset that node first.
 * Form values steer evaluation outside the domain: 0 (open) extrapolates, 2 (periodic) wraps, and
 * 1 means closed without being periodic. Several tests set the form to 0 before evaluating, to fix
 * the open behaviour.
 */
#include "nurbs/curves/curve_eval.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/span_lookup.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using CurveEvalTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::SplineFixture;

// Sample parameters: every knot of the domain and points between them.
std::vector<double> samples(const SplineFixture& s, const ReferenceSpline& ref)
{
  std::vector<double> t;
  for (double k : s.knots)
    if (k >= ref.start() && k <= ref.end()) t.push_back(k);
  // The 41 points lie strictly inside the domain: on [0, 3] the first is 3 * 0.37 / 41, about
  // 0.027. Repeated knots were pushed once per occurrence above, which only repeats a check.
  for (int i = 0; i <= 40; ++i) t.push_back(ref.start() + (ref.end() - ref.start()) * (i + 0.37) / 41.0);
  return t;
}

// Exact comparison is enough because samples() copies knots unchanged. The domain ends are
// excluded, since the curve has a polynomial piece on one side of them only.
bool isInteriorKnot(const SplineFixture& s, const ReferenceSpline& ref, double t)
{
  if (t <= ref.start() || t >= ref.end()) return false;
  for (double k : s.knots)
    if (k == t) return true;
  return false;
}

TEST_F(CurveEvalTest, MatchesTheReferenceEvaluatorAtEveryOrder)
{
  for (const SplineFixture& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nu_set_form_bs_value(bs, 0);
    ReferenceSpline ref(fixture);
    // Going two orders past the degree exercises derivatives that vanish for polynomials but
    // generally not for rational curves.
    int order = fixture.m + 2, d = fixture.dim;
    std::vector<double> storage(static_cast<std::size_t>(order + 1) * d);
    std::vector<double*> out(static_cast<std::size_t>(order) + 1);
    for (int k = 0; k <= order; ++k) out[static_cast<std::size_t>(k)] = &storage[static_cast<std::size_t>(k) * d];
    for (double t : samples(fixture, ref)) {
      for (int side : {1, -1}) {
        // The requested side matters only at interior knots. On a domain [0, 3] with a knot at 1,
        // side -1 takes the left piece at 1, both sides take the right piece at 0, and both take
        // the left piece at 3.
        bool fromLeft = t >= ref.end() || (side < 0 && isInteriorKnot(fixture, ref, t));
        auto expected = ref.evaluate(t, order, fromLeft);
        int r = nu_eval1_n(t, O(bs), side, order, out.data());
        ASSERT_GE(r, 0) << fixture.name << " t=" << t;
        for (int k = 0; k <= order; ++k)
          for (int x = 0; x < d; ++x) {
            double want = expected[k][x], got = out[k][x];
            // A polynomial piece of degree m has exactly zero derivatives above m, so no tolerance
            // is allowed; a rational quotient goes on to the reference comparison.
            if (!fixture.rat && k > fixture.m) {
              EXPECT_EQ(got, 0.0) << fixture.name;
              continue;
            }
            EXPECT_NEAR(got, want, 1e-9 * (1.0 + std::fabs(want)))
                << fixture.name << " t=" << t << " side=" << side << " order=" << k;
          }
      }
    }
    nu_db_bs(&bs);
  }
}

TEST_F(CurveEvalTest, OneSidedResultsAtADoubleKnot)
{
  // A double knot leaves a cubic with 3 - 2 = 1 continuous derivative. The result is 1 only when a
  // requested derivative jumps, so the same parameter gives 1 up to order two and 0 up to order
  // one.
  SplineFixture fixture = nurbs_test::makeFixture("c", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 1, 2}, 0, 3));
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nu_set_form_bs_value(bs, 0);
  double p[2], d1[2], d2[2];
  EXPECT_EQ(nu_evalb1_2(1.0, O(bs), p, d1, d2), 1);  // second derivative jumps
  EXPECT_EQ(nu_evalb1_1(1.0, O(bs), p, d1), 0);      // first is continuous
  EXPECT_EQ(nu_eval1_2(1.0, O(bs), p, d1, d2), 1);
  EXPECT_EQ(nu_eval1_2(0.5, O(bs), p, d1, d2), 0);
  nu_db_bs(&bs);
}

TEST_F(CurveEvalTest, OpenDomainsExtrapolateTheEndPolynomial)
{
  // Relies on the catalogue's order; the buffers below hold at most three coordinates.
  SplineFixture fixture = nurbs_test::splineCatalogue()[2];  // clamped cubic
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nu_set_form_bs_value(bs, 0);
  ReferenceSpline ref(fixture);
  int m = fixture.m, d = fixture.dim;
  for (double end : {ref.start(), ref.end()}) {
    auto at = ref.evaluate(end, m, end == ref.end());
    double h = end == ref.end() ? 0.4 : -0.4;
    double p[3];
    EXPECT_EQ(nu_eval1_0(end + h, O(bs), p), 0);
    for (int x = 0; x < d; ++x) {
      std::vector<double> taylor(static_cast<std::size_t>(m) + 1);
      for (int k = 0; k <= m; ++k) taylor[static_cast<std::size_t>(k)] = at[k][x];
      // A polynomial of degree m equals its Taylor expansion with m + 1 terms, so the expected
      // value is exact up to rounding even at a distance of 0.4. The derivatives are passed
      // without dividing by factorials.
      EXPECT_NEAR(p[x], nu_eval_taylor_fn_0(h, taylor.data(), m), 1e-9);
    }
    double* out[1] = {p};
    EXPECT_EQ(nu_eval_bs_n(end + h, 0, bs, out), 0);
  }
  double p[3];
  EXPECT_EQ(nu_eval_bs_0(std::nan(""), bs, p), -1);
  nu_db_bs(&bs);
}

TEST_F(CurveEvalTest, ZeroWeightAndMissingData)
{
  // The weight runs as 1 - 2t: it is 0 at t = 0.5, where no finite point exists, and 0.5 at t =
  // 0.25, where evaluation succeeds.
  SplineFixture fixture{"line through infinity", 1, 2, -1, {0, 1}, {0, 0, 1, 1, 1, -1}};
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nu_set_form_bs_value(bs, 0);
  double p[2];
  EXPECT_EQ(nu_eval1_0(0.5, O(bs), p), -1);
  EXPECT_EQ(nu_eval1_0(0.25, O(bs), p), 0);
  EXPECT_EQ(nu_eval_span_0(0.5, nullptr, p), -4);
  double* none[3] = {nullptr, nullptr, nullptr};
  // Null output slots are accepted and still give success, whereas a negative order is refused.
  EXPECT_EQ(nu_eval1_n(0.25, O(bs), 1, 2, none), 0);
  EXPECT_EQ(nu_eval1_n(0.25, O(bs), 1, -1, none), -1);
  nu_db_bs(&bs);
}

TEST_F(CurveEvalTest, EvaluationAllocatesNothingUpToDegreeSix)
{
  for (const SplineFixture& fixture : nurbs_test::splineCatalogue()) {
    if (fixture.m > 6) continue;
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    // Asking for the form before reading the counter keeps any allocation made by that call out of
    // the measurement.
    nu_get_form_bs(bs);
    long before = nurbs_test::allocations().allocations;
    double p[3], d1[3], d2[3];
    ReferenceSpline ref(fixture);
    for (int i = 0; i <= 10; ++i) nu_eval1_2(ref.start() + i * (ref.end() - ref.start()) / 10, O(bs), p, d1, d2);
    EXPECT_EQ(nurbs_test::allocations().allocations, before) << fixture.name;
    nu_db_bs(&bs);
  }
}

// The cubic with knots 0,0,0,1,1,2,2,2: node0 is the third node.
struct DoubleKnotCubic {
  // Owned by this struct and released in its destructor; a copy would release the same spline
  // twice.
  nu_spline* bs;
  DoubleKnotCubic()
  {
    SplineFixture fixture = nurbs_test::makeFixture("c", 3, 2, 0, {0, 0, 0, 1, 1, 2, 2, 2});
    bs = nurbs_test::buildSpline(fixture);
    nu_set_form_bs_value(bs, 0);
  }
  ~DoubleKnotCubic() { nu_db_bs(&bs); }
  // Both accessors read the current span, so their values change with each lookup.
  double start() const { return *bs->node->t; }
  double end() const { return *bs->node->next->t; }
};

TEST_F(CurveEvalTest, LookupTieBreaksNeverLandOnAnEmptySpan)
{
  DoubleKnotCubic c;
  EXPECT_EQ(nu_find_cnode_l(1.0, c.bs), 1);
  EXPECT_EQ(c.start(), 0.0);
  EXPECT_EQ(c.end(), 1.0);
  EXPECT_EQ(nu_find_cnode_r(1.0, c.bs), 1);
  EXPECT_EQ(c.start(), 1.0);
  EXPECT_EQ(c.end(), 2.0);

  // The plain lookup has no preferred side: at a knot it keeps the current span if that span
  // touches the knot. Seeding with 0.5 therefore gives [0, 1] and seeding with 1.5 gives [1, 2].
  nu_find_cnode(0.5, c.bs);
  EXPECT_EQ(nu_find_cnode(1.0, c.bs), 1);
  EXPECT_EQ(c.end(), 1.0);  // the current span holds the knot
  nu_find_cnode(1.5, c.bs);
  EXPECT_EQ(nu_find_cnode(1.0, c.bs), 1);
  EXPECT_EQ(c.start(), 1.0);

  // Nothing lies left of the start or right of the end, so the one-sided lookups answer 0 there
  // while the plain one still succeeds.
  EXPECT_EQ(nu_find_cnode_l(0.0, c.bs), 0);
  EXPECT_EQ(nu_find_cnode_r(2.0, c.bs), 0);
  EXPECT_EQ(nu_find_cnode(0.0, c.bs), 1);
  EXPECT_EQ(nu_find_cnode(2.0, c.bs), 1);
  for (double t : {-1.0, 0.0, 0.3, 1.0, 1.7, 2.0, 3.0}) {
    for (auto find : {nu_find_cnode, nu_find_cnode_l, nu_find_cnode_r}) {
      find(t, c.bs);
      // Compares knot pointers, not values: neighbouring nodes sharing one stored knot would bound
      // an empty span.
      EXPECT_NE(c.bs->node->t, c.bs->node->next->t) << t;
    }
  }
  EXPECT_EQ(nu_n_sp_in_bs(c.bs), 2);
  EXPECT_EQ(nu_span_count(O(c.bs)), 2);
}

using nurbs_test::periodicCubic;

TEST_F(CurveEvalTest, PeriodicSplinesWrapTheParameter)
{
  nu_spline* bs = periodicCubic();
  EXPECT_EQ(nu_get_form_bs(bs), 2);
  const struct {
    double t, at;
  } cases[] = {{23.0, 3.0}, {-4.0, 6.0}, {10.0, 10.0}, {20.0, 10.0}};
  // The direct lookup of the equivalent parameter supplies the expected node. Resetting to node0
  // then forces the second lookup to find it unaided. With period 10, 23 becomes 3 and -4 becomes
  // 6, while 20 stays at the end, 10.
  for (const auto& c : cases) {
    nu_find_cnode(c.at, bs);
    nu_cnode* expected = bs->node;
    bs->node = bs->node0;
    EXPECT_EQ(nu_find_cnode(c.t, bs), 1) << c.t;
    EXPECT_EQ(bs->node, expected) << c.t;
  }
  // Unlike the lookup, this reduction sends the end of the period to its start, so 10 becomes 0.
  double t = 10.0;
  nu_cnd_bs_t_mod(bs, &t);
  EXPECT_EQ(t, 0.0);
  t = -4.0;
  nu_cnd_bs_t_mod(bs, &t);
  EXPECT_EQ(t, 6.0);

  double p13[2], p3[2];
  EXPECT_EQ(nu_eval1_0(13.0, O(bs), p13), 0);
  EXPECT_EQ(nu_eval1_0(3.0, O(bs), p3), 0);
  EXPECT_NEAR(p13[0], p3[0], 1e-12);
  EXPECT_NEAR(p13[1], p3[1], 1e-12);
  double* out[1] = {p13};
  EXPECT_EQ(nu_eval_bs_n(13.0, 0, bs, out), 1);
  EXPECT_NEAR(p13[1], p3[1], 1e-12);

  // Endless parameters and an empty period are refused, never looped on.
  EXPECT_EQ(nu_find_cnode(HUGE_VAL, bs), 0);
  EXPECT_EQ(nu_find_cnode(std::nan(""), bs), 0);
  // Subtracting 10 from 1e300 leaves a double unchanged, so wrapping one period at a time would
  // not finish; a finite parameter must still be accepted.
  EXPECT_EQ(nu_find_cnode(1e300, bs), 1);
  EXPECT_EQ(nu_eval1_0(-HUGE_VAL, O(bs), p3), -1);
  nu_db_bs(&bs);
}

TEST_F(CurveEvalTest, FormsAndTypes)
{
  // A tiny spline is open without further tests.
  nu_spline* tiny = nu_bld_bs_kn(2, nullptr, nullptr, 0, 2, 2, 0, -2, 1);
  nu_cnode* c = tiny->node0;
  // The first and last points coincide, yet the answer is open because the small extent is decided
  // on first.
  const double pts[4][2] = {{0, 0}, {3e-7, 0}, {3e-7, 4e-7}, {0, 0}};
  for (const auto& p : pts) {
    nu_V_copy(p, c->Pw, 2);
    c = c->next;
  }
  EXPECT_EQ(nu_get_form_bs(tiny), 0);
  nu_db_bs(&tiny);

  nu_spline* p = periodicCubic();
  EXPECT_EQ(nu_get_form_bs(p), 2);
  // Clamping the seam makes it closed but not periodic.
  SplineFixture circle = nurbs_test::rationalCircle();
  nu_spline* bs = nurbs_test::buildSpline(circle);
  EXPECT_EQ(nu_get_form_bs(bs), 1);
  nu_db_bs(&bs);
  nu_db_bs(&p);

  // With end weights of 1, the conic type follows the sign of w1² - 1: -0.5 gives an ellipse, 0 a
  // parabola and 3 a hyperbola.
  const struct {
    double w1;
    int type;
  } weights[] = {{std::sqrt(0.5), NU_ELLIPSE}, {1.0, NU_PARABOLA}, {2.0, NU_HYPERBOLA}};
  for (const auto& w : weights) {
    SplineFixture fixture{"conic", 2, 2, 1, {0, 0, 1, 1}, {1, 0, 1, 1, 1, w.w1, 0, 1, 1}};
    nu_spline* conic = nurbs_test::buildSpline(fixture);
    EXPECT_EQ(nu_set_type_bs(conic), w.type) << w.w1;
    nu_db_bs(&conic);
  }
}

}  // namespace

namespace {

TEST_F(CurveEvalTest, PowerFormAndBezierSpans)
{
  // P(s) = (1 + 2s + 3s² + 4s³, s) on [0, 1], then the same on [2, 4].
  for (int type : {NU_POWER01, NU_POWER}) {
    nu_spline* bs = nu_bld_bs_Bez(2, type, 3, 0, 0);
    *bs->node0->t = 2.0;
    *bs->noden->t = 4.0;
    // Node k holds the coefficient of the k-th power, lowest first.
    const double coefficients[4][2] = {{1, 0}, {2, 1}, {3, 0}, {4, 0}};
    nu_cnode* c = bs->node0;
    for (const auto& a : coefficients) {
      nu_V_copy(a, c->Pw, 2);
      c = c->next;
    }
    // POWER01 takes s directly, while POWER maps t = 3 on [2, 4] to s = 0.5. The chain rule then
    // multiplies the k-th derivative by 0.5 to the power k: the first x derivative is 8 in s but 4
    // in t.
    double t = type == NU_POWER01 ? 0.5 : 3.0, s = 0.5, scale = type == NU_POWER01 ? 1.0 : 0.5;
    double store[5][2];
    nu_cpoint records[5];
    nu_set_cpn(records, &store[0][0], 4, 2);
    ASSERT_EQ(nu_eval_pow(t, 4, bs, records), 0);
    EXPECT_DOUBLE_EQ(store[0][0], 1 + 2 * s + 3 * s * s + 4 * s * s * s);
    EXPECT_DOUBLE_EQ(store[1][0], scale * (2 + 6 * s + 12 * s * s));
    EXPECT_DOUBLE_EQ(store[2][0], scale * scale * (6 + 24 * s));
    EXPECT_DOUBLE_EQ(store[3][0], scale * scale * scale * 24);
    EXPECT_EQ(store[4][0], 0.0);
    double d[2];
    EXPECT_EQ(nu_eval_pow_dP(t, bs, d), 0);
    EXPECT_DOUBLE_EQ(d[1], scale);
    nu_db_bs(&bs);
  }

  // A Bezier piece of type BEZIER01 whose span runs over [2, 5] is
  // evaluated on [0, 1]; its knots come back afterwards.
  nu_spline* bez = nu_bld_bs_Bez(1, NU_BEZIER01, 2, 0, 0);
  *bez->node0->t = 2.0;
  *bez->noden->t = 5.0;
  // Control values 0, 2, 4 make the piece linear, so 0.5 on [0, 1] gives 2. Read against the
  // stored span [2, 5], the same parameter would give -2.
  bez->node0->Pw[0] = 0;
  bez->node0->next->Pw[0] = 2;
  bez->noden->Pw[0] = 4;
  double v;
  nu_cpoint one;
  one.next = one.prev = nullptr;
  one.P = &v;
  EXPECT_EQ(nu_eval_Bez(0.5, 0, bez, &one), 1);
  EXPECT_DOUBLE_EQ(v, 2.0);
  EXPECT_EQ(*bez->node0->t, 2.0);
  EXPECT_EQ(*bez->noden->t, 5.0);
  EXPECT_EQ(nu_eval_Bez(1.5, 0, bez, &one), 0);
  EXPECT_EQ(nu_eval_Bez(0.5, 0, nullptr, &one), -2);
  nu_db_bs(&bez);
}

TEST_F(CurveEvalTest, FrenetFramesAndSignedCurvature)
{
  // A helix (r cos t, r sin t, c t) at t = 0.
  const double r = 2.0, c = 0.5;
  // Here D1 × D2 = (0, -1, 4), so κ = √17 / 4.25^1.5 = 2 / 4.25 and τ = 2 / 17 = 0.5 / 4.25.
  const double D1[3] = {0, r, c}, D2[3] = {-r, 0, 0}, D3[3] = {0, -r, 0};
  double T[3], N[3], B[3], kappa, tau;
  EXPECT_EQ(nu_frenet_3der(D1, D2, D3, 1e-12, T, N, B, &kappa, &tau), 0);
  EXPECT_NEAR(kappa, r / (r * r + c * c), 1e-14);
  EXPECT_NEAR(tau, c / (r * r + c * c), 1e-14);
  EXPECT_NEAR(N[0], -1.0, 1e-14);
  const double line1[3] = {1, 1, 0}, zero[3] = {0, 0, 0};
  // Result 2 means zero curvature with a usable tangent; result 1 means the first derivative
  // vanishes.
  EXPECT_EQ(nu_frenet_3der(line1, zero, zero, 1e-12, T, N, B, &kappa, &tau), 2);
  EXPECT_EQ(kappa, 0.0);
  EXPECT_NEAR(T[0], std::sqrt(0.5), 1e-15);
  EXPECT_EQ(nu_frenet_3der(zero, line1, zero, 1e-12, T, N, B, &kappa, &tau), 1);

  // A counter-clockwise circle of radius 2.
  const double d1[2] = {0, 2}, d2[2] = {-2, 0};
  // The cross product is 0 * 0 - 2 * (-2) = 4 and the speed cubed is 8, giving 0.5; a last
  // argument of 1 flips the sign.
  EXPECT_DOUBLE_EQ(nu_curva_sgn(d1, d2, nullptr, 0), 0.5);
  EXPECT_DOUBLE_EQ(nu_curva_sgn(d1, d2, nullptr, 1), -0.5);
  // With a zero first derivative the quotient is undefined, and -1e10 is returned as a marker.
  EXPECT_EQ(nu_curva_sgn(zero, d2, nullptr, 0), -1e10);
}

}  // namespace
