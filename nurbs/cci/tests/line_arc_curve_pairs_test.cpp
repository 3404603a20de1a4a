/*
 * Covers the steps for intersecting spans with lines and arcs: closest points, candidate
 * parameters from root finding, their refinement, and the table that classifies the places found.
 * Candidates may contain extra or repeated values, so each is evaluated on the span before it
 * counts. Closest points are compared with dense sampling over polynomial, rational and procedural
 * spans, which exercises three ways of evaluating a spline. The table test relies on entries being
 * matched to slots by their parameter on the first curve.
 */
#include "nurbs/cci/candidate_tables.h"
#include "nurbs/cci/point_lists.h"
#include "nurbs/project/bezier_polynomials.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/procedural_data.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using LineArcPairTest = nurbs_test::KernelTest;
using nurbs_test::clampedSpline;

void drop(nu_spline* bs)
{
  nu_ob* o = O(bs);
  nu_delete(&o);
}

double distanceAt(nu_spline* Z, double t, const double* X)
{
  // Zeroed so that a coordinate the evaluation does not write counts as 0 in the distance.
  double P[3] = {0, 0, 0};
  nu_eval_bs_0(t, Z, P);
  return std::sqrt((P[0] - X[0]) * (P[0] - X[0]) + (P[1] - X[1]) * (P[1] - X[1]) + (P[2] - X[2]) * (P[2] - X[2]));
}

// The least distance from X to the span by dense sampling, and where.
double sampledDistance(nu_spline* Z, const double* X, double* where)
{
  const double a = *Z->node0->t, b = *Z->noden->t;
  double best = 1e300;
  // 20001 samples include both ends. Near a smooth minimum away from X the error is quadratic in
  // the step, which suits the 1e-7 comparison.
  for (int i = 0; i <= 20000; ++i) {
    const double t = a + (b - a) * i / 20000.0;
    const double d = distanceAt(Z, t, X);
    if (d < best) best = d, *where = t;
  }
  return best;
}

// One quarter of the catalogue's circle: a rational quadratic span.
nu_spline* quarterArc()
{
  nurbs_test::SplineFixture f = nurbs_test::rationalCircle();
  // Three control points of degree 2 go with four knots, each end value being repeated as often as
  // the degree. The resize below keeps the first three points, three numbers each.
  f.knots = {0, 0, 1, 1};
  f.points.resize(9);
  return nurbs_test::buildSpline(f);
}

int unitCircleEval(double t, int nd, nu_spline*, double** out)
{
  // Position, first and second derivative of the circle with t as the angle. Higher orders are
  // left untouched, and null output slots are skipped.
  const double v[3][2] = {{std::cos(t), std::sin(t)}, {-std::sin(t), std::cos(t)}, {-std::cos(t), -std::sin(t)}};
  for (int k = 0; k <= nd && k < 3; ++k)
    if (out[k]) out[k][0] = v[k][0], out[k][1] = v[k][1];
  return 0;
}

// A one-span cubic over [0.2, 1.4] whose own evaluation is the unit
// circle; its control points are unrelated to that.
nu_spline* proceduralArc()
{
  nu_spline* bs = nurbs_test::buildSpline(
      nurbs_test::makeFixture("procedural", 3, 2, 0, nurbs_test::clampedKnots(3, {}, 0.2, 1.4)));
  nu_prc_data* rec = nu_prc_bs_bld(bs, 0, 1, nullptr, nullptr, unitCircleEval, nullptr);
  nu_sub_str_add(&bs->sub, rec, 23, static_cast<int>(sizeof(nu_prc_data)), 1);
  return bs;
}

