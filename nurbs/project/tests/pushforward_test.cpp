/*
 * Fits a 3-D spline to the image of a 2-D parameter curve on a surface and checks the result, then
 * checks the test that tells whether a spline is a line segment. Fixtures are plain data:
 * buildSurface and buildSpline turn them into kernel objects for jxw_pushforward, while
 * surfaceImage derives the expected curve from the same fixtures. A successful call hands back a
 * new spline that the test drops along with the objects it built. Null end points and tangents
 * leave the ends to be taken from the image; given ones must be met instead.
 */
#include "nurbs/project/pushforward.h"

#include "nurbs/blends/tests/polyline_distances.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;
using Vec = std::vector<double>;

// A clamped cubic pcurve on [0, 3] with fixed pseudo-random control points
// inside the rectangle [u0, u1] × [v0, v1].
SplineFixture pcurveIn(int seed, double u0, double u1, double v0, double v1)
{
  // Degree 3 with two inner knots needs 3 + 1 + 2 = 6 control points, the number the loop writes;
  // the two counts must change together.
  SplineFixture f{"pcurve " + std::to_string(seed), 3, 2, 0, clampedKnots(3, {1, 2}, 0, 3), {}};
  for (int i = 0; i < 6; ++i) {
    // The factor 0.5 + 0.5 sin stays in [0, 1], so control points stay in the rectangle, and with
    // them the whole non-rational curve. Seed 0 on [0.1, 3.9] starts at sin 0, that is u = 2.
    f.points.push_back(u0 + (u1 - u0) * (0.5 + 0.5 * std::sin(1.9 * i + 2.3 * seed)));
    f.points.push_back(v0 + (v1 - v0) * (0.5 + 0.5 * std::sin(0.7 * i + 1.1 * seed + 0.4)));
  }
  return f;
}

double distance(const Vec& a, const double* b)
{
  // The size of a sets the number of coordinates, so b must point at no fewer values.
  double d = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(d);
}

class Pushforward : public KernelTest {};

TEST_F(Pushforward, RandomPcurvesOnACylinderAndASphereStayWithinTheTolerance)
{
  struct Case {
    SurfaceFixture s;
    double u0, u1, v0, v1;
  };
  // Away from the sphere's poles; the cylinder's seam crossed freely.
  const std::vector<Case> cases = {{cylinder(), 0.1, 3.9, 0.1, 1.9}, {sphere(), 0.1, 3.9, 0.25, 1.75}};
  for (const Case& c : cases) {
    nu_surface* srf = buildSurface(c.s);
    for (int seed = 0; seed < 3; ++seed) {
      const SplineFixture pf = pcurveIn(seed, c.u0, c.u1, c.v0, c.v1);
      nu_spline* pc = buildSpline(pf);
      for (double tol : {1e-3, 1e-5}) {
        // Seed 0 uses the whole domain; the others start and stop inside the first and last knot
        // spans, so the ends are not pcurve knots.
        const double ta = seed == 0 ? 0.0 : 0.4, tb = seed == 0 ? 3.0 : 2.7;
        nu_spline* bs = nullptr;
        const std::string what = c.s.name + " " + pf.name + " tol " + std::to_string(tol);
        ASSERT_EQ(jxw_pushforward(O(pc), srf, ta, nullptr, nullptr, tb, nullptr, nullptr, tol, 12, &bs), 0) << what;
        ASSERT_NE(bs, nullptr);
        EXPECT_EQ(bs->dim, 3);
        double dom[2];
        ASSERT_EQ(nu_domain(O(bs), dom), 0);
        EXPECT_NEAR(dom[0], ta, 1e-12) << what;
        EXPECT_NEAR(dom[1], tb, 1e-12) << what;
        // Hausdorff distance compares the two curves as point sets, so the fit may run at another
        // speed than the image between its ends.
        const Curve want = surfaceImage(c.s, pf), got = splineCurve(readBack(bs));
        // The fitter tests seven points a piece: between them a little more.
        EXPECT_LE(curveHausdorff(want, ta, tb, got, ta, tb), 1.05 * tol) << what;
        // The ends are held to 1e-9 whatever the tolerance, because neighbouring curves have to
        // meet there.
        EXPECT_LE(pointDistance(want(ta), got(ta)), 1e-9) << what;
        EXPECT_LE(pointDistance(want(tb), got(tb)), 1e-9) << what;
        drop(bs);
      }
      drop(pc);
    }
    drop(srf);
  }
}

