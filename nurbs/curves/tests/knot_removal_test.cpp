/*
 * Checks knot removal as the inverse of insertion, along with the cases where it refuses, is
 * forced or divides the spline. nu_bs_rem_knot works on the knot at bs->node, so the tests first
 * put that pointer on the knot in question, either through an insertion that leaves it there or by
 * walking the chain. Its last argument selects the mode: 0 tests, 1 removes within the tolerance,
 * 2 removes regardless of it. Shapes are compared through a reference evaluator, built from the
 * fixture or from the spline read back.
 */
#include "nurbs/curves/knot_removal.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/knot_insertion.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nurbs_test;

class KnotRemoval : public KernelTest {};

// Compares the library's own evaluation of bs with the reference curve of the untouched fixture,
// at 51 parameters from one domain end to the other.
void expectShape(const SplineFixture& f, nu_spline* bs, double tol, const std::string& what)
{
  ReferenceSpline r(f);
  for (int i = 0; i <= 50; ++i) {
    const double t = r.start() + (r.end() - r.start()) * i / 50.0;
    std::vector<double> X(static_cast<std::size_t>(f.dim));
    ASSERT_GE(nu_eval1_0(t, O(bs), X.data()), 0);
    const auto want = r.evaluate(t, 0, false)[0];
    for (int k = 0; k < f.dim; ++k) EXPECT_NEAR(X[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], tol) << what << " at " << t;
  }
}

std::vector<double> knotsOf(const nu_spline* bs)
{
  std::vector<double> k;
  // Going back to the head of the chain first brings in the end copies that lie before node0.
  const nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (; c; c = c->next) k.push_back(*c->t);
  return k;
}

TEST_F(KnotRemoval, InsertedKnotsComeOutAgainAndTheShapeStays)
{
  for (const SplineFixture& f : splineCatalogue()) {
    ReferenceSpline r(f);
    const double u = r.start() + 0.37 * (r.end() - r.start());
    nu_spline* bs = buildSpline(f);
    const std::vector<double> before = knotsOf(bs);
    ASSERT_EQ(nu_bs_add_knot(u, 1, bs, NU_tol_knot), 1) << f.name;
    ASSERT_EQ(*bs->node->t, u) << f.name;
    const int n = bs->n;
    const std::vector<double> inserted = knotsOf(bs);
    EXPECT_EQ(nu_bs_rem_knot(bs, 1e-9, 0), 1) << f.name;  // a test changes nothing
    EXPECT_EQ(bs->n, n);
    EXPECT_EQ(knotsOf(bs), inserted);
    EXPECT_EQ(nu_bs_rem_knot(bs, 1e-9, 1), 1) << f.name;
    EXPECT_EQ(bs->n, n - 1);
    // Equality is exact: taking the node out must leave the remaining knot values untouched.
    EXPECT_EQ(knotsOf(bs), before) << f.name;
    expectShape(f, bs, 1e-9, f.name);
    drop(bs);
  }
}

TEST_F(KnotRemoval, ShapeChangingRemovalNeedsTheTolerance)
{
  const SplineFixture f = splineCatalogue()[2];  // clamped cubic, knots 0.5, 1.25, 2
  nu_spline* bs = buildSpline(f);
  nu_cnode* c = bs->node0;
  while (*c->t != 1.25) c = c->next;
  bs->node = c;
  const int n = bs->n;
  // The curve depends on the knot 1.25, so mode 1 returns 0 and leaves the spline as it was.
  EXPECT_EQ(nu_bs_rem_knot(bs, 1e-9, 1), 0);
  EXPECT_EQ(bs->n, n);
  expectShape(f, bs, 1e-12, "refused");
  EXPECT_EQ(nu_bs_rem_knot(bs, 1e-9, 3), 0);
  // Mode 3 above is not accepted and returns 0 like a refusal; mode 2 removes the same knot even
  // at tolerance 0.
  EXPECT_EQ(nu_bs_rem_knot(bs, 0.0, 2), 1);
  EXPECT_EQ(bs->n, n - 1);
  // End knots are never removed.
  bs->node = bs->node0;
  // The huge tolerance and mode 2 together rule out the shape as the ground for refusal. What
  // counts is the knot's place at the domain end.
  EXPECT_EQ(nu_bs_rem_knot(bs, 1e9, 2), 0);
  bs->node = bs->noden;
  EXPECT_EQ(nu_bs_rem_knot(bs, 1e9, 2), 0);
  EXPECT_EQ(nu_bs_rem_knot(nullptr, 1.0, 1), 0);
  drop(bs);
}

}  // namespace

