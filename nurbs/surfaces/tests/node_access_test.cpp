/*
 * Builds small surfaces from fixtures and checks the calls that find and count nodes, evaluate
 * single points, and flag or repair control nets. Expected values are worked out by hand, from
 * index arithmetic on the node grid, or by a reference evaluator fed the same fixture rather than
 * the built surface. Each test builds its own surfaces, because several of the calls change the
 * surface in place.
 */
#include "nurbs/surfaces/node_access.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_setups.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nurbs_test::SurfaceFixture;
using NodeAccessTest = nurbs_test::KernelTest;

// The u knots 0, 0.4, 0.4, 0.7, 1 take node indices 0 to 4, so nu is 4; in v the knots 0, 0.5, 1
// give nv = 2. The index and count checks below rest on these numbers.
SurfaceFixture doubleKnot()
{
  return nurbs_test::makeSurface("double knot", 3, 3, 3, 0, nurbs_test::clamped(3, {0.4, 0.4, 0.7}, 0, 1),
                                 nurbs_test::clamped(3, {0.5}, 0, 1));
}

TEST_F(NodeAccessTest, NodesByIndexCornerAndKnot)
{
  const SurfaceFixture f = doubleKnot();
  nu_surface* s = nurbs_test::buildSurface(f);
  EXPECT_EQ(nu_snd_ij(s, s->nu, s->nv), s->noden);
  EXPECT_EQ(nu_snd_ij(s, 0, 0), s->node0);
  // Every node's indices round-trip; outside the grid gives null.
  for (int i = 1 - s->mu; i <= s->nu + s->mu - 1; ++i)
    for (int j = 1 - s->mv; j <= s->nv + s->mv - 1; ++j) {
      nu_snode* n = nu_snd_ij(s, i, j);
      ASSERT_NE(n, nullptr);
      // 99 lies outside both index ranges, so an output that is left unwritten fails the
      // comparison.
      int a = 99, b = 99;
      nu_ij_snd(s, n, &a, &b);
      EXPECT_EQ(a, i);
      EXPECT_EQ(b, j);
    }
  // With degree 3 the first valid index is 1 - 3 = -2, so -3 is one step outside; nv + mv = 5 is
  // likewise one past the last v index, 4.
  EXPECT_EQ(nu_snd_ij(s, -s->mu, 0), nullptr);
  EXPECT_EQ(nu_snd_ij(s, 0, s->nv + s->mv), nullptr);
  EXPECT_EQ(nu_snd_ur(s), nu_snd_ij(s, s->nu + s->mu - 1, s->nv + s->mv - 1));
  // The selectors 0, 1, 2 and 3 pick the indices 1 - m, 0, n and n + m - 1, separately for u and
  // v.
  EXPECT_EQ(nu_snd_srf(s, 1, 1), s->node0);
  EXPECT_EQ(nu_snd_srf(s, 2, 2), s->noden);
  EXPECT_EQ(nu_snd_srf(s, 0, 0), nu_snd_ij(s, 1 - s->mu, 1 - s->mv));
  EXPECT_EQ(nu_snd_srf(s, 3, 1), nu_snd_ij(s, s->nu + s->mu - 1, 0));
  // The next distinct knot: past the double knot's first node.
  nu_snode* next = nu_srf_next_node(s, s->node0, 1);
  // Indices 1 and 2 both hold 0.4, and the step lands on the last of them.
  EXPECT_EQ(next, nu_snd_ij(s, 2, 0));
  EXPECT_EQ(*next->u, 0.4);
  // From 0.7 the next distinct knot is 1, the end of the domain, and the answer there is null, not
  // the end node.
  EXPECT_EQ(nu_srf_next_node(s, nu_snd_ij(s, s->nu - 1, 0), 1), nullptr);
  // The count is added to the last argument: 10 + 2 = 12.
  EXPECT_EQ(nu_n_snd_in_spu(s->node0, 1, 10), 12);  // the double knot's two nodes
  EXPECT_EQ(nu_n_snd_in_spv(s->node0, 1, 0), 1);
  // Two points of one bi-span of a bicubic: 16 control points.
  const double p[2] = {0.1, 0.1}, q[2] = {0.3, 0.4};
  EXPECT_EQ(nu_num_snd(p, q, s), 16);
  const double r[2] = {0.8, 0.9};
  // The points lie in the first and last spans of both directions, so the whole net counts: 7 * 5
  // = 35.
  EXPECT_EQ(nu_num_snd(p, r, s), (3 + 4) * (3 + 2));
  nurbs_test::drop(s);
}

TEST_F(NodeAccessTest, OneDerivativeAndPointPairs)
{
  const SurfaceFixture f = doubleKnot();
  nu_surface* s = nurbs_test::buildSurface(f);
  nurbs_test::ReferenceSurface ref(f);
  const double uv[2] = {0.3, 0.6};
  const int order[2] = {0, 2};
  double out[3];
  EXPECT_GE(nu_eval_n1(uv, O(s), order, out), 0);
  const auto expected = ref.evaluate(0.3, 0.6, 0, 2)[0][2];
  EXPECT_LT(nu_v_dist(out, expected.data(), 3), 1e-11);
  const int tooHigh[2] = {8, 7};
  EXPECT_EQ(nu_eval_n1(uv, O(s), tooHigh, out), -1);
  nurbs_test::drop(s);

  double** pairs = nu_al_pdps(5, 6);
  ASSERT_NE(pairs, nullptr);
  // The rows share one block of doubles, so row 3 starts 3 * 6 = 18 after row 0.
  EXPECT_EQ(pairs[3] - pairs[0], 18);
  pairs[4][5] = 1.0;
  nu_dal_pdps(&pairs, 5, 6);
  EXPECT_EQ(pairs, nullptr);
}

