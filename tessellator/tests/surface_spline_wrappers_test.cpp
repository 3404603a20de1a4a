/*
 * Checks the adapters that let a curve lying on a surface be used like a spline: iso curves, the
 * diagonal of the domain and curves given in the parameter plane. They answer the same questions
 * about degree, form, domain, knots, points and tangents, and pass the evaluation on to the
 * surface. Expected values come from ReferenceFirstOrder at the matching (u, v), or from central
 * differences.
 */
#include "tessellator/surface_spline_wrappers.h"

#include "tessellator/tessellation_properties.h"

#include "surface_test_support.h"

#include "nurbs/wrappers/compact_spline.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tessTest;
using nurbs_test::clamped;
using nurbs_test::makeSurface;
using zeLinear::Point;
using zeLinear::Vector;
using zeNU::nuCompactSurface;

class SurfaceAdapterTest : public nurbs_test::KernelTest {};

TEST_F(SurfaceAdapterTest, IsoCurvesRunAlongOneParameter)
{
  const SurfaceFixture f = makeSurface("bilinear", 1, 1, 3, 0, {0, 1}, {0, 1});
  const nuCompactSurface s = compactSurface(f);
  // The flag tells which parameter runs: false moves along u at v = 0.5, true along v at u = 0.5.
  const zeTess::srfIsoSplineWrapper inU(false, 0.5, s), inV(true, 0.5, s);
  EXPECT_EQ(inU.getDegree(), 1);
  EXPECT_EQ(inU.getForm(), 0);
  EXPECT_FALSE(inU.checksDuplicates());
  for (double t : {0.0, 0.3, 1.0}) {
    const ReferenceFirstOrder atU(f, t, 0.5), atV(f, 0.5, t);
    Point p;
    Vector d;
    inU.evalTangent(t, true, p, d);
    expectNear(p, atU.p, 1e-12, "iso u point");
    expectNear(d, atU.su, 1e-12, "iso u derivative is S_u");
    inV.evalTangent(t, true, p, d);
    expectNear(p, atV.p, 1e-12, "iso v point");
    expectNear(d, atV.sv, 1e-12, "iso v derivative is S_v");
    inV.evalPoint(t, p);
    expectNear(p, atV.p, 1e-12, "iso v evalPoint");
  }
  const zeTess::TessellationProperties settings(zeTess::tessellationMesh);
  // An iso curve of a bilinear surface is straight, so the point at 0.5 lies on the chord from 0
  // to 1 and there is no deviation to report.
  EXPECT_FALSE(inU.testDeviation(settings, 0, 0.5, 1));
}

TEST_F(SurfaceAdapterTest, IsoCurvesTakeTheSurfacesKnotsAndOneSidedDerivatives)
{
  // u knots 0, 0.5, 1 (triple), 1.5, 2 on a cubic: a crease at u = 1.
  const SurfaceFixture f = catalogueSurface("triple knot");
  const nuCompactSurface s = compactSurface(f);
  const zeTess::srfIsoSplineWrapper inU(false, 0.7, s), inV(true, 1.0, s);
  std::vector<double> values;
  std::vector<int> mults;
  inU.getKnots(values, mults);
  EXPECT_EQ(values, (std::vector<double>{0, 0.5, 1, 1.5, 2}));
  // Only the crease has multiplicity 3, equal to the degree; that is where the tangent may jump.
  // The end knots are reported with multiplicity 1.
  EXPECT_EQ(mults, (std::vector<int>{1, 1, 3, 1, 1}));
  inV.getKnots(values, mults);
  // Running along v, the adapter must report the v knots, although it is fixed at the u crease.
  EXPECT_EQ(values, (std::vector<double>{0, 0.4, 0.8, 1.2}));
  double t0, t1;
  inV.getDomain(t0, t1);
  EXPECT_EQ(t0, 0);
  EXPECT_EQ(t1, 1.2);

  Point p;
  Vector right, left;
  // The second argument picks the side of the derivative: true from the right, false from the
  // left. It matters only at a knot such as this one.
  inU.evalTangent(1.0, true, p, right);
  inU.evalTangent(1.0, false, p, left);
  expectNear(right, ReferenceFirstOrder(f, 1.0, 0.7).su, 1e-9, "S_u from the right");
  expectNear(left, ReferenceFirstOrder(f, 1.0, 0.7, true, true).su, 1e-9, "S_u from the left");
  // Confirms that the two sides differ, so the checks above cannot pass with one derivative used
  // for both.
  EXPECT_GT((right - left).length(), 1e-3);
}

