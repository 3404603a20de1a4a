// Union, intersection and difference of curved solids (spheres, cylinders,
// a cone frustum, a torus, a spline sphere, boxes) through the high-level
// Booleans, each result a closed shell whose volume is checked against
// the closed form of the solid it should bound; the torus also cut by
// boxes of typed planes, whose circles come out exact.
#include "nurbs/api/high_level_booleans.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "testing/solid_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using BooleanVolumesTest = nurbs_test::HighLevelTest;
using BooleanFn = int (*)(nu_ob*, nu_ob*, nu_ob**);
using nurbs_test::Point;

// The volume of two balls of radius 1 whose centres are d apart share.
double lens(double d) { return M_PI * (4 + d) * (2 - d) * (2 - d) / 12; }
const double ball = 4 * M_PI / 3;

// The integral of f over [a, b] by composite Simpson with n (even) steps.
double simpson(const std::function<double(double)>& f, double a, double b, int n = 2000)
{
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int k = 1; k < n; ++k) s += (k % 2 ? 4 : 2) * f(a + k * h);
  return s * h / 3;
}

// The cylinders x^2 + y^2 <= a^2 and (y - o)^2 + z^2 <= b^2 (each longer
// than the other is wide) share the slices at y of area
// 4 sqrt(a^2 - y^2) sqrt(b^2 - (y - o)^2): 16/3 a^3 for a = b, o = 0.
double crossedCylinders(double a, double b, double o)
{
  return simpson([&](double y) { return 4 * std::sqrt(std::max(0.0, a * a - y * y)) *
                                        std::sqrt(std::max(0.0, b * b - (y - o) * (y - o))); },
                 o - b, o + b);
}

// The part of the torus of radii R, r above the plane z = h (|h| < r): its
// slices are annuli of area 4 pi R sqrt(r^2 - z^2).
double torusAbove(double R, double r, double h) { return 2 * M_PI * R * (r * r * std::acos(h / r) - h * std::sqrt(r * r - h * h)); }

// The ball of radius 1 centred on the surface of the cylinder of radius 1
// (wherever on it: on the seam line too) meets the cylinder in the region r <= min(1, 2 |cos t|) of the plane
// about the ball's centre: 4 pi / 9 + 4/3 of the integral over [0, pi/6]
// of 1 - (1 - 4 sin^2 p)^(3/2).
double ballOnCylinder()
{
  return 4 * M_PI / 9 +
         4.0 / 3 * simpson([](double p) { return 1 - std::pow(std::max(0.0, 1 - 4 * std::sin(p) * std::sin(p)), 1.5); },
                           0, M_PI / 6);
}

// The integral of f over [a, b] by adaptive Simpson to eps (the kinks and
// square-root ends of the integrands below need the adaptivity).
double adaptiveSimpson(const std::function<double(double)>& f, double a, double b, double eps)
{
  std::function<double(double, double, double, double, double, double, double, int)> step =
      [&](double a, double b, double fa, double fm, double fb, double whole, double eps, int depth) {
        const double m = (a + b) / 2, lm = (a + m) / 2, rm = (m + b) / 2, flm = f(lm), frm = f(rm);
        const double left = (m - a) / 6 * (fa + 4 * flm + fm), right = (b - m) / 6 * (fm + 4 * frm + fb);
        if (depth <= 0 || std::fabs(left + right - whole) <= 15 * eps) return left + right + (left + right - whole) / 15;
        return step(a, m, fa, flm, fm, left, eps / 2, depth - 1) + step(m, b, fm, frm, fb, right, eps / 2, depth - 1);
      };
  const double fa = f(a), fb = f(b), fm = f((a + b) / 2);
  return step(a, b, fa, fm, fb, (b - a) / 6 * (fa + 4 * fm + fb), eps, 50);
}