TEST_F(NodeAccessTest, PlaneDataAndBispanBox)
{
  SurfaceFixture p{"plane", 1, 1, 3, 0, 0, {0, 2}, {0, 4}, {0, 0, 1, 2, 0, 1, 0, 3, 1, 2, 3, 1}};
  nu_surface* s = nurbs_test::buildSurface(p);
  double uv[2], P[3], Pu[3], Pv[3], N[3];
  nu_snode n00, n10, n01;
  nu_srfdat data;
  nu_set_srfdat(s, uv, P, Pu, Pv, N, nu_set_sp1(&n00, &n10, &n01, nullptr, nullptr, nullptr), nullptr, &data);
  // The nodes point at the caller's arrays, which is how the partials checked below arrive in Pu
  // and Pv.
  EXPECT_EQ(n10.Pw, Pu);
  EXPECT_EQ(nu_srfd_init_pl(&data), 1);
  // The partials are edge over knot length: 2 / 2 = 1 in u and 3 / 4 = 0.75 in v.
  EXPECT_NEAR(Pu[0], 1.0, 1e-15);
  EXPECT_NEAR(Pv[1], 0.75, 1e-15);
  EXPECT_NEAR(N[2], 1.0, 1e-15);
  s->node = s->node0;
  nu_mmbox* box = nu_box_spsp(s, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->max[0], 2.0);
  EXPECT_EQ(box->max[1], 3.0);
  nu_db_mmbox(&box, 3);
  // The bilinear patch with coplanar corners becomes a plane.
  EXPECT_EQ(nu_set_stype(s), NU_PLANE);
  nurbs_test::drop(s);
}

TEST_F(NodeAccessTest, FlagsWeldingAndPoles)
{
  // The cylinder's u ends meet: formu 1, formv 0.
  SurfaceFixture c = nurbs_test::cylinder();
  // Clearing the fixture's flag makes sure that the 1 expected below is found from the geometry.
  c.formu = 0;
  nu_surface* cyl = nurbs_test::buildSurface(c);
  nu_set_formuv(cyl);
  EXPECT_EQ(cyl->formu, 1);
  EXPECT_EQ(cyl->formv, 0);
  // Pull the v-min row together: it collapses to its mean, polev 1.
  nu_snode* n = cyl->node0;
  for (; n; n = n->unext) {
    n->Pw[0] *= 1e-9;
    n->Pw[1] *= 1e-9;
  }
  // The shrunken row now lies well within the tolerance of 1e-6, so it counts as a pole. The
  // points must then be exactly equal, not just close.
  EXPECT_EQ(nu_srf_fit_pole(cyl, 1e-6), 1);
  EXPECT_EQ(cyl->polev, 1);
  for (n = cyl->node0->unext; n; n = n->unext) EXPECT_EQ(n->Pw[0], cyl->node0->Pw[0]);
  nurbs_test::drop(cyl);

  // Welding copies near neighbours along the edges only.
  SurfaceFixture f = nurbs_test::makeSurface("weld", 2, 2, 3, 0, nurbs_test::clamped(2, {}, 0, 1),
                                             nurbs_test::clamped(2, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  double* a = nu_snd_ij(s, 0, 0)->Pw;
  double* b = nu_snd_ij(s, 1, 0)->Pw;
  nu_V_copy(a, b, 3);
  // The gap of 1e-8 is inside the welding tolerance of 1e-6 but still visible to an exact
  // comparison.
  b[0] += 1e-8;
  double* inner = nu_snd_ij(s, 1, 1)->Pw;
  const double innerBefore = inner[0];
  EXPECT_EQ(nu_weld_srf_pts(s, 1e-6), 1);
  EXPECT_EQ(b[0], a[0]);
  EXPECT_EQ(inner[0], innerBefore);
  // A second pass finds nothing left to move and returns 0.
  EXPECT_EQ(nu_weld_srf_pts(s, 1e-6), 0);
  nurbs_test::drop(s);
  EXPECT_EQ(nu_set_poleuv(nullptr), -1);

  // The sphere's net shows both v poles.
  nu_surface* sph = nurbs_test::buildSurface(nurbs_test::sphere());
  sph->polev = 0;
  nu_set_poleuv(sph);
  // The two ends add up: 1 for v-min and 2 for v-max make 3.
  EXPECT_EQ(sph->polev, 3);
  EXPECT_EQ(sph->poleu, 0);
  nurbs_test::drop(sph);
}

TEST_F(NodeAccessTest, DerivativeTablesReceiveThePartials)
{
  const SurfaceFixture f = nurbs_test::makeSurface("rational", 3, 3, 3, 1, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                   nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  nurbs_test::ReferenceSurface ref(f);
  const auto expected = ref.evaluate(0.3, 0.6, 3, 3);
  nu_spts3 table3;
  nu_snode* head = nu_init_spts3(&table3);
  ASSERT_GE(nu_eval_srf(0.3, 0.6, 3, 3, s, head), 0);
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; i + j <= 3; ++j) {
      // Partials are stored by total order, then by v order: i = 1, j = 2 gives 3 * 4 / 2 + 2 = 8.
      const int q = (i + j) * (i + j + 1) / 2 + j;
      EXPECT_LT(nu_v_dist(table3.P[q], expected[i][j].data(), 3), 1e-9) << i << j;
    }
  nu_spts5 table5;
  head = nu_init_spts5(&table5);
  // Node (i, j) sits at 6 * i + j; unext raises the u order and vnext the v order, so two u steps
  // and one v step reach entry 13.
  EXPECT_EQ(head->unext->unext->vnext, &table5.nodes[6 * 2 + 1]);
  EXPECT_EQ(table5.nodes[6 * 5 + 0].unext, nullptr);
  nurbs_test::drop(s);
}

}  // namespace
