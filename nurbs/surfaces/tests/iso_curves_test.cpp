/*
 * Tests curves taken from surfaces: iso splines at a fixed u or v, boundary edges in space and in
 * the parameter plane, and iso curves of power-basis patches. Most checks build a kernel surface
 * from a fixture, extract a spline and compare its points with a reference evaluation of the same
 * fixture. Edge sides are numbered 0 to 3 for v_min, u_max, v_max and u_min, and they run
 * counter-clockwise. A null spline is a regular answer for a collapsed edge or a parameter outside
 * the domain. Extracted splines belong to the caller and are released here separately from their
 * surface.
 */
#include "nurbs/surfaces/iso_curves.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/surface_conversions.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::SurfaceFixture;
using IsoCurvesTest = nurbs_test::KernelTest;

// The largest distance between the iso spline and the reference surface
// along the line u = t (fixedU) or v = t.
double isoDeviation(nu_spline* iso, const SurfaceFixture& f, bool fixedU, double t)
{
  nurbs_test::ReferenceSurface ref(f);
  // The range comes from the spline's own end knots, so an iso spline keeps the parameter of the
  // direction left free.
  const double a = *iso->node0->t, b = *iso->noden->t;
  double worst = 0;
  for (int i = 0; i <= 40; ++i) {
    const double s = a + (b - a) * i / 40.0;
    std::vector<double> X(static_cast<std::size_t>(f.dim));
    nu_eval_bs_0(s, iso, X.data());
    // The [0][0] entry is the point itself. With fixedU the constant t goes into u and the running
    // s into v, otherwise the other way round.
    const auto P = fixedU ? ref.evaluate(t, s, 0, 0)[0][0] : ref.evaluate(s, t, 0, 0)[0][0];
    worst = std::max(worst, nu_v_dist(X.data(), P.data(), f.dim));
  }
  return worst;
}

TEST_F(IsoCurvesTest, IsoSplinesLieOnTheSurface)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* s = nurbs_test::buildSurface(f);
    // 0 and 1 hit the domain ends, where an iso spline is a boundary; the other two are general
    // interior positions.
    for (double fraction : {0.0, 0.3, 0.71, 1.0}) {
      const double u = f.umin() + fraction * (f.umax() - f.umin());
      const double v = f.vmin() + fraction * (f.vmax() - f.vmin());
      nu_spline* iu = nu_bs_srf_u(u, s, nullptr);
      nu_spline* iv = nu_bs_srf_v(v, s, nullptr);
      ASSERT_NE(iu, nullptr) << f.name;
      ASSERT_NE(iv, nullptr) << f.name;
      // Fixing u leaves a curve in v, so it takes the degree of the v direction, and the reverse
      // holds for iv.
      EXPECT_EQ(iu->m, f.mv);
      EXPECT_EQ(iv->m, f.mu);
      EXPECT_LT(isoDeviation(iu, f, true, u), 1e-12) << f.name << " u " << u;
      EXPECT_LT(isoDeviation(iv, f, false, v), 1e-12) << f.name << " v " << v;
      nu_db_bs(&iu);
      nu_db_bs(&iv);
    }
    nurbs_test::drop(s);
  }
}