// The volume a ball of radius R whose centre lies d from the axis of a
// cylinder of radius a shares with it (the cylinder's ends beyond the
// ball), in cylindrical coordinates about the vertical line through the
// ball's centre: each ray from that line at the angle p runs inside the
// cylinder over [r1, r2], where the ball's chords of length
// 2 sqrt(R^2 - r^2) give the radial integral 2/3 (R^2 - r^2)^(3/2) in
// closed form; the angle is integrated numerically to 1e-12.
double ballInCylinder(double d, double R, double a)
{
  auto chords = [R](double r) { return 2.0 / 3 * std::pow(R * R - std::min(r, R) * std::min(r, R), 1.5); };
  return adaptiveSimpson([&](double p) {
    const double disc = a * a - d * d * std::sin(p) * std::sin(p);
    if (disc <= 0) return 0.0;
    const double r1 = std::max(0.0, -d * std::cos(p) - std::sqrt(disc)), r2 = std::max(0.0, -d * std::cos(p) + std::sqrt(disc));
    return chords(r1) - chords(r2);
  }, 0, 2 * M_PI, 1e-12);
}

// The part of the torus of radii R, r about the z axis beyond the plane
// x = c (R - r < c < R + r): on the circle of radius rho about the axis
// the arc of angle 2 acos(c / rho) lies beyond, in the tube's height
// 2 sqrt(r^2 - (rho - R)^2).
double torusBeyond(double R, double r, double c)
{
  return adaptiveSimpson([&](double rho) {
    const double h = r * r - (rho - R) * (rho - R);
    return h <= 0 || rho <= c ? 0.0 : 2 * std::sqrt(h) * rho * 2 * std::acos(c / rho);
  }, c, R + r, 1e-12);
}

// The volume the torus of radii R, r about the z axis shares with the
// cylinder of radius a about the line x = c, y = 0 (taller than the tube):
// the tube's heights over the cylinder's disc, in polar coordinates about
// its axis.
double torusInCylinder(double R, double r, double c, double a)
{
  return adaptiveSimpson([&](double s) {
    return s * adaptiveSimpson([&](double t) {
      const double d = std::hypot(c + s * std::cos(t), s * std::sin(t)) - R;
      return 2 * std::sqrt(std::max(0.0, r * r - d * d));
    }, 0, 2 * M_PI, 1e-13);
  }, 0, a, 1e-12);
}

struct Pair {
  std::string what;
  std::function<nu_ob*()> A, B;
  double volumeA, volumeB, common;  // the common volume gives the three results
  double tol;                       // on the volumes
};

// p turned about the axis (1, 2, 3) by 0.7 radians.
Point turned(Point p)
{
  const double n = std::sqrt(14.0), a[3] = {1 / n, 2 / n, 3 / n}, c = std::cos(0.7), s = std::sin(0.7);
  const double d = a[0] * p[0] + a[1] * p[1] + a[2] * p[2];
  const double x[3] = {a[1] * p[2] - a[2] * p[1], a[2] * p[0] - a[0] * p[2], a[0] * p[1] - a[1] * p[0]};
  Point q;
  for (int k = 0; k < 3; ++k) q[k] = p[k] * c + x[k] * s + a[k] * d * (1 - c);
  return q;
}

nu_ob* box(Point o, Point size)
{
  return O(nurbs_test::boxShell(o, {size[0], 0, 0}, {0, size[1], 0}, {0, 0, size[2]}));
}

// The box with its faces typed as planes.
nu_ob* planeBox(Point o, Point size)
{
  return O(nurbs_test::planeBoxShell(o, {size[0], 0, 0}, {0, size[1], 0}, {0, 0, size[2]}));
}

