/*
 * Checks that 3-D curves lying on a surface can be pulled back to curves in its (u, v) plane. Most
 * tests push a known pcurve forward through a surface, pull the image back and compare the outcome
 * with the pcurve they began from, so the expected values come from the input itself. Seams and
 * poles get their own cases because one 3-D point there has more than one (u, v). Seam-side
 * selection and edge snapping are also called directly, and the jxw_pullback entry is tested for
 * the objects and curves it accepts. Curves and surfaces are released by hand, case by case.
 */
#include "nurbs/project/curve_pullback.h"

#include "nurbs/blends/tests/polyline_distances.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"
#include "nurbs/project/point_pullback.h"
#include "nurbs/project/pushforward.h"
#include "nurbs/project/seam_closest_points.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;
using Vec = std::vector<double>;

// A 3-D curve on the surface: the image of a straight or cubic pcurve,
// pushed forward far inside the tolerances used below.
nu_spline* curveOnSurface(nu_surface* srf, const SplineFixture& pcurve)
{
  nu_spline* pc = buildSpline(pcurve);
  const ReferenceSpline r(pcurve);
  nu_spline* bs = nullptr;
  const int rc = jxw_pushforward(O(pc), srf, r.start(), nullptr, nullptr, r.end(), nullptr, nullptr, 1e-9, 16, &bs);
  drop(pc);
  // ASSERT_EQ needs a void function, so a failed push is only recorded here and the caller still
  // receives bs.
  EXPECT_EQ(rc, 0);
  return bs;
}

// One linear span over [0, 1]: parameter t gives (u0 + t(u1 - u0), v0 + t(v1 - v0)), so t = 0 and
// t = 1 are the two given points.
SplineFixture straightPcurve(double u0, double v0, double u1, double v1)
{
  return {"straight pcurve", 1, 2, 0, {0, 1}, {u0, v0, u1, v1}};
}

// The v control values run evenly from v0 to v1 while the u values swing between 5 and 95 percent
// of the u range. With u0 = 0.3 and u1 = 3.7 they stay within 0.47 and 3.53, and a non-rational
// spline stays in the hull of its control points, so the curve cannot touch a seam at u = 0 or 4.
// The seed only shifts the phase of the swing.
SplineFixture cubicPcurve(int seed, double u0, double u1, double v0, double v1)
{
  SplineFixture f{"cubic pcurve " + std::to_string(seed), 3, 2, 0, clampedKnots(3, {1}, 0, 2), {}};
  for (int i = 0; i < 5; ++i) {
    f.points.push_back(u0 + (u1 - u0) * (0.5 + 0.45 * std::sin(1.3 * i + 2.1 * seed)));
    f.points.push_back(v0 + (v1 - v0) * i / 4.0);
  }
  return f;
}

// The pcurve's (u, v) at the start and end of its domain.
std::array<double, 4> endsOf(nu_spline* pc)
{
  double dom[2], a[2], b[2];
  nu_domain(O(pc), dom);
  nu_eval1_0(dom[0], O(pc), a);
  nu_evalb1_0(dom[1], O(pc), b);
  return {a[0], a[1], b[0], b[1]};
}

// No test expects -9, so a result or status that the pullback leaves unwritten fails its check.
struct Pulled {
  int result = -9, status = -9;
  nu_spline* pcurve = nullptr;
};

// Runs the pullback over the whole domain of the curve. Null end points and directions leave the
// pullback to find them itself. The caller has to drop the returned pcurve, which stays null when
// the pullback is refused.
Pulled pullBack(nu_surface* srf, nu_spline* curve, double tol = 1e-5, const double* uv0 = nullptr,
                const double* duv0 = nullptr, const double* uv1 = nullptr, const double* duv1 = nullptr,
                int fail_along_seam = 0)
{
  jxw_pullback_rec record;
  EXPECT_EQ(jxw_pullback_record_init(&record, srf), 0);
  record.curve = O(curve);
  record.tol = tol;
  double dom[2];
  nu_domain(O(curve), dom);
  Pulled p;
  p.result = jxw_pullback_guts(&record, dom[0], uv0, duv0, dom[1], uv1, duv1, 10, &p.pcurve, fail_along_seam,
                               &p.status);
  return p;
}

class CurvePullback : public KernelTest {};

