/*
 * Builds rational cubic splines along the intersection of two surfaces and checks them against
 * intersections known in closed form, together with the geometric helpers for mid points, planes
 * and straightness. A Stretch supplies points, tangents and parameter values at both ends; its
 * make() wires them into a quad, nu_bs_spsp_init finds the middle and starts a spline,
 * nu_bs_spsp_ext appends a further quad, and nu_bs_spsp_fit tests and refines the span. The quad
 * holds pointers into its Stretch, so results are read back from the Stretch, which must outlive
 * the quad.
 */
#include "nurbs/project/quad_fitting.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

using QuadFittingTest = nurbs_test::KernelTest;
using nurbs_test::buildSurface;
using nurbs_test::SurfaceFixture;
using V3 = std::array<double, 3>;
using V2 = std::array<double, 2>;

// A surface data record with its own slots, as the fitters take it.
struct SurfaceData {
  double uv[2] = {};
  double P[3] = {}, Pu[3] = {}, Pv[3] = {}, N[3] = {};
  nu_spts1 table{};
  nu_srfdat data{};
  // Each record passes its own arrays as slots for parameters, point, derivatives and normal, so
  // two surfaces in one call do not overwrite each other. The surface is not released here; the
  // tests drop it.
  explicit SurfaceData(nu_surface* s) { nu_set_srfdat(s, uv, P, Pu, Pv, N, nu_init_spts1(&table), nullptr, &data); }
};

V3 unit(V3 v)
{
  // The vector must not be zero, as the length is divided by without a test.
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / l, v[1] / l, v[2] / l};
}

V2 unit2(V2 v)
{
  const double l = std::hypot(v[0], v[1]);
  return {v[0] / l, v[1] / l};
}

// The end data of one stretch of an intersection curve, with storage for
// its middle: the quad over it.
struct Stretch {
  // Tests fill these members by position: points and tangents first, then parameter values and
  // directions on surface A, then on B.
  V3 P0, T0, P1, T1;
  V2 uvA0, duvA0, uvA1, duvA1, uvB0, duvB0, uvB1, duvB1;
  double t0 = 0, t1 = 1;
  double Pm[3] = {}, Tm[3] = {}, uvmA[2] = {}, duvmA[2] = {}, uvmB[2] = {}, duvmB[2] = {}, tm = 0;
  nu_qdata quad{};

  nu_qdata* make()
  {
    // The quad is cleared first, so make() can be called again on the same Stretch; t0 and t1 keep
    // what an earlier fit wrote.
    quad = nu_qdata{};
    quad.P0 = P0.data();
    quad.T0 = T0.data();
    quad.P1 = P1.data();
    quad.T1 = T1.data();
    quad.uv0[0] = uvA0.data();
    quad.duv0[0] = duvA0.data();
    quad.uv1[0] = uvA1.data();
    quad.duv1[0] = duvA1.data();
    quad.uv0[1] = uvB0.data();
    quad.duv0[1] = duvB0.data();
    quad.uv1[1] = uvB1.data();
    quad.duv1[1] = duvB1.data();
    // The middle's storage and the addresses of t0, tm and t1 go in here, which is how the
    // fitters' values show up in this object.
    nu_qd_spsp_init(Pm, Tm, uvmA, duvmA, uvmB, duvmB, &t0, &tm, &t1, &quad);
    return &quad;
  }
};

// The plane y = 0 as (u, 0, v) and the plane z = 0 as (u, v, 0) meet along
// the x axis, which runs along +x as N_B x N_A.
TEST_F(QuadFittingTest, TwoPlanesGiveAStraightCubicWithInnerPointsAtThirds)
{
  // The normals are N_A = (1, 0, 0) x (0, 0, 1) = (0, -1, 0) and N_B = (0, 0, 1), so N_B x N_A =
  // (1, 0, 0), the tangent given at both ends.
  nu_surface* a = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, -5, 5, -5, 5);
  nu_surface* b = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -5, 5, -5, 5);
  SurfaceData A(a), B(b);
  Stretch s{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {1, 0, 0}, {0, 0}, {1, 0}, {3, 0}, {1, 0}, {0, 0}, {1, 0}, {3, 0}, {1, 0}};
  nu_qdata* quad = s.make();
  int status = -1;
  nu_spline* bs = nu_bs_spsp_init(&A.data, &B.data, quad, 1e-6, &status);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(quad->qtype, 1);
  // The start replaces the default end parameter 1 by the chord length 3, and the middle falls at
  // half of it.
  EXPECT_NEAR(s.t1, 3.0, 1e-12);
  EXPECT_NEAR(s.tm, 1.5, 1e-12);
  EXPECT_NEAR(s.Pm[0], 1.5, 1e-9);
  EXPECT_EQ(nu_bs_spsp_fit(0, bs, &A.data, &B.data, 1e-6, quad, &status), 1);
  EXPECT_EQ(bs->n, 1);  // accepted without halving
  const nu_cnode* c = bs->node0;
  // The factor is 0.3333333333, not 1/3: three times it is 1 - 1e-10, and a tolerance of 1e-12
  // tells the two apart.
  const double inner[2] = {3 * 0.3333333333, 3 - 3 * 0.3333333333};
  for (int i = 0; i < 2; ++i) {
    c = c->next;
    EXPECT_NEAR(c->Pw[0], inner[i], 1e-12);
    EXPECT_NEAR(c->Pw[1], 0.0, 1e-12);
    EXPECT_NEAR(c->Pw[2], 0.0, 1e-12);
    EXPECT_EQ(c->Pw[3], 1.0);
  }
  nurbs_test::drop(bs);
  nurbs_test::dropObject(a);
  nurbs_test::dropObject(b);
}

