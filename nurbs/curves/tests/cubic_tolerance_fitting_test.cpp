/*
 * Fits cubic splines to point lists and to existing splines and measures how far the data lies
 * from the result. The data comes from sampled formulas, and miss samples each fit densely, so the
 * tolerance is tested on the curve and not only at its knots. Further tests pin down the number of
 * starting spans, the fallback to the interpolant, degenerate input, the abort hook and the
 * statuses of the least-squares fit. Two globals take part, the evaluation counter and the abort
 * hook, and the tests that use them have to set or restore them.
 */
#include "nurbs/curves/cubic_tolerance_fitting.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/power_form.h"
#include "nurbs/curves/procedural_data.h"
#include "nurbs/tests/fit_checks.h"
#include "nurbs/tests/point_lists.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using CubicToleranceFittingTest = nurbs_test::KernelTest;
using nurbs_test::Coords;
using nurbs_test::DeBoorCurve;
using Points = std::vector<std::vector<double>>;

Points sampled(int count, const std::function<Coords(double)>& f)
{
  Points P;
  // Divides by count - 1 so that both s = 0 and s = 1 are included; count must be at least 2.
  for (int i = 0; i < count; ++i) P.push_back(f(static_cast<double>(i) / (count - 1)));
  return P;
}

// One named data set; the name appears in failure messages and dim must match the length of each
// point.
struct Data {
  std::string name;
  int dim;
  Points points;
};

// The kinked set has 31 samples, so number 12 lies at s = 12 / 30 = 0.4, on the corner itself. The
// set with five points leaves little room before a fit has as many spans as the interpolant.
std::vector<Data> openData()
{
  return {
      {"helix", 3, sampled(60, [](double s) { return Coords{std::cos(9 * s), std::sin(9 * s), 2 * s}; })},
      {"wave", 2, sampled(200, [](double s) { return Coords{4 * s, 0.5 * std::sin(12 * s) + s * s}; })},
      {"kinked", 2, sampled(31, [](double s) { return Coords{s, std::fabs(s - 0.4) + 0.02 * std::sin(40 * s)}; })},
      {"few", 3, {{0, 0, 0}, {1, 0.5, 0}, {2, 0.2, 0.3}, {3, 1, 0.1}, {4, 0.4, 0}}},
  };
}

// The data's distance to the fit, sampled densely on the fit.
double miss(nu_spline* fit, const Points& P) { return nurbs_test::worstMiss(P, DeBoorCurve(fit).samples(64)); }

TEST_F(CubicToleranceFittingTest, OpenFitsStayWithinTheToleranceOfTheirData)
{
  for (const Data& d : openData()) {
    nurbs_test::PointList list(d.dim, d.points);
    for (double tol : {0.1, 0.01, 1e-3}) {
      int status = -1;
      nu_spline* fit = nu_bs_cub_fit_cpl(list.get(), tol, nullptr, 0, nullptr, 0, 0, &status);
      ASSERT_NE(fit, nullptr) << d.name << " " << tol;
      EXPECT_EQ(status, 0) << d.name;
      EXPECT_EQ(fit->m, 3);
      EXPECT_EQ(fit->rat, 0);
      EXPECT_EQ(fit->ctype, 0);
      // The interpolant through all points is the upper limit; a fit never needs more spans than
      // that.
      EXPECT_LE(fit->n, static_cast<int>(d.points.size()) - 1);
      EXPECT_LT(miss(fit, d.points), tol * (1 + 1e-6)) << d.name << " " << tol;
      // Both ends are the data's.
      const DeBoorCurve curve(fit);
      // The curve's end point is given twice as the target, so the distance measured is the one to
      // that single point.
      EXPECT_LT(nurbs_test::worstMiss({d.points.front()}, {curve.at(curve.start()), curve.at(curve.start())}),
                1e-12);
      EXPECT_LT(nurbs_test::worstMiss({d.points.back()}, {curve.at(curve.end()), curve.at(curve.end())}), 1e-12);
      nu_db_bs(&fit);
    }
  }
}

TEST_F(CubicToleranceFittingTest, StraightListsFitInTheFirstPassWithTheStartSpans)
{
  // The starting span count doubles as the list passes 10, 100 and 1000 points. Straight data
  // already fits with it, so the result still shows the starting count.
  const struct {
    int count;
    int spans;
  } cases[] = {{2, 1}, {10, 2}, {11, 4}, {100, 4}, {101, 8}, {1000, 8}, {1001, 16}};
  for (const auto& c : cases) {
    const Points P = sampled(c.count, [](double s) { return Coords{3 * s, -2 * s, s}; });
    nurbs_test::PointList list(3, P);
    int status = -1;
    nu_spline* fit = nu_bs_cub_fit_pts(list.get(), 1e-6, nullptr, 0, nullptr, 0, &status);
    ASSERT_NE(fit, nullptr) << c.count;
    EXPECT_EQ(fit->n, std::min(c.spans, c.count - 1)) << c.count;
    EXPECT_LT(miss(fit, P), 1e-6) << c.count;
    nu_db_bs(&fit);
  }
}