TEST_F(IsoCurvesTest, KnotsSnapsPeriodsAndRationalDirections)
{
  // At a u knot of full multiplicity the iso spline is a column of the net.
  SurfaceFixture f = nurbs_test::makeSurface("triple", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5, 1, 1, 1, 1.5}, 0, 2),
                                             nurbs_test::clamped(3, {0.4}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_spline* iso = nu_bs_srf_u(1.0, s, nullptr);
  ASSERT_NE(iso, nullptr);
  // Control points along u: 6 spans, empty ones included, plus degree 3 give 9.
  const int cu = f.nu() + f.mu;
  bool column = false;
  // Looks for a column equal to the iso spline in every coordinate, bit for bit. The stored knots
  // 0,0,0,0.5,1,1,1,... put the triple knot at indices 4 to 6, so column 4 is the one on the
  // surface; its point in row j = 2 starts at (2 * 9 + 4) * 3 = 66.
  for (int i = 0; i < cu && !column; ++i) {
    bool same = true;
    const nu_cnode* c = iso->node0;
    for (int j = 0; c; ++j, c = c->next)
      for (int x = 0; x < 3; ++x) same = same && c->Pw[x] == f.points[static_cast<std::size_t>((j * cu + i) * 3 + x)];
    column = same;
  }
  EXPECT_TRUE(column);
  nu_db_bs(&iso);
  // Outside the domain: half a knot tolerance snaps, two give null.
  iso = nu_bs_srf_u(-0.5 * NU_tol_knot, s, nullptr);
  ASSERT_NE(iso, nullptr);
  // Equality with the first net point shows that the parameter was moved onto u = 0, not
  // extrapolated.
  EXPECT_EQ(iso->node0->Pw[0], f.points[0]);
  nu_db_bs(&iso);
  EXPECT_EQ(nu_bs_srf_u(-2 * NU_tol_knot, s, nullptr), nullptr);
  EXPECT_EQ(nu_bs_srf_v(1 + 2 * NU_tol_knot, s, nullptr), nullptr);
  nurbs_test::drop(s);

  // A closed direction: one period on gives the same iso spline.
  SurfaceFixture tf = nurbs_test::torus();
  nu_surface* torus = nurbs_test::buildSurface(tf);
  nu_spline* a = nu_bs_srf_u(1.3, torus, nullptr);
  // 5.3 is 1.3 plus the period 4.
  nu_spline* b = nu_bs_srf_u(5.3, torus, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (const nu_cnode *p = a->node0, *q = b->node0; p && q; p = p->next, q = q->next)
    for (int x = 0; x < 4; ++x) EXPECT_NEAR(p->Pw[x], q->Pw[x], 1e-14);
  nu_db_bs(&a);
  nu_db_bs(&b);
  nurbs_test::drop(torus);

  // Rational only in u (weights constant along v): the v-direction iso spline
  // is polynomial and lies on the surface.
  SurfaceFixture r = nurbs_test::makeSurface("u-rational", 2, 3, 3, 1, nurbs_test::clamped(2, {0.5}, 0, 1),
                                             nurbs_test::clamped(3, {0.3}, 0, 1));
  r.ratv = 0;
  const int rcu = r.nu() + r.mu;
  // The weight depends on k % rcu, the u index, so it repeats in each row: 1, 1.289, 1.155 and
  // 0.794 for the four columns. At fixed u the same denominator then applies along all of v and
  // cancels, which is why the iso spline needs no weights.
  for (std::size_t k = 0; k < r.points.size() / 4; ++k)
    r.points[k * 4 + 3] = 1.0 + 0.3 * std::sin(1.3 * static_cast<double>(k % rcu));
  nu_surface* rs = nurbs_test::buildSurface(r);
  nu_spline* poly = nu_bs_srf_u(0.37, rs, nullptr);
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->rat, 0);
  EXPECT_LT(isoDeviation(poly, r, true, 0.37), 1e-12);
  nu_db_bs(&poly);
  nurbs_test::drop(rs);
}