namespace {

using namespace nurbs_test;

class KnotRemovalFurther : public KernelTest {};

// Samples of a spline through the reference evaluator (from the left at
// the domain's end).
std::vector<std::vector<double>> samples(const nu_spline* bs, int count = 40)
{
  const SplineFixture f = readBack(bs);
  const ReferenceSpline r(f);
  std::vector<std::vector<double>> out;
  for (int i = 0; i <= count; ++i) {
    const double t = r.start() + (r.end() - r.start()) * i / count;
    out.push_back(r.evaluate(t, 0, i == count)[0]);
  }
  return out;
}

void expectNear(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b, double tol,
                const std::string& what)
{
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t k = 0; k < a[i].size(); ++k) EXPECT_NEAR(a[i][k], b[i][k], tol) << what << " sample " << i;
}

TEST_F(KnotRemovalFurther, PeriodicSplinesStayPeriodicWhenAKnotNearTheWrapGoes)
{
  for (int rat : {0, -1, 1}) {
    // 0.5 and 9.5 lie in the first and last span of the domain [0, 10], right beside the wrap; 1.5
    // lies one span further in.
    for (double u : {0.5, 9.5, 1.5}) {
      const std::string what = "rat " + std::to_string(rat) + " u " + std::to_string(u);
      nu_spline* bs = periodicCubic(rat);
      const auto before = samples(bs);
      ASSERT_GE(nu_bs_add_knot(u, 1, bs, NU_tol_knot), 1) << what;
      ASSERT_EQ(nu_q_bsp(bs, NU_tol_knot, NU_tol_dist), 2) << what;
      const int n = bs->n;
      while (*bs->node->t != u) bs->node = bs->node->next;
      ASSERT_EQ(nu_bs_rem_knot(bs, 1e-9, 1), 1) << what;
      EXPECT_EQ(bs->n, n - 1) << what;
      EXPECT_EQ(nu_q_bsp(bs, NU_tol_knot, NU_tol_dist), 2) << what;
      EXPECT_EQ(*bs->node0->t, 0.0) << what;
      EXPECT_EQ(*bs->noden->t, 10.0) << what;
      expectNear(samples(bs), before, 1e-9, what);
      // A shape-changing removal there keeps the periodic structure too.
      bs->node = bs->node0->next;
      ASSERT_EQ(nu_bs_rem_knot(bs, 0.0, 2), 1) << what;
      // Counts both removals: the inserted knot taken out above and the knot after node0 forced
      // out here.
      EXPECT_EQ(bs->n, n - 2) << what;
      EXPECT_EQ(nu_q_bsp(bs, NU_tol_knot, NU_tol_dist), 2) << what;
      drop(bs);
    }
  }
}

// A periodic spline of degree 5 with three spans (fewer than its degree):
// three distinct control points repeated around the period [0, 3].
nu_spline* shortPeriodic(int rat)
{
  nu_spline* bs = nu_bld_bs_kn(2, nullptr, nullptr, 0, 5, 3, rat, 2, 1);
  const double C[3][3] = {{1, 0, 1}, {-0.5, 0.9, 1.5}, {-0.4, -1, 0.8}};
  int i = 0;
  for (nu_cnode* c = bs->node0; c; c = c->next, ++i) {
    // Nodes three apart get the same point, so the control points repeat with the period of three
    // spans.
    const double* q = C[i % 3];
    const double w = rat ? q[2] : 1.0;
    // For rat -1 the coordinates are stored multiplied by the weight, for rat 1 they stand plain
    // beside it. The second point's x of -0.5 with weight 1.5 is stored as -0.75 in the first case
    // and as -0.5 in the second.
    c->Pw[0] = rat == -1 ? q[0] * w : q[0];
    c->Pw[1] = rat == -1 ? q[1] * w : q[1];
    if (rat) c->Pw[2] = w;
  }
  return bs;
}

// With degree 5, the four nodes beyond each domain end outnumber the three spans, so the chain
// wraps round the period more than once and a knot change has to reach several copies.
TEST_F(KnotRemovalFurther, PeriodicSplinesWithFewerSpansThanTheDegreeStayPeriodic)
{
  for (int rat : {0, -1, 1}) {
    const std::string what = "rat " + std::to_string(rat);
    nu_spline* bs = shortPeriodic(rat);
    ASSERT_EQ(nu_q_bsp(bs, NU_tol_knot, NU_tol_dist), 2) << what;
    const auto before = samples(bs);
    ASSERT_GE(nu_bs_add_knot(1.5, 1, bs, NU_tol_knot), 1) << what;
    ASSERT_EQ(bs->n, 4) << what;
    while (*bs->node->t != 1.5) bs->node = bs->node->next;
    ASSERT_EQ(nu_bs_rem_knot(bs, 1e-9, 1), 1) << what;
    EXPECT_EQ(bs->n, 3) << what;
    EXPECT_EQ(nu_q_bsp(bs, NU_tol_knot, NU_tol_dist), 2) << what;
    EXPECT_EQ(bs->rat, rat) << what;
    expectNear(samples(bs), before, 1e-8, what);
    drop(bs);
  }
}

