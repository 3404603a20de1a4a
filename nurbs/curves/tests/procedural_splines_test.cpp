/*
 * Checks splines whose true geometry comes from a callback rather than from their control points.
 * A helper attaches a record to an ordinary cubic; its payload points to a Shape held by the test,
 * and analyticEval reads that to compute a helix, line, parabola or circle with derivatives. The
 * tests run kernel operations on such splines, among them copying, linearisation, bounding boxes,
 * zero finding, plane queries and caps, and hold the results against the closed formulas. The
 * Shape must outlive the spline, since the record keeps only its address.
 */
#include "nurbs/curves/procedural_splines.h"

#include "nurbs/cci/plane_side.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/caps.h"
#include "nurbs/curves/procedural_data.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ProceduralSplinesTest = nurbs_test::KernelTest;

// The analytic curves behind the test splines, chosen by the payload.
enum Shape { kHelix, kLine, kParabola, kCircle };

// Global because the destroy callback receives nothing but the record. A test that reads it must
// reset it first, as other tests raise it too when they drop their splines.
int destroyed = 0;

void countDestroy(nu_prc_data*) { ++destroyed; }

int analyticEval(double t, int nd, nu_spline* bs, double** out)
{
  const Shape shape = *static_cast<Shape*>(nu_get_bs_prc(bs)->payload);
  double v[3][3] = {};
  switch (shape) {
  case kHelix:
    v[0][0] = std::cos(t), v[0][1] = std::sin(t), v[0][2] = 0.3 * t;
    v[1][0] = -std::sin(t), v[1][1] = std::cos(t), v[1][2] = 0.3;
    v[2][0] = -std::cos(t), v[2][1] = -std::sin(t);
    break;
  case kLine:
    v[0][0] = t, v[0][1] = 2 * t;
    v[1][0] = 1, v[1][1] = 2;
    break;
  case kParabola:
    v[0][0] = t, v[0][1] = t * t;
    v[1][0] = 1, v[1][1] = 2 * t;
    v[2][1] = 2;
    break;
  case kCircle:
    v[0][0] = std::cos(t), v[0][1] = std::sin(t);
    v[1][0] = -std::sin(t), v[1][1] = std::cos(t);
    v[2][0] = -std::cos(t), v[2][1] = -std::sin(t);
    break;
  }
  // Slots with a null pointer are skipped, and orders above 2 leave their slots unwritten. Only
  // dim coordinates are copied, so the same table serves plane and space curves.
  for (int k = 0; k <= nd && k < 3; ++k)
    if (out[k])
      for (int i = 0; i < bs->dim; ++i) out[k][i] = v[k][i];
  return 0;
}

// A clamped cubic with three spans on [a, b] whose geometry is the shape.
nu_spline* proceduralSpline(Shape* shape, int dim, double a, double b)
{
  // For [0, 3] the step is 1, giving inner knots 1 and 2; the box test relies on these spans.
  const double h = (b - a) / 3;
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::makeFixture(
      "procedural", 3, dim, 0, nurbs_test::clampedKnots(3, {a + h, a + 2 * h}, a, b)));
  nu_prc_data* rec = nu_prc_bs_bld(bs, 0, 1, nullptr, shape, analyticEval, countDestroy);
  nu_sub_str_add(&bs->sub, rec, 23, static_cast<int>(sizeof(nu_prc_data)), 1);
  return bs;
}

std::vector<double> point(nu_spline* bs, double t)
{
  std::vector<double> P(static_cast<std::size_t>(bs->dim));
  double* out[1] = {P.data()};
  nu_eval_bs_prc(t, 0, bs, out);
  return P;
}

