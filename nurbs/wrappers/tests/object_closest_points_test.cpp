#include "nurbs/wrappers/object_closest_points.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/wrappers/object_evaluation.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using ObjectClosestPointsTest = nurbs_test::KernelTest;
using zeLinear::Point;
using zeLinear::Point2;

// The smallest distance from P to the spline over a dense sampling.
double sampledDistance(nu_spline* bs, const Point& P)
{
  double d[2];
  nu_domain(O(bs), d);
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i <= 4000; ++i) {
    Point Q;
    zeNU::evaluate(bs, d[0] + (d[1] - d[0]) * i / 4000.0, Q);
    best = std::min(best, zeLinear::distance(P, Q));
  }
  return best;
}

double sampledDistance(nu_surface* srf, const Point& P)
{
  double d[4];
  nu_domain(O(srf), d);
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i <= 300; ++i)
    for (int j = 0; j <= 300; ++j) {
      Point Q;
      zeNU::evaluate(srf, d[0] + (d[2] - d[0]) * i / 300.0, d[1] + (d[3] - d[1]) * j / 300.0, Q);
      best = std::min(best, zeLinear::distance(P, Q));
    }
  return best;
}

// Spline, curve and surface answers are no farther than the best of a
// dense sampling; failures leave t alone.
TEST_F(ObjectClosestPointsTest, CurvesAndSurfacesAgreeWithSampling)
{
  nu_spline* space =
      nurbs_test::buildSpline(nurbs_test::makeFixture("cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {1}, 0, 2)));
  nu_spline* plane = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  for (const Point& P : {Point(0.5, 1, 2), Point(-3, 0.2, 0.1), Point(4, 4, -1)}) {
    double t = -99;
    ASSERT_EQ(zeNU::closestPoint(space, P, t), 0);
    Point Q;
    zeNU::evaluate(space, t, Q);
    EXPECT_LE(zeLinear::distance(P, Q), sampledDistance(space, P) + 1e-9);
  }
  // The circle through its 2-D forms: the answer lies towards the point.
  for (const Point2& P : {Point2(2, 0), Point2(0.3, 0.4), Point2(-1, -1)}) {
    double t = 0;
    ASSERT_EQ(zeNU::closestPoint(plane, P, t), 0);
    Point2 Q;
    zeNU::evaluate(plane, t, Q);
    const double r = std::hypot(P.x, P.y);
    EXPECT_NEAR(Q.x, P.x / r, 1e-8);
    EXPECT_NEAR(Q.y, P.y / r, 1e-8);
  }
  nu_curve* circle = nu_crv_bs(plane);
  double t = 0;
  ASSERT_EQ(zeNU::closestPoint(circle, Point2(0, 3), t), 0);
  EXPECT_NEAR(t, 1.0, 1e-8);
  t = 42;
  EXPECT_EQ(zeNU::closestPoint(static_cast<nu_spline*>(nullptr), Point(1, 1, 1), t), -1);
  EXPECT_EQ(zeNU::closestPoint(static_cast<nu_curve*>(nullptr), Point2(1, 1), t), -1);
  EXPECT_EQ(t, 42);

  nu_surface* patch = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "patch", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 2)));
  for (const Point& P : {Point(0.5, 1, 2), Point(-1, 0.5, 0.5)}) {
    Point2 uv;
    const int r = zeNU::closestPoint(patch, P, uv);
    ASSERT_EQ(r, 0);
    Point Q;
    zeNU::evaluate(patch, uv, Q);
    EXPECT_LE(zeLinear::distance(P, Q), sampledDistance(patch, P) + 1e-6);
  }
  Point2 uv(8, 8);
  EXPECT_EQ(zeNU::closestPoint(static_cast<nu_surface*>(nullptr), Point(0, 0, 0), uv), -1);
  EXPECT_EQ(uv, Point2(8, 8));
  // Below the cone's apex the answer is the apex, on the singular v-minimum
  // edge: code 4, with (u, v) written.
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  EXPECT_EQ(zeNU::closestPoint(cone, Point(0, 0, -1), uv), 4);
  EXPECT_NEAR(uv.y, 0.0, 1e-9);
  nurbs_test::drop(space);
  nurbs_test::dropObject(circle);
  nurbs_test::drop(patch);
  nurbs_test::drop(cone);
}

struct FaceCase {
  std::string name;
  Point P;
  int result;
  Point2 uv;   // expected when result is 0
  int tedge;   // index in the face's tedge order of the tedge found, -1 none
  double t;    // its edge parameter
};