// The torus of radii 3 and 1 about the z axis cut by boxes of planes
// across its axis (their circles are parallels) and through it (meridians,
// among them the seam meridian in the plane y = 0): the circles are exact,
// so are the volumes.
const std::vector<Pair>& torusCuts()
{
  using namespace nurbs_test;
  const double torus = 2 * M_PI * M_PI * 3;
  auto T = [] { return torusSolid({0, 0, 0}, 3, 1); };
  static const std::vector<Pair> p = {
      {"torus and a slab of planes through its equator", T, [] { return planeBox({-5, -5, 0}, {10, 10, 5}); }, torus,
       500, torusAbove(3, 1, 0), 1e-8},
      {"torus and a slab of planes at 0.3", T, [] { return planeBox({-5, -5, 0.3}, {10, 10, 5}); }, torus, 500,
       torusAbove(3, 1, 0.3), 1e-8},
      {"torus and a slab of planes near the top of its tube", T,
       [] { return planeBox({-5, -5, 0.999}, {10, 10, 5}); }, torus, 500, torusAbove(3, 1, 0.999), 1e-8},
      {"torus and a half-space box of planes through its seam meridian", T,
       [] { return planeBox({-5, 0, -5}, {10, 5, 10}); }, torus, 500, torus / 2, 1e-8},
      {"torus and a box of planes over a quarter of it", T, [] { return planeBox({0, 0, 0.3}, {5, 5, 5}); }, torus,
       125, torusAbove(3, 1, 0.3) / 4, 1e-8},
  };
  return p;
}

const std::vector<Pair>& pairs()
{
  using namespace nurbs_test;
  const double frustum = M_PI * 2 / 3 * (1 + 0.5 + 0.25);  // r 1 to 0.5 over 2
  const double torus = 2 * M_PI * M_PI * 3;
  static const std::vector<Pair> p = {
      {"balls 0.5 apart", [] { return sphereSolid({0, 0, 0}, 1); }, [] { return sphereSolid({0.5, 0, 0}, 1); }, ball,
       ball, lens(0.5), 1e-6},
      {"balls 1 apart", [] { return sphereSolid({0, 0, 0}, 1); }, [] { return sphereSolid({1, 0, 0}, 1); }, ball, ball,
       lens(1), 1e-6},
      {"balls 1.5 apart", [] { return sphereSolid({0, 0, 0}, 1); }, [] { return sphereSolid({1.5, 0, 0}, 1); }, ball,
       ball, lens(1.5), 1e-6},
      {"spline ball and ball", [] { return splineSphereSolid({0, 0, 0}, 1, 1e-7); },
       [] { return sphereSolid({1, 0, 0}, 1); }, ball, ball, lens(1), 1e-5},
      {"box and a ball at its corner", [] { return box({0, 0, 0}, {1, 1, 1}); },
       [] { return sphereSolid({1, 1, 1}, 0.5); }, 1, ball / 8, ball / 64, 1e-4},
      {"box and a turned ball at its corner", [] { return box({0, 0, 0}, {1, 1, 1}); },
       [] { return turnedSphereSolid({1, 1, 1}, 0.5, {0.3, 0.5, 0.8}, {1, -0.2, 0.1}); }, 1, ball / 8, ball / 64,
       1e-4},
      // The seam meridian lying in a box face: in the face y = 1 with the
      // axis (0.6, 0, 0.8), in z = 1 with the axis (1, 1, 0); with the axis
      // along a box edge a pole lies on that edge as well.
      {"box and a ball at its corner, turned, its seam in a box face", [] { return box({0, 0, 0}, {1, 1, 1}); },
       [] { return turnedSphereSolid({1, 1, 1}, 0.5, {0.6, 0, 0.8}, {0, 1, 0}); }, 1, ball / 8, ball / 64, 1e-4},
      {"box and a ball at its corner, turned level, its seam in a box face", [] { return box({0, 0, 0}, {1, 1, 1}); },
       [] { return turnedSphereSolid({1, 1, 1}, 0.5, {1, 1, 0}, {2, 0.5, 1}); }, 1, ball / 8, ball / 64, 1e-4},
      {"box and a ball at its corner, a pole on a box edge, its seam in a box face",
       [] { return box({0, 0, 0}, {1, 1, 1}); },
       [] { return turnedSphereSolid({1, 1, 1}, 0.5, {0, 0, 1}, {1, 0, 1}); }, 1, ball / 8, ball / 64, 1e-4},
      {"box and a ball on the middle of an edge along it, its poles on the edge, its seam in a box face",
       [] { return box({0, 0, 0}, {1, 1, 1}); },
       [] { return turnedSphereSolid({1, 0.5, 1}, 0.3, {0, 1, 0}, {0.62, 0.5, 1}); }, 1, ball * 0.027,
       ball * 0.027 / 4, 1e-4},
      {"box and a ball at another corner, its seam in a box face", [] { return box({0, 0, 0}, {1, 1, 1}); },
       [] { return sphereSolid({0, 1, 0}, 0.5); }, 1, ball / 8, ball / 64, 1e-4},
      {"box and a ball at a third corner, its seam in a box face", [] { return box({0, 0, 0}, {1, 1, 1}); },
       [] { return sphereSolid({1, 0, 0}, 0.5); }, 1, ball / 8, ball / 64, 1e-4},
      {"cylinders crossing (Steinmetz)", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return cylinderSolid({-2, 0, 0}, {2, 0, 0}, 1); }, 4 * M_PI, 4 * M_PI, crossedCylinders(1, 1, 0), 1e-4},
      {"cylinders crossing, turned about (1, 2, 3) by 0.7",
       [] { return cylinderSolid(turned({0, 0, -2}), turned({0, 0, 2}), 1); },
       [] { return cylinderSolid(turned({-2, 0, 0}), turned({2, 0, 0}), 1); }, 4 * M_PI, 4 * M_PI,
       crossedCylinders(1, 1, 0), 1e-4},
      {"cylinders of radii 1 and 0.5, offset", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return cylinderSolid({-2, 0.2, 0}, {2, 0.2, 0}, 0.5); }, 4 * M_PI, M_PI, crossedCylinders(1, 0.5, 0.2),
       1e-4},
      {"cylinder and a ball on its end", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return sphereSolid({0, 0, 2}, 0.7); }, 4 * M_PI, 4 * M_PI / 3 * 0.343, 2 * M_PI / 3 * 0.343, 1e-4},
      {"cylinder and a ball on its side", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return sphereSolid({0, 1, 0}, 1); }, 4 * M_PI, ball, ballOnCylinder(), 1e-4},
      {"cylinder and a ball on its seam line", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return sphereSolid({1, 0, 0}, 1); }, 4 * M_PI, ball, ballOnCylinder(), 1e-4},
      // The intersection runs round a pole of the ball from its seam to its
      // seam: the ball's faces cannot be integrated through their
      // tessellation, only by fans over their loops.
      {"cylinder and a ball across its seam line", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return sphereSolid({0.9, 0, 0}, 1); }, 4 * M_PI, ball, ballInCylinder(0.9, 1, 1), 1e-4},
      {"cylinder and a ball on its side opposite the seam", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return sphereSolid({-1, 0, 0}, 1); }, 4 * M_PI, ball, ballOnCylinder(), 1e-4},
      // Both poles of the ball on the intersection, on the cylinder's seam.
      {"cylinder and a ball on its seam line, its poles on the seam", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return turnedSphereSolid({1, 0, 0}, 1, {0, 0, 1}, {0, 1, 0}); }, 4 * M_PI, ball, ballOnCylinder(), 1e-4},
      {"frustum and a half-space box", [] { return frustumSolid({0, 0, 0}, {0, 0, 2}, 1, 0.5); },
       [] { return box({0, -3, -1}, {3, 6, 4}); }, frustum, 72, frustum / 2, 1e-4},
      {"torus and a slab", [] { return torusSolid({0, 0, 0}, 3, 1); }, [] { return box({-5, -5, 0.3}, {10, 10, 5}); },
       torus, 500, torusAbove(3, 1, 0.3), 1e-4},
  };
  return p;
}

