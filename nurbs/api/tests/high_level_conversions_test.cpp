#include "nurbs/api/high_level_conversions.h"

#include "nurbs/api/high_level_joins.h"
#include "nurbs/api/high_level_queries.h"
#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/brep/brep_queries.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parts.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/curve_lists.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::at;
using nurbs_test::line3;
using nurbs_test::distance;
using nurbs_test::domainOf;
using nurbs_test::listOf;
using nurbs_test::Point3;
using HighLevelConversionsTest = nurbs_test::HighLevelTest;

// The surface point of a tedge's pedge at its start (end 0) or end.
Point3 pedgeEnd(nu_tedge* te, int end)
{
  const auto d = domainOf(te->pedge);
  const Point3 uv = at(te->pedge, d[end]);
  const auto P = nurbs_test::pointOn(te->owner->owner->srf, uv[0], uv[1]);
  return {P[0], P[1], P[2]};
}

// A tedge with a pedge but no 3-D curve, on no twin.
nu_tedge* tedgeWithoutCurve()
{
  const double p[2] = {0, 0}, q[2] = {1, 0};
  nu_curve* pedge = nu_crv_line_t2pt(0, 1, p, q, 2);
  return nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.0, 0, -1, 1, O(pedge), 0.0, nullptr);
}

// The unit normal of a surface-like object at (u, v).
Point3 normalAt(nu_ob* ob, double u, double v)
{
  Point3 N{};
  EXPECT_EQ(Nu_evaluate_srf_normal(ob, u, v, N.data()), 0);
  return N;
}

TEST_F(HighLevelConversionsTest, BoundaryOfFourEdgesRunsAsTheBoundary)
{
  // The second face holds the shared edge through its twin, used reversed.
  nu_shell* shell = nurbs_test::twoFaceShell();
  nu_boundary* bnd = shell->face->next->ob;
  const std::vector<nu_tedge*> ring = nu_ring::members(bnd->te0);
  ASSERT_EQ(ring.size(), 4u);
  int reversed = 0;
  for (nu_tedge* te : ring) reversed += te->revedge;
  ASSERT_EQ(reversed, 1);

  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_convert_to_crv(O(bnd), &out), 0);
  nu_curve* crv = as<nu_curve>(out);
  ASSERT_EQ(crv->nbs, 4);
  EXPECT_EQ(nu_get_form_crv(crv), 1);
  std::size_t k = 0;
  for (nu_spline* s : nu_ring::members(crv->bs0)) {
    const auto d = domainOf(O(s));
    EXPECT_LT(distance(at(O(s), d[0]), pedgeEnd(ring[k], 0)), 1e-12) << k;
    EXPECT_LT(distance(at(O(s), d[1]), pedgeEnd(ring[k], 1)), 1e-12) << k;
    ++k;
  }
  // The input keeps its orientation flags.
  reversed = 0;
  for (nu_tedge* te : ring) reversed += te->revedge;
  EXPECT_EQ(reversed, 1);
  nurbs_test::drop(out);
  nurbs_test::dropObject(shell);
}

TEST_F(HighLevelConversionsTest, CylinderBoundaryLeavesOutItsSeam)
{
  nu_face* face = nurbs_test::cylinderFace();
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_convert_to_crv(O(face->ob), &out), 0);
  // Only the two circles remain: every point at radius 1 on z = 0 or z = 2.
  bool bottom = false, top = false;
  for (nu_spline* s : nu_ring::members(as<nu_curve>(out)->bs0)) {
    const auto d = domainOf(O(s));
    const double z = at(O(s), d[0])[2];
    for (int i = 0; i <= 8; ++i) {
      const Point3 P = at(O(s), d[0] + (d[1] - d[0]) * i / 8);
      EXPECT_NEAR(P[2], z, 1e-12);
      EXPECT_NEAR(std::hypot(P[0], P[1]), 1.0, 1e-12);
    }
    bottom = bottom || std::fabs(z) < 1e-12;
    top = top || std::fabs(z - 2) < 1e-12;
  }
  EXPECT_TRUE(bottom && top);
  nurbs_test::drop(out);
  nurbs_test::dropObject(face);
}

