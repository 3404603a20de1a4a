/*
 * Exercises the checks that decide whether a tessellation polygon or edge must be split, and in
 * which direction. Apart from the inner-loop test, the tests start from bareSetup, switch on the
 * criteria they need, build a small mesh over a surface or face and compare the returned code: 0
 * passes, 1 splits in u, 2 in v and 3 in both. nu_tss_obp_init has to bind the context to the
 * object before the checks that take it. The polygon's level affects the outcome: -1 stands for an
 * initial cell, higher levels for refined ones.
 */
#include "nurbs/builtin_tess/tss_subd_crit.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TssSubdCritTest = nurbs_test::KernelTest;
using nurbs_test::Uv;

// A set-up with every criterion off.
nu_tss_setup* bareSetup()
{
  nu_tss_setup* s = nu_tss_fetch_setup();
  nu_tss_setup_zero_flags(s);
  // These three switches are cleared by hand on top of the call above, so that a test meets just
  // the criteria it turns on. The caller hands the setup back with nu_tss_return_setup.
  s->use_norm_dev = 0;
  s->use_trim_edge_smooth = 0;
  s->use_nurbs_edge_smooth = 0;
  return s;
}

// z = 4 u^2 over [0, 1]^2 (x = u, y = v): |Suu| = 8, Svv = Suv = 0.
nu_surface* parabolicSheet()
{
  // Only the last control point in u has height, and its quadratic basis function is u^2, hence z
  // = 4 u^2; the x controls 0, 0.5 and 1 keep x = u.
  const double z[3] = {0, 0, 4};
  return nurbs_test::buildSurface(nurbs_test::gridSurface(
      "parabolic sheet", 2, 1, {0, 0, 1, 1}, {0, 1},
      [&](int i, int j) { return std::array<double, 3>{i / 2.0, double(j), z[i]}; }));
}

// The cell [0.4, 0.6] x [0, 1] as a quad whose corners lie in the tangent
// plane at the cell centre (0.5, 0.5).
nurbs_test::TssMesh tangentQuad(nu_ob* ob)
{
  const std::vector<Uv> uv = {{0.4, 0}, {0.6, 0}, {0.6, 1}, {0.4, 1}};
  std::vector<std::array<double, 3>> xyz;
  // At u = 0.5 the sheet has height 1 and slope 4. The corners at u = 0.4 get 0.6 where the sheet
  // has 0.64, so they lie 0.04 below it.
  for (const Uv& p : uv) xyz.push_back({p[0], p[1], 1 + 4 * (p[0] - 0.5)});
  return nurbs_test::buildTssMesh(uv, {{0, 1, 2, 3}}, ob, xyz);
}

TEST_F(TssSubdCritTest, CurvatureFailsShallowLevelsBeforeTheCorners)
{
  nu_surface* srf = parabolicSheet();
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(srf), &ctx);
  nu_tss_setup* s = bareSetup();
  // The curvature estimate uses half the cell's width, 0.1, and gives 0.04, just over this limit,
  // while the corners are at distance 0 from the tangent plane.
  nu_tss_setup_subd_crit_ftol(s, 0.03);
  struct Case {
    const char* what;
    int level, result;
  } const cases[] = {
      {"level 1: 8 * 0.1^2 / 2 = 0.04 > 0.03", 1, 3},
      {"level 2 likewise", 2, 3},
      {"level 3 looks at the corners, which lie in the tangent plane", 3, 0},
  };
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = tangentQuad(O(srf));
    m.polys[0]->level = c.level;
    double um = 0, vm = 0;
    EXPECT_EQ(nu_tss_poly_check_subd_crit(&ctx, m.polys[0], s, 0.4, 0.6, 0, 1, &um, &vm), c.result) << c.what;
    // The split parameters are the middle of the box passed in, and they are set even when the
    // cell passes.
    EXPECT_DOUBLE_EQ(um, 0.5);
    EXPECT_DOUBLE_EQ(vm, 0.5);
    nu_tss_return_mesh(&m.mesh);
  }
  nu_tss_return_setup(&s);
  nurbs_test::drop(srf);
}

