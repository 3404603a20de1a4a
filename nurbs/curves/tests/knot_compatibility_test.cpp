/*
 * Checks the routines that bring two splines, or a list of them, to common knots, and for full
 * compatibility also to one degree, form and domain. They change the splines in place, so each
 * original shape is kept as a fixture and the result is read back and evaluated beside it with the
 * same reference evaluator. Where the domain has moved, a map takes new parameters to old ones
 * before points are compared. Rational results of the full pairwise call are compared as point
 * sets instead.
 */
#include "nurbs/curves/knot_compatibility.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using KnotCompatibilityTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::SplineFixture;

using nurbs_test::readBack;

// Lists the knots from node0 to noden, both included, with inner knots repeated by multiplicity.
// The extra end knots of a clamped spline lie outside this range, so a double knot at 0.5 on [0,
// 1] gives {0, 0.5, 0.5, 1}.
std::vector<double> domainKnots(const nu_spline* bs)
{
  std::vector<double> k;
  for (nu_cnode* c = bs->node0; c; c = c->next) {
    k.push_back(*c->t);
    if (c == bs->noden) break;
  }
  return k;
}

// The spline now traces at s what it traced before at map(s), over its
// new domain.
void expectSameCurve(const SplineFixture& before, const nu_spline* after, const std::function<double(double)>& map,
                     const std::string& what)
{
  const SplineFixture now = readBack(after);
  ReferenceSpline a(before), b(now);
  for (int i = 0; i <= 40; ++i) {
    const double s = b.start() + (b.end() - b.start()) * i / 40.0;
    const auto p = a.evaluate(map(s), 0, false)[0], q = b.evaluate(s, 0, false)[0];
    // The tolerance is absolute for small coordinates and relative for large ones. A failed
    // assertion leaves only this helper; the calling test goes on.
    for (std::size_t x = 0; x < p.size(); ++x) ASSERT_NEAR(p[x], q[x], 1e-9 * (1 + std::fabs(p[x]))) << what << " at " << s;
  }
}

// The spline now traces the point set it traced before (rational splines
// whose end weights were changed keep the set, not the parametrisation):
// every new sample lies on a dense sampling of the old curve, ends kept.
void expectSamePointSet(const SplineFixture& before, const nu_spline* after, const std::string& what)
{
  const SplineFixture now = readBack(after);
  ReferenceSpline a(before), b(now);
  std::vector<std::vector<double>> dense;
  for (int i = 0; i <= 20000; ++i) dense.push_back(a.evaluate(a.start() + (a.end() - a.start()) * i / 20000.0, 0, false)[0]);
  for (int i = 0; i <= 40; ++i) {
    const auto q = b.evaluate(b.start() + (b.end() - b.start()) * i / 40.0, 0, false)[0];
    double best = 1e300;
    for (const auto& p : dense) {
      double d = 0;
      for (std::size_t x = 0; x < p.size(); ++x) d += (p[x] - q[x]) * (p[x] - q[x]);
      best = std::min(best, d);
    }
    // A point between two dense samples can miss both by up to half their gap, so this bound is
    // far looser than the one for the ends.
    EXPECT_LT(std::sqrt(best), 1e-3) << what << " sample " << i;
    if (i == 0 || i == 40) {
      for (std::size_t x = 0; x < q.size(); ++x) EXPECT_NEAR(q[x], dense[i == 0 ? 0 : 20000][x], 1e-9) << what;
    }
  }
}