TEST_F(SurfaceAdapterTest, DiagonalMapsTheUnitIntervalAcrossTheDomain)
{
  const SurfaceFixture f = makeSurface("offset bicubic", 3, 3, 3, 0, clamped(3, {}, 0, 2), clamped(3, {}, 1, 3));
  const nuCompactSurface s = compactSurface(f);
  const zeTess::srfDiagonalSplineWrapper diagonal(s);
  // The domain is [0, 2] x [1, 3], so 0.5 maps to (0 + 0.5 * 2, 1 + 0.5 * 2) = (1, 2). Offset and
  // unequal starts reveal a mapping that forgets the domain's origin.
  EXPECT_EQ(diagonal.uvAt(0.5), zeLinear::Point2(1, 2));
  EXPECT_EQ(diagonal.getDegree(), 3);
  EXPECT_EQ(diagonal.getForm(), 0);
  double t0, t1;
  diagonal.getDomain(t0, t1);
  EXPECT_EQ(t0, 0);
  EXPECT_EQ(t1, 1);
  std::vector<double> values;
  std::vector<int> mults;
  diagonal.getKnots(values, mults);
  EXPECT_EQ(values, (std::vector<double>{0, 1}));
  EXPECT_EQ(mults, (std::vector<int>{1, 1}));

  Point p;
  diagonal.evalPoint(0.5, p);
  expectNear(p, ReferenceFirstOrder(f, 1, 2).p, 1e-12, "S(1, 2)");
  // The derivative is that of s -> S(2 s, 1 + 2 s).
  const double h = 1e-6;
  // The parameters stay clear of 0 and 1, so that t - h and t + h remain inside the unit interval.
  for (double t : {0.2, 0.5, 0.9}) {
    Point a, b;
    Vector d;
    diagonal.evalTangent(t, true, p, d);
    diagonal.evalPoint(t - h, a);
    diagonal.evalPoint(t + h, b);
    expectNear(d, (1 / (2 * h)) * (b - a), 1e-5, "diagonal derivative");
  }
}

TEST_F(SurfaceAdapterTest, DiagonalIsClosedOnlyWhenBothDirectionsAre)
{
  const nuCompactSurface torus = compactSurface(nurbs_test::torus());
  const nuCompactSurface cylinder = compactSurface(nurbs_test::cylinder());
  // The diagonal joins opposite corners of the domain. On the torus these are the same point; the
  // cylinder closes only in u, so there they lie at different heights and the form is 0, open.
  EXPECT_NE(zeTess::srfDiagonalSplineWrapper(torus).getForm(), 0);
  EXPECT_EQ(zeTess::srfDiagonalSplineWrapper(cylinder).getForm(), 0);
  EXPECT_NE(zeTess::srfIsoSplineWrapper(false, 0.5, cylinder).getForm(), 0);
  EXPECT_EQ(zeTess::srfIsoSplineWrapper(true, 0.5, cylinder).getForm(), 0);
}

TEST_F(SurfaceAdapterTest, ParameterCurvesFollowTheSurfaceByTheChainRule)
{
  const SurfaceFixture f = catalogueSurface("bicubic patch");  // [0, 1] x [0, 2]
  const nuCompactSurface s = compactSurface(f);
  // A quadratic Bezier curve in the parameter plane.
  const zeLinear::Point2 b0(0.1, 0.2), b1(0.5, 1.9), b2(0.9, 0.4);
  // Each end knot is listed twice, as often as the degree, and the control points are stored as
  // consecutive u, v pairs.
  nurbs_test::SplineFixture uvFixture{"uv", 2, 2, 0, {0, 0, 1, 1}, {b0.x, b0.y, b1.x, b1.y, b2.x, b2.y}};
  nu_spline* bs = nurbs_test::buildSpline(uvFixture);
  const zeNU::nuCompactSpline uv(bs);
  // The compact spline is still used after the kernel spline is dropped, so it must not depend on
  // it.
  nurbs_test::drop(bs);
  {
    const zeTess::uvSplineWrapper onSurface(uv, s);
    EXPECT_EQ(onSurface.getDegree(), 2);
    std::vector<double> values;
    std::vector<int> mults;
    onSurface.getKnots(values, mults);
    EXPECT_EQ(values, (std::vector<double>{0, 1}));
    for (double t : {0.0, 0.35, 1.0}) {
      // The Bernstein form of the curve; t = 0.35 gives (0.38, 0.998), inside the patch's domain.
      // Points are turned into vectors from the origin first so that they can be scaled and added.
      const zeLinear::Point2 at = zeLinear::Point2(0, 0) + (1 - t) * (1 - t) * (b0 - zeLinear::Point2(0, 0)) +
                                  2 * t * (1 - t) * (b1 - zeLinear::Point2(0, 0)) + t * t * (b2 - zeLinear::Point2(0, 0));
      const zeLinear::Vector2 dt = 2 * (1 - t) * (b1 - b0) + 2 * t * (b2 - b1);
      const ReferenceFirstOrder ref(f, at.x, at.y);
      Point p;
      Vector d;
      onSurface.evalTangent(t, true, p, d);
      expectNear(p, ref.p, 1e-12, "point on the surface");
      // The tangent is u' S_u + v' S_v. At t = 0 the parameter velocity is 2 (b1 - b0) = (0.8,
      // 3.4), so mixing up the two partials would show.
      expectNear(d, dt.x * ref.su + dt.y * ref.sv, 1e-9, "chain rule");
    }
  }
}

}  // namespace
