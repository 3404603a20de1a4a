/*
 * Compares surface points, partial derivatives and normals from the kernel with an independent
 * ReferenceSurface built from the same fixture, and checks the span lookups that evaluation
 * depends on. The usual path is fixture, buildSurface, a lookup that places s->node on the knot
 * span holding (u, v), evaluation into caller storage, comparison through expectNear, then drop.
 * Tests that call nu_eval_bisp at chosen parameters run a lookup first, because s->node is state
 * shared between the two. The last two tests examine the lookups themselves: span choice at knots,
 * wrapping, and rejected parameters.
 */
#include "nurbs/surfaces/surface_eval.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_lookup.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SurfaceEvalTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;

// The tolerance is part absolute, part relative: with scale 10 an expected 0 may be off by 1e-8,
// an expected 90 by 1e-7.
void expectNear(const double* got, const std::vector<double>& want, double scale, const std::string& what)
{
  // The length of want sets how many coordinates are read, so got must hold at least that many.
  for (std::size_t x = 0; x < want.size(); ++x)
    EXPECT_NEAR(got[x], want[x], 1e-9 * (scale + std::fabs(want[x]))) << what << " coordinate " << x;
}

// Parameters inside the domain, on inner knots and at both ends.
std::vector<double> samples(const std::vector<double>& knots, double lo, double hi)
{
  std::vector<double> s = {lo, hi, lo + 0.37 * (hi - lo), lo + 0.81 * (hi - lo)};
  // A repeated inner knot is added once per copy, which only repeats a sample. The strict
  // comparison keeps out the ends, already in the list.
  for (double k : knots)
    if (k > lo && k < hi) s.push_back(k);
  return s;
}

TEST_F(SurfaceEvalTest, EveryPartialUpToOrderFourMatchesTheReference)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* s = nurbs_test::buildSurface(f);
    ReferenceSurface ref(f);
    const int n = 4;
    for (double u : samples(f.uknots, f.umin(), f.umax()))
      for (double v : samples(f.vknots, f.vmin(), f.vmax())) {
        auto want = ref.evaluate(u, v, n, n);
        // On the span [k, k+1) holding the parameter (right-hand limits).
        std::vector<double> storage(static_cast<std::size_t>(15 * f.dim));
        std::vector<double*> out;
        // Slots run with the v order k outside and the u order i inside, keeping i + k <= 4: 5 + 4
        // + 3 + 2 + 1 = 15 vectors. out.size() is read before the push, so it is the index of the
        // slot being added.
        for (int k = 0; k <= n; ++k)
          for (int i = 0; i <= n - k; ++i) out.push_back(&storage[out.size() * static_cast<std::size_t>(f.dim)]);
        // The lookup may change the parameters it is given, so it works on copies and the
        // originals remain for the comparison.
        double uu = u, vv = v;
        s->node = nu_snd_srf_uv_mod(s, &uu, &vv);
        if (uu != u || vv != v) continue;  // the end of a closed direction wraps to its start
        ASSERT_EQ(nu_eval_bisp(u, v, n, n, s, out.data()), 1) << f.name;
        std::size_t slot = 0;
        for (int k = 0; k <= n; ++k)
          for (int i = 0; i <= n - k; ++i, ++slot)
            expectNear(out[slot], want[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], 10.0,
                       f.name + " u=" + std::to_string(u) + " v=" + std::to_string(v) + " i=" +
                           std::to_string(i) + " k=" + std::to_string(k));
      }
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceEvalTest, TriangleLayoutsAndTables)
{
  SurfaceFixture f = nurbs_test::surfaceCatalogue()[1];
  nu_surface* s = nurbs_test::buildSurface(f);
  ReferenceSurface ref(f);
  const double u = 0.63, v = 0.55;
  auto want = ref.evaluate(u, v, 2, 2);
  // Each order entry is (u order, v order) in the sequence the evaluator writes. The total order
  // is capped by the larger of du and dv, and each direction by its own limit: for (2, 1) that
  // leaves out (0, 2) but keeps (1, 1).
  struct Case {
    int du, dv;
    std::vector<std::pair<int, int>> order;
  } cases[] = {
      {1, 1, {{0, 0}, {1, 0}, {0, 1}}},
      {2, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}},
      {2, 1, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
      {1, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
  };
  for (const Case& c : cases) {
    // One vector more than the layout needs is allocated and filled with 7. For (1, 1) the results
    // take doubles 0 to 8, and double 9 must still be 7 afterwards.
    std::vector<double> storage(c.order.size() * 3 + 3, 7.0);
    std::vector<double*> out;
    for (std::size_t k = 0; k <= c.order.size(); ++k) out.push_back(&storage[k * 3]);
    double uu = u, vv = v;
    nu_set_srf_uv(s, &uu, &vv);
    ASSERT_EQ(nu_eval_bisp(u, v, c.du, c.dv, s, out.data()), 1);
    for (std::size_t k = 0; k < c.order.size(); ++k)
      expectNear(out[k], want[static_cast<std::size_t>(c.order[k].first)][static_cast<std::size_t>(c.order[k].second)], 10.0,
                 "layout " + std::to_string(c.du) + "," + std::to_string(c.dv));
    EXPECT_EQ(storage[c.order.size() * 3], 7.0) << "wrote past the triangle";
  }
  // A derivative table of order 2: i steps along unext, then k along vnext.
  double vectors[3][3][3] = {};
  // These nodes are not part of the surface's knot net. They only carry the links and the Pw
  // targets, and the null links at index 2 end the table.
  nu_snode nodes[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      nodes[i][k].Pw = vectors[i][k];
      nodes[i][k].unext = i < 2 ? &nodes[i + 1][k] : nullptr;
      nodes[i][k].vnext = k < 2 ? &nodes[i][k + 1] : nullptr;
    }
  EXPECT_EQ(nu_eval_srf(u, v, 2, 2, s, &nodes[0][0]), 1);
  // Only entries with i + k <= 2 are compared, the triangle of total order 2 within the 3 x 3
  // table.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; i + k <= 2; ++k) expectNear(vectors[i][k], want[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], 10.0, "table");
  nurbs_test::drop(s);
}

TEST_F(SurfaceEvalTest, DerivativesAboveTheDegreeVanishForPolynomials)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  // Filled with ones, so the exact zeros expected below have to be written by the evaluator.
  std::vector<double> storage(6 * 3, 1.0);
  double* out[6];
  for (int i = 0; i < 6; ++i) out[i] = &storage[static_cast<std::size_t>(i) * 3];
  ASSERT_EQ(nu_eval_bisp(0.3, 0.7, 5, 0, s, out), 1);
  // The third u derivative is nonzero and orders 4 and 5 vanish, as for degree 3 in u.
  for (int i = 4; i < 6; ++i)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(out[i][x], 0.0);
  EXPECT_NE(nu_v_len(out[3], 3), 0.0);
  nurbs_test::drop(s);
}