TEST_F(CubicToleranceFittingTest, AFitThatKeepsMissingEndsWithTheInterpolant)
{
  // Adding 0.5 before the cast recovers the sample number in spite of rounding; odd samples get
  // 0.3 and even ones 0, a zigzag that no smaller cubic follows within 1e-9.
  const Points P = sampled(25, [](double s) { return Coords{s, (static_cast<int>(s * 24 + 0.5) % 2) * 0.3}; });
  nurbs_test::PointList list(2, P);
  int status = -1;
  nu_spline* fit = nu_bs_cub_fit_cpl(list.get(), 1e-9, nullptr, 0, nullptr, 0, 0, &status);
  ASSERT_NE(fit, nullptr);
  // 25 points give 24 spans, one between each pair of neighbours, which is the interpolant.
  EXPECT_EQ(fit->n, 24);
  const DeBoorCurve curve(fit);
  const std::vector<double> t = curve.domainKnots();
  // The interpolant has one knot per point, so point k is looked up at knot k.
  for (std::size_t k = 0; k < P.size(); ++k)
    EXPECT_LT(nurbs_test::worstMiss({P[k]}, {curve.at(t[k]), curve.at(t[k])}), 1e-12);
  nu_db_bs(&fit);
  // The curve form holds the same spline.
  nu_curve* crv = nu_crv_cub_fit_cpl(list.get(), 1e-9, nullptr, 0, nullptr, 0, 0, &status);
  ASSERT_NE(crv, nullptr);
  EXPECT_EQ(crv->nbs, 1);
  EXPECT_EQ(crv->bs0->n, 24);
  nu_db_crv(&crv);
}

TEST_F(CubicToleranceFittingTest, ASpanInsideOneReferenceSpanPassesUnseen)
{
  nurbs_test::PointList list(2, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  int status = 0;
  nu_spline* Q = nu_bs_cub_intp_cpl(list.get(), nullptr, 0, nullptr, 0, 1, &status);  // knots 0, 1, 2, 3
  ASSERT_NE(Q, nullptr);
  // A cubic far from Q as a power-form span over [a, b].
  auto farSpan = [](double a, double b) {
    nu_spline* bez = nu_Bez_get(3, 0, 0, 2);
    *bez->node0->t = a;
    *bez->noden->t = b;
    int i = 0;
    for (nu_cnode* c = bez->node0; c; c = c->next, ++i) {
      c->Pw[0] = a + (b - a) * i / 3.0;
      c->Pw[1] = 10;
    }
    return nu_bs_Bez_to_pow(bez);
  };
  // The answer depends on whether a knot of Q lies strictly inside the span. Neither 1.2 to 1.8
  // nor 1 to 2 has one, so 1 is expected despite the distance; 0.5 to 1.5 contains knot 1, is
  // compared there and gives 0.
  const struct {
    double a, b;
    int fits;
  } cases[] = {{1.2, 1.8, 1}, {1.0, 2.0, 1}, {0.5, 1.5, 0}, {0.0, 3.0, 0}};
  for (const auto& c : cases) {
    nu_spline* P = farSpan(c.a, c.b);
    EXPECT_EQ(nu_bsP_fits_bsQ(P, Q, 0.01), c.fits) << c.a << " " << c.b;
    nu_Bez_ret(&P);
  }
  nu_db_bs(&Q);
}

// Closed point lists (the last point repeats the first).
Points closedRing(int count, double a, double b)
{
  Points P = sampled(count, [&](double s) {
    const double u = 2 * M_PI * s;
    return Coords{a * std::cos(u) + 0.2 * std::cos(3 * u), b * std::sin(u)};
  });
  // The sine of the rounded 2π is not exactly 0, so the first point is copied to make the closing
  // point identical.
  P.back() = P.front();
  return P;
}

TEST_F(CubicToleranceFittingTest, ClosedListsGivePeriodicFitsWithinTheTolerance)
{
  for (int count : {9, 40, 400})
    for (double tol : {0.05, 1e-3}) {
      const Points P = closedRing(count, 2, 1);
      nurbs_test::PointList list(2, P);
      int status = -1;
      nu_spline* fit = nu_bsp_cub_fit_cpl(list.get(), tol, 0, &status);
      ASSERT_NE(fit, nullptr) << count;
      EXPECT_EQ(fit->form, 2);
      // Three spans are the fewest a periodic fit may have here.
      EXPECT_GE(fit->n, 3);
      EXPECT_LT(miss(fit, P), tol * (1 + 1e-6)) << count << " " << tol;
      // Closed with matching first and second derivatives at the seam.
      double X0[2], D0[2], E0[2], X1[2], D1[2], E1[2];
      nu_eval_bs_2(*fit->node0->t, fit, X0, D0, E0);
      nu_eval_bs_2(*fit->noden->t - 1e-300, fit, X1, D1, E1);
      for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(X0[k], X1[k], 1e-9);
        EXPECT_NEAR(D0[k], D1[k], 1e-7);
      }
      nu_db_bs(&fit);
    }
  // Only two distinct points remain without the closing one, too few for a periodic cubic; a null
  // list is turned down as well.
  nurbs_test::PointList three(2, {{0, 0}, {1, 0}, {0, 0}});
  int status = 0;
  EXPECT_EQ(nu_bsp_cub_fit_cpl(three.get(), 0.1, 0, &status), nullptr);
  EXPECT_EQ(nu_bsp_cub_fit_cpl(nullptr, 0.1, 0, &status), nullptr);
}