// The plane z = 0 parametrised as (u^3, v, 0) has no normal on u = 0: the
// start at the middle of the parameter paths fails, the next fraction 0.45
// finds the mid point.
TEST_F(QuadFittingTest, MidPointFoundAtTheNextFractionWhenTheMiddleFails)
{
  // The u derivative of u^3 is 3u^2, zero at u = 0, so no normal can be formed there. End knots
  // are repeated as often as the degree: six knots of degree 3 give 6 - 3 + 1 = 4 control points.
  SurfaceFixture cubicU{"cubic in u", 3, 1, 3, 0, 0, {-1, -1, -1, 1, 1, 1}, {-1, 1}, {}};
  for (double v : {-1.0, 1.0})
    for (double x : {-1.0, 1.0, -1.0, 1.0})  // u^3 on [-1, 1] has Bezier ordinates -1, 1, -1, 1
      cubicU.points.insert(cubicU.points.end(), {x, v, 0});
  nu_surface* a = buildSurface(cubicU);
  nu_surface* b = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, -2, 2, -2, 2);
  SurfaceData A(a), B(b);
  // u runs straight from -1 to 1, so the half fraction lands on u = 0, while 0.45 starts at u =
  // -0.1, where the derivative is 0.03.
  Stretch s{{-1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0}, {1, 0}, {1, 0}, {1, 0},
            {-1, 0}, {1, 0}, {1, 0}, {1, 0}};
  // A range that starts off zero shows that the fraction is scaled and shifted: 2 + 0.45 * 4 =
  // 3.8.
  s.t0 = 2;
  s.t1 = 6;
  nu_qdata* quad = s.make();
  // The plane x = 0 through the chord's middle; the point found must lie on it although its search
  // started beside it.
  const double Q[3] = {0, 0, 0}, N[3] = {1, 0, 0};
  int status = -1;
  ASSERT_EQ(nu_qd_spsp_mid(&A.data, quad, &B.data, Q, N, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(s.tm, 2 + 0.45 * 4);
  EXPECT_NEAR(s.Pm[0], 0.0, 1e-8);
  // Only the tangent's line is checked here, not which way it points.
  EXPECT_NEAR(std::fabs(s.Tm[0]), 1.0, 1e-9);
  nurbs_test::dropObject(a);
  nurbs_test::dropObject(b);
}

// The plane y = 0 (as (s, 0, r)) cut by the parabolic cylinder (u, v, u^2):
// the parabola z = x^2, which a rational cubic holds exactly.
TEST_F(QuadFittingTest, FittedSpansFollowACurvedIntersection)
{
  // On [-2, 2] the Bezier ordinates of u^2 are 4, -4, 4 and those of u are -2, 0, 2; these are the
  // x and z values inserted below.
  SurfaceFixture cylinder{"parabolic cylinder", 2, 1, 3, 0, 0, {-2, -2, 2, 2}, {-1, 1}, {}};
  for (double v : {-1.0, 1.0})
    for (const V2& xz : {V2{-2, 4}, V2{0, -4}, V2{2, 4}}) cylinder.points.insert(cylinder.points.end(), {xz[0], v, xz[1]});
  nu_surface* b = buildSurface(cylinder);
  nu_surface* a = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, -3, 3, -1, 5);
  SurfaceData A(a), B(b);
  struct {
    double x0, x1;
  } cases[] = {{-1, 1}, {-1.5, 0.5}, {0.2, 1.8}};
  for (const auto& c : cases) {
    // On A the parameters are (x, z), so the path is (x, x^2) with direction (1, 2x); on B they
    // are (x, 0) with direction (1, 0). For x0 = -1 the start is (-1, 0, 1) and its tangent runs
    // along (1, 0, -2).
    Stretch s{{c.x0, 0, c.x0 * c.x0}, unit({1, 0, 2 * c.x0}), {c.x1, 0, c.x1 * c.x1}, unit({1, 0, 2 * c.x1}),
              {c.x0, c.x0 * c.x0}, unit2({1, 2 * c.x0}), {c.x1, c.x1 * c.x1}, unit2({1, 2 * c.x1}),
              {c.x0, 0}, {1, 0}, {c.x1, 0}, {1, 0}};
    nu_qdata* quad = s.make();
    int status = -1;
    nu_spline* bs = nu_bs_spsp_init(&A.data, &B.data, quad, 1e-5, &status);
    ASSERT_NE(bs, nullptr) << c.x0;
    ASSERT_EQ(nu_bs_spsp_fit(0, bs, &A.data, &B.data, 1e-5, quad, &status), 1) << c.x0;
    EXPECT_EQ(status, 0);
    for (int k = 0; k <= 40; ++k) {
      // t1 has to be read after the start, which sets it to the spline's own end parameter.
      const double t = s.t0 + (s.t1 - s.t0) * k / 40.0;
      double X[3];
      nu_eval_bs_0(t, bs, X);
      EXPECT_NEAR(X[1], 0.0, 1e-9);
      EXPECT_NEAR(X[2], X[0] * X[0], 1e-5) << "x " << X[0];
    }
    double X[3];
    // Lying on the parabola is not enough: a spline that stopped short would pass the loop, so the
    // end must reach x1.
    nu_eval_bs_0(s.t1, bs, X);
    EXPECT_NEAR(X[0], c.x1, 1e-9);
    nurbs_test::drop(bs);
  }
  nurbs_test::dropObject(a);
  nurbs_test::dropObject(b);
}

