/*
 * Builds surfaces from four points, from a curve swept along a direction and from a list of
 * curves, then judges them by return code, by object kind and by points evaluated on the result. A
 * usable input gives code 0 and a new object through the last argument, which the test drops along
 * with the inputs it made. Where the input has a corner or more than two curves, the result is a
 * shell, and its faces are checked instead of a single surface. The refusal tests expect a
 * distinct negative code for each kind of bad argument.
 */
#include "nurbs/api/high_level_surfaces.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nurbs_test::distance;
using nurbs_test::domain2Of;
using nurbs_test::drop;
using nurbs_test::line3;
using nurbs_test::listOf;
using nurbs_test::Point3;
using nurbs_test::surfaceAt;
using HighLevelSurfacesTest = nurbs_test::HighLevelTest;

// The points at the corners (umin, vmin), (umax, vmin), (umax, vmax),
// (umin, vmax).
std::array<Point3, 4> cornersOf(nu_ob* srf)
{
  // The domain comes as umin, vmin, umax, vmax, so d[0] and d[2] bound u while d[1] and d[3] bound
  // v.
  const auto d = domain2Of(srf);
  return {surfaceAt(srf, d[0], d[1]), surfaceAt(srf, d[2], d[1]), surfaceAt(srf, d[2], d[3]), surfaceAt(srf, d[0], d[3])};
}

// The cast is unchecked, so a caller must first assert that the object's id is NU_SHELL_ID.
std::vector<nu_face*> facesOf(nu_ob* sh) { return nu_ring::members(reinterpret_cast<nu_shell*>(sh)->face); }

const Point3 kA{0, 0, 0}, kB{1, 0, 0}, kC{1, 1, 0}, kD{0, 1, 0};