TEST_F(ProceduralSplinesTest, RecordsAreCopiedSharingThePayloadAndDestroyedOnce)
{
  Shape shape = kHelix;
  destroyed = 0;
  nu_spline* bs = proceduralSpline(&shape, 3, 0, 3);
  nu_spline* other = nurbs_test::buildSpline(
      nurbs_test::makeFixture("plain", 2, 3, 0, nurbs_test::clampedKnots(2, {}, 0, 1)));
  EXPECT_EQ(nu_q_bs_prc(bs), 1);
  EXPECT_EQ(nu_q_bs_prc(other), 0);
  double P[3];
  double* out[1] = {P};
  // Without a record the evaluator reports 2, and copying from such a spline reports 1; the source
  // comes first in nu_bs_copy_prc.
  EXPECT_EQ(nu_eval_bs_prc(1.0, 0, other, out), 2);
  EXPECT_EQ(nu_bs_copy_prc(other, bs, 0), 1);

  ASSERT_EQ(nu_bs_copy_prc(bs, other, 0), 0);
  nu_prc_data* copy = nu_get_bs_prc(other);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->bs, other);
  EXPECT_EQ(copy->payload, &shape);
  EXPECT_EQ(copy->owner, nu_get_bs_prc(bs));
  EXPECT_EQ(nu_eval_bs_prc(1.0, 0, other, out), 0);
  EXPECT_NEAR(P[0], std::cos(1.0), 1e-15);
  // The copy goes first: its owner field names the source's record, so the count must stay at 0
  // until the source is dropped.
  nurbs_test::drop(other);
  EXPECT_EQ(destroyed, 0);  // a copy never frees the payload
  nurbs_test::drop(bs);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ProceduralSplinesTest, LinearisationWritesTheEvaluationsAtTheKnots)
{
  Shape shape = kHelix;
  nu_spline* bs = proceduralSpline(&shape, 3, 0, 3);
  ASSERT_EQ(nu_bs_prc_lin(bs), 0);
  // Walks the nodes up to the first one without a control point. Each control point must equal the
  // curve at its node's knot, to within rounding.
  for (nu_cnode* c = bs->node0; c && c->Pw; c = c->next) {
    const auto P = point(bs, *c->t);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(c->Pw[i], P[static_cast<std::size_t>(i)]);
  }
  nurbs_test::drop(bs);
}

TEST_F(ProceduralSplinesTest, SampledBoxContainsDenseSamples)
{
  Shape shape = kHelix;
  nu_spline* bs = proceduralSpline(&shape, 3, 0, 3);
  double mins[3], maxs[3];
  nu_mmbox box{mins, maxs};
  ASSERT_EQ(nu_bs_box_prc(bs, 0, &box), 0);
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (int i = 0; i <= 3000; ++i) {
    const auto P = point(bs, 3.0 * i / 3000);
    for (int k = 0; k < 3; ++k) {
      // No tolerance here: the box must enclose even points that fall between the kernel's own
      // samples.
      EXPECT_LE(mins[k], P[static_cast<std::size_t>(k)]);
      EXPECT_GE(maxs[k], P[static_cast<std::size_t>(k)]);
      lo[k] = std::min(lo[k], P[static_cast<std::size_t>(k)]);
      hi[k] = std::max(hi[k], P[static_cast<std::size_t>(k)]);
    }
  }
  for (int k = 0; k < 3; ++k) {  // and is not much larger
    EXPECT_GT(mins[k], lo[k] - 0.05);
    EXPECT_LT(maxs[k], hi[k] + 0.05);
  }
  // The current span only: the box of [1, 2].
  bs->node = bs->node0->next;
  ASSERT_EQ(nu_bs_box_prc(bs, 1, &box), 0);
  // The helix rises as 0.3 t, so over [1, 2] the third coordinate runs from 0.3 to 0.6, and the
  // box may exceed this by less than 0.02 at either end.
  EXPECT_GE(maxs[2], 0.6);
  EXPECT_LT(maxs[2], 0.62);
  EXPECT_LE(mins[2], 0.3);
  EXPECT_GT(mins[2], 0.28);

  nu_spline* plain = nurbs_test::buildSpline(
      nurbs_test::makeFixture("plain", 2, 3, 0, nurbs_test::clampedKnots(2, {}, 0, 1)));
  // A marker value, to show that a refused call leaves the box unwritten.
  mins[0] = 42;
  EXPECT_EQ(nu_bs_box_prc(plain, 0, &box), 1);
  EXPECT_EQ(mins[0], 42);
  nurbs_test::drop(plain);
  nurbs_test::drop(bs);
}

TEST_F(ProceduralSplinesTest, SampledBoxStopsAtALimit)
{
  Shape shape = kLine;
  nu_spline* bs = proceduralSpline(&shape, 2, 0, 3);
  double mins[2], maxs[2];
  nu_mmbox box{mins, maxs};
  // Only the upper limit on y is switched on. On the line x passes its hi value of 0, which must
  // not count because its flag is 0.
  const int loFlags[2] = {0, 0}, hiFlags[2] = {0, 1};
  const double lo[2] = {0, 0}, hi[2] = {0, 5};
  EXPECT_EQ(nu_bs_node_box_f(bs, 0, 3, 2, nullptr, nullptr, 1e-6, &box, 1, loFlags, hiFlags, lo, hi),
            1);  // y reaches 6
  EXPECT_EQ(nu_bs_node_box_f(bs, 0, 2, 2, nullptr, nullptr, 1e-6, &box, 1, loFlags, hiFlags, lo, hi),
            0);  // y stays at 4
  nurbs_test::drop(bs);
}

