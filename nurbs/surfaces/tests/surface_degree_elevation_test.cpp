#include "nurbs/surfaces/surface_degree_elevation.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface_predicates.h"
#include "nurbs/curves/surface_eval.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/tests/kernel_test_support.h"
#include "nurbs/tests/spline_fixtures.h"
#include "nurbs/tests/surface_checks.h"
#include "nurbs/tests/surface_fixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using SurfaceDegreeElevationTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

nu_ob* O(nu_surface* s) { return reinterpret_cast<nu_ob*>(s); }

std::map<double, int> multiplicities(const std::vector<double>& knots)
{
  std::map<double, int> m;
  for (double k : knots) ++m[k];
  return m;
}

void expectRaised(const SurfaceFixture& f, const nu_surface* r, bool u, const std::string& what)
{
  ASSERT_NE(r, nullptr) << what;
  EXPECT_EQ(r->mu, f.mu + (u ? 1 : 0)) << what;
  EXPECT_EQ(r->mv, f.mv + (u ? 0 : 1)) << what;
  EXPECT_EQ(r->stype, 0);
  const SurfaceFixture back = nurbs_test::readBack(r);
  auto before = multiplicities(u ? f.uknots : f.vknots);
  for (auto& [value, count] : before) ++count;
  EXPECT_EQ(multiplicities(u ? back.uknots : back.vknots), before) << what;
  EXPECT_EQ(u ? back.vknots : back.uknots, u ? f.vknots : f.uknots) << what;
  nurbs_test::expectKnotSharing(r, true, what);
  nurbs_test::expectKnotSharing(r, false, what);
  nurbs_test::expectSameShape(f, r, f.umin(), f.umax(), f.vmin(), f.vmax(), what);
}

TEST_F(SurfaceDegreeElevationTest, QuadraticTwoSpanExampleInEveryRationalForm)
{
  // Stored u knots 0 0 1 2 2 of degree 2 become 0 0 0 1 1 2 2 2, three spans.
  for (int rat : {0, 1, -1}) {
    const SurfaceFixture f = nurbs_test::makeSurface("quadratic", 2, 2, 3, rat, {0, 0, 1, 2, 2},
                                                     nurbs_test::clamped(2, {0.5}, 0, 1));
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_surface* before = nu_srf_copy(s, nullptr);
    nu_surface* r = nu_srf_deg_up_u(s);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->nu, 3);
    EXPECT_EQ(nurbs_test::readBack(r).uknots, (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2}));
    EXPECT_EQ(r->ratu, f.ratu);
    expectRaised(f, r, true, "rat " + std::to_string(rat));
    EXPECT_EQ(nu_compare(O(s), O(before)), 0) << "the source is unchanged";
    nurbs_test::drop(r);
    nurbs_test::drop(before);
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceDegreeElevationTest, EveryClampedCatalogueSurfaceKeepsItsShapeEachWay)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* s = nurbs_test::buildSurface(f);
    const bool clampedU = nu_q_srf_mek_u(s), clampedV = nu_q_srf_mek_v(s), wide = f.width() > 4;
    nu_surface* ru = nu_srf_deg_up_u(s);
    nu_surface* rv = nu_srf_deg_up_v(s);
    nu_surface* ruv = nu_srf_deg_up_uv(s);
    if (clampedU && !wide)
      expectRaised(f, ru, true, f.name + " u");
    else
      EXPECT_EQ(ru, nullptr) << f.name;
    if (clampedV && !wide)
      expectRaised(f, rv, false, f.name + " v");
    else
      EXPECT_EQ(rv, nullptr) << f.name;
    if (clampedU && clampedV && !wide) {
      ASSERT_NE(ruv, nullptr) << f.name;
      EXPECT_EQ(ruv->mu, f.mu + 1);
      EXPECT_EQ(ruv->mv, f.mv + 1);
      nurbs_test::expectSameShape(f, ruv, f.umin(), f.umax(), f.vmin(), f.vmax(), f.name + " uv");
      EXPECT_EQ(ruv->poleu, f.poleu);
      EXPECT_EQ(ruv->polev, f.polev);
    } else {
      EXPECT_EQ(ruv, nullptr) << f.name;
    }
    for (nu_surface* r : {ru, rv, ruv})
      if (r) nurbs_test::drop(r);
    nurbs_test::drop(s);
  }
  EXPECT_EQ(nu_srf_deg_up_u(nullptr), nullptr);
  EXPECT_EQ(nu_srf_deg_up_uv(nullptr), nullptr);
}

