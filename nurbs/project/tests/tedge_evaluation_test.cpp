#include "nurbs/project/tedge_evaluation.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

using nurbs_test::Vec3;
using TedgeEvaluationTest = nurbs_test::KernelTest;

// One call of nu_eval_te with every output requested.
struct Eval {
  double P[3][3] = {};
  double uv[2] = {}, uvTwin[2] = {}, tPe = 0, tPeTwin = 0;
  int flag = -9, err = 0, result = 0;
  Eval(nu_tedge* te, double t, int mode, int nd = 2, bool chain = true)
  {
    nu_cpoint records[3];
    nu_cpoint* P0 = nu_set_cp2(&records[0], &records[1], &records[2], P[0], P[1], P[2]);
    result = nu_eval_te(t, nd, te, mode, chain ? P0 : nullptr, uv, uvTwin, &tPe, &tPeTwin, &flag, &err);
  }
  Vec3 point() const { return {P[0][0], P[0][1], P[0][2]}; }
};

Vec3 at(nu_ob* ob, double t)
{
  double P[4] = {};
  nu_eval1_0(t, ob, P);
  return {P[0], P[1], P[2]};
}

double distance(const Vec3& a, const Vec3& b) { return nu_v_dist(a.data(), b.data(), 3); }

// (X - E(t)).E'(t) / |E'(t)|: the offset of X from the edge's normal plane.
double offNormalPlane(nu_ob* edge, double t, const Vec3& X)
{
  double E[3], D[3];
  nu_eval1_1(t, edge, E, D);
  return nu_v_difdot(X.data(), E, D, 3) / nu_v_len(D, 3);
}

// The first and second derivatives of the evaluation against central
// differences of its point.
void expectDerivatives(const std::function<Vec3(double)>& point, double t, const Eval& e, double tol)
{
  const double h1 = 1e-5, h2 = 1e-3;
  const Vec3 a = point(t - h1), b = point(t + h1), c = point(t - h2), d = point(t + h2), m = point(t);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(e.P[1][k], (b[k] - a[k]) / (2 * h1), tol) << "first derivative, coordinate " << k << " at " << t;
    EXPECT_NEAR(e.P[2][k], (d[k] - 2 * m[k] + c[k]) / (h2 * h2), 50 * tol)
        << "second derivative, coordinate " << k << " at " << t;
  }
}

void expectDerivatives(nu_tedge* te, int mode, double t, double tol)
{
  const Eval e(te, t, mode);
  ASSERT_EQ(e.result, 0);
  expectDerivatives([&](double x) { return Eval(te, x, mode).point(); }, t, e, tol);
}

// The distance of X from the unit cylinder about z.
double offCylinder(const Vec3& X) { return std::fabs(std::hypot(X[0], X[1]) - 1); }

nu_face* faceOf(nu_surface* srf, nu_tedge* te)
{
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, te));
}

// A diagonal line of the unit cylinder's parameters (exact, pe_tol 0) whose
// 3-D edge is the chord between its ends, run on [0, 2] (e_tol 0.2).
struct ChordOnCylinder {
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_tedge* te;
  nu_face* face;
  ChordOnCylinder()
  {
    const double p[2] = {0.2, 0.5}, q[2] = {0.8, 1.5};
    const Vec3 P = nurbs_test::pointOn(srf, p[0], p[1]), Q = nurbs_test::pointOn(srf, q[0], q[1]);
    nu_ob* edge = O(nu_crv_line_t2pt(0, 2, P.data(), Q.data(), 3));
    te = nu_bld_te(nullptr, nullptr, nullptr, edge, 0.2, 0, -1, 1, O(nu_crv_line_t2pt(0, 1, p, q, 2)), 0.0, nullptr);
    face = faceOf(srf, te);
  }
  ~ChordOnCylinder() { nurbs_test::dropObject(face); }
  Vec3 surfacePoint(double u, double v) const { return nurbs_test::pointOn(srf, u, v); }
  Vec3 onPedge(double s) const
  {
    const Vec3 c = at(te->pedge, s);
    return surfacePoint(c[0], c[1]);
  }
};

TEST_F(TedgeEvaluationTest, ExactPedgeIsReconciledToTheEdgesNormalPlane)
{
  ChordOnCylinder f;
  for (double t : {0.1, 0.7, 1.0, 1.6}) {
    const Eval e(f.te, t, 0);
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(e.flag, 0);
    EXPECT_EQ(e.err, 0);
    EXPECT_LT(offCylinder(e.point()), 1e-9);
    EXPECT_NEAR(offNormalPlane(f.te->edge, t, e.point()), 0, 1e-8);
    // The pedge parameter names the same point, and so does (u, v).
    EXPECT_LT(distance(f.onPedge(e.tPe), e.point()), 1e-8);
    EXPECT_LT(distance(f.surfacePoint(e.uv[0], e.uv[1]), e.point()), 1e-8);
    expectDerivatives(f.te, 0, t, 1e-6);
  }
}

