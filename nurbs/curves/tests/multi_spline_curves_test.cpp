/*
 * Tests curves made of a chain of splines: reversing, cutting, joining, merging and making them
 * compatible, and lists of such curves. The usual check is on domains, the parameter interval of
 * each spline in order, which shows both where the splines meet and how many there are; the shape
 * is compared through points evaluated before and after. Several calls empty their input or take
 * it over, so each test releases just what it still holds.
 */
#include "nurbs/curves/multi_spline_curves.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_compat.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using MultiSplineTest = nurbs_test::KernelTest;
using nurbs_test::curveOf;
using nurbs_test::domains;
using nurbs_test::segment;
using Domains = std::vector<std::pair<double, double>>;

// The size follows crv->dim at the time of the call, so the result also fits after nu_crv_dim_up
// and nu_crv_dim_down.
std::vector<double> curvePoint(nu_curve* crv, double t)
{
  std::vector<double> P(static_cast<std::size_t>(crv->dim));
  nu_eval1_0(t, O(crv), P.data());
  return P;
}

TEST_F(MultiSplineTest, AppendingReversingAndShifting)
{
  nu_curve* crv = curveOf({segment(0, 0, 5, 0, 0, 5)});
  // The appended segment comes with domain [0, 1] and is moved to start where the curve ends: [5,
  // 6].
  nu_crv_app_bs(crv, segment(5, 0, 5, 1, 0, 1));
  EXPECT_EQ(domains(crv), (Domains{{0, 5}, {5, 6}}));
  EXPECT_EQ(crv->nbs, 2);
  nu_db_crv(&crv);

  crv = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 1, 2, 1, 3)});
  const std::vector<double> at = curvePoint(crv, 0.4);
  // Negates the parameter, so the point at t is found at -t and the splines change places: [1, 3]
  // becomes [-3, -1] and comes first.
  nu_crv_rev_dir(crv);
  EXPECT_EQ(domains(crv), (Domains{{-3, -1}, {-1, 0}}));
  EXPECT_NEAR(curvePoint(crv, -0.4)[0], at[0], 1e-15);
  nu_crv_rev_dir(crv);  // twice: the original curve
  EXPECT_EQ(domains(crv), (Domains{{0, 1}, {1, 3}}));
  // Reverses within the domain [0, 3] by taking t to 3 - t, so the point from 0.4 is found at 2.6.
  nu_crv_dir_rev(crv);
  EXPECT_EQ(domains(crv), (Domains{{0, 2}, {2, 3}}));
  EXPECT_NEAR(curvePoint(crv, 2.6)[0], at[0], 1e-15);
  // Moves the domain [a, b] to [-b, -a] but leaves the order of the splines: their lengths stay 2,
  // then 1.
  nu_crv_rev_par(crv);
  EXPECT_EQ(domains(crv), (Domains{{-3, -1}, {-1, 0}}));
  nu_crv_chv_ln(crv, 10, 13);
  EXPECT_EQ(domains(crv), (Domains{{10, 12}, {12, 13}}));
  nu_db_crv(&crv);
}

