// Edge parameters and 3-D points mapped onto the pedges of a tedge and its
// twin, and closest points on tedges.

#include "nurbs/core/brep_records.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/project/tedge_parameter_maps.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace nurbs_test;

class TedgeParameterMapsTest : public KernelTest {};

nu_tedge* sharedEdge(nu_shell* s)
{
  for (nu_tedge* te : tedgesOf(s))
    if (te->twin && te->edge) return te;
  return nullptr;
}

TEST_F(TedgeParameterMapsTest, EdgeParameterToBothPedges)
{
  nu_shell* two = twoFaceShell();
  nu_tedge* a = sharedEdge(two);
  ASSERT_NE(a, nullptr);
  nu_tedge* b = a->twin;
  // Lines and pedges share their parameters: the reversed side runs at -t.
  for (double t : {0.0, 0.3, 1.0}) {
    double ta = 9, tb = 9;
    EXPECT_EQ(jxw_pedge_t_at_edge_t(a, t, &ta, &tb), 0);
    EXPECT_NEAR(ta, t, 1e-9);
    EXPECT_NEAR(tb, -t, 1e-9);
    EXPECT_EQ(jxw_pedge_t_at_edge_t(b, t, &tb, &ta), 0);  // from the twin's side
    EXPECT_NEAR(tb, -t, 1e-9);
    EXPECT_NEAR(ta, t, 1e-9);
  }
  const double P[3] = {1.0, 0.7, 0.2};
  double te = 0, ta = 0, tb = 0;
  EXPECT_EQ(jxw_tedge_t_at_P3D(a, P, &te, &ta, &tb), 0);
  EXPECT_NEAR(te, 0.7, 1e-9);
  EXPECT_NEAR(ta, 0.7, 1e-9);
  EXPECT_NEAR(tb, -0.7, 1e-9);
  EXPECT_EQ(jxw_tedge_t_at_P3D(a, P, &te, nullptr, nullptr), 0);
  dropObject(two);
}

TEST_F(TedgeParameterMapsTest, MissingEdgeOrTwin)
{
  // No edge at all: the tedge's own parameter, negated for the twin.
  const double p[2] = {0, 0}, q[2] = {1, 0};
  nu_tedge* bare = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0, 0, -1, 1,
                             O(nu_crv_line_t2pt(0, 1, p, q, 2)), 0, nullptr);
  double ta = 9, tb = 9;
  EXPECT_EQ(jxw_pedge_t_at_edge_t(bare, 0.25, &ta, nullptr), 0);
  EXPECT_EQ(ta, 0.25);
  EXPECT_EQ(jxw_pedge_t_at_edge_t(bare, 0.25, &ta, &tb), -1);
  EXPECT_EQ(tb, -0.25);
  const double P[3] = {0, 0, 0};
  EXPECT_EQ(jxw_tedge_t_at_P3D(bare, P, &ta, nullptr, nullptr), -1);
  double t = 0;
  EXPECT_EQ(jxw_clspt_crv(O(bare), P, 0, &t), -1);
  dropObject(bare);

  // No twin: only the own pedge is written.
  nu_face* face = faceWithHole();
  nu_tedge* lone = face->ob->te0->next;  // (4, 0) to (4, 4)
  tb = 9;
  EXPECT_EQ(jxw_pedge_t_at_edge_t(lone, 0.5, &ta, &tb), 0);
  EXPECT_NEAR(ta, 0.5, 1e-9);
  EXPECT_EQ(tb, 9);
  // A tedge outside any face has no surface to project on.
  lone->owner = nullptr;
  EXPECT_EQ(jxw_pedge_t_at_edge_t(lone, 0.5, &ta, nullptr), -1);
  lone->owner = face->ob;
  dropObject(face);
}

// A U-shaped tedge on the plane z = 0 (whose (u, v) are (x, y)): the edge
// runs (0, 0) - (4, 0) - (4, 2) - (0, 2) over [0, 1], [1, 2], [2, 3], the
// pedge through the same points over [0, 0.1], [0.1, 0.2], [0.2, 3]. The
// edge point at t = 0.5, (2, 0), starts its projection from the pedge at
// 0.5, on the U's far arm, whose nearest point (2, 2) lies 2 away: the
// local answer is replaced by the global one, 0.05 (on the first arm);
// the points (4, 1) at t = 1.5 and (2, 2) at t = 2.5 come out at 0.15 and
// 0.2 + 2.8 / 2 = 1.6. With the global search switched off the first row
// fails.
TEST_F(TedgeParameterMapsTest, AFarLocalAnswerIsReplacedByTheGlobalOne)
{
  nu_face* face = faceWithHole();
  nu_tedge* te = face->ob->te0;
  const double P[4][3] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}};
  const double edgeAt[4] = {0, 1, 2, 3}, pedgeAt[4] = {0, 0.1, 0.2, 3};
  nu_curve* edge = nu_crv_line_t2pt(edgeAt[0], edgeAt[1], P[0], P[1], 3);
  nu_curve* pedge = nu_crv_line_t2pt(pedgeAt[0], pedgeAt[1], P[0], P[1], 2);
  for (int k = 1; k < 3; ++k) {
    nu_crv_app_bs(edge, nu_bs_line_t2pt(edgeAt[k], edgeAt[k + 1], P[k], P[k + 1], 3));
    nu_crv_app_bs(pedge, nu_bs_line_t2pt(pedgeAt[k], pedgeAt[k + 1], P[k], P[k + 1], 2));
  }
  nu_delete(&te->edge);
  nu_delete(&te->pedge);
  te->edge = O(edge);
  te->pedge = O(pedge);
  te->revedge = 0;
  te->e_tol = te->pe_tol = 0;
  for (const auto& [t, expected] : {std::pair{0.5, 0.05}, {2.5, 1.6}, {1.5, 0.15}}) {
    double tp = 9;
    EXPECT_EQ(jxw_pedge_t_at_edge_t(te, t, &tp, nullptr), 0) << t;
    EXPECT_NEAR(tp, expected, 1e-9) << t;
  }
  dropObject(face);
}

TEST_F(TedgeParameterMapsTest, PoleEdgeKeepsTheCollapsedCoordinate)
{
  nu_face* face = nullptr;
  {
    nu_surface* srf = buildSurface(sphere());
    face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
  }
  nu_tedge* seam = face->ob->te0->next;  // u = u max, v from pole to pole
  for (double t : {0.0, 0.5, 2.0}) {
    double ts = 9, tt = 9;
    EXPECT_EQ(jxw_pedge_t_at_edge_t(seam, t, &ts, &tt), 0) << t;
    EXPECT_NEAR(ts, t, 1e-6) << t;
    EXPECT_NEAR(tt, -t, 1e-6) << t;
  }
  dropObject(face);
}

TEST_F(TedgeParameterMapsTest, ClosestPointOnAReversedTedge)
{
  nu_shell* two = twoFaceShell();
  nu_tedge* b = sharedEdge(two)->twin;
  const double P[3] = {1.2, 0.4, 0};
  for (int iterations : {0, 8}) {
    double t = -0.5;
    EXPECT_EQ(jxw_clspt_crv(O(b), P, iterations, &t), 0) << iterations;
    EXPECT_NEAR(t, -0.4, 1e-9) << iterations;
  }
  dropObject(two);
}

}  // namespace
