#include "nurbs/surfaces/surface_derivative_maps.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/tangent_surface_sides.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using nurbs_test::SurfaceFixture;
using SurfaceDerivativeMapTest = nurbs_test::KernelTest;

// A second-order table of a surface at (u, v), as the 5 x 5 pointer table.
struct Table {
  std::array<std::array<double, 3>, 6> v{};
  double* t[25] = {};
  Table() { link(); }
  Table(nu_surface* s, double u, double w)
  {
    link();
    nu_spts2 spts;
    nu_snode* node = nu_init_spts2(&spts);
    nu_eval_srf(u, w, 2, 2, s, node);
    for (int q = 0; q < 6; ++q) v[q] = {spts.P[q][0], spts.P[q][1], spts.P[q][2]};
  }
  void link()
  {
    const int ij[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
    for (int q = 0; q < 6; ++q) t[5 * ij[q][0] + ij[q][1]] = v[q].data();
  }
  double** table() { return t; }
  double* at(int i, int j) { return t[5 * i + j]; }
};

// Derivative records 0 .. 3 over caller storage.
struct List {
  double c[4][3] = {};
  nu_cpoint r[4];
  nu_cpoint* first = nu_set_cpn(r, &c[0][0], 3, 3);
};

SurfaceFixture sphereOfRadius(double r)
{
  SurfaceFixture f = nurbs_test::sphere();
  for (std::size_t i = 0; i < f.points.size(); i += 4)
    for (int k = 0; k < 3; ++k) f.points[i + k] *= r;
  return f;
}

SurfaceFixture saddle()
{
  return {"saddle", 1, 1, 3, 0, 0, {-1, 1}, {-1, 1}, {-1, -1, 1, 1, -1, -1, -1, 1, -1, 1, 1, 1}};
}

// Curvature classes: saddle -1, sphere 1, plane 0.
TEST_F(SurfaceDerivativeMapTest, CurvatureClassesOfSaddleSphereAndPlane)
{
  SurfaceFixture plane = saddle();
  for (std::size_t i = 2; i < plane.points.size(); i += 3) plane.points[i] = 0;
  struct Case {
    SurfaceFixture f;
    double uv[2];
    int result;
  };
  for (const Case& c : std::vector<Case>{{saddle(), {0, 0}, -1}, {sphereOfRadius(2), {0.6, 1.2}, 1}, {plane, {0.1, 0.2}, 0}}) {
    SCOPED_TRACE(c.f.name);
    nu_surface* s = nurbs_test::buildSurface(c.f);
    double k[2], p3[2][3], p2[2][2], a3[2][3], a2[2][2];
    int status = -7;
    EXPECT_EQ(nu_curva_srf(s, c.uv, k, p3, p2, a3, a2, &status), c.result);
    EXPECT_EQ(status, 0);
    nurbs_test::drop(s);
  }
  double k[2], p3[2][3], p2[2][2], a3[2][3], a2[2][2];
  int status = -7;
  const double uv[2] = {0, 0};
  EXPECT_EQ(nu_curva_srf(nullptr, uv, k, p3, p2, a3, a2, &status), 0);
}

// On a sphere of radius r every direction bends by 1/r: -1/r against the
// outward normal, 1/r with the normal flipped; the height function over
// the tangent frame has z_xx = z_yy = -1/r, z_xy = 0.
TEST_F(SurfaceDerivativeMapTest, SphereCurvaturesAndHeightFunction)
{
  const double r = 2;
  nu_surface* s = nurbs_test::buildSurface(sphereOfRadius(r));
  Table S(s, 0.7, 1.3);
  double n[3];
  nu_V_AxB(S.at(1, 0), S.at(0, 1), n);
  const double outward = nu_v_dot(n, S.at(0, 0), 3) > 0 ? 1 : -1;  // the centre is the origin
  for (auto [du, dv] : std::vector<std::pair<double, double>>{{1, 0}, {0, 1}, {1, 1}, {0.3, -2}}) {
    for (int flip : {0, 1}) {
      double kappa = 9;
      int status = -7;
      nu_curva_srf_pdir(du, dv, flip, S.table(), &kappa, &status);
      EXPECT_EQ(status, 0);
      EXPECT_NEAR(kappa, (flip ? 1 : -1) * outward / r, 1e-12);
    }
  }
  double N[3], X[3], Y[3];
  nu_V_aA(outward / nu_v_len(n, 3), n, N, 3);
  nu_V_aA(1 / nu_v_len(S.at(1, 0), 3), S.at(1, 0), X, 3);
  nu_V_AxB(N, X, Y);
  double rows[3][3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
  double* out[3] = {rows[0], rows[1], rows[2]};
  ASSERT_EQ(nu_der2_srf_tan_fr(S.table(), X, Y, N, out), 1);
  EXPECT_NEAR(rows[2][0], -1 / r, 1e-12);
  EXPECT_NEAR(rows[0][2], -1 / r, 1e-12);
  EXPECT_NEAR(rows[1][1], 0, 1e-12);
  // Failures: no normal, no length in the direction.
  Table flat;
  flat.v[1] = {1, 0, 0};
  double kappa = 9;
  int status = 0;
  nu_curva_srf_pdir(1, 0, 0, flat.table(), &kappa, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(kappa, 0.0);
  nu_curva_srf_pdir(0, 0, 0, S.table(), &kappa, &status);
  EXPECT_EQ(status, 2);
  ASSERT_EQ(nurbs_test::errors().size(), 2u);
  EXPECT_EQ(nurbs_test::errors()[0].routine, 4245);
  EXPECT_EQ(nurbs_test::errors()[0].subcode, 1);
  EXPECT_EQ(nurbs_test::errors()[1].subcode, 2);
  nurbs_test::drop(s);
}

// The intersection curve of two planes (parametrised with curvature in
// their parameters) is a straight line: X1 along it with X1.D = 1, X2 = 0.
// A cylinder cut by the plane z = 1: X2 is the circle's curvature vector.
TEST_F(SurfaceDerivativeMapTest, IntersectionCurveDerivatives)
{
  Table A, B;
  A.v = {{{1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  B.v = {{{1, 1, 0}, {1, 0, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 3, 0}}};
  const double D[3] = {0, 2, 0};
  List X;
  int status = -7;
  nu_D_sxs(A.table(), B.table(), X.first, D, 2, &status);
  EXPECT_EQ(status, 0);
  const double X1[3] = {0, 0.5, 0}, zero[3] = {0, 0, 0};
  EXPECT_LT(nu_v_dist(X.c[1], X1, 3), 1e-15);
  EXPECT_LT(nu_v_dist(X.c[2], zero, 3), 1e-15);
  // Parallel tangent planes: no direction.
  nu_D_sxs(A.table(), A.table(), X.first, D, 1, &status);
  EXPECT_NE(status, 0);

  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  Table C(cylinder, 0.5, 1);
  Table P;
  P.v = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  P.v[0] = {C.v[0][0], C.v[0][1], 1};
  const double h = std::sqrt(0.5), tangent[3] = {-h, h, 0}, inward[3] = {-h, -h, 0};
  nu_D_sxs(C.table(), P.table(), X.first, tangent, 2, &status);
  EXPECT_EQ(status, 0);
  EXPECT_LT(nu_v_dist(X.c[1], tangent, 3), 1e-12);
  EXPECT_LT(nu_v_dist(X.c[2], inward, 3), 1e-12);
  // Re-expressed along a guide that is the tangent line itself (K' = the
  // tangent, nothing higher): the same first derivative.
  List K, R;
  nu_V_copy(C.v[0].data(), K.c[0], 3);
  nu_V_copy(tangent, K.c[1], 3);
  nu_D_sxs_prj_cv(C.table(), P.table(), K.first, R.first, 2, &status);
  EXPECT_EQ(status, 0);
  EXPECT_LT(nu_v_dist(R.c[1], tangent, 3), 1e-12);
  EXPECT_LT(nu_v_dist(R.c[2], inward, 3), 1e-12);
  nu_D_sxs_prj_cv(C.table(), P.table(), K.first, R.first, 3, &status);
  EXPECT_EQ(status, 2);
  nurbs_test::drop(cylinder);
}

// A curve onto a guide: the same line gives s' = 1 and the guide's own
// derivatives; a P' normal to the guide has no re-parametrisation.
TEST_F(SurfaceDerivativeMapTest, CurveOntoGuideCurve)
{
  List P, Q, R;
  const double O[3] = {1, 2, 3}, d[3] = {0.5, -1, 2};
  for (List* l : {&P, &Q}) {
    nu_V_copy(O, l->c[0], 3);
    nu_V_copy(d, l->c[1], 3);
  }
  int status = -7;
  nu_D_cv_prj_cv(P.first, Q.first, R.first, 2, 3, 1, &status);
  EXPECT_EQ(status, 0);
  EXPECT_LT(nu_v_dist(R.c[1], d, 3), 1e-15);
  EXPECT_EQ(nu_v_len(R.c[2], 3), 0.0);
  // A parabola P(s) = (s, s², 0) seen through the normal planes of the x
  // axis at speed 2: s(t) = 2t, so R1 = 2 P1, R2 = 4 P2.
  List A, B, C;
  A.c[1][0] = 1, A.c[2][1] = 2;
  B.c[1][0] = 2;
  nu_D_cv_prj_cv(A.first, B.first, C.first, 2, 3, 1, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(C.c[1][0], 2, 1e-15);
  EXPECT_NEAR(C.c[2][1], 8, 1e-15);
  const double across[3] = {0, 1, 0};
  nu_V_copy(across, A.c[1], 3);
  nu_D_cv_prj_cv(A.first, B.first, C.first, 1, 3, 1, &status);
  EXPECT_EQ(status, 1);
}

// 3-D directions and parameter steps map onto each other on every
// three-dimensional catalogue surface.
TEST_F(SurfaceDerivativeMapTest, DirectionsAndParameterStepsRoundTrip)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    if (f.dim != 3) continue;
    SCOPED_TRACE(f.name);
    nu_surface* s = nurbs_test::buildSurface(f);
    const double u = f.umin() + 0.35 * (f.umax() - f.umin()), v = f.vmin() + 0.55 * (f.vmax() - f.vmin());
    const double step[2] = {0.6, -0.8};
    double V[3], S[3], back[2], raw[2];
    ASSERT_EQ(nu_srf_duv_map_dV(s, u, v, step, S, V), 1);
    int status = -7;
    ASSERT_EQ(nu_srf_dV_map_duv(s, V, u, v, back, &status), 1);
    EXPECT_NEAR(back[0] * step[1] - back[1] * step[0], 0, 1e-10);
    EXPECT_GT(back[0] * step[0] + back[1] * step[1], 0);
    double P[3], Su[3], Sv[3], W[3];
    nu_eval_srf_1(u, v, s, P, Su, Sv);
    nu_V_aApbB(step[0], Su, step[1], Sv, W, 3);
    ASSERT_EQ(nu_srf_dV_map_duv_not_unitized(s, W, u, v, raw), 1);
    EXPECT_NEAR(raw[0], step[0], 1e-9);
    EXPECT_NEAR(raw[1], step[1], 1e-9);
    double normal[3];
    nu_V_AxB(Su, Sv, normal);
    EXPECT_EQ(nu_srf_dV_map_duv(s, normal, u, v, back, &status), 0);
    nurbs_test::drop(s);
  }
}

// Normal curvatures across a tangent direction on the unit cylinder, and
// the sides of two surfaces touching along a ruling.
TEST_F(SurfaceDerivativeMapTest, CurvaturesAcrossDirectionsAndSidesOfTouchingSurfaces)
{
  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  const double uv[2] = {0.5, 1}, axis[3] = {0, 0, 1}, h = std::sqrt(0.5), around[3] = {-h, h, 0};
  double kappa = 9;
  int status = -7;
  nu_curva_srf_ns(uv, axis, 0, 0, cylinder, &kappa, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(std::fabs(kappa), 1, 1e-12);
  double flipped = 0;
  nu_curva_srf_ns(uv, axis, 0, 1, cylinder, &flipped, &status);
  EXPECT_NEAR(flipped, -kappa, 1e-12);
  nu_curva_srf_ns(uv, around, 0, 0, cylinder, &kappa, &status);
  EXPECT_NEAR(kappa, 0, 1e-12);

  // The tangent plane of the cylinder along the ruling through uv.
  SurfaceFixture tangentPlane{"tangent plane", 1, 1, 3, 0, 0, {0, 1}, {0, 1},
                              {2 * h, 0, 0, 0, 2 * h, 0, 2 * h, 0, 2, 0, 2 * h, 2}};
  nu_surface* plane = nurbs_test::buildSurface(tangentPlane);
  const double uvPlane[2] = {0.5, 0.5};
  struct Case {
    nu_surface* b;
    const double* uvB;
    int orientation;
    int class1;
  };
  for (const Case& c : std::vector<Case>{{cylinder, uv, 1, 3}, {cylinder, uv, -1, -3}}) {
    int c1 = 9, c2 = 9;
    nu_side_srfA_srfB_tan(axis, c.orientation, 0, uv, cylinder, 0, c.uvB, c.b, &c1, &c2, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(c1, c.class1);
    EXPECT_EQ(c2, c.class1);
  }
  // Against the plane the cylinder bends away: classes +-2 by orientation.
  int c1 = 9, c2 = 9;
  nu_side_srfA_srfB_tan(axis, 1, 0, uv, cylinder, 0, uvPlane, plane, &c1, &c2, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::abs(c1), 2);
  EXPECT_EQ(c2, c1);
  int d1 = 9, d2 = 9;
  nu_side_srfA_srfB_tan(axis, -1, 0, uv, cylinder, 0, uvPlane, plane, &d1, &d2, &status);
  EXPECT_EQ(d1, -c1);  // with the normals opposed the sides swap
  // A direction along which no curvature exists: status 1.
  const double normalDir[3] = {h, h, 0};
  nu_side_srfA_srfB_tan(normalDir, 1, 0, uv, cylinder, 0, uvPlane, plane, &c1, &c2, &status);
  EXPECT_EQ(status, 1);
  nurbs_test::drop(cylinder);
  nurbs_test::drop(plane);
}

// Leaving the apex of a cone along a ruling: the ruling's parameter on the
// pole edge and a step into the surface; other directions find no way.
TEST_F(SurfaceDerivativeMapTest, LeavingAConeApexAlongARuling)
{
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  const double apex[3] = {0, 0, 0};
  struct Case {
    double D[3];
    int outward;
    int result;
    double u;
    double step;
  };
  const double h = std::sqrt(0.5);
  const std::vector<Case> cases = {
      {{0, h, h}, 0, 1, 1, 1},        // the ruling at u = 1 (a span end)
      {{-h, 0, h}, 0, 1, 2, 1},       // at u = 2
      {{0.5, 0.5, h}, 0, 1, 0.5, 1},  // inside the first span
      {{0, -h, -h}, 1, 1, 1, -1},     // outwards: back out along the ruling at u = 1
      {{1, 0, 0}, 0, 0, 0, 0},        // across the cone
      {{0, 0, 0}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.D[0] << " " << c.D[1] << " " << c.D[2]);
    double uv[2] = {-9, -9}, duv[2] = {-9, -9};
    int status = -7;
    ASSERT_EQ(nu_srf_sing_duv(cone, apex, c.D, c.outward, uv, duv, &status), c.result);
    EXPECT_EQ(status, 0);
    if (!c.result) continue;
    double S[3], back[3];
    nu_eval_srf_0(uv[0], uv[1], cone, S);
    EXPECT_LT(nu_v_len(S, 3), 1e-12);
    EXPECT_EQ(uv[1], 0.0);
    EXPECT_NEAR(uv[0], c.u, 1e-9);
    // The same ruling: the point a step along it lies on D's line.
    nu_eval_srf_0(uv[0], 0.5, cone, back);
    double cross[3];
    nu_V_AxB(back, c.D, cross);
    EXPECT_LT(nu_v_len(cross, 3), 1e-9);
    EXPECT_EQ(duv[0], 0.0);
    EXPECT_EQ(duv[1], c.step);
  }
  const double elsewhere[3] = {1, 0, 1}, D[3] = {0, 0, 1};
  double uv[2], duv[2];
  int status = 0;
  EXPECT_EQ(nu_srf_sing_duv(cone, elsewhere, D, 0, uv, duv, &status), 0);
  nurbs_test::drop(cone);
}

// The helix (cos t, sin t, t) on the unit cylinder and its derivatives.
void helix(double t, double scale, double (*out)[3])
{
  const double c = std::cos(t), s = std::sin(t);
  const double d[4][3] = {{c, s, t}, {-s, c, 1}, {-c, -s, 0}, {s, -c, 0}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) out[k][i] = d[k][i] * (i < 2 ? scale : 1);
}

// The curve at radius 2 projected along the normal onto the unit cylinder
// is the helix at radius 1: its derivatives come back, and W = F - K.
TEST_F(SurfaceDerivativeMapTest, CurveProjectedAlongTheNormal)
{
  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  const double t = 0.4;
  double onSurface[4][3], outside[4][3];
  helix(t, 1, onSurface);
  helix(t, 2, outside);
  double uv[2] = {0, 0};
  int status = 0;
  ASSERT_GE(nu_pt_on_srf(cylinder, onSurface[0], &uv[0], &uv[1], 1e-9, &status), 1);
  nu_spts4 spts;
  nu_snode* node = nu_init_spts4(&spts);
  ASSERT_GE(nu_eval_srf(uv[0], uv[1], 4, 4, cylinder, node), 0);
  double* table[25] = {};
  for (int total = 0, q = 0; total <= 4; ++total)
    for (int i = total; i >= 0; --i) table[5 * i + (total - i)] = spts.P[q++];
  for (auto* K : {&onSurface, &outside}) {
    List k, F, W, UV;
    for (int j = 0; j < 4; ++j) nu_V_copy((*K)[j], k.c[j], 3);
    ASSERT_EQ(nu_D_prj_cv_sf_nm(k.first, table, UV.first, F.first, W.first, 3), 1);
    for (int j = 0; j < 4; ++j) {
      SCOPED_TRACE(j);
      EXPECT_LT(nu_v_dist(F.c[j], onSurface[j], 3), 1e-9);
      double w[3];
      nu_V_AmB(onSurface[j], (*K)[j], w, 3);
      EXPECT_LT(nu_v_dist(W.c[j], w, 3), 1e-9);
    }
  }
  nurbs_test::drop(cylinder);
}

}  // namespace
