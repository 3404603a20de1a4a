/*
 * Builds lines, polylines, arcs and full circles with the kernel and checks their knots, weights,
 * status codes and shape. Most shape checks go through sweepOf, which samples a spline with
 * homogeneousPoint, an evaluator that does not use the kernel's own curve evaluation, and compares
 * the samples with a known centre, radius and normal. Sweeps are measured about -N, so N = (0, 0,
 * -1) stands for counter-clockwise in the xy plane. What a test builds it also releases, through
 * nu_db_bs or nu_db_crv.
 */
#include "nurbs/curves/circular_arcs.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circle_geometry.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/lines.h"
#include "nurbs/tests/point_lists.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using CircularArcsTest = nurbs_test::KernelTest;

// Samples the spline densely (the quotient rule, not the kernel's span
// evaluator: plain de Boor of the homogeneous control points) and checks
// every point lies on the circle; returns the angles turned about -N from
// the first point, which must grow monotonically.
struct Sweep {
  // Unwrapped angle of the last sample in radians, so a full circle gives about 2 pi and not 0.
  double total = 0;
  double worstRadius = 0;
  // Turns false when a sample falls back by more than 1e-9 radians even after one full turn has
  // been added to it.
  bool monotone = true;
};

// Works with one coordinate more than the curve has, the weight, and divides by it only at the
// end, so rational and plain splines take the same path. The parameter t must lie in the domain
// from node0 to noden.
std::vector<double> homogeneousPoint(const nu_spline* bs, double t)
{
  // Knot vector and homogeneous control points from the node chain.
  std::vector<double> U;
  std::vector<std::vector<double>> Pw;
  const nu_cnode* first = bs->node0;
  // The chain holds m - 1 knots ahead of the domain start, so the walk goes back that far from
  // node0. For degree 1 it takes no step.
  for (int i = 1; i < bs->m; ++i) first = first->prev;
  for (const nu_cnode* c = first; c; c = c->next) {
    U.push_back(*c->t);
    if (c->Pw) {
      const double w = bs->rat ? c->Pw[bs->dim] : 1.0;
      std::vector<double> h(static_cast<std::size_t>(bs->dim + 1));
      // With rat -1 the stored coordinates are taken as already multiplied by the weight, so they
      // are copied as they are. Otherwise the product is formed here: x = 4 with weight 0.5
      // becomes (2, 0.5). For rat 0 the weight is 1 and nothing changes.
      for (int k = 0; k < bs->dim; ++k) h[k] = (bs->rat == -1 ? 1.0 : w) * c->Pw[k];
      h[bs->dim] = w;
      Pw.push_back(h);
    }
  }
  const int p = bs->m;
  // Pad the clamped ends as a classic knot vector: repeat first and last.
  U.insert(U.begin(), U.front());
  // The chain is one knot short at either end of the p + 1 equal end knots that de Boor indexing
  // expects. A one-piece quadratic arc stores a, a, b, b, and padding makes it a, a, a, b, b, b,
  // which fits its three control points.
  U.push_back(U.back());
  // The search steps over repeated knots, and its bound on the number of control points keeps t at
  // the domain end inside the last span. With knots 0, 0, 0, 1, 1, 1 and t = 1 it stays at span 2
  // and does not run past the points.
  int span = p;
  while (span + 1 < static_cast<int>(Pw.size()) && U[span + 1] <= t) ++span;
  std::vector<std::vector<double>> d(Pw.begin() + (span - p), Pw.begin() + span + 1);
  // The inner loop runs j downwards because d[j] needs d[j - 1] from the previous round, which an
  // upward loop would already have overwritten.
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = span - p + j;
      const double den = U[i + p - r + 1] - U[i];
      // Repeated knots can make the denominator zero; the ratio 0 then keeps the left point and
      // avoids a division by zero.
      const double a = den > 0 ? (t - U[i]) / den : 0.0;
      for (std::size_t k = 0; k < d[j].size(); ++k) d[j][k] = (1 - a) * d[j - 1][k] + a * d[j][k];
    }
  std::vector<double> X(static_cast<std::size_t>(bs->dim));
  for (int k = 0; k < bs->dim; ++k) X[k] = d[p][k] / d[p][bs->dim];
  return X;
}

