/*
 * Checks queries about surfaces: singular edges and poles, closedness, clamped ends, flatness, and
 * the distance of a point from a line given by origin and direction. Several tests change a flag
 * or a single control point and ask again, which shows whether an answer rests on the flags or on
 * the geometry. Edges are numbered 0 at v minimum, 1 at u maximum, 2 at v maximum and 3 at u
 * minimum.
 */
#include "nurbs/surfaces/surface_predicates.h"

#include "nurbs/core/singular_points.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/line_distances.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

namespace {

using SurfacePredicatesTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

TEST_F(SurfacePredicatesTest, SingularEdgesByFlagsAndByControlPoints)
{
  nu_surface* sphere = nurbs_test::buildSurface(nurbs_test::sphere());
  // Flags decide alone: polev 3 marks edges 0 and 2.
  EXPECT_EQ(nu_q_srf_sing(sphere, 0), 1);
  EXPECT_EQ(nu_q_srf_sing(sphere, 1), 0);
  EXPECT_EQ(nu_q_srf_sing(sphere, 2), 1);
  EXPECT_EQ(nu_q_srf_sing_eps(sphere, 0, 1e-6), 0) << "flagged edges are not coincidences";
  // Returns the number of the singular edge on which the parameters lie, so 0 is a hit and -1
  // means none.
  EXPECT_EQ(nu_q_srf_sing_uv(sphere, 1.0, 0.0), 0);
  EXPECT_EQ(nu_q_srf_sing_uv(sphere, 1.0, 2.0), 2);
  EXPECT_EQ(nu_q_srf_sing_uv(sphere, 1.0, 1.0), -1);
  // Here -1 and -2 stand for the start and end of v, 1 for the start of u, and 0 for no pole.
  EXPECT_EQ(nu_q_srf_at_pole(sphere, 1.0, 0.0), -1);
  EXPECT_EQ(nu_q_srf_at_pole(sphere, 1.0, 2.0), -2);
  // Without flags the control points decide.
  sphere->polev = 0;
  EXPECT_EQ(nu_q_srf_sing(sphere, 0), 1);
  EXPECT_EQ(nu_q_srf_sing(sphere, 3), 0);
  EXPECT_EQ(nu_q_srf_sing_e(sphere, 0), 1);
  EXPECT_EQ(nu_q_srf_sing_crnr(sphere, 1), 0);
  // The pole query reads the flags only: the edge is still collapsed, yet without polev it no
  // longer counts.
  EXPECT_EQ(nu_q_srf_at_pole(sphere, 1.0, 0.0), 0);
  sphere->poleu = 1;  // a pole at u minimum
  // The control points of edge 3 do not coincide, as the 0 above showed, so this answer comes from
  // the flag alone.
  EXPECT_EQ(nu_q_srf_sing(sphere, 3), 1);
  EXPECT_EQ(nu_q_srf_sing(sphere, 1), 0);
  EXPECT_EQ(nu_q_srf_sing_eps(sphere, 3, 1e-6), 0);
  EXPECT_EQ(nu_q_srf_at_pole(sphere, 0.0, 0.7), 1);
  nurbs_test::drop(sphere);
}

TEST_F(SurfacePredicatesTest, StructureClosednessAndPlanes)
{
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  EXPECT_EQ(nu_q_srf_mek_u(cyl), 1);
  EXPECT_EQ(nu_q_srf_clsd_u(cyl), 1);
  EXPECT_EQ(nu_q_srf_clsd_v(cyl), 0);
  EXPECT_EQ(nu_n_spu_in_srf(cyl), 4);  // seven intervals, three of zero length
  EXPECT_EQ(nu_srf_mek_mult(cyl, 3), 2);
  int ucode = -1, vcode = -1;
  EXPECT_EQ(nu_q_srfp(O(cyl), NU_tol_knot, NU_tol_dist, &ucode, &vcode), 1);
  EXPECT_EQ(ucode, 1);
  EXPECT_EQ(vcode, 0);
  // Closed does not imply periodic: the ends meet, but the knots are clamped there.
  EXPECT_EQ(nu_q_srf_u_per(cyl), 0);
  EXPECT_EQ(nu_q_srf_uv_act(cyl, 4.0, 2.0), 1);
  EXPECT_EQ(nu_q_srf_uv_act(cyl, 4.1, 2.0), 0);
  EXPECT_EQ(nu_q_srf_at_knotu(1.0 + 0.5 * NU_tol_knot, cyl), 1);
  EXPECT_EQ(nu_q_srf_at_knotu(1.5, cyl), 0);
  EXPECT_EQ(nu_q_srf_rat(cyl, 1e-9), 1);
  EXPECT_EQ(nu_q_biBez(cyl), 0);
  // Weights that are not proportional across the seam: -2.
  nu_snode_step(cyl->node0, 8, 1)->Pw[3] *= 2.0;
  // Only one row of the seam column had its weight doubled, so no common factor relates the two
  // end columns any more. The plain query reports the same state as -1.
  EXPECT_EQ(nu_q_srf_clsd_u_eps(cyl, 1e-12), -2);
  EXPECT_EQ(nu_q_srf_clsd_u(cyl), -1);
  nurbs_test::drop(cyl);

  SurfaceFixture f = nurbs_test::makeSurface("plane", 1, 1, 3, 0, {0, 1}, {0, 1});
  f.points = {0, 0, 2, 1, 0, 2, 0, 1, 2, 1, 1, 2};
  nu_surface* plane = nurbs_test::buildSurface(f);
  double P[3], N[3];
  EXPECT_EQ(nu_q_srf_plnr(plane, 1e-9, P, N), 1);
  // The sign of the normal is left open, hence the absolute value.
  EXPECT_NEAR(std::fabs(N[2]), 1.0, 1e-15);
  EXPECT_EQ(nu_q_pln_prll(plane), 1);
  EXPECT_EQ(nu_q_biBez(plane), 1);
  // Lifting one corner of the square from z = 2 to 2.5 leaves no plane through all four points.
  nu_snode_step(plane->node0, 1, 1)->Pw[2] = 2.5;
  EXPECT_EQ(nu_q_srf_on_pln(plane, 1e-9, P, N), 0);
  nurbs_test::drop(plane);
}

TEST_F(SurfacePredicatesTest, SingularPointsAndRayDistance)
{
  SurfaceFixture f = nurbs_test::cone();
  f.formv = 1;
  nu_surface* s = nurbs_test::buildSurface(f);
  // Filled with 7 so that the zeros expected at edges 1 and 3 can only come from the call.
  int flags[4] = {7, 7, 7, 7};
  const double apex[2] = {1.5, 0.0};
  EXPECT_EQ(nu_q_srf_singular_pt(s, apex, flags), 1);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[2], 1) << "a closed direction's two edges are one";
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[3], 0);
  const double inside[2] = {1.5, 0.5};
  EXPECT_EQ(nu_q_ob_singular_pt(O(s), inside[0], inside[1], flags), 0);
  s->polev = 0;
  flags[0] = 9;
  // Unlike the edge query, this one does not fall back on the control points when the flags are
  // gone.
  EXPECT_EQ(nu_q_srf_singular_pt(s, apex, flags), 0);
  EXPECT_EQ(flags[0], 9) << "no pole flags: flags untouched";
  nurbs_test::drop(s);

  const double P[3] = {3, 4, 5}, A[3] = {0, 0, 5}, U[3] = {0, 0, 1};
  // P - A = (3, 4, 0) has no part along U, so the distance is its full length, 5.
  EXPECT_DOUBLE_EQ(nu_dist_pt_to_ray(P, A, U, 3), 5.0);
  const double Q[2] = {2, 7}, B[2] = {0, 1}, V[2] = {1, 0};
  // Q - B = (2, 6); removing the part 2 along V leaves 6.
  EXPECT_DOUBLE_EQ(nu_dist_pt_to_ray(Q, B, V, 2), 6.0);
}

}  // namespace