TEST_F(KnotRemovalFurther, AllRemovableKnotsGoAndNoOthers)
{
  const SplineFixture f = splineCatalogue()[2];  // clamped cubic, knots 0.5, 1.25, 2
  nu_spline* bs = buildSpline(f);
  const std::vector<double> original = readBack(bs).knots;
  for (double u : {0.7, 1.9, 2.6}) ASSERT_EQ(nu_bs_add_knot(u, 1, bs, NU_tol_knot), 1);
  // The result is a flag, not a count: three knots go and the call still returns 1.
  EXPECT_EQ(nu_bs_rem_kn_red(bs, 1e-9), 1);
  EXPECT_EQ(readBack(bs).knots, original);
  EXPECT_EQ(bs->node, bs->node0);
  EXPECT_EQ(nu_bs_rem_kn_red(bs, 1e-9), 0);
  EXPECT_EQ(nu_bs_rem_kn_red(nullptr, 1.0), 0);
  drop(bs);
}

TEST_F(KnotRemovalFurther, ExcessCopiesGoOnlyWhereTheCurveStaysPut)
{
  struct Case {
    std::string name;
    std::vector<double> knots, points;
    // The expected return value, and the span count afterwards with zero-length spans included.
    int removed, n;
  };
  // Cubics in the plane; at an interior run of four copies the control
  // points on either side of it are equal.
  const std::vector<double> six{0, 0, 1, 1, 2, 0, 3, 1, 4, 2, 5, 0};
  const std::vector<Case> cases{
      {"start", {0, 0, 0, 0, 1, 2, 2, 2}, six, 1, 2},
      {"end", {0, 0, 0, 1, 2, 2, 2, 2}, six, 1, 2},
      {"both ends and an interior copy", {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2},
       {0, 0, 1, 1, 2, 0, 3, 1, 4, 2, 4, 2, 5, 0, 6, 1, 7, 0, 8, 1}, 3, 4},
      {"interior, continuous", {0, 0, 0, 1, 1, 1, 1, 2, 2, 2}, {0, 0, 1, 1, 2, 0, 3, 1, 3, 1, 4, 2, 5, 0, 6, 1}, 1, 4},
  };
  for (const Case& c : cases) {
    const SplineFixture f{c.name, 3, 2, 0, c.knots, c.points};
    nu_spline* bs = buildSpline(f);
    const auto before = samples(bs);
    // In the third case twelve knots lose one copy each at 0, 1 and 2. Nine remain, and n = 9 - 2
    // * 3 + 1 = 4, of which two spans have zero length.
    EXPECT_EQ(nu_bs_rem_kn_mult(bs), c.removed) << c.name;
    EXPECT_EQ(bs->n, c.n) << c.name;
    // A spline linked to itself shows that nothing was split off.
    EXPECT_EQ(bs->next, bs) << c.name;
    expectNear(samples(bs), before, 1e-12, c.name);
    drop(bs);
  }
}

TEST_F(KnotRemovalFurther, AnExcessCopyWhereTheCurveJumpsDividesTheSpline)
{
  const SplineFixture f{"jump", 3, 2, 0, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2},
                        {0, 0, 1, 1, 2, 0, 3, 1, 3, 4, 4, 2, 5, 0, 6, 1}};
  const ReferenceSpline r(f);
  nu_spline* bs = buildSpline(f);
  // The points beside the run, (3, 1) and (3, 4), differ, so dropping a copy would change the
  // curve. The spline is divided at 1 instead. The return value is 0 all the same, and the
  // division shows in the prev and next links.
  EXPECT_EQ(nu_bs_rem_kn_mult(bs), 0);
  ASSERT_NE(bs->prev, bs);
  nu_spline* front = bs->prev;
  EXPECT_EQ(front->prev, bs);
  EXPECT_EQ(*front->node0->t, 0.0);
  EXPECT_EQ(*front->noden->t, 1.0);
  EXPECT_EQ(*bs->node0->t, 1.0);
  EXPECT_EQ(*bs->noden->t, 2.0);
  const SplineFixture a = readBack(front), b = readBack(bs);
  for (double t : {0.0, 0.3, 0.99, 1.0}) {
    // At t = 1 the original has two values. The front piece must match the left one, (3, 1), so
    // the reference is taken from the left for t > 0; the next loop takes (3, 4) from the right.
    const auto want = r.evaluate(t, 0, t > 0)[0], have = ReferenceSpline(a).evaluate(t, 0, t == 1.0)[0];
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(have[k], want[k], 1e-12) << t;
  }
  for (double t : {1.0, 1.4, 2.0}) {
    const auto want = r.evaluate(t, 0, t == 2.0)[0], have = ReferenceSpline(b).evaluate(t, 0, t == 2.0)[0];
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(have[k], want[k], 1e-12) << t;
  }
  nu_db_bs(&front);
  drop(bs);

  nu_spline* flat = buildSpline({"zero length", 1, 2, 0, {1, 1}, {0, 0, 1, 1}});
  // Both knots are 1, so no span has positive length, and that is reported as -1 rather than 0.
  EXPECT_EQ(nu_bs_rem_kn_mult(flat), -1);
  drop(flat);
}

}  // namespace