// Measures angles in a frame of e1, from the centre to the first sample, and e2 = -N x e1. N must
// have unit length and be perpendicular to the circle's plane, otherwise e2 is not a unit vector
// in that plane and the angles are distorted. For planar splines the third coordinate stays zero.
Sweep sweepOf(const nu_spline* bs, const double* O, double r, const double* N)
{
  Sweep s;
  const double a = *bs->node0->t, b = *bs->noden->t;
  std::vector<double> S = homogeneousPoint(bs, a);
  double e1[3] = {0, 0, 0}, e2[3], minusN[3];
  for (int k = 0; k < bs->dim; ++k) e1[k] = S[k] - O[k];
  nu_V_norm(e1, 3);
  nu_V_neg(N, minusN, 3);
  nu_V_AxB(minusN, e1, e2);
  double previous = 0;
  for (int i = 0; i <= 400; ++i) {
    const double t = a + (b - a) * i / 400.0;
    std::vector<double> X = homogeneousPoint(bs, t);
    double d[3] = {0, 0, 0};
    for (int k = 0; k < bs->dim; ++k) d[k] = X[k] - O[k];
    s.worstRadius = std::max(s.worstRadius, std::fabs(nu_v_len(d, 3) - r));
    double angle = std::atan2(nu_v_dot(d, e2, 3), nu_v_dot(d, e1, 3));
    // atan2 jumps from pi to -pi halfway round, so a drop is read as that jump and one turn is
    // added: a true angle of 3.5 arrives as about -2.78 and becomes 3.5 again. A single turn is
    // added at most, so the sweep must not exceed a full circle.
    if (angle < previous - 1e-9) angle += 2 * M_PI;
    if (angle < previous - 1e-9) s.monotone = false;
    previous = angle;
  }
  s.total = previous;
  return s;
}

TEST_F(CircularArcsTest, LinesAndPolylines)
{
  // P1 - P0 is (3, 4, 0), so the parameter runs from 0 to the length 5, and t = 2.5 is the
  // midpoint (2.5, 4).
  const double P0[3] = {1, 2, 3}, P1[3] = {4, 6, 3};
  nu_spline* line = nu_bs_line_2pt(P0, P1, 3);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->ctype, NU_LINE);
  EXPECT_EQ(*line->noden->t, 5.0);
  double X[3];
  nu_eval_bs_0(2.5, line, X);
  EXPECT_NEAR(X[0], 2.5, 1e-15);
  EXPECT_NEAR(X[1], 4.0, 1e-15);
  nu_db_bs(&line);
  // Q lies 1e-7 from P0. That is too short for nu_bs_line_2pt and for nu_crv_line_t2pt, while
  // nu_bs_line_t2pt accepts it with the given range.
  const double Q[3] = {1, 2, 3 + 1e-7};
  EXPECT_EQ(nu_bs_line_2pt(P0, Q, 3), nullptr);
  line = nu_bs_line_t2pt(7, 9, P0, Q, 3);  // no distance check
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(*line->node0->t, 7.0);
  nu_db_bs(&line);
  EXPECT_EQ(nu_crv_line_t2pt(7, 9, P0, Q, 3), nullptr);

  nurbs_test::PointList points(2, {{0, 0}, {3, 4}, {3, 5}, {0, 5}});
  nu_spline* poly = nu_bs_linear(points.get());
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->n, 3);
  EXPECT_EQ(poly->ctype, 0);
  // The knots add up the leg lengths 5, 1 and 3.
  const double knots[] = {0, 5, 6, 9};
  const nu_cnode* c = poly->node0;
  for (double k : knots) {
    EXPECT_NEAR(*c->t, k, 1e-15);
    c = c->next;
  }
  nu_db_bs(&poly);
  nurbs_test::PointList repeated(2, {{0, 0}, {1, 1}, {1, 1}});
  EXPECT_EQ(nu_bs_linear(repeated.get()), nullptr);
  nu_curve* crv = nu_crv_linear(points.get());
  ASSERT_NE(crv, nullptr);
  EXPECT_EQ(crv->nbs, 1);
  nu_db_crv(&crv);
}