// The square [1, 3]^2 (tedges 0..3: bottom, right, top, left, each on
// [0, 1]) with the hole [1.5, 2]^2 (tedges 4..7: left, top, right, bottom
// running clockwise) cut from the plane z = 0 over [0, 4]^2.
TEST_F(ObjectClosestPointsTest, FacesAnswerTheFootOrTheNearestTrimmingEdge)
{
  nu_face* face = nurbs_test::polygonFace({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, {{1.5, 1.5}, {1.5, 2}, {2, 2}, {2, 1.5}});
  const std::vector<nu_tedge*> tedges = nurbs_test::tedgesOf(face);
  const std::vector<FaceCase> cases = {
      {"inside", {2.5, 2.5, 1}, 0, {2.5, 2.5}, -1, 0},
      {"below the face", {2.5, 1.2, -3}, 0, {2.5, 1.2}, -1, 0},
      {"on the outer boundary", {3, 2, 1}, 0, {3, 2}, -1, 0},
      {"beyond the right edge", {3.5, 2.25, 0.5}, 0, {3, 2.25}, 1, 0.625},
      {"beyond the top edge", {1.5, 3.75, 0}, 0, {1.5, 3}, 2, 0.75},
      {"in the hole, nearest its bottom", {1.8, 1.6, 1}, 0, {1.8, 1.5}, 7, 0.4},
      {"in the hole, nearest its top", {1.7, 1.95, 1}, 0, {1.7, 2}, 5, 0.4},
      // Equally near the end of the bottom edge and the start of the left
      // edge: the earlier tedge (the bottom one) wins.
      {"off the corner", {0, 0, 1}, 0, {1, 1}, 0, 0},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Point2 uv(-7, -7);
    nu_tedge* te = tedges[0];
    double t = -7;
    ASSERT_EQ(zeNU::closestPoint(face, c.P, uv, &te, &t), c.result);
    EXPECT_NEAR(uv.x, c.uv.x, 1e-9);
    EXPECT_NEAR(uv.y, c.uv.y, 1e-9);
    EXPECT_EQ(te, c.tedge < 0 ? nullptr : tedges[static_cast<std::size_t>(c.tedge)]);
    EXPECT_NEAR(t, c.t, 1e-9);
    // The optional outputs are optional.
    Point2 again;
    EXPECT_EQ(zeNU::closestPoint(face, c.P, again), c.result);
    EXPECT_EQ(again, uv);
  }
  // A null face clears the outputs and leaves (u, v).
  Point2 uv(-7, -7);
  nu_tedge* te = tedges[0];
  double t = -7;
  EXPECT_EQ(zeNU::closestPoint(static_cast<nu_face*>(nullptr), Point(0, 0, 0), uv, &te, &t), -1);
  EXPECT_EQ(te, nullptr);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(uv, Point2(-7, -7));
  nurbs_test::dropObject(face);
}

// The foot of the nearest point on the surface decides the failures.
TEST_F(ObjectClosestPointsTest, FaceFailuresLeaveTheParameterAlone)
{
  // Foot on the cone's apex: the singular-edge code, (u, v) not written.
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  nu_face* apex = nu_bld_face(nullptr, nullptr, nullptr, cone, 0, 0, nu_bld_srf_bnd(cone, 1));
  Point2 uv(-7, -7);
  EXPECT_EQ(zeNU::closestPoint(apex, Point(0, 0, -1), uv), 4);
  EXPECT_EQ(uv, Point2(-7, -7));
  nurbs_test::dropObject(apex);

  // Foot outside and no tedge holds a 3-D edge.
  nu_face* bare = nurbs_test::polygonFace({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  for (nu_tedge* te : nurbs_test::tedgesOf(bare)) nu_delete(&te->edge);
  nu_tedge* found = nullptr;
  EXPECT_EQ(zeNU::closestPoint(bare, Point(3.5, 2, 0), uv, &found), -1);
  EXPECT_EQ(uv, Point2(-7, -7));
  EXPECT_EQ(found, nullptr);
  nurbs_test::dropObject(bare);
}

// A nearest tedge that has no parameter curve cannot give a (u, v) on the
// face's surface: a failure, never a success with a made-up (u, v).
TEST_F(ObjectClosestPointsTest, NearestTedgeWithoutParameterCurveFails)
{
  nu_face* face = nurbs_test::polygonFace({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  nu_tedge* right = nurbs_test::tedgesOf(face)[1];
  nu_delete(&right->pedge);
  Point2 uv(-7, -7);
  nu_tedge* found = nullptr;
  double t = -1;
  EXPECT_EQ(zeNU::closestPoint(face, Point(3.5, 2, 0), uv, &found, &t), -1);
  EXPECT_EQ(uv, Point2(-7, -7));
  EXPECT_EQ(found, right);
  EXPECT_NEAR(t, 0.5, 1e-9);
  nurbs_test::dropObject(face);
}

// The near-start search reaches a quarter of the domain (plus the knot
// tolerance) to each side of the start, and snaps answers within the knot
// tolerance of a domain end onto it.
TEST_F(ObjectClosestPointsTest, NearStartSearchStaysInItsBoxAndSnapsToEnds)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 8);
  const double k = NU_tol_knot;
  struct Case {
    std::string name;
    Point2 start;
    Point query;
    bool found;
    Point2 uv;     // expected answer (found), or the box's far corner
    Point point;   // expected surface point (found)
  };
  const std::vector<Case> cases = {
      {"within reach", {2, 4}, {2.6, 5.5, 1}, true, {2.6, 5.5}, {2.6, 5.5, 0}},
      {"within the knot tolerance of u max", {3.5, 4}, {4 - 0.4 * k, 3, 2}, true, {4, 3}, {4, 3, 0}},
      {"within the knot tolerance of v min", {2, 1}, {1.5, 0.3 * k, 2}, true, {1.5, 0}, {1.5, 0, 0}},
      // Out of reach: the search stops at the box and reports nothing.
      {"beyond a quarter in u", {1, 4}, {3.5, 4, 1}, false, {2 + k, 6 + k}, {}},
      {"beyond a quarter in v", {2, 1}, {2, 7, 1}, false, {3 + k, 3 + k}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point P = c.query;
    Point2 uv = c.start;
    ASSERT_EQ(zeNU::closestPointNearUV(srf, P, uv, 1e-12), c.found);
    if (c.found) {
      EXPECT_NEAR(uv.x, c.uv.x, 1e-12);
      EXPECT_NEAR(uv.y, c.uv.y, 1e-12);
      EXPECT_NEAR(P.x, c.point.x, 1e-12);
      EXPECT_NEAR(P.y, c.point.y, 1e-12);
      EXPECT_NEAR(P.z, c.point.z, 1e-12);
    } else {
      EXPECT_EQ(P, c.query);
      EXPECT_LE(std::fabs(uv.x - c.start.x), 1 + k + 1e-12);
      EXPECT_LE(std::fabs(uv.y - c.start.y), 2 + k + 1e-12);
      EXPECT_LE(uv.x, c.uv.x + 1e-12);
      EXPECT_LE(uv.y, c.uv.y + 1e-12);
    }
  }
  // A snapped answer is re-evaluated exactly at the end.
  Point P(4 - 0.4 * k, 3, 2);
  Point2 uv(3.5, 4);
  ASSERT_TRUE(zeNU::closestPointNearUV(srf, P, uv, 1e-12));
  EXPECT_EQ(uv.x, 4.0);
  EXPECT_EQ(P, Point(4, 3, 0));
  // Null objects.
  EXPECT_FALSE(zeNU::closestPointNearUV(static_cast<nu_surface*>(nullptr), P, uv, 1e-12));
  EXPECT_FALSE(zeNU::closestPointNearUV(static_cast<nu_face*>(nullptr), P, uv, 1e-12));
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nullptr);
  P = Point(1, 1, 1);
  uv = Point2(1.2, 1.2);
  EXPECT_TRUE(zeNU::closestPointNearUV(face, P, uv, 1e-12));
  EXPECT_EQ(P, Point(1, 1, 0));
  nurbs_test::dropObject(face);
}

// Two trimmed pieces of one plane in a ring: each point goes to the piece
// that holds it.
TEST_F(ObjectClosestPointsTest, NearestFaceOfARing)
{
  nu_face* left = nurbs_test::polygonFace({{0, 0}, {2, 0}, {2, 4}, {0, 4}});
  nu_face* right = nurbs_test::polygonFace({{2, 0}, {4, 0}, {4, 4}, {2, 4}});
  left->next = left->prev = right;
  right->next = right->prev = left;
  struct Case {
    nu_face* start;
    Point2 uv;
    nu_face* want;
  };
  for (const Case& c : {Case{left, {1, 1}, left}, Case{left, {3, 1}, right}, Case{right, {0.5, 3.5}, left},
                        Case{right, {3.9, 0.1}, right}}) {
    nu_face* out = nullptr;
    EXPECT_TRUE(zeNU::closestFace(c.start, c.uv, out));
    EXPECT_EQ(out, c.want) << c.uv.x << ", " << c.uv.y;
  }
  nu_face* out = left;
  EXPECT_TRUE(zeNU::closestFace(nullptr, Point2(1, 1), out));
  EXPECT_EQ(out, nullptr);
  nu_db_face_l(left);
}

}  // namespace