TEST_F(MultiSplineTest, DividingTrimmingAndRemoving)
{
  nu_curve* crv = curveOf({segment(0, 0, 4, 0, 0, 4), segment(4, 0, 4, 6, 4, 10)});
  nu_spline* first = crv->bs0;
  // At the start: nothing; at the end: the curve itself.
  EXPECT_EQ(nu_crv_div(crv, 0.0), nullptr);
  // At the end of the domain the returned curve and crv are the same object, so it must not be
  // released separately.
  EXPECT_EQ(nu_crv_div(crv, 10.0), crv);
  // At the junction: the split falls between the splines.
  nu_curve* before = nu_crv_div(crv, 4.0);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->bs0, first);
  EXPECT_EQ(domains(before), (Domains{{0, 4}}));
  EXPECT_EQ(domains(crv), (Domains{{4, 10}}));
  // Moves the splines of crv to the end of before. The emptied curve still exists and has to be
  // released.
  nu_crv_combine(before, crv);
  EXPECT_EQ(crv->nbs, 0);
  nu_db_crv(&crv);
  crv = before;
  EXPECT_EQ(domains(crv), (Domains{{0, 4}, {4, 10}}));

  // Inside a spline.
  nu_curve* copy = nu_crv_copy(crv, nullptr);
  // nu_crv_div takes the front part out of its argument, so the cut is made in a copy and crv
  // stays whole for the steps below.
  before = nu_crv_div(copy, 7.0);
  EXPECT_EQ(domains(before), (Domains{{0, 4}, {4, 7}}));
  EXPECT_EQ(domains(copy), (Domains{{7, 10}}));
  nu_db_crv(&before);
  nu_db_crv(&copy);

  // Trimming, unlike dividing, returns a new curve and leaves crv alone. A range that only touches
  // the end, as [10, 12] does, gives null.
  nu_curve* piece = nu_crv_trim(crv, 2.0, 7.0);
  EXPECT_EQ(domains(piece), (Domains{{2, 4}, {4, 7}}));
  nu_db_crv(&piece);
  EXPECT_EQ(nu_crv_trim(crv, 10.0, 12.0), nullptr);

  // Removing (3, 6): pieces keep their parameters, the form is -1.
  nu_curve* rest = nu_crv_rem(crv, 3.0, 6.0);
  EXPECT_EQ(domains(rest), (Domains{{0, 3}, {6, 10}}));
  EXPECT_EQ(nu_get_form_crv(rest), -1);
  EXPECT_EQ(domains(crv), (Domains{{0, 4}, {4, 10}}));  // the input untouched
  nu_db_crv(&rest);
  nu_db_crv(&crv);
}

TEST_F(MultiSplineTest, ChainingInAllFourWays)
{
  // The shared x = 1 is in turn end and start, end and end, start and end, start and start of A
  // and B. The joined curve may run either way along the axis, so the distance of 3 between its
  // ends is checked without its sign.
  struct Case {
    double ax0, ax1, bx0, bx1;  // x of the ends; every piece on the x axis
  } cases[] = {{0, 1, 1, 3}, {0, 1, 3, 1}, {1, 3, 0, 1}, {1, 3, 1, 0}};
  for (const Case& c : cases) {
    nu_curve* A = curveOf({segment(c.ax0, 0, c.ax1, 0, 0, 1)});
    nu_curve* B = curveOf({segment(c.bx0, 0, c.bx1, 0, 0, 1)});
    nu_curve* joined = nu_crv_chain_up(&A, &B);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(A, nullptr);
    EXPECT_EQ(B, nullptr);
    EXPECT_EQ(joined->nbs, 2);
    EXPECT_EQ(nu_get_form_crv(joined), 0) << c.ax0 << " " << c.bx0;
    double d[2];
    nu_dom_def_crv(joined, d);
    const std::vector<double> s = curvePoint(joined, d[0]), e = curvePoint(joined, d[1]);
    EXPECT_EQ(std::fabs(e[0] - s[0]), 3.0);
    nu_db_crv(&joined);
  }
  nu_curve* A = curveOf({segment(0, 0, 1, 0, 0, 1)});
  nu_curve* B = curveOf({segment(5, 0, 6, 0, 0, 1)});
  EXPECT_EQ(nu_crv_chain_up(&A, &B), nullptr);
  EXPECT_NE(A, nullptr);
  nu_db_crv(&A);
  nu_db_crv(&B);
}

