#include "nurbs/api/surfaces_from_curves.h"

#include "nurbs/api/geometric_queries.h"
#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;
using SurfacesFromCurvesTest = nurbs_test::HighLevelTest;
using nurbs_test::Point3;

nu_spline* line(Point3 a, Point3 b) { return nu_bs_line_t2pt(0, 1, a.data(), b.data(), 3); }
template <class T>
void drop(T*& record)
{
  nu_ob* ob = O(record);
  nu_delete(&ob);
  record = nullptr;
}

Point3 at(nu_surface* srf, double fu, double fv)
{
  const auto d = nurbs_test::domain2Of(O(srf));
  return nurbs_test::surfaceAt(O(srf), d[0] + fu * (d[2] - d[0]), d[1] + fv * (d[3] - d[1]));
}

// The rectangle [0, 2] x [0, 1] of z = 0 given as four lines in a scrambled
// order with some reversed: sorted, the boundary surface is the bilinear
// rectangle, whichever corner it starts from.
TEST_F(SurfacesFromCurvesTest, ScrambledRectangleSortedIsTheBilinearRectangle)
{
  const Point3 c00{0, 0, 0}, c10{2, 0, 0}, c11{2, 1, 0}, c01{0, 1, 0};
  nu_spline* A = line(c00, c10);
  nu_spline* top = line(c11, c01);    // runs backwards
  nu_spline* right = line(c11, c10);  // runs backwards
  nu_spline* left = line(c00, c01);
  nu_surface* srf = nullptr;
  ASSERT_EQ(NUI_createBoundarySurface(A, top, left, right, 1, 1, &srf), 0);
  ASSERT_NE(srf, nullptr);
  // A runs from (0,0) to (2,0) at v-min; the surface is the bilinear map
  // of its corners.
  const Point3 P00 = at(srf, 0, 0), P10 = at(srf, 1, 0), P01 = at(srf, 0, 1), P11 = at(srf, 1, 1);
  EXPECT_LT(nurbs_test::distance(P00, c00), 1e-9);
  EXPECT_LT(nurbs_test::distance(P10, c10), 1e-9);
  EXPECT_LT(nurbs_test::distance(P01, c01), 1e-9);
  EXPECT_LT(nurbs_test::distance(P11, c11), 1e-9);
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const double u = i / 8.0, v = j / 8.0;
      const Point3 P = at(srf, u, v);
      EXPECT_NEAR(P[0], 2 * u, 1e-9) << u << " " << v;
      EXPECT_NEAR(P[1], v, 1e-9) << u << " " << v;
      EXPECT_NEAR(P[2], 0, 1e-12);
    }
  drop(srf);
  // The caller's lines are untouched.
  EXPECT_LT(nurbs_test::distance(nurbs_test::at(O(top), 0), c11), 1e-12);

  // Strict with one corner a unit apart refuses; sort alone still builds.
  nu_spline* shortRight = line({2, 1, 0}, {3, 0, 0});
  srf = reinterpret_cast<nu_surface*>(0x1);
  EXPECT_EQ(NUI_createBoundarySurface(A, top, left, shortRight, 1, 1, &srf), -2);
  EXPECT_EQ(srf, nullptr);
  EXPECT_EQ(NUI_createBoundarySurface(A, nullptr, left, right, 1, 1, &srf), -1);
  EXPECT_EQ(NUI_createBoundarySurface(A, top, left, right, 1, 1, nullptr), -1);
  drop(shortRight);
  drop(A);
  drop(top);
  drop(right);
  drop(left);
}

