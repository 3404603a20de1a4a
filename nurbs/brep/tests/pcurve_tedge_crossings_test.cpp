// A curve drawn on a face against one tedge: single crossings, stretches
// along the tedge, crossings at the curve's start, a closed edge's seam
// and the pole of a collapsed side.

#include "nurbs/brep/pcurve_tedge_crossings.h"
#include "nurbs/brep/crossing_records.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class PcurveTedgeCrossingsTest : public KernelTest {};

// The pcurve from p to q on [0, 1] and its image on the face's surface
// (a straight line on the planes and cylinder sides used here).
struct CurvePair {
  nu_curve* pcrv;
  nu_curve* crv;
  CurvePair(nu_surface* srf, std::array<double, 2> p, std::array<double, 2> q, bool with3d)
  {
    pcrv = nu_crv_line_t2pt(0, 1, p.data(), q.data(), 2);
    const Vec3 P = pointOn(srf, p[0], p[1]), Q = pointOn(srf, q[0], q[1]);
    crv = with3d ? nu_crv_line_t2pt(0, 1, P.data(), Q.data(), 3) : nullptr;
  }
  ~CurvePair()
  {
    nu_db_crv(&pcrv);
    nu_db_crv(&crv);
  }
};

// Every record's points agree on every curve they name.
void expectConsistent(nu_2cvxbnd* list, nu_curve* pcrv, double tol)
{
  for (nu_2cvxbnd* r : nu_ring::members(list)) {
    double uv[4] = {}, pe[4] = {}, E[4] = {};
    ASSERT_GE(nu_eval1_0(r->pcrv_t, O(pcrv), uv), 0);
    EXPECT_LT(pointDistance(uv, r->pcrv_uv, 2), 1e-9);
    nu_eval1_0(r->pedge_t, r->te->pedge, pe);
    EXPECT_LT(pointDistance(pe, r->pedge_uv, 2), 1e-9);
    EXPECT_LT(pointDistance(r->pcrv_uv, r->pedge_uv, 2), tol);
    ASSERT_GE(nu_eval1_0(r->edge_t, nu_edge_of_te(r->te), E), 0);
    EXPECT_LT(pointDistance(E, r->edge_P, 3), 1e-9);
    EXPECT_LT(pointDistance(r->crv_P, r->edge_P, 3), tol);
    const Vec3 S = pointOn(r->face->srf, r->pcrv_uv[0], r->pcrv_uv[1]);
    EXPECT_LT(pointDistance(S.data(), r->crv_P, 3), tol);
  }
}

struct Want {
  double pcrv_t;
  int from, to;
};

TEST_F(PcurveTedgeCrossingsTest, CrossingsAndStretchesAlongTheTedge)
{
  struct Row {
    const char* name;
    std::array<double, 2> p, q;
    std::vector<Want> want;
  };
  // The bottom tedge of the square [0, 4]^2 runs from (0, 0) to (4, 0).
  const Row rows[] = {
      {"one crossing", {2, -1}, {2, 1}, {{0.5, -1, -1}}},
      {"a stretch along the tedge", {1, 0}, {3, 0}, {{0, 5, 0}, {1, 0, 5}}},
      {"a stretch over the whole tedge", {-1, 0}, {5, 0}, {{1.0 / 6, -4, 0}, {5.0 / 6, 0, 4}}},
      {"a crossing at the curve's start", {2, 0}, {2.5, 1}, {{0, 5, -1}}},
      {"far from the tedge", {1, 2}, {3, 3}, {}},
  };
  for (bool with3d : {false, true})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (with3d ? " with the 3-D curve" : " in the parameter plane"));
      nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
      CurvePair c(face->srf, row.p, row.q, with3d);
      nu_2cvxbnd* list = nu_pcrv_x_te(c.pcrv, c.crv, face->ob->te0, 1e-3);
      const std::vector<nu_2cvxbnd*> got = nu_ring::members(list);
      ASSERT_EQ(got.size(), row.want.size());
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k]->pcrv_t, row.want[k].pcrv_t, 1e-7) << k;
        EXPECT_EQ(got[k]->from, row.want[k].from) << k;
        EXPECT_EQ(got[k]->to, row.want[k].to) << k;
        EXPECT_EQ(got[k]->te, face->ob->te0);
        EXPECT_EQ(got[k]->face, face);
        if (with3d) {
          EXPECT_NEAR(got[k]->crv_t, row.want[k].pcrv_t, 1e-7) << k;
        }
      }
      expectConsistent(list, c.pcrv, 1e-3);
      nu_db_2cvxbnd(&list);
      dropObject(face);
    }
}

TEST_F(PcurveTedgeCrossingsTest, ACurveThroughAClosedEdgesSeamGivesOneRecord)
{
  nu_face* face = cylinderFace();  // the bottom side v = 0 is a whole circle
  CurvePair c(face->srf, {0, 0.5}, {0, -0.5}, true);
  nu_2cvxbnd* list = nu_pcrv_x_te(c.pcrv, c.crv, face->ob->te0, 1e-3);
  ASSERT_EQ(nu_ring::members(list).size(), 1u);
  EXPECT_NEAR(list->pcrv_t, 0.5, 1e-7);
  expectConsistent(list, c.pcrv, 1e-3);
  nu_db_2cvxbnd(&list);
  dropObject(face);
}