TEST_F(CircularArcsTest, CircleThroughThreePointsAndCurvatureCentre)
{
  const double P0[3] = {3, 0, 1}, P1[3] = {1, 2, 1}, P2[3] = {-1, 0, 1};
  double O[3], r, N[3];
  EXPECT_EQ(nu_cir_CrN_3pt(P0, P1, P2, 3, O, &r, N), 0);
  EXPECT_NEAR(O[0], 1, 1e-14);
  EXPECT_NEAR(O[1], 0, 1e-14);
  EXPECT_NEAR(O[2], 1, 1e-14);
  EXPECT_NEAR(r, 2, 1e-14);
  EXPECT_NEAR(N[2], -1, 1e-15);  // counter-clockwise points turn negatively about N
  const double Q[3] = {5, 0, 1};
  // Q lies on the line through P0 and P2, and the next call repeats a point. Neither triple fixes
  // a circle, and both give status 3.
  EXPECT_EQ(nu_cir_CrN_3pt(P0, Q, P2, 3, O, &r, N), 3);
  EXPECT_EQ(nu_cir_CrN_3pt(P0, P0, P2, 3, O, &r, N), 3);

  // Curvature centre of the circle (cos t, sin t) scaled by 2 at t = 0.
  const double P[2] = {2, 0}, D1[2] = {0, 2}, D2[2] = {-2, 0};
  double C[2] = {9, 9}, radius = 9;
  // The radius follows from |D1|^3 / |D1 x D2| = 8 / 4 = 2. The outputs start at 9 so that a value
  // that was never written shows up.
  EXPECT_EQ(nu_cen_rad_der(P, D1, D2, C, &radius, 2), 0);
  EXPECT_NEAR(radius, 2, 1e-15);
  EXPECT_NEAR(C[0], 0, 1e-15);
  // A straight piece leaves the outputs alone.
  const double S2[2] = {0, 0};
  C[0] = 9;
  radius = 9;
  EXPECT_EQ(nu_cen_rad_der(P, D1, S2, C, &radius, 2), 1);
  EXPECT_EQ(C[0], 9);
  EXPECT_EQ(radius, 9);
}