TEST_F(SurfaceEvalTest, ZeroWeightFailsInsteadOfDividing)
{
  SurfaceFixture f = nurbs_test::makeSurface("w", 1, 1, 3, -1, {0, 1}, {0, 1});
  // Points are stored as four numbers with the weight last, hence the start at 3 and the stride of
  // 4. With all weights zero the denominator vanishes at any parameter.
  for (std::size_t k = 3; k < f.points.size(); k += 4) f.points[k] = 0.0;
  nu_surface* s = nurbs_test::buildSurface(f);
  double P[3];
  EXPECT_EQ(nu_eval_srf_0(0.5, 0.5, s, P), -1);
  nurbs_test::drop(s);
}

TEST_F(SurfaceEvalTest, EvaluationSlotOrdersByTotalOrderAndHonoursQuadrants)
{
  SurfaceFixture f = nurbs_test::makeSurface("C0 in u", 1, 2, 3, 0, {0, 1, 2}, {0, 0.5, 1.5, 2});
  nu_surface* s = nurbs_test::buildSurface(f);
  ReferenceSurface ref(f);
  double d[10][3];
  double* out[10];
  for (int i = 0; i < 10; ++i) out[i] = d[i];
  // Sorted by total order first, then by falling u order. This differs from nu_eval_bisp, which
  // finishes all u orders before raising the v order.
  const std::pair<int, int> order[10] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}, {3, 0}, {2, 1}, {1, 2}, {0, 3}};
  // Inside a patch: 0 and the reference in total order.
  EXPECT_EQ(nu_eval2_n(0.4, 0.9, O(s), 1, 3, out), 0);
  auto want = ref.evaluate(0.4, 0.9, 3, 3);
  for (int k = 0; k < 10; ++k) expectNear(d[k], want[static_cast<std::size_t>(order[k].first)][static_cast<std::size_t>(order[k].second)], 10.0, "slot");
  // On the interior u knot of a degree-1 direction: 1, and the quadrant
  // picks the side of Su.
  struct Q {
    int quadrant;
    bool leftU, leftV;
  } quadrants[] = {{1, false, false}, {2, true, false}, {3, true, true}, {4, false, true}};
  // v = 0.5 is an inner knot too, but the v degree is 2, so the crease lies across u alone. The
  // reference takes the left-hand limit in a direction where its flag is true: quadrant 2 means u
  // from below and v from above.
  for (const Q& q : quadrants) {
    EXPECT_EQ(nu_eval2_n(1.0, 0.5, O(s), q.quadrant, 1, out), 1) << q.quadrant;
    auto side = ref.evaluate(1.0, 0.5, 1, 1, q.leftU, q.leftV);
    expectNear(d[1], side[1][0], 10.0, "Su of quadrant " + std::to_string(q.quadrant));
    expectNear(d[2], side[0][1], 10.0, "Sv of quadrant " + std::to_string(q.quadrant));
  }
  // A negative derivative order is refused with -1.
  EXPECT_EQ(nu_eval2_n(0.5, 0.5, O(s), 1, -1, out), -1);
  nurbs_test::drop(s);
}