TEST_F(TedgeEvaluationTest, PositivePedgeModeEvaluatesThePedgeAtTheEdgeParameter)
{
  ChordOnCylinder f;
  for (double t : {0.2, 0.5, 0.9}) {
    const Eval e(f.te, t, 2);
    ASSERT_EQ(e.result, 0);
    EXPECT_LT(distance(e.point(), f.onPedge(t)), 1e-12);
    expectDerivatives([&](double x) { return f.onPedge(x); }, t, e, 1e-6);
    // The reconciling form names another point of the same surface curve.
    EXPECT_GT(distance(Eval(f.te, t, -2).point(), e.point()), 1e-3);
  }
}

TEST_F(TedgeEvaluationTest, ExactEdgeIsEvaluatedAsItIs)
{
  // The circle z = 0.7 of the cylinder as an exact edge over a pedge that
  // is only close (pe_tol 1e-3).
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::cylinder());
  const double p[2] = {0, 0.7}, q[2] = {4, 0.7};
  nu_ob* edge = nu_onetwo(O(srf), 0.7, 2);
  ASSERT_NE(edge, nullptr);
  nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, edge, 0.0, 0, -1, 1, O(nu_crv_line_t2pt(0, 4, p, q, 2)), 1e-3,
                           nullptr);
  nu_face* face = faceOf(srf, te);
  for (double t : {0.3, 1.5, 3.2}) {
    const Eval e(te, t, 0);
    ASSERT_EQ(e.result, 0);
    double D[3][3];
    ASSERT_GE(nu_eval1_2(t, edge, D[0], D[1], D[2]), 0);
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(e.P[k][c], D[k][c]);
    EXPECT_EQ(Eval(te, t, -1).point(), e.point());
    // The (u, v) of the point, alone as well as with the point.
    EXPECT_LT(distance(nurbs_test::pointOn(srf, e.uv[0], e.uv[1]), e.point()), 1e-9);
    const Eval alone(te, t, 0, 2, false);
    EXPECT_NEAR(alone.uv[0], e.uv[0], 1e-12);
    EXPECT_NEAR(alone.uv[1], e.uv[1], 1e-12);
  }
  nurbs_test::dropObject(face);
}

// A crease: the unit cylinder and the plane z = 1 + 0.3 x meet along a
// curve; the tedge on the cylinder holds the chord between two of its
// points as its edge, each face a straight pedge between the ends (all
// inexact), the twin on the plane running against the edge.
struct CylinderPlaneCrease {
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_surface* plane = nurbs_test::planeSurface({-2, -2, 0.4}, {4, 0, 1.2}, {0, 4, 0});
  nu_tedge* te;
  nu_tedge* twin;
  nu_face* faces[2];
  static double planeZ(const Vec3& X) { return 1 + 0.3 * X[0]; }
  CylinderPlaneCrease()
  {
    Vec3 X[2];
    double cylUV[2][2], planeUV[2][2];
    const double u[2] = {0.2, 0.9};
    for (int k = 0; k < 2; ++k) {
      X[k] = nurbs_test::pointOn(cyl, u[k], 0);
      X[k][2] = planeZ(X[k]);
      cylUV[k][0] = u[k], cylUV[k][1] = X[k][2];
      planeUV[k][0] = (X[k][0] + 2) / 4, planeUV[k][1] = (X[k][1] + 2) / 4;
    }
    nu_ob* edge = O(nu_crv_line_t2pt(0, 1, X[0].data(), X[1].data(), 3));
    te = nu_bld_te(nullptr, nullptr, nullptr, edge, 0.2, 0, 0, 1, O(nu_crv_line_t2pt(0, 1, cylUV[0], cylUV[1], 2)),
                   0.05, nullptr);
    twin = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.2, 1, 0, 1,
                     O(nu_crv_line_t2pt(-1, 0, planeUV[1], planeUV[0], 2)), 0.05, te);
    faces[0] = faceOf(cyl, te);
    faces[1] = faceOf(plane, twin);
  }
  ~CylinderPlaneCrease()
  {
    nurbs_test::dropObject(faces[0]);
    nurbs_test::dropObject(faces[1]);
  }
};

TEST_F(TedgeEvaluationTest, TransversalTwinPairGivesBothFacesParameters)
{
  CylinderPlaneCrease f;
  for (double t : {0.05, 0.4, 0.75, 1.0}) {
    const Eval e(f.te, t, 0);
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(e.flag, 0);
    // Both (u, v) name the surfaces' common point in the normal plane.
    const Vec3 A = nurbs_test::pointOn(f.cyl, e.uv[0], e.uv[1]);
    const Vec3 B = nurbs_test::pointOn(f.plane, e.uvTwin[0], e.uvTwin[1]);
    EXPECT_LT(distance(A, B), 1e-6);
    EXPECT_LT(offCylinder(B), 1e-6);
    EXPECT_NEAR(A[2], CylinderPlaneCrease::planeZ(A), 1e-6);
    EXPECT_NEAR(offNormalPlane(f.te->edge, t, A), 0, 1e-6);
    // The point is the edge point's foot on the own surface (the cylinder).
    const Vec3 E = at(f.te->edge, t);
    const double r = std::hypot(E[0], E[1]);
    EXPECT_LT(distance(e.point(), {E[0] / r, E[1] / r, E[2]}), 1e-8);
    // The pedge parameters: the twin's runs against the edge.
    EXPECT_GE(e.tPe, 0);
    EXPECT_LE(e.tPeTwin, 0);
    EXPECT_EQ(Eval(f.te, t, 6).point(), e.point());
    if (t < 1) expectDerivatives(f.te, 0, t, 1e-6);
  }
}