TEST_F(PcurveTedgeCrossingsTest, ACurveThroughTheApexMeetsTheCollapsedSideAtThePole)
{
  nu_surface* srf = buildSurface(cone());  // v = 0 collapses to the apex (0, 0, 0)
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
  nu_tedge* pole = face->ob->te0;
  ASSERT_EQ(nu_edge_of_te(pole), nullptr);
  nu_curve* crv = polylineCurve({{-0.5, 0, 0.5}, {0, 0, 0}, {0.5, 0, 0.5}}, 3, false);
  nu_2cvxbnd* list = nu_pcrv_x_te(nullptr, crv, pole, 1e-3);
  ASSERT_EQ(nu_ring::members(list).size(), 1u);
  EXPECT_EQ(list->edge_t, NU_CVX_NONE);
  EXPECT_EQ(list->pcrv_t, NU_CVX_NONE);
  EXPECT_EQ(list->twin_t, NU_CVX_NONE);
  EXPECT_NEAR(list->crv_t, 1.0, 1e-6);
  const double apex[3] = {0, 0, 0};
  EXPECT_LT(pointDistance(list->edge_P, apex, 3), 1e-9);
  EXPECT_LT(list->dist3, 1e-6);
  EXPECT_EQ(list->from, 1);
  EXPECT_EQ(list->to, 1);
  EXPECT_EQ(list->pass, 0);
  EXPECT_NEAR(list->pedge_uv[1], 0.0, 1e-12);
  nu_db_2cvxbnd(&list);
  // A curve that stays away from the apex meets nothing.
  nu_curve* away = polylineCurve({{-0.5, 0, 0.5}, {0.5, 0, 0.5}}, 3, false);
  EXPECT_EQ(nu_pcrv_x_te(nullptr, away, pole, 1e-3), nullptr);
  nu_db_crv(&away);
  nu_db_crv(&crv);
  dropObject(face);
}

TEST_F(PcurveTedgeCrossingsTest, UnusableInputGivesNothing)
{
  nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  CurvePair c(face->srf, {2, -1}, {2, 1}, true);
  EXPECT_EQ(nu_pcrv_x_te(nullptr, nullptr, face->ob->te0, 1e-3), nullptr);
  EXPECT_EQ(nu_pcrv_x_te(c.pcrv, c.crv, nullptr, 1e-3), nullptr);
  // Without a pcurve a tedge with an edge gives no record.
  EXPECT_EQ(nu_pcrv_x_te(nullptr, c.crv, face->ob->te0, 1e-3), nullptr);
  nu_tedge* loose = lineTedge(face->srf, std::array<double, 2>{0, 0}.data(), std::array<double, 2>{4, 0}.data());
  EXPECT_EQ(nu_pcrv_x_te(c.pcrv, c.crv, loose, 1e-3), nullptr);
  nu_db_te(&loose);
  dropObject(face);
}

}  // namespace

namespace {

// Curves that do not agree: the pcurve runs down x = 2 from v = 1 across
// the bottom tedge of the square, while the 3-D curve given as its image
// ends exactly on the edge (or starts there). A point found at one curve's
// end and more than 1 % of the domain inside the other is no crossing and
// makes no record, from either pass: the pcurve ending at v = -1 meets the
// edge at t = 0.5, at v = -0.0102 at t = 0.98990 (0.0101 from its end),
// both dropped; at v = -0.01 at t = 0.990099 (0.0099 from its end), kept.
// The pcurve with its true image keeps its one crossing.
TEST_F(PcurveTedgeCrossingsTest, APointAtOnlyOneCurvesEndIsDropped)
{
  struct Row {
    const char* name;
    double pcurveEnd;   // v at the pcurve's end
    Vec3 a, b;          // the 3-D curve on [0, 1]
    std::size_t records;
    double pcrv_t, crv_t;
  };
  const Row rows[] = {
      {"the image", -1, {2, 1, 0}, {2, -1, 0}, 1, 0.5, 0.5},
      {"ending on the edge", -1, {2, 1, 0}, {2, 0, 0}, 0, 0, 0},
      {"starting on the edge", -1, {2, 0, 0}, {2, -1, 0}, 0, 0, 0},
      {"ending on the edge, the pcurve 1.01 % further", -0.0102, {2, 1, 0}, {2, 0, 0}, 0, 0, 0},
      {"ending on the edge, the pcurve 0.99 % further", -0.01, {2, 1, 0}, {2, 0, 0}, 1, 1 / 1.01, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    const double p[2] = {2, 1}, q[2] = {2, row.pcurveEnd};
    nu_curve* pcrv = nu_crv_line_t2pt(0, 1, p, q, 2);
    nu_curve* crv = nu_crv_line_t2pt(0, 1, row.a.data(), row.b.data(), 3);
    nu_2cvxbnd* list = nu_pcrv_x_te(pcrv, crv, face->ob->te0, 1e-3);
    const std::vector<nu_2cvxbnd*> got = nu_ring::members(list);
    EXPECT_EQ(got.size(), row.records);
    if (got.size() == 1 && row.records == 1) {
      EXPECT_NEAR(got[0]->pcrv_t, row.pcrv_t, 1e-7);
      EXPECT_NEAR(got[0]->crv_t, row.crv_t, 1e-7);
      EXPECT_NEAR(got[0]->pcrv_uv[1], 0, 1e-9);
    }
    nu_db_2cvxbnd(&list);
    nu_db_crv(&pcrv);
    nu_db_crv(&crv);
    dropObject(face);
  }
}

}  // namespace
