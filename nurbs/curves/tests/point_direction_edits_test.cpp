/*
 * Exercises two edits: forcing a curve through a point with given arriving and leaving directions
 * at a parameter, and inserting knots where one component of a spline inflects. Splines are built
 * from fixtures, edited in place by the kernel, then read back and, where the shape matters,
 * compared with a reference evaluator. Derivatives at an edited knot are taken from the left and
 * the right separately, because the two may differ there. The parameter goes in by pointer and can
 * come back changed.
 */
#include "nurbs/curves/point_direction_edits.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/spline_chains.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class PointDirectionEdits : public KernelTest {};

using Vec = std::vector<double>;

Vec eval(const nu_spline* bs, double t, int order, bool fromLeft)
{
  // Reads the spline back on each call, so the result reflects edits made just before. fromLeft
  // picks the side at a knot where the derivative jumps.
  return ReferenceSpline(readBack(bs)).evaluate(t, order, fromLeft)[static_cast<std::size_t>(order)];
}

// d points along D: parallel (2-D cross product 0) and the same sense.
void expectAlong(const Vec& d, const double* D, const std::string& what)
{
  EXPECT_NEAR(d[0] * D[1] - d[1] * D[0], 0.0, 1e-9 * (1 + std::fabs(d[0]) + std::fabs(d[1]))) << what;
  // A zero cross product also accepts the opposite direction and a zero derivative; the positive
  // dot product excludes both.
  EXPECT_GT(d[0] * D[0] + d[1] * D[1], 0.0) << what;
}

int multiplicityAt(const nu_spline* bs, double t)
{
  // Compares parameters exactly, so the caller must pass the value the kernel wrote back, not the
  // one it asked for.
  for (nu_cnode* c = bs->node0; c; c = c->next)
    if (*c->t == t) return nu_mlt_kn_bs(c);
  return 0;
}

TEST_F(PointDirectionEdits, InteriorEditsPassThroughThePointWithBothDirections)
{
  const double P[2] = {1.5, 2.5}, D1[2] = {1, 1}, D2[2] = {2, -1};
  for (int m : {2, 3, 4}) {
    // Covers an existing knot, the middle of a span and a value a hair past the knot at 1. The
    // last prints like the first in the failure text, since to_string keeps six decimals.
    for (double t : {1.0, 1.5, 1.0 + 0.5e-10}) {
      const std::string what = "degree " + std::to_string(m) + " t " + std::to_string(t);
      nu_spline* bs = buildSpline(makeFixture("spline", m, 2, 0, clampedKnots(m, {1.0, 2.0}, 0.0, 3.0)));
      nu_curve* crv = curveOf({bs});
      double at = t;
      ASSERT_EQ(nu_crv_mod_ptdir(crv, &at, P, D1, D2), 0) << what;
      // A knot repeated as often as the degree leaves only continuity of position, which is what
      // lets the two tangents differ.
      EXPECT_EQ(multiplicityAt(bs, at), m) << what;
      const Vec X = eval(bs, at, 0, false);
      EXPECT_NEAR(X[0], P[0], 1e-12) << what;
      EXPECT_NEAR(X[1], P[1], 1e-12) << what;
      expectAlong(eval(bs, at, 1, true), D1, what + " arriving");
      expectAlong(eval(bs, at, 1, false), D2, what + " leaving");
      nu_ob* ob = O(crv);
      nu_delete(&ob);
    }
  }
}

TEST_F(PointDirectionEdits, JunctionsChangeBothSplinesAndTheCurveStartOnlyTheFirst)
{
  const double P[2] = {1.2, 0.7}, D1[2] = {1, 0.2}, D2[2] = {1, -0.4};
  auto twoCubics = [] {
    nu_spline* a = clampedSpline(3, {{0, 0}, {0.3, 0.5}, {0.7, 0.5}, {1, 0}});
    nu_spline* b = clampedSpline(3, {{1, 0}, {1.3, -0.5}, {1.7, -0.5}, {2, 0}});
    // Moves the start of b to 1, where a ends, so that the splines meet in parameter as well as at
    // (1, 0).
    nu_bs_re_par(1.0, b);
    return curveOf({a, b});
  };
  nu_curve* crv = twoCubics();
  // Just short of the junction: the call must treat it as the junction itself and write back
  // exactly 1.0.
  double t = 1.0 - 1e-11;
  ASSERT_EQ(nu_crv_mod_ptdir(crv, &t, P, D1, D2), 0);
  EXPECT_EQ(t, 1.0);
  nu_spline* a = crv->bs0;
  nu_spline* b = a->next;
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(eval(a, 1.0, 0, true)[k], P[k], 1e-12);
    EXPECT_NEAR(eval(b, 1.0, 0, false)[k], P[k], 1e-12);
  }
  expectAlong(eval(a, 1.0, 1, true), D1, "first spline's end");
  expectAlong(eval(b, 1.0, 1, false), D2, "second spline's start");
  nu_ob* ob = O(crv);
  nu_delete(&ob);

  crv = twoCubics();
  // Taken before the edit, because a change at the curve start must leave the second spline's
  // points equal without any tolerance.
  const SplineFixture second = readBack(crv->bs0->next);
  t = 0.0;
  ASSERT_EQ(nu_crv_mod_ptdir(crv, &t, P, D1, D2), 0);
  EXPECT_NEAR(eval(crv->bs0, 0.0, 0, false)[0], P[0], 1e-12);
  expectAlong(eval(crv->bs0, 0.0, 1, false), D2, "curve start");
  const SplineFixture after = readBack(crv->bs0->next);
  EXPECT_EQ(after.points, second.points);
  ob = O(crv);
  nu_delete(&ob);
}

