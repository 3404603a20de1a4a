/*
 * Compares the evaluation functions with independent values: finite differences of evaluated
 * points, the known geometry of the unit circle and sphere, and lengths worked out by hand.
 * Objects of the wrong kind are passed as well, to pin down the status codes. The helpers
 * curvePoint and surfacePoint go through the interface themselves, so the derivative tests also
 * rest on the plain point evaluation.
 */
#include "nurbs/api/high_level_queries.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/brep_records.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using nurbs_test::distance;
using nurbs_test::line3;
using nurbs_test::Point3;
using HighLevelQueriesTest = nurbs_test::HighLevelTest;

Point3 minus(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point3 scaled(double s, const Point3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Point3& a) { return std::sqrt(dot(a, a)); }

Point3 curvePoint(nu_ob* ob, double t)
{
  Point3 P{};
  EXPECT_EQ(Nu_evaluate_crv_pt(ob, t, P.data()), 0);
  return P;
}

Point3 surfacePoint(nu_ob* ob, double u, double v)
{
  Point3 P{};
  EXPECT_EQ(Nu_evaluate_srf_pt(ob, u, v, P.data()), 0);
  return P;
}

TEST_F(HighLevelQueriesTest, CurveDerivativesAgainstDifferences)
{
  nu_spline* circle = buildSpline(nurbs_test::rationalCircle());
  nu_spline* cubic = nurbs_test::clampedSpline(3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}, {5, 1, 1}}, 3);
  // A compromise between two errors: the second difference divides by h * h = 1e-10, which blows
  // rounding of about 1e-16 up to about 1e-6. That is why the curvature is compared more loosely
  // than the first derivative.
  const double h = 1e-5;
  for (nu_ob* ob : {O(circle), O(cubic)})
    for (double t : {0.3, 0.77, 1.6}) {
      Point3 P{}, D{}, K{};
      ASSERT_EQ(Nu_evaluate_crv(ob, t, P.data(), D.data(), K.data()), 0);
      const Point3 before = curvePoint(ob, t - h), after = curvePoint(ob, t + h);
      // The central difference over 2h has an error of order h squared, well below the bound of
      // 1e-6.
      const Point3 d1 = scaled(0.5 / h, minus(after, before));
      const Point3 d2 = scaled(1 / (h * h), minus(minus(after, P), minus(P, before)));
      EXPECT_LT(distance(D, d1), 1e-6) << t;
      // K = (D2 - (D2.T) T) / |D1|^2 with T the unit tangent.
      const Point3 T = scaled(1 / norm(d1), d1);
      const Point3 k = scaled(1 / dot(d1, d1), minus(d2, scaled(dot(d2, T), T)));
      // The bound grows with the curvature once that exceeds 1, so it is relative for sharp bends
      // and absolute for nearly straight spots.
      EXPECT_LT(distance(K, k), 1e-3 * std::max(1.0, norm(k))) << t;
    }
  // The unit circle: the curvature vector points to the centre, length 1.
  for (double t : {0.1, 1.5, 3.9}) {
    Point3 K{};
    ASSERT_EQ(Nu_evaluate_crv_curvature(O(circle), t, K.data()), 0);
    const Point3 P = curvePoint(O(circle), t);
    EXPECT_LT(distance(K, scaled(-1, P)), 1e-9) << t;
  }
  nurbs_test::drop(cubic);
  nurbs_test::drop(circle);
}