TEST_F(SurfaceDegreeElevationTest, RefusesDegree32AndPointsOfMoreThanFourDoubles)
{
  const SurfaceFixture high = nurbs_test::makeSurface("degree 32", 32, 1, 3, 0, nurbs_test::clamped(32, {}, 0, 1), {0, 1});
  nu_surface* s = nurbs_test::buildSurface(high);
  EXPECT_EQ(nu_srf_deg_up_u(s), nullptr);
  nu_surface* v = nu_srf_deg_up_v(s);  // v is linear: fine
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->mv, 2);
  nurbs_test::drop(v);
  nurbs_test::drop(s);
  // Degree 31 still rises to 32.
  const SurfaceFixture d31 = nurbs_test::makeSurface("degree 31", 31, 1, 2, 0, nurbs_test::clamped(31, {}, 0, 1), {0, 1});
  s = nurbs_test::buildSurface(d31);
  nu_surface* r = nu_srf_deg_up_u(s);
  ASSERT_NE(r, nullptr);
  // (The reference's recursive basis is exponential in the degree: the
  // kernel's own evaluator compares the two here.)
  for (double u : {0.0, 0.2, 0.5, 0.9, 1.0})
    for (double v : {0.0, 0.7}) {
      double p[2], q[2];
      ASSERT_GE(nu_eval_srf_0(u, v, s, p), 0);
      ASSERT_GE(nu_eval_srf_0(u, v, r, q), 0);
      EXPECT_NEAR(p[0], q[0], 1e-9);
      EXPECT_NEAR(p[1], q[1], 1e-9);
    }
  nurbs_test::drop(r);
  nurbs_test::drop(s);
  // A 4-D rational point holds five doubles.
  const SurfaceFixture wide = nurbs_test::makeSurface("4-D rational", 2, 2, 4, 1, nurbs_test::clamped(2, {}, 0, 1),
                                                      nurbs_test::clamped(2, {}, 0, 1));
  s = nurbs_test::buildSurface(wide);
  EXPECT_EQ(nu_srf_deg_up_u(s), nullptr);
  EXPECT_EQ(nu_srf_deg_up_v(s), nullptr);
  // The in-place raise has no such bound.
  nu_srf_deg_up(s, 0);
  EXPECT_EQ(s->mu, 3);
  nurbs_test::expectSameShape(wide, s, 0, 1, 0, 1, "4-D rational in place");
  nurbs_test::drop(s);
}

TEST_F(SurfaceDegreeElevationTest, InPlaceRaiseOfABilinearPatch)
{
  const SurfaceFixture f = nurbs_test::makeSurface("bilinear", 1, 1, 3, 0, {0, 2}, {1, 3});
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_surface* const record = s;
  nu_sub_str_add(&s->sub, nu_al_mem(8), 99, 8, 1);
  nu_srf_deg_up(s, 0);
  EXPECT_EQ(s, record);
  EXPECT_EQ(s->mu, 2);
  EXPECT_EQ(s->nu, 1);
  EXPECT_EQ(s->sub, nullptr);
  // Rows: Q0 = P0, Q1 = (P0 + P1) / 2, Q2 = P1.
  nu_snode* row = s->node0;
  for (int j = 0; j < 2; ++j, row = row->vnext) {
    const double* P0 = &f.points[static_cast<std::size_t>(j * 2 * 3)];
    const double* P1 = P0 + 3;
    for (int x = 0; x < 3; ++x) {
      EXPECT_DOUBLE_EQ(row->Pw[x], P0[x]);
      EXPECT_DOUBLE_EQ(row->unext->Pw[x], 0.5 * (P0[x] + P1[x]));
      EXPECT_DOUBLE_EQ(row->unext->unext->Pw[x], P1[x]);
    }
  }
  nu_srf_up_mu_mv(s, 3, 4);
  EXPECT_EQ(s->mu, 3);
  EXPECT_EQ(s->mv, 4);
  EXPECT_EQ(nurbs_test::readBack(s).vknots, (std::vector<double>{1, 1, 1, 1, 3, 3, 3, 3}));
  nurbs_test::expectSameShape(f, s, 0, 2, 1, 3, "raised to (3, 4)");
  EXPECT_EQ(nu_check(O(s)), 0);
  nu_srf_deg_up(nullptr, 0);
  nurbs_test::drop(s);
}