// Three sides: the side at A's end collapses to a point, a pole.
TEST_F(SurfacesFromCurvesTest, ThreeSplinesGiveAPole)
{
  const Point3 X{0, 0, 0}, Y{1, 0, 0}, W{0, 1, 0.5};
  nu_spline* A = line(X, Y);
  nu_spline* B = line(Y, W);  // sorted, it ends at Y
  nu_spline* K = line(W, X);  // sorted, it starts at X
  nu_surface* srf = nullptr;
  ASSERT_EQ(NUI_createBoundarySurface(A, B, K, nullptr, 1, 1, &srf), 0);
  ASSERT_NE(srf, nullptr);
  EXPECT_NE(srf->poleu + srf->polev, 0);
  // The u-max side is the point Y; the other sides are the three lines.
  for (int j = 0; j <= 10; ++j) EXPECT_LT(nurbs_test::distance(at(srf, 1, j / 10.0), Y), 1e-9) << j;
  for (int i = 0; i <= 10; ++i) {
    const double s = i / 10.0;
    const Point3 onA = at(srf, s, 0), onK = at(srf, 0, s);
    EXPECT_NEAR(onA[1], 0, 1e-9);
    EXPECT_NEAR(onA[2], 0, 1e-9);
    EXPECT_NEAR(onK[0], 0, 1e-9);
    EXPECT_NEAR(onK[2], 0.5 * onK[1], 1e-9);
  }
  drop(srf);
  drop(A);
  drop(B);
  drop(K);
}

TEST_F(SurfacesFromCurvesTest, ReverseFourSplinesOrientsAroundA)
{
  nu_spline* A = line({0, 0, 0}, {1, 0, 0});
  nu_spline* K = line({1, 1, 0}, {0, 1, 0});  // starts nearer A's end: reversed
  nu_spline* D = line({0, 1, 0}, {0, 0, 0});  // ends at A's start: reversed
  NUI_reverse4Splines(A, nullptr, K, D);
  EXPECT_LT(nurbs_test::distance(nurbs_test::at(O(K), 0), {0, 1, 0}), 1e-12) << "K reversed";
  EXPECT_LT(nurbs_test::distance(nurbs_test::at(O(D), 0), {0, 0, 0}), 1e-12) << "D reversed";
  nu_spline* B = line({1, 1, 0}, {1, 0, 0});
  NUI_reverse4Splines(A, B, K, D);
  EXPECT_LT(nurbs_test::distance(nurbs_test::at(O(B), 0), {1, 0, 0}), 1e-12) << "A's end at B's start";
  EXPECT_LT(nurbs_test::distance(nurbs_test::at(O(A), 0), {0, 0, 0}), 1e-12) << "A kept";
  drop(A);
  drop(B);
  drop(K);
  drop(D);
}

TEST_F(SurfacesFromCurvesTest, RevolutionIsLimitedToAFullTurn)
{
  nu_spline* profile = line({1, 0, 0}, {2, 0, 1});
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  for (int exact : {0, 1}) {
    nu_surface* srf = nullptr;
    ASSERT_EQ(NUI_createSurfaceRevolution(profile, origin, axis, 0, 10, 1e-4, 3, 0, exact, &srf), 0) << exact;
    const auto d = nurbs_test::domain2Of(O(srf));
    if (exact) {
      EXPECT_NEAR(d[1], 0, 1e-12);
      EXPECT_NEAR(d[3], 2 * pi, 1e-12);
    }
    for (int i = 0; i <= 6; ++i) {
      const double s = i / 6.0;
      // The two ends of the turn meet: a full turn, not 10 radians.
      EXPECT_LT(nurbs_test::distance(at(srf, s, 0), at(srf, s, 1)), 1e-6) << exact << " " << s;
      for (int j = 0; j <= 40; ++j) {
        const Point3 P = at(srf, s, j / 40.0);
        EXPECT_NEAR(std::hypot(P[0], P[1]), 1 + s, 2e-4) << exact << " " << s << " " << j;
        EXPECT_NEAR(P[2], s, 1e-9);
      }
      // Half way round the point lies opposite the profile.
      const Point3 half = at(srf, s, 0.5);
      EXPECT_NEAR(half[0], -(1 + s), 2e-3) << exact;
    }
    drop(srf);
  }
  const double none[3] = {0, 0, 0};
  nu_surface* srf = reinterpret_cast<nu_surface*>(0x1);
  EXPECT_EQ(NUI_createSurfaceRevolution(profile, origin, none, 0, pi, 1e-3, 3, 0, 0, &srf), -3);
  EXPECT_EQ(srf, nullptr);
  EXPECT_EQ(NUI_createSurfaceRevolution(nullptr, origin, axis, 0, pi, 1e-3, 3, 0, 0, &srf), -2);
  EXPECT_EQ(NUI_createSurfaceRevolution(profile, origin, axis, 0, pi, 1e-3, 3, 0, 0, nullptr), -1);
  EXPECT_EQ(NUI_createSurfaceRevolution(profile, origin, axis, 0, pi, 1e-3, 2, 0, 0, &srf), -4);
  drop(profile);
}