TEST_F(CircularArcsTest, ThreePointArcsRunThroughTheirMiddlePoint)
{
  // Sweeps below, at and above each piece-count boundary, in 2-D and 3-D.
  const double sweeps[] = {0.3, M_PI / 2, 2.0, M_PI, 3.5, 4.8, 6.0};
  for (int dim : {2, 3}) {
    for (double total : sweeps) {
      const double O[3] = {1, -2, 0.5}, r = 1.5;
      // The arc starts at angle 0.4 and runs counter-clockwise about +z.
      double P[3][3];
      // The middle point sits at 37 percent of the sweep, so the arc cannot depend on it being
      // halfway.
      const double at[3] = {0.4, 0.4 + total * 0.37, 0.4 + total};
      for (int i = 0; i < 3; ++i) {
        P[i][0] = O[0] + r * std::cos(at[i]);
        P[i][1] = O[1] + r * std::sin(at[i]);
        P[i][2] = O[2];
      }
      int status = -1;
      nu_spline* arc = nu_bs_carc_3pt(P[0], P[1], P[2], dim, &status);
      ASSERT_NE(arc, nullptr) << total;
      EXPECT_EQ(status, 0);
      EXPECT_EQ(arc->ctype, NU_CIRCLE);
      // Neighbouring quadratic pieces meet at a double knot, which adds a zero-length span, so k
      // pieces have 2k - 1 spans. A sweep of 3.5 lies between pi and 1.5 pi and needs three
      // pieces, hence n = 5.
      const int pieces = (arc->n + 1) / 2;
      EXPECT_EQ(pieces, total <= M_PI / 2 + 1e-9 ? 1 : total <= M_PI ? 2 : total <= 1.5 * M_PI ? 3 : 4)
          << total;
      const double N[3] = {0, 0, -1};
      const Sweep s = sweepOf(arc, O, r, N);
      EXPECT_LT(s.worstRadius, 1e-12) << total;
      EXPECT_TRUE(s.monotone) << total;
      EXPECT_NEAR(s.total, total, 1e-9) << total;
      double end[3];
      nu_eval_bs_0(*arc->noden->t, arc, end);
      EXPECT_NEAR(end[0], P[2][0], 1e-12);
      EXPECT_NEAR(end[1], P[2][1], 1e-12);
      nu_db_bs(&arc);
    }
  }
  // Dimension and collinear failures.
  const double A[3] = {0, 0, 0}, B[3] = {1, 1, 0}, C[3] = {2, 2, 0};
  int status = 0;
  EXPECT_EQ(nu_bs_carc_3pt(A, B, C, 4, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(nu_bs_carc_3pt(A, B, C, 3, &status), nullptr);
  EXPECT_EQ(status, 2);
}

TEST_F(CircularArcsTest, QuarterTurnTakesOnePieceOnlyAboveTheThreshold)
{
  const double O[3] = {0, 0, 0}, N[3] = {0, 0, -1};
  const double P0[3] = {1, 0, 0}, P1[3] = {0, 1, 0};
  int status = -1;
  nu_spline* arc = nu_bs_carc_radius(P0, P1, O, N, 1.0, 3, &status);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->n, 1);
  // The middle control point of a quarter arc carries the weight cos(45 degrees), the cosine of
  // half the sweep.
  EXPECT_NEAR(arc->node0->next->Pw[3], std::sqrt(0.5), 1e-15);
  nu_db_bs(&arc);
  // A hair beyond the quarter turn needs two pieces.
  const double a = M_PI / 2 + 1e-6;
  const double P2[3] = {std::cos(a), std::sin(a), 0};
  arc = nu_bs_carc_radius(P0, P2, O, N, 1.0, 3, &status);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->n, 3);
  nu_db_bs(&arc);
}

TEST_F(CircularArcsTest, FullCircleThroughThreePoints)
{
  const double P0[2] = {2, 0}, P1[2] = {0, 2}, P2[2] = {-2, 0};
  int status = -1;
  nu_spline* circle = nu_bs_cir_3pt(P0, P1, P2, 2, &status);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(circle->n, 7);
  EXPECT_EQ(circle->ctype, NU_CIRCLE);
  const nu_cnode* c = circle->node0;
  // Each step covers one quarter: an end point of weight 1, then a middle point of weight cos(45
  // degrees). The knot test compares pointers, so both nodes at a break must share one stored
  // value. After four steps c is the ninth control point, back at x = 2.
  for (int piece = 0; piece < 4; ++piece) {
    EXPECT_EQ(c->Pw[2], 1.0);
    EXPECT_NEAR(c->next->Pw[2], std::cos(M_PI / 4), 1e-15);
    EXPECT_EQ(c->next->t, c->next->next->t);  // a double knot at every break
    c = c->next->next;
  }
  EXPECT_EQ(c->Pw[0], 2.0);
  EXPECT_EQ(nu_get_form_bs(circle), 1);
  const double O[3] = {0, 0, 0}, N[3] = {0, 0, -1};
  const Sweep s = sweepOf(circle, O, 2.0, N);
  EXPECT_LT(s.worstRadius, 1e-13);
  EXPECT_NEAR(s.total, 2 * M_PI, 1e-9);
  nu_db_bs(&circle);
  EXPECT_EQ(nu_bs_cir_3pt(P0, P1, P2, 1, &status), nullptr);
  EXPECT_EQ(status, 1);
  const double Q[2] = {4, 0};
  EXPECT_EQ(nu_bs_cir_3pt(P0, Q, P2, 2, &status), nullptr);
  EXPECT_EQ(status, 2);
}