TEST_F(IsoCurvesTest, BoundaryEdges)
{
  // A cone with its apex at v_min: three boundary splines.
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  nu_curve* boundary = nu_crv_srf(cone);
  ASSERT_NE(boundary, nullptr);
  // Side 0 is the v_min edge, which shrinks to the apex. It gives no spline and is left out of the
  // boundary curve.
  EXPECT_EQ(boundary->nbs, 3);
  nu_db_crv(&boundary);
  EXPECT_EQ(nu_bs_srf_e(cone, 0), nullptr);
  nurbs_test::drop(cone);

  // Cylinder sides: circles along u, lines along v; side 2 runs backwards on
  // the same domain.
  SurfaceFixture f = nurbs_test::cylinder();
  nu_surface* cyl = nurbs_test::buildSurface(f);
  nu_spline* top = nu_bs_srf_e(cyl, 2);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->ctype, NU_CIRCLE);
  EXPECT_EQ(*top->node0->t, f.umin());
  EXPECT_EQ(*top->noden->t, f.umax());
  nurbs_test::ReferenceSurface ref(f);
  for (double s : {0.0, 1.3, 4.0}) {
    double X[3];
    nu_eval_bs_0(s, top, X);
    // Reversal on an unchanged domain maps s to umax + umin - s. With the domain [0, 4], s = 1.3
    // is compared with the surface at u = 2.7.
    const auto P = ref.evaluate(f.umax() + f.umin() - s, f.vmax(), 0, 0)[0][0];
    EXPECT_LT(nu_v_dist(X, P.data(), 3), 1e-12) << s;
  }
  nu_db_bs(&top);
  nu_spline* side = nu_bs_srf_e(cyl, 1);
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->ctype, NU_LINE);
  nu_db_bs(&side);
  // Side 3 also runs backwards, so its first point is the corner at v_max.
  nu_spline* left = nu_bs_srf_e(cyl, 3);
  ASSERT_NE(left, nullptr);
  double X[3];
  nu_eval_bs_0(*left->node0->t, left, X);
  const auto P = ref.evaluate(f.umin(), f.vmax(), 0, 0)[0][0];
  EXPECT_LT(nu_v_dist(X, P.data(), 3), 1e-12);
  nu_db_bs(&left);
  nu_curve* all = nu_crv_srf(cyl);
  EXPECT_EQ(all->nbs, 4);
  nu_db_crv(&all);

  // Parameter-space sides run counter-clockwise.
  const struct {
    int side;
    double x0, y0, x1, y1;
  } sides[] = {{0, 0, 0, 4, 0}, {1, 4, 0, 4, 2}, {2, 4, 2, 0, 2}, {3, 0, 2, 0, 0}};
  for (const auto& c : sides) {
    nu_spline* uv = nu_bs_srf_uv_e(cyl, c.side);
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->dim, 2);
    double A[2], B[2];
    nu_eval_bs_0(*uv->node0->t, uv, A);
    nu_eval_bs_0(*uv->noden->t, uv, B);
    EXPECT_EQ(A[0], c.x0);
    EXPECT_EQ(A[1], c.y0);
    EXPECT_EQ(B[0], c.x1);
    EXPECT_EQ(B[1], c.y1);
    nu_db_bs(&uv);
  }
  nu_curve* uvCurve = nu_crv_srf_uv(cyl);
  EXPECT_EQ(uvCurve->nbs, 4);
  nu_db_crv(&uvCurve);
  nurbs_test::drop(cyl);
  EXPECT_EQ(nu_bs_srf_e(nullptr, 0), nullptr);
}