TEST_F(KnotCompatibilityTest, RefineMergesTheDistinctKnotsOnOneDomain)
{
  const SplineFixture fp = nurbs_test::makeFixture("p", 3, 2, 0, nurbs_test::clampedKnots(3, {0.25, 0.5, 0.5}, 0, 1));
  const SplineFixture fq = nurbs_test::makeFixture("q", 2, 2, 1, nurbs_test::clampedKnots(2, {1.0, 1.5}, 0, 2));
  nu_spline* p = nurbs_test::buildSpline(fp);
  nu_spline* q = nurbs_test::buildSpline(fq);
  // Relative to its domain q has knots at 0.5 and 0.75, so p gains 0.75, q gains 0.25, and q moves
  // onto p's [0, 1].
  EXPECT_EQ(nu_bs_kn_refine_eps(p, q, 1e-9), 0);
  // Only knot values are merged here, not their multiplicities, so repeats are dropped before
  // comparing. Taking the vector by value leaves the caller's list alone.
  auto distinct = [](std::vector<double> k) {
    k.erase(std::unique(k.begin(), k.end()), k.end());
    return k;
  };
  EXPECT_EQ(distinct(domainKnots(p)), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(distinct(domainKnots(q)), distinct(domainKnots(p)));
  EXPECT_EQ(p->node, p->node0);
  expectSameCurve(fp, p, [](double s) { return s; }, "p");
  // The new domain [0, 1] covers the old [0, 2], hence the factor 2.
  expectSameCurve(fq, q, [](double s) { return 2 * s; }, "q");
  // A missing spline or a negative tolerance is refused with 1.
  EXPECT_EQ(nu_bs_kn_refine_eps(p, nullptr, 0), 1);
  EXPECT_EQ(nu_bs_kn_refine_eps(p, q, -1), 1);
  nurbs_test::drop(p);
  nurbs_test::drop(q);
}

TEST_F(KnotCompatibilityTest, NearlyEqualKnotsStayApartInRefineAndMeetInKnCompat)
{
  const double eps = 1e-6;
  const SplineFixture fp = nurbs_test::makeFixture("p", 2, 2, 0, nurbs_test::clampedKnots(2, {0.5}, 0, 1));
  const SplineFixture fq = nurbs_test::makeFixture("q", 2, 2, 0, nurbs_test::clampedKnots(2, {0.5 + eps / 2}, 0, 1));
  nu_spline* p = nurbs_test::buildSpline(fp);
  nu_spline* q = nurbs_test::buildSpline(fq);
  // The inner knots differ by eps / 2, which is within the tolerance, so they count as one knot:
  // nothing is inserted and neither value moves.
  EXPECT_EQ(nu_bs_kn_refine_eps(p, q, eps), 0);
  EXPECT_EQ(p->n, 2);
  EXPECT_EQ(q->n, 2);
  EXPECT_NE(domainKnots(p)[1], domainKnots(q)[1]);
  nu_kn_compat_eps(p, 3 * eps, q, eps);  // p's tolerance is larger: p moves more
  // Each knot moves in proportion to its own tolerance, here 3 to 1. Of the gap of 5e-7, p's knot
  // covers 3.75e-7 and q's 1.25e-7.
  const double mean = 0.25 * 0.5 + 0.75 * (0.5 + eps / 2);
  EXPECT_DOUBLE_EQ(domainKnots(p)[1], mean);
  EXPECT_DOUBLE_EQ(domainKnots(q)[1], mean);
  EXPECT_EQ(domainKnots(p).front(), 0.0);
  EXPECT_EQ(domainKnots(q).back(), 1.0);
  nu_kn_compat_eps(p, 0, q, 0);  // no tolerance: nothing
  nurbs_test::drop(p);
  nurbs_test::drop(q);
}

TEST_F(KnotCompatibilityTest, MultiplicitiesAreRaisedToTheOthersCount)
{
  const SplineFixture fp = nurbs_test::makeFixture("p", 3, 3, 0, nurbs_test::clampedKnots(3, {0.5, 0.5}, 0, 1));
  const SplineFixture fq = nurbs_test::makeFixture("q", 3, 3, 0, nurbs_test::clampedKnots(3, {0.5, 0.7, 0.7, 0.7}, 0, 1));
  nu_spline* p = nurbs_test::buildSpline(fp);
  nu_spline* q = nurbs_test::buildSpline(fq);
  // At 0.5 p has two knots and q one, so q gains one.
  EXPECT_EQ(nu_bs_knmlt_compat_eps(p, q, NU_tol_knot), 0);
  EXPECT_EQ(domainKnots(q), (std::vector<double>{0, 0.5, 0.5, 0.7, 0.7, 0.7, 1}));
  EXPECT_EQ(domainKnots(p), (std::vector<double>{0, 0.5, 0.5, 1}));  // 0.7 is no common knot
  expectSameCurve(fq, q, [](double s) { return s; }, "q");
  EXPECT_EQ(nu_bs_knmlt_compat_eps(nullptr, q, 0), 1);
  nurbs_test::drop(p);
  nurbs_test::drop(q);
}

TEST_F(KnotCompatibilityTest, CompatibleSplinesShareDegreeFormDomainAndKnots)
{
  struct Case {
    SplineFixture p, q;
  };
  const std::vector<Case> cases = {
      {nurbs_test::makeFixture("quadratic", 2, 3, 0, nurbs_test::clampedKnots(2, {0.3, 0.6}, 0, 1)),
       nurbs_test::makeFixture("cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {1.0}, 0, 2))},
      {nurbs_test::makeFixture("rational", 2, 2, 1, nurbs_test::clampedKnots(2, {0.5}, 0, 1)),
       nurbs_test::makeFixture("polynomial", 2, 2, 0, nurbs_test::clampedKnots(2, {0.2, 0.2}, 0, 1))},
      {nurbs_test::makeFixture("homogeneous", 3, 2, -1, nurbs_test::clampedKnots(3, {1.4}, 1, 2)),
       nurbs_test::makeFixture("real", 2, 2, 1, nurbs_test::clampedKnots(2, {1.5, 2.5}, 1, 3))},
  };
  for (const Case& c : cases) {
    const std::string what = c.p.name + " + " + c.q.name;
    nu_spline* p = nurbs_test::buildSpline(c.p);
    nu_spline* q = nurbs_test::buildSpline(c.q);
    const ReferenceSpline rp(c.p), rq(c.q);
    // The common domain averages the two starts and the two ends: [0, 1] and [0, 2] give [0, 1.5].
    // It is taken from the fixtures, since the call rewrites both splines.
    const double h = 0.5 * (rp.start() + rq.start()), o = 0.5 * (rp.end() + rq.end());
    ASSERT_EQ(nu_bs_compat(p, q), 0) << what;
    EXPECT_EQ(p->m, q->m) << what;
    EXPECT_EQ(p->n, q->n) << what;
    EXPECT_EQ(p->rat, q->rat) << what;
    EXPECT_EQ(nu_q_bs2_compat(p, q), 1) << what;
    EXPECT_EQ(domainKnots(p), domainKnots(q)) << what;
    EXPECT_DOUBLE_EQ(*p->node0->t, h) << what;
    EXPECT_DOUBLE_EQ(*q->noden->t, o) << what;
    auto mapTo = [h, o](const ReferenceSpline& r) {
      // Linear map from the common domain back to the spline's own: on [0, 1.5], s = 0.75 goes to
      // 1 for a spline from [0, 2]. The ends are captured by value, so the map does not depend on
      // r.
      return [h, o, a = r.start(), b = r.end()](double s) { return a + (s - h) / (o - h) * (b - a); };
    };
    // The form is read after the call, so a polynomial spline made rational to match its partner
    // is also compared as a point set.
    if (p->rat) {
      expectSamePointSet(c.p, p, what + " p");
      expectSamePointSet(c.q, q, what + " q");
    } else {
      expectSameCurve(c.p, p, mapTo(rp), what + " p");
      expectSameCurve(c.q, q, mapTo(rq), what + " q");
    }
    nurbs_test::drop(p);
    nurbs_test::drop(q);
  }
  EXPECT_EQ(nu_bs_compat(nullptr, nullptr), 1);
}

TEST_F(KnotCompatibilityTest, ListsBecomeCompatibleWithTheirFirstSpline)
{
  auto spline = [](int m, std::vector<double> inner, double a, double b) {
    return nurbs_test::buildSpline(nurbs_test::makeFixture("s", m, 2, 0, nurbs_test::clampedKnots(m, inner, a, b)));
  };
  // The second spline only needs the first's domain (same knots relative to
  // it); the third needs degree and knots, which the first then passes on.
  nu_curve* list = nurbs_test::curveOf({spline(3, {0.5}, 0, 1), spline(3, {1.5}, 1, 2), spline(2, {2.5, 3}, 2, 4)});
  // Read before the call, which moves this spline from [1, 2] to the first one's domain.
  const SplineFixture second = readBack(list->bs0->next);
  EXPECT_EQ(nu_bsl_compat_eps(list, NU_tol_knot), 0);
  nu_spline* s[3] = {list->bs0, list->bs0->next, list->bs0->next->next};
  EXPECT_EQ(nu_q_bs2_compat(s[0], s[1]), 1);
  EXPECT_EQ(nu_q_bs2_compat(s[0], s[2]), 1);
  // The third spline's knots 2.5 and 3 on [2, 4] lie at 0.25 and 0.5 of its domain, and raising it
  // from degree 2 to 3 makes both double. Unlike nu_bs_compat, the list call keeps the first
  // spline's domain instead of averaging.
  EXPECT_EQ(domainKnots(s[0]), (std::vector<double>{0, 0.25, 0.25, 0.5, 0.5, 1}));  // raised degree doubles 0.25
  expectSameCurve(second, s[1], [](double t) { return 1 + t; }, "second");

  nu_curve* one = nurbs_test::curveOf({spline(3, {0.5}, 0, 1)});
  // With a single spline there is nothing to match, so its knots stay as they were.
  EXPECT_EQ(nu_bsl_compat_eps(one, NU_tol_knot), 0);
  EXPECT_EQ(domainKnots(one->bs0), (std::vector<double>{0, 0.5, 1}));
  // A null list counts as success, whereas nu_bs_compat answers 1 for null splines.
  EXPECT_EQ(nu_bsl_compat_eps(nullptr, 0), 0);
  nu_db_crv(&list);
  nu_db_crv(&one);
}

}  // namespace
