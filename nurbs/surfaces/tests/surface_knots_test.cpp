/*
 * Exercises knot insertion, removal, reduction, splitting and clamping on surfaces built from
 * fixtures. The tests build a kernel surface, change its knots and then check span counts, status
 * values and shape. Shape is judged by comparing the kernel evaluator with a reference evaluator
 * that still works from the fixture's original knots and points, so a correct knot change must
 * leave the two in agreement. A surface that a test builds, or gets back as a new one, is released
 * with drop.
 */
#include "nurbs/surfaces/surface_knots.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::SurfaceFixture;
using SurfaceKnotsTest = nurbs_test::KernelTest;

// The largest distance between the kernel surface and the fixture's
// reference evaluator over a grid of parameters.
double deviation(nu_surface* s, const SurfaceFixture& f)
{
  // The reference is built from the fixture, and the sample range comes from it too, so this
  // helper only fits changes that leave the parameter domain as it was. The grid has 13 by 13
  // points and includes both ends of each direction.
  nurbs_test::ReferenceSurface ref(f);
  double worst = 0;
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 12; ++j) {
      const double u = f.umin() + (f.umax() - f.umin()) * i / 12.0;
      const double v = f.vmin() + (f.vmax() - f.vmin()) * j / 12.0;
      std::vector<double> X(static_cast<std::size_t>(f.dim));
      nu_eval_srf_0(u, v, s, X.data());
      const auto P = ref.evaluate(u, v, 0, 0)[0][0];
      worst = std::max(worst, nu_v_dist(X.data(), P.data(), f.dim));
    }
  return worst;
}

// Walks back over uprev to the first node of the row and then forward over unext, so the list also
// holds the knots outside or repeated at the ends of the domain. Values are copied per node: a
// triple knot stored as one shared double still gives three entries.
std::vector<double> uKnots(const nu_surface* s)
{
  std::vector<double> k;
  const nu_snode* n = s->node0;
  while (n->uprev) n = n->uprev;
  for (; n; n = n->unext) k.push_back(*n->u);
  return k;
}