int flatEval(double u, double v, int, int, nu_surface*, double** out)
{
  if (out[0]) {
    out[0][0] = u;
    out[0][1] = v;
    out[0][2] = 0;
  }
  return 0;
}

TEST_F(SurfaceDegreeElevationTest, RaisedCopiesKeepProceduralDataAndInPlaceRaisesDropIt)
{
  int payload = 0;
  const SurfaceFixture f = nurbs_test::surfaceCatalogue()[0];
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_prc_srf* rec = nu_prc_srf_bld(s, 0, 1, nullptr, &payload, flatEval, nullptr, nullptr);
  nu_sub_str_add(&s->sub, rec, 38, static_cast<int>(sizeof(nu_prc_srf)), 1);
  nu_surface* r = nu_srf_deg_up_v(s);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(nu_get_srf_prc(r), nullptr);
  EXPECT_EQ(nu_get_srf_prc(r)->data, &payload);
  EXPECT_EQ(nu_get_srf_prc(s), rec) << "the source keeps its record";
  nurbs_test::drop(r);
  nu_srf_deg_up(s, 1);
  EXPECT_EQ(s->mv, 4);
  EXPECT_EQ(s->sub, nullptr);
  nurbs_test::expectSameShape(f, s, 0, 1, 0, 2, "procedural raised in place");
  nurbs_test::drop(s);
}

TEST_F(SurfaceDegreeElevationTest, KnotImportTakesTheSplinesKnotsWithTheirMultiplicities)
{
  const SurfaceFixture f = nurbs_test::surfaceCatalogue()[0];  // bicubic on [0, 1] x [0, 2]
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_spline* bs = nurbs_test::buildSpline(
      nurbs_test::makeFixture("knots", 3, 2, 0, nurbs_test::clampedKnots(3, {0.25, 0.5, 0.5, 0.75}, 0, 1)));
  EXPECT_GT(nu_srf_crv_knots(s, bs, 0), 0);
  EXPECT_EQ(nurbs_test::readBack(s).uknots, (std::vector<double>{0, 0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1}));
  nurbs_test::expectSameShape(f, s, 0, 1, 0, 2, "u import");
  // Into v (domain [0, 2]): the spline knots below its own end go in.
  EXPECT_GT(nu_srf_crv_knots(s, bs, 1), 0);
  EXPECT_EQ(nurbs_test::readBack(s).vknots, (std::vector<double>{0, 0, 0, 0.25, 0.5, 0.5, 0.75, 2, 2, 2}));
  nurbs_test::expectSameShape(f, s, 0, 1, 0, 2, "v import");
  // Again: nothing new; the last insertion's result is 0.
  EXPECT_EQ(nu_srf_crv_knots(s, bs, 0), 0);
  EXPECT_EQ(nu_srf_crv_knots(nullptr, bs, 0), 0);
  EXPECT_EQ(nu_srf_crv_knots(s, nullptr, 0), 0);
  nurbs_test::drop(bs);
  nurbs_test::drop(s);
}

}  // namespace