SurfaceFixture flatPlane()
{
  SurfaceFixture f = makeSurface("plane", 1, 1, 3, 0, {0, 1}, {0, 1});
  // u runs fastest, which makes the plane S(u, v) = (2u, v, 0): the parameters (0.5, 0.25) give
  // the point (1, 0.25, 0).
  f.points = {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 0};
  return f;
}

TEST_F(Pushforward, StraightImagesBecomeLinesOnTheRangeGiven)
{
  nu_surface* plane = buildSurface(flatPlane());
  // A straight pcurve of degree 3 with uneven speed: the image is straight.
  const SplineFixture line{"straight", 3, 2, 0, clampedKnots(3, {}, 0, 1), {0.1, 0.2, 0.2, 0.25, 0.6, 0.45, 0.9, 0.6}};
  nu_spline* pc = buildSpline(line);
  nu_spline* bs = nullptr;
  ASSERT_EQ(jxw_pushforward(O(pc), plane, 0.25, nullptr, nullptr, 0.8, nullptr, nullptr, 1e-6, 10, &bs), 0);
  // m is the degree: a straight image comes back as degree 1 although the pcurve is a cubic.
  EXPECT_EQ(bs->m, 1);
  double dom[2];
  ASSERT_EQ(nu_domain(O(bs), dom), 0);
  EXPECT_EQ(dom[0], 0.25);
  EXPECT_EQ(dom[1], 0.8);
  // Only the ends are compared. In between, the line moves at constant speed and the cubic's image
  // does not, so equal parameters give different points.
  const Curve want = surfaceImage(flatPlane(), line);
  double P[3];
  ASSERT_EQ(nu_eval1_0(0.25, O(bs), P), 0);
  EXPECT_LE(distance(want(0.25), P), 1e-12);
  ASSERT_GE(nu_evalb1_0(0.8, O(bs), P), 0);
  EXPECT_LE(distance(want(0.8), P), 1e-12);
  drop(bs);
  drop(pc);
  drop(plane);

  // The same kind of pcurve on a cylinder is not straight in space.
  nu_surface* cyl = buildSurface(cylinder());
  nu_spline* around = buildSpline({"around", 1, 2, 0, {0, 1}, {0.2, 0.5, 1.4, 1.5}});
  ASSERT_EQ(jxw_pushforward(O(around), cyl, 0, nullptr, nullptr, 1, nullptr, nullptr, 1e-6, 10, &bs), 0);
  // The pcurve has degree 1 here, yet the result is a cubic: the image in space decides, not the
  // shape in the parameter plane.
  EXPECT_EQ(bs->m, 3);
  drop(bs);
  drop(around);
  drop(cyl);
}