TEST_F(CurvePullback, ImagesOfPulledBackCurvesStayWithinTheTolerance)
{
  struct Case {
    SurfaceFixture s;
    double u0, u1, v0, v1;
  };
  // The ranges keep clear of the seams at 0 and 4 and of the sphere's poles at v = 0 and 2. The
  // (u, v) of each end is then unambiguous and can be compared directly with the pcurve that made
  // the curve.
  const std::vector<Case> cases = {{cylinder(), 0.3, 3.7, 0.2, 1.8}, {sphere(), 0.3, 3.7, 0.3, 1.7},
                                   {torus(), 0.3, 3.7, 0.3, 3.7}};
  for (const Case& c : cases) {
    nu_surface* srf = buildSurface(c.s);
    for (int seed = 0; seed < 2; ++seed) {
      const SplineFixture pf = cubicPcurve(seed, c.u0, c.u1, c.v0, c.v1);
      nu_spline* curve = curveOnSurface(srf, pf);
      const double tol = 1e-5;
      Pulled p = pullBack(srf, curve, tol);
      const std::string what = c.s.name + " " + pf.name;
      ASSERT_EQ(p.result, 0) << what;
      EXPECT_EQ(p.status, 0) << what;
      double dom[2], pdom[2];
      nu_domain(O(curve), dom);
      ASSERT_EQ(nu_domain(O(p.pcurve), pdom), 0);
      EXPECT_NEAR(pdom[0], dom[0], 1e-12);
      EXPECT_NEAR(pdom[1], dom[1], 1e-12);
      // The Hausdorff distance compares the two shapes in space without regard to parameter speed,
      // so the pcurve may run through the same image at a slightly different pace and still pass.
      const Curve image = surfaceImage(c.s, readBack(p.pcurve)), target = splineCurve(readBack(curve));
      // The fitter tests seven points a piece: between them a little more.
      EXPECT_LE(curveHausdorff(image, pdom[0], pdom[1], target, dom[0], dom[1]), 1.05 * tol) << what;
      const auto ends = endsOf(p.pcurve);
      const ReferenceSpline ref(pf);
      const Vec a = ref.evaluate(ref.start(), 0, false)[0], b = ref.evaluate(ref.end(), 0, true)[0];
      EXPECT_NEAR(ends[0], a[0], 1e-6) << what;
      EXPECT_NEAR(ends[1], a[1], 1e-6) << what;
      EXPECT_NEAR(ends[2], b[0], 1e-6) << what;
      EXPECT_NEAR(ends[3], b[1], 1e-6) << what;
      drop(p.pcurve);
      drop(curve);
    }
    drop(srf);
  }
}

// Every control point's coordinate d.
std::vector<double> coordinates(nu_spline* bs, int d)
{
  std::vector<double> out;
  for (nu_cnode* c = bs->node0; c; c = c->next) out.push_back(c->Pw[d]);
  return out;
}

