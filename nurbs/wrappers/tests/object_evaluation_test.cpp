#include "nurbs/wrappers/object_evaluation.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/spline_evaluator.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ObjectEvaluationTest = nurbs_test::KernelTest;
using zeLinear::Normal;
using zeLinear::Point;
using zeLinear::Point2;
using zeLinear::Vector;
using zeLinear::Vector2;

constexpr double kTol = 1e-9;

void expectNear(const std::vector<double>& want, const Point& got, double tol = kTol)
{
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], k < static_cast<int>(want.size()) ? want[k] : 0.0, tol) << k;
}
void expectNear(const std::vector<double>& want, const Vector& got, double tol = kTol)
{
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], k < static_cast<int>(want.size()) ? want[k] : 0.0, tol) << k;
}
void expectNear(const std::vector<double>& want, const Point2& got, double tol = kTol)
{
  EXPECT_NEAR(got.x, want[0], tol);
  EXPECT_NEAR(got.y, want[1], tol);
}
void expectNear(const std::vector<double>& want, const Vector2& got, double tol = kTol)
{
  EXPECT_NEAR(got.x, want[0], tol);
  EXPECT_NEAR(got.y, want[1], tol);
}

// The start and inner parameters (the ends' one-sided values are the
// kernel's own business).
std::vector<double> samples(double a, double b) { return {a, a + 0.31 * (b - a), 0.5 * (a + b), a + 0.87 * (b - a)}; }

// Point and derivatives of every catalogue spline against the reference
// evaluator, through the 3-D forms for 3-D splines and the 2-D forms for
// 2-D ones; the curve forms on a curve holding the spline agree.
TEST_F(ObjectEvaluationTest, SplinesAndCurvesMatchReference)
{
  for (const nurbs_test::SplineFixture& f : nurbs_test::splineCatalogue()) {
    SCOPED_TRACE(f.name);
    nu_spline* bs = nurbs_test::buildSpline(f);
    nu_curve* crv = nu_crv_bs(nurbs_test::buildSpline(f));
    const nurbs_test::ReferenceSpline ref(f);
    for (double t : samples(ref.start(), ref.end())) {
      const auto want = ref.evaluate(t, 2, false);
      if (f.dim == 3) {
        Point P, Q;
        Vector D1, D2;
        EXPECT_GE(zeNU::evaluate(bs, t, P), 0);
        expectNear(want[0], P);
        EXPECT_GE(zeNU::evaluate(bs, t, P, D1), 0);
        expectNear(want[1], D1, 1e-7);
        EXPECT_GE(zeNU::evaluate(bs, t, P, D1, D2), 0);
        expectNear(want[2], D2, 1e-6);
        EXPECT_GE(zeNU::evaluate(crv, t, Q, D1, D2), 0);
        expectNear(want[0], Q);
        expectNear(want[2], D2, 1e-6);
      } else {
        Point2 P, Q;
        Vector2 D1, D2;
        EXPECT_GE(zeNU::evaluate(bs, t, P), 0);
        expectNear(want[0], P);
        EXPECT_GE(zeNU::evaluate(bs, t, P, D1, D2), 0);
        expectNear(want[1], D1, 1e-7);
        expectNear(want[2], D2, 1e-6);
        EXPECT_GE(zeNU::evaluate(crv, t, Q, D1), 0);
        expectNear(want[0], Q);
        expectNear(want[1], D1, 1e-7);
      }
    }
    nurbs_test::drop(bs);
    nurbs_test::dropObject(crv);
  }
}

