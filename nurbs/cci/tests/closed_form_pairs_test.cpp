/*
 * Checks the intersection routines that solve simple pairs directly: segments, circles, conics and
 * Bezier spans with each other, and rays, lines and spans with planes or a sphere. For curve
 * pairs, a table builds both curves, runs one solver and compares its return code and entry count.
 * Each entry is then verified by evaluating both curves at its parameters and comparing with its
 * stored point, so no intersection coordinates are listed. The plane and sphere routines are
 * called directly with inputs whose answers can be worked out by hand.
 */
#include "nurbs/cci/conic_pairs.h"
#include "nurbs/cci/plane_rays.h"
#include "nurbs/project/bezier_polynomials.h"

#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using ClosedFormPairTest = nurbs_test::KernelTest;
using nurbs_test::drop;

const double kPi = std::acos(-1.0);

// A circular arc (one rational quadratic span over [0, 1]) about centre in
// the plane spanned by the unit vectors u and v, between the angles (in
// degrees, less than 180 apart).
nu_spline* arc(int dim, std::vector<double> centre, double r, double a0, double a1,
               std::vector<double> u = {1, 0, 0}, std::vector<double> v = {0, 1, 0})
{
  // Half the sweep and the middle angle, in radians; dividing by 360 halves and converts at once.
  // From 100 to 260 degrees, h is 80 degrees and m is 180. At a sweep of 180, cos(h) would be zero
  // and the middle point would run off to infinity.
  const double h = (a1 - a0) * kPi / 360, m = (a0 + a1) * kPi / 360;
  const double angles[3] = {a0 * kPi / 180, m, a1 * kPi / 180};
  // The middle control point is where the end tangents meet, at r / cos(h) from the centre; with
  // weight cos(h) the span is an exact circle.
  const double radii[3] = {r, r / std::cos(h), r};
  const double weights[3] = {1, std::cos(h), 1};
  std::vector<double> P;
  for (int i = 0; i < 3; ++i) {
    // Only the first dim components are read, so the three-entry default axes also serve in 2-D.
    for (int k = 0; k < dim; ++k)
      P.push_back(centre[k] + radii[i] * (std::cos(angles[i]) * u[k] + std::sin(angles[i]) * v[k]));
    // The weight follows coordinates that are not multiplied by it.
    P.push_back(weights[i]);
  }
  const double K[4] = {0, 0, 1, 1};
  return nu_bs_data(dim, 0, 2, 1, 0, 1, P.data(), K);
}

// An elliptic arc: the quarter arc of x^2/4 + y^2 = 1 from (2, 0) to (0, 1).
nu_spline* ellipseArc()
{
  // The cosine of 45 degrees, as for a quarter circle; stretching x by 2 leaves weights unchanged.
  // At t = 0.5 the point is (1.414, 0.707), and 0.5 + 0.5 = 1.
  const double w = std::sqrt(0.5);
  const double P[9] = {2, 0, 1, 2, 1, w, 0, 1, 1};
  const double K[4] = {0, 0, 1, 1};
  return nu_bs_data(2, 0, 2, 1, 0, 1, P, K);
}

// A single span of degree m without weights, so P must hold (m + 1) * dim numbers: a segment by
// default, a cubic Bezier curve for m = 3.
nu_spline* polyline(int dim, std::vector<double> P, int m = 1)
{
  std::vector<double> K;
  for (int i = 0; i < 2 * m; ++i) K.push_back(i < m ? 0.0 : 1.0);
  return nu_bs_data(dim, 0, m, 1, 0, 0, P.data(), K.data());
}

nu_spline* unitCircle()
{
  return nurbs_test::buildSpline(nurbs_test::rationalCircle());
}

struct PairCase {
  std::string name;
  // Functions rather than splines, so that each row builds its own pair and the loop can drop it.
  std::function<nu_spline*()> first, second;
  std::function<int(nu_spline*, nu_spline*, nu_ccxh*, int*)> solve;
  // 1 with no entries means the pair was solved and does not meet; 0 is expected where there is no
  // finite set of points to find or, for concentric circles, no common point.
  int result;
  int entries;
};