TEST_F(TssSubdCritTest, AFlatCellPassesEveryPolygonCriterion)
{
  nu_surface* srf = nurbs_test::planeSurface({1, 2, 3}, {2, 0, 1}, {0, 1, 0}, 0, 4, 0, 4);
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(srf), &ctx);
  const std::vector<Uv> uv = {{1, 1}, {3, 1}, {3.5, 2}, {2, 3}, {1, 2.5}};
  std::vector<std::array<double, 3>> xyz;
  for (const Uv& p : uv) xyz.push_back(nurbs_test::pointOn(srf, p[0], p[1]));
  nu_tss_setup* s = bareSetup();
  // Limits this tight leave room for little but rounding; the corners are evaluated on the plane
  // itself, so nothing larger should arise.
  nu_tss_setup_subd_crit_ftol(s, 1e-12);
  nu_tss_setup_subd_crit_chord_height_ratio(s, 1e-9);
  nu_tss_setup_subd_crit_norm_dev(s, 1e-6);
  for (int level : {-1, 0, 2, 3, 8}) {
    nurbs_test::TssMesh m = nurbs_test::buildTssMesh(uv, {{0, 1, 2, 3, 4}}, O(srf), xyz);
    m.polys[0]->level = level;
    double um = 0, vm = 0;
    EXPECT_EQ(nu_tss_poly_check_subd_crit(&ctx, m.polys[0], s, 1, 3.5, 1, 3, &um, &vm), 0) << "level " << level;
    nu_tss_return_mesh(&m.mesh);
  }
  nu_tss_return_setup(&s);
  nurbs_test::drop(srf);
}

TEST_F(TssSubdCritTest, ALongEdgeSplitsAcrossItsLongerExtent)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(srf), &ctx);
  nu_tss_setup* s = bareSetup();
  nu_tss_setup_subd_crit_max_edge_length(s, 1.5);
  struct Case {
    const char* what;
    Uv a, b;
    int result;
    double mid;
  } const cases[] = {
      {"chord 2 along u", {1, 1}, {3, 1}, 1, 2},
      {"chord above 2, longer in v", {1, 1}, {1.5, 3}, 2, 2},
      {"chord 1 passes", {1, 1}, {2, 1}, 0, -1},
  };
  for (const Case& c : cases) {
    // The first edge is the one tested; the third corner just closes the triangle. From (1, 1) to
    // (1.5, 3) the chord is about 2.06, and the extent 2 in v exceeds 0.5 in u, so the split is at
    // v = (1 + 3) / 2 = 2.
    nurbs_test::TssMesh m = nurbs_test::buildTssMesh({c.a, c.b, {0.5, 3.5}}, {{0, 1, 2}}, O(srf));
    // Stays at -1 when the edge passes, which tells an untouched value from a split parameter.
    double mid = -1;
    EXPECT_EQ(nu_tss_edge_check_subd_crit(&ctx, m.edges[0][0], s, &mid), c.result) << c.what;
    EXPECT_DOUBLE_EQ(mid, c.mid) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
  nu_tss_setup_zero_flags(s);
  nurbs_test::TssMesh m = nurbs_test::buildTssMesh({{1, 1}, {3, 1}, {0.5, 3.5}}, {{0, 1, 2}}, O(srf));
  double mid = -1;
  EXPECT_EQ(nu_tss_edge_check_subd_crit(&ctx, m.edges[0][0], s, &mid), 0) << "no criterion in use";
  nu_tss_return_mesh(&m.mesh);
  nu_tss_return_setup(&s);
  nurbs_test::drop(srf);
}

TEST_F(TssSubdCritTest, ACollapsedChordPassesNearEitherEnd)
{
  // The cylinder's seam: u = 0 and u = 4 are one line in space.
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(srf), &ctx);
  nu_tss_setup* s = bareSetup();
  struct Case {
    const char* what;
    double ftol;
    int result;
  } const cases[] = {{"the midpoint lies half a turn away", 1.0, 2}, {"within ftol of both ends", 2.5, 0}};
  for (const Case& c : cases) {
    // Both ends are the same point in space, so there is no chord line to measure from and the
    // distance to the ends counts: 2 exceeds 1.0 but not 2.5.
    nu_tss_setup_subd_crit_ftol(s, c.ftol);
    // From (0, 1) to (4, 1) around the whole circle; the middle (2, 1) is
    // the opposite point at distance 2.
    nurbs_test::TssMesh m = nurbs_test::buildTssMesh({{0, 1}, {4, 1}, {2, 1.5}}, {{0, 1, 2}}, O(srf));
    double mid = -1;
    // The table's result just separates pass from fail: a failing edge here gives 1, because it
    // runs along u and has no extent in v.
    EXPECT_EQ(nu_tss_edge_check_subd_crit(&ctx, m.edges[0][0], s, &mid), c.result == 0 ? 0 : 1) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
  nu_tss_return_setup(&s);
  nurbs_test::drop(srf);
}