TEST_F(MultiSplineTest, MergingMatchesTheWeights)
{
  for (int rat : {1, -1}) {
    // A ends with weight 1 at (2, 0); B starts there with weight 2.
    const double s = rat == -1 ? 2.0 : 1.0;
    // The joint (2, 0) is stored as x = 2 with weight 2 for rat 1, but as x = 4 for rat -1, where
    // coordinates are already multiplied by the weight; s makes up the difference.
    nu_spline* A = nurbs_test::buildSpline({"a", 2, 2, rat, {0, 0, 1, 1}, {0, 0, 1, 1, 1, 1, 2, 0, 1}});
    nu_spline* B = nurbs_test::buildSpline(
        {"b", 2, 2, rat, {1, 1, 2, 2}, {2 * s, 0, 2, 3 * 4, 1 * 4, 4, 4 * 2, 0, 2}});
    // Merging consumes B and sets it to null, so a copy keeps its shape for the comparison.
    nu_spline* Bcopy = nu_bs_copy(B, nullptr, nullptr);
    const std::vector<double> onB = nurbs_test::pointAt(Bcopy, 1.5);
    ASSERT_EQ(nu_bs_tmerge(A, &B), 0);
    EXPECT_EQ(B, nullptr);
    // The junction knot is double, which adds an empty span: [0, 1], [1, 1] and [1, 2]. This
    // agrees with n + m = 5 control points, 3 + 3 less the shared one.
    EXPECT_EQ(A->n, 3);
    // B's second control point had weight 4: halved.
    EXPECT_DOUBLE_EQ(A->node0->next->next->next->Pw[2], 2.0);
    const std::vector<double> merged = nurbs_test::pointAt(A, 1.5);
    EXPECT_NEAR(merged[0], onB[0], 1e-14);
    EXPECT_NEAR(merged[1], onB[1], 1e-14);
    nu_db_bs(&Bcopy);
    nu_db_bs(&A);
  }
  // Refusals leave both splines alone.
  nu_spline* A = segment(0, 0, 1, 0, 0, 1);
  nu_spline* far = segment(2, 0, 3, 0, 1, 2);
  // far starts 1 away from the end of A: -2. quad starts in the right place but has degree 2: -1.
  EXPECT_EQ(nu_bs_tmerge(A, &far), -2);
  nu_spline* quad = nurbs_test::buildSpline({"q", 2, 2, 0, {1, 1, 2, 2}, {1, 0, 1.5, 1, 2, 0}});
  EXPECT_EQ(nu_bs_tmerge(A, &quad), -1);
  EXPECT_EQ(A->n, 1);
  nu_db_bs(&A);
  nu_db_bs(&far);
  nu_db_bs(&quad);
}

TEST_F(MultiSplineTest, OneSplineForACurve)
{
  // A line, a quadratic and a cubic: one cubic spline of the same shape.
  nu_curve* crv = curveOf({segment(0, 0, 1, 0, 0, 1),
                           nurbs_test::buildSpline({"q", 2, 2, 0, {1, 1, 2, 2}, {1, 0, 1.5, 1, 2, 0}}),
                           nurbs_test::buildSpline({"c", 3, 2, 1, {2, 2, 2, 3, 3, 3}, {2, 0, 1, 2.5, 1, 2, 3, 1, 1, 3, 0, 1}})});
  nu_spline* bs = nu_bs_crv(crv);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->next, bs);
  EXPECT_EQ(bs->m, 3);
  for (double t : {0.3, 1.0, 1.7, 2.2, 2.9}) {
    const std::vector<double> p = nurbs_test::pointAt(bs, t), q = curvePoint(crv, t);
    EXPECT_NEAR(p[0], q[0], 1e-13) << t;
    EXPECT_NEAR(p[1], q[1], 1e-13) << t;
  }
  nu_db_bs(&bs);
  nu_db_crv(&crv);

  // With a gap: the returned spline heads a ring with the unmerged rest.
  nu_curve* gap = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 2, 0, 1, 2), segment(3, 0, 4, 0, 2, 3)});
  bs = nu_bs_crv(gap);
  ASSERT_NE(bs, nullptr);
  EXPECT_NE(bs->next, bs);
  // The first two segments merge and the third stays apart: a ring of two, which nu_db_bs_loop
  // releases as a whole.
  EXPECT_EQ(bs->next->next, bs);
  EXPECT_EQ(gap->nbs, 3);  // the input untouched
  nu_db_bs_loop(&bs);
  nu_db_crv(&gap);
}