TEST_F(SurfaceEvalTest, ClosedDirectionsWrapAndTakeTheOtherSideOfTheSeam)
{
  SurfaceFixture f = nurbs_test::cylinder();
  nu_surface* s = nurbs_test::buildSurface(f);
  ReferenceSurface ref(f);
  double P[3], Q[3];
  // The period in u is 4, so 13.5 comes back to 1.5 after three turns.
  EXPECT_EQ(nu_eval_srf_0(1.5 + 4.0 * 3, 1.0, s, P), 1);
  expectNear(P, ref.point(1.5, 1.0), 1.0, "wrapped");
  // Quadrant 2 at u = umin comes from the last span: the same point.
  double* out[3] = {Q, nullptr, nullptr};
  // Order 0 asks for the point alone, so the two derivative entries can be null.
  EXPECT_EQ(nu_eval2_n(0.0, 1.0, O(s), 2, 0, out), 0);
  expectNear(Q, ref.point(4.0, 1.0), 1.0, "seam from below");
  nurbs_test::drop(s);
}

TEST_F(SurfaceEvalTest, NormalsWithTheLimitRuleAtCollapsedEdges)
{
  nu_surface* sphere = nurbs_test::buildSurface(nurbs_test::sphere());
  double P[3], N[3], M[3];
  // At the south pole (polev 1 or 3): the limit normal, status 0.
  EXPECT_EQ(nu_eval_srf_0_n(0.7, 0.0, sphere, P, N), 0);
  EXPECT_NEAR(nu_v_len(P, 3), 1.0, 1e-12);
  // At the pole the u derivative vanishes and the cross product gives no direction. The normal a
  // tiny step inside the surface serves as the expected limit; the null argument leaves out the
  // point.
  ASSERT_EQ(nu_eval_srf_0_n(0.7, 1e-6, sphere, nullptr, M), 0);
  EXPECT_GT(nu_v_dot(N, M, 3), 1.0 - 1e-6);
  EXPECT_NEAR(std::fabs(N[2]), 1.0, 1e-9);
  // The north pole likewise.
  EXPECT_EQ(nu_eval_srf_0_n(3.1, 2.0, sphere, P, N), 0);
  ASSERT_EQ(nu_eval_srf_0_n(3.1, 2.0 - 1e-6, sphere, nullptr, M), 0);
  EXPECT_GT(nu_v_dot(N, M, 3), 1.0 - 1e-6);
  // A normal inside: radial.
  EXPECT_EQ(nu_eval_srf_0_n(1.3, 0.8, sphere, P, N), 0);
  EXPECT_NEAR(std::fabs(nu_v_dot(N, P, 3)), 1.0, 1e-12);
  double mid[3];
  EXPECT_EQ(nu_eval_srf_norm_mid(sphere, mid, N), 0);
  nurbs_test::drop(sphere);

  // A cone apex through the generic protocol: a limit normal, result 1,
  // the same from every quadrant.
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  // Unlike at a smooth pole, the limit normal at an apex depends on the ruling, so the expected
  // value is taken at the same u, just above v = 0. At u = 0, quadrants 2 and 3 approach from
  // across the seam.
  for (double u : {0.0, 1.0, 2.5}) {
    double expected[3];
    ASSERT_EQ(nu_eval_srf_n(u, 1e-7, cone, expected), 0);
    for (int q = 1; q <= 4; ++q) {
      EXPECT_EQ(nu_eval2_normal(u, 0.0, O(cone), q, N), 1) << "quadrant " << q;
      EXPECT_GT(nu_v_dot(N, expected, 3), 1.0 - 1e-5) << "quadrant " << q << " u " << u;
    }
  }
  EXPECT_EQ(nu_eval_srf_n(0.5, 0.5, nullptr, N), -1);
  nurbs_test::drop(cone);
}

