/*
 * Checks the bounding shapes that the kernel builds around Bezier curves (caps) and patches
 * (cakes). Fixtures with fixed numbers are turned into kernel splines and surfaces, and sampled
 * points must lie inside the shape while tangents or normals stay within its cone. The cone is
 * compared with a squared sine, so a value above 1 bounds nothing. Further tests use shapes simple
 * enough to work out radius, length, distance or overlap by hand, and one checks how a nearly zero
 * weight is reported.
 */
#include "nurbs/curves/caps.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using CapTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::SplineFixture;

// A Bezier of degree m on [a, b] with fixed pseudo-random points; weights
// 0.6 .. 1.4 when rational (stored as rat gives them).
SplineFixture bezierFixture(int m, int dim, int rat, double a, double b, int seed)
{
  SplineFixture f = nurbs_test::makeFixture("bez", m, dim, rat, {});
  // An end knot appears m times, not m + 1: a cubic on [2, 5] has the knots 2, 2, 2, 5, 5, 5 and
  // four points.
  f.knots.assign(static_cast<std::size_t>(m), a);
  f.knots.insert(f.knots.end(), static_cast<std::size_t>(m), b);
  f.points.clear();
  for (int i = 0; i <= m; ++i) {
    const double w = rat ? 1.0 + 0.4 * std::sin(3.1 * i + seed) : 1.0;
    for (int k = 0; k < dim; ++k) {
      const double x = nurbs_test::fixedValue(i + 7 * seed, k);
      // With rat -1 the stored coordinates are already multiplied by the weight; with rat 1 they
      // are the real ones. Both describe the same curve, and the weight follows the coordinates in
      // either case.
      f.points.push_back(rat == -1 ? w * x : x);
    }
    if (rat) f.points.push_back(w);
  }
  return f;
}

// Squared sine of the angle between d and a unit axis; d may have any length. For d = (3, 4) and
// axis (1, 0) it is 1 - 9/25 = 0.64. Opposite directions count as equal because the dot product is
// squared, and a zero vector gives 0, which fits any cone.
double sin2(const double* d, const double* axis, int dim)
{
  double dd = 0, da = 0;
  for (int k = 0; k < dim; ++k) dd += d[k] * d[k], da += d[k] * axis[k];
  return dd > 0 ? 1 - da * da / dd : 0;
}

// Samples of the piece [s0, s1] lie in the cap and its tangents within the
// cone value (when it bounds them).
void expectBounds(const SplineFixture& f, const nu_cap& cap, double s0, double s1, const std::string& what)
{
  const ReferenceSpline ref(f);
  for (int i = 0; i <= 64; ++i) {
    const double t = s0 + (s1 - s0) * i / 64.0;
    const auto d = ref.evaluate(t, 1, i == 64);
    EXPECT_EQ(nu_q_pt_on_cap(&cap, d[0].data(), 1e-9, f.dim), 1) << what << " t " << t;
    // Above 1 the cone says nothing about direction, since no squared sine can exceed 1, so only
    // the points are checked.
    if (cap.cone <= 1) {
      EXPECT_LE(sin2(d[1].data(), cap.dir, f.dim), cap.cone + 1e-9) << what << " t " << t;
    }
  }
}

TEST_F(CapTest, RandomPiecesLieInTheirCapsWithTangentsInTheCone)
{
  for (int m = 1; m <= 5; ++m)
    for (int dim = 2; dim <= 3; ++dim)
      for (int rat : {0, 1, -1})
        for (int seed = 0; seed < 3; ++seed) {
          const SplineFixture f = bezierFixture(m, dim, rat, 2.0, 5.0, seed);
          nu_spline* bs = nurbs_test::buildSpline(f);
          nu_cap* caps[2] = {nu_bld_cap(), nu_bld_cap()};
          const std::string what = "m " + std::to_string(m) + " dim " + std::to_string(dim) + " rat " +
                                   std::to_string(rat) + " seed " + std::to_string(seed);
          const double whole[2] = {2.0, 5.0};
          int status = -1;
          nu_Bez_caps(bs, 1, whole, caps, &status);
          EXPECT_EQ(status, 0);
          expectBounds(f, *caps[0], 2.0, 5.0, what + " whole");
          // Two caps need three parameters: piece i runs from entry i to entry i + 1. The pieces
          // need not cover the whole curve, and the caps from the first call are filled again.
          const double two[3] = {2.5, 3.2, 4.9};
          nu_Bez_caps(bs, 2, two, caps, &status);
          EXPECT_EQ(status, 0);
          expectBounds(f, *caps[0], 2.5, 3.2, what + " first");
          expectBounds(f, *caps[1], 3.2, 4.9, what + " second");
          nu_db_cap(&caps[0]);
          nu_db_cap(&caps[1]);
          nurbs_test::drop(bs);
        }
}