TEST_F(MultiSplineTest, SplittingAndMergingAtTangentBreaks)
{
  // One degree-1 spline through a corner: split there; merged back never
  // across the seam of a closed curve.
  nu_spline* poly = nurbs_test::buildSpline({"p", 1, 2, 0, {0, 1, 2, 3}, {0, 0, 1, 0, 2, 0, 2, 1}});
  nu_curve* crv = nu_crv_bs(poly);
  // The polygon turns only at t = 2; at t = 1 it runs straight through, so there is one split.
  EXPECT_EQ(nu_crv_split_bs_G1(crv), 1);
  EXPECT_EQ(domains(crv), (Domains{{0, 2}, {2, 3}}));
  nu_crv_merge_bs_G1(crv);
  EXPECT_EQ(crv->nbs, 2);
  nu_db_crv(&crv);

  nu_curve* straight = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 2, 0, 1, 2), segment(2, 0, 3, 0, 2, 3)});
  nu_crv_merge_bs_G1(straight);
  EXPECT_EQ(straight->nbs, 1);
  EXPECT_EQ(domains(straight), (Domains{{0, 3}}));
  nu_db_crv(&straight);

  nu_curve* square = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 2, 0, 1, 2), segment(2, 0, 2, 2, 2, 4),
                              segment(2, 2, 0, 2, 4, 6), segment(0, 2, 0, 0, 6, 8)});
  // Of the junctions between the five pieces only (1, 0) is straight, so four remain.
  nu_crv_merge_bs_G1(square);
  EXPECT_EQ(square->nbs, 4);
  nu_db_crv(&square);
}

TEST_F(MultiSplineTest, RefinementAndCompatibleJunctions)
{
  nu_curve* crv = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 3, 0, 1, 3)});
  const double atJunction[1] = {1.0};
  EXPECT_EQ(nu_crv_refine(crv, -1, 1, atJunction), 0);
  EXPECT_EQ(crv->nbs, 2);
  const double inside[2] = {0.5, 2.0};
  EXPECT_EQ(nu_crv_refine(crv, -1, 2, inside), 0);
  EXPECT_EQ(domains(crv), (Domains{{0, 0.5}, {0.5, 1}, {1, 2}, {2, 3}}));

  // Domains [0, 1] and [0, 2]: both to [0, 1], then the junctions merged.
  nu_curve* a = curveOf({segment(0, 0, 1, 0, 0, 0.5), segment(1, 0, 2, 0, 0.5, 1)});
  nu_curve* b = curveOf({segment(0, 1, 1, 1, 0, 1.5), segment(1, 1, 2, 1, 1.5, 2)});
  nu_curve* both[2] = {a, b};
  // Rescaling b from [0, 2] moves its junction 1.5 to 0.75; each curve is then cut where the other
  // has a junction, giving 0.5 and 0.75 in both.
  EXPECT_EQ(nu_crv_compat_nbs(2, both), 0);
  EXPECT_EQ(domains(a), (Domains{{0, 0.5}, {0.5, 0.75}, {0.75, 1}}));
  EXPECT_EQ(domains(b), (Domains{{0, 0.5}, {0.5, 0.75}, {0.75, 1}}));
  nu_curve* missing[2] = {a, nullptr};
  // A missing curve is reported as the complement of its index, here ~1 = -2; the complement is
  // negative even for index 0, so it cannot be taken for success.
  EXPECT_EQ(nu_crv_compat_nbs(2, missing), ~1);
  nu_db_crv(&a);
  nu_db_crv(&b);
  nu_db_crv(&crv);
}