TEST_F(SurfaceEvalTest, EvaluationDataRecord)
{
  SurfaceFixture f = nurbs_test::sphere();
  nu_surface* s = nurbs_test::buildSurface(f);
  ReferenceSurface ref(f);
  double uv[2] = {1.3, 0.7};
  double P[3], Pu[3], Pv[3], N[3];
  // The nodes point at the same P, Pu and Pv arrays as the record, so values written through the
  // table are also seen through the record.
  nu_snode nodes[3] = {};
  nodes[0].Pw = P;
  nodes[0].unext = &nodes[1];
  nodes[0].vnext = &nodes[2];
  nodes[1].Pw = Pu;
  nodes[2].Pw = Pv;
  nu_srfdat data{s, uv, P, Pu, Pv, N, &nodes[0], nullptr};
  // The record holds a pointer to uv, so any wrapping done by the lookup reaches the evaluation as
  // well.
  s->node = nu_snd_srf_uv_mod(s, &uv[0], &uv[1]);
  EXPECT_EQ(nu_eval_srfd_spsp(&data), 1);
  auto want = ref.evaluate(uv[0], uv[1], 1, 1);
  expectNear(Pu, want[1][0], 1.0, "Pu");
  EXPECT_NEAR(std::fabs(nu_v_dot(N, P, 3)), 1.0, 1e-12) << "the sphere's normal is radial";
  data.srf = nullptr;
  EXPECT_EQ(nu_eval_srfd_spsp(&data), 0);
  nurbs_test::drop(s);
}

TEST_F(SurfaceEvalTest, PlanePatchesAndUnitSquareMaps)
{
  SurfaceFixture f = nurbs_test::makeSurface("plane", 1, 1, 3, 0, {2, 3}, {5, 7});
  f.stype = 1;
  nu_surface* s = nurbs_test::buildSurface(f);
  EXPECT_EQ(nu_q_pln(s), 1);
  ReferenceSurface ref(f);
  double P[3];
  // A parameter 1e-11 outside the domain still counts as inside. At 1e-9 outside the result is 0,
  // yet the extrapolated point is written.
  EXPECT_EQ(nu_eval_pln(2.0 - 1e-11, 5.0, s, P), 1);
  EXPECT_EQ(nu_eval_pln(2.0 - 1e-9, 5.0, s, P), 0);
  std::vector<double> want = {0, 0, 0};
  {
    // The extrapolated bilinear point.
    auto corner = ref.point(2.0, 5.0);
    auto next = ref.point(3.0, 5.0);
    // The u range has width 1, so u = 2 - 1e-9 lies at the fraction -1e-9 along the edge from
    // corner to next.
    for (int x = 0; x < 3; ++x) want[static_cast<std::size_t>(x)] = corner[static_cast<std::size_t>(x)] - 1e-9 * (next[static_cast<std::size_t>(x)] - corner[static_cast<std::size_t>(x)]);
  }
  expectNear(P, want, 1.0, "extrapolated");
  EXPECT_EQ(nu_eval_srf_0(2.5, 6.0, s, P), 1);
  expectNear(P, ref.point(2.5, 6.0), 1.0, "plane");
  double st[2] = {0.25, 0.5}, uv[2];
  // The domain is [2, 3] x [5, 7]: 2 + 0.25 * 1 = 2.25 and 5 + 0.5 * 2 = 6.
  nu_uv01_to_uv(st, s, uv);
  EXPECT_DOUBLE_EQ(uv[0], 2.25);
  EXPECT_DOUBLE_EQ(uv[1], 6.0);
  EXPECT_EQ(nu_uv_to_uv01(st, s, uv), 0);
  EXPECT_DOUBLE_EQ(st[0], 0.25);
  *s->noden->u = 2.0;  // zero width in u
  // With both u ends at 2 there is no width to divide by; the result is the middle, 0.5, and
  // status 1.
  EXPECT_EQ(nu_uv_to_uv01(st, s, uv), 1);
  EXPECT_EQ(st[0], 0.5);
  nurbs_test::drop(s);
}