struct ShapeCase {
  std::string name;
  std::vector<double> points;  // a 3-D cubic on [0, 1]
  double radius;               // -1: not checked
  double cone;
  double length;
};

TEST_F(CapTest, CapsOfTypicalCubics)
{
  // The expected length is the extent along the axis, not the chord. The folding case has x values
  // 0, 3, -1, 1, so it reaches from -1 to 3 and has length 4 with a chord of 1. The teardrop has
  // no chord at all: its length is 0 and the radius alone must cover it.
  const std::vector<ShapeCase> cases = {
      {"straight and advancing", {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, 0, 0, std::sqrt(27.0)},
      {"folding back along the chord", {0, 0, 0, 3, 0, 0, -1, 0, 0, 1, 0, 0}, 0, 3, 4},
      {"closed teardrop", {0, 0, 0, 2, 1, 0, 2, -1, 0, 0, 0, 0}, -1, 3, 0},
      {"all points coincide", {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}, 0, 0, 0},
  };
  for (const ShapeCase& c : cases) {
    SplineFixture f = nurbs_test::makeFixture(c.name, 3, 3, 0, {0, 0, 0, 1, 1, 1});
    f.points = c.points;
    nu_spline* bs = nurbs_test::buildSpline(f);
    nu_cap* cap = nu_bld_cap();
    const double range[2] = {0, 1};
    int status = -1;
    nu_Bez_caps(bs, 1, range, &cap, &status);
    EXPECT_EQ(status, 0) << c.name;
    if (c.radius >= 0) {
      EXPECT_NEAR(cap->radius, c.radius, 1e-7) << c.name;
    }
    EXPECT_NEAR(cap->cone, c.cone, 1e-12) << c.name;
    EXPECT_NEAR(cap->length, c.length, 1e-12) << c.name;
    // Every control point projects into the axis segment and lies in the cap.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(nu_q_pt_on_cap(cap, &c.points[3 * i], 1e-12, 3), 1) << c.name << " " << i;
    expectBounds(f, *cap, 0, 1, c.name);
    nu_db_cap(&cap);
    nurbs_test::drop(bs);
  }
}

TEST_F(CapTest, AVanishingWeightStopsWithStatusTwo)
{
  SplineFixture f = nurbs_test::makeFixture("zero weight", 2, 2, 1, {0, 0, 1, 1});
  f.points = {0, 0, 1e-17, 1, 1, 1, 2, 0, 1};
  nu_spline* bs = nurbs_test::buildSpline(f);
  nu_cap* caps[2] = {nu_bld_cap(), nu_bld_cap()};
  const double range[3] = {0, 0.5, 1};
  // Starts at 0, the success value, so the 2 below must have been written by the call. The first
  // weight, 1e-17, is the one that counts as vanishing.
  int status = 0;
  nu_Bez_caps(bs, 2, range, caps, &status);
  EXPECT_EQ(status, 2);
  ASSERT_FALSE(nurbs_test::errors().empty());
  EXPECT_EQ(nurbs_test::errors().back().routine, 5010);
  EXPECT_EQ(nurbs_test::errors().back().subcode, 2);
  nu_db_cap(&caps[0]);
  nu_db_cap(&caps[1]);
  nurbs_test::drop(bs);
}

TEST_F(CapTest, CapDistances)
{
  struct Case {
    double ra, rb, expected;
  };
  // The axes are nearest at (2, 0, 0) and (2, 5, 0), 5 apart, and the radii come off that: 5 - 1 -
  // 2 = 2. With radii 3 and 3 the caps overlap and the distance stops at 0. All z values are 0, so
  // the swapped call in two dimensions must agree.
  for (const Case& c : {Case{1, 2, 2}, Case{3, 3, 0}, Case{0, 0, 5}}) {
    nu_cap a{{0, 0, 0}, {1, 0, 0}, 4, c.ra, 0};
    nu_cap b{{2, 5, 0}, {0, 1, 0}, 3, c.rb, 0};
    EXPECT_NEAR(nu_d_cap2(&a, &b, 3), c.expected, 1e-12);
    EXPECT_NEAR(nu_d_cap2(&b, &a, 2), c.expected, 1e-12);
  }
}

nurbs_test::SurfaceFixture patchFixture(int mu, int mv, int ratu, int seed, bool planar)
{
  nurbs_test::SurfaceFixture f;
  f.name = "patch";
  f.mu = mu, f.mv = mv, f.dim = 3, f.ratu = ratu, f.ratv = ratu;
  f.uknots = nurbs_test::clamped(mu, {}, 0, 1);
  f.vknots = nurbs_test::clamped(mv, {}, 1, 3);
  // Points are stored with the u index running fastest. The small shifts of x and y keep the grid
  // uneven, while the planar variant takes z from 0.5x - 0.25y and so stays exactly in one plane.
  for (int j = 0; j <= mv; ++j)
    for (int i = 0; i <= mu; ++i) {
      const double w = ratu ? 1.0 + 0.3 * std::sin(2.3 * i + 1.1 * j + seed) : 1.0;
      const double x = i + 0.2 * nurbs_test::fixedValue(i + seed, j), y = j + 0.2 * nurbs_test::fixedValue(j, i + seed);
      double X[3] = {x, y, planar ? 0.5 * x - 0.25 * y : 0.4 * nurbs_test::fixedValue(i + j, seed)};
      for (double x : X) f.points.push_back(ratu == -1 ? w * x : x);
      if (ratu) f.points.push_back(w);
    }
  return f;
}

TEST_F(CapTest, PatchesLieInTheirCakesWithNormalsInTheCone)
{
  for (int mu = 1; mu <= 3; ++mu)
    for (int mv = 1; mv <= 3; ++mv)
      for (int rat : {0, 1, -1})
        for (bool planar : {false, true}) {
          const auto f = patchFixture(mu, mv, rat, mu + 3 * mv, planar);
          nu_surface* s = nurbs_test::buildSurface(f);
          nu_cake cake;
          EXPECT_EQ(nu_cake_Bez(s, &cake), 0);
          const std::string what = "mu " + std::to_string(mu) + " mv " + std::to_string(mv) + " rat " +
                                   std::to_string(rat) + (planar ? " planar" : "");
          if (planar) {
            EXPECT_NEAR(cake.h, 0, 1e-12) << what;
            // A flat patch has parallel normals, so a cone that bounds them must be 0. A value of
            // 1 or more is also accepted, as it makes no claim about the normals.
            if (cake.cone < 1) {
              EXPECT_NEAR(cake.cone, 0, 1e-12) << what;
            }
          }
          for (int i = 0; i <= 12; ++i)
            for (int j = 0; j <= 12; ++j) {
              double P[3], Su[3], Sv[3], N[3];
              // The v knots run from 1 to 3, so j = 0 to 12 in steps of 1/6 covers the full range.
              // The normal N is left unscaled because sin2 divides by its squared length.
              nu_eval_srf_1(i / 12.0, 1 + j / 6.0, s, P, Su, Sv);
              EXPECT_EQ(nu_q_pt_on_cake(&cake, P, 1e-9, nullptr), 1) << what << " " << i << " " << j;
              N[0] = Su[1] * Sv[2] - Su[2] * Sv[1];
              N[1] = Su[2] * Sv[0] - Su[0] * Sv[2];
              N[2] = Su[0] * Sv[1] - Su[1] * Sv[0];
              EXPECT_LE(sin2(N, cake.e3, 3), cake.cone + 1e-9) << what << " " << i << " " << j;
            }
          nurbs_test::drop(s);
        }
}

TEST_F(CapTest, SmallRationalPatchesGetANarrowNormalCone)
{
  // A cylinder patch of radius 1 and height 1 over an arc of the given
  // angle (one quadratic rational span, real weights): its normals turn by
  // half the angle either side of the middle, and the cone must follow
  // them down as the arc shrinks, or no rational patch is ever classed as
  // crossed once.
  for (double angle : {1.5, 0.2, 0.01}) {
    // The middle point (1, h) is where the end tangents meet, and the weight cos(angle / 2) makes
    // the quadratic an exact circular arc.
    const double h = std::tan(angle / 2), w = std::cos(angle / 2);
    nurbs_test::SurfaceFixture f{"arc", 2, 1, 3, 1, 1, nurbs_test::clamped(2, {}, 0, 1),
                                 nurbs_test::clamped(1, {}, 0, 1), {}};
    for (double z : {0.0, 1.0})
      f.points.insert(f.points.end(), {1, 0, z, 1, 1, h, z, w, std::cos(angle), std::sin(angle), z, 1});
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_cake cake;
    EXPECT_EQ(nu_cake_Bez(s, &cake), 0);
    // Squared sine of half the arc angle, the smallest cone that could hold these normals. The
    // bound allows four times that: for angle 0.01 it is about 1e-4.
    const double turn = std::sin(angle / 2) * std::sin(angle / 2);
    EXPECT_LE(cake.cone, 4 * turn) << angle;
    for (int i = 0; i <= 12; ++i) {
      double P[3], Su[3], Sv[3], N[3];
      // One height is enough, since the normal of a cylinder does not change along its axis.
      nu_eval_srf_1(i / 12.0, 0.5, s, P, Su, Sv);
      nu_V_AxB(Su, Sv, N);
      EXPECT_LE(sin2(N, cake.e3, 3), cake.cone + 1e-12) << angle << " " << i;
    }
    nurbs_test::drop(s);
  }
}

TEST_F(CapTest, CakeOverlapAndCapToCakeDistance)
{
  const auto f = patchFixture(1, 1, 0, 0, true);
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_cake big, small;
  nu_cake_Bez(s, &big);
  small = big;
  // A cake inside the other (scaled towards the corner), then moved away
  // along the normal.
  small.a *= 0.3, small.b *= 0.3;
  // With sides of 0.3 and a shift of 0.2, the small cake covers 0.2 to 0.5 of the big one in both
  // directions.
  for (int k = 0; k < 3; ++k) small.O[k] += 0.2 * big.a * big.e1[k] + 0.2 * big.b * big.e2[k];
  EXPECT_EQ(nu_q_cake_cake(&big, &small, 0), 1);
  EXPECT_EQ(nu_q_cake_cake(nullptr, &small, 0), 1);
  // The shift along the unit normal is 2, so the two are apart with tolerance 0 and meet again
  // with tolerance 2.5.
  for (int k = 0; k < 3; ++k) small.O[k] += 2 * big.e3[k];
  EXPECT_EQ(nu_q_cake_cake(&big, &small, 0), 0);
  EXPECT_EQ(nu_q_cake_cake(&big, &small, 2.5), 1);
  nu_cap cap{{0, 0, 0}, {0, 0, 0}, 1, 0.25, 0};
  // The cap starts 3 above the flat cake and points down with length 1, so its axis ends at height
  // 2. Taking off the radius 0.25 leaves 1.75.
  for (int k = 0; k < 3; ++k) cap.start[k] = big.O[k] + 0.5 * big.a * big.e1[k] + 3 * big.e3[k], cap.dir[k] = -big.e3[k];
  EXPECT_NEAR(nu_d_cap_cake(&cap, &big), 2 - 0.25, 1e-9);
  nurbs_test::drop(s);
}

}  // namespace