int offGridPeak(nu_spline*, double t, void*, double* out)
{
  // At 0 and at 1/16 the value is -1/1024, so a maximum taken from those two samples alone would
  // stay below the true 0.
  out[0] = -(t - 1.0 / 32) * (t - 1.0 / 32);  // peak between the samples at 0 and 1/16
  return 0;
}

TEST_F(ProceduralSplinesTest, SampledBoxKeepsAPeakBetweenSamples)
{
  Shape shape = kLine;
  nu_spline* bs = proceduralSpline(&shape, 2, 0, 1);
  // The sampled function has one component, whatever the spline's dimension, so single doubles
  // serve as the box arrays.
  double lo = 0, hi = 0;
  nu_mmbox box{&lo, &hi};
  ASSERT_EQ(nu_bs_node_box_f(bs, 0, 1, 1, offGridPeak, nullptr, 1e-6, &box, 0, nullptr, nullptr,
                             nullptr, nullptr),
            0);
  EXPECT_GE(hi, 0);  // every level adds nothing, yet the peak is 0
  EXPECT_LT(hi, 0.01);
  // The lowest value lies at t = 1: -(31/32)², about -0.938.
  EXPECT_LE(lo, -(1 - 1.0 / 32) * (1 - 1.0 / 32));
  nurbs_test::drop(bs);
}

struct ScalarCase {
  const char* name;
  double (*f)(double);
  int max;
  std::vector<double> zeros;  // expected, in order
};

double threeRoots(double t) { return (t - 0.3) * (t - 1.7) * (t - 2.9); }
// Touches zero at 1.4 without changing sign, so a search for sign changes finds nothing.
double doubleRoot(double t) { return (t - 1.4) * (t - 1.4); }
double manyRoots(double t) { return std::sin(20 * t); }

double scalarOf(nu_spline*, double t, void* data)
{
  // The function pointer travels as void* and is cast back to its own type; C++ leaves support for
  // this cast to the platform.
  return reinterpret_cast<double (*)(double)>(data)(t);
}

TEST_F(ProceduralSplinesTest, ZerosAtMostOnePerSubInterval)
{
  Shape shape = kLine;
  nu_spline* bs = proceduralSpline(&shape, 2, 0, 3);
  // With max 10 the sub-intervals are 0.3 long, so the zero at 0.3 falls on a border and must be
  // reported once. With max 5 they are 0.6 long, and the zeros lie in the first, third and fifth.
  const std::vector<ScalarCase> cases = {
      {"three simple roots, 0.3 on a sub-interval end", threeRoots, 10, {0.3, 1.7, 2.9}},
      {"three simple roots inside sub-intervals", threeRoots, 5, {0.3, 1.7, 2.9}},
      {"max 1 still five sub-intervals, leftmost", threeRoots, 1, {0.3}},
      {"double root unseen", doubleRoot, 10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double out[10];
    const int n = nu_bs_prc_zero(bs, scalarOf, reinterpret_cast<void*>(c.f), 0, 3, c.max, out);
    EXPECT_EQ(n, static_cast<int>(c.zeros.size()));
    for (int i = 0; i < std::min<int>(n, c.zeros.size()); ++i) EXPECT_NEAR(out[i], c.zeros[static_cast<std::size_t>(i)], 1e-7);
  }
  // sin(20 t) has 19 zeros in (0, 3): one per sub-interval at most.
  double out[10];
  // The zeros are about 0.157 apart, so a sub-interval of length 0.3 can hold two; the count found
  // may thus fall well short of 19.
  const int n = nu_bs_prc_zero(bs, scalarOf, reinterpret_cast<void*>(manyRoots), 0, 3, 10, out);
  EXPECT_LE(n, 10);
  std::vector<int> perInterval(10, 0);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(std::sin(20 * out[i]), 0, 1e-6);
    // The min keeps a zero at 3 in the last bin instead of giving index 10.
    ++perInterval[static_cast<std::size_t>(std::min(9, static_cast<int>(out[i] / 0.3)))];
  }
  for (int k : perInterval) EXPECT_LE(k, 1);
  // Without a function: the first coordinate, t - 1.25 on the line.
  shape = kLine;
  ASSERT_EQ(nu_bs_prc_zero(bs, nullptr, nullptr, 0.5, 2, 3, out), 0);  // x = t never 0 there
  nurbs_test::drop(bs);
}