// A value never takes more coordinates than it holds: a 3-D spline through
// the 2-D forms gives its (x, y), a 4-D one through the 3-D forms its
// first three coordinates, and a 2-D one through the 3-D forms keeps z.
TEST_F(ObjectEvaluationTest, ValuesTakeOnlyTheirOwnCoordinates)
{
  const auto f4 = nurbs_test::makeFixture("4-D cubic", 3, 4, 0, nurbs_test::clampedKnots(3, {1}, 0, 2));
  const auto f3 = nurbs_test::makeFixture("3-D cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {1}, 0, 2));
  const auto f2 = nurbs_test::makeFixture("2-D cubic", 3, 2, 0, nurbs_test::clampedKnots(3, {1}, 0, 2));
  for (const auto* f : {&f4, &f3, &f2}) {
    SCOPED_TRACE(f->name);
    nu_spline* bs = nurbs_test::buildSpline(*f);
    const auto want = nurbs_test::ReferenceSpline(*f).evaluate(0.7, 2, false);
    Point P(9, 9, 9);
    Vector D1(9, 9, 9), D2(9, 9, 9);
    EXPECT_EQ(zeNU::evaluate(bs, 0.7, P, D1, D2), 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(P[k], k < f->dim ? want[0][k] : 9.0, kTol);
      EXPECT_NEAR(D2[k], k < f->dim ? want[2][k] : 9.0, 1e-6);
    }
    Point2 Q;
    Vector2 E;
    EXPECT_EQ(zeNU::evaluate(bs, 0.7, Q, E), 0);
    expectNear(want[0], Q);
    expectNear(want[1], E, 1e-7);
    // The compact copy of the same spline, with and without an evaluator.
    zeNU::nuCompactSpline c(bs);
    zeNU::nuCompactSplineEval* e = zeNU::getSplineEvalCtx(&c);
    Point R(9, 9, 9);
    Vector G(9, 9, 9);
    zeNU::evaluate(c, e, 0.7, R, G);
    zeNU::returnSplineEvalCtx(e);
    zeNU::evaluate(c, 0.7, Q);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(R[k], k < f->dim ? want[0][k] : 9.0, kTol);
      EXPECT_NEAR(G[k], k < f->dim ? want[1][k] : 9.0, 1e-7);
    }
    expectNear(want[0], Q);
    nurbs_test::drop(bs);
  }
}

TEST_F(ObjectEvaluationTest, CompactSplinesAgreeWithTheirKernelSplines)
{
  for (const nurbs_test::SplineFixture& f : nurbs_test::splineCatalogue()) {
    if (f.dim != 3 || f.rat == -1) continue;  // homogeneous splines become 4-D compact ones
    SCOPED_TRACE(f.name);
    nu_spline* bs = nurbs_test::buildSpline(f);
    zeNU::nuCompactSpline c(bs);
    zeNU::nuCompactSplineEval* e = zeNU::getSplineEvalCtx(&c);
    const nurbs_test::ReferenceSpline ref(f);
    for (double t : samples(ref.start(), ref.end())) {
      const auto want = ref.evaluate(t, 2, false);
      Point P;
      Vector D1, D2;
      zeNU::evaluate(c, t, P, D1, D2);
      expectNear(want[0], P);
      expectNear(want[1], D1, 1e-7);
      expectNear(want[2], D2, 1e-6);
      zeNU::evaluate(c, e, t, P);
      expectNear(want[0], P);
    }
    Point kernel0, kernel1, compact0, compact1;
    Vector kd0, kd1, cd0, cd1, kdd0, kdd1, cdd0, cdd1;
    EXPECT_EQ(zeNU::evaluateEndPoints(bs, kernel0, kd0, kdd0, kernel1, kd1, kdd1), 0);
    zeNU::evaluateEndPoints(c, e, compact0, cd0, cdd0, compact1, cd1, cdd1);
    zeNU::returnSplineEvalCtx(e);
    const auto start = ref.evaluate(ref.start(), 1, false), end = ref.evaluate(ref.end(), 1, true);
    expectNear(start[0], kernel0);
    expectNear(end[0], kernel1);
    expectNear(start[1], kd0, 1e-7);
    expectNear(end[1], kd1, 1e-7);
    expectNear(start[0], compact0);
    expectNear(end[0], compact1);
    expectNear(end[1], cd1, 1e-7);
    nurbs_test::drop(bs);
  }
}

// An end whose evaluation fails makes the result -1; the other end is
// still written.
class FailingEndTest : public nurbs_test::PatchedClassTest<NU_SPLINE_ID> {};

nu_class_record failingEndSaved{};
int failAtEnd(double t, nu_ob* ob, int side, int n, double** d)
{
  if (t >= 2.0) return -1;
  return failingEndSaved.eval1(t, ob, side, n, d);
}

