/*
 * Tests the making of curves on a surface from a 3-D curve or from a list of points. Results are
 * read back into fixtures and measured against independently evaluated input, mostly by distances
 * between dense polylines. Further cases fix points and directions that the fit has to honour, and
 * check that refused calls clear the output. The count of samples per span is tested by itself.
 */
#include "nurbs/project/curves_on_surfaces.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/closest_curve_points.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/point_lists.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::SplineFixture;
using P3 = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;

double dist(const P3& a, const P3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Returns count + 1 points, both ends included, evenly spaced in the parameter and not in arc
// length.
std::vector<P3> densePoints(const SplineFixture& f, int count = 400)
{
  const ReferenceSpline r(f);
  std::vector<P3> out;
  for (int i = 0; i <= count; ++i) {
    const auto P = r.evaluate(r.start() + (r.end() - r.start()) * i / count, 0, false)[0];
    out.push_back({P[0], P[1], P[2]});
  }
  return out;
}

// The distance from p to the segment [a, b].
double toSegment(const P3& p, const P3& a, const P3& b)
{
  const P3 d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  // A segment of zero length would divide by zero; s = 0 then measures the distance to its one
  // point. The clamp that follows keeps the foot point within the segment.
  double s = len2 > 0 ? ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / len2 : 0;
  s = std::clamp(s, 0.0, 1.0);
  return dist(p, {a[0] + s * d[0], a[1] + s * d[1], a[2] + s * d[2]});
}

// The largest distance of a point of a from the polyline through b.
double gap(const std::vector<P3>& a, const std::vector<P3>& b)
{
  double worst = 0;
  for (const P3& p : a) {
    double best = 1e300;
    for (size_t i = 0; i + 1 < b.size(); ++i) best = std::min(best, toSegment(p, b[i], b[i + 1]));
    worst = std::max(worst, best);
  }
  return worst;
}

// A planar cubic of three spans in z = 0 inside [0, 4]^2.
SplineFixture planarCubic()
{
  return {"planar cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {0.7, 1.6}, 0, 2.5),
          {0.4, 0.6, 0, 1.2, 1.4, 0, 2.1, 0.9, 0, 3.0, 2.2, 0, 3.6, 3.1, 0, 3.4, 3.8, 0}};
}

// An arc of radius r about z at height z from 20 to 140 degrees.
SplineFixture arc(double r, double z)
{
  const double a0 = 20 * kPi / 180, h = 60 * kPi / 180, mid = a0 + h, c = std::cos(h);
  return {"arc", 2, 3, 1, {0, 0, 1, 1},
          {r * std::cos(a0), r * std::sin(a0), z, 1, r / c * std::cos(mid), r / c * std::sin(mid), z, c,
           r * std::cos(a0 + 2 * h), r * std::sin(a0 + 2 * h), z, 1}};
}

// A non-null pointer to preset an output with. The object is static and belongs to no test, so it
// must never be deleted.
nu_curve* crvSentinel()
{
  static nu_curve none{};
  return &none;
}

nu_curve* curveOf(const SplineFixture& f) { return nu_crv_bs(nurbs_test::buildSpline(f)); }

SplineFixture splineOf(const nu_curve* crv) { return nurbs_test::readBack(crv->bs0); }

class CurvesOnSurfaces : public KernelTest {};

TEST_F(CurvesOnSurfaces, SampleCountsFollowArcLengthAtTheDensity)
{
  struct Case {
    const char* name;
    SplineFixture input;
    std::vector<int> counts;
  } cases[] = {
      // Two legs of lengths 1.005 and 0.305: 100 samples per unit at tol 1e-4.
      {"polyline", {"legs", 1, 3, 0, {0, 1, 2}, {0, 0, 0, 1.005, 0, 0, 1.005, 0.305, 0}}, {100, 30}},
      {"long leg", {"leg", 1, 3, 0, {0, 1}, {0, 0, 0, 0, 2.505, 0}}, {250}},
      {"short line keeps two", {"short", 1, 3, 0, {0, 1}, {0, 0, 0, 0.001, 0, 0}}, {2}},
      {"short cubic keeps its degree", {"cubic", 3, 3, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 0.001, 0, 0, 0.002, 0, 0, 0.003, 0, 0}}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* bs = nurbs_test::buildSpline(c.input);
    // The density is 1 / sqrt(1e-4) = 100 samples per unit of length. The legs of 1.005 and 0.305
    // give 100.5 and 30.5, which count as 100 and 30. The short inputs would come to less than one
    // sample, so a minimum applies: two for the line, three for the cubic.
    EXPECT_EQ(nu_cos_span_samples(bs, 1.0 / std::sqrt(1e-4)), c.counts);
    nurbs_test::drop(bs);
  }
}

TEST_F(CurvesOnSurfaces, CurveOnTheSurfaceIsFittedThroughItsOwnPoints)
{
  struct Case {
    const char* name;
    // A function rather than a ready surface, so that each case builds its own and can drop it at
    // the end of its pass.
    nu_surface* (*surface)();
    SplineFixture input;
  } cases[] = {
      {"planar cubic on the plane", [] { return nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4); },
       planarCubic()},
      {"unit arc on the cylinder", [] { return nurbs_test::buildSurface(nurbs_test::cylinder()); }, arc(1.0, 0.7)},
  };
  const double tol = 1e-4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* srf = c.surface();
    nu_curve* crv = curveOf(c.input);
    nu_curve* out = crvSentinel();  // must be replaced
    ASSERT_EQ(crv_on_srf_from_crv(srf, crv, 0, nullptr, nullptr, nullptr, nullptr, tol, 0.0, &out), 0);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->nbs, 1);
    EXPECT_EQ(out->bs0->m, 3);
    EXPECT_EQ(out->bs0->rat, 0);
    EXPECT_EQ(out->form, crv->form);
    const SplineFixture fit = splineOf(out);
    const auto in = densePoints(c.input), got = densePoints(fit);
    EXPECT_LT(dist(in.front(), got.front()), tol);
    EXPECT_LT(dist(in.back(), got.back()), tol);
    // Both directions are needed: the first finds parts of the fit that stray from the input, the
    // second finds parts of the input that the fit leaves out.
    EXPECT_LT(gap(got, in), 2 * tol);
    EXPECT_LT(gap(in, got), 2 * tol);
    nu_db_crv(&out);
    nu_db_crv(&crv);
    nurbs_test::drop(srf);
  }
}