// Appending a quad's span continues the spline's parameter and points.
TEST_F(QuadFittingTest, AppendedSpanContinuesTheSpline)
{
  nu_surface* a = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, -5, 5, -5, 5);
  nu_surface* b = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -5, 5, -5, 5);
  SurfaceData A(a), B(b);
  Stretch first{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}, {1, 0}, {2, 0}, {1, 0}};
  Stretch second{{2, 0, 0}, {1, 0, 0}, {5, 0, 0}, {1, 0, 0}, {2, 0}, {1, 0}, {5, 0}, {1, 0}, {2, 0}, {1, 0}, {5, 0}, {1, 0}};
  int status = -1;
  nu_spline* bs = nu_bs_spsp_init(&A.data, &B.data, first.make(), 1e-6, &status);
  ASSERT_NE(bs, nullptr);
  ASSERT_EQ(nu_bs_spsp_ext(bs, &A.data, &B.data, second.make(), 1e-6, &status), 1);
  // One cubic span has n = 1, and joining another adds three control points, giving 4.
  EXPECT_EQ(bs->n, 4);
  // The second stretch takes over the first one's end parameter 2 and adds its own chord length 3,
  // ending at 5.
  EXPECT_DOUBLE_EQ(second.t0, 2.0);
  EXPECT_DOUBLE_EQ(second.t1, 5.0);
  EXPECT_DOUBLE_EQ(*bs->noden->t, 5.0);
  EXPECT_EQ(nu_bs_spsp_fit(0, bs, &A.data, &B.data, 1e-6, &second.quad, &status), 1);
  // The value 2 is the joint of the two spans; the others lie at the ends and inside both.
  for (double t : {0.0, 1.0, 2.0, 3.5, 5.0}) {
    double X[3];
    nu_eval_bs_0(t, bs, X);
    EXPECT_NEAR(X[1], 0.0, 1e-12);
    EXPECT_NEAR(X[2], 0.0, 1e-12);
  }
  double X[3];
  nu_eval_bs_0(5.0, bs, X);
  EXPECT_NEAR(X[0], 5.0, 1e-12);
  // Not a rational cubic: refused.
  nu_spline* line = nurbs_test::buildSpline({"line", 1, 3, 0, {0, 1}, {0, 0, 0, 1, 0, 0}});
  EXPECT_EQ(nu_bs_spsp_ext(line, &A.data, &B.data, second.make(), 1e-6, &status), 0);
  nurbs_test::drop(line);
  nurbs_test::drop(bs);
  nurbs_test::dropObject(a);
  nurbs_test::dropObject(b);
}