TEST_F(TssSubdCritTest, EdgeRefinementStopsAfterTenLevels)
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(srf), &ctx);
  nu_tss_setup* s = bareSetup();
  nu_tss_setup_subd_crit_ftol(s, 1e-12);
  // Two quarter circles (bottom and top) and two straight rulings.
  nurbs_test::TssMesh m = nurbs_test::polygonMesh({{0, 1}, {1, 1}, {1, 1.5}, {0, 1.5}}, O(srf));
  // Ten halvings cut a quarter circle into 1024 pieces, which is 1023 new edges per arc. A piece
  // still deviates by roughly 3e-7, far above 1e-12, so the level limit ends the refinement; the
  // straight rulings need no split.
  EXPECT_EQ(nu_tss_poly_subd_edges(&ctx, s, m.mesh, m.polys[0]), 2 * 1023);
  EXPECT_EQ(m.polys[0]->num_edge, 4 + 2 * 1023);
  for (nu_tss_edge* e : nurbs_test::loopOf(m.polys[0])) {
    const nurbs_test::Vec3 P = nurbs_test::pointOn(srf, e->end[0].uv[0], e->end[0].uv[1]);
    // Vertices flagged 4 and above are the ones added by splitting; the four corners come from the
    // fixture.
    if (e->vert[0]->flag >= 4) {
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(e->vert[0]->xyz[x], P[x], 1e-12) << "split points lie on the surface";
    }
    EXPECT_EQ(e->pnext->vert[0], e->vert[1]) << "the loop stays connected";
  }
  nu_tss_setup_zero_flags(s);
  nurbs_test::TssMesh n = nurbs_test::polygonMesh({{0, 1}, {1, 1}, {1, 1.5}, {0, 1.5}}, O(srf));
  EXPECT_EQ(nu_tss_poly_subd_edges(&ctx, s, n.mesh, n.polys[0]), 0) << "no chord test in use";
  nu_tss_return_mesh(&m.mesh);
  nu_tss_return_mesh(&n.mesh);
  nu_tss_return_setup(&s);
  nurbs_test::drop(srf);
}

TEST_F(TssSubdCritTest, AnInnerLoopInsideTheCellAsksForASplitThroughIt)
{
  nu_face* face = nurbs_test::faceWithHole();  // [0, 4]^2 with the hole [1, 2]^2
  nu_boundary* hole = face->ob->next;
  // A polygon of two chains: the cell's outline and the hole's tedges.
  std::vector<nu_tedge*> holeEdges;
  nu_tedge* te = hole->te0;
  do {
    holeEdges.push_back(te);
    te = te->next;
  } while (te != hole->te0);
  nurbs_test::TssMesh m = nurbs_test::polygonMesh({{0, 0}, {3, 0}, {3, 3}, {0, 3}}, O(face));
  for (nu_tedge* h : holeEdges) {
    double a[3] = {}, b[3] = {};
    // The tedge's curve evaluated at 0 and 1 gives the uv of its ends, which the new edge carries
    // together with the tedge as its object.
    nu_eval1_0(0, h->pedge, a);
    nu_eval1_0(1, h->pedge, b);
    nu_tss_edge* e = nu_tss_fetch_edge(m.mesh);
    nu_tss_mesh_add_edge(m.mesh, e);
    e->end[0] = {O(h), {a[0], a[1]}, 0, 0};
    e->end[1] = {O(h), {b[0], b[1]}, 1, 1};
    e->boundary = 1;
    nu_tss_poly_add_edge(m.polys[0], e, nullptr);
  }
  double us = -1, vs = -1;
  // The split point lies inside the hole but off its middle: u = 0.67 + 0.66 = 1.33 and v = 0.66 +
  // 0.68 = 1.34, not 1.5.
  EXPECT_EQ(nu_tss_poly_check_int_bnd(O(face), m.polys[0], 0, 3, 0, 3, &us, &vs), 3);
  EXPECT_NEAR(us, 0.67 * 1 + 0.33 * 2, 1e-12);
  EXPECT_NEAR(vs, 0.66 * 1 + 0.34 * 2, 1e-12);
  // The line u = 1.5 runs through the hole, so the loop is not inside this box; us drops from 1.33
  // to 0.
  EXPECT_EQ(nu_tss_poly_check_int_bnd(O(face), m.polys[0], 0, 1.5, 0, 3, &us, &vs), 0) << "the loop is cut";
  EXPECT_EQ(us, 0.0);
  nu_tss_return_mesh(&m.mesh);
  nu_ob* f = O(face);
  nu_delete(&f);
}

}  // namespace