TEST_F(MultiSplineTest, CompatibleCurvesShareDegreesAndKnotsPieceByPiece)
{
  // Three curves on [0, 1] + [1, 2]; the first has a knot (0.45) neither of
  // the others has, so the second curve must get it back from the last.
  auto piece = [](int m, std::vector<double> inner, double a, double b) {
    return nurbs_test::buildSpline(nurbs_test::makeFixture("piece", m, 2, 0, nurbs_test::clampedKnots(m, inner, a, b)));
  };
  nu_curve* curves[3] = {curveOf({piece(3, {0.3, 0.45}, 0, 1), piece(2, {1.5}, 1, 2)}),
                         curveOf({piece(2, {0.6}, 0, 1), piece(3, {1.2, 1.2}, 1, 2)}),
                         curveOf({piece(3, {0.3, 0.8}, 0, 1), piece(3, {}, 1, 2)})};
  // The curves are changed in place, so 21 points of each are taken beforehand.
  std::vector<std::vector<std::vector<double>>> before(3);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i <= 20; ++i) before[static_cast<std::size_t>(c)].push_back(curvePoint(curves[c], 0.1 * i));
  EXPECT_EQ(nu_crv_compat(3, curves), 0);
  for (int k = 0; k < 2; ++k) {
    nu_spline* s[3];
    for (int c = 0; c < 3; ++c) s[c] = k == 0 ? curves[c]->bs0 : curves[c]->bs0->next;
    EXPECT_EQ(nu_q_bs2_compat(s[0], s[1]), 1) << "piece " << k;
    EXPECT_EQ(nu_q_bs2_compat(s[1], s[2]), 1) << "piece " << k;
    EXPECT_EQ(s[0]->m, 3);
  }
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i <= 20; ++i) {
      const auto p = curvePoint(curves[c], 0.1 * i);
      for (std::size_t x = 0; x < p.size(); ++x)
        EXPECT_NEAR(p[x], before[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)][x], 1e-9) << c << " " << i;
    }
  EXPECT_EQ(nu_crv_compat(1, curves), 0);
  for (nu_curve*& c : curves) nu_db_crv(&c);
}

TEST_F(MultiSplineTest, ListsOfCurves)
{
  nu_crvs_list* list = nu_bld_crvl(curveOf({segment(0, 0, 1, 0, 0, 1)}));
  nu_crvl_app_crv(list, curveOf({segment(0, 1, 1, 1, 0, 1)}));
  nu_curve* continuous = curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 2, 0, 1, 2)});
  nu_crvl_crv(0.0, continuous, 0, &list);
  EXPECT_EQ(list->n, 3);
  EXPECT_EQ(continuous->nbs, 2);  // copied
  nu_db_crv(&continuous);

  // A curve with gaps comes apart into its connected pieces, in any order.
  nu_curve* gaps = curveOf({segment(5, 0, 6, 0, 0, 1), segment(0, 0, 1, 0, 1, 2), segment(4, 0, 5, 0, 2, 3),
                            segment(1, 0, 2, 0, 3, 4)});
  nu_crvs_list* pieces = nullptr;
  // Along x the pieces join as 4, 5, 6 and as 0, 1, 2: two curves. Each is parametrised from 10.0
  // and merged into one spline. The splines are taken out of gaps, whose empty shell still has to
  // be released.
  nu_crvl_crv(10.0, gaps, 1, &pieces);
  ASSERT_NE(pieces, nullptr);
  EXPECT_EQ(pieces->n, 2);
  EXPECT_EQ(gaps->nbs, 0);
  EXPECT_EQ(gaps->bs0, nullptr);
  for (nu_crvs* c = pieces->crvs0; c; c = c->next) {
    EXPECT_EQ(c->crv->nbs, 1);  // merged into one spline
    EXPECT_EQ(domains(c->crv).front().first, 10.0);
  }
  EXPECT_EQ(nu_check(O(pieces)), 0);
  nu_db_crv(&gaps);
  nu_db_crvl(&pieces);

  // The list into one curve, continuously parametrised.
  nu_curve* all = nu_crv_crvl(list);
  // 1 + 1 + 2 splines, each of parameter length 1, end at 4.0. The list is emptied but still has
  // to be released.
  EXPECT_EQ(all->nbs, 4);
  EXPECT_EQ(list->n, 0);
  EXPECT_EQ(domains(all).back().second, 4.0);
  nu_db_crv(&all);

  // Splitting entries at tangent breaks.
  nu_crvs_list* corners = nu_bld_crvl(
      curveOf({segment(0, 0, 1, 0, 0, 1), segment(1, 0, 1, 1, 1, 2), segment(1, 1, 1, 2, 2, 3)}));
  nu_crvl_app_crv(corners, nu_crv_bs(nurbs_test::buildSpline({"p", 1, 2, 0, {0, 1, 2}, {0, 0, 1, 0, 1, 1}})));
  // The first curve turns at (1, 0) and runs straight on at (1, 1), so it gives two entries; the
  // one-spline curve turns at t = 1 and gives two more.
  nu_crvl_split_crvs_g1(corners);
  EXPECT_EQ(corners->n, 4);
  EXPECT_EQ(nu_check(O(corners)), 0);
  nu_db_crvl(&list);
  nu_db_crvl(&corners);
}