TEST_F(ClosedFormPairTest, EveryEntryLiesOnBothCurves)
{
  auto lineCircle = [](nu_spline* a, nu_spline* b, nu_ccxh* h, int* st) { return nu_x_line_cir(a, b, h, 0, st); };
  // The segment still goes first; the 1 swaps the parameters stored, so that s belongs to the
  // circle, which is the first curve here.
  auto circleLine = [](nu_spline* a, nu_spline* b, nu_ccxh* h, int* st) { return nu_x_line_cir(b, a, h, 1, st); };
  auto circles = [](nu_spline* a, nu_spline* b, nu_ccxh* h, int* st) { return nu_x_cir_cir(a, b, h, st); };
  auto lineConic = [](nu_spline* a, nu_spline* b, nu_ccxh* h, int* st) { return nu_x_line_conic(a, b, h, 0, st); };
  auto bezConic = [](nu_spline* a, nu_spline* b, nu_ccxh* h, int* st) { return nu_x_Bez_conic(a, b, h, 0, st); };
  // Arcs limit the count: the unit circles in the xy and xz planes meet at (1, 0, 0) and (-1, 0,
  // 0), but arcs from -80 to 80 degrees contain only the first. The crossing circles meet at (0.5,
  // ±0.866), at 120 and 240 degrees on the second, both within its 100 to 260.
  const std::vector<PairCase> cases = {
      {"segment through a circle", [] { return polyline(2, {-2, 0.5, 2, 0.5}); }, unitCircle, lineCircle, 1, 2},
      {"circle and segment, swapped", unitCircle, [] { return polyline(2, {-2, 0.5, 2, 0.5}); }, circleLine, 1, 2},
      {"segment tangent to a circle", [] { return polyline(2, {-2, 1, 2, 1}); }, unitCircle, lineCircle, 1, 1},
      {"segment past a circle", [] { return polyline(2, {-2, 2, 2, 2}); }, unitCircle, lineCircle, 1, 0},
      {"segment ending inside", [] { return polyline(2, {0, 0, 2, 0.1}); }, unitCircle, lineCircle, 1, 1},
      {"crossing circles", unitCircle, [] { return arc(2, {1, 0}, 1, 100, 260); }, circles, 1, 2},
      {"touching circles", unitCircle, [] { return arc(2, {2, 0}, 1, 150, 210); }, circles, 1, 1},
      {"concentric circles", unitCircle, [] { return arc(2, {0, 0}, 2, 10, 80); }, circles, 0, 0},
      {"circles in planes at an angle", [] { return arc(3, {0, 0, 0}, 1, -80, 80); },
       [] { return arc(3, {0, 0, 0}, 1, -80, 80, {1, 0, 0}, {0, 0, 1}); }, circles, 1, 1},
      {"segment across an ellipse", [] { return polyline(2, {0, 0, 2, 2}); }, ellipseArc, lineConic, 1, 1},
      {"segment piercing a conic's plane", [] { return polyline(3, {1, 0.5, -1, 1, 0.5, 1}); },
       [] { return arc(3, {0, 0, 0}, std::sqrt(1.25), 0, 90); }, lineConic, 1, 1},
      {"cubic out of an ellipse and back", [] { return polyline(2, {0, 0, 0.5, 2, 1.5, 2, 1.2, 0.2}, 3); }, ellipseArc, bezConic,
       1, 2},
      {"cubic across an ellipse", [] { return polyline(2, {0, 0, 1, 3, 2, -1, 2.5, 1.5}, 3); }, ellipseArc, bezConic,
       1, 1},
      {"a conic on itself", ellipseArc, ellipseArc, bezConic, 0, 0},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* A = c.first();
    nu_spline* B = c.second();
    nu_ccxh* header = nu_bld_ccxh(nullptr, 0, nullptr);
    int status = 0;
    EXPECT_EQ(c.solve(A, B, header, &status), c.result);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(header->count, c.entries);
    const nu_ccxd* e = header->data;
    for (int i = 0; i < header->count; ++i, e = e->next) {
      // Zeroed because evaluating a 2-D curve leaves the third coordinate untouched, and the loop
      // compares all three.
      double XA[3] = {0, 0, 0}, XB[3] = {0, 0, 0};
      nu_eval_bs_0(e->s, A, XA);
      nu_eval_bs_0(e->t, B, XB);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(XA[k], e->P[k], 1e-6) << i;
        EXPECT_NEAR(XB[k], e->P[k], 1e-6) << i;
      }
    }
    nu_db_ccxh(&header);
    drop(A);
    drop(B);
  }
}

