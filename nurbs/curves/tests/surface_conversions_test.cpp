/*
 * Checks the conversion of single bi-spans of a spline surface to Bezier and power form, and the
 * switch between weight forms. Each fixture builds the surface under test and mostly a
 * ReferenceSurface too, whose values are the expected ones. The conversions take their bi-span
 * from s->node, so the tests set that field before they convert. Surfaces and patches made here
 * are handed back with drop, pooled patches with nu_ret_bi_Bez.
 */
#include "nurbs/curves/surface_conversions.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SurfaceConversionsTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// The start nodes of every bi-span of non-zero size.
std::vector<nu_snode*> biSpans(nu_surface* s)
{
  std::vector<nu_snode*> starts;
  nu_snode* row = s->node0;
  for (int j = 0; j < s->nv; ++j, row = row->vnext) {
    nu_snode* n = row;
    // Knots are compared by pointer, not by value: a span is skipped when neighbouring nodes share
    // one knot. Starts are collected with u running fastest, an order the pole flag test relies
    // on.
    for (int i = 0; i < s->nu; ++i, n = n->unext)
      if (n->unext->u != n->u && n->vnext->v != n->v) starts.push_back(n);
  }
  return starts;
}

// Samples the patch at nine points, both ends of each direction included, with parameters in the
// source's own knots; a patch mapped to [0, 1] would fail unless the span is [0, 1] itself. The
// ASSERT leaves only this helper, so the calling test goes on after it.
void expectPatchReproduces(nu_surface* s, nu_surface* patch, const nurbs_test::ReferenceSurface& ref,
                           nu_snode* start, const std::string& what)
{
  const double u0 = *start->u, u1 = *start->unext->u, v0 = *start->v, v1 = *start->vnext->v;
  for (double a : {0.0, 0.3, 1.0})
    for (double b : {0.0, 0.6, 1.0}) {
      const double u = u0 + a * (u1 - u0), v = v0 + b * (v1 - v0);
      std::vector<double> P(static_cast<std::size_t>(s->dim));
      // The current node goes back to the patch's first node, so no evaluation depends on where
      // the one before left it.
      patch->node = patch->node0;
      double* out[1] = {P.data()};
      ASSERT_EQ(nu_eval_bisp(u, v, 0, 0, patch, out), 1);
      auto want = ref.point(u, v);
      for (int x = 0; x < s->dim; ++x)
        EXPECT_NEAR(P[static_cast<std::size_t>(x)], want[static_cast<std::size_t>(x)], 1e-11 * (1 + std::fabs(want[static_cast<std::size_t>(x)])))
            << what << " at " << u << "," << v;
    }
}