TEST_F(CurvePullback, ACurveAlongTheSeamIsPutOnTheSideItsDirectionGives)
{
  struct Case {
    SurfaceFixture s;
    double v0, v1;
    double wantU;
  };
  // The domain lies to the left of the curve: upwards on umax, downwards
  // on umin.
  const std::vector<Case> cases = {{cylinder(), 0.2, 1.8, 4.0}, {cylinder(), 1.8, 0.2, 0.0},
                                   {sphere(), 0.3, 1.7, 4.0}, {sphere(), 1.7, 0.3, 0.0}};
  for (const Case& c : cases) {
    nu_surface* srf = buildSurface(c.s);
    // The pcurve is always built at u = 0, and u = 0 and u = 4 give the same 3-D line, so only the
    // direction of travel can tell the sides apart. On the cylinder, going from v = 0.2 to 1.8
    // must come back at u = 4 although the input was made at 0.
    nu_spline* curve = curveOnSurface(srf, straightPcurve(0.0, c.v0, 0.0, c.v1));
    Pulled p = pullBack(srf, curve);
    const std::string what = c.s.name + " from v " + std::to_string(c.v0);
    ASSERT_GE(p.result, 0) << what;
    // Status 2 marks a curve along the seam whether it is placed or refused; the result tells
    // these apart, being zero or more for the first and -1 for the second.
    EXPECT_EQ(p.status, 2) << what;
    // Checking the control points covers the whole curve: when they all share one u, every point
    // between them has it too. Samples alone could miss a bulge.
    for (double u : coordinates(p.pcurve, 0)) EXPECT_EQ(u, c.wantU) << what;
    const auto ends = endsOf(p.pcurve);
    EXPECT_NEAR(ends[1], c.v0, 1e-6) << what;
    EXPECT_NEAR(ends[3], c.v1, 1e-6) << what;
    drop(p.pcurve);
    // Refused when the caller asks so.
    Pulled refused = pullBack(srf, curve, 1e-5, nullptr, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(refused.result, -1) << what;
    EXPECT_EQ(refused.status, 2) << what;
    EXPECT_EQ(refused.pcurve, nullptr);
    drop(curve);
    drop(srf);
  }
}

struct StraightCase {
  double u0, v0, u1, v1;
};

// Pulls back the image of each straight pcurve on the surface and compares
// the pulled-back ends with the pcurve's.
void expectEndsComeBack(const SurfaceFixture& s, const std::vector<StraightCase>& cases, double uTol, double vTol)
{
  nu_surface* srf = buildSurface(s);
  for (const StraightCase& c : cases) {
    nu_spline* curve = curveOnSurface(srf, straightPcurve(c.u0, c.v0, c.u1, c.v1));
    Pulled p = pullBack(srf, curve);
    const std::string what = s.name + " " + std::to_string(c.u0) + " -> " + std::to_string(c.u1);
    // A failed ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_GE(p.result, 0) << what;
    EXPECT_EQ(p.status, 0) << what;
    const auto ends = endsOf(p.pcurve);
    EXPECT_NEAR(ends[0], c.u0, uTol) << what;
    EXPECT_NEAR(ends[1], c.v0, vTol) << what;
    EXPECT_NEAR(ends[2], c.u1, uTol) << what;
    EXPECT_NEAR(ends[3], c.v1, vTol) << what;
    drop(p.pcurve);
    drop(curve);
  }
  drop(srf);
}

// The start of the curve from u = 4 to 3 is the same 3-D point as u = 0. Comparing with 4 to
// within 1e-6 rejects the other side, from which the pcurve would have to cross nearly the whole
// domain at once.
TEST_F(CurvePullback, EndsOnTheSeamGoToTheSideTheCurveContinuesOn)
{
  // Leaving the seam downwards or upwards in u, and arriving at it.
  expectEndsComeBack(cylinder(), {{4.0, 0.5, 3.0, 1.5}, {0.0, 0.5, 1.0, 1.5}, {3.0, 0.5, 4.0, 1.5},
                                  {1.0, 0.5, 0.0, 1.5}, {4.0, 0.2, 2.5, 1.8}},
                     1e-6, 1e-6);
}

TEST_F(CurvePullback, ASeamEndMovesToTheSideOfTheProbes)
{
  // uv enters on one side of the seam and must leave on the side where the curve continues. In the
  // first case the curve runs from u = 4 to 3 and uv starts as (0, 0.5), so u becomes 4 and the
  // call returns 1. If u is already right, or lies off the seam as u = 1 does, the call returns 0
  // and uv is untouched.
  struct Case {
    std::array<double, 4> pcurve;  // u0, v0, u1, v1
    // 1 when uv belongs to the start of the curve, 0 when it belongs to the end; the cases use v =
    // 0.5 and v = 1.5 accordingly.
    int fromStart;
    std::array<double, 2> uv;
    int changed;
    double wantU;
  };
  const std::vector<Case> cases = {
      {{4.0, 0.5, 3.0, 1.5}, 1, {0.0, 0.5}, 1, 4.0}, {{4.0, 0.5, 3.0, 1.5}, 1, {4.0, 0.5}, 0, 4.0},
      {{0.0, 0.5, 1.0, 1.5}, 1, {4.0, 0.5}, 1, 0.0}, {{3.0, 0.5, 4.0, 1.5}, 0, {0.0, 1.5}, 1, 4.0},
      {{1.0, 0.5, 0.0, 1.5}, 0, {4.0, 1.5}, 1, 0.0}, {{1.0, 0.5, 2.0, 1.5}, 1, {1.0, 0.5}, 0, 1.0},
  };
  nu_surface* srf = buildSurface(cylinder());
  for (const Case& c : cases) {
    nu_spline* curve = curveOnSurface(srf, straightPcurve(c.pcurve[0], c.pcurve[1], c.pcurve[2], c.pcurve[3]));
    jxw_pullback_rec record;
    ASSERT_EQ(jxw_pullback_record_init(&record, srf), 0);
    record.curve = O(curve);
    double uv[2] = {c.uv[0], c.uv[1]};
    EXPECT_EQ(qbo_ensure_uv_on_proper_seam(&record, c.fromStart, 0.0, 1.0, uv), c.changed) << c.uv[0];
    EXPECT_EQ(uv[0], c.wantU) << c.uv[0];
    EXPECT_EQ(uv[1], c.uv[1]);
    drop(curve);
  }
  drop(srf);
}

// All u values meet in one 3-D point at a pole, so the end point alone cannot give u. For the
// pcurve from (0.5, 1.0) to (1.5, 2.0) the 1.5 must be inferred from the points before the pole.
// That is why u is allowed 1e-3 while v, which the pole fixes, is held to 1e-9.
TEST_F(CurvePullback, AnEndAtAPoleGetsTheExtrapolatedU)
{
  // Meridians into and out of both poles, and slanted curves into them:
  // the pole's u is that of the nearby (u, v) curve.
  expectEndsComeBack(sphere(), {{1.3, 1.0, 1.3, 2.0}, {2.6, 0.0, 2.6, 1.2}, {0.5, 1.0, 1.5, 2.0}, {3.1, 0.0, 2.2, 0.9}},
                     1e-3, 1e-9);
}

TEST_F(CurvePullback, GivenEndsAreKeptAndStraightImagesComeBackAsLines)
{
  nu_surface* srf = buildSurface(cylinder());
  const SplineFixture pf = cubicPcurve(1, 0.5, 3.5, 0.3, 1.7);
  nu_spline* curve = curveOnSurface(srf, pf);
  const ReferenceSpline ref(pf);
  const Vec a = ref.evaluate(ref.start(), 0, false)[0], b = ref.evaluate(ref.end(), 0, true)[0];
  // Slightly off the true ends, with directions of the caller's choice.
  const double uv0[2] = {a[0] + 1e-7, a[1]}, uv1[2] = {b[0], b[1] - 1e-7};
  const double duv0[2] = {0.6, 0.8}, duv1[2] = {0.0, 1.0};
  Pulled p = pullBack(srf, curve, 1e-3, uv0, duv0, uv1, duv1);
  ASSERT_GE(p.result, 0);
  EXPECT_EQ(p.status, 0);
  const auto ends = endsOf(p.pcurve);
  // These comparisons are exact on purpose. The given ends differ from the true ones by just 1e-7,
  // so a tolerance of 1e-6 could not tell a kept end from a recomputed one.
  EXPECT_EQ(ends[0], uv0[0]);
  EXPECT_EQ(ends[1], uv0[1]);
  EXPECT_EQ(ends[2], uv1[0]);
  EXPECT_EQ(ends[3], uv1[1]);
  double P[2], D[2];
  ASSERT_GE(nu_eval1_1(0.0, O(p.pcurve), P, D), 0);
  // The ratio, here 0.8 / 0.6, checks the direction and leaves the length of the derivative free.
  EXPECT_NEAR(D[1] / D[0], duv0[1] / duv0[0], 1e-9);
  drop(p.pcurve);
  drop(curve);
  drop(srf);

  // A line on a plane parametrised linearly pulls back to a line.
  SurfaceFixture plane = makeSurface("plane", 1, 1, 3, 0, {0, 1}, {0, 1});
  // These corners make x = 2u and y = v. The line from (0.2, 0.1) to (1.7, 0.8) must therefore
  // come back from (0.1, 0.1) to (0.85, 0.8).
  plane.points = {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 0};
  nu_surface* flat = buildSurface(plane);
  const double A[3] = {0.2, 0.1, 0}, B[3] = {1.7, 0.8, 0};
  nu_spline* line = nu_bs_line_t2pt(0.5, 2.0, A, B, 3);
  Pulled q = pullBack(flat, line);
  ASSERT_EQ(q.result, 0);
  EXPECT_EQ(q.pcurve->m, 1);
  const auto lineEnds = endsOf(q.pcurve);
  EXPECT_NEAR(lineEnds[0], 0.1, 1e-12);
  EXPECT_NEAR(lineEnds[1], 0.1, 1e-12);
  EXPECT_NEAR(lineEnds[2], 0.85, 1e-12);
  EXPECT_NEAR(lineEnds[3], 0.8, 1e-12);
  drop(q.pcurve);
  drop(line);
  drop(flat);
}

TEST_F(CurvePullback, ObjectsAndCurvesAccepted)
{
  nu_face* face = cylinderFace();
  nu_shell* one = cylinderShell();
  nu_shell* two = twoFaceShell();
  nu_spline* curve = curveOnSurface(face->srf, straightPcurve(0.5, 0.3, 1.5, 1.2));
  const double P0[2] = {0, 0}, P1[2] = {1, 1};
  nu_spline* flatCurve = nu_bs_line_t2pt(0, 1, P0, P1, 2);
  struct Case {
    std::string name;
    nu_ob* object;
    nu_ob* curve;
    int ok;
  };
  const std::vector<Case> cases = {
      {"surface", O(face->srf), O(curve), 1},  {"face", O(face), O(curve), 1},
      {"one-face shell", O(one), O(curve), 1}, {"two-face shell", O(two), O(curve), 0},
      {"a spline", O(curve), O(curve), 0},     {"no object", nullptr, O(curve), 0},
      {"no curve", O(face), nullptr, 0},       {"2-D curve", O(face), O(flatCurve), 0},
  };
  for (const Case& c : cases) {
    // The result starts out non-null, so a refusal passes only if the call itself writes null into
    // it.
    nu_spline sentinel{};
    nu_spline* result = &sentinel;
    const int r = jxw_pullback(c.object, c.curve, 0, nullptr, nullptr, 1, nullptr, nullptr, 1e-5, 10, &result);
    if (c.ok) {
      EXPECT_EQ(r, 0) << c.name;
      ASSERT_NE(result, nullptr) << c.name;
      drop(result);
    } else {
      EXPECT_EQ(r, -1) << c.name;
      EXPECT_EQ(result, nullptr) << c.name;
    }
  }
  drop(flatCurve);
  drop(curve);
  dropObject(two);
  dropObject(one);
  dropObject(face);
}

TEST_F(CurvePullback, EdgeSnaps)
{
  SurfaceFixture plane = makeSurface("plane", 1, 1, 3, 0, {0, 1}, {0, 1});
  plane.points = {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 0};
  struct Case {
    std::string name;
    SurfaceFixture s;
    std::array<double, 2> uv, at;  // at: where the 3-D point lies
    double tol;
    int changed;
    std::array<double, 2> want;
    int pole;
  };
  // The snap depends on the 3-D point as well as on uv. With u = 0.001 on the plane, a point on
  // the edge snaps to u = 0 under tolerance 0.01. A point at u = 0.01 lies 0.02 from the edge in
  // space, beyond 1e-4, so uv stays. At the pole corner v moves to 2 but u keeps its 1e-9, though
  // it is just as near the seam.
  const std::vector<Case> cases = {
      {"within 1e-8 of a seam", cylinder(), {1e-9, 1}, {1e-9, 1}, 1e-6, 1, {0, 1}, 0},
      {"near the maximum", cylinder(), {4 - 1e-9, 1}, {4, 1}, 1e-6, 1, {4, 1}, 0},
      {"point on the edge", plane, {0.001, 0.5}, {0, 0.5}, 0.01, 1, {0, 0.5}, 0},
      {"point too far", plane, {0.001, 0.5}, {0.01, 0.5}, 1e-4, 0, {0.001, 0.5}, 0},
      {"inside", plane, {0.4, 0.5}, {0.4, 0.5}, 0.01, 0, {0.4, 0.5}, 0},
      {"pole", sphere(), {1.3, 2 - 1e-9}, {1.3, 2}, 1e-6, 1, {1.3, 2}, JXW_POLE_VMAX},
      {"pole corner: v alone", sphere(), {1e-9, 2 - 1e-9}, {0, 2}, 1e-6, 1, {1e-9, 2}, JXW_POLE_VMAX},
      {"south pole", sphere(), {2.2, 1e-9}, {2.2, 0}, 1e-6, 1, {2.2, 0}, JXW_POLE_VMIN},
  };
  for (const Case& c : cases) {
    nu_surface* srf = buildSurface(c.s);
    const ReferenceSurface ref(c.s);
    const Vec P = ref.point(c.at[0], c.at[1]);
    double uv[2] = {c.uv[0], c.uv[1]};
    // The preset -9 shows that the pole flag is written in every case, as 0 where no pole is
    // involved.
    int pole = -9;
    EXPECT_EQ(qbo_snap_uv_to_edge(uv, &pole, srf, c.tol, 0, P.data(), 1, 1), c.changed) << c.name;
    EXPECT_EQ(uv[0], c.want[0]) << c.name;
    EXPECT_EQ(uv[1], c.want[1]) << c.name;
    EXPECT_EQ(pole, c.pole) << c.name;
    drop(srf);
  }
}

}  // namespace