TEST_F(FailingEndTest, EndPointsWriteTheEndThatWorked)
{
  nu_spline* bs =
      nurbs_test::buildSpline(nurbs_test::makeFixture("c", 3, 3, 0, nurbs_test::clampedKnots(3, {1}, 0.0, 2.0)));
  Point start0;
  zeNU::evaluate(bs, 0.0, start0);
  failingEndSaved = saved_;
  record_->eval1 = failAtEnd;
  const Point mark(7, 7, 7);
  Point P0 = mark, P1 = mark;
  Vector D0, D1;
  EXPECT_EQ(zeNU::evaluateEndPoints(bs, P0, D0, P1, D1), -1);
  EXPECT_EQ(P0, start0);
  EXPECT_EQ(P1, mark);
  EXPECT_EQ(zeNU::evaluateEndPoints(nullptr, P0, P1), -1);
  nurbs_test::drop(bs);
}

Vector cross(const std::vector<double>& a, const std::vector<double>& b)
{
  return zeLinear::cross(Vector(a[0], a[1], a[2]), Vector(b[0], b[1], b[2]));
}

// Points, derivatives and normals of the catalogue surfaces against the
// reference evaluator; the (u, v)-point forms and the compact copies agree.
TEST_F(ObjectEvaluationTest, SurfacesMatchReference)
{
  for (const nurbs_test::SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    if (f.dim != 3) continue;
    SCOPED_TRACE(f.name);
    nu_surface* srf = nurbs_test::buildSurface(f);
    zeNU::nuCompactSurface compact(srf);
    zeNU::nuCompactSurfaceEval* e = zeNU::getSurfaceEvalCtx(&compact);
    const nurbs_test::ReferenceSurface ref(f);
    for (double a : {0.23, 0.61}) {
      for (double b : {0.37, 0.74}) {
        const double u = f.umin() + a * (f.umax() - f.umin()), v = f.vmin() + b * (f.vmax() - f.vmin());
        const auto r = ref.evaluate(u, v, 2, 2);
        Point P;
        Vector Su, Sv, Suu, Suv, Svv, N;
        ASSERT_GE(zeNU::evaluate(srf, u, v, P, Su, Sv, Suu, Suv, Svv), 0);
        expectNear(r[0][0], P);
        expectNear(r[1][0], Su, 1e-7);
        expectNear(r[0][1], Sv, 1e-7);
        expectNear(r[2][0], Suu, 1e-6);
        expectNear(r[1][1], Suv, 1e-6);
        expectNear(r[0][2], Svv, 1e-6);
        Vector n = cross(r[1][0], r[0][1]);
        ASSERT_TRUE(n.normalize());
        Point Q;
        Normal M, M2;
        EXPECT_GE(zeNU::evaluate(srf, Point2(u, v), Q, N), 0);
        EXPECT_LT((N - n).length(), 1e-7);
        EXPECT_GE(zeNU::evaluate(srf, Point2(u, v), Q, M), 0);
        EXPECT_TRUE(M.isValid());
        EXPECT_LT((M.vector() - n).length(), 1e-7);
        EXPECT_GE(zeNU::evaluate(srf, u, v, M2), 0);
        EXPECT_EQ(M2, M);
        expectNear(r[0][0], Q);
        // The compact copy, with and without an evaluator (a homogeneous
        // surface becomes a compact one of one more dimension).
        if (f.homogeneous()) continue;
        Point C;
        Vector Cu, Cv, Cuu, Cuv, Cvv, CN;
        zeNU::evaluate(compact, e, u, v, C, Cu, Cv, Cuu, Cuv, Cvv);
        expectNear(r[0][0], C);
        expectNear(r[1][0], Cu, 1e-7);
        expectNear(r[1][1], Cuv, 1e-6);
        zeNU::evaluate(compact, nullptr, u, v, C, CN);
        EXPECT_LT((CN - n).length(), 1e-7);
        Normal CM;
        zeNU::evaluate(compact, e, u, v, CM);
        EXPECT_LT((CM.vector() - n).length(), 1e-7);
      }
    }
    zeNU::returnSurfaceEvalCtx(e);
    nurbs_test::drop(srf);
  }
}

