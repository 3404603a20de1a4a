#include "nurbs/project/closest_surface_points.h"

#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/procedural_records.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

namespace {

using ProceduralClosestStartTest = nurbs_test::KernelTest;

// Heights of a cubic in u; the surface is (u, v, z(u)) over [0, 1]².
constexpr double kHeights[4] = {-0.4150782731254481, -0.9688861103851303, 1.8885818336167994,
                                -0.7057479811880327};

// z and its first two derivatives at u (Bernstein form).
void height(double u, double* z)
{
  const double a = 1 - u, *h = kHeights;
  z[0] = a * a * a * h[0] + 3 * u * a * a * h[1] + 3 * u * u * a * h[2] + u * u * u * h[3];
  z[1] = 3 * (a * a * (h[1] - h[0]) + 2 * u * a * (h[2] - h[1]) + u * u * (h[3] - h[2]));
  z[2] = 6 * (a * (h[2] - 2 * h[1] + h[0]) + u * (h[3] - 2 * h[2] + h[1]));
}

int extrusionEval(double u, double v, int uorder, int vorder, nu_surface*, double** out)
{
  double z[3];
  height(u, z);
  for (int i = 0; i <= uorder; ++i)
    for (int j = 0; j <= vorder; ++j)
      if (double* o = out[i * (vorder + 1) + j]) {
        o[0] = i == 0 && j == 0 ? u : i == 1 && j == 0 ? 1 : 0;
        o[1] = i == 0 && j == 0 ? v : i == 0 && j == 1 ? 1 : 0;
        o[2] = j == 0 && i <= 2 ? z[i] : 0;
      }
  return 0;
}

// The cubic-by-linear net of the same geometry with its procedural
// evaluator attached.
nu_surface* extrusion()
{
  nurbs_test::SurfaceFixture f = nurbs_test::makeSurface("extrusion", 3, 1, 3, 0, nurbs_test::clamped(3, {}, 0, 1),
                                                         nurbs_test::clamped(1, {}, 0, 1));
  f.points.clear();
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) f.points.insert(f.points.end(), {i / 3.0, double(j), kHeights[i]});
  nu_surface* srf = nurbs_test::buildSurface(f);
  nu_prc_srf* rec = nu_prc_srf_bld(srf, 0, 1, nullptr, nullptr, extrusionEval, nullptr, nullptr);
  nu_sub_str_add(&srf->sub, rec, 38, static_cast<int>(sizeof(nu_prc_srf)), 1);
  return srf;
}

// The point's distance from the profile has a shallow minimum near u = 0.34
// and the least one near u = 0.93. The iso-line through u = 1/3 lies in
// the shallow basin, the middle line v = 1/2 passes over the deep one, and
// the line u = 1/2 is farther than both: a procedural surface, starting
// from three lines a direction (ends and middle), finds the least distance.
TEST_F(ProceduralClosestStartTest, AProceduralSurfaceStartsFromTheThreeByThreeGrid)
{
  nu_surface* srf = extrusion();
  const double P[3] = {0.6324507837442338, 0.25, -0.27665168675195395};
  double uv[2] = {-1, -1};
  int status = 0;
  EXPECT_EQ(nu_cls_pt_srf(srf, P, uv, &status), 1);
  EXPECT_NEAR(uv[0], 0.927, 0.01);
  EXPECT_NEAR(uv[1], 0.25, 1e-9);
  nurbs_test::drop(srf);
}

}  // namespace