// Each mode on the crease: the point lies on the description it trusts,
// and the derivatives follow the point.
TEST_F(TedgeEvaluationTest, EveryModeOnACreaseHasConsistentDerivatives)
{
  CylinderPlaneCrease f;
  enum Carrier { Edge, Cylinder, Plane };
  const struct {
    int mode;
    Carrier carrier;
  } cases[] = {{1, Edge},     {-1, Edge},  {2, Cylinder}, {-2, Cylinder}, {-3, Plane}, {4, Cylinder},
               {-4, Cylinder}, {5, Plane}, {-5, Plane},   {6, Cylinder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    for (double t : {0.3, 0.6}) {
      const Eval e(f.te, t, c.mode);
      ASSERT_EQ(e.result, 0);
      EXPECT_EQ(e.flag, 0);
      const Vec3 X = e.point();
      const double off = c.carrier == Edge       ? distance(X, at(f.te->edge, t))
                         : c.carrier == Cylinder ? offCylinder(X)
                                                 : std::fabs(X[2] - CylinderPlaneCrease::planeZ(X));
      EXPECT_LT(off, 1e-8);
      expectDerivatives(f.te, c.mode, t, 1e-6);
    }
  }
}

TEST_F(TedgeEvaluationTest, ModeOutsideTheTableOnlySetsTheFlag)
{
  CylinderPlaneCrease f;
  for (int mode : {7, -7, 100}) {
    double P[3] = {5, 5, 5}, uv[2] = {5, 5}, uvTwin[2] = {5, 5}, tPe = 5, tPeTwin = 5;
    int flag = -1, err = 5;
    nu_cpoint record{nullptr, nullptr, P};
    nu_eval_te(0.5, 0, f.te, mode, &record, uv, uvTwin, &tPe, &tPeTwin, &flag, &err);
    EXPECT_EQ(flag, 3);
    EXPECT_EQ(err, 5);
    for (double x : {P[0], P[1], P[2], uv[0], uv[1], uvTwin[0], uvTwin[1], tPe, tPeTwin}) EXPECT_EQ(x, 5);
  }
}

TEST_F(TedgeEvaluationTest, VanishingEdgeTangentStopsTheReconcilingModes)
{
  // A quadratic edge whose first two control points coincide: no tangent
  // at its start.
  nurbs_test::SplineFixture fx{"cusp", 2, 3, 0, {0, 0, 1, 1}, {0.2, 0, 0.5, 0.2, 0, 0.5, 0.9, 0, 0.5}};
  nu_surface* srf = nurbs_test::planeSurface({0, -1, 0}, {1, 0, 0}, {0, 2, 0});
  const double p[2] = {0.2, 0.5}, q[2] = {0.9, 0.5};
  nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, O(nurbs_test::buildSpline(fx)), 0.1, 0, -1, 1,
                           O(nu_crv_line_t2pt(0, 1, p, q, 2)), 0.1, nullptr);
  nu_face* face = faceOf(srf, te);
  for (int mode : {-2, 4, -4}) {
    Eval e(te, 0, mode);
    EXPECT_EQ(e.result, -2) << mode;
    EXPECT_EQ(e.err, -1) << mode;
    EXPECT_EQ(e.point(), (Vec3{0, 0, 0})) << mode;
  }
  // The edge itself still evaluates there, as long as no pedge parameter
  // (which needs the normal plane) is asked for.
  double P[3] = {};
  nu_cpoint record{nullptr, nullptr, P};
  int flag = 0, err = 0;
  EXPECT_EQ(nu_eval_te(0, 0, te, 1, &record, nullptr, nullptr, nullptr, nullptr, &flag, &err), 0);
  EXPECT_EQ(err, 0);
  EXPECT_LT(distance({P[0], P[1], P[2]}, {0.2, 0, 0.5}), 1e-15);
  nurbs_test::dropObject(face);
}

TEST_F(TedgeEvaluationTest, MissingObjectsFailWithoutTouchingThePoint)
{
  // A tedge in no face with a pedge only: every mode that needs a surface
  // or an edge fails; the pedge modes cannot reach a surface either.
  const double p[2] = {0, 0}, q[2] = {1, 0};
  nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0, 0, -1, 1, O(nu_crv_line_t2pt(0, 1, p, q, 2)), 0,
                           nullptr);
  for (int mode : {0, 1, 2, -2, 3, 4, 5, 6}) {
    const Eval e(te, 0.5, mode);
    EXPECT_EQ(e.result, -1) << mode;
    EXPECT_EQ(e.point(), (Vec3{0, 0, 0})) << mode;
  }
  EXPECT_EQ(nu_eval_te(0.5, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  nu_db_te(&te);
}

}  // namespace