TEST_F(Pushforward, GivenEndsAndTangentsAreKept)
{
  nu_surface* cyl = buildSurface(cylinder());
  const SplineFixture pf = pcurveIn(2, 0.3, 3.5, 0.2, 1.8);
  nu_spline* pc = buildSpline(pf);
  const Curve onSurface = surfaceImage(cylinder(), pf);
  const Polyline exact{onSurface(0.0), onSurface(3.0)};
  // Ends moved by a little, tangents tilted and not of unit length.
  const double Pa[3] = {exact.front()[0] + 2e-4, exact.front()[1], exact.front()[2] - 1e-4};
  const double Pb[3] = {exact.back()[0], exact.back()[1] + 3e-4, exact.back()[2]};
  const double Ta[3] = {0.3, -2.0, 0.7}, Tb[3] = {-1.0, 0.2, 4.0};
  for (bool tangents : {false, true}) {
    nu_spline* bs = nullptr;
    const int r = jxw_pushforward(O(pc), cyl, 0.0, Pa, tangents ? Ta : nullptr, 3.0, Pb, tangents ? Tb : nullptr,
                                  1e-3, 10, &bs);
    ASSERT_GE(r, 0);
    ASSERT_NE(bs, nullptr);
    // The point at an end, and the direction of the derivative there.
    auto expectEnd = [&](double t, bool left, const double* Pwant, const double* Twant) {
      double P[3], D[3];
      // The far end is evaluated from the left, since no span lies to its right. A failed ASSERT
      // leaves only this lambda, so the spline is still dropped.
      ASSERT_GE(left ? nu_evalb1_1(t, O(bs), P, D) : nu_eval1_1(t, O(bs), P, D), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(P[k], Pwant[k], 1e-12) << t;
      if (!Twant) return;
      // Both vectors are scaled to unit length, so the derivative's size is free but a reversed
      // direction fails.
      const double len = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
      const double tl = std::sqrt(Twant[0] * Twant[0] + Twant[1] * Twant[1] + Twant[2] * Twant[2]);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(D[k] / len, Twant[k] / tl, 1e-9) << t;
    };
    expectEnd(0.0, false, Pa, tangents ? Ta : nullptr);
    expectEnd(3.0, true, Pb, tangents ? Tb : nullptr);
    drop(bs);
  }
  drop(pc);
  drop(cyl);
}

TEST_F(Pushforward, ACreaseIsLeftWithTheDerivativesOfTheSideMovedInto)
{
  // The "triple knot" surface is only C0 across u = 1.
  const SurfaceFixture s = surfaceCatalogue()[1];
  // The surface is picked by its position in the catalogue; a reordered catalogue stops the test
  // here.
  ASSERT_EQ(s.name, "triple knot");
  nu_surface* srf = buildSurface(s);
  const ReferenceSurface ref(s);
  const double v = 0.6;
  // The last argument selects the side of u = 1 from which the u derivative is taken.
  const auto left = ref.evaluate(1.0, v, 1, 0, true)[1][0], right = ref.evaluate(1.0, v, 1, 0, false)[1][0];
  auto unit = [](Vec x) {
    const double l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& c : x) c /= l;
    return x;
  };
  const Vec ul = unit(left), ur = unit(right);
  // The two sides must differ clearly, or both cases would pass whichever side's derivative was
  // used.
  ASSERT_GT(std::fabs(ul[0] - ur[0]) + std::fabs(ul[1] - ur[1]) + std::fabs(ul[2] - ur[2]), 0.1);
  struct Case {
    double toU;
    Vec want;  // the unit start tangent
  };
  // With v fixed, the start derivative is (toU - 1) times the u derivative. Moving to 0.5 gives
  // -0.5 times the left one, hence the negated left unit vector; moving to 1.5 keeps the right
  // one's sign.
  const std::vector<Case> cases = {{0.5, {-ul[0], -ul[1], -ul[2]}}, {1.5, ur}};
  for (const Case& c : cases) {
    nu_spline* pc = buildSpline({"from the crease", 1, 2, 0, {0, 1}, {1.0, v, c.toU, v}});
    nu_spline* bs = nullptr;
    ASSERT_EQ(jxw_pushforward(O(pc), srf, 0, nullptr, nullptr, 1, nullptr, nullptr, 1e-5, 10, &bs), 0);
    double P[3], D[3];
    ASSERT_GE(nu_eval1_1(0.0, O(bs), P, D), 0);
    const Vec got = unit({D[0], D[1], D[2]});
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.want[k], 1e-9) << c.toU;
    drop(bs);
    drop(pc);
  }
  drop(srf);
}