// The torus of radii 3 and 1 about the z axis with solids whose
// intersection curves are fitted: a slab of general (bilinear) planes, a
// cylinder of radius 0.5 through its tube along the axis and a box beyond
// the plane x = 2.5 through the tube.
std::vector<Pair> torusPairs(double tol)
{
  using namespace nurbs_test;
  const double torus = 2 * M_PI * M_PI * 3;
  auto T = [] { return torusSolid({0, 0, 0}, 3, 1); };
  return {
      {"torus and a slab", T, [] { return box({-5, -5, 0.3}, {10, 10, 5}); }, torus, 500, torusAbove(3, 1, 0.3), tol},
      {"torus and a cylinder through its tube", T, [] { return cylinderSolid({3, 0, -2}, {3, 0, 2}, 0.5); }, torus,
       M_PI, torusInCylinder(3, 1, 3, 0.5), tol},
      {"torus and a box through its tube", T, [] { return box({2.5, -5, -5}, {10, 10, 10}); }, torus, 1000,
       torusBeyond(3, 1, 2.5), tol},
  };
}

// The torus quadratures against their closed forms: the whole tube inside
// a cylinder, the half beyond the plane through the axis.
TEST(TorusVolumes, QuadraturesAgreeWithClosedForms)
{
  EXPECT_NEAR(torusInCylinder(3, 1, 0, 4.5), 6 * M_PI * M_PI, 1e-8);
  EXPECT_NEAR(torusBeyond(3, 1, 1e-12), 3 * M_PI * M_PI, 1e-8);
}

