/*
 * Divides, trims, extends, clamps, joins and transfers splines, and measures each result against
 * an untouched copy or a freshly built reference. Where the shape must survive, deviation compares
 * two splines over a parameter range; where nothing at all may change, nu_compare must return 0.
 * Division works in place: the spline passed in becomes the part after the cut and the part before
 * it is returned, so the tests keep a second spline to compare with. The tests own what they build
 * and what the calls return, and release it with drop or nu_delete.
 */
#include "nurbs/curves/spline_division.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using DivisionTest = nurbs_test::KernelTest;

using nurbs_test::drop;

using nurbs_test::deviation;
const auto at = nurbs_test::pointAt;

// A degree 1 spline in the plane from (x0, 0) to (x1, 0) over [t0, t1]. With the default domain
// and line(0, 1), the x coordinate equals the parameter, so expected points can be read straight
// off the knots.
nu_spline* line(double x0, double x1, double t0 = 0, double t1 = 1)
{
  return nurbs_test::buildSpline({"line", 1, 2, 0, {t0, t1}, {x0, 0, x1, 0}});
}

TEST_F(DivisionTest, DividedPiecesEvaluateLikeTheWhole)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* original = nurbs_test::buildSpline(fixture);
    const double a = *original->node0->t, b = *original->noden->t;
    const double knot = *nu_bs_node_at(original, 1)->t;
    // One cut falls exactly on an existing knot, the other at 61% of the domain, so both a present
    // knot and an arbitrary parameter are tried.
    for (double t : {knot, a + 0.61 * (b - a)}) {
      const std::string what = fixture.name + " at " + std::to_string(t);
      nu_spline* bs = nu_bs_copy(original, nullptr, nullptr);
      nu_spline* first = nu_bs_div(bs, t);
      ASSERT_NE(first, nullptr) << what;
      ASSERT_NE(first, bs) << what;
      EXPECT_EQ(first->next, bs) << what;
      EXPECT_EQ(bs->prev, first) << what;
      EXPECT_EQ(*first->noden->t, t) << what;
      EXPECT_EQ(*bs->node0->t, t) << what;
      EXPECT_NE(first->noden->t, bs->node0->t) << what;  // separate knot records
      EXPECT_EQ(nu_check(O(first)), 0) << what;
      EXPECT_EQ(nu_check(O(bs)), 0) << what;
      EXPECT_LT(deviation(first, original, a, t), 1e-9) << what;
      EXPECT_LT(deviation(bs, original, t, b), 1e-9) << what;
      drop(first);
      drop(bs);
    }
    // Within the knot tolerance of the ends: nothing before, all after.
    nu_spline* bs = nu_bs_copy(original, nullptr, nullptr);
    // The two ends answer differently: null at the start because there is no part before the cut,
    // and bs itself at the end because the whole spline lies before it. No second spline arises in
    // either case, so bs is dropped just once below.
    EXPECT_EQ(nu_bs_div(bs, a + NU_tol_knot / 2), nullptr) << fixture.name;
    EXPECT_EQ(nu_bs_div(bs, b - NU_tol_knot / 2), bs) << fixture.name;
    EXPECT_EQ(bs->n, original->n) << fixture.name;
    EXPECT_LT(deviation(bs, original, a, b), 1e-9) << fixture.name;

    // Trimming: the whole domain is an unchanged copy, a range its piece.
    nu_spline* whole = nu_bs_trim(a - 1, b + 1, bs);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(nu_compare(O(whole), O(bs)), 0) << fixture.name;
    // For a domain [0, 1] this asks for [0.2, 0.7]. The piece keeps the parameters of the
    // original, so both can be evaluated at the same t.
    nu_spline* piece = nu_bs_trim(a + 0.2 * (b - a), a + 0.7 * (b - a), original);
    ASSERT_NE(piece, nullptr);
    EXPECT_NEAR(*piece->node0->t, a + 0.2 * (b - a), 1e-12);
    EXPECT_LT(deviation(piece, original, *piece->node0->t, *piece->noden->t), 1e-9) << fixture.name;
    // A range wholly past the end has no overlap with the domain and gives null, unlike the
    // overhanging range above, which is cut back to the domain.
    EXPECT_EQ(nu_bs_trim(b + 1, b + 2, original), nullptr);
    for (nu_spline* s : {original, bs, whole, piece}) drop(s);
  }
}