TEST_F(SurfaceEvalTest, LookupsAlwaysEndOnANonEmptySpanHoldingTheParameter)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* s = nurbs_test::buildSurface(f);
    std::vector<double> us = samples(f.uknots, f.umin(), f.umax()), vs = samples(f.vknots, f.vmin(), f.vmax());
    for (int k = 0; k < 40; ++k) {  // jumps back and forth from the previous hint
      us.push_back(f.umin() + std::fmod(0.618 * k, 1.0) * (f.umax() - f.umin()));
      vs.push_back(f.vmin() + std::fmod(0.382 * k + 0.1, 1.0) * (f.vmax() - f.vmin()));
    }
    for (std::size_t k = 0; k < us.size(); ++k) {
      // The two lists can differ in length because their inner knots differ, so the v index wraps
      // around.
      double u = us[k], v = vs[k % vs.size()];
      ASSERT_EQ(nu_set_srf_uv(s, &u, &v), 1) << f.name;
      const nu_snode* c = s->node;
      // These two checks compare the knot pointers, not the values: two neighbouring nodes sharing
      // one knot would bound an empty span.
      EXPECT_NE(c->u, c->unext->u);
      EXPECT_NE(c->v, c->vnext->v);
      EXPECT_LE(*c->u, u);
      EXPECT_GE(*c->unext->u, u);
      EXPECT_LE(*c->v, v);
      EXPECT_GE(*c->vnext->v, v);
      double uu = u, vv = v;
      const nu_snode* d = nu_snd_srf_uv_mod(s, &uu, &vv);
      ASSERT_NE(d, nullptr);
      // Spans are half open, except that the last one also holds the end of the domain.
      EXPECT_TRUE(*d->u <= uu && (uu < *d->unext->u || d->unext->u == s->noden->u)) << f.name;
      EXPECT_NE(d->u, d->unext->u);
    }
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceEvalTest, LookupsTieBreakAtKnotLines)
{
  SurfaceFixture f = nurbs_test::makeSurface("double knot", 3, 2, 3, 0, nurbs_test::clamped(3, {1, 1}, 0, 2),
                                             nurbs_test::clamped(2, {1}, 0, 2));
  nu_surface* s = nurbs_test::buildSurface(f);
  auto spanU = [&]() { return std::make_pair(*s->node->u, *s->node->unext->u); };
  // Clearing the current node makes the first lookup start without a hint.
  s->node = nullptr;
  EXPECT_EQ(nu_find_snode(0.5, 0.5, s), 1);
  EXPECT_EQ(spanU(), std::make_pair(0.0, 1.0));
  EXPECT_EQ(nu_find_snode(1.0, 0.5, s), 1);  // the span holding 1 stays current
  EXPECT_EQ(spanU(), std::make_pair(0.0, 1.0));
  // The direction (1, 0) settles the tie at u = 1 in favour of the span ahead, whatever span was
  // current; (-1, 0) picks the one behind.
  EXPECT_EQ(nu_find_snode_dir(1.0, 0.5, 1.0, 0.0, s), 1);
  EXPECT_EQ(spanU(), std::make_pair(1.0, 2.0));
  EXPECT_EQ(nu_find_snode_dir(1.0, 0.5, -1.0, 0.0, s), 1);
  EXPECT_EQ(spanU(), std::make_pair(0.0, 1.0));
  // Beyond the end the lookup reports 0 but still leaves the nearest span, [1, 2], current.
  EXPECT_EQ(nu_find_snode(2.5, 0.5, s), 0);
  EXPECT_EQ(spanU(), std::make_pair(1.0, 2.0));
  // The [k, k+1) lookup without writing the surface.
  s->node = nullptr;
  double u = 1.0, v = 2.0;
  nu_snode* c = nu_snd_srf_uv_mod(s, &u, &v);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(*c->u, 1.0);
  EXPECT_NE(c->u, c->unext->u);
  EXPECT_EQ(*c->v, 1.0);
  EXPECT_EQ(s->node, nullptr);
  // Marked as closed in u, the surface has period 2, so 2.5 wraps to 0.5 instead of lying outside.
  s->formu = 1;
  u = 2.5;
  c = nu_snd_srf_uv_mod(s, &u, &v);
  EXPECT_DOUBLE_EQ(u, 0.5);
  u = std::nan("");
  // NaN belongs to no span, so one lookup returns null and the other 0.
  EXPECT_EQ(nu_snd_srf_uv_mod(s, &u, &v), nullptr);
  EXPECT_EQ(nu_find_snode(u, 0.5, s), 0);
  nurbs_test::drop(s);
}

}  // namespace
