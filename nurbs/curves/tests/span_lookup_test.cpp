// Span lookups on long node chains in random parameter order: every lookup
// must choose the span the plain walk from the same hint chooses (ties at
// knots included), also after the chain or its knot values change.

#include "nurbs/curves/span_lookup.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/parametric.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/reparametrisation.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using SpanLookupTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

enum class Tie { Plain, Left, Right };

struct Found {
  const nu_cnode* node;
  int found;
};

// The hinted walk of nu_find_cnode and its variants, step by step (an open
// spline: no periodic wrap).
Found walkFind(double t, const nu_spline* bs, Tie tie)
{
  nu_cnode* h = bs->node ? bs->node : bs->node0;
  if (h == bs->noden) h = bs->noden->prev;
  if (!h->next || !h->prev || h->t == h->next->t) h = bs->node0;
  const bool forward = tie == Tie::Right ? t >= *h->next->t : t > *h->next->t;
  if (forward) {
    nu_cnode* p = h->next;
    int found = 0;
    while (p != bs->noden && p->next) {
      p = p->next;
      found = tie == Tie::Right ? t < *p->t : t <= *p->t;
      if (found) break;
    }
    return {p->prev, found};
  }
  if (tie == Tie::Left ? t > *h->t : t >= *h->t) return {h, 1};
  nu_cnode* c = h;
  int found = 0;
  while (c != bs->node0 && c->prev && !found) {
    c = c->prev;
    found = tie == Tie::Left ? t > *c->t : t >= *c->t;
  }
  return {c, found};
}

// The span [t_k, t_k+1) of nu_set_bs_t and nu_cnd_bs_t: the last node of
// node0 .. noden->prev whose knot is not above t (the end spans beyond).
const nu_cnode* spanOf(double t, const nu_spline* bs)
{
  const nu_cnode* c = bs->node0;
  while (c->next != bs->noden && t >= *c->next->t) c = c->next;
  return c;
}

// Long clamped and unclamped splines with double and triple interior knots.
std::vector<SplineFixture> longSplines()
{
  std::vector<double> inner;
  for (int i = 1; i < 90; ++i) {
    inner.push_back(0.5 * i);
    if (i % 7 == 0) inner.push_back(0.5 * i);
    if (i % 23 == 0) inner.push_back(0.5 * i);
  }
  std::vector<double> unclamped;
  for (int i = -2; i <= 120; ++i) unclamped.push_back(0.25 * i + (i % 5 == 0 ? 0.1 : 0.0));
  return {nurbs_test::makeFixture("long cubic", 3, 3, 0, nurbs_test::clampedKnots(3, inner, 0.0, 45.0)),
          nurbs_test::makeFixture("long rational quintic", 5, 2, 1, nurbs_test::clampedKnots(5, inner, 0.0, 45.0)),
          nurbs_test::makeFixture("long unclamped quadratic", 2, 2, 0, unclamped)};
}

// Knots, the values next to them (with neighbours), count random values
// inside and a few outside, in random order (fixed seed).
std::vector<double> parameters(const nu_spline* bs, unsigned seed, bool neighbours = true, int count = 600)
{
  const double a = *bs->node0->t, b = *bs->noden->t;
  std::vector<double> t;
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    t.push_back(*c->t);
    if (!neighbours) continue;
    t.push_back(std::nextafter(*c->t, -HUGE_VAL));
    t.push_back(std::nextafter(*c->t, HUGE_VAL));
  }
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> inside(a, b);
  for (int i = 0; i < count; ++i) t.push_back(inside(random));
  for (double x : {a - 3.0, a - 1e-9, b + 1e-9, b + 3.0}) t.push_back(x);
  std::shuffle(t.begin(), t.end(), random);
  return t;
}