TEST_F(ProceduralSplinesTest, FeetAndPlaneCrossingsOfACircle)
{
  Shape shape = kCircle;
  // Starting at 0.5 leaves out the foot at t = 0, so from (2, 0) only the far one at pi remains.
  nu_spline* bs = proceduralSpline(&shape, 2, 0.5, 6);
  const double P[2] = {2, 0};
  double out[5];
  ASSERT_EQ(nu_prp_prc(P, bs, 0.5, 6, out, 5), 1);
  EXPECT_NEAR(out[0], M_PI, 1e-7);
  // Crossings of x = 0.5 solve cos t = 0.5: pi/3 and 5 pi/3, about 5.24, still below the end at 6.
  const double Q[2] = {0.5, 0}, N[2] = {1, 0};
  ASSERT_EQ(nu_x_ipl_prc_bs(Q, N, bs, out, 5), 2);
  EXPECT_NEAR(out[0], M_PI / 3, 1e-7);
  EXPECT_NEAR(out[1], 5 * M_PI / 3, 1e-7);
  nu_spline* plain = nurbs_test::buildSpline(
      nurbs_test::makeFixture("plain", 2, 2, 0, nurbs_test::clampedKnots(2, {}, 0, 1)));
  EXPECT_EQ(nu_x_ipl_prc_bs(Q, N, plain, out, 5), 0);
  nurbs_test::drop(plain);
  nurbs_test::drop(bs);
}

