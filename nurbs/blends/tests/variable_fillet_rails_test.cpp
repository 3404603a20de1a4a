// Rails of a variable fillet on its side objects and the face trimmed back
// to them, on the constant-radius fillet between a floor and a wall.

#include "nurbs/project/seam_closest_points.h"
#include "nurbs/blends/variable_fillet_rails.h"
#include "nurbs/blends/tests/fillet_arc_surfaces.h"
#include "nurbs/blends/tests/variable_fillet_fixtures.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

constexpr double kTol = 1e-4;

class VariableFilletRailsTest : public KernelTest {};

Vec3 at(nu_ob* curve, double t)
{
  double P[4] = {};
  nu_eval1_0(t, curve, P);
  return {P[0], P[1], P[2]};
}

double gap(const Vec3& a, const Vec3& b) { return pointDistance(a.data(), b.data(), 3); }

// Distance from P to the x axis, the line where floor and wall meet.
double fromCorner(const Vec3& P) { return std::hypot(P[1], P[2]); }

nu_surface* surfaceOf(nu_ob* obj)
{
  return obj->id == NU_FACE_ID ? reinterpret_cast<nu_face*>(obj)->srf : reinterpret_cast<nu_surface*>(obj);
}

// Checks one rail against the fillet edge v = ve: the edge runs on the
// fillet's u over [s0, s1], the pcurve maps onto the edge through the
// object's surface, and the sense says whether the pcurve's left normal
// leads away from the corner the fillet rounds.
void expectRail(wq_vfi_rail_rec* rail, nu_surface* fillet, double ve, nu_ob* obj, double s0, double s1)
{
  ASSERT_NE(rail, nullptr);
  EXPECT_EQ(rail->obj, obj);
  double d[2] = {};
  ASSERT_EQ(nu_domain(O(rail->edge), d), 0);
  EXPECT_NEAR(d[0], s0, 1e-6);
  EXPECT_NEAR(d[1], s1, 1e-6);
  double p[2] = {};
  ASSERT_EQ(nu_domain(O(rail->pcurve), p), 0);
  EXPECT_NEAR(p[0], d[0], 1e-9);
  EXPECT_NEAR(p[1], d[1], 1e-9);
  nu_surface* srf = surfaceOf(obj);
  for (int i = 0; i <= 8; ++i) {
    const double t = d[0] + (d[1] - d[0]) * i / 8;
    const Vec3 E = at(O(rail->edge), t);
    EXPECT_LT(gap(E, pointOn(fillet, t, ve)), kTol) << t;
    double uv[2] = {}, duv[2] = {};
    nu_eval1_1(t, O(rail->pcurve), uv, duv);
    EXPECT_LT(gap(E, pointOn(srf, uv[0], uv[1])), kTol) << t;
    const double l = std::hypot(duv[0], duv[1]), h = 0.01;
    const Vec3 stepped = pointOn(srf, uv[0] - h * duv[1] / l, uv[1] + h * duv[0] / l);
    EXPECT_EQ(rail->sense, fromCorner(stepped) > fromCorner(E) ? 1 : 0) << t;
  }
}

struct RailCase {
  std::string name;
  bool slotted_floor;  // the floor face has a slot across the contact line for x in [1.5, 2.5]
  bool bare_wall;      // the wall is given as its surface, not as a face
  int segments;        // spine segments sharing both side objects
  std::vector<std::array<double, 2>> railsA, railsB;
};

TEST_F(VariableFilletRailsTest, RailsFollowThePiecesOfTheEdgeOnEachObject)
{
  const std::vector<RailCase> cases = {
      {"one segment", false, false, 1, {{0, 4}}, {{0, 4}}},
      {"shared objects", false, false, 3, {{0, 4}}, {{0, 4}}},
      {"edge leaves the floor", true, false, 1, {{0, 1.5}, {2.5, 4}}, {{0, 4}}},
      {"bare wall surface", false, true, 2, {{0, 4}}, {{-1, 5}}},
  };
  for (const RailCase& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* floor = floorPlane();
    nu_face* floorFace = c.slotted_floor
                             ? faceOn(floor, {{0, 0}, {4, 0}, {4, 4}, {2.5, 4}, {2.5, 0.5}, {1.5, 0.5}, {1.5, 4}, {0, 4}})
                             : wholeFace(floor, 0, 4);
    nu_ob* wall = c.bare_wall ? O(wallPlane()) : O(wholeFace(wallPlane(), 0, 4));
    wq_vfi_ve* head = nullptr;
    wq_vfi_ve* last = nullptr;
    for (int k = 0; k < c.segments; ++k) {
      const double x0 = -1 + 6.0 * k / c.segments, x1 = -1 + 6.0 * (k + 1) / c.segments;
      last = wq_vfi_ve_bld(last, O(floorFace), wall, 1, -1, line3({x0, 0, 0}, {x1, 0, 0}, x0, x1), nullptr, nullptr);
      if (!head) head = last;
    }
    nu_surface* fillet = floorWallFillet(1, -1, 5);
    int status = 9;
    wq_vfi_rail_rec* railsA = wq_vfi_rail(0, fillet, head, kTol, &status);
    EXPECT_EQ(status, 0);
    wq_vfi_rail_rec* railsB = wq_vfi_rail(1, fillet, head, kTol, &status);
    EXPECT_EQ(status, 0);
    const std::vector<wq_vfi_rail_rec*> a = nu_ring::members(railsA), b = nu_ring::members(railsB);
    ASSERT_EQ(a.size(), c.railsA.size());
    ASSERT_EQ(b.size(), c.railsB.size());
    for (std::size_t k = 0; k < a.size(); ++k) expectRail(a[k], fillet, 0, O(floorFace), c.railsA[k][0], c.railsA[k][1]);
    for (std::size_t k = 0; k < b.size(); ++k) expectRail(b[k], fillet, 1, wall, c.railsB[k][0], c.railsB[k][1]);
    wq_vfi_db_rail_loop(&railsA);
    wq_vfi_db_rail_loop(&railsB);
    wq_vfi_db_ve_loop(&head, 1);
    dropObject(fillet);
  }
}