TEST_F(SurfaceConversionsTest, EveryBiSpanAsABiBezierReproducesTheSurface)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* s = nurbs_test::buildSurface(f);
    nurbs_test::ReferenceSurface ref(f);
    for (nu_snode* start : biSpans(s)) {
      s->node = start;
      // No expected result has the value -5, so the check for 0 also proves that the call wrote
      // the status.
      int status = -5;
      nu_surface* patch = nu_srf_sp_to_Bez(s, nullptr, &status);
      ASSERT_NE(patch, nullptr) << f.name;
      EXPECT_EQ(status, 0);
      EXPECT_EQ(patch->ratu, f.ratu) << "the weight form of the source";
      EXPECT_EQ(nu_q_biBez(patch), 1);
      expectPatchReproduces(s, patch, ref, start, f.name);
      // The same into a pooled patch.
      nu_surface* pooled = nu_get_bi_Bez(f.mu, f.mv, f.ratu, f.ratv, f.dim);
      EXPECT_EQ(nu_srf_sp_to_Bez(s, pooled, &status), pooled);
      expectPatchReproduces(s, pooled, ref, start, f.name + " pooled");
      nu_ret_bi_Bez(&pooled);
      nurbs_test::drop(patch);
    }
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceConversionsTest, PatchPoleFlagsZeroSpansAndBadInput)
{
  // poleu 3: one span keeps 3; three spans give 1, 0, 2.
  for (int spans : {1, 3}) {
    // Three spans give the inner knots 1 and 2 on [0, 3]; one span leaves the list empty.
    std::vector<double> inner;
    for (int k = 1; k < spans; ++k) inner.push_back(k);
    SurfaceFixture f = nurbs_test::makeSurface("poles", 2, 2, 3, 0, nurbs_test::clamped(2, inner, 0, spans),
                                               nurbs_test::clamped(2, {}, 0, 1));
    // The flags act as two bits, 1 for the low u end and 2 for the high end. A patch keeps a bit
    // only if it touches that end, so the middle one of three gets 0.
    f.poleu = 3;
    nu_surface* s = nurbs_test::buildSurface(f);
    std::vector<int> flags;
    for (nu_snode* start : biSpans(s)) {
      s->node = start;
      int status = 0;
      nu_surface* patch = nu_srf_sp_to_Bez(s, nullptr, &status);
      flags.push_back(patch->poleu);
      EXPECT_EQ(patch->polev, 0);
      nurbs_test::drop(patch);
    }
    const std::vector<int> expected = spans == 1 ? std::vector<int>{3} : std::vector<int>{1, 0, 2};
    EXPECT_EQ(flags, expected);
    nurbs_test::drop(s);
  }
  // A zero-length span: no patch, status 0; no dimension: status 1.
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[1]);
  s->node = nu_snode_step(s->node0, 2, 0);  // inside the triple knot
  int status = -5;
  EXPECT_EQ(nu_srf_sp_to_Bez(s, nullptr, &status), nullptr);
  EXPECT_EQ(status, 0);
  s->dim = 0;
  EXPECT_EQ(nu_srf_sp_to_Bez(s, nullptr, &status), nullptr);
  EXPECT_EQ(status, 1);
  // The dimension and a node that opens a real span are restored, so the next refusal can come
  // only from the degrees of the patch.
  s->dim = 3;
  s->node = s->node0;
  nu_surface* wrong = nu_bld_srf_Bez(3, 0, 2, 3, 0, 0, 0, 0);
  EXPECT_EQ(nu_srf_sp_to_Bez(s, wrong, &status), nullptr) << "a patch of other degrees is refused";
  EXPECT_EQ(status, 1);
  nurbs_test::drop(wrong);
  // With a null surface the status is not written at all, unlike the other refusals, so -5 must
  // survive.
  status = -5;
  EXPECT_EQ(nu_srf_sp_to_Bez(nullptr, nullptr, &status), nullptr);
  EXPECT_EQ(status, -5);
  nurbs_test::drop(s);
}

