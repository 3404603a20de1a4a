/*
 * Tests the services a surface gets from its procedure rather than from its control net: sampled
 * boxes, poles, a refreshed net and the frame box. Each surface has a plain bicubic net plus a
 * record that evaluates a sphere, so sphere() supplies the exact values to compare with. The
 * record holds a pointer to a radius local to the test, which must stay alive while the surface is
 * in use.
 */
#include "nurbs/surfaces/procedural_surfaces.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/caps.h"
#include "nurbs/surfaces/procedural_records.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ProceduralSurfacesTest = nurbs_test::KernelTest;

// A sphere of radius r about the origin: u longitude, v latitude.
void sphere(double r, double u, double v, double* P, double* Su, double* Sv)
{
  P[0] = r * std::cos(u) * std::cos(v), P[1] = r * std::sin(u) * std::cos(v), P[2] = r * std::sin(v);
  // Su carries the factor cos v and vanishes at v = ±pi/2, so a whole edge there shrinks to one
  // point.
  Su[0] = -r * std::sin(u) * std::cos(v), Su[1] = r * std::cos(u) * std::cos(v), Su[2] = 0;
  Sv[0] = -r * std::cos(u) * std::sin(v), Sv[1] = -r * std::sin(u) * std::sin(v), Sv[2] = r * std::cos(v);
}

int sphereEval(double u, double v, int uorder, int vorder, nu_surface* srf, double** out)
{
  const double r = *static_cast<double*>(nu_get_srf_prc(srf)->data);
  double P[3], Su[3], Sv[3];
  sphere(r, u, v, P, Su, Sv);
  const double* table[2][2] = {{P, Sv}, {Su, nullptr}};
  for (int i = 0; i <= uorder; ++i)
    for (int j = 0; j <= vorder; ++j)
      if (double* o = out[i * (vorder + 1) + j])
        for (int k = 0; k < 3; ++k) o[k] = i < 2 && j < 2 && table[i][j] ? table[i][j][k] : 0;
  return 0;
}

// A bicubic net on [u0, u1] × [v0, v1] whose geometry is the sphere.
nu_surface* sphereSurface(double* radius, double u0, double u1, double v0, double v1)
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "net", 3, 3, 3, 0, nurbs_test::clamped(3, {}, u0, u1), nurbs_test::clamped(3, {}, v0, v1)));
  // The radius belongs to the caller, so no destroy callback is given.
  nu_prc_srf* rec = nu_prc_srf_bld(srf, 0, 1, nullptr, radius, sphereEval, nullptr, nullptr);
  nu_sub_str_add(&srf->sub, rec, 38, static_cast<int>(sizeof(nu_prc_srf)), 1);
  return srf;
}

TEST_F(ProceduralSurfacesTest, SampledBoxContainsDenseSamples)
{
  double r = 2;
  nu_surface* srf = sphereSurface(&r, 0, 1.2, -0.4, 0.9);
  double mins[3], maxs[3];
  // The box only points at the two local arrays; nothing here is freed.
  nu_mmbox box{mins, maxs};
  ASSERT_EQ(nu_srf_box_prc(srf, 0, &box), 0);
  for (int i = 0; i <= 60; ++i)
    for (int j = 0; j <= 60; ++j) {
      double P[3], Su[3], Sv[3];
      sphere(r, 1.2 * i / 60, -0.4 + 1.3 * j / 60, P, Su, Sv);
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(mins[k], P[k]);
        EXPECT_GE(maxs[k], P[k]);
      }
    }
  // The patch contains (u, v) = (0, 0), where x reaches its maximum of 2, so the box may exceed it
  // by at most 0.05. The lowest z is 2 sin(-0.4), about -0.779, at the lower v edge.
  EXPECT_LT(maxs[0], 2.05);  // not much larger than the sphere's extent
  EXPECT_GT(mins[2], 2 * std::sin(-0.4) - 0.05);
  // The surface's own box is the sampled one.
  nu_mmbox* own = nu_box(O(srf));
  ASSERT_NE(own, nullptr);
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(own->min[k], mins[k]);
    EXPECT_DOUBLE_EQ(own->max[k], maxs[k]);
  }
  nurbs_test::drop(srf);
}