TEST_F(PointDirectionEdits, LinesOnlyMoveThePointAndRefusalsChangeNothing)
{
  nu_spline* line = clampedSpline(1, {{0, 0}, {1, 0}, {2, 0}});
  nu_curve* crv = curveOf({line});
  const double P[2] = {1, 1}, D[2] = {1, 0}, zero[2] = {0, 0};
  double t = 1.0;
  ASSERT_EQ(nu_crv_mod_ptdir(crv, &t, P, D, D), 0);
  EXPECT_EQ(readBack(line).points, (Vec{0, 0, 1, 1, 2, 0}));
  // A zero arriving direction in mid-span is accepted with result 0, yet the points stay as the
  // first edit left them.
  t = 0.5;
  EXPECT_EQ(nu_crv_mod_ptdir(crv, &t, P, zero, D), 0);
  EXPECT_EQ(readBack(line).points, (Vec{0, 0, 1, 1, 2, 0}));
  t = 5.0;
  EXPECT_EQ(nu_crv_mod_ptdir(crv, &t, P, D, D), 1);
  nu_ob* ob = O(crv);
  nu_delete(&ob);

  nu_curve* closed = curveOf({periodicCubic()});
  const SplineFixture before = readBack(closed->bs0);
  // The periodic cubic is refused with 2, unlike the 1 for a parameter off the curve, and keeps
  // its points.
  t = 3.0;
  EXPECT_EQ(nu_crv_mod_ptdir(closed, &t, P, D, D), 2);
  EXPECT_EQ(readBack(closed->bs0).points, before.points);
  ob = O(closed);
  nu_delete(&ob);
}

// The parameters where the V-component's second derivative changes sign,
// by dense sampling of the reference evaluator.
std::vector<double> signChanges(const SplineFixture& f, const Vec& V)
{
  const ReferenceSpline r(f);
  std::vector<double> out;
  double prev = 0;
  const int count = 4000;
  for (int i = 1; i < count; ++i) {
    const double t = r.start() + (r.end() - r.start()) * i / count;
    const Vec d2 = r.evaluate(t, 2, false)[2];
    double v = 0;
    for (std::size_t k = 0; k < V.size(); ++k) v += V[k] * d2[k];
    // Records the sample after the change, so a result lies up to one step late; the test allows
    // two steps. The first sample has no predecessor and is skipped.
    if (i > 1 && (v > 0) != (prev > 0)) out.push_back(t);
    prev = v;
  }
  return out;
}

TEST_F(PointDirectionEdits, InflectionKnotsSitWhereTheComponentInflects)
{
  struct Case {
    std::string name;
    SplineFixture f;
    Vec V;
    int expected;  // -1: as many as the sampled sign changes
  };
  // In the S-curve the y values 0, 1, -1, 0 have second differences -3 and 3, so the second
  // derivative rises linearly through zero at the middle of [0, 2], which is 1.
  const std::vector<Case> cases{
      {"S-curve", {"S", 3, 2, 0, clampedKnots(3, {}, 0.0, 2.0), {0, 0, 1, 1, 2, -1, 3, 0}}, {0, 1}, 1},
      {"straight line", {"line", 3, 2, 0, clampedKnots(3, {}, 0.0, 1.0), {0, 0, 1, 1, 2, 2, 3, 3}}, {0, 1}, 0},
      {"rational S-curve", {"rS", 3, 2, 1, clampedKnots(3, {1.0}, 0.0, 2.0), {0, 0, 1, 1, 2, 2, 2, -2, 1, 3, -1, 2, 4, 0, 1}},
       {0.3, 1}, -1},
  };
  for (const Case& c : cases) {
    nu_spline* bs = buildSpline(c.f);
    if (c.expected == 0) {  // no second derivative to sample the sign of
      EXPECT_EQ(nu_bs_dV_inflec(bs, c.V.data()), 0) << c.name;
      drop(bs);
      continue;
    }
    const std::vector<double> want = signChanges(c.f, c.V);
    const std::vector<double> before = readBack(bs).knots;
    const int inserted = nu_bs_dV_inflec(bs, c.V.data());
    if (c.expected >= 0) {
      EXPECT_EQ(inserted, c.expected) << c.name;
    }
    ASSERT_EQ(static_cast<std::size_t>(inserted), want.size()) << c.name;
    std::vector<double> added;
    const std::vector<double> after = readBack(bs).knots;
    for (double k : after)
      if (std::find(before.begin(), before.end(), k) == before.end()) added.push_back(k);
    ASSERT_EQ(added.size(), want.size()) << c.name;
    const ReferenceSpline r(c.f);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(added[i], want[i], 2 * (r.end() - r.start()) / 4000) << c.name;
    // The same curve raised to degree 22 (past the old fixed buffers of
    // rational span polynomials) gets the same knots.
    if (c.f.rat && c.f.knots.size() == 7) {
      nu_spline* high = buildSpline(c.f);
      ASSERT_EQ(nu_set_deg_bs(high, 22), 0);
      EXPECT_EQ(nu_bs_dV_inflec(high, c.V.data()), inserted) << c.name;
      std::vector<double> highAdded;
      // Knots come in ascending order, so comparing with the last entry is enough to keep one copy
      // of a repeated value.
      for (double k : readBack(high).knots)
        if (std::find(before.begin(), before.end(), k) == before.end() &&
            (highAdded.empty() || highAdded.back() != k))
          highAdded.push_back(k);
      ASSERT_EQ(highAdded.size(), added.size()) << c.name;
      for (std::size_t i = 0; i < added.size(); ++i) EXPECT_NEAR(highAdded[i], added[i], 1e-6) << c.name;
      drop(high);
    }
    if (c.name == "S-curve") {
      EXPECT_NEAR(added[0], 1.0, 1e-12);  // the symmetric S inflects at its middle
    }
    drop(bs);
  }
}

}  // namespace