TEST_F(HighLevelSurfacesTest, FourPointsFindAnOrderThatDoesNotFold)
{
  struct Case {
    const char* name;
    std::array<Point3, 4> given;
    std::array<Point3, 4> corners;  // (umin, vmin), (umax, vmin), (umax, vmax), (umin, vmax)
  };
  // Joined in the order given, A B D C would have the diagonals BD and CA as sides and fold over
  // itself; exchanging the last two points gives the square A B C D.
  const std::vector<Case> cases = {
      {"in order", {kA, kB, kC, kD}, {kA, kB, kC, kD}},
      {"zig-zag P1 P2 P4 P3", {kA, kB, kD, kC}, {kA, kB, kC, kD}},
      // Ordered P1 P3 P2 P4 and then transposed: u runs towards the given
      // fourth point.
      {"P1 P3 P2 P4", {kA, kC, kB, kD}, {kA, kD, kC, kB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_ob* out = nullptr;
    ASSERT_EQ(Nu_constr_srf_4pt(c.given[0].data(), c.given[1].data(), c.given[2].data(), c.given[3].data(), &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(reinterpret_cast<nu_surface*>(out)->stype, 21);
    const auto got = cornersOf(out);
    for (int k = 0; k < 4; ++k) EXPECT_LT(distance(got[k], c.corners[k]), 1e-12) << k;
    const auto d = domain2Of(out);
    EXPECT_NEAR(d[2] - d[0], 1, 1e-12);
    EXPECT_NEAR(d[3] - d[1], 1, 1e-12);
    drop(out);
  }
}

TEST_F(HighLevelSurfacesTest, FourPointsOffThePlaneSpanChordLengths)
{
  // Lifts the third corner out of z = 0 and stretches the sides that meet there: DC is sqrt(4.25),
  // about 2.06, against 1 for AB, and BC is 1.5 against 1 for AD.
  const Point3 up{2, 1, 0.5};
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_constr_srf_4pt(kA.data(), kB.data(), up.data(), kD.data(), &out), 0);
  EXPECT_EQ(reinterpret_cast<nu_surface*>(out)->stype, 0);
  const auto d = domain2Of(out);
  EXPECT_NEAR(d[2] - d[0], distance(kD, up), 1e-12);  // the longer of AB and DC
  EXPECT_NEAR(d[3] - d[1], distance(kB, up), 1e-12);  // the longer of AD and BC
  // Bilinear: the middle is the mean of the corners.
  const Point3 mid = surfaceAt(out, 0.5 * (d[0] + d[2]), 0.5 * (d[1] + d[3]));
  EXPECT_LT(distance(mid, {0.75, 0.5, 0.125}), 1e-12);
  drop(out);
}

TEST_F(HighLevelSurfacesTest, FourPointsCoincidence)
{
  // At 1e-8 from kA this counts as the same point. One such pair still leaves three distinct
  // corners, but kA, nearA, kC, kA leaves only two, which is refused with -3.
  const Point3 nearA{0, 0, 1e-8};
  nu_ob* out = nullptr;
  // Two coincident points make a triangle.
  EXPECT_EQ(Nu_constr_srf_4pt(kA.data(), kB.data(), kC.data(), nearA.data(), &out), 0);
  EXPECT_NE(out, nullptr);
  drop(out);
  EXPECT_EQ(Nu_constr_srf_4pt(kA.data(), nearA.data(), kC.data(), kA.data(), &out), -3);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(Nu_constr_srf_4pt(kA.data(), nullptr, kC.data(), kD.data(), &out), -2);
  EXPECT_EQ(Nu_constr_srf_4pt(kA.data(), kB.data(), kC.data(), kD.data(), nullptr), -1);
}

TEST_F(HighLevelSurfacesTest, TabulatedCylinderOfALineSweepsTheLength)
{
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  // The vector's own length of 5 must not reach the result: the far edge is expected at z = 2 or z
  // = -2, so the length argument alone sets the distance and its sign the side.
  const double dir[3] = {0, 0, 5};
  for (double length : {2.0, -2.0}) {
    nu_ob* out = nullptr;
    ASSERT_EQ(Nu_constr_srf_tabcyl(line, dir, length, &out), 0);
    ASSERT_EQ(out->id, NU_SURFACE_ID);
    const auto d = domain2Of(out);
    // v runs over 0..1 whatever the swept length, which is why the far edge is evaluated at v = 1
    // below and not at v = length.
    EXPECT_DOUBLE_EQ(d[1], 0);
    EXPECT_DOUBLE_EQ(d[3], 1);
    for (double u : {0.0, 0.3, 1.0}) {
      const Point3 a = surfaceAt(out, d[0] + u * (d[2] - d[0]), 0);
      const Point3 b = surfaceAt(out, d[0] + u * (d[2] - d[0]), 1);
      EXPECT_LT(distance(a, {u, 0, 0}), 1e-12);
      EXPECT_LT(distance(b, {u, 0, length}), 1e-12);
    }
    drop(out);
  }
  drop(line);
}

TEST_F(HighLevelSurfacesTest, TabulatedCylinderOfACorneredCurveIsAShellOfTwoFaces)
{
  nu_ob* corner = O(nurbs_test::polylineCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 3, false));
  const double dir[3] = {0, 0, 1};
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_constr_srf_tabcyl(corner, dir, 1, &out), 0);
  ASSERT_EQ(out->id, NU_SHELL_ID);
  // One face for each straight leg, parted at the corner (1, 0, 0).
  EXPECT_EQ(facesOf(out).size(), 2u);
  drop(out);
  drop(corner);
}

TEST_F(HighLevelSurfacesTest, TabulatedCylinderRefusals)
{
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  nu_ob* flat = O(nu_crv_line_t2pt(0, 1, kA.data(), kB.data(), 2));
  nu_ob* plane = O(nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const double up[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  struct Case {
    const char* name;
    nu_ob* curve;
    const double* dir;
    double length;
    int code;
  };
  // Each case spoils a single argument, so the expected code does not depend on the order of the
  // checks. A length of 1e-7 already counts as zero, and a zero length (-4) is told apart from a
  // zero direction (-5).
  const std::vector<Case> cases = {
      {"no curve", nullptr, up, 1, -2},      {"no direction", line, nullptr, 1, -2},
      {"2-D curve", flat, up, 1, -3},        {"zero length", line, up, 1e-7, -4},
      {"zero direction", line, zero, 1, -5}, {"a surface", plane, up, 1, -6},
  };
  for (const Case& c : cases) {
    nu_ob* out = nullptr;
    EXPECT_EQ(Nu_constr_srf_tabcyl(c.curve, c.dir, c.length, &out), c.code) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
  }
  drop(plane);
  drop(flat);
  drop(line);
}

TEST_F(HighLevelSurfacesTest, RuledThroughThreeCurvesReversesTheOneRunningBack)
{
  // The middle line runs against the others; the second piece rises.
  nu_ob* list = listOf({line3({0, 0, 0}, {1, 0, 0}), line3({1, 1, 0}, {0, 1, 0}), line3({0, 2, 1}, {1, 2, 1})});
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_constr_srf_ruled(list, &out), 0);
  ASSERT_EQ(out->id, NU_SHELL_ID);
  const auto faces = facesOf(out);
  // One face between each pair of neighbouring curves, so three curves give two.
  ASSERT_EQ(faces.size(), 2u);
  // Untwisted: every ruling runs straight across at one x.
  for (nu_face* f : faces) {
    nu_ob* srf = O(f->srf);
    const auto d = domain2Of(srf);
    // u crosses from one curve to the next and v runs along them. Had the middle line not been
    // turned round, s = 0.25 would join x = 0.25 to x = 0.75. At s = 0.5 even a twisted face has
    // equal x at both ends, so that value would prove nothing.
    for (double s : {0.0, 0.25, 1.0}) {
      const double v = d[1] + s * (d[3] - d[1]);
      EXPECT_NEAR(surfaceAt(srf, d[0], v)[0], surfaceAt(srf, d[2], v)[0], 1e-9) << s;
    }
  }
  drop(out);
  drop(list);
}

TEST_F(HighLevelSurfacesTest, RuledRefusals)
{
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  nu_ob* one = listOf({line3({0, 0, 0}, {1, 0, 0})});
  // Three members with good lines on both sides, so that only the kind of the middle one can be
  // the reason for -5.
  nu_ob* withPoint = listOf({line3({0, 0, 0}, {1, 0, 0}), nu_create(NU_POINT_ID), line3({0, 2, 0}, {1, 2, 0})});
  struct Case {
    const char* name;
    nu_ob* list;
    int code;
  };
  for (const Case& c : std::vector<Case>{{"null", nullptr, -2}, {"a spline", line, -3}, {"one member", one, -4},
                                         {"a point member", withPoint, -5}}) {
    nu_ob* out = nullptr;
    EXPECT_EQ(Nu_constr_srf_ruled(c.list, &out), c.code) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
  }
  // This list is also too short, yet -1 is expected and not -4: the missing result pointer is
  // reported first.
  EXPECT_EQ(Nu_constr_srf_ruled(one, nullptr), -1);
  drop(withPoint);
  drop(one);
  drop(line);
}

}  // namespace