TEST_F(SurfaceKnotsTest, InsertionKeepsEverySurface)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    // Form 2 marks a periodic direction. It has its own test below, because there the repeated
    // columns and continued knots must be checked as well.
    if (f.formu == 2 || f.formv == 2) continue;
    nu_surface* s = nurbs_test::buildSurface(f);
    // Both parameters have to miss the existing knots, or the counts expected below (mu copies in
    // u, one in v) would come out smaller.
    const double u = f.umin() + 0.37 * (f.umax() - f.umin());
    const double v = f.vmin() + 0.61 * (f.vmax() - f.vmin());
    const int nu = s->nu, nv = s->nv;
    const int ru = nu_srf_add_knu(u, 5, s, NU_tol_knot);
    EXPECT_EQ(ru, f.mu) << f.name;  // capped at the degree
    // nu counts knot intervals, zero-length ones included, so each inserted copy raises it by one.
    EXPECT_EQ(s->nu, nu + ru);
    // The count is the multiplicity to reach, not the number of knots to add, which is why the
    // repeated call returns 0.
    EXPECT_EQ(nu_srf_add_knv(v, 1, s, NU_tol_knot), 1) << f.name;
    EXPECT_EQ(s->nv, nv + 1);
    EXPECT_EQ(nu_srf_add_knv(v, 1, s, NU_tol_knot), 0);  // already there
    EXPECT_LT(deviation(s, f), 1e-11) << f.name;
    // Half a tolerance inside the domain start counts as the end knot, which already has its
    // multiplicity, so nothing is inserted.
    EXPECT_EQ(nu_srf_add_knu(f.umin() + 0.5 * NU_tol_knot, 1, s, NU_tol_knot), 0);
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceKnotsTest, RemovalTestOfAnInsertedKnotIsZero)
{
  SurfaceFixture f = nurbs_test::makeSurface("rational", 3, 2, 3, 1, nurbs_test::clamped(3, {0.5}, 0, 1),
                                             nurbs_test::clamped(2, {0.3}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  // The interior knot 0.5 gives nu = 2 at the start; adding 0.7 makes it 3.
  ASSERT_EQ(nu_srf_add_knu(0.7, 1, s, NU_tol_knot), 1);
  nu_snode* n = s->node0;
  while (*n->u != 0.7) n = n->unext;
  // Removal works on the node held in s->node, so it has to point at the wanted knot before the
  // call.
  s->node = n;
  int status = -1;
  // With 1 as the fourth argument the call only returns the deviation that removal would cause,
  // and nu stays 3. The same call with 0 takes the knot out.
  EXPECT_LT(nu_srf_rem_kn(s, 0, -1, 1, &status), 1e-12);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s->nu, 3);
  // Removing it for real gives the original net back.
  nu_srf_rem_kn(s, 0, -1, 0, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s->nu, 2);
  EXPECT_LT(deviation(s, f), 1e-12);
  // An original knot does not come out for free; bad mode is refused.
  n = s->node0;
  while (*n->u != 0.5) n = n->unext;
  s->node = n;
  EXPECT_GT(nu_srf_rem_kn(s, 0, -1, 1, &status), 1e-3);
  nu_srf_rem_kn(s, 0, 0, 1, &status);
  EXPECT_EQ(status, 1);
  nurbs_test::drop(s);
}

TEST_F(SurfaceKnotsTest, PeriodicInsertionNearTheSeamStaysPeriodic)
{
  // Quadratic in u, periodic over [0, 4] (the last two columns repeat the first two).
  SurfaceFixture f{"periodic", 2, 1, 3, 0, 0, {-1, 0, 1, 2, 3, 4, 5}, {0, 1}, {}};
  // Points are listed row by row with u running fastest. Seven u knots at degree 2 need 7 - 2 + 1
  // = 6 columns: four distinct ones and the first two again.
  for (int j = 0; j < 2; ++j) {
    std::vector<std::vector<double>> columns;
    for (int i = 0; i < 4; ++i) columns.push_back({std::cos(i * 1.5), std::sin(i * 1.5), j + 0.1 * i});
    columns.push_back(columns[0]);
    columns.push_back(columns[1]);
    for (const auto& c : columns) f.points.insert(f.points.end(), c.begin(), c.end());
  }
  f.formu = 2;
  // These values fall in the first and last span, where an insertion also changes the continued
  // knots beyond the seam. With period 4, inserting 3.6 makes the knot before the start 3.6 - 4 =
  // -0.4, and inserting 0.4 makes the knot after the end 4.4.
  for (double t : {0.4, 3.6}) {
    nu_surface* s = nurbs_test::buildSurface(f);
    EXPECT_EQ(nu_srf_add_kn(t, 1, s, 0, NU_tol_knot), 1) << t;
    EXPECT_EQ(s->nu, 5);
    EXPECT_LT(deviation(s, f), 1e-12) << t;
    // The continued knots lie one period from their counterparts.
    const double T = *s->noden->u - *s->node0->u;
    EXPECT_NEAR(*s->node0->uprev->u, *s->noden->uprev->u - T, 1e-12);
    EXPECT_NEAR(*s->noden->unext->u, *s->node0->unext->u + T, 1e-12);
    // The trailing column repeats the leading one.
    nu_snode* first = s->node0;
    // The columns repeat after nu steps, and nu has grown from 4 to 5 with the insertion, so the
    // step must use the current value.
    nu_snode* repeat = nu_snode_step(s->node0, s->nu, 0);
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(first->Pw[x], repeat->Pw[x], 1e-12);
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceKnotsTest, WholeKnotVectors)
{
  SurfaceFixture f = nurbs_test::makeSurface("s", 3, 2, 3, 0, nurbs_test::clamped(3, {0.25}, 0, 1),
                                             nurbs_test::clamped(2, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  ASSERT_EQ(s->nu, 2);
  // Distinct knots are renumbered 0, 1, 2 and keep their multiplicity, so 0.25 becomes 1 and the
  // end value 1 becomes 2.
  nu_set_srf_sim_knu(s);
  const std::vector<double> expected = {0, 0, 0, 1, 2, 2, 2};
  EXPECT_EQ(uKnots(s), expected);
  // Shared doubles: the clamped runs are one double each.
  EXPECT_EQ(s->node0->u, s->node0->uprev->u);
  // Room for nu + 1 = 3 and nv + 1 = 2 values: the knots of the domain without the repetitions at
  // the ends.
  double uk[3], vk[2];
  nu_kni_srf(s, uk, vk);
  EXPECT_EQ(uk[2], 2.0);
  EXPECT_EQ(vk[1], 1.0);
  // t starts with the fixture's own knots, including 0.25, so it can only match the expected list
  // if the knots of s were taken over.
  nu_surface* t = nurbs_test::buildSurface(f);
  nu_set_srf_dup_knu(s, t);
  EXPECT_EQ(uKnots(t), expected);
  nurbs_test::drop(t);
  nurbs_test::drop(s);

  // Mean chord of the cylinder's v lines (height 2).
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  EXPECT_NEAR(nu_d_chd_srf(cyl, 1, 3), 2.0, 1e-12);
  nurbs_test::drop(cyl);
}

TEST_F(SurfaceKnotsTest, ReductionFindsAndRemovesRedundantKnots)
{
  SurfaceFixture f = nurbs_test::makeSurface("rational", 3, 3, 3, 1, nurbs_test::clamped(3, {0.5}, 0, 1),
                                             nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  ASSERT_EQ(nu_srf_add_knu(0.2, 1, s, NU_tol_knot), 1);
  ASSERT_EQ(nu_srf_add_knv(0.6, 2, s, NU_tol_knot), 2);
  int dir = -1;
  // The last selector bits choose the directions to try: 1 for u, 2 for v, 3 for both. The call
  // returns the smallest deviation found, stores its direction in dir and leaves s->node at that
  // knot.
  EXPECT_LT(nu_srf_rem_kn_dist(s, 3, &dir), 1e-12);
  // Both inserted knots are redundant up to rounding, so either may win and the check accepts
  // both.
  EXPECT_TRUE(dir == 0 ? *s->node->u == 0.2 : *s->node->v == 0.6);
  int status = -1;
  // Takes out the knot at 0.2 and both copies at 0.6, so nu goes from 3 to 2 and nv from 3 to 1.
  nu_srf_rem_kn_red(s, 1e-9, 3, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s->nu, 2);  // the original knot 0.5 stays
  EXPECT_EQ(s->nv, 1);
  EXPECT_LT(deviation(s, f), 1e-11);
  EXPECT_EQ(nu_srf_rem_kn_dist(s, 2, &dir), 9999999.99);  // one v span: nothing to try
  // A knot whose deviation equals the tolerance exactly stays.
  nu_snode* original = s->node0;
  while (*original->u != 0.5) original = original->unext;
  s->node = original;
  // The measured deviation is handed back as the tolerance, which pins the comparison as strict: a
  // knot goes only if its deviation is below the tolerance.
  const double exact = nu_srf_rem_kn(s, 0, -1, 1, &status);
  nu_srf_rem_kn_red(s, exact, 1, &status);
  EXPECT_EQ(s->nu, 2);
  // The double knot raises nu to 4. Getting back to 2 with the shape intact means both copies went
  // and the simple knot 0.5 stayed.
  ASSERT_EQ(nu_srf_add_knu(0.8, 2, s, NU_tol_knot), 2);
  EXPECT_EQ(nu_srf_rem_kn_mult(s), 0);
  EXPECT_EQ(s->nu, 2);
  EXPECT_LT(deviation(s, f), 1e-11);
  nurbs_test::drop(s);
}

TEST_F(SurfaceKnotsTest, ClosedSingleSpansAreSplit)
{
  // Quadratic in u over one span whose end columns coincide: closed.
  SurfaceFixture f{"teardrop", 2, 1, 3, 0, 0, {0, 0, 1, 1}, {0, 1}, {}};
  // The second row is the first moved by (1, 0, 2). In each row the first and last points
  // coincide, so the surface closes in u but stays open in v.
  for (int j = 0; j < 2; ++j)
    for (const auto& c : std::vector<std::vector<double>>{{0, 0, 0}, {1, 2, 0}, {0, 0, 0}})
      f.points.insert(f.points.end(), {c[0] + j, c[1], c[2] + 2.0 * j});
  nu_surface* s = nurbs_test::buildSurface(f);
  // The form flags are updated on the input itself, while the split is made in a new surface that
  // the caller must release. The single span [0, 1] is cut at its middle, 0.5, which gives two
  // spans.
  nu_surface* copy = nu_srf_avoid_closed_single_span(s);
  EXPECT_EQ(s->formu, 1);
  EXPECT_EQ(s->formv, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->nu, 2);
  EXPECT_EQ(*copy->node0->unext->u, 0.5);
  EXPECT_LT(deviation(copy, f), 1e-12);
  nurbs_test::drop(copy);
  nurbs_test::drop(s);
  // Nothing to do: null, nothing left allocated.
  nu_surface* open = nurbs_test::buildSurface(nurbs_test::makeSurface("open", 2, 2, 3, 0, nurbs_test::clamped(2, {}, 0, 1),
                                                                      nurbs_test::clamped(2, {}, 0, 1)));
  // Counted after the open surface is built, so a working copy left behind by the call would show
  // up as a difference.
  const std::size_t live = nurbs_test::allocations().live.size();
  EXPECT_EQ(nu_srf_avoid_closed_single_span(open), nullptr);
  EXPECT_EQ(nurbs_test::allocations().live.size(), live);
  nurbs_test::drop(open);
}

TEST_F(SurfaceKnotsTest, ClampingKeepsTheShapeOverTheNewDomain)
{
  // Unclamped in both directions (quadratic in u, quartic in v).
  const SurfaceFixture f = nurbs_test::makeSurface("unclamped", 2, 4, 3, 1, {-1, 0, 1, 2, 3, 4},
                                                   {-0.3, -0.2, -0.1, 0, 0.5, 1, 1.1, 1.2, 1.3});
  // The first pass clamps at the existing domain ends, [0, 3] by [0, 1]. The second clamps at
  // values that are not knots and so cuts the surface down to [0.4, 2.5] by [0.2, 0.9].
  for (double a : {0.0, 0.4}) {
    nu_surface* s = nurbs_test::buildSurface(f);
    const double b = a == 0.0 ? 3.0 : 2.5;
    nu_srf_knmeu(a, b, s);
    nu_srf_knmev(a == 0.0 ? 0.0 : 0.2, a == 0.0 ? 1.0 : 0.9, s);
    EXPECT_EQ(*s->node0->u, a);
    EXPECT_EQ(*s->noden->u, b);
    EXPECT_EQ(s->node0->uprev->u, s->node0->u);  // clamped: one double
    // The deviation helper samples the fixture's whole domain, which is too wide after the cut, so
    // this loop takes its range from the surface.
    nurbs_test::ReferenceSurface ref(f);
    double worst = 0;
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        const double u = *s->node0->u + (*s->noden->u - *s->node0->u) * i / 10.0;
        const double v = *s->node0->v + (*s->noden->v - *s->node0->v) * j / 10.0;
        double X[3];
        nu_eval_srf_0(u, v, s, X);
        const auto P = ref.evaluate(u, v, 0, 0)[0][0];
        worst = std::max(worst, nu_v_dist(X, P.data(), 3));
      }
    EXPECT_LT(worst, 1e-11) << a;
    // Clamping again at the same ends changes nothing.
    std::vector<double> before(s->node0->Pw, s->node0->Pw + 4);
    // The ends are read back from the surface and therefore match exactly; the points must then
    // stay bit for bit the same, not merely close.
    nu_srf_knmeu(*s->node0->u, *s->noden->u, s);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s->node0->Pw[x], before[x]);
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceKnotsTest, EndsGetFullMultiplicity)
{
  const SurfaceFixture f = nurbs_test::makeSurface("unclamped", 2, 4, 3, 0, {-1, 0, 1, 2, 3, 4},
                                                   {-0.3, -0.2, -0.1, 0, 0.5, 1, 1.1, 1.2, 1.3});
  nu_surface* s = nurbs_test::buildSurface(f);
  std::vector<double> before(s->node0->Pw, s->node0->Pw + 3);
  // Code -2 leaves a direction alone, -1 clamps its start and 1 its end. An unknown code such as 5
  // is reported with the return value 1.
  EXPECT_EQ(nu_srf_mek(s, -2, -2), 0);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(s->node0->Pw[x], before[x]);
  EXPECT_EQ(nu_srf_mek(s, 5, 0), 1);
  EXPECT_EQ(nu_srf_mek(s, -1, 1), 0);
  // Addresses are compared here, not values: at a clamped end the neighbouring node shares the end
  // knot's double, while an unclamped end has a separate one.
  EXPECT_EQ(s->node0->uprev->u, s->node0->u);   // u start clamped
  EXPECT_NE(s->noden->unext->u, s->noden->u);   // u end left
  EXPECT_EQ(s->noden->vnext->v, s->noden->v);   // v end clamped
  EXPECT_LT(deviation(s, f), 1e-11);
  nurbs_test::drop(s);
}

}  // namespace
