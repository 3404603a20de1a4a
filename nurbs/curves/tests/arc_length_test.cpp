#include "nurbs/curves/arc_length.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/span_lookup.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using ArcLengthTest = nurbs_test::KernelTest;
using nurbs_test::drop;

// The length by adaptive Gauss–Kronrod over every span (the oracle).
double referenceLength(nu_spline* bs)
{
  double total = 0.0;
  for (nu_cnode* c = bs->node0; c != bs->noden; c = c->next) {
    if (c->t == c->next->t) continue;
    auto speed = [&](double t) {
      std::vector<double> P(static_cast<std::size_t>(bs->dim)), D(P.size());
      double* out[2] = {P.data(), D.data()};
      bs->node = c;
      nu_eval_span_n(t, 1, bs, out);
      return nu_v_len(D.data(), bs->dim);
    };
    total += boost::math::quadrature::gauss_kronrod<double, 61>::integrate(speed, *c->t, *c->next->t, 15u, 1e-14);
  }
  return total;
}

TEST_F(ArcLengthTest, LengthsByTheRuleThatFitsTheSpan)
{
  // Degree 1: the legs of the control polygon.
  nu_spline* poly = nurbs_test::buildSpline({"p", 1, 2, 0, {0, 1, 3}, {0, 0, 3, 4, 3, 0}});
  int count = -1;
  EXPECT_EQ(nu_len_bs(poly, 0.001, &count), 9.0);
  EXPECT_EQ(count, 0);
  drop(poly);

  // The rational circle measured by the three-point arc rule.
  nu_spline* circle = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  circle->ctype = NU_CIRCLE;
  EXPECT_NEAR(nu_len_bs(circle, 0.001, &count), 2 * std::numbers::pi, 1e-14);
  drop(circle);

  // A cubic path within the tolerance of the oracle.
  nu_spline* path = nurbs_test::buildSpline(
      {"path", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 2, 3}, 0.0, 4.0), {0, 0, 1, 0.5, 2, 0, 3, 1, 4, 0, 5, 1, 6, 0}});
  EXPECT_NEAR(nu_len_bs(path, 1e-6, &count), referenceLength(path), 1e-6);
  drop(path);
  // The catalogue's speeds come close to 0 in places, where Romberg's
  // stopping rule is optimistic: within ten times the tolerance.
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    const double expected = referenceLength(bs);
    EXPECT_NEAR(nu_len_bs(bs, 1e-6, &count), expected, 1e-5) << fixture.name;
    EXPECT_EQ(count, 0);
    drop(bs);
  }

  const double a[2] = {1, 0}, b[2] = {-1, 0}, m[2] = {0, 0}, far[2] = {3, 0};
  EXPECT_NEAR(nu_len_carc_3pt(a, b, a, 2), std::numbers::pi * 2.0, 1e-15);
  EXPECT_EQ(nu_len_carc_3pt(b, m, a, 2), 2.0);
  EXPECT_EQ(nu_len_carc_3pt(a, a, far, 2), 0.0);
  const double q0[2] = {1, 0}, q1[2] = {std::sqrt(0.5), std::sqrt(0.5)}, q2[2] = {0, 1};
  EXPECT_NEAR(nu_len_carc_3pt(q0, q1, q2, 2), std::numbers::pi / 2, 1e-15);
}

TEST_F(ArcLengthTest, TheCacheAnswersEqualOrLooserRequests)
{
  // A double knot: the zero-length span gets no record.
  auto fixture = nurbs_test::makeFixture("c", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 1, 2}, 0.0, 3.0));
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  int count = 0;
  const double length = nu_len_bs(bs, 0.01, &count);
  const nu_lbs* cache = nu_lbs_of(bs);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->tol, 0.01);
  int records = 0;
  for (const nu_lsp* r = cache->spans; r; r = r->next == cache->spans ? nullptr : r->next) ++records;
  EXPECT_EQ(records, 3);
  // Moving a point without dropping the cache shows whether it is used.
  bs->node0->next->Pw[0] += 1.0;
  EXPECT_EQ(nu_len_bs(bs, 0.01, &count), length);
  EXPECT_EQ(nu_len_bs(bs, 0.5, &count), length);
  EXPECT_NE(nu_len_bs(bs, 0.001, &count), length);
  EXPECT_EQ(nu_lbs_of(bs)->tol, 0.001);
  EXPECT_EQ(nu_len_bs(bs, 0.0, &count), nu_len_bs(bs, NU_tol_dist, &count));
  drop(bs);

  // The count of spans that did not converge is kept with the cached
  // length (Romberg's rule accepts nearly everything finite, so the record
  // is marked by hand here).
  bs = nurbs_test::buildSpline({"q", 2, 2, 0, {0, 0, 1, 1}, {0, 0, 1, 0, -0.5, 0}});
  const double estimate = nu_len_bs(bs, 1e-9, &count);
  EXPECT_NEAR(estimate, 1.3, 1e-4);  // a kinked speed fools the stopping rule early
  nu_lbs_of(bs)->failed = 1;
  EXPECT_EQ(nu_len_bs(bs, 1e-9, &count), estimate);
  EXPECT_EQ(count, 1);
  drop(bs);
}

TEST_F(ArcLengthTest, CurvesSumTheirSplines)
{
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::segment(0, 0, 3, 4, 0, 1), nurbs_test::segment(3, 4, 3, 0, 1, 2)});
  int count = -1;
  EXPECT_EQ(nu_len_crv(crv, 0.0, &count), 9.0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(nu_lbs_of(crv->bs0)->tol, NU_tol_dist / 2);
  nu_db_crv(&crv);
  EXPECT_EQ(nu_len_bs(nullptr, 1.0, &count), 0.0);
}

}  // namespace