// The two quadratures of the ball on the cylinder agree, and the general
// one gives the ball whole inside a wide cylinder.
TEST(BallInCylinderVolume, QuadraturesAgreeWithEachOtherAndTheBall)
{
  EXPECT_NEAR(ballInCylinder(1, 1, 1), ballOnCylinder(), 1e-9);
  EXPECT_NEAR(ballInCylinder(0.5, 1, 2), ball, 1e-9);
  EXPECT_NEAR(ballInCylinder(3, 1, 1), 0, 1e-12);
}

// Every tedge of the shell twinned within it, but for the edges collapsed
// at a pole (no 3-D edge, no twin): the shell is closed.
bool closed(nu_shell* shell)
{
  const std::vector<nu_face*> faces = nu_ring::members(shell->face);
  for (nu_face* f : faces)
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0))
        if (!te->twin && !te->edge) continue;
        else if (!te->twin || te->twin->twin != te ||
            std::find(faces.begin(), faces.end(), nu_face_of_te(te->twin)) == faces.end())
          return false;
  return true;
}

// The three results of every pair: closed shells with outward normals
// whose volumes are those of the union, the intersection and the
// difference.
void expectVolumes(const std::vector<Pair>& pairs)
{
  for (const Pair& p : pairs) {
    struct Op {
      const char* name;
      BooleanFn fn;
      double volume;
    } const ops[] = {{"union", Nu_bool_union, p.volumeA + p.volumeB - p.common},
                     {"intersection", Nu_bool_intersection, p.common},
                     {"difference", Nu_bool_difference, p.volumeA - p.common}};
    for (const Op& op : ops) {
      const std::string what = p.what + ", " + op.name;
      nu_ob* A = p.A();
      nu_ob* B = p.B();
      nu_ob* result = nullptr;
      EXPECT_EQ(op.fn(A, B, &result), 0) << what;
      if (result) {
        nu_shell* shell = reinterpret_cast<nu_shell*>(result);
        EXPECT_EQ(shell->outer, 1) << what;
        EXPECT_TRUE(closed(shell)) << what;
        bool ok = false;
        EXPECT_NEAR(nurbs_test::shellVolume(shell, &ok), op.volume, p.tol) << what;
        EXPECT_TRUE(ok) << what;
      }
      nurbs_test::drop(result);
      nurbs_test::drop(A);
      nurbs_test::drop(B);
    }
  }
}

// The intersection curves fitted to 1e-4.
TEST_F(BooleanVolumesTest, VolumesOfCurvedSolidsMatchClosedForms)
{
  ASSERT_EQ(Nu_set_object_tolerance(1e-4), 0);
  ASSERT_EQ(Nu_set_fitting_tolerance(1e-4), 0);
  expectVolumes(pairs());
  expectVolumes(torusCuts());
  expectVolumes(torusPairs(1e-4));
}

// At the default tolerances (fitting 0.01) the fitted curves give the
// torus's volumes to within 7e-3 (measured: the box through the tube
// 6.3e-3, the cylinder 2.6e-3, the slab 6.7e-4).
TEST_F(BooleanVolumesTest, TorusWithFittedCurvesAtDefaultTolerances) { expectVolumes(torusPairs(7e-3)); }

// At the default tolerances too: the circles are not fitted.
TEST_F(BooleanVolumesTest, TorusCutAcrossOrThroughItsAxisIsExactAtDefaultTolerances) { expectVolumes(torusCuts()); }