TEST_F(CircularArcsTest, ArcsByAngles)
{
  const double O[3] = {1, 1, 1}, N[3] = {0, 0, 2}, X[3] = {3, 1, 7};
  // A sweep within tolerance of a full turn closes bit for bit.
  for (int dim : {2, 3}) {
    // N has length 2 and X lies off the plane z = 1, so the call has to cope with a normal that is
    // not unit and a reference point outside the plane.
    nu_spline* full = nu_bs_carc_ang(O, N, 2.0, X, 0.3, 0.3 + 2 * M_PI - 1e-9, dim);
    ASSERT_NE(full, nullptr) << dim;
    EXPECT_EQ(full->n, 7);
    const nu_cnode* last = full->noden->next;
    for (int k = 0; k < dim; ++k) EXPECT_EQ(last->Pw[k], full->node0->Pw[k]);
    // The stored form and the result of nu_get_form_bs are separate codes: -2 and 1 for the same
    // closed circle.
    EXPECT_EQ(full->form, -2);
    EXPECT_EQ(nu_get_form_bs(full), 1);
    nu_db_bs(&full);
  }
  // A negative 3-D sweep is refused; in 2-D it runs clockwise.
  EXPECT_EQ(nu_bs_carc_ang_3d(O, N, 2.0, X, 1.0, 0.5), nullptr);
  nu_spline* cw = nu_bs_carc_ang_2d(O, 2.0, X, 1.0, 0.5);
  ASSERT_NE(cw, nullptr);
  const double up[3] = {0, 0, 1};
  const Sweep s = sweepOf(cw, O, 2.0, up);  // negative about +z = clockwise
  EXPECT_NEAR(s.total, 0.5, 1e-9);
  EXPECT_LT(s.worstRadius, 1e-13);
  double start[2];
  nu_eval_bs_0(*cw->node0->t, cw, start);
  EXPECT_NEAR(start[0], 1 + 2 * std::cos(1.0), 1e-14);
  EXPECT_NEAR(start[1], 1 + 2 * std::sin(1.0), 1e-14);
  nu_db_bs(&cw);
  EXPECT_EQ(nu_bs_carc_ang_2d(O, 1e-9, X, 0, 1), nullptr);
}

TEST_F(CircularArcsTest, CircleByCentreRadiusAndNormal)
{
  const double O[3] = {0, 0, 0}, N[3] = {1, 1, 1};
  int status = -1;
  nu_spline* circle = nu_bs_cir_CrN(O, 3.0, N, 3, &status);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(status, 0);
  // sweepOf needs a unit normal, whereas nu_bs_cir_CrN is given the unscaled (1, 1, 1).
  double unitN[3] = {1, 1, 1};
  nu_V_norm(unitN, 3);
  const Sweep s = sweepOf(circle, O, 3.0, unitN);
  EXPECT_LT(s.worstRadius, 1e-13);
  EXPECT_NEAR(s.total, 2 * M_PI, 1e-9);
  nu_db_bs(&circle);
  EXPECT_EQ(nu_bs_cir_CrN(O, 0.0, N, 3, &status), nullptr);
  EXPECT_EQ(status, 1);
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(nu_bs_cir_CrN(O, 1.0, zero, 3, &status), nullptr);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(nu_bs_cir_CrN(O, 1.0, N, 4, &status), nullptr);
  EXPECT_EQ(status, 4);
}