// All three normal forms of a face give the surface normal, reversed when
// the face's flipnorm is set; failures leave a Normal alone.
TEST_F(ObjectEvaluationTest, FaceNormalsFollowFlipnorm)
{
  nu_face* face = nurbs_test::faceWithHole();  // the plane z = 0, normal +z
  for (int flip : {0, 1}) {
    SCOPED_TRACE(flip);
    face->flipnorm = flip;
    const double z = flip ? -1.0 : 1.0;
    Point P;
    Vector N;
    Normal M, M2;
    EXPECT_EQ(zeNU::evaluate(face, 3.0, 0.5, P, N), 0);
    EXPECT_EQ(N, Vector(0, 0, z));
    EXPECT_EQ(P, Point(3, 0.5, 0));
    EXPECT_EQ(zeNU::evaluate(face, Point2(3.0, 0.5), P, M), 0);
    EXPECT_EQ(M.vector(), Vector(0, 0, z));
    EXPECT_EQ(zeNU::evaluate(face, 3.0, 0.5, M2), 0);
    EXPECT_EQ(M2.vector(), Vector(0, 0, z));
    Vector Su, Sv, Suu, Suv, Svv;
    EXPECT_EQ(zeNU::evaluate(face, Point2(1.5, 2.5), P, Su, Sv, Suu, Suv, Svv), 0);
    EXPECT_EQ(P, Point(1.5, 2.5, 0));
    EXPECT_EQ(Su, Vector(1, 0, 0));
    EXPECT_EQ(Svv, Vector(0, 0, 0));
  }
  // Failures leave every value alone, a Normal included.
  const Normal kept = Normal::x;
  Normal M = kept;
  Point P(5, 5, 5);
  Vector N(5, 5, 5);
  EXPECT_EQ(zeNU::evaluate(static_cast<nu_face*>(nullptr), 1.0, 1.0, M), -1);
  EXPECT_EQ(zeNU::evaluate(static_cast<nu_face*>(nullptr), 1.0, 1.0, P, M), -1);
  EXPECT_EQ(zeNU::evaluate(static_cast<nu_surface*>(nullptr), 1.0, 1.0, P, N), -1);
  EXPECT_EQ(M, kept);
  EXPECT_EQ(P, Point(5, 5, 5));
  EXPECT_EQ(N, Vector(5, 5, 5));
  nurbs_test::dropObject(face);
}

// A uv line on a surface: the surface point at the line's (u, v), the
// tangent from the unit (du, dv), the surface normal there; -1 when either
// object fails.
TEST_F(ObjectEvaluationTest, CurvesOnSurfaces)
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "patch", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1), nurbs_test::clamped(2, {}, 0, 1)));
  const double p[2] = {0.1, 0.2}, q[2] = {0.7, 0.5};
  nu_curve* line = nu_crv_line_t2pt(0, 2, p, q, 2);
  nu_spline* bs = line->bs0;
  const double t = 0.8;
  const Point2 uv(0.1 + 0.4 * 0.6, 0.2 + 0.4 * 0.3);
  Point S;
  Vector Su, Sv;
  Normal N;
  ASSERT_EQ(zeNU::evaluate(srf, uv, S, Su, Sv), 0);
  ASSERT_EQ(zeNU::evaluate(srf, uv, N), 0);
  Vector2 duv(0.6, 0.3);
  duv.normalize();
  const Vector tangent = duv.x * Su + duv.y * Sv;
  Point P, Q;
  Vector T, T2;
  Normal M, M2;
  EXPECT_EQ(zeNU::evaluate(bs, t, srf, P), 0);
  EXPECT_EQ(zeNU::evaluate(bs, t, srf, Q, T), 0);
  EXPECT_EQ(zeNU::evaluate(bs, t, srf, M), 0);
  EXPECT_LT(zeLinear::distance(P, S), kTol);
  EXPECT_LT(zeLinear::distance(Q, S), kTol);
  EXPECT_LT((T - tangent).length(), 1e-8);
  EXPECT_LT((M.vector() - N.vector()).length(), 1e-8);
  EXPECT_EQ(zeNU::evaluate(line, t, srf, Q, T2), 0);
  EXPECT_EQ(zeNU::evaluate(line, t, srf, M2), 0);
  EXPECT_LT((T2 - tangent).length(), 1e-8);
  EXPECT_EQ(M2, M);
  // Failures.
  const Vector kept(4, 4, 4);
  T = kept;
  EXPECT_EQ(zeNU::evaluate(static_cast<nu_spline*>(nullptr), t, srf, P), -1);
  EXPECT_EQ(zeNU::evaluate(bs, t, static_cast<nu_surface*>(nullptr), P, T), -1);
  EXPECT_EQ(zeNU::evaluate(static_cast<nu_curve*>(nullptr), t, srf, M), -1);
  EXPECT_EQ(T, kept);
  nurbs_test::dropObject(line);
  nurbs_test::drop(srf);
}

}  // namespace