TEST_F(ClosedFormPairTest, RaysAndPlanes)
{
  const double O[3] = {0, 0, 0}, X[3] = {1, 0, 0}, Z[3] = {0, 0, 1}, up[3] = {0, 0, 2};
  double out[3], out2[3], dir[3], lambda = -1;
  EXPECT_EQ(nu_x_ray_pln(O, X, O, Z, out, 3), -1) << "parallel, in the plane";
  EXPECT_EQ(nu_x_ray_pln(up, X, O, Z, out, 3), 0) << "parallel, off the plane";
  // The direction points away from the plane, and the hit behind the start still counts.
  EXPECT_EQ(nu_x_ray_pln(up, Z, O, Z, out, 3), 1);
  EXPECT_EQ(out[2], 0.0);
  // The return codes run the other way here: 0 means a crossing was found, 1 that the line is
  // parallel. The crossing satisfies 2 + lambda = 0.
  EXPECT_EQ(nu_x_ln_pln(up, Z, O, Z, &lambda, 3), 0);
  EXPECT_EQ(lambda, -2.0);
  EXPECT_EQ(nu_x_ln_pln(up, X, O, Z, &lambda, 3), 1);

  // The line y = 1 touches the unit sphere; y = 1 - 1e-8 is within the
  // discriminant tolerance; y = 0.5 crosses it twice.
  struct Row {
    // For 1 - 1e-8 the exact crossings would be at x = ±1.4e-4, yet they are merged into one.
    double y;
    int points;
  } rows[] = {{1.0, 1}, {1 - 1e-8, 1}, {0.5, 2}, {1.1, 0}};
  for (const Row& r : rows) {
    const double P[3] = {-3, r.y, 0};
    EXPECT_EQ(nu_x_ray_sph(P, X, O, 1.0, out, out2, 3), r.points) << r.y;
    if (r.points == 2) {
      EXPECT_NEAR(out[0], std::sqrt(0.75), 1e-15) << "the point further along first";
      EXPECT_NEAR(out2[0], -std::sqrt(0.75), 1e-15);
    }
  }

  // A span in power form against planes: crossing, and lying in one.
  const double pow[8] = {0, 0, -1, 1, 0, 0, 2, 0};
  const double half[3] = {0, 0, 0.5};
  double roots[2];
  // The span is (0, 0, -1 + 2x) with weight 1, x running from 0 to 1 over [2, 4]. Height 0.5 needs
  // x = 0.75, so the root is 2 + 0.75 * 2 = 3.5.
  ASSERT_EQ(nu_x_pow_ipl(pow, 1, 3, 2, 4, half, Z, roots), 1);
  EXPECT_NEAR(roots[0], 3.5, 1e-15);
  EXPECT_EQ(nu_x_pow_ipl(pow, 1, 3, 2, 4, O, X, roots), -1);

  const double N1[3] = {0, 0, 1}, N2[3] = {1, 0, 0}, P2[3] = {3, 5, 7};
  // The planes z = 0 and x = 3 share a line along y, so only x and z of the returned point are
  // fixed and checked.
  ASSERT_EQ(nu_x_pln_pln(O, N1, P2, N2, out, dir), 1);
  EXPECT_NEAR(out[0], 3, 1e-15);
  EXPECT_NEAR(out[2], 0, 1e-15);
  EXPECT_EQ(nu_x_pln_pln(O, N1, up, N1, out, dir), 0);
}

}  // namespace