TEST_F(MultiSplineTest, SpanSteppingAndEnds)
{
  nu_curve* crv = curveOf({nurbs_test::buildSpline({"c", 2, 2, 0, {0, 0, 1, 2, 2}, {0, 0, 1, 1, 2, 0, 3, 1}}),
                           segment(3, 1, 4, 1, 2, 3)});
  nu_spline* bs = nullptr;
  nu_cnode* node = nullptr;
  // nu_next_span_crv reads the current place from crv->bs and that spline's node, and hands the
  // next one back through bs and node. The test stores it as the new place before stepping on.
  crv->bs = crv->bs0;
  crv->bs0->node = crv->bs0->node0;
  ASSERT_EQ(nu_next_span_crv(crv, &bs, &node), 1);
  EXPECT_EQ(bs, crv->bs0);
  EXPECT_EQ(*node->t, 1.0);
  crv->bs0->node = node;
  ASSERT_EQ(nu_next_span_crv(crv, &bs, &node), 1);
  EXPECT_EQ(bs, crv->bs0->next);
  crv->bs = bs;
  EXPECT_EQ(nu_next_span_crv(crv, &bs, &node), 0);  // the end of an open curve
  EXPECT_EQ(bs, nullptr);
  // The failed step left the place at the second spline, so stepping back reaches the last span of
  // the first, which starts at 1.0.
  ASSERT_EQ(nu_prev_span_crv(crv, &bs, &node), 1);
  EXPECT_EQ(bs, crv->bs0);
  EXPECT_EQ(*node->t, 1.0);
  // Close enough to the end, the parameter is snapped to it, so t is exactly 3.0 afterwards.
  double t = 3.0 - 1e-12;
  EXPECT_EQ(nu_q_t_crv_e(crv, &t), 1);
  EXPECT_EQ(t, 3.0);
  t = 1.0;
  EXPECT_EQ(nu_q_t_crv_e(crv, &t), 0);
  EXPECT_EQ(nu_q_t_crv_e(nullptr, &t), -2);
  // The new coordinate goes last, and dropping coordinate 0 later shifts the rest down: (3.5, 1,
  // 7) at t = 2.5 becomes (1, 7).
  nu_crv_dim_up(crv, 7.0);
  EXPECT_EQ(crv->dim, 3);
  EXPECT_EQ(curvePoint(crv, 2.5)[2], 7.0);
  nu_crv_dim_down(crv, 0);
  EXPECT_EQ(curvePoint(crv, 2.5)[0], 1.0);
  nu_db_crv(&crv);
}

}  // namespace