TEST_F(CircularArcsTest, ArcLengthCircle)
{
  const double P0[3] = {2, 0, 0}, P1[3] = {0, 2, 0}, P2[3] = {-2, 0, 0};
  int status = -1;
  nu_spline* circle = nu_bs_arclen_cir_3pt(P0, P1, P2, 3, &status);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(circle->m, 4);
  // Eleven interior breaks with four knots each make 44 interior knots and so 45 spans,
  // zero-length ones included.
  EXPECT_EQ(circle->n, 45);
  EXPECT_EQ(circle->form, 0);
  // Knots 0, 1/12, ..., 1, each value after the first on a run of four.
  std::vector<std::pair<double, int>> runs;
  for (const nu_cnode* c = circle->node0->next; c; c = c->next)
    if (c->t == c->prev->t)
      ++runs.back().second;
    else
      runs.push_back({*c->t, 1});
  ASSERT_EQ(runs.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_NEAR(runs[i].first, (i + 1) / 12.0, 1e-15);
    EXPECT_EQ(runs[i].second, 4);
  }
  const double O[3] = {0, 0, 0}, N[3] = {0, 0, -1};
  const Sweep s = sweepOf(circle, O, 2.0, N);
  EXPECT_LT(s.worstRadius, 1e-12);
  EXPECT_NEAR(s.total, 2 * M_PI, 1e-9);
  // The parameter is close to the fraction of arc length.
  for (double t : {0.1, 0.37, 0.5, 0.81}) {
    std::vector<double> X = homogeneousPoint(circle, t);
    double angle = std::atan2(X[1], X[0]);
    if (angle < 0) angle += 2 * M_PI;
    EXPECT_NEAR(angle / (2 * M_PI), t, 1e-3) << t;
  }
  nu_db_bs(&circle);
}

TEST_F(CircularArcsTest, ArcCurvesClosedByLines)
{
  const double P0[2] = {1, 0}, P1[2] = {0, 1}, P2[2] = {-1, 0};
  int status = -1;
  // The fourth argument picks the closing: 1 adds one piece to the arc, 2 adds two, and 7 leaves
  // the arc alone.
  nu_curve* segment = nu_crv_carc_3pt_cls(P0, P1, P2, 1, 2, &status);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->nbs, 2);
  nu_db_crv(&segment);
  nu_curve* sector = nu_crv_carc_3pt_cls(P0, P1, P2, 2, 2, &status);
  ASSERT_NE(sector, nullptr);
  EXPECT_EQ(sector->nbs, 3);
  EXPECT_EQ(sector->form, -2);
  nu_db_crv(&sector);
  nu_curve* open = nu_crv_carc_3pt_cls(P0, P1, P2, 7, 2, &status);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->nbs, 1);
  nu_db_crv(&open);
}

TEST_F(CircularArcsTest, WeightNormalisationKeepsTheShape)
{
  const double Ew[2][3] = {{1, 0, 0}, {0, 1, 0}};
  const double Mw[1][3] = {{1, 1, 0}};
  const double w = 2.0;
  nu_spline* bs = nu__bs_rq_pieces(2, 0, 1, Ew, Mw, &w, nullptr, nullptr);
  ASSERT_NE(bs, nullptr);
  // End weights 4 and 1: the conic with shape w1² / (w0 w2) is kept.
  bs->node0->Pw[2] = 4.0;
  const double shapeBefore = w * w / (4.0 * 1.0);
  // The weights 4, 2, 1 have to become 1, w1, 1. The ratio w1² / (w0 w2) is 4 / 4 = 1 before the
  // call, so w1 has to end as 1.
  nu_bs_reset_w1(bs);
  EXPECT_EQ(bs->node0->Pw[2], 1.0);
  EXPECT_EQ(bs->node0->next->next->Pw[2], 1.0);
  const double w1 = bs->node0->next->Pw[2];
  EXPECT_NEAR(w1 * w1, shapeBefore, 1e-15);
  nu_db_bs(&bs);
}

}  // namespace