TEST_F(HighLevelConversionsTest, SurfaceOfAFaceOverItsWholeDomain)
{
  nu_face* hole = nurbs_test::faceWithHole();
  nu_ob* out = O(hole);
  EXPECT_EQ(Nu_convert_to_srf(O(hole), &out), -3);
  EXPECT_EQ(out, nullptr);
  nurbs_test::dropObject(hole);

  // A flipped face: the surface is transposed, its normal at (v, u) the
  // negation of the face surface's at (u, v).
  nu_face* face = nurbs_test::cylinderFace();
  face->flipnorm = 1;
  ASSERT_EQ(Nu_convert_to_srf(O(face), &out), 0);
  for (auto [u, v] : {std::pair{0.3, 0.5}, std::pair{2.2, 1.7}}) {
    const Point3 given = normalAt(O(face->srf), u, v), turned = normalAt(out, v, u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(turned[k], -given[k], 1e-12);
  }
  nurbs_test::drop(out);

  // A shell of that one face gives the same; a shell of two faces none.
  nu_shell* one = nu_bld_sh(nullptr, nullptr, nullptr, 0, face);
  ASSERT_EQ(Nu_convert_to_srf(O(one), &out), 0);
  nurbs_test::drop(out);
  nurbs_test::dropObject(one);
  nu_shell* two = nurbs_test::twoFaceShell();
  EXPECT_EQ(Nu_convert_to_srf(O(two), &out), -4);
  nurbs_test::dropObject(two);
}

TEST_F(HighLevelConversionsTest, FacesAndShellsOfSurfaces)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_ob* face = nullptr;
  ASSERT_EQ(Nu_convert_to_face(O(srf), &face), 0);
  EXPECT_EQ(nu_q_f_bnd_eq_srf(reinterpret_cast<nu_face*>(face)), 1);
  EXPECT_NE(reinterpret_cast<nu_face*>(face)->srf, srf);  // built on a copy
  nu_ob* shell = nullptr;
  ASSERT_EQ(Nu_convert_to_sh(face, &shell), 0);
  EXPECT_EQ(nu_ring::members(reinterpret_cast<nu_shell*>(shell)->face).size(), 1u);
  nurbs_test::drop(shell);

  nu_ob* list = listOf({O(srf), face}, 0);
  nu_ob* out = nullptr;
  EXPECT_EQ(Nu_convert_to_face(list, &out), -8);
  EXPECT_EQ(Nu_convert_to_sh(list, &out), -3);
  nurbs_test::drop(list);
  nu_shell* two = nurbs_test::twoFaceShell();
  EXPECT_EQ(Nu_convert_to_face(O(two), &out), -7);
  ASSERT_EQ(Nu_convert_to_sh(O(two), &out), 0);
  EXPECT_EQ(nu_ring::members(reinterpret_cast<nu_shell*>(out)->face).size(), 2u);
  nurbs_test::drop(out);
  nurbs_test::dropObject(two);
  nurbs_test::drop(face);
  nurbs_test::drop(srf);
}

TEST_F(HighLevelConversionsTest, SplineOfACurveWithACorner)
{
  // Two parabolic arcs meeting at (2, 0) at a right angle.
  nu_spline* a = nurbs_test::clampedSpline(2, {{0, 0}, {1, 1}, {2, 0}});
  nu_spline* b = nurbs_test::clampedSpline(2, {{2, 0}, {3, 1}, {4, 0}});
  nu_curve* crv = nu_crv_bs(a);
  nu_crv_app_bs(crv, b);
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_convert_to_bs(O(crv), &out), 1);
  nu_spline* bs = reinterpret_cast<nu_spline*>(out);
  EXPECT_TRUE(!bs->next || bs->next == bs);
  // The merged spline runs through the curve's points.
  const auto d = domainOf(O(crv)), e = domainOf(out);
  for (int i = 0; i <= 10; ++i)
    EXPECT_LT(distance(at(O(crv), d[0] + (d[1] - d[0]) * i / 10), at(out, e[0] + (e[1] - e[0]) * i / 10)), 1e-9) << i;
  nurbs_test::drop(out);
  nurbs_test::dropObject(crv);
}

// Mended: splines that do not merge (the two circles of a cylinder's
// boundary) left a spline still heading the unmerged rest.
TEST_F(HighLevelConversionsTest, SplineOfACurveWithAGapIsRefused)
{
  nu_face* face = nurbs_test::cylinderFace();
  nu_ob* out = nullptr;
  EXPECT_EQ(Nu_convert_to_bs(O(face->ob), &out), -3);
  EXPECT_EQ(out, nullptr);
  nurbs_test::dropObject(face);
}