TEST_F(CurvesOnSurfaces, CurveBesideTheSurfaceIsMovedOntoIt)
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::cylinder());
  const SplineFixture wide = arc(1.6, 0.9);
  nu_curve* crv = curveOf(wide);
  nu_curve* out = nullptr;
  const double tol = 1e-3;
  ASSERT_EQ(crv_on_srf_from_crv(srf, crv, 0, nullptr, nullptr, nullptr, nullptr, tol, -1.0, &out), 0);
  const auto got = densePoints(splineOf(out));
  for (const P3& P : got) {
    // The input arc has radius 1.6 and the cylinder radius 1, so every point has to move inwards
    // by 0.6 while its height of 0.9 stays.
    EXPECT_NEAR(std::hypot(P[0], P[1]), 1.0, 2 * tol);
    EXPECT_NEAR(P[2], 0.9, 2 * tol);
  }
  // The radial projection of the arc: the unit arc at the same angles.
  EXPECT_LT(gap(got, densePoints(arc(1.0, 0.9))), 2 * tol);
  // kPi / 9 is 20 degrees, the angle at which the arc starts, so the projection must not slide the
  // end along the surface.
  EXPECT_LT(dist(got.front(), {std::cos(kPi / 9), std::sin(kPi / 9), 0.9}), tol);
  nu_db_crv(&out);
  nu_db_crv(&crv);
  nurbs_test::drop(srf);
}

TEST_F(CurvesOnSurfaces, GivenPointsAndDirectionsAreKept)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  const SplineFixture input = planarCubic();
  nu_curve* crv = curveOf(input);
  const ReferenceSpline r(input);
  // Off the curve by 0.01 at t = 1.2, with a direction turned from the
  // curve's tangent; and exactly at the curve's end.
  auto at = r.evaluate(1.2, 1, false);
  // The offset is about 0.014, well over the fitting tolerance of 1e-3. A fit that merely followed
  // the curve would miss this point by far more than the 1e-7 checked below.
  double given[3] = {at[0][0] + 0.01, at[0][1] - 0.01, 0};
  // Adds 0.3 times the tangent turned by a right angle, which swings the direction by about 17
  // degrees. Its z stays 0, so it is still tangent to the plane.
  double turned[3] = {at[1][0] - 0.3 * at[1][1], at[1][1] + 0.3 * at[1][0], 0};
  double end[3] = {3.4, 3.8, 0};
  double* pts[2] = {given, end};
  // The null entry leaves the direction at the end point open, so the direction is checked at the
  // first point alone.
  double* dirs[2] = {turned, nullptr};
  int kinds[2] = {0, 0};
  double params[2] = {1.2, 2.5};
  nu_curve* out = nullptr;
  ASSERT_EQ(crv_on_srf_from_crv(srf, crv, 2, pts, dirs, kinds, params, 1e-3, 0.0, &out), 0);
  for (double* p : {given, end}) {
    double t = 0;
    int st = 0;
    ASSERT_EQ(nu_cls_pt_bs(out->bs0, p, &t, &st), 1);
    const SplineFixture fit = splineOf(out);
    const auto F = ReferenceSpline(fit).evaluate(t, 1, false);
    EXPECT_LT(std::hypot(F[0][0] - p[0], F[0][1] - p[1], F[0][2] - p[2]), 1e-7);
    if (p == given) {
      // Divided by both lengths, the cross product is the sine of the angle between the tangent
      // and the given direction. It does not depend on speed, and the absolute value accepts
      // either sense.
      const double cross = F[1][0] * turned[1] - F[1][1] * turned[0];
      EXPECT_LT(std::fabs(cross) / (std::hypot(F[1][0], F[1][1]) * std::hypot(turned[0], turned[1])), 1e-6);
    }
  }
  nu_db_crv(&out);
  nu_db_crv(&crv);
  nurbs_test::drop(srf);
}