// The ends of a tedge's pcurve in the fillet's parameters.
std::array<std::array<double, 2>, 2> pcurveEnds(nu_tedge* te)
{
  double d[2] = {}, s[3] = {}, e[3] = {};
  nu_domain(te->pedge, d);
  nu_eval1_0(d[0], te->pedge, s);
  nu_evalb1_0(d[1], te->pedge, e);
  return {{{s[0], s[1]}, {e[0], e[1]}}};
}

// How far the tedges' 3-D edges stray from the curves their pcurves make on
// the face's surface: their ends against the pcurves' end images, their
// samples against the surface (closest points). The cross edges are fitted
// curves, so only their shape is compared, not their parameters.
double edgesOffTheirPcurves(nu_face* face)
{
  double worst = 0;
  for (nu_tedge* te : tedgesOf(face)) {
    double d[2] = {}, p[2] = {};
    nu_domain(te->edge, d);
    nu_domain(te->pedge, p);
    for (int end = 0; end < 2; ++end) {
      double uv[3] = {};
      nu_eval1_0(p[end], te->pedge, uv);
      worst = std::max(worst, gap(at(te->edge, d[end]), pointOn(face->srf, uv[0], uv[1])));
    }
    for (int i = 1; i < 16; ++i) {
      const Vec3 E = at(te->edge, d[0] + (d[1] - d[0]) * i / 16);
      double uv[2] = {};
      jxw_clspt_srf(face->srf, E.data(), 0, uv);
      worst = std::max(worst, gap(E, pointOn(face->srf, uv[0], uv[1])));
    }
  }
  return worst;
}

TEST_F(VariableFilletRailsTest, TrimmedFaceRunsAlongAForwardsAcrossTheEndAlongBBackwardsAndAcrossTheStart)
{
  nu_face* floorFace = wholeFace(floorPlane(), 0, 4);
  nu_face* wallFace = wholeFace(wallPlane(), 0.5, 3.5);
  wq_vfi_ve* head = wq_vfi_ve_bld(nullptr, O(floorFace), O(wallFace), 1, -1, line3({-1, 0, 0}, {5, 0, 0}, -1, 5),
                                  nullptr, nullptr);
  nu_surface* fillet = floorWallFillet(1, -1, 5);
  wq_vfi_rail_rec* railsA = wq_vfi_rail(0, fillet, head, kTol, nullptr);
  wq_vfi_rail_rec* railsB = wq_vfi_rail(1, fillet, head, kTol, nullptr);
  int status = 9;
  nu_face* face = wq_vfi_trim(fillet, railsA, railsB, kTol, &status);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(face->srf, fillet);
  EXPECT_EQ(face->flipnorm, 0);
  ASSERT_EQ(nu_ring::members(face->ob).size(), 1u);
  EXPECT_EQ(face->ob->btype, 0);
  const std::vector<nu_tedge*> ring = nu_ring::members(face->ob->te0);
  ASSERT_EQ(ring.size(), 4u);
  // Side A over the floor's [0, 4], the end, side B over the wall's [0.5, 3.5] backwards, the start.
  const double corners[5][2] = {{0, 0}, {4, 0}, {3.5, 1}, {0.5, 1}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto ends = pcurveEnds(ring[static_cast<std::size_t>(k)]);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(ends[static_cast<std::size_t>(i)][0], corners[k + i][0], 1e-6);
      EXPECT_NEAR(ends[static_cast<std::size_t>(i)][1], corners[k + i][1], 1e-9);
    }
    EXPECT_EQ(ring[static_cast<std::size_t>(k)]->revedge, 0);
    EXPECT_EQ(ring[static_cast<std::size_t>(k)]->twin, nullptr);
  }
  EXPECT_LT(edgesOffTheirPcurves(face), kTol);
  wq_vfi_db_rail_loop(&railsA);
  wq_vfi_db_rail_loop(&railsB);
  wq_vfi_db_ve_loop(&head, 1);
  dropObject(face);
}

TEST_F(VariableFilletRailsTest, TrimmingWithoutRailsOnBothSidesKeepsTheSurface)
{
  nu_face* floorFace = wholeFace(floorPlane(), 0, 4);
  wq_vfi_ve* head = wq_vfi_ve_bld(nullptr, O(floorFace), O(wholeFace(wallPlane(), 0, 4)), 1, -1,
                                  line3({-1, 0, 0}, {5, 0, 0}, -1, 5), nullptr, nullptr);
  nu_surface* fillet = floorWallFillet(1, -1, 5);
  wq_vfi_rail_rec* railsA = wq_vfi_rail(0, fillet, head, kTol, nullptr);
  ASSERT_NE(railsA, nullptr);
  int status = 9;
  EXPECT_EQ(wq_vfi_trim(fillet, railsA, nullptr, kTol, &status), nullptr);
  EXPECT_EQ(status, -1);
  status = 9;
  EXPECT_EQ(wq_vfi_trim(fillet, nullptr, railsA, kTol, &status), nullptr);
  EXPECT_EQ(status, -1);
  wq_vfi_db_rail_loop(&railsA);
  wq_vfi_db_ve_loop(&head, 1);
  dropObject(fillet);
}

}  // namespace