// Mended: conversions that produce nothing answered 0 with a null result.
TEST_F(HighLevelConversionsTest, NothingProducedIsAFailure)
{
  nu_ob* point = nu_create(NU_POINT_ID);
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  nu_crvs_list* two = nu_bld_crvl(as<nu_curve>(nu_copy(line)));
  nu_crvl_app_crv(two, as<nu_curve>(nu_copy(line)));
  nu_crvs_list* none = nu_bld_crvl(nullptr);
  nu_tedge* bare = tedgeWithoutCurve();
  nu_ob* ofPoint = listOf({point}, 0);
  nu_ob* ofLine = listOf({line}, 0);
  nu_list* self = nurbs_test::newList();
  nu_add_link(self, O(self), 0);

  struct Row {
    const char* what;
    int (*convert)(nu_ob*, nu_ob**);
    nu_ob* input;
  };
  const Row rows[] = {
      {"curve of a list of a point", Nu_convert_to_crv, ofPoint},
      {"curve of a list of two curves", Nu_convert_to_crv, O(two)},
      {"curve of an empty list of curves", Nu_convert_to_crv, O(none)},
      {"curve of an edge without 3-D curve", Nu_convert_to_crv, O(bare)},
      {"curve of a list holding itself", Nu_convert_to_crv, O(self)},
      {"surface of a list of a curve", Nu_convert_to_srf, ofLine},
      {"shell of a list of a curve", Nu_convert_to_sh, ofLine},
      {"surface of a list holding itself", Nu_convert_to_srf, O(self)},
  };
  for (const Row& r : rows) {
    nu_ob* out = line;
    EXPECT_EQ(r.convert(r.input, &out), -3) << r.what;
    EXPECT_EQ(out, nullptr) << r.what;
  }
  // Callers that convert first stop there.
  double length = 1;
  const double P[3] = {0, 0, 0};
  EXPECT_EQ(Nu_get_crv_length_to_pt(O(bare), P, nullptr, &length), -3);
  nu_ob* joined = nullptr;
  EXPECT_EQ(Nu_join_crv_crv(O(bare), line, &joined), -4);
  EXPECT_EQ(Nu_join_crv_crv(line, ofPoint, &joined), -5);

  nu_del_link(self);
  nurbs_test::dropObject(self);
  nurbs_test::drop(ofLine);
  nurbs_test::drop(ofPoint);
  nurbs_test::dropObject(bare);
  nurbs_test::dropObject(none);
  nurbs_test::dropObject(two);
  nurbs_test::drop(line);
  nurbs_test::drop(point);
}

TEST_F(HighLevelConversionsTest, FlipsInPlace)
{
  // Curves: reversed with the start parameter kept; twice restores them.
  nu_ob* line = line3({0, 0, 0}, {1, 2, 3});
  nu_ob* spline = O(nurbs_test::clampedSpline(3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}}, 3));
  for (nu_ob* ob : {line, spline}) {
    const auto d = domainOf(ob);
    const Point3 start = at(ob, d[0]), end = at(ob, d[1]), mid = at(ob, 0.3 * d[0] + 0.7 * d[1]);
    ASSERT_EQ(Nu_flip_direction(&ob), 0);
    const auto e = domainOf(ob);
    EXPECT_NEAR(e[0], d[0], 1e-12);
    EXPECT_LT(distance(at(ob, e[0]), end), 1e-12);
    EXPECT_LT(distance(at(ob, e[1]), start), 1e-12);
    EXPECT_LT(distance(at(ob, 0.7 * e[0] + 0.3 * e[1]), mid), 1e-12);
  }

  // A list flips its members; one it only refers to is replaced by a flipped copy.
  nu_ob* list = listOf({line}, 0);
  const Point3 lineStart = at(line, 0);
  ASSERT_EQ(Nu_flip_direction(&list), 0);
  EXPECT_LT(distance(at(line, 0), lineStart), 1e-12);
  nu_ob* member = nurbs_test::membersOf(list).front();
  EXPECT_NE(member, line);
  EXPECT_LT(distance(at(member, 1), lineStart), 1e-12);
  nurbs_test::drop(list);

  // Shells: flipped twice, outer flag and every face's flag come back.
  nu_shell* box = nurbs_test::unitBoxShell();
  nu_ob* ob = O(box);
  ASSERT_EQ(Nu_flip_direction(&ob), 0);
  EXPECT_EQ(box->outer, -1);
  for (nu_face* f : nu_ring::members(box->face)) EXPECT_EQ(f->flipnorm, 1);
  ASSERT_EQ(Nu_flip_direction(&ob), 0);
  EXPECT_EQ(box->outer, 1);
  for (nu_face* f : nu_ring::members(box->face)) EXPECT_EQ(f->flipnorm, 0);

  // A face: transposed, so its normal reverses.
  nu_face* face = nurbs_test::cylinderFace();
  const Point3 before = normalAt(O(face), 0.5, 1.0);
  ob = O(face);
  ASSERT_EQ(Nu_flip_direction(&ob), 0);
  const Point3 after = normalAt(O(face), 1.0, 0.5);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], -before[k], 1e-12);

  // A point is not handled; nor is a list holding one, which stays as it was.
  nu_ob* point = nu_create(NU_POINT_ID);
  EXPECT_EQ(Nu_flip_direction(&point), -2);
  list = listOf({nu_copy(spline), point}, 0);
  const Point3 first = at(nurbs_test::membersOf(list).front(), 0);
  EXPECT_EQ(Nu_flip_direction(&list), -2);
  EXPECT_LT(distance(at(nurbs_test::membersOf(list).front(), 0), first), 1e-12);
  nu_ob* copy = nurbs_test::membersOf(list).front();
  nurbs_test::drop(copy);
  nurbs_test::drop(list);
  nu_ob* missing = nullptr;
  EXPECT_EQ(Nu_flip_direction(&missing), -1);
  EXPECT_EQ(Nu_flip_direction(nullptr), -1);

  nurbs_test::drop(point);
  nurbs_test::dropObject(face);
  nurbs_test::dropObject(box);
  nurbs_test::drop(spline);
  nurbs_test::drop(line);
}

}  // namespace