TEST_F(ProceduralSplinesTest, SideOfPlaneAllowsOneCrossingOnlyAtTheFlaggedEnd)
{
  Shape shape = kParabola;  // (t, t²) on [0, 1]
  nu_spline* bs = proceduralSpline(&shape, 2, 0, 1);
  struct Case {
    const char* name;
    double P[2], N[2];
    int expected[3];  // end flag -1, 0, 1
  };
  // In the start case the signed distance is t, zero only at 0: flag -1 forgives that and gives 1,
  // while flags 0 and 1 give 0. The end case has distance 1 - t and needs flag 1.
  const Case cases[] = {
      {"touches at the start", {0, 0}, {1, 0}, {1, 0, 0}},
      {"touches at the end", {1, 0}, {-1, 0}, {0, 0, 1}},
      {"crosses in the middle", {0.5, 0}, {1, 0}, {0, 0, 0}},
      {"wholly behind", {2, 0}, {1, 0}, {-1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int end = -1; end <= 1; ++end) {
      EXPECT_EQ(nu_q_prc_bs_pl(c.P, c.N, bs, end), c.expected[end + 1]) << end;
      EXPECT_EQ(nu_q_bs_pl(c.P, c.N, bs, end), c.expected[end + 1]) << end;
    }
  }
  nurbs_test::drop(bs);
}

TEST_F(ProceduralSplinesTest, ControlPointsSideOfPlane)
{
  // Control points of a straight quadratic (0,0), (1,0), (2,0); rational
  // storage must not change the answer.
  for (int rat : {0, 1, -1}) {
    SCOPED_TRACE(rat);
    nurbs_test::SplineFixture f{"q", 2, 2, rat, nurbs_test::clampedKnots(2, {}, 0, 1), {}};
    for (int i = 0; i < 3; ++i) {
      const double w = rat ? 2.0 : 1.0;
      // With rat -1 the x values are stored as 0, 2, 4. Against a plane at x = 3 they must be
      // divided by the weight first, or the last point would seem to lie in front.
      f.points.push_back(rat == -1 ? w * i : i);
      f.points.push_back(0);
      if (rat) f.points.push_back(w);
    }
    nu_spline* bs = nurbs_test::buildSpline(f);
    const double N[2] = {1, 0};
    struct Case {
      double x;
      int side, expected;
    };
    // The side value forgives contact at one end, -1 for the first point and 1 for the last. A
    // plane at x = 0 gives 0 with side 0 but 1 with side -1; at x = 2, side 1 gives -1.
    const Case cases[] = {{-1, 0, 1}, {3, 0, -1}, {1, 0, 0}, {0, 0, 0}, {0, -1, 1}, {2, 1, -1},
                          {2, 0, 0}};
    for (const auto& c : cases) {
      const double P[2] = {c.x, 5};
      EXPECT_EQ(nu_q_bs_pl(P, N, bs, c.side), c.expected) << c.x << " " << c.side;
    }
    const double P[2] = {0, 0}, up[2] = {0, 1};
    EXPECT_EQ(nu_q_bs_pl(P, up, bs, 0), 0);  // all on the plane
    nurbs_test::drop(bs);
  }
}

// Distance from X to the segment from A along unit d over length L.
double segmentDistance(const double* X, const double* A, const double* d, double L, int dim)
{
  double u = 0;
  for (int i = 0; i < dim; ++i) u += (X[i] - A[i]) * d[i];
  // d must have unit length, or u would not be a distance along the segment. Clamping makes points
  // beyond an end measure to that end, so the region within a radius has rounded ends.
  u = std::clamp(u, 0.0, L);
  double s = 0;
  for (int i = 0; i < dim; ++i) s += std::pow(X[i] - A[i] - u * d[i], 2);
  return std::sqrt(s);
}

TEST_F(ProceduralSplinesTest, CapsBoundTheCurveAndItsTangents)
{
  struct Case {
    const char* name;
    Shape shape;
    int dim;
    double a, b;
    double maxCone;
  };
  // sin² cannot pass 1, so that limit admits any spread of tangents; the straight line must stay
  // near 0.
  const Case cases[] = {
      {"straight", kLine, 2, 0, 3, 1e-3},
      {"quarter of a helix", kHelix, 3, 0, 3, 1},
      {"quarter circle", kCircle, 2, 0, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shape shape = c.shape;
    nu_spline* bs = proceduralSpline(&shape, c.dim, 0, 3);
    nu_cap* cap = nu_bld_cap();
    ASSERT_EQ(nu_Bez_caps_prc(bs, 0.5, 2.0, cap), 0);
    EXPECT_LE(cap->cone, c.maxCone);
    for (int i = 0; i <= 500; ++i) {
      const double t = 0.5 + 1.5 * i / 500;
      double X[3] = {}, D[3] = {};
      double* out[2] = {X, D};
      nu_eval_bs_prc(t, 1, bs, out);
      EXPECT_LE(segmentDistance(X, cap->start, cap->dir, cap->length, c.dim), cap->radius + 1e-9);
      // len is the squared length of the tangent, so 1 - dot² / len is sin² of its angle to the
      // axis, with no need to normalise.
      double dot = 0, len = 0;
      for (int k = 0; k < c.dim; ++k) dot += D[k] * cap->dir[k], len += D[k] * D[k];
      EXPECT_LE(1 - dot * dot / len, cap->cone + 1e-12);  // an upper bound of sin²
    }
    nu_db_cap(&cap);
    EXPECT_EQ(cap, nullptr);
    nurbs_test::drop(bs);
  }
  // A closed loop: coincident ends give the x axis and a chord below tol.
  Shape shape = kCircle;
  // A full turn starts and ends at (1, 0), so the chord gives no usable direction. The point (-1,
  // 0) is 2 away, which sets the least radius.
  nu_spline* loop = proceduralSpline(&shape, 2, 0, 2 * M_PI);
  nu_cap* cap = nu_bld_cap();
  ASSERT_EQ(nu_Bez_caps_prc(loop, 0, 2 * M_PI, cap), 0);
  EXPECT_EQ(cap->dir[0], 1);
  EXPECT_EQ(cap->dir[1], 0);
  EXPECT_LT(cap->length, 1e-6);
  EXPECT_GE(cap->radius, 2);  // the far side of the circle
  EXPECT_LT(cap->radius, 2.05);
  nu_spline* plain = nurbs_test::buildSpline(
      nurbs_test::makeFixture("plain", 2, 2, 0, nurbs_test::clampedKnots(2, {}, 0, 1)));
  EXPECT_EQ(nu_Bez_caps_prc(plain, 0, 1, cap), 1);
  // The copy is released separately from its source, so each cap gets its own nu_db_cap.
  nu_cap* copy = nu_cap_copy(cap, nullptr, 2);
  EXPECT_EQ(copy->radius, cap->radius);
  EXPECT_EQ(copy->dir[0], 1);
  nu_db_cap(&copy);
  nu_db_cap(&cap);
  nu_db_cap(&cap);  // null accepted
  nurbs_test::drop(plain);
  nurbs_test::drop(loop);
}

}  // namespace