TEST_F(QuadFittingTest, StartValuesInParameterSpace)
{
  // The expected middle matches a cubic Hermite path with end directions scaled by the chord 3: u
  // = (0 + 3) / 2 = 1.5 and v = (1 + 1) * 3 / 8 = 0.75.
  struct {
    const char* name;
    V2 uv0, duv0, uv1, duv1;
    double f;
    V2 expected;
  } cases[] = {
      {"straight path", {0, 0}, {1, 0}, {3, 0}, {1, 0}, 0.25, {0.75, 0}},
      {"curved path middle", {0, 0}, {0, 1}, {3, 0}, {0, -1}, 0.5, {1.5, 0.75}},
      {"ends closer than three tolerances: linear", {0, 0}, {0, 1}, {2e-6, 0}, {0, 1}, 0.5, {1e-6, 0}},
  };
  for (const auto& c : cases) {
    double out[2];
    nu_qm_init_uv(c.f, c.uv0.data(), c.duv0.data(), c.uv1.data(), c.duv1.data(), out);
    EXPECT_NEAR(out[0], c.expected[0], 1e-12) << c.name;
    EXPECT_NEAR(out[1], c.expected[1], 1e-12) << c.name;
  }
}

TEST_F(QuadFittingTest, MidChordPlanes)
{
  const double P0[3] = {0, 0, 0}, P1[3] = {2, 0, 0};
  // With apex (0.5, 1, 0) the plane holds Q = (1, 0, 0) and the apex: (2, 1) is at right angles to
  // (0.5, -1). For the apex nearly on the chord line that rule would give about (0, 1, 0), a plane
  // running along the chord, so the chord direction is expected instead.
  struct {
    const char* name;
    V3 A, B;
    int mode;
    V3 N;
  } cases[] = {
      {"no apex: the chord", {1, 0, 0}, {1, 0, 0}, 0, {1, 0, 0}},
      {"apex off the middle", {0.5, 1, 0}, {0.5, 1, 0}, 1, {2 / std::sqrt(5.0), 1 / std::sqrt(5.0), 0}},
      {"apex almost on the chord line", {5, 1e-9, 0}, {5, 1e-9, 0}, 1, {1, 0, 0}},
      {"rays passing each other", {1, 1, 0}, {1, 1, 1}, 2, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    double Q[3], N[3];
    ASSERT_EQ(nu_pln_quad_midchd(P0, c.A.data(), c.B.data(), P1, c.mode, Q, N), 1) << c.name;
    EXPECT_NEAR(Q[0], 1.0, 1e-15);
    EXPECT_NEAR(nu_v_len(N, 3), 1.0, 1e-12) << c.name;
    // Mode 2 is checked by incidence, and the zero normal in its table row is not read.
    if (c.mode == 2) {
      // The plane holds Q, A and B.
      for (const V3* X : {&c.A, &c.B}) EXPECT_NEAR(nu_v_difdot(X->data(), Q, N, 3), 0.0, 1e-12) << c.name;
    } else {
      // Absolute values are compared because the normal's sign is left open.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(N[k]), std::fabs(c.N[k]), 1e-9) << c.name;
    }
  }
  // The sevens show that a call failing on a zero chord leaves Q as it was.
  double Q[3] = {7, 7, 7}, N[3] = {7, 7, 7};
  EXPECT_EQ(nu_pln_quad_midchd(P0, P0, P0, P0, 0, Q, N), 0);
  EXPECT_EQ(Q[0], 7);
}

TEST_F(QuadFittingTest, StraightnessTests)
{
  struct {
    const char* name;
    V3 P0, T0, Pm, Tm, P1, T1;
    // A middle behind the start is still on the line but not between the ends, so line is 1 and
    // flat is 0. Points at most 2e-7 apart count as one under the tolerance 1e-6, and their
    // differing tangents no longer matter.
    int line, flat;
  } cases[] = {
      {"straight", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, 1, 1},
      {"bent at the middle", {0, 0, 0}, {1, 0, 0}, {1, 0.1, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, 0, 0},
      {"middle behind the start", {0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, 1, 0},
      {"all three points together", {0, 0, 0}, {1, 0, 0}, {1e-7, 0, 0}, {0, 1, 0}, {2e-7, 0, 0}, {0, 0, 1}, 1, 1},
  };
  for (auto& c : cases) {
    // The parameter pointers stay null, so both tests have to manage with points and tangents in
    // space.
    nu_qdata q{};
    q.P0 = c.P0.data();
    q.T0 = c.T0.data();
    q.Pm = c.Pm.data();
    q.Tm = c.Tm.data();
    q.P1 = c.P1.data();
    q.T1 = c.T1.data();
    EXPECT_EQ(nu_q_line_qd(&q, 1e-6), c.line) << c.name;
    EXPECT_EQ(nu_q_qd_flat(&q, 1e-6), c.flat) << c.name;
  }
}

}  // namespace