// A procedural circle that counts its evaluations.
int evaluations = 0;

// Row k of v holds derivative k of (cos t, sin t). Orders above 2 and null output slots are
// skipped. Only the dimension is read from bs, so its control points have no influence on the
// curve.
int countingCircle(double t, int nd, nu_spline* bs, double** out)
{
  ++evaluations;
  const double v[3][2] = {{std::cos(t), std::sin(t)}, {-std::sin(t), std::cos(t)}, {-std::cos(t), -std::sin(t)}};
  for (int k = 0; k <= nd && k < 3; ++k)
    if (out[k])
      for (int i = 0; i < bs->dim; ++i) out[k][i] = v[k][i];
  return 0;
}

TEST_F(CubicToleranceFittingTest, SplineFitsSampleByTheToleranceAndKeepTheForm)
{
  // An open arc, evaluated procedurally: the samples are the evaluations.
  for (const auto& [tol, count] : {std::pair{0.2, 17}, {0.001, 500}, {0.00001, 1025}}) {
    nu_spline* arc = nurbs_test::buildSpline(
        nurbs_test::makeFixture("arc", 3, 2, 0, nurbs_test::clampedKnots(3, {1.0, 2.0}, 0.0, 3.0)));
    nu_prc_data* rec = nu_prc_bs_bld(arc, 0, 0, nullptr, nullptr, countingCircle, nullptr);
    // Attaches the procedure to the arc, so that evaluating the arc calls countingCircle instead
    // of using its control points.
    nu_sub_str_add(&arc->sub, rec, 23, static_cast<int>(sizeof(nu_prc_data)), 1);
    arc->form = 0;
    // Reset after the set-up and read right after the fit, so only the fit's own evaluations are
    // counted.
    evaluations = 0;
    int status = -1;
    nu_spline* fit = nu_cub_bs_fit(arc, tol, &status);
    EXPECT_EQ(evaluations, count) << tol;
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(status, 0);
    // The arc's knots run from 0 to 3, so s in [0, 1] is stretched by 3 to cover the same piece of
    // the circle.
    const Points on = sampled(301, [](double s) { return Coords{std::cos(3 * s), std::sin(3 * s)}; });
    EXPECT_LT(miss(fit, on), 1.5 * tol) << tol;
    nu_db_bs(&fit);
    nurbs_test::drop(arc);
  }
  // A periodic spline gives a periodic fit, within the tolerance of it.
  nu_spline* loop = nurbs_test::periodicCubic();
  Points on;
  // 401 samples over the loop's range from 0 to 10, both ends included.
  for (int i = 0; i <= 400; ++i) {
    double X[2];
    nu_eval_bs_0(10.0 * i / 400, loop, X);
    on.push_back({X[0], X[1]});
  }
  int status = -1;
  nu_spline* fit = nu_cub_bs_fit(loop, 0.001, &status);
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(fit->form, 2);
  EXPECT_LT(miss(fit, on), 1.5e-3);
  nu_db_bs(&fit);
  nu_db_bs(&loop);
}

