/*
 * Checks that knot insertion lengthens a spline's node chain without moving its curve. The shape
 * tests sample the curve, insert, then sample again over the domain, so they also depend on the
 * domain staying where it was. The returned count is compared with the growth of n, and a walk
 * over the chain checks knot order and shared storage. Periodic splines must also keep their wrap,
 * and knot-only nodes are checked without a shape comparison because their control points are
 * zero.
 */
#include "nurbs/curves/knot_insertion.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using KnotInsertionTest = nurbs_test::KernelTest;


using nurbs_test::drop;

// 200 points over the domain.
std::vector<double> samples(nu_spline* bs)
{
  // The result is one flat list with dim numbers per point, so two lists compare index by index as
  // long as dim stays the same.
  const double a = *bs->node0->t, b = *bs->noden->t;
  std::vector<double> out;
  std::vector<double> P(static_cast<std::size_t>(bs->dim));
  for (int i = 0; i < 200; ++i) {
    nu_eval_bs_0(a + (b - a) * i / 199.0, bs, P.data());
    out.insert(out.end(), P.begin(), P.end());
  }
  return out;
}

void expectSameShape(const std::vector<double>& before, nu_spline* bs, const std::string& what)
{
  std::vector<double> after = samples(bs);
  ASSERT_EQ(after.size(), before.size());
  double worst = 0;
  for (std::size_t k = 0; k < after.size(); ++k) worst = std::max(worst, std::fabs(after[k] - before[k]));
  EXPECT_LT(worst, 1e-9) << what;
}

// Equal neighbouring knots share one stored double; the node count matches n.
void expectKnotChain(const nu_spline* bs, const std::string& what)
{
  int nodes = 0;
  const nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (; c; c = c->next, ++nodes)
    if (c->next) {
      EXPECT_LE(*c->t, *c->next->t) << what;
      if (*c->t == *c->next->t) {
        // Pointers are compared, not just values: a run of equal knots has to hang on one double,
        // so that a write through one node moves the whole run.
        EXPECT_EQ(c->t, c->next->t) << what;
      }
    }
  // With n = 1 and m = 3 this gives 6 nodes, three at each end of a clamped cubic.
  EXPECT_EQ(nodes, bs->n + 2 * bs->m - 1) << what;
}

// The multiplicity of the knot value v.
int multiplicity(const nu_spline* bs, double v)
{
  int k = 0;
  const nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (; c; c = c->next) k += *c->t == v;
  return k;
}

TEST_F(KnotInsertionTest, InsertionKeepsEveryCatalogueSplineUnchanged)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    const std::vector<double> before = samples(bs);
    const double a = *bs->node0->t, b = *bs->noden->t, eps = 1e-6;
    const int m = bs->m;
    const std::string name = fixture.name;

    // Nothing at or near the ends.
    EXPECT_EQ(nu_bs_add_kn_eps(a + eps / 2, 1, bs, eps), 0) << name;
    EXPECT_EQ(nu_bs_add_kn_eps(b - eps / 2, 1, bs, eps), 0) << name;
    EXPECT_EQ(nu_bs_add_kn_eps(b + 1, 1, bs, eps), 0) << name;

    // A new value, then up to full multiplicity, then one more.
    const double u = a + 0.37 * (b - a);
    const int n0 = bs->n;
    EXPECT_EQ(nu_bs_add_kn_eps(u, 1, bs, eps), 1) << name;
    // The second argument is the multiplicity wanted, not the number of copies to add. One copy is
    // there already, so m - 1 are added.
    EXPECT_EQ(nu_bs_add_kn_eps(u + eps / 2, m, bs, eps), m - 1) << name;  // snaps to u
    EXPECT_EQ(multiplicity(bs, u), m) << name;
    EXPECT_EQ(nu_bs_add_kn_eps(u, m, bs, eps), 0) << name;
    EXPECT_EQ(nu_bs_add_kn_eps(u, m + 1, bs, eps), 1) << name;
    // For m = 3 the four calls add 1, 2, 0 and 1 knots, which makes 4 = m + 1.
    EXPECT_EQ(bs->n, n0 + m + 1) << name;
    expectSameShape(before, bs, name + ": new knot");

    // Near an existing interior knot: two more copies at its value.
    nu_cnode* inner = bs->node0->next;
    while (inner != bs->noden && (*inner->t == a || *inner->t == u)) inner = inner->next;
    // The search ends at noden when the spline has no interior knot besides u, and this part is
    // then skipped.
    if (inner != bs->noden) {
      const double v = *inner->t;
      const int s = multiplicity(bs, v);
      EXPECT_EQ(nu_bs_add_kn_eps(v - eps / 3, s + 2, bs, eps), 2) << name;
      EXPECT_EQ(multiplicity(bs, v), s + 2) << name;
      expectSameShape(before, bs, name + ": existing knot");
    }
    expectKnotChain(bs, name);
    drop(bs);
  }
}