TEST_F(HighLevelQueriesTest, SurfaceDerivativesAndNormals)
{
  nu_surface* sphere = buildSurface(nurbs_test::sphere());
  const double h = 1e-6;
  // Both samples keep clear of the pole at v = 0, where the normal could not be compared this way.
  for (auto [u, v] : {std::pair{0.4, 0.7}, std::pair{2.9, 1.3}}) {
    Point3 P{}, Su{}, Sv{}, N{};
    ASSERT_EQ(Nu_evaluate_srf(O(sphere), u, v, P.data(), Su.data(), Sv.data(), N.data()), 0);
    EXPECT_LT(distance(Su, scaled(0.5 / h, minus(surfacePoint(O(sphere), u + h, v), surfacePoint(O(sphere), u - h, v)))), 1e-6);
    EXPECT_LT(distance(Sv, scaled(0.5 / h, minus(surfacePoint(O(sphere), u, v + h), surfacePoint(O(sphere), u, v - h)))), 1e-6);
    // On the unit sphere about the origin the normal is the point or its negation.
    EXPECT_NEAR(std::fabs(dot(N, P)), 1.0, 1e-12);
    EXPECT_NEAR(norm(N), 1.0, 1e-12);
  }
  // At a pole Su x Sv vanishes: no normal, the limit normal left in N.
  Point3 N{};
  EXPECT_EQ(Nu_evaluate_srf_normal(O(sphere), 1.0, 0.0, N.data()), -3);
  EXPECT_NEAR(norm(N), 1.0, 1e-9);
  Point3 P{}, Su{}, Sv{};
  // The combined call reports the same missing normal as -5, where the normal alone gives -3, so
  // the codes of the two functions cannot be swapped.
  EXPECT_EQ(Nu_evaluate_srf(O(sphere), 1.0, 0.0, P.data(), Su.data(), Sv.data(), N.data()), -5);

  // A face with its flip flag set has the negated normal.
  nu_face* face = nurbs_test::cylinderFace();
  Point3 given{}, flipped{};
  ASSERT_EQ(Nu_evaluate_srf_normal(O(face), 1.2, 0.4, given.data()), 0);
  // Only the flag changes between two evaluations at the same parameters, so the sign of the
  // normal can come from nothing else.
  face->flipnorm = 1;
  ASSERT_EQ(Nu_evaluate_srf_normal(O(face), 1.2, 0.4, flipped.data()), 0);
  EXPECT_LT(distance(flipped, scaled(-1, given)), 1e-15);

  // The wrong kind of object fails at its first step.
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(Nu_evaluate_srf(line, 0.5, 0.5, P.data(), Su.data(), Sv.data(), N.data()), -3);
  Point3 D{}, K{};
  EXPECT_EQ(Nu_evaluate_crv(O(sphere), 0.5, P.data(), D.data(), K.data()), -3);
  nurbs_test::drop(line);
  nurbs_test::dropObject(face);
  nurbs_test::drop(sphere);
}

TEST_F(HighLevelQueriesTest, EndPointsOfCurveLikeObjects)
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  for (nu_tedge* te : nurbs_test::tedgesOf(shell)) {
    // Edges on the rim of the shell belong to one face and have no twin to compare with.
    if (!te->twin) continue;
    // A tedge used reversed starts where its twin, used forwards, ends.
    Point3 start{}, end{}, twinStart{}, twinEnd{};
    ASSERT_EQ(Nu_get_start_pt(O(te), start.data()), 0);
    ASSERT_EQ(Nu_get_end_pt(O(te), end.data()), 0);
    ASSERT_EQ(Nu_get_start_pt(O(te->twin), twinStart.data()), 0);
    ASSERT_EQ(Nu_get_end_pt(O(te->twin), twinEnd.data()), 0);
    EXPECT_LT(distance(start, twinEnd), 1e-12);
    EXPECT_LT(distance(end, twinStart), 1e-12);
    // Without this an edge shrunk to a point would pass the two tests above, whatever its
    // direction.
    EXPECT_GT(distance(start, end), 0.5);
  }
  // A boundary starts and ends at its first corner.
  Point3 start{}, end{};
  nu_boundary* bnd = shell->face->ob;
  ASSERT_EQ(Nu_get_start_pt(O(bnd), start.data()), 0);
  ASSERT_EQ(Nu_get_end_pt(O(bnd), end.data()), 0);
  EXPECT_LT(distance(start, {0, 0, 0}), 1e-12);
  EXPECT_LT(distance(end, {0, 0, 0}), 1e-12);
  // A shell is no curve-like object and has no ends, so it is refused.
  EXPECT_EQ(Nu_get_start_pt(O(shell), start.data()), -2);
  nurbs_test::dropObject(shell);
}

