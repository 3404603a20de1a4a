/*
 * Runs the kernel's curve/curve, curve/surface and surface/surface intersection calls on shapes
 * whose answers follow by hand: straight lines, flat patches and a unit sphere. Each test builds
 * its operands, checks the status code first, since the result arrays are only worth reading after
 * success, and then compares parameters and points with the worked values. Curve/curve results are
 * held in a struct that releases them by their count, while curve/surface results go back through
 * the API's own cleanup call. Surface/surface results come as three parallel lists, checked by one
 * shared helper and deleted by another. Operands are dropped by hand at the end of a test, except
 * surfaces that a face has taken over.
 */
#include "nurbs/api/curve_intersections.h"
#include "nurbs/api/surface_intersections.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using IntersectionsTest = nurbs_test::KernelTest;
using nurbs_test::Point3;
using nurbs_test::at;
using nurbs_test::lineSpline;
using nurbs_test::distance;
using nurbs_test::membersOf;

void dropSpline(nu_spline* bs) { nu_db_bs(&bs); }

// The arrays a curve/curve call hands back, released with their sizes.
struct Hits {
  // Starts at -1, so a count no call has written is told apart from "no hits"; the destructor
  // treats both as zero elements.
  int count = -1;
  double *points = nullptr, *s = nullptr, *t = nullptr;
  ~Hits()
  {
    const int n = count > 0 ? count : 0;
    // Points are stored as x, y, z triples, so this array is three times as long as the two
    // parameter arrays.
    nu_dal_dbl(&points, 3 * n);
    nu_dal_dbl(&s, n);
    nu_dal_dbl(&t, n);
  }
};

TEST_F(IntersectionsTest, CurvePairs)
{
  struct Case {
    std::string name;
    Point3 a0, a1, b0, b1;
    int status, count;
    double s, t;
  };
  // The crossing is at (0.5, 0, 0): 0.5 of A's length 2 gives s = 0.25, and 1 of B's length 4
  // gives t = 0.25. Both kinds of miss, parallel and skew, are expected as status -3 with a count
  // of 0.
  const std::vector<Case> cases = {
      {"crossing lines", {0, 0, 0}, {2, 0, 0}, {0.5, -1, 0}, {0.5, 3, 0}, 0, 1, 0.25, 0.25},
      {"parallel lines", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, -3, 0, 0, 0},
      {"skew lines apart", {0, 0, 0}, {1, 0, 0}, {0.5, -1, 1}, {0.5, 1, 1}, -3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* A = lineSpline(c.a0, c.a1);
    nu_spline* B = lineSpline(c.b0, c.b1);
    Hits h;
    EXPECT_EQ(NUI_intersectCurves(A, B, &h.count, &h.points, &h.s, &h.t), c.status);
    ASSERT_EQ(h.count, c.count);
    if (c.count == 1) {
      EXPECT_NEAR(h.s[0], c.s, 1e-9);
      EXPECT_NEAR(h.t[0], c.t, 1e-9);
      // The point lies on both lines at their parameters.
      const Point3 P{h.points[0], h.points[1], h.points[2]};
      EXPECT_LT(distance(P, at(O(A), h.s[0])), 1e-9);
      EXPECT_LT(distance(P, at(O(B), h.t[0])), 1e-9);
    }
    // The splines stand alone again after the temporary curves went.
    EXPECT_EQ(A->next, A);
    dropSpline(A);
    dropSpline(B);
  }
}

TEST_F(IntersectionsTest, MissingCurvesAndCurveObjects)
{
  nu_spline* A = lineSpline({0, 0, 0}, {2, 0, 0});
  Hits h;
  EXPECT_EQ(NUI_intersectCurves(nullptr, A, &h.count, &h.points, &h.s, &h.t), -1);
  EXPECT_EQ(NUI_intersectCurves(A, nullptr, &h.count, &h.points, &h.s, &h.t), -2);
  // A multi-spline curve against a spline, without the points array.
  nu_ob* B = nurbs_test::line3({1, -1, 0}, {1, 1, 0});
  Hits k;
  // A runs from x = 0 to 2 and B crosses it at x = 1, hence s = 0.5. The null points argument
  // leaves k.points null although the count is 1.
  EXPECT_EQ(NUI_intersectNuCurvesToTolerance(O(A), B, 0, &k.count, nullptr, &k.s, &k.t), 0);
  ASSERT_EQ(k.count, 1);
  EXPECT_NEAR(k.s[0], 0.5, 1e-9);
  EXPECT_EQ(k.points, nullptr);
  nu_delete(&B);
  dropSpline(A);
}

TEST_F(IntersectionsTest, OverlapEnds)
{
  nu_spline* A = lineSpline({0, 0, 0}, {2, 0, 0});
  nu_spline* B = lineSpline({1, 0, 0}, {3, 0, 0});
  Hits h;
  // The count here is the number of overlap ends, so one shared stretch gives two entries. On x
  // from 1 to 2, A runs from 0.5 to 1 and B from 0 to 0.5.
  ASSERT_EQ(NUI_intersectNuCurvesForOverlap(O(A), O(B), 1e-6, &h.count, &h.s, &h.t), 0);
  // The overlap runs from A's middle (B's start) to A's end (B's middle).
  std::vector<std::pair<double, double>> ends;
  for (int k = 0; k < h.count; ++k) ends.push_back({h.s[k], h.t[k]});
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(ends[0].first, 0.5, 1e-9);
  EXPECT_NEAR(ends[0].second, 0.0, 1e-9);
  EXPECT_NEAR(ends[1].first, 1.0, 1e-9);
  EXPECT_NEAR(ends[1].second, 0.5, 1e-9);
  dropSpline(A);
  dropSpline(B);
}

TEST_F(IntersectionsTest, LineThroughSphere)
{
  nu_surface* sphere = nurbs_test::buildSurface(nurbs_test::sphere());
  nu_spline* L = lineSpline({-2, 0.1, 0.2}, {2, 0.1, 0.2});
  NUI_CurveSurfaceHits R{};
  ASSERT_EQ(NUI_intersectCurveSurface(L, sphere, 1e-6, &R), 0);
  ASSERT_EQ(R.count, 2);
  // At y = 0.1 and z = 0.2 the unit sphere is met at x = ±sqrt(0.95), about ±0.9747. The line maps
  // x to (x + 2) / 4, so the hits lie near 0.2563 and 0.7437, in rising order.
  const double x = std::sqrt(1 - 0.01 - 0.04);
  const double expected[2] = {(2 - x) / 4, (2 + x) / 4};
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(R.parameters[k], expected[k], 1e-7);
    const Point3 P{R.points[3 * k], R.points[3 * k + 1], R.points[3 * k + 2]};
    EXPECT_NEAR(std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]), 1.0, 1e-7);
  }
  // A transversal line lies on the sphere nowhere.
  EXPECT_EQ(R.pieces, nullptr);
  // R is filled again below, so the first result has to be released and reset before that call.
  EXPECT_EQ(NUI_intersectCurveSurfaceCleanup(&R), 0);
  EXPECT_EQ(R.count, 0);
  EXPECT_EQ(R.points, nullptr);
  nu_spline* far = lineSpline({-2, 3, 0}, {2, 3, 0});
  // A line at y = 3 passes clear of the sphere; this miss is reported as -1, not as success with
  // no hits.
  EXPECT_EQ(NUI_intersectCurveSurface(far, sphere, 1e-6, &R), -1);
  EXPECT_EQ(R.count, 0);
  dropSpline(L);
  dropSpline(far);
  nurbs_test::drop(sphere);
}