TEST_F(KnotInsertionTest, PeriodicInsertionKeepsTheSplinePeriodic)
{
  for (int rat : {0, -1, 1}) {
    for (double u : {0.5, 1.0, 5.5, 9.25, 9.0}) {
      for (int mult : {1, 3}) {
        nu_spline* bs = nurbs_test::periodicCubic(rat);
        ASSERT_EQ(nu_q_bsp(bs, NU_tol_knot, NU_tol_dist), 2);
        const std::vector<double> before = samples(bs);
        const int n0 = bs->n;
        const std::string what = "rat " + std::to_string(rat) + " u " + std::to_string(u) +
                                 " mult " + std::to_string(mult);
        const int r = nu_bs_add_knot(u, mult, bs, NU_tol_knot);
        // The integers are already simple knots here, so one copy counts towards mult: u = 9.0
        // adds 2 for mult 3 and 0 for mult 1, while u = 9.25 adds the full 3 or 1.
        EXPECT_EQ(r, mult - (u == std::floor(u) ? 1 : 0))
            << what;
        EXPECT_EQ(bs->n, n0 + r) << what;
        EXPECT_EQ(nu_q_bsp(bs, NU_tol_knot, NU_tol_dist), 2) << what;
        expectSameShape(before, bs, what);
        expectKnotChain(bs, what);
        drop(bs);
      }
    }
  }
}

TEST_F(KnotInsertionTest, DispatchTypesAndKnotOnlyNodes)
{
  auto fixture = nurbs_test::makeFixture("bezier", 3, 2, 0, nurbs_test::clampedKnots(3, {}, 0.0, 1.0));
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  bs->ctype = NU_BEZIER;
  EXPECT_EQ(nu_bs_add_kn(0.5, 1, bs), 1);
  EXPECT_EQ(bs->ctype, NU_BEZIER);
  EXPECT_EQ(nu_bs_add_knot(0.25, 1, bs, NU_tol_knot), 1);
  // This call clears the type, where nu_bs_add_kn above left it alone.
  EXPECT_EQ(bs->ctype, 0);
  EXPECT_EQ(*bs->node->t, 0.25);
  EXPECT_EQ(nu_bs_add_knot(0.5, 1, nullptr, NU_tol_knot), 0);

  // Knot-only nodes: zeroed control points right after the run before u.
  EXPECT_EQ(nu_bs_ins_kn(0.75, 2, bs), 2);
  nu_cnode* c = bs->node0;
  while (*c->t < 0.75) c = c->next;
  EXPECT_EQ(c->t, c->next->t);
  EXPECT_EQ(c->Pw[0], 0.0);
  // One span at the start plus insertions of 1, 1 and 2 knots gives 5.
  EXPECT_EQ(bs->n, 5);
  expectKnotChain(bs, "knot-only");
  drop(bs);
}

}  // namespace