TEST_F(IsoCurvesTest, SpanArraysEvaluateLikeTheSurface)
{
  // The v knots are clamped, so the first row of control points alone determines the surface along
  // v = 0.
  SurfaceFixture f = nurbs_test::makeSurface("rational", 3, 2, 3, 1, nurbs_test::clamped(3, {0.5}, 0, 1),
                                             nurbs_test::clamped(2, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  // The first span [0, 0.5] of the v = 0 row from node0 along u.
  double pts[4 * 4];
  nu_ld_uv_coef(3, s->node0, 1, 1, 1, pts, 3);
  // A cubic span needs three knots up to its start and three from its end on, so index 2 is the
  // lowest valid start and the six values are just enough.
  std::vector<double> knots = {0, 0, 0, 0.5, 1, 1};  // the span starts at index 2
  double out[4];
  nu_eval_sp_ary(0.2, 0, &knots[2], pts, 3, 1, out, 3);
  nurbs_test::ReferenceSurface ref(f);
  const auto P = ref.evaluate(0.2, 0.0, 0, 0)[0][0];
  EXPECT_LT(nu_v_dist(out, P.data(), 3), 1e-13);
  nurbs_test::drop(s);
}

// Direction 1 fixes u and direction 2 fixes v. The result is a spline behind the generic object
// pointer, hence the cast for evaluation and the release through nu_delete.
TEST_F(IsoCurvesTest, TwoParameterProtocolGivesIsoCurves)
{
  const SurfaceFixture f = nurbs_test::torus();
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_ob* ob = O(s);
  for (int direction : {1, 2}) {
    nu_ob* curve = nu_onetwo(ob, 1.5, direction);
    ASSERT_NE(curve, nullptr) << direction;
    EXPECT_LT(isoDeviation(reinterpret_cast<nu_spline*>(curve), f, direction == 1, 1.5), 1e-12);
    nu_delete(&curve);
  }
  // A parameter that cannot be brought into the domain gives null, so callers must test the
  // result.
  EXPECT_EQ(nu_onetwo(ob, 9.0, 1), nullptr);
  nurbs_test::drop(s);
}

TEST_F(IsoCurvesTest, IsoCurvesOfPowerBasisPatches)
{
  for (int rat : {0, 1}) {
    const SurfaceFixture f = nurbs_test::makeSurface("patch", 3, 2, 3, rat, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                     nurbs_test::clamped(2, {0.4}, 0, 1));
    nu_surface* s = nurbs_test::buildSurface(f);
    // The choice has to be made before the conversion, which works on a single bi-span and not on
    // the whole surface.
    s->node = s->node0;  // the bi-span [0, 0.5] x [0, 0.4]
    int status = -1;
    nu_surface* pow = nu_srf_sp_to_pow(s, nullptr, &status);
    ASSERT_NE(pow, nullptr);
    ASSERT_EQ(pow->stype, NU_POWER);
    nurbs_test::ReferenceSurface ref(f);
    for (int dir = 0; dir < 2; ++dir) {
      // Both values lie inside the chosen bi-span: 0.3 in [0, 0.5] for u and 0.25 in [0, 0.4] for
      // v.
      const double t = dir == 0 ? 0.3 : 0.25;
      nu_spline* iso = dir == 0 ? nu_bs_pow_u(t, pow, nullptr) : nu_bs_pow_v(t, pow, nullptr);
      ASSERT_NE(iso, nullptr);
      EXPECT_EQ(iso->ctype, NU_POWER);
      for (double x : {0.0, 0.1, 0.2}) {
        double X[3];
        // Scales x to the running direction: 0, 0.2, 0.4 along v and 0, 0.25, 0.5 along u, so both
        // span ends are included.
        const double along = dir == 0 ? x * 2 : x * 2.5;  // inside the other span
        // Wraps X so that the evaluator writes its result there.
        nu_cpoint out{nullptr, nullptr, X};
        nu_eval_pow(along, 0, iso, &out);  // the power form on the span's knots
        const auto P = dir == 0 ? ref.evaluate(t, along, 0, 0)[0][0] : ref.evaluate(along, t, 0, 0)[0][0];
        EXPECT_LT(nu_v_dist(X, P.data(), 3), 1e-12) << rat << dir << x;
      }
      // The power-form iso splines are given back with nu_Bez_ret, unlike the B-spline ones above,
      // which use nu_db_bs.
      nu_Bez_ret(&iso);
    }
    nurbs_test::drop(pow);
    nurbs_test::drop(s);
  }
}

TEST_F(IsoCurvesTest, BoundaryEdgesOfEveryCatalogueSurface)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* s = nurbs_test::buildSurface(f);
    nurbs_test::ReferenceSurface ref(f);
    for (unsigned side = 0; side < 4; ++side) {
      nu_spline* e = nu_bs_srf_e(s, side);
      // Skipping keeps surfaces with collapsed edges in the catalogue loop.
      if (!e) continue;  // a pole
      const bool alongU = side == 0 || side == 2;
      const double a = alongU ? f.umin() : f.vmin(), b = alongU ? f.umax() : f.vmax();
      EXPECT_NEAR(*e->node0->t, a, 1e-14) << f.name << side;
      EXPECT_NEAR(*e->noden->t, b, 1e-14) << f.name << side;
      double worst = 0;
      for (int i = 0; i <= 20; ++i) {
        const double t = a + (b - a) * i / 20.0;
        // At t = a this gives r = b, so side 2 begins at (umax, vmax) and side 3 at (umin, vmax).
        const double r = side >= 2 ? a + b - t : t;  // sides 2 and 3 run backwards
        const double u = side == 0 || side == 2 ? r : (side == 1 ? f.umax() : f.umin());
        const double v = side == 1 || side == 3 ? r : (side == 0 ? f.vmin() : f.vmax());
        std::vector<double> X(static_cast<std::size_t>(f.dim));
        nu_eval_bs_0(t, e, X.data());
        const auto P = ref.evaluate(u, v, 0, 0)[0][0];
        worst = std::max(worst, nu_v_dist(X.data(), P.data(), f.dim));
      }
      EXPECT_LT(worst, 1e-11) << f.name << " side " << side;
      nu_db_bs(&e);
    }
    nurbs_test::drop(s);
  }
}

}  // namespace