TEST_F(LineArcPairTest, ClosestPointOnASpanMatchesDenseSampling)
{
  struct Case {
    std::string name;
    // A builder rather than a spline, so that each case makes its own span in the loop and drops
    // it there. The lambda captures nothing, which lets it convert to this pointer type.
    nu_spline* (*span)();
    std::vector<std::vector<double>> points;
  };
  const std::vector<Case> cases = {
      {"cubic", [] { return clampedSpline(3, {{0, 0}, {1, 2}, {2, -1}, {3, 1}}); },
       {{1.5, 0.5, 0}, {-1, 0, 0}, {4, 3, 0}, {1.5, 3, 0}}},
      {"rational quarter arc", quarterArc, {{0, 0, 0.0}, {2, 2, 0}, {0.3, 0.2, 0}, {-1, -0.5, 0}}},
      {"procedural arc", proceduralArc, {{2, 1, 0}, {0.5, 0.6, 0}, {3, -1, 0}, {-0.2, 3, 0}}},
  };
  for (const Case& c : cases) {
    nu_spline* Z = c.span();
    for (const std::vector<double>& X : c.points) {
      SCOPED_TRACE(c.name + " at " + std::to_string(X[0]) + ", " + std::to_string(X[1]));
      nu_clsd r{};
      EXPECT_EQ(nu_cls_pt_on_Bez_eps(X.data(), Z, &r), 1);
      EXPECT_EQ(r.end_found, 1);
      double where = 0;
      const double best = sampledDistance(Z, X.data(), &where);
      // found marks an interior answer, which may be absent, while an end answer is required
      // above. The smaller of the two must be the global minimum. The cubic's point (1.5, 0.5) is
      // its own middle, since y = (3*2 - 3 + 1) / 8 = 0.5, so the distance there is 0.
      const double found = r.found ? std::min(r.dist, r.end_dist) : r.end_dist;
      EXPECT_NEAR(found, best, 1e-7);
      EXPECT_NEAR(r.end_dist, distanceAt(Z, r.end_t, X.data()), 1e-12);
      if (r.found) {
        EXPECT_NEAR(r.dist, distanceAt(Z, r.t, X.data()), 1e-12);
      }
    }
    drop(Z);
  }
}

TEST_F(LineArcPairTest, PointOnASpanIsAnInteriorAnswerAtDistanceZero)
{
  nu_spline* Z = clampedSpline(3, {{0, 0}, {1, 2}, {2, -1}, {3, 1}});
  for (double t : {0.2, 0.5, 0.77}) {
    double P[3] = {0, 0, 0};
    nu_eval_bs_0(t, Z, P);
    nu_clsd r{};
    nu_cls_pt_on_Bez_eps(P, Z, &r);
    // For a point inside the span the end answer is not enough: the interior one must be found and
    // return the parameter the point came from.
    ASSERT_EQ(r.found, 1);
    EXPECT_NEAR(r.t, t, 1e-7);
    EXPECT_LT(r.dist, 1e-9);
  }
  drop(Z);
}

TEST_F(LineArcPairTest, SpanAgainstLineFindsCrossingsAndTheLineItself)
{
  const double L0[3] = {0, 0.5, 0}, D[3] = {1, 0, 0};
  // The height is 2 - 9t(1-t), so y = 0.5 needs t(1-t) = 1/6, which gives t near 0.211 and 0.789.
  nu_spline* Z = clampedSpline(3, {{0, 2}, {1, -1}, {2, -1}, {3, 2}});
  std::vector<double> roots(6 * 3 + 2);
  const int n = nu_x_Bez_line_eps1(Z, L0, D, roots.data());
  // Both crossings (y = 0.5) are among the candidates.
  int crossings = 0;
  for (int i = 0; i < n; ++i) {
    double P[3] = {0, 0, 0};
    nu_eval_bs_0(roots[static_cast<std::size_t>(i)], Z, P);
    // Roots that miss the line are ignored, and a repeated root may count twice, hence the lower
    // bound of 2 below.
    if (std::fabs(P[1] - 0.5) < 1e-9) ++crossings;
  }
  EXPECT_GE(crossings, 2);
  drop(Z);

  nu_spline* straight = clampedSpline(3, {{1, 0.5}, {1.3, 0.5}, {1.6, 0.5}, {2, 0.5}});
  // A span lying on the line has no separate crossings; -1 says so, and callers must test for it
  // before using the result as a count.
  EXPECT_EQ(nu_x_Bez_line_eps1(straight, L0, D, roots.data()), -1);
  drop(straight);
}

TEST_F(LineArcPairTest, SpanAgainstCircleRefinedOntoTheCircle)
{
  const double centre[3] = {0, 0, 0}, N[3] = {0, 0, 1};
  nu_spline* Z = clampedSpline(3, {{-2, 0}, {-0.7, 0.5}, {0.7, 0.5}, {2, 0}});
  std::vector<double> roots(12 * 3 + 2);
  const int n = nu_x_Bez_carc_eps1(Z, centre, N, 1.0, roots.data());
  int on = 0;
  for (int i = 0; i < n; ++i) {
    // The refinement changes t through its pointer, so it works on a copy and the candidate array
    // stays as returned.
    double t = roots[static_cast<std::size_t>(i)];
    nu_x_Bez_carc_corr(&t, Z, centre, 1.0, N, NU_tol_machsqrt, 6);
    double P[3] = {0, 0, 0};
    nu_eval_bs_0(t, Z, P);
    if (std::fabs(std::hypot(P[0], P[1]) - 1.0) < 1e-9) ++on;
  }
  EXPECT_GE(on, 2);
  // A span on the circle has no interior candidates.
  nu_spline* arc = quarterArc();
  EXPECT_EQ(nu_x_Bez_carc_eps1(arc, centre, N, 1.0, roots.data()), -1);
  drop(arc);
  drop(Z);
}

