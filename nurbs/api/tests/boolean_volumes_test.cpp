// Union, intersection and difference of curved solids (spheres, cylinders,
// a cone frustum, a torus, a spline sphere, boxes) through the high-level
// Booleans, each result a closed shell whose volume is checked against
// the closed form of the solid it should bound.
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

struct Pair {
  std::string what;
  std::function<nu_ob*()> A, B;
  double volumeA, volumeB, common;  // the common volume gives the three results
  double tol;                       // on the volumes
};

nu_ob* box(Point o, Point size)
{
  return O(nurbs_test::boxShell(o, {size[0], 0, 0}, {0, size[1], 0}, {0, 0, size[2]}));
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
      {"cylinders crossing (Steinmetz)", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return cylinderSolid({-2, 0, 0}, {2, 0, 0}, 1); }, 4 * M_PI, 4 * M_PI, crossedCylinders(1, 1, 0), 1e-4},
      {"cylinders of radii 1 and 0.5, offset", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return cylinderSolid({-2, 0.2, 0}, {2, 0.2, 0}, 0.5); }, 4 * M_PI, M_PI, crossedCylinders(1, 0.5, 0.2),
       1e-4},
      {"cylinder and a ball on its end", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return sphereSolid({0, 0, 2}, 0.7); }, 4 * M_PI, 4 * M_PI / 3 * 0.343, 2 * M_PI / 3 * 0.343, 1e-4},
      {"cylinder and a ball on its side", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return sphereSolid({0, 1, 0}, 1); }, 4 * M_PI, ball, ballOnCylinder(), 1e-4},
      {"cylinder and a ball on its seam line", [] { return cylinderSolid({0, 0, -2}, {0, 0, 2}, 1); },
       [] { return sphereSolid({1, 0, 0}, 1); }, 4 * M_PI, ball, ballOnCylinder(), 1e-4},
      {"frustum and a half-space box", [] { return frustumSolid({0, 0, 0}, {0, 0, 2}, 1, 0.5); },
       [] { return box({0, -3, -1}, {3, 6, 4}); }, frustum, 72, frustum / 2, 1e-4},
      {"torus and a slab", [] { return torusSolid({0, 0, 0}, 3, 1); }, [] { return box({-5, -5, 0.3}, {10, 10, 5}); },
       torus, 500, torusAbove(3, 1, 0.3), 1e-4},
  };
  return p;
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
// difference. The intersection curves are fitted to 1e-4.
TEST_F(BooleanVolumesTest, VolumesOfCurvedSolidsMatchClosedForms)
{
  ASSERT_EQ(Nu_set_object_tolerance(1e-4), 0);
  ASSERT_EQ(Nu_set_fitting_tolerance(1e-4), 0);
  for (const Pair& p : pairs()) {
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

// A ball of radius 0.5 centred on the unit box's corner (1, 1, 1), turned
// so that its poles lie on the axis and its seam meridian in the plane of
// the axis and a point, at the default tolerances: the cases the README's
// limits name as still failing keep their status (a row that starts to
// pass must have its mark and the README's sentence removed), and the
// others give the closed-form volumes (an eighth of the ball inside the
// box, 1/64 of a ball shared).
TEST_F(BooleanVolumesTest, BallsTurnedAtABoxCornerAsTheLimitsSay)
{
  struct Row {
    const char* what;
    Point axis, seamPoint;
    int status[3];  // union, intersection, difference
  } const rows[] = {
      {"axis (0.6, 0, 0.8), seam through (0, 1, 0)", {0.6, 0, 0.8}, {0, 1, 0}, {-6, 0, 0}},
      {"axis along the box edge x = y = 1, a pole on it", {0, 0, 1}, {1, -0.2, 0.1}, {0, -99, -99}},
      {"axis (1, 1, 0)", {1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
      {"axis (1, 1, 0), seam through (1, 0, 1)", {1, 1, 0}, {1, 0, 1}, {-6, 0, 0}},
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