TEST_F(Pushforward, BadArgumentsFailWithoutASpline)
{
  nu_surface* cyl = buildSurface(cylinder());
  nu_spline* pc = buildSpline({"line", 1, 2, 0, {0, 1}, {0.2, 0.5, 1.4, 1.5}});
  nu_spline* pc3 = buildSpline({"3-D", 1, 3, 0, {0, 1}, {0.2, 0.5, 0, 1.4, 1.5, 0}});
  nu_surface* plane2 = buildSurface(makeSurface("bilinear 2-D", 1, 1, 2, 0, {0, 1, 2}, {0, 1}));
  struct Case {
    std::string name;
    nu_ob* pcurve;
    nu_surface* surface;
    double ta, tb;
  };
  const std::vector<Case> cases = {
      {"before the domain", O(pc), cyl, -0.1, 1},  {"beyond the domain", O(pc), cyl, 0, 1.1},
      {"empty range", O(pc), cyl, 0.5, 0.5},       {"reversed range", O(pc), cyl, 0.7, 0.2},
      {"no pcurve", nullptr, cyl, 0, 1},           {"no surface", O(pc), nullptr, 0, 1},
      {"3-D pcurve", O(pc3), cyl, 0, 1},           {"2-D surface", O(pc), plane2, 0, 1},
  };
  for (const Case& c : cases) {
    // The output starts out non-null, so the null check below proves that a failing call clears
    // it.
    nu_spline sentinel{};
    nu_spline* bs = &sentinel;
    EXPECT_EQ(jxw_pushforward(c.pcurve, c.surface, c.ta, nullptr, nullptr, c.tb, nullptr, nullptr, 1e-5, 10, &bs), -1)
        << c.name;
    EXPECT_EQ(bs, nullptr) << c.name;
  }
  // With nowhere to store a spline the call must still return -1.
  EXPECT_EQ(jxw_pushforward(O(pc), cyl, 0, nullptr, nullptr, 1, nullptr, nullptr, 1e-5, 10, nullptr), -1);
  // A zero tangent given for an end cannot be made a direction.
  const double zero[3] = {0, 0, 0};
  nu_spline* bs = nullptr;
  EXPECT_EQ(jxw_pushforward(O(pc), cyl, 0, nullptr, zero, 1, nullptr, nullptr, 1e-5, 10, &bs), -1);
  EXPECT_EQ(bs, nullptr);
  drop(plane2);
  drop(pc3);
  drop(pc);
  drop(cyl);
}

TEST_F(Pushforward, LineSegmentTest)
{
  const double tol = 1e-6;
  struct Case {
    std::string name;
    SplineFixture f;
    int want;
  };
  // Collinear control points spaced unevenly, then moved off the line.
  auto cubic = [](double off) {
    // The points lie on (x, 2x, 0), and off lifts the second one at right angles to that line, so
    // off is its distance from the chord.
    return SplineFixture{"cubic", 3, 3, 0, clampedKnots(3, {}, 0, 1), {0, 0, 0, 0.5, 1, off, 2.5, 5, 0, 3, 6, 0}};
  };
  // Control points are measured, not the curve: lifted by 2e-6, the cubic itself rises at most 4/9
  // of that, under the tolerance, yet is refused. The points 0, 3, 1 are collinear, but the curve
  // reaches x = 1.8 before returning to 1. The homogeneous points divide out to (0, 0), (1, 1),
  // (2, 2). Seventeen coordinates give the error value -1 rather than 0.
  const std::vector<Case> cases = {
      {"straight cubic", cubic(0), 1},
      {"off by half the tolerance", cubic(0.5 * tol), 1},
      {"off by twice the tolerance", cubic(2 * tol), 0},
      {"collinear but past the end", {"past", 2, 2, 0, clampedKnots(2, {}, 0, 1), {0, 0, 3, 0, 1, 0}}, 0},
      {"two points", {"line", 1, 2, 0, {0, 1}, {0, 0, 1, 1}}, 1},
      {"ends together", {"loop", 2, 2, 0, clampedKnots(2, {}, 0, 1), {0, 0, 1, 1, 0, 0}}, 0},
      {"homogeneous straight", {"rational", 2, 2, -1, clampedKnots(2, {}, 0, 1), {0, 0, 1, 3, 3, 3, 2, 2, 1}}, 1},
      {"one coordinate", {"1-D", 3, 1, 0, clampedKnots(3, {}, 0, 1), {0, 0.5, 1.5, 2}}, 1},
      {"seventeen coordinates", makeFixture("wide", 1, 17, 0, {0, 1}), -1},
  };
  for (const Case& c : cases) {
    nu_spline* bs = buildSpline(c.f);
    EXPECT_EQ(jxw_is_line_segment(bs, tol), c.want) << c.name;
    drop(bs);
  }
  EXPECT_EQ(jxw_is_line_segment(nullptr, tol), -1);
}

}  // namespace