TEST_F(LineArcPairTest, CircleRefinementNeverMovesAwayAndStopsOnTheAxis)
{
  const double N[3] = {0, 0, 1};
  nu_spline* Z = clampedSpline(3, {{-2, 0}, {-0.7, 0.5}, {0.7, 0.5}, {2, 0}});
  // The span's point at 0.5 lies on the axis of a circle centred there.
  double M[3] = {0, 0, 0};
  nu_eval_bs_0(0.5, Z, M);
  double t = 0.5;
  // With the point on the axis there is no radial direction to correct along, so t has to stay
  // exactly as it was.
  nu_x_Bez_carc_corr(&t, Z, M, 1.0, N, NU_tol_machsqrt, 6);
  EXPECT_EQ(t, 0.5);
  // From a rough start the answer lands on the unit circle.
  const double O[3] = {0, 0, 0};
  // The span's point at 0.15 is about 1.42 from the centre, well off the unit circle.
  t = 0.15;
  nu_x_Bez_carc_corr(&t, Z, O, 1.0, N, NU_tol_machsqrt, 6);
  double P[3] = {0, 0, 0};
  nu_eval_bs_0(t, Z, P);
  EXPECT_NEAR(std::hypot(P[0], P[1]), 1.0, 1e-9);
  drop(Z);
}

TEST_F(LineArcPairTest, CandidateTableMergesCloseParametersAndSetsFlags)
{
  nu_ccx_brk table;
  nu_ccx_brk_add(&table, 0.5, 9.0, 0, 0.0);
  // This place is added second but must come first in the table, which is kept in ascending order
  // of the parameter on A.
  nu_ccx_brk_add(&table, 9.0, 0.0, 1, 2.0);   // swap: the second parameter is on A
  nu_ccx_brk_add(&table, 0.5 + 1e-12, 7.0, 0, 0.3);  // same slot, larger distance kept out
  nu_ccx_brk_add(&table, 1.0, 0.0, 0, 0.0);
  ASSERT_EQ(table.s.size(), 3u);
  EXPECT_EQ(table.s[0], 0.0);
  // Slot 1 is the merged 0.5: the later distance 0.3 must not replace the smaller 0.0.
  EXPECT_EQ(table.d[1], 0.0);

  double P[3] = {0, 0, 0};
  nu_xcc_header* list = nu_bld_ccxh_eps(nullptr, nullptr, 1e-6, nullptr);
  nu_ccxd_eps* cursor = nullptr;
  // These entries match slots 1 and 2; the slot at 0 has no entry and serves as the neighbour
  // before the first.
  for (double s : {0.5, 1.0}) {
    nu_ccxd_eps* e = nu_bld_ccxd_eps(nullptr, nullptr, s, 0.0, P, P, 0.0, 0, 3);
    nu_ccxd_ins_eps(list, &cursor, &e);
  }
  EXPECT_EQ(nu_ccx_brk_flags(list, 1e-6, &table), 0);
  const nu_ccxd_eps* first = list->ccxd0;
  // The flags describe the neighbouring slots: 1 when that place is off the other curve, 0 when it
  // is on it, and -1 when there is none, as after 1.0.
  EXPECT_EQ(first->from, 1);  // the place before is 2 away
  EXPECT_EQ(first->to, 0);
  EXPECT_EQ(first->next->from, 0);
  EXPECT_EQ(first->next->to, -1);
  // An entry in no slot stops the pass with an error.
  nu_ccxd_eps* stray = nu_bld_ccxd_eps(nullptr, nullptr, 3.0, 0.0, P, P, 0.0, 0, 3);
  nu_ccxd_ins_eps(list, &cursor, &stray);
  // No slot lies near 3.0, so the pass must return 1.
  EXPECT_EQ(nu_ccx_brk_flags(list, 1e-6, &table), 1);
  nu_db_ccxh_eps(&list);
}

}  // namespace