TEST_F(CurvesOnSurfaces, PointListsAreInterpolatedThenFitted)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  const std::vector<std::vector<double>> open = {{0.5, 0.5, 0}, {2, 0.8, 0}, {3.2, 2, 0}, {2.5, 3.4, 0}, {1, 3, 0}};
  std::vector<std::vector<double>> loop = open;
  loop.push_back(open.front());
  // The ends are 0.1 apart, far more than the tolerance of 1e-3. Asking for a closed curve is then
  // not enough, and form 0 is expected instead of the 2 of the true loop.
  std::vector<std::vector<double>> nearlyClosed = open;
  nearlyClosed.push_back({0.5, 0.6, 0});
  struct Case {
    const char* name;
    const std::vector<std::vector<double>>& points;
    int closed;
    int form;
  } cases[] = {
      {"open list", open, 0, 0},
      {"closed list", loop, 1, 2},
      {"closed asked but the ends differ", nearlyClosed, 1, 0},
  };
  const double tol = 1e-3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nurbs_test::PointList list(3, c.points);
    // The point to be kept is passed as a separate copy, so it has to be recognised by its
    // coordinates and not by its address.
    double third[3] = {c.points[2][0], c.points[2][1], 0};
    double* pts[1] = {third};
    nu_curve* out = crvSentinel();  // must be replaced
    ASSERT_EQ(crv_on_srf_from_pts(srf, list.get(), c.closed, 1, pts, nullptr, nullptr, tol, 0.0, &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(nu_get_form_bs(out->bs0), c.form);
    for (const auto& q : c.points) {
      double t = 0;
      int st = 0;
      ASSERT_EQ(nu_cls_pt_bs(out->bs0, q.data(), &t, &st), 1);
      const SplineFixture fit = splineOf(out);
      const auto F = ReferenceSpline(fit).evaluate(t, 0, false)[0];
      const double miss = std::hypot(F[0] - q[0], F[1] - q[1], F[2] - q[2]);
      // The third list point was also given as one to keep, so it must be met to 1e-7; the others
      // are only held to the fitting tolerance.
      EXPECT_LT(miss, q == c.points[2] ? 1e-7 : tol);
    }
    nu_db_crv(&out);
  }
  nurbs_test::drop(srf);
}

TEST_F(CurvesOnSurfaces, RefusalsLeaveNoCurve)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  nu_curve* crv = curveOf(planarCubic());
  double inside[3] = {1, 1, 0};
  double* nullPoint[1] = {nullptr};
  double* onePoint[1] = {inside};
  // The domain of the planar cubic is [0, 2.5], so 1.0 is a valid parameter and 7.0 is past the
  // end.
  double mid[1] = {1.0}, beyond[1] = {7.0};
  struct FromCurve {
    const char* name;
    nu_surface* srf;
    int k;
    double** pts;
    double* params;
    int result;
  } fromCurve[] = {
      {"no surface", nullptr, 0, nullptr, nullptr, 1},
      {"given points without parameters", srf, 1, onePoint, nullptr, 1},
      {"given points missing", srf, 1, nullptr, mid, 1},
      {"parameter beyond the end", srf, 1, onePoint, beyond, 1},
      {"null given point", srf, 1, nullPoint, mid, 2},
  };
  for (const FromCurve& c : fromCurve) {
    SCOPED_TRACE(c.name);
    // The output starts as the input curve itself. A refusal has to set it to null without
    // deleting what it pointed to, because crv serves the later cases and is deleted once at the
    // end.
    nu_curve* out = crv;
    EXPECT_EQ(crv_on_srf_from_crv(c.srf, crv, c.k, c.pts, nullptr, nullptr, c.params, 1e-3, 0, &out), c.result);
    EXPECT_EQ(out, nullptr);
  }
  // With no place to put the result, the call still has to return 1.
  EXPECT_EQ(crv_on_srf_from_crv(srf, crv, 0, nullptr, nullptr, nullptr, nullptr, 1e-3, 0, nullptr), 1);

  nurbs_test::PointList list(3, {{0.5, 0.5, 0}, {2, 0.8, 0}, {3.2, 2, 0}});
  double stray[3] = {3, 3, 0};
  double* strayPoint[1] = {stray};
  struct FromPoints {
    const char* name;
    int k;
    double** pts;
  } fromPoints[] = {
      {"given points missing", 1, nullptr},
      {"null given point", 1, nullPoint},
      {"given point off the list", 1, strayPoint},
  };
  for (const FromPoints& c : fromPoints) {
    SCOPED_TRACE(c.name);
    nu_curve* out = crv;
    // All three refusals return 1 here, including the null point, for which the version that
    // starts from a curve returns 2. The stray point (3, 3, 0) has valid coordinates on the plane
    // but matches no list point.
    EXPECT_EQ(crv_on_srf_from_pts(srf, list.get(), 0, c.k, c.pts, nullptr, nullptr, 1e-3, 0, &out), 1);
    EXPECT_EQ(out, nullptr);
  }
  nu_db_crv(&crv);
  nurbs_test::drop(srf);
}

}  // namespace
