/*
 * Checks surfaces built directly from splines: ruled, summed, extruded and cubic between two
 * boundaries. Each test builds its input from a fixture, calls the constructor, reads the net back
 * and evaluates it with the reference evaluators, so expected points come from the formula for the
 * surface and not from the library's own evaluation. Input splines come in polynomial and in both
 * rational storage forms, since combining weights is where such constructions differ. The inputs
 * stay with the test, which releases them after the surfaces.
 */
#include "nurbs/surfaces/ruled_surfaces.h"

#include "nurbs/core/generic.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using RuledSurfacesTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::ReferenceSurface;
using nurbs_test::SplineFixture;

// A cubic with a double interior knot, moved by offset so that two of them
// with different offsets are distinct curves on one knot vector.
SplineFixture cubic(int rat, double offset, int dim = 3)
{
  SplineFixture f = nurbs_test::makeFixture("cubic", 3, dim, rat, nurbs_test::clampedKnots(3, {0.4, 1.0, 1.0}, 0.0, 2.0));
  // One record per control point: the coordinates, then the weight if there is one.
  const int w = dim + (rat ? 1 : 0);
  for (std::size_t k = 0; k < f.points.size(); ++k) {
    const int x = static_cast<int>(k % static_cast<std::size_t>(w));
    // Form -1 stores coordinates already multiplied by the weight, so the shift has to be
    // multiplied by it too; form 1 stores them plain. Either way the curve moves rigidly by offset
    // * (1, 2, 3), for instance (1.5, 3, 4.5) for offset 1.5.
    if (x < dim) f.points[k] += offset * (x + 1) * (rat == -1 ? f.points[k - x + dim] : 1.0);
  }
  return f;
}

// Row 0 of the evaluation is the point itself, without derivatives.
std::vector<double> at(const SplineFixture& f, double t) { return ReferenceSpline(f).evaluate(t, 0, false)[0]; }

void expectNear(const std::vector<double>& p, const std::vector<double>& q, const std::string& what)
{
  // A size mismatch leaves this helper before the loop could read past the shorter vector, but the
  // calling test goes on. The tolerance below is absolute near zero and grows with the size of the
  // coordinate.
  ASSERT_EQ(p.size(), q.size()) << what;
  for (std::size_t x = 0; x < p.size(); ++x) EXPECT_NEAR(p[x], q[x], 1e-10 * (1 + std::fabs(p[x]))) << what << " [" << x << "]";
}

void domain(const nu_surface* s, double* u, double* v) { nu_dom_def_srf(s, u, v); }

// The forms follow the fixtures: 0 is polynomial, 1 and -1 are rational with plain and with
// weighted coordinates. A direction of 1 puts the rulings along v, 0 along u.
struct RuleCase {
  int ratA, ratB, direction;
};