// A ball of radius 0.5 centred on the unit box's corner (1, 1, 1), turned
// so that its poles lie on the axis and its seam meridian in the plane of
// the axis and a point, at the default tolerances: every turn and seam
// plane gives the closed-form volumes (an eighth of the ball inside the
// box, 1/64 of a ball shared), also where the seam meridian lies in a box
// face or a pole on a box edge.
TEST_F(BooleanVolumesTest, BallsTurnedAtABoxCornerForEverySeamPlane)
{
  struct Row {
    const char* what;
    Point axis, seamPoint;
    int status[3];  // union, intersection, difference
  } const rows[] = {
      {"axis (0.6, 0, 0.8), seam through (0, 1, 0)", {0.6, 0, 0.8}, {0, 1, 0}, {0, 0, 0}},
      {"axis along the box edge x = y = 1, a pole on it", {0, 0, 1}, {1, -0.2, 0.1}, {0, 0, 0}},
      {"axis (1, 1, 0)", {1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
      {"axis (1, 1, 0), seam through (1, 0, 1)", {1, 1, 0}, {1, 0, 1}, {0, 0, 0}},
      {"axis (0.3, 0.5, 0.8)", {0.3, 0.5, 0.8}, {1, -0.2, 0.1}, {0, 0, 0}},
  };
  const BooleanFn fns[3] = {Nu_bool_union, Nu_bool_intersection, Nu_bool_difference};
  const double volumes[3] = {1 + ball / 8 - ball / 64, ball / 64, 1 - ball / 64};
  for (const Row& row : rows)
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::string(row.what) + ", operation " + std::to_string(k));
      nu_ob* A = box({0, 0, 0}, {1, 1, 1});
      nu_ob* B = nurbs_test::turnedSphereSolid({1, 1, 1}, 0.5, row.axis, row.seamPoint);
      ASSERT_NE(B, nullptr);
      nu_ob* result = nullptr;
      EXPECT_EQ(fns[k](A, B, &result), row.status[k]);
      if (row.status[k] == 0 && result) {
        bool ok = false;
        EXPECT_NEAR(nurbs_test::shellVolume(reinterpret_cast<nu_shell*>(result), &ok), volumes[k], 1e-4);
        EXPECT_TRUE(ok);
      }
      nurbs_test::drop(result);
      nurbs_test::drop(A);
      nurbs_test::drop(B);
    }
}

}  // namespace
namespace {

// Two-sided tangency at a place on both boundaries: the box [1, 2] x
// [-0.5, 0.5] x [2, 3] stands on the cylinder's top plane beside its disc,
// its bottom edge x = 1, z = 2 touching the rim circle at (1, 0, 2), where
// the box's face x = 1 is tangent to the cylinder's side and its bottom
// lies in the top disc's plane. The solids share that one point only, so
// the tangent decision at the rim makes no face/face end: nothing
// intersects and neither solid holds the other (-7; the difference -8),
// no result, the operands unchanged.
TEST_F(BooleanVolumesTest, ABoxTouchingTheRimTangentiallyDoesNotIntersect)
{
  using namespace nurbs_test;
  struct Op {
    const char* name;
    BooleanFn fn;
    int status;
  } const ops[] = {{"union", Nu_bool_union, -7}, {"intersection", Nu_bool_intersection, -7},
                   {"difference", Nu_bool_difference, -8}};
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    nu_ob* A = cylinderSolid({0, 0, -2}, {0, 0, 2}, 1);
    nu_ob* B = box({1, -0.5, 2}, {1, 1, 1});
    nu_ob* result = nullptr;
    EXPECT_EQ(op.fn(A, B, &result), op.status);
    EXPECT_EQ(result, nullptr);
    bool ok = false;
    EXPECT_NEAR(shellVolume(reinterpret_cast<nu_shell*>(A), &ok), 4 * M_PI, 1e-4);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(shellVolume(reinterpret_cast<nu_shell*>(B), &ok), 1, 1e-12);
    drop(result);
    drop(A);
    drop(B);
  }
}

}  // namespace