// Runs every lookup over the parameters against the walks.
void expectTheWalksSpans(nu_spline* bs, unsigned seed, const std::string& name)
{
  const struct {
    int (*find)(double, nu_spline*);
    Tie tie;
  } finds[] = {{nu_find_cnode, Tie::Plain}, {nu_find_cnode_l, Tie::Left}, {nu_find_cnode_r, Tie::Right}};
  for (const auto& f : finds) {
    for (double t : parameters(bs, seed)) {
      const Found want = walkFind(t, bs, f.tie);
      EXPECT_EQ(f.find(t, bs), want.found) << name << " t=" << t;
      EXPECT_EQ(bs->node, want.node) << name << " t=" << t;
    }
  }
  for (double t : parameters(bs, seed + 1)) {
    const nu_cnode* want = spanOf(t, bs);
    EXPECT_EQ(nu_cnd_bs_t(bs, t), want) << name << " t=" << t;
    double x = t;
    nu_set_bs_t(bs, &x);
    if (t >= *bs->node0->t && t <= *bs->noden->t && bs->node != want) {
      // The current span keeps a t on its end knot.
      EXPECT_EQ(*bs->node->next->t, t) << name << " t=" << t;
    } else {
      EXPECT_EQ(bs->node, want) << name << " t=" << t;
    }
  }
}

TEST_F(SpanLookupTest, RandomOrderChoosesTheSpansOfTheWalk)
{
  unsigned seed = 5;
  for (const SplineFixture& fixture : longSplines()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nu_set_form_bs_value(bs, 0);
    expectTheWalksSpans(bs, ++seed, fixture.name);
    nu_db_bs(&bs);
  }
}

TEST_F(SpanLookupTest, RandomOrderEvaluationTakesTheAskedSideAtKnots)
{
  for (const SplineFixture& fixture : longSplines()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nu_set_form_bs_value(bs, 0);
    nurbs_test::ReferenceSpline ref(fixture);
    const int d = fixture.dim;
    std::vector<double> p(static_cast<std::size_t>(d)), d1(p), d2(p);
    for (double t : parameters(bs, 11, false, 200)) {
      if (t < ref.start() || t > ref.end()) continue;
      const bool onKnot = t > ref.start() && t < ref.end() &&
                          std::find(fixture.knots.begin(), fixture.knots.end(), t) != fixture.knots.end();
      for (int side : {1, -1}) {
        const auto want = ref.evaluate(t, 2, t >= ref.end() || (side < 0 && onKnot));
        double* out[3] = {p.data(), d1.data(), d2.data()};
        ASSERT_GE(nu_eval1_n(t, O(bs), side, 2, out), 0) << fixture.name;
        for (int k = 0; k < 3; ++k)
          for (int x = 0; x < d; ++x)
            EXPECT_NEAR(out[k][x], want[k][x], 1e-8 * (1.0 + std::fabs(want[k][x])))
                << fixture.name << " t=" << t << " side=" << side << " order=" << k;
      }
    }
    nu_db_bs(&bs);
  }
}

TEST_F(SpanLookupTest, LookupsFollowChangesOfTheChain)
{
  const SplineFixture fixture = longSplines()[0];
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nu_set_form_bs_value(bs, 0);
  expectTheWalksSpans(bs, 21, "built");
  // New nodes in the middle of the chain.
  for (double u : {3.3, 17.7, 17.8, 30.1}) ASSERT_GT(nu_bs_add_kn(u, 2, bs), 0);
  expectTheWalksSpans(bs, 22, "knots inserted");
  // The same nodes with new knot values.
  nu_bs_chv_ln(bs, -10.0, 80.0);
  expectTheWalksSpans(bs, 23, "domain changed");
  // A new spline, perhaps in the storage of the old one.
  nu_db_bs(&bs);
  SplineFixture other = fixture;
  for (double& k : other.knots) k = 2.0 * k - 7.0;
  bs = nurbs_test::buildSpline(other);
  nu_set_form_bs_value(bs, 0);
  expectTheWalksSpans(bs, 24, "rebuilt");
  nu_db_bs(&bs);
}

}  // namespace