TEST_F(DivisionTest, PeriodicDivisionWrapsAndTheGenericDivideReachesSplines)
{
  nu_spline* reference = nurbs_test::periodicCubic();
  nu_spline* bs = nurbs_test::periodicCubic();
  nu_spline* first = nu_bs_div(bs, 3.5 + 10 * 1e6);  // a million periods on
  ASSERT_NE(first, nullptr);
  // The parameter is reduced by whole periods of 10, from 10000003.5 to 3.5. The loose 1e-6 leaves
  // room for rounding at that magnitude.
  EXPECT_NEAR(*first->noden->t, 3.5, 1e-6);
  EXPECT_LT(deviation(first, reference, 0, *first->noden->t), 1e-6);
  drop(first);

  nu_ob* generic = nu_divide1(O(bs), 7.0);
  ASSERT_NE(generic, nullptr);
  // By now bs has been divided again and starts at 7, so the lower bound is 7 - 3.5 = 3.5, where
  // the first division left its start.
  EXPECT_LT(deviation(reinterpret_cast<nu_spline*>(generic), reference, *bs->node0->t - 3.5, 7.0), 1e-9);
  EXPECT_LT(deviation(bs, reference, 7.0, 10.0), 1e-9);
  for (nu_ob* ob : {generic, O(bs), O(reference)}) nu_delete(&ob);

  // Shifting the window right then left restores points and knots.
  nu_spline* p = nurbs_test::periodicCubic();
  nu_spline* q = nurbs_test::periodicCubic();
  EXPECT_EQ(nu_bsp_loop_right(p), 1);
  EXPECT_EQ(*p->node0->t, 1.0);
  // The window has moved on by one knot, so the comparison covers just the stretch from 1 to 10
  // that p still shares with q.
  EXPECT_LT(deviation(p, q, 1.0, 10.0), 1e-9);
  EXPECT_EQ(nu_bsp_loop_left(p), 1);
  EXPECT_EQ(nu_compare(O(p), O(q)), 0);
  nu_spline* open = line(0, 1);
  // A spline that is not periodic has no window to shift, which the return value 0 reports.
  EXPECT_EQ(nu_bsp_loop_right(open), 0);
  for (nu_spline* s : {p, q, open}) drop(s);
}

TEST_F(DivisionTest, EndMovesExtendCutAndClamp)
{
  nu_spline* l = line(0, 1);
  EXPECT_EQ(nu_bs_xtd_right(l, 2.0), 1);
  EXPECT_EQ(*l->noden->t, 2.0);
  EXPECT_EQ(l->noden->Pw[0], 2.0);
  // The same call also shortens: 0.5 lies inside the last span, so the end comes back from 2 to
  // 0.5 and the end point follows.
  EXPECT_EQ(nu_bs_xtd_right(l, 0.5), 1);
  EXPECT_EQ(l->noden->Pw[0], 0.5);
  EXPECT_EQ(nu_bs_xtd_right(l, -1.0), 0);  // not beyond the start of the last span

  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* original = nurbs_test::buildSpline(fixture);
    nu_spline* bs = nu_bs_copy(original, nullptr, nullptr);
    const double a = *bs->node0->t, b = *bs->noden->t;
    // Clamping both ends keeps the curve; a clamped spline is left alone.
    EXPECT_EQ(nu_bs_mek(bs, 0), 0) << fixture.name;
    EXPECT_EQ(nu_q_bs_mek(bs), 1) << fixture.name;
    EXPECT_LT(deviation(bs, original, a, b), 1e-9) << fixture.name;
    nu_spline* clamped = nu_bs_copy(bs, nullptr, nullptr);
    EXPECT_EQ(nu_bs_mek(bs, 0), 0);
    EXPECT_EQ(nu_compare(O(bs), O(clamped)), 0) << fixture.name;
    // Extending both ends keeps the old shape and clamps at the new ends.
    const double w = b - a;
    // Unlike nu_bs_trim, which stops at the domain, this call moves the ends outwards. A domain
    // [0, 1] becomes [-0.1, 1.2].
    EXPECT_EQ(nu_bs_end_trim(a - 0.1 * w, b + 0.2 * w, bs), 1) << fixture.name;
    EXPECT_EQ(*bs->node0->t, a - 0.1 * w);
    EXPECT_EQ(*bs->noden->t, b + 0.2 * w);
    EXPECT_EQ(nu_q_bs_mek(bs), 1) << fixture.name;
    EXPECT_LT(deviation(bs, original, a, b), 1e-7) << fixture.name;
    for (nu_spline* s : {original, bs, clamped}) drop(s);
  }
  drop(l);
}