TEST_F(CubicToleranceFittingTest, DegenerateSplinesGiveALineOrNothing)
{
  // All samples but the last coincide: a straight line between the two.
  nu_spline* hook = nurbs_test::buildSpline(
      {"hook", 1, 2, 0, {0, 15.0 / 16, 1}, {0, 0, 0, 0, 2, 1}});
  // The hook stays at the origin up to 15/16 and runs to (2, 1) only in the last sixteenth of its
  // range.
  int status = -1;
  nu_spline* fit = nu_cub_bs_fit(hook, 0.5, &status);
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(status, 0);
  double X[2];
  // The line has to end in the one sample that differs, the end point (2, 1).
  nu_eval_bs_0(*fit->noden->t, fit, X);
  EXPECT_NEAR(X[0], 2, 1e-12);
  EXPECT_NEAR(X[1], 1, 1e-12);
  nu_db_bs(&fit);
  nurbs_test::drop(hook);
  // Both control points are (1, 1), so the spline has no length and not even a line can be made:
  // null with status 1.
  nu_spline* point = nurbs_test::buildSpline({"point", 1, 2, 0, {0, 1}, {1, 1, 1, 1}});
  EXPECT_EQ(nu_cub_bs_fit(point, 0.5, &status), nullptr);
  EXPECT_EQ(status, 1);
  // A tolerance of 0 gives null too.
  EXPECT_EQ(nu_cub_bs_fit(point, 0, &status), nullptr);
  nurbs_test::drop(point);
}

TEST_F(CubicToleranceFittingTest, AnAbortEndsAFitWithNothing)
{
  nurbs_test::PointList list(2, sampled(50, [](double s) { return Coords{s, std::sin(8 * s)}; }));
  // The hook is a global shared with the other tests. The checks up to the restore are EXPECT and
  // not ASSERT, because an early return would leave each later fit aborting.
  nu_check_abort_fn saved = nu_check_abort_func;
  nu_check_abort_func = [] { return 1; };
  int status = -1;
  EXPECT_EQ(nu_bs_cub_fit_cpl(list.get(), 1e-3, nullptr, 0, nullptr, 0, 0, &status), nullptr);
  std::vector<double*> pts;
  // Collects pointers into the list and copies no coordinates, so the list must outlive the fit.
  for (nu_cpoint* p = list.get()->cp1; p; p = p->next) pts.push_back(p->P);
  EXPECT_EQ(nu_bs_cub_fit_lsq_pts(2, 50, pts.data(), nullptr, nullptr, 1e-3, 0, 2, nullptr, &status), nullptr);
  nu_check_abort_func = saved;
}

TEST_F(CubicToleranceFittingTest, LeastSquaresFitsStayWithinTheTolerance)
{
  for (const Data& d : openData()) {
    std::vector<double*> pts;
    // A copy, because the fit takes pointers to writable doubles and d is const. The pointers stay
    // valid as long as P is not resized.
    Points P = d.points;
    for (auto& p : P) pts.push_back(p.data());
    for (double tol : {0.05, 1e-3}) {
      int status = -1;
      nu_spline* fit = nu_bs_cub_fit_lsq_pts(d.dim, static_cast<int>(P.size()), pts.data(), nullptr, nullptr, tol,
                                             0.0, 2, nullptr, &status);
      ASSERT_NE(fit, nullptr) << d.name;
      // Both 0 and 7 come with a usable spline, and the tolerance is required for either.
      EXPECT_TRUE(status == 0 || status == 7) << d.name << " " << status;
      EXPECT_LT(miss(fit, P), tol * (1 + 1e-6)) << d.name << " " << tol;
      nu_db_bs(&fit);
    }
  }
}

TEST_F(CubicToleranceFittingTest, LeastSquaresFitStatuses)
{
  Points P = sampled(30, [](double s) { return Coords{s, s * s}; });
  std::vector<double*> pts;
  for (auto& p : P) pts.push_back(p.data());
  int status = 0;
  // No dimension, a single point or no starting span each give null with status 1; the other
  // arguments stay valid, so one cause is tested at a time.
  EXPECT_EQ(nu_bs_cub_fit_lsq_pts(0, 30, pts.data(), nullptr, nullptr, 0.1, 0, 2, nullptr, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(nu_bs_cub_fit_lsq_pts(2, 1, pts.data(), nullptr, nullptr, 0.1, 0, 2, nullptr, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(nu_bs_cub_fit_lsq_pts(2, 30, pts.data(), nullptr, nullptr, 0.1, 0, 0, nullptr, &status), nullptr);
  EXPECT_EQ(status, 1);
  // Knot values with equal ends: the unfitted spline.
  const double flat[3] = {1, 2, 1};
  nu_spline* R = nu_bs_cub_fit_lsq_pts(2, 30, pts.data(), nullptr, nullptr, 0.1, 0, 2, flat, &status);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(R->n, 2);
  nu_db_bs(&R);
  // Given knot values space the start; the ends follow the tangents.
  const double v[4] = {0, 1, 1.5, 4}, T0[2] = {1, 0}, T1[2] = {1, 2};
  R = nu_bs_cub_fit_lsq_pts(2, 30, pts.data(), T0, T1, 1e-4, 0, 3, v, &status);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_LT(miss(R, P), 1e-4);
  nu_db_bs(&R);
}

}  // namespace