TEST_F(IntersectionsTest, LineLyingInAPlaneIsAPiece)
{
  nu_surface* plane = nurbs_test::planeSurface({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  nu_spline* L = lineSpline({-1, 1, 0}, {2, 1, 0});
  NUI_CurveSurfaceHits R{};
  ASSERT_EQ(NUI_intersectCurveSurface(L, plane, 1e-6, &R), 0);
  ASSERT_NE(R.pieces, nullptr);
  ASSERT_EQ(R.pieces->length, 1);
  // The piece is the stretch of the line over the plane's patch.
  nu_ob* piece = R.pieces->link0->object;
  // The ends are taken from the piece's own domain, so nothing is assumed about its parameter
  // range. The line starts at x = -1, off the patch, so the piece begins at x = 0; it stops at x =
  // 2, where the line itself ends.
  const auto dom = nurbs_test::domainOf(piece);
  EXPECT_LT(distance(at(piece, dom[0]), {0, 1, 0}), 1e-6);
  EXPECT_LT(distance(at(piece, dom[1]), {2, 1, 0}), 1e-6);
  // The piece is reached through R's list, so it must not be used after this call.
  NUI_intersectCurveSurfaceCleanup(&R);
  dropSpline(L);
  nurbs_test::drop(plane);
}

// Two planes crossing along x = 0.5 in the plane z = 0.
struct CrossingPlanes {
  // Nothing here releases the surfaces: a test must drop each one itself or hand it to a face.
  nu_surface* A = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_surface* B = nurbs_test::planeSurface({0.5, 0, -0.5}, {0, 1, 0}, {0, 0, 1});
};

void expectCrossingLine(nu_surface* A, nu_surface* B, nu_list* pa, nu_list* pb, nu_list* c)
{
  // A failed ASSERT returns from this helper only, so the caller still goes on to its own
  // clean-up.
  ASSERT_TRUE(pa && pb && c);
  ASSERT_EQ(c->length, 1);
  ASSERT_EQ(pa->length, 1);
  ASSERT_EQ(pb->length, 1);
  nu_ob* crv = membersOf(O(c))[0];
  nu_ob* ca = membersOf(O(pa))[0];
  nu_ob* cb = membersOf(O(pb))[0];
  const auto dom = nurbs_test::domainOf(crv);
  for (int i = 0; i <= 8; ++i) {
    const double t = dom[0] + (dom[1] - dom[0]) * i / 8;
    const Point3 P = at(crv, t);
    EXPECT_NEAR(P[0], 0.5, 1e-6);
    EXPECT_NEAR(P[2], 0.0, 1e-6);
    // Each parameter-space curve maps onto the model-space one.
    const Point3 ua = at(ca, t), ub = at(cb, t);
    // The three curves share one parameter: the same t gives the model-space point and, in the
    // first two coordinates of each parameter-space curve, the (u, v) that maps to it.
    const nurbs_test::Vec3 SA = nurbs_test::pointOn(A, ua[0], ua[1]), SB = nurbs_test::pointOn(B, ub[0], ub[1]);
    EXPECT_LT(distance({SA[0], SA[1], SA[2]}, P), 1e-4);
    EXPECT_LT(distance({SB[0], SB[1], SB[2]}, P), 1e-4);
  }
  // It runs the whole width of both patches.
  EXPECT_NEAR(std::fabs(at(crv, dom[1])[1] - at(crv, dom[0])[1]), 1.0, 1e-6);
}

void dropLists(std::vector<nu_list*> lists)
{
  for (nu_list* l : lists) {
    nu_ob* ob = O(l);
    nu_delete(&ob);
  }
}

TEST_F(IntersectionsTest, TwoPlanesAsSurfacesAndAsFaces)
{
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    CrossingPlanes p;
    // 0 two surfaces; 1 a face with a surface; 2 two faces.
    nu_face* fa = mode >= 1 ? nu_face_srf(p.A) : nullptr;
    nu_face* fb = mode == 2 ? nu_face_srf(p.B) : nullptr;
    nu_ob* X = fa ? O(fa) : O(p.A);
    nu_ob* Y = fb ? O(fb) : O(p.B);
    nu_list *pa = nullptr, *pb = nullptr, *c = nullptr;
    EXPECT_EQ(NUI_intersectSurfaceWithSurface(X, Y, &pa, &pb, &c), 0);
    expectCrossingLine(p.A, p.B, pa, pb, c);
    dropLists({pa, pb, c});
    nu_db_face(&fa);
    nu_db_face(&fb);
    // A face releases its surface with itself, so only surfaces without a face are dropped here:
    // both in mode 0, B alone in mode 1, neither in mode 2.
    if (mode < 1) nurbs_test::drop(p.A);
    if (mode < 2) nurbs_test::drop(p.B);
  }
}

TEST_F(IntersectionsTest, SurfacePairCodes)
{
  CrossingPlanes p;
  nu_surface* apart = nurbs_test::planeSurface({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  nu_ob* line = nurbs_test::line3({0, 0, 0}, {1, 0, 0});
  // The face gets a plane of its own, so that p.A can still be dropped separately.
  nu_face* face = nu_face_srf(nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  nu_list *pa = nullptr, *pb = nullptr, *c = nullptr;
  EXPECT_EQ(NUI_intersectSurfaceWithSurface(line, O(p.A), &pa, &pb, &c), -1);
  // A bad second operand gives -2 when the first is a face but -4 when it is a surface.
  EXPECT_EQ(NUI_intersectSurfaceWithSurface(O(face), line, &pa, &pb, &c), -2);
  EXPECT_EQ(NUI_intersectSurfaceWithSurface(O(p.A), line, &pa, &pb, &c), -4);
  EXPECT_LT(NUI_intersectSurfaces(p.A, apart, &pa, &pb, &c), 0);
  EXPECT_EQ(c, nullptr);
  // For a face and a surface that do not meet the code is again -1, the same value as for a bad
  // first operand above.
  EXPECT_EQ(NUI_intersectSurfaceWithSurface(O(face), O(apart), &pa, &pb, &c), -1);
  // The yes/no query answers 1 or 0 and keeps negative values for bad input, so its result can't
  // be used as a plain truth value.
  EXPECT_EQ(NUI_doSurfacesIntersect(O(p.A), p.B), 1);
  EXPECT_EQ(NUI_doSurfacesIntersect(O(face), apart), 0);
  EXPECT_EQ(NUI_doSurfacesIntersect(nullptr, p.B), -1);
  nu_delete(&line);
  nu_db_face(&face);
  for (nu_surface* s : {p.A, p.B, apart}) nurbs_test::drop(s);
}

}  // namespace