TEST_F(SurfaceConversionsTest, PowerBasisRoundTripAndEvaluation)
{
  for (int index : {0, 2, 3}) {
    SurfaceFixture f = nurbs_test::surfaceCatalogue()[static_cast<std::size_t>(index)];
    nu_surface* s = nurbs_test::buildSurface(f);
    nurbs_test::ReferenceSurface ref(f);
    s->node = s->node0;
    int status = 0;
    nu_surface* bez = nu_srf_sp_to_Bez(s, nullptr, &status);
    // Keeps the Bezier control points row by row, u fastest; the comparison after the round trip
    // walks the nodes in the same order with one running index.
    std::vector<double> before;
    for (nu_snode* row = bez->node0; row; row = row->vnext)
      for (nu_snode* n = row; n; n = n->unext) before.insert(before.end(), n->Pw, n->Pw + nu_srf_width(bez));
    nu_surface* pw = nu_srf_sp_to_pow(s, nullptr, &status);
    EXPECT_EQ(pw->stype, NU_POWER);
    // The power form evaluates like the surface (its own knots).
    const double u0 = *s->node0->u, u1 = *s->node0->unext->u, v0 = *s->node0->v, v1 = *s->node0->vnext->v;
    const double u = u0 + 0.3 * (u1 - u0), v = v0 + 0.7 * (v1 - v0);
    double vec[6][3] = {};
    // The evaluator writes its results through linked nodes: unext raises the u derivative order,
    // vnext the v order. Only the four nodes for orders 0 and 1 get storage.
    nu_snode table[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        table[i][k].unext = i < 2 ? &table[i + 1][k] : nullptr;
        table[i][k].vnext = k < 2 ? &table[i][k + 1] : nullptr;
      }
    table[0][0].Pw = vec[0];
    table[1][0].Pw = vec[1];
    table[0][1].Pw = vec[2];
    table[1][1].Pw = vec[3];
    EXPECT_EQ(nu_eval_bipow(u, v, 1, 1, pw, &table[0][0]), 1);
    auto want = ref.evaluate(u, v, 1, 1);
    // Pairs vec[0], vec[1] and vec[2] with the point, the u derivative and the v derivative. The
    // mixed derivative in vec[3] is computed but not compared.
    const std::pair<int, int> ik[3] = {{0, 0}, {1, 0}, {0, 1}};
    for (int q = 0; q < 3; ++q)
      for (int x = 0; x < 3; ++x)
        EXPECT_NEAR(vec[q][x], want[static_cast<std::size_t>(ik[q].first)][static_cast<std::size_t>(ik[q].second)][static_cast<std::size_t>(x)], 1e-10)
            << f.name << " " << q;
    nu_srf_pow_to_Bez(pw);
    EXPECT_EQ(pw->stype, NU_BEZIER);
    // Power coefficients are homogeneous whatever the flags say, and the
    // way back keeps them so: a real-form patch compares divided.
    const bool real = nu_srf_rational(s) && !nu_srf_homogeneous(s);
    std::size_t k = 0;
    for (nu_snode* row = pw->node0; row; row = row->vnext)
      for (nu_snode* n = row; n; n = n->unext)
        for (int x = 0; x < nu_srf_width(pw); ++x, ++k) {
          const double value = real && x < 3 ? n->Pw[x] / n->Pw[3] : n->Pw[x];
          EXPECT_NEAR(value, before[k], 1e-12) << f.name;
        }
    nurbs_test::drop(pw);
    nurbs_test::drop(bez);
    nurbs_test::drop(s);
  }
  // The type NU_BEZIER01 does not survive the round trip: it becomes NU_POWER01, but the way back
  // gives plain NU_BEZIER.
  nu_surface* b = nu_bld_srf_Bez(3, NU_BEZIER01, 2, 2, 0, 0, 0, 0);
  nu_srf_Bez_to_pow(b);
  EXPECT_EQ(b->stype, NU_POWER01);
  nu_srf_pow_to_Bez(b);
  EXPECT_EQ(b->stype, NU_BEZIER);
  nurbs_test::drop(b);
}

TEST_F(SurfaceConversionsTest, WeightForms)
{
  SurfaceFixture f = nurbs_test::surfaceCatalogue()[3];  // real rational
  nu_surface* s = nurbs_test::buildSurface(f);
  nurbs_test::ReferenceSurface ref(f);
  // Changing the weight form must move no point of the surface, so the homogeneous form is
  // evaluated against the same reference.
  nu_srf_to_hom(s);
  EXPECT_EQ(s->ratu, -1);
  EXPECT_EQ(s->ratv, -1);
  double P[3];
  nu_eval_srf_0(0.2, 1.3, s, P);
  auto want = ref.point(0.2, 1.3);
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], want[static_cast<std::size_t>(x)], 1e-12);
  nu_srf_to_real(s);
  EXPECT_EQ(s->ratu, 1);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(s->node0->Pw[k], f.points[k], 1e-15);
  nurbs_test::drop(s);
  // Weights 0 and 1 stay as they are; a polynomial surface gets weight 1.
  nu_surface* p = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  EXPECT_EQ(nu_srf_to_rat(p), p);
  EXPECT_EQ(p->ratu, 1);
  EXPECT_EQ(p->node0->Pw[3], 1.0);
  // A second call on a surface that is already rational must hand back the same surface.
  EXPECT_EQ(nu_srf_to_rat(p), p);
  // Weight 0 is the delicate case: multiplying by it would lose the coordinates and dividing by it
  // would give no finite value. The first coordinate must therefore pass both conversions bit for
  // bit.
  p->node0->Pw[3] = 0.0;
  const double x0 = p->node0->Pw[0];
  nu_srf_to_hom(p);
  // Sets the homogeneous flags by hand, so that the conversion to real form starts from them in
  // any case.
  p->ratu = p->ratv = -1;
  nu_srf_to_real(p);
  EXPECT_EQ(p->node0->Pw[0], x0);
  nurbs_test::drop(p);
}

}  // namespace
