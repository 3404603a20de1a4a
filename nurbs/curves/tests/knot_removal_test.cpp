#include "nurbs/curves/knot_removal.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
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
  EXPECT_EQ(nu_bs_rem_knot(bs, 1e-9, 1), 0);
  EXPECT_EQ(bs->n, n);
  expectShape(f, bs, 1e-12, "refused");
  EXPECT_EQ(nu_bs_rem_knot(bs, 1e-9, 3), 0);
  EXPECT_EQ(nu_bs_rem_knot(bs, 0.0, 2), 1);
  EXPECT_EQ(bs->n, n - 1);
  // End knots are never removed.
  bs->node = bs->node0;
  EXPECT_EQ(nu_bs_rem_knot(bs, 1e9, 2), 0);
  bs->node = bs->noden;
  EXPECT_EQ(nu_bs_rem_knot(bs, 1e9, 2), 0);
  EXPECT_EQ(nu_bs_rem_knot(nullptr, 1.0, 1), 0);
  drop(bs);
}

}  // namespace