TEST_F(DivisionTest, JoiningEndsAndExtendingToAPoint)
{
  struct Case {
    double gap;
    int expected;
  };
  // Both ends move to the middle of the gap whatever its size: x = 1.05 for 0.1 and x = 6 for 10.
  // The result 2 for the wide gap is therefore not a refusal; the ends are joined all the same.
  for (const Case& c : {Case{0.1, 0}, Case{10.0, 2}}) {
    nu_spline* p = line(0, 1);
    nu_spline* q = line(1 + c.gap, 2 + c.gap);
    EXPECT_EQ(nu_bs_join_ends(p, q), c.expected) << c.gap;
    const std::vector<double> end = at(p, *p->noden->t), start = at(q, *q->node0->t);
    EXPECT_NEAR(end[0], 1 + c.gap / 2, 1e-12) << c.gap;
    // Compared exactly, since the two splines must share the end point to the last bit.
    EXPECT_EQ(end, start) << c.gap;
    EXPECT_EQ(*p->noden->t, 1.0);
    drop(p);
    drop(q);
  }
  nu_spline* p = line(0, 1);
  nu_spline* q = nurbs_test::buildSpline({"3-D", 1, 3, 0, {0, 1}, {0, 0, 0, 1, 1, 1}});
  // A plane spline and one in space cannot be joined. The refused p is used again below.
  EXPECT_EQ(nu_bs_join_ends(p, q), -1);
  drop(q);

  // Extending to a point keeps the old part; a vanishing derivative refuses.
  const double target[2] = {3, 0};
  EXPECT_EQ(nu_bs_xtd_to_pt(p, target, 1), 1);
  EXPECT_EQ(at(p, *p->noden->t)[0], 3.0);
  EXPECT_NEAR(at(p, 0.5)[0], 0.5, 1e-12);
  // The last two control points coincide at (1, 0), so the end derivative 2 * (P2 - P1) is zero
  // and gives no direction in which to extend.
  nu_spline* flat = nurbs_test::buildSpline({"flat end", 2, 2, 0, {0, 0, 1, 1}, {0, 0, 1, 0, 1, 0}});
  nu_spline* before = nu_bs_copy(flat, nullptr, nullptr);
  EXPECT_EQ(nu_bs_xtd_to_pt(flat, target, 1), 0);
  EXPECT_EQ(nu_compare(O(flat), O(before)), 0);
  for (nu_spline* s : {p, flat, before}) drop(s);
}

TEST_F(DivisionTest, TransferKeepsTheTargetsLinks)
{
  nu_spline* p = line(0, 1);
  nu_spline* neighbour = line(5, 6);
  // Ring p and neighbour.
  p->next = p->prev = neighbour;
  neighbour->next = neighbour->prev = p;
  nu_spline* q = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  nu_spline* expected = nu_bs_copy(q, nullptr, nullptr);
  // q is passed by address because the call consumes it and sets it to null. p takes over its
  // shape but stays in its own ring, and q needs no drop afterwards.
  EXPECT_EQ(nu_bs_transfer(p, &q), 0);
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(p->next, neighbour);
  EXPECT_EQ(nu_compare(O(p), O(expected)), 0);
  // Each spline becomes a ring of one again, so neither still points at the other when that one is
  // dropped.
  p->next = p->prev = p;
  neighbour->next = neighbour->prev = neighbour;
  for (nu_spline* s : {p, neighbour, expected}) drop(s);
}

}  // namespace