TEST_F(ProceduralSurfacesTest, CollapsedEdgesSetThePoles)
{
  struct Case {
    const char* name;
    double v0, v1;
    int polev;
  };
  // The expected value adds 1 for a collapsed v-min edge and 2 for a collapsed v-max edge, so both
  // give 3.
  const Case cases[] = {{"no pole", -0.5, 0.5, 0},
                        {"v-min at the south pole", -M_PI / 2, 0.5, 1},
                        {"v-max at the north pole", 0, M_PI / 2, 2},
                        {"both poles", -M_PI / 2, M_PI / 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double r = 1;
    nu_surface* srf = sphereSurface(&r, 0, 1, c.v0, c.v1);
    // Starts both flags at 9, so that a 0 in the result must have been written by the call.
    srf->poleu = srf->polev = 9;
    ASSERT_EQ(nu_set_pole_prc(srf), 0);
    EXPECT_EQ(srf->polev, c.polev);
    EXPECT_EQ(srf->poleu, 0);
    nurbs_test::drop(srf);
  }
}

TEST_F(ProceduralSurfacesTest, RefreshedNetSamplesTheProcedure)
{
  double r = 1.5;
  nu_surface* srf = sphereSurface(&r, 0, 1, 0, M_PI / 2);
  // A nonzero type is set first to show that refreshing the net clears it.
  srf->stype = 4;
  ASSERT_EQ(nu_srf_prc_bicof(srf), 0);
  // The outer loop climbs the rows in v and the inner one runs along u; a node without a control
  // point ends either. Each control point is the sphere's point at its node's own parameters, so
  // the net samples the sphere and does not reproduce it as a surface.
  for (nu_snode* row = srf->node0; row && row->Pw; row = row->vnext)
    for (nu_snode* p = row; p && p->Pw; p = p->unext) {
      double P[3], Su[3], Sv[3];
      sphere(r, *p->u, *p->v, P, Su, Sv);
      for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(p->Pw[k], P[k]);
    }
  EXPECT_EQ(srf->stype, 0);
  EXPECT_EQ(srf->polev, 2);
  nurbs_test::drop(srf);
}

TEST_F(ProceduralSurfacesTest, FrameBoxBoundsThePatchAndItsNormals)
{
  double r = 1;
  nu_surface* small = sphereSurface(&r, 0, 0.2, 0, 0.2);
  nu_cake* cake = nu_bld_cake();
  ASSERT_EQ(nu_cake_prc_Bez(small, cake), 0);
  EXPECT_LT(cake->cone, 0.25);
  EXPECT_GT(cake->cone, 0);
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {  // every point within h of the parallelogram prism
      // O is a point of the frame and e3 its thickness direction, so z is the signed height of the
      // sample and h must bound its size. The extent along the sides is not checked.
      double P[3], Su[3], Sv[3], d[3];
      sphere(r, 0.2 * i / 20, 0.2 * j / 20, P, Su, Sv);
      for (int k = 0; k < 3; ++k) d[k] = P[k] - cake->O[k];
      double z = 0;
      for (int k = 0; k < 3; ++k) z += d[k] * cake->e3[k];
      EXPECT_LE(std::fabs(z), cake->h + 1e-9);
    }
  nurbs_test::drop(small);

  // The normals turn by up to 1.5 rad in u, about 86°. Past the limit the cone is reported as 1,
  // still with status 0.
  nu_surface* large = sphereSurface(&r, 0, 1.5, 0, 1.0);  // normals turn beyond 30°
  ASSERT_EQ(nu_cake_prc_Bez(large, cake), 0);
  EXPECT_EQ(cake->cone, 1);
  nurbs_test::drop(large);

  // With radius 0 all samples coincide and no normal exists, which is reported as status 2.
  double zero = 0;
  nu_surface* point = sphereSurface(&zero, 0, 1, 0, 1);
  EXPECT_EQ(nu_cake_prc_Bez(point, cake), 2);
  nurbs_test::drop(point);
  nu_db_cake(&cake);
  EXPECT_EQ(cake, nullptr);
}

}  // namespace
