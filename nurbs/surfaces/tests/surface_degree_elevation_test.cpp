/*
 * Checks that raising a surface's degree keeps its shape. nu_srf_deg_up_u, nu_srf_deg_up_v and
 * nu_srf_deg_up_uv return a new surface, or null if they refuse, and leave the source alone;
 * nu_srf_deg_up and nu_srf_up_mu_mv change the surface they are given. The tests compare knots,
 * points and shape with the fixture the surface was built from, and finally pin whole grids by
 * digest. Importing a spline's knots into a surface is tested here as well.
 */
#include "nurbs/surfaces/surface_degree_elevation.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include "testing/fnv_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>

namespace {

using SurfaceDegreeElevationTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// Counts exactly equal doubles. That is enough because raising a degree repeats knot values and
// computes no new ones.
std::map<double, int> multiplicities(const std::vector<double>& knots)
{
  std::map<double, int> m;
  for (double k : knots) ++m[k];
  return m;
}

// Tests a raise by one degree in u or v against the fixture it came from. In the raised direction
// each distinct knot gains one copy, which keeps the continuity at the knots while the degree
// grows; the other direction keeps its knots exactly. The surface type must be reset to 0, and the
// shape must agree over the whole domain.
void expectRaised(const SurfaceFixture& f, const nu_surface* r, bool u, const std::string& what)
{
  // A failed ASSERT leaves only this helper, not the calling test, so callers must still be ready
  // for a null r when they clean up.
  ASSERT_NE(r, nullptr) << what;
  EXPECT_EQ(r->mu, f.mu + (u ? 1 : 0)) << what;
  EXPECT_EQ(r->mv, f.mv + (u ? 0 : 1)) << what;
  EXPECT_EQ(r->stype, 0);
  const SurfaceFixture back = nurbs_test::readBack(r);
  auto before = multiplicities(u ? f.uknots : f.vknots);
  // The loop binds by reference, so the counts in the map itself go up.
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
    // The count includes the empty span between the two knots at 1: eight stored knots at degree 3
    // belong to six points, and 6 - 3 = 3 spans.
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
    // A raise into a new surface needs clamped ends in its own direction and at most four doubles
    // per point; otherwise null is expected.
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
    // Raising both ways needs both directions clamped, so one unclamped direction is enough to get
    // null.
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
    // Refused raises are null here, so only the results that exist are dropped.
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
  // The limit applies to the direction being raised: degree 32 in u does not stop v from going
  // from 1 to 2.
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
  // Raising in place must keep the surface record itself, so that pointers held elsewhere stay
  // valid while the grid behind them changes.
  nu_surface* const record = s;
  // Gives the surface an attached entry, so that the empty list after the raise shows that it was
  // discarded.
  nu_sub_str_add(&s->sub, nu_al_mem(8), 99, 8, 1);
  nu_srf_deg_up(s, 0);
  EXPECT_EQ(s, record);
  EXPECT_EQ(s->mu, 2);
  EXPECT_EQ(s->nu, 1);
  EXPECT_EQ(s->sub, nullptr);
  // Rows: Q0 = P0, Q1 = (P0 + P1) / 2, Q2 = P1.
  nu_snode* row = s->node0;
  for (int j = 0; j < 2; ++j, row = row->vnext) {
    // A row of the fixture holds two points of three doubles, so row 1 starts at index 6 and P1
    // lies three doubles after P0.
    const double* P0 = &f.points[static_cast<std::size_t>(j * 2 * 3)];
    const double* P1 = P0 + 3;
    for (int x = 0; x < 3; ++x) {
      EXPECT_DOUBLE_EQ(row->Pw[x], P0[x]);
      EXPECT_DOUBLE_EQ(row->unext->Pw[x], 0.5 * (P0[x] + P1[x]));
      EXPECT_DOUBLE_EQ(row->unext->unext->Pw[x], P1[x]);
    }
  }
  // The arguments are target degrees, not steps: from (2, 1) this takes one raise in u and three
  // in v. The v ends then carry four copies each, as degree 4 requires.
  nu_srf_up_mu_mv(s, 3, 4);
  EXPECT_EQ(s->mu, 3);
  EXPECT_EQ(s->mv, 4);
  EXPECT_EQ(nurbs_test::readBack(s).vknots, (std::vector<double>{1, 1, 1, 1, 3, 3, 3, 3}));
  nurbs_test::expectSameShape(f, s, 0, 2, 1, 3, "raised to (3, 4)");
  EXPECT_EQ(nu_check(O(s)), 0);
  nu_srf_deg_up(nullptr, 0);
  nurbs_test::drop(s);
}

// Evaluates the plane (u, v, 0). Only the position is filled in, and only if the caller passed a
// buffer for it; derivative requests are ignored.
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
  // No destroy callback is given, as the payload is a local int that needs no release.
  nu_prc_srf* rec = nu_prc_srf_bld(s, 0, 1, nullptr, &payload, flatEval, nullptr, nullptr);
  nu_sub_str_add(&s->sub, rec, 38, static_cast<int>(sizeof(nu_prc_srf)), 1);
  nu_surface* r = nu_srf_deg_up_v(s);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(nu_get_srf_prc(r), nullptr);
  // The raised surface has a record that leads to the same payload, while the source still holds
  // the original record.
  EXPECT_EQ(nu_get_srf_prc(r)->data, &payload);
  EXPECT_EQ(nu_get_srf_prc(s), rec) << "the source keeps its record";
  nurbs_test::drop(r);
  // In place there is no second surface to keep the record, and the surface itself loses it: the
  // attached list must be empty.
  nu_srf_deg_up(s, 1);
  EXPECT_EQ(s->mv, 4);
  EXPECT_EQ(s->sub, nullptr);
  nurbs_test::expectSameShape(f, s, 0, 1, 0, 2, "procedural raised in place");
  nurbs_test::drop(s);
}