TEST_F(HighLevelQueriesTest, LengthUpToAPoint)
{
  nu_ob* line = line3({0, 0, 0}, {3, 4, 0});  // length 5 on [0, 1]
  struct Row {
    const char* what;
    Point3 P;
    double length;
  };
  // "Beside the middle" is (2.3, 1.4), moved from the midpoint (1.5, 2) by (0.8, -0.6). That step
  // is perpendicular to (3, 4), since 2.4 - 2.4 = 0, so the nearest point is still the midpoint
  // and the length 2.5. A point beyond the end counts as the end.
  const Row rows[] = {
      {"start", {0, 0, 0}, 0},
      {"end", {3, 4, 0}, 5},
      {"beside the middle", {1.5 + 0.8, 2 - 0.6, 0}, 2.5},
      {"beyond the end", {6, 8, 0}, 5},
  };
  for (const Row& r : rows) {
    double length = -1;
    ASSERT_EQ(Nu_get_crv_length_to_pt(line, r.P.data(), nullptr, &length), 0) << r.what;
    EXPECT_NEAR(length, r.length, 1e-9) << r.what;
  }
  double length = -1;
  const double t = 0.3;
  // The place may be given by its parameter instead of a point: 0.3 of length 5 is 1.5. With
  // neither given, the call below answers -2.
  ASSERT_EQ(Nu_get_crv_length_to_pt(line, nullptr, &t, &length), 0);
  EXPECT_NEAR(length, 1.5, 1e-9);

  // Other curve-like objects are measured on their conversion.
  nu_spline* arc = buildSpline(nurbs_test::rationalCircle());
  const Point3 top{0, 1, 0};
  // A quarter of the unit circle lies between its start and the top, hence pi / 2.
  ASSERT_EQ(Nu_get_crv_length_to_pt(O(arc), top.data(), nullptr, &length), 0);
  EXPECT_NEAR(length, std::numbers::pi / 2, 1e-6);
  EXPECT_EQ(Nu_get_crv_length_to_pt(line, nullptr, nullptr, &length), -2);
  nurbs_test::drop(arc);
  nurbs_test::drop(line);
}

TEST_F(HighLevelQueriesTest, DirectionsOfTwoCurves)
{
  // A cubic whose ends run +x and -x, its middle +y.
  nu_ob* hook = O(nurbs_test::clampedSpline(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 3));
  struct Row {
    const char* what;
    nu_ob* a;
    Point3 b0, b1;
    int answer;
  };
  nu_ob* x = line3({0, 0, 0}, {1, 0, 0});
  // The answer is 1 for the same direction, 0 for the opposite one and negative where none can be
  // given. For the hook, whichever way one end leans the other cancels it, so the middle decides.
  // Its +y is perpendicular to a line along +x, which gives -6, agrees with a line along +y and
  // opposes one along -y.
  const Row rows[] = {
      {"parallel", x, {0, 1, 0}, {2, 1, 0}, 1},
      {"antiparallel", x, {2, 1, 0}, {0, 1, 0}, 0},
      {"ends cancel, middles perpendicular", hook, {0, 0, 0}, {1, 0, 0}, -6},
      {"ends cancel, middles along", hook, {0, 0, 0}, {0, 1, 0}, 1},
      {"ends cancel, middles against", hook, {0, 1, 0}, {0, 0, 0}, 0},
  };
  for (const Row& r : rows) {
    nu_ob* b = line3(r.b0, r.b1);
    EXPECT_EQ(Nu_crvs_have_same_dir(r.a, b), r.answer) << r.what;
    nurbs_test::drop(b);
  }
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The code names the argument that is no curve, -2 for the first and -3 for the second, while a
  // missing one gives -1.
  EXPECT_EQ(Nu_crvs_have_same_dir(O(srf), x), -2);
  EXPECT_EQ(Nu_crvs_have_same_dir(x, O(srf)), -3);
  EXPECT_EQ(Nu_crvs_have_same_dir(x, nullptr), -1);
  nurbs_test::drop(srf);
  nurbs_test::drop(x);
  nurbs_test::drop(hook);
}

}  // namespace