namespace {

TEST_F(TssSubdCritTest, AFailingInitialCellSplitsAsItsSideCornersSuggest)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(srf), &ctx);
  nu_tss_setup* s = bareSetup();
  nu_tss_setup_subd_crit_ftol(s, 0.01);
  // The cell [0, w] x [0, h] with its corners and side midpoints; the
  // side midpoints are lifted off the plane by zl, zr, zb and zt.
  struct Case {
    const char* what;
    double w, h, zl, zr, zb, zt;
    int level, result;
  } const cases[] = {
      {"long in u", 4, 1, 0.1, 0, 0.1, 0, -1, 1},
      {"long in v", 1, 4, 0.1, 0, 0.1, 0, -1, 2},
      {"square, bent across u", 1, 1, 0.5, 0.2, 0, 0, -1, 1},
      {"square, bent across v", 1, 1, 0, 0, 0.02, 0.5, -1, 2},
      {"square, bent both ways", 1, 1, 0.3, 0, 0.3, 0, -1, 3},
      {"a refined cell always splits both ways", 4, 1, 0.1, 0, 0.1, 0, 0, 3},
  };
  for (const Case& c : cases) {
    const double w = c.w, h = c.h;
    const std::vector<Uv> uv = {{0, 0}, {w / 2, 0}, {w, 0}, {w, h / 2}, {w, h}, {w / 2, h}, {0, h}, {0, h / 2}};
    std::vector<std::array<double, 3>> xyz;
    for (const Uv& p : uv) xyz.push_back({p[0], p[1], 0});
    // The ring starts at (0, 0) and alternates corners and midpoints, so 7 is the left side, 3 the
    // right, 1 the bottom and 5 the top.
    xyz[7][2] = c.zl;
    xyz[3][2] = c.zr;
    xyz[1][2] = c.zb;
    xyz[5][2] = c.zt;
    nurbs_test::TssMesh m = nurbs_test::buildTssMesh(uv, {{0, 1, 2, 3, 4, 5, 6, 7}}, O(srf), xyz);
    // The level decides whether a one-way split is possible: the same 4 x 1 cell gives 1 at level
    // -1 but 3 at level 0.
    m.polys[0]->level = c.level;
    double um = 0, vm = 0;
    EXPECT_EQ(nu_tss_poly_check_subd_crit(&ctx, m.polys[0], s, 0, w, 0, h, &um, &vm), c.result) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
  // The box passed in reaches to u = 2 and v = 2, but the corners stop at 1; without corners on a
  // side the check falls back to splitting both ways.
  nurbs_test::TssMesh m = nurbs_test::buildTssMesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}, O(srf), {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
  m.polys[0]->level = -1;
  double um = 0, vm = 0;
  EXPECT_EQ(nu_tss_poly_check_subd_crit(&ctx, m.polys[0], s, 0, 2, 0, 2, &um, &vm), 3) << "no corner on the u-high side";
  nu_tss_return_mesh(&m.mesh);
  nu_tss_return_setup(&s);
  nurbs_test::drop(srf);
}

}  // namespace

namespace {

TEST_F(TssSubdCritTest, TrimSmoothingTightensTheRatioOnTrimmingEdgesOnly)
{
  // A quarter of the cylinder's bottom circle: chord sqrt 2, the middle
  // 1 - cos 45 degrees off it (ratio 0.207).
  nu_face* face = nurbs_test::cylinderFace();
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(face), &ctx);
  nu_tedge* bottom = face->ob->te0;
  struct Case {
    const char* what;
    bool onTedge, ratio;
    double smooth;
    int result;
  } const cases[] = {
      {"trimming edge, smoothing 1: ratio 0.01", true, true, 1.0, 1},
      {"trimming edge, smoothing 0 (0.5) keeps the ratio 0.3", true, true, 0.0, 0},
      {"interior edge keeps the ratio 0.3", false, true, 1.0, 0},
      {"smoothing alone applies to the trimming edge", true, false, 1.0, 1},
      {"smoothing alone leaves an interior edge alone", false, false, 1.0, 0},
  };
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = nurbs_test::buildTssMesh({{0, 0}, {1, 0}, {0.5, 1}}, {{0, 1, 2}}, O(face));
    nu_tss_edge* e = m.edges[0][0];
    if (c.onTedge) {
      // Both ends name the tedge, with the curve parameters 0 and 1; together with the boundary
      // mark this makes it a trimming edge.
      e->end[0] = {O(bottom), {0, 0}, 0, 0};
      e->end[1] = {O(bottom), {1, 0}, 1, 1};
      e->boundary = 1;
    }
    nu_tss_setup* s = bareSetup();
    // The arc's ratio of 0.207 passes 0.3 but fails 0.01. Smoothing 0 stands for 0.5, so the
    // tighter 0.3 stays in force.
    if (c.ratio) nu_tss_setup_subd_crit_chord_height_ratio(s, 0.3);
    nu_tss_setup_subd_crit_trim_edge_smooth(s, c.smooth);
    double mid = -1;
    EXPECT_EQ(nu_tss_edge_check_subd_crit(&ctx, e, s, &mid), c.result) << c.what;
    if (c.result) {
      EXPECT_DOUBLE_EQ(mid, 0.5) << c.what;
    }
    nu_tss_return_setup(&s);
    nu_tss_return_mesh(&m.mesh);
  }
  nurbs_test::dropObject(face);
}

}  // namespace