TEST_F(SurfaceDegreeElevationTest, KnotImportTakesTheSplinesKnotsWithTheirMultiplicities)
{
  // Starts without interior knots, so what appears between the ends after an import came from the
  // spline.
  const SurfaceFixture f = nurbs_test::surfaceCatalogue()[0];  // bicubic on [0, 1] x [0, 2]
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_spline* bs = nurbs_test::buildSpline(
      nurbs_test::makeFixture("knots", 3, 2, 0, nurbs_test::clampedKnots(3, {0.25, 0.5, 0.5, 0.75}, 0, 1)));
  // Only missing copies go in. The end knots already stand three times and gain nothing, while 0.5
  // arrives with both of its copies.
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

namespace {

// The bits of a surface's grid from its first node, row by row: degrees and
// spans, every knot value and whether it shares its neighbour's double,
// every control point (FNV-1a).
std::uint64_t gridDigest(const nu_surface* s)
{
  quillon::test::Fnv1aDigest h;
  // The header values go in first, so grids that agree in knots and points but differ in degree,
  // spans, rational flags or poles are told apart.
  for (int v : {s->mu, s->mv, s->nu, s->nv, s->ratu, s->ratv, s->poleu, s->polev}) h.add(v);
  const int width = nu_srf_width(s);
  for (const nu_snode* row = nu_srf_first_node(s); row; row = row->vnext)
    for (const nu_snode* n = row; n; n = n->unext) {
      h.add(*n->u);
      h.add(*n->v);
      // Bit 1 says that the node shares its u knot double with the previous node in u, bit 2 the
      // same for v. Two grids with equal values but different sharing therefore get different
      // digests.
      h.add(std::uint64_t((n->uprev && n->uprev->u == n->u ? 1u : 0u) | (n->vprev && n->vprev->v == n->v ? 2u : 0u)));
      // A node without a control point adds nothing here; its knots and sharing bits are already
      // in.
      for (int k = 0; n->Pw && k < width; ++k) h.add(n->Pw[k]);
    }
  return h.value();
}

// The raised surfaces are pinned bit for bit (values from the blossoming
// of each line on its own; 0 where the direction cannot be raised), and
// raising both ways is raising u, then v.
TEST_F(SurfaceDegreeElevationTest, RaisedGridsArePinnedBitForBit)
{
  // The entries follow the catalogue's order, with the three long surfaces last. The size and name
  // checks below catch a surface that was added, removed or moved before its digest is compared
  // with the wrong pin.
  const struct {
    const char* name;
    std::uint64_t u, v;
  } pins[] = {
      {"bicubic patch", 0xfde9eff18e23c89aull, 0x1587ef6b3ffec84full},
      {"triple knot", 0xeedda2ff85435c24ull, 0x6f9a522b3d990cd0ull},
      {"homogeneous bicubic", 0x3358442ad575fd85ull, 0x6a82000827f9bea1ull},
      {"real rational bicubic", 0xce52afd4dd4f5ad1ull, 0x9baf976ad0f07f76ull},
      {"unclamped 2 x 4", 0x0ull, 0x0ull},
      {"bilinear 2-D", 0xddfdfec93171da9cull, 0x4960e8faa07ca103ull},
      {"quintic x cubic 4-D rational", 0x0ull, 0x0ull},
      {"cylinder", 0x811e12ac711aefbcull, 0x8ca0eb79dc36605eull},
      {"cone", 0x64eaf204be877280ull, 0xa7bc60d6ea5e828bull},
      {"sphere", 0xa4b06872376f3400ull, 0x6433c2c43a5a5fc1ull},
      {"torus", 0x8359511c8ca90d76ull, 0x877b376e45fde51dull},
      {"long 0", 0x16287384fa8eacf1ull, 0xc47f965717401a25ull},
      {"long 1", 0xe6774858b34b91f4ull, 0x9edc00c74871b9c8ull},
      {"long -1", 0xb53bd178475f2e2dull, 0xc146aaf76eb202e5ull},
  };
  std::vector<SurfaceFixture> fixtures = nurbs_test::surfaceCatalogue();
  std::vector<double> inner;
  // Gives 13 rising, unevenly spaced knots from 0.35 to 3.95, all inside the range 0 to 4.2.
  for (int i = 1; i < 14; ++i) inner.push_back(0.3 * i + 0.05 * (i % 3));
  // Puts a second copy of the sixth value, 1.8, beside the first, so the long surfaces also have a
  // double knot among simple ones.
  inner.insert(inner.begin() + 5, inner[5]);
  for (int rat : {0, 1, -1})
    fixtures.push_back(nurbs_test::makeSurface("long " + std::to_string(rat), 3, 2, 3, rat,
                                               nurbs_test::clamped(3, inner, 0, 4.2),
                                               nurbs_test::clamped(2, {0.5, 1.5, 1.5, 2.0, 2.25}, 0, 3)));
  ASSERT_EQ(fixtures.size(), std::size(pins));
  for (std::size_t i = 0; i < fixtures.size(); ++i) {
    const SurfaceFixture& f = fixtures[i];
    ASSERT_EQ(f.name, pins[i].name);
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_surface* ru = nu_srf_deg_up_u(s);
    nu_surface* rv = nu_srf_deg_up_v(s);
    nu_surface* ruv = nu_srf_deg_up_uv(s);
    // Raises the result of the u raise, not the source, which gives the reference for raising both
    // ways at once; it exists only if the first step did.
    nu_surface* twice = ru ? nu_srf_deg_up_v(ru) : nullptr;
    EXPECT_EQ(ru ? gridDigest(ru) : 0u, pins[i].u) << f.name;
    EXPECT_EQ(rv ? gridDigest(rv) : 0u, pins[i].v) << f.name;
    // Compares only whether each pointer is null: the combined raise must refuse exactly when the
    // two steps in turn do.
    ASSERT_EQ(!ruv, !twice) << f.name;
    if (ruv) {
      EXPECT_EQ(gridDigest(ruv), gridDigest(twice)) << f.name;
      EXPECT_EQ(ruv->node, ruv->node0) << f.name;
    }
    // The four results are separate surfaces, so each one that exists is dropped on its own.
    for (nu_surface* r : {ru, rv, ruv, twice})
      if (r) nurbs_test::drop(r);
    nurbs_test::drop(s);
  }
}

}  // namespace