TEST_F(RuledSurfacesTest, RuledSurfaceRunsFromAToBAlongStraightRulings)
{
  // The cases with unequal forms need both sides brought to one form before they can share a net.
  for (const RuleCase c : {RuleCase{0, 0, 1}, RuleCase{0, 0, 0}, RuleCase{1, 1, 1}, RuleCase{-1, -1, 0}, RuleCase{0, 1, 1},
                           RuleCase{-1, 0, 0}, RuleCase{1, -1, 1}}) {
    const std::string what = "ratA " + std::to_string(c.ratA) + " ratB " + std::to_string(c.ratB) + " dir " + std::to_string(c.direction);
    const SplineFixture fa = cubic(c.ratA, 0.0), fb = cubic(c.ratB, 1.5);
    nu_spline* A = nurbs_test::buildSpline(fa);
    nu_spline* B = nurbs_test::buildSpline(fb);
    nu_surface* S = nu_srf_rule(A, B, 2.0, 5.0, c.direction);
    ASSERT_NE(S, nullptr) << what;
    double u[2], v[2];
    domain(S, u, v);
    // Picks which parameter runs along the rulings, so the same checks serve both directions. That
    // one must have the domain asked for, the other the domain [0, 2] of the splines.
    const double* ruling = c.direction == 1 ? v : u;
    const double* along = c.direction == 1 ? u : v;
    EXPECT_DOUBLE_EQ(ruling[0], 2.0) << what;
    EXPECT_DOUBLE_EQ(ruling[1], 5.0) << what;
    EXPECT_DOUBLE_EQ(along[0], 0.0) << what;
    EXPECT_DOUBLE_EQ(along[1], 2.0) << what;
    const nurbs_test::SurfaceFixture net = nurbs_test::readBack(S);
    const ReferenceSurface ref(net);
    // Hides the direction: t runs along the splines and r along the ruling.
    auto point = [&](double t, double r) { return c.direction == 1 ? ref.point(t, r) : ref.point(r, t); };
    for (double t : {0.0, 0.3, 0.4, 1.0, 1.7, 2.0}) {
      expectNear(point(t, 2.0), at(fa, t), what + " side A");
      expectNear(point(t, 5.0), at(fb, t), what + " side B");
      // The inner points lie on the segment between the two sides.
      const auto p = at(fa, t), q = at(fb, t), m = point(t, 3.1);
      double lambda = 0.0, len2 = 0.0;
      for (int x = 0; x < 3; ++x) {
        lambda += (m[x] - p[x]) * (q[x] - p[x]);
        len2 += (q[x] - p[x]) * (q[x] - p[x]);
      }
      // No division by zero where both sides have the same form: they then differ by (1.5, 3, 4.5)
      // at every t, so len2 is 31.5.
      lambda /= len2;
      EXPECT_GT(lambda, 0.0) << what;
      EXPECT_LT(lambda, 1.0) << what;
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(m[x], p[x] + lambda * (q[x] - p[x]), 1e-10) << what;
    }
    nurbs_test::drop(S);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

TEST_F(RuledSurfacesTest, RuledSurfaceWithoutARulingDomainTakesTheMeanRulingLength)
{
  // Two parallel straight lines 3 apart: every ruling is 3 long.
  SplineFixture fa = nurbs_test::makeFixture("line", 1, 3, 0, {0.0, 1.0});
  fa.points = {0, 0, 0, 4, 0, 0};
  SplineFixture fb = fa;
  fb.points = {0, 3, 0, 4, 3, 0};
  nu_spline* A = nurbs_test::buildSpline(fa);
  nu_spline* B = nurbs_test::buildSpline(fb);
  for (int direction : {0, 1}) {
    // Equal ends, here 7 and 7, ask for a domain chosen by the function. It starts at 0 and not at
    // 7, and its length is the mean ruling length, 3.
    nu_surface* S = nu_srf_rule(A, B, 7.0, 7.0, direction);
    ASSERT_NE(S, nullptr);
    double u[2], v[2];
    domain(S, u, v);
    const double* ruling = direction == 1 ? v : u;
    EXPECT_DOUBLE_EQ(ruling[0], 0.0);
    EXPECT_NEAR(ruling[1], 3.0, 1e-12);
    nurbs_test::drop(S);
  }
  // Coinciding splines have no ruling length: the domain stays usable.
  nu_surface* S = nu_srf_rule(A, A, 1.0, 1.0, 1);
  ASSERT_NE(S, nullptr);
  double v[2];
  domain(S, nullptr, v);
  EXPECT_LT(v[0], v[1]);
  nurbs_test::drop(S);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

TEST_F(RuledSurfacesTest, BadInputsGiveNoSurface)
{
  nu_spline* A = nurbs_test::buildSpline(cubic(0, 0.0));
  nu_spline* B = nurbs_test::buildSpline(cubic(0, 1.0));
  // Same knots as A but two-dimensional, so only the dimension can be the reason for a refusal.
  nu_spline* flat = nurbs_test::buildSpline(cubic(0, 1.0, 2));
  // One interior knot instead of three gives 5 control points against the 7 of A, over the same
  // domain.
  nu_spline* shorter = nurbs_test::buildSpline(nurbs_test::makeFixture("short", 3, 3, 0, nurbs_test::clampedKnots(3, {1.0}, 0.0, 2.0)));
  const double up[3] = {0, 0, 1};
  EXPECT_EQ(nu_srf_rule(A, B, 0.0, 1.0, 2), nullptr);
  // Equal ends are valid for a ruled surface, so this call shows that the direction is checked on
  // that path as well.
  EXPECT_EQ(nu_srf_rule(A, B, 0.0, 0.0, 2), nullptr);
  // A ruled surface refuses reversed ends, whereas the extrusion accepts them and puts them in
  // order.
  EXPECT_EQ(nu_srf_rule(A, B, 1.0, 0.0, 1), nullptr);
  EXPECT_EQ(nu_srf_rule(nullptr, B, 0.0, 1.0, 1), nullptr);
  EXPECT_EQ(nu_srf_rule(A, flat, 0.0, 1.0, 1), nullptr);
  // A shorter B would leave part of the net unset.
  EXPECT_EQ(nu_srf_rule(A, shorter, 0.0, 1.0, 1), nullptr);
  EXPECT_EQ(nu_srf_extr_bs(flat, up, 1.0, 0.0, 1.0), nullptr);
  // The extrusion has no fallback for equal ends, unlike the ruled surface.
  EXPECT_EQ(nu_srf_extr_bs(A, up, 1.0, 1.0, 1.0), nullptr);
  EXPECT_EQ(nu_tab_cyl(nullptr, B), nullptr);
  EXPECT_EQ(nu_tab_cyl(A, nullptr), nullptr);
  EXPECT_EQ(nu_srf_sum(A, flat), nullptr);
  for (nu_spline* s : {A, B, flat, shorter}) nurbs_test::drop(s);
}

TEST_F(RuledSurfacesTest, SumSweepsAAlongTheDisplacementOfB)
{
  for (int ratA : {0, 1, -1})
    for (int ratB : {0, 1, -1}) {
      const std::string what = "ratA " + std::to_string(ratA) + " ratB " + std::to_string(ratB);
      const SplineFixture fa = cubic(ratA, 0.0);
      // Degree, knots and domain differ from those of A, since a sum needs no match between its
      // two splines. The domain starts at 1, not 0, so a start value taken at 0 would be noticed.
      SplineFixture fb = nurbs_test::makeFixture("quadratic", 2, 3, ratB, nurbs_test::clampedKnots(2, {1.5}, 1.0, 3.0));
      nu_spline* A = nurbs_test::buildSpline(fa);
      nu_spline* B = nurbs_test::buildSpline(fb);
      for (int tab : {0, 1}) {
        // Both functions are held to the same formula, S(u, v) = A(u) + B(v) - B(1).
        nu_surface* S = tab ? nu_tab_cyl(A, B) : nu_srf_sum(A, B);
        ASSERT_NE(S, nullptr) << what;
        const nurbs_test::SurfaceFixture net = nurbs_test::readBack(S);
    const ReferenceSurface ref(net);
        const auto b0 = at(fb, 1.0);
        for (double u : {0.0, 0.7, 1.0, 2.0})
          for (double v : {1.0, 1.4, 2.5, 3.0}) {
            auto expected = at(fa, u);
            const auto q = at(fb, v);
            // Subtracting the start of B leaves only its displacement, so at v = 1 the surface is
            // A itself, wherever B lies in space.
            for (int x = 0; x < 3; ++x) expected[static_cast<std::size_t>(x)] += q[static_cast<std::size_t>(x)] - b0[static_cast<std::size_t>(x)];
            expectNear(ref.point(u, v), expected, what);
          }
        nurbs_test::drop(S);
      }
      nurbs_test::drop(A);
      nurbs_test::drop(B);
    }
}

TEST_F(RuledSurfacesTest, ExtrusionMovesTheSplineLinearlyOverTheOrderedDomain)
{
  const SplineFixture fk = cubic(1, 0.0);
  nu_spline* K = nurbs_test::buildSpline(fk);
  // A unit vector (0.36 + 0.64 = 1), so the 2.5 passed below is the true length of the extrusion.
  const double dir[3] = {0.0, 0.6, 0.8};
  // Both orders of the ends must give the domain [1, 4], with the spline itself at 1 in either
  // case.
  for (auto ab : {std::vector<double>{1.0, 4.0}, std::vector<double>{4.0, 1.0}}) {
    nu_surface* S = nu_srf_extr_bs(K, dir, 2.5, ab[0], ab[1]);
    ASSERT_NE(S, nullptr);
    double u[2], v[2];
    domain(S, u, v);
    EXPECT_DOUBLE_EQ(v[0], 1.0);
    EXPECT_DOUBLE_EQ(v[1], 4.0);
    const nurbs_test::SurfaceFixture net = nurbs_test::readBack(S);
    const ReferenceSurface ref(net);
    for (double t : {0.0, 0.5, 1.0, 1.9})
      for (double s : {1.0, 2.2, 4.0}) {
        auto expected = at(fk, t);
        // The fraction of the domain covered, times the length, times the direction: s = 2.2 gives
        // 0.4 * 2.5 = 1 and a shift of (0, 0.6, 0.8).
        for (int x = 0; x < 3; ++x) expected[static_cast<std::size_t>(x)] += (s - 1.0) / 3.0 * 2.5 * dir[x];
        expectNear(ref.point(t, s), expected, "extrusion");
      }
    nurbs_test::drop(S);
  }
  nurbs_test::drop(K);
}

TEST_F(RuledSurfacesTest, HermiteSurfaceMeetsItsBoundariesWithTheCrossDirections)
{
  // All four share one knot vector and differ by constant shifts. The expected cross derivatives
  // are therefore constant: 0.7 * (1, 2, 3) at A, and (1.1 - 2) * (1, 2, 3) = (-0.9, -1.8, -2.7)
  // at B.
  const SplineFixture fa = cubic(0, 0.0), fda = cubic(0, 0.7), fb = cubic(0, 2.0), fdb = cubic(0, 1.1);
  nu_spline* A = nurbs_test::buildSpline(fa);
  nu_spline* DA = nurbs_test::buildSpline(fda);
  nu_spline* B = nurbs_test::buildSpline(fb);
  nu_spline* DB = nurbs_test::buildSpline(fdb);
  for (int flag : {1, 0}) {
    nu_surface* S = nu_srf_2bs_2dbs(A, DA, B, DB, 1.0, 2.5, flag);
    ASSERT_NE(S, nullptr);
    double u[2], v[2];
    domain(S, u, v);
    // A set flag puts the cubic direction, which joins A to B, along v; otherwise it runs along u.
    const double* cubicDomain = flag ? v : u;
    EXPECT_DOUBLE_EQ(cubicDomain[0], 1.0);
    EXPECT_DOUBLE_EQ(cubicDomain[1], 2.5);
    const nurbs_test::SurfaceFixture net = nurbs_test::readBack(S);
    const ReferenceSurface ref(net);
    for (double t : {0.0, 0.4, 1.3, 2.0}) {
      // The derivative across the boundary is the cross spline minus the boundary.
      const int du = flag ? 0 : 1, dv = flag ? 1 : 0;
      // Asks for one derivative across the boundaries and none along them; the result is indexed
      // [du][dv], so [0][0] is the point.
      auto eval = [&](double s) { return flag ? ref.evaluate(t, s, du, dv) : ref.evaluate(s, t, du, dv); };
      const auto ea = eval(1.0), eb = eval(2.5);
      expectNear(ea[0][0], at(fa, t), "boundary A");
      expectNear(eb[0][0], at(fb, t), "boundary B");
      std::vector<double> da = at(fda, t), db = at(fdb, t), pa = at(fa, t), pb = at(fb, t);
      for (int x = 0; x < 3; ++x) {
        da[static_cast<std::size_t>(x)] -= pa[static_cast<std::size_t>(x)];
        db[static_cast<std::size_t>(x)] -= pb[static_cast<std::size_t>(x)];
      }
      // The derivative is taken in the surface's own parameter, so the domain length 1.5 must
      // already be allowed for in the net; without that the values would be off by this factor.
      expectNear(ea[static_cast<std::size_t>(du)][static_cast<std::size_t>(dv)], da, "cross at A");
      expectNear(eb[static_cast<std::size_t>(du)][static_cast<std::size_t>(dv)], db, "cross at B");
    }
    nurbs_test::drop(S);
  }
  nu_spline* rational = nurbs_test::buildSpline(cubic(1, 0.7));
  nu_spline* other = nurbs_test::buildSpline(nurbs_test::makeFixture("short", 3, 3, 0, nurbs_test::clampedKnots(3, {1.0}, 0.0, 2.0)));
  // Refused in turn: a rational cross spline, a cross spline on other knots, a null boundary and
  // an empty domain.
  EXPECT_EQ(nu_srf_2bs_2dbs(A, rational, B, DB, 1.0, 2.5, 1), nullptr);
  EXPECT_EQ(nu_srf_2bs_2dbs(A, DA, B, other, 1.0, 2.5, 1), nullptr);
  EXPECT_EQ(nu_srf_2bs_2dbs(A, DA, nullptr, DB, 1.0, 2.5, 1), nullptr);
  EXPECT_EQ(nu_srf_2bs_2dbs(A, DA, B, DB, 2.5, 2.5, 1), nullptr);
  for (nu_spline* s : {A, DA, B, DB, rational, other}) nurbs_test::drop(s);
}

}  // namespace