// The square [0, 2]^2 at height z (corners turning counter-clockwise),
// with the spline of side `repeat` given a second time when repeat >= 0.
nu_curve* squareCurve(double z, int repeat = -1, double lift = 0)
{
  const Point3 c[4] = {{0, 0, z}, {2, 0, z}, {2, 2, z + lift}, {0, 2, z}};
  std::vector<nu_spline*> sides;
  for (int k = 0; k < 4; ++k)
    sides.push_back(nu_bs_line_t2pt(k, k + 1, c[k].data(), c[(k + 1) % 4].data(), 3));
  if (repeat >= 0) {
    const int k = repeat;
    sides.push_back(nu_bs_line_t2pt(4, 5, c[k].data(), c[(k + 1) % 4].data(), 3));
  }
  return nurbs_test::curveOf(sides);
}

double areaOf(nu_face* ring)
{
  double area = 0;
  NUI_getSurfaceArea(O(ring), 1e-9, &area);
  return area;
}

TEST_F(SurfacesFromCurvesTest, PlanarFaceInsideASquare)
{
  struct Case {
    std::string what;
    int repeat, complement;
    double area;
  };
  // The plane under the curve is a square of side 1.5 x (2 + 2) = 6.
  const std::vector<Case> cases = {
      {"the square", -1, 0, 4.0},
      {"a side given twice", 1, 0, 4.0},
      {"the rest of the plane", -1, 1, 32.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nu_curve* crv = squareCurve(1, c.repeat);
    nu_face* ring = nullptr;
    ASSERT_EQ(NUI_createPlanarTrimSurface(&crv, &ring, c.complement), 0);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(crv->nbs, 4);
    EXPECT_EQ(nu_ring::members(ring).size(), 1u);
    EXPECT_NEAR(areaOf(ring), c.area, 1e-6);
    const Point3 P = nurbs_test::surfaceAt(O(ring->srf), 0.5, 0.5);
    EXPECT_NEAR(P[2], 1, 1e-9);
    nurbs_test::dropSharedRing(ring);
    nu_ob* ob = O(crv);
    nu_delete(&ob);
  }
  nu_curve* bent = squareCurve(1, -1, 0.5);
  nu_face* ring = reinterpret_cast<nu_face*>(0x1);
  EXPECT_EQ(NUI_createPlanarTrimSurface(&bent, &ring, 0), -3);
  EXPECT_EQ(ring, nullptr);
  nu_ob* ob = O(bent);
  nu_delete(&ob);
}

// Three points of the unit sphere on the positive axes bound one octant.
TEST_F(SurfacesFromCurvesTest, TriangleOnASphereIsAnOctant)
{
  const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  int flags[2] = {-1, -1};
  for (int flip : {0, 1}) {
    nu_face* face = nullptr;
    ASSERT_EQ(NUI_triangleSphere(c, 1, x, y, z, flip, 1e-6, &face), 0) << flip;
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->next, face);
    EXPECT_EQ(face->owner, nullptr);
    EXPECT_NEAR(areaOf(face), pi / 2, 1e-4) << flip;
    flags[flip] = face->flipnorm;
    nu_ob* ob = O(face);
    nu_delete(&ob);
  }
  EXPECT_NE(flags[0], flags[1]) << "the orientation flag toggles the flip";
  nu_face* face = reinterpret_cast<nu_face*>(0x1);
  EXPECT_EQ(NUI_triangleSphere(c, 1, x, x, x, 0, 1e-6, &face), -1);
  EXPECT_EQ(face, nullptr);
}

}  // namespace
