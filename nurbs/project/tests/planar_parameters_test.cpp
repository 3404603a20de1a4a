// The exact parameters of 3-D points on planar surfaces.

#include "nurbs/core/parametric.h"
#include "nurbs/project/planar_parameters.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace nurbs_test;

class PlanarParametersTest : public KernelTest {};

TEST_F(PlanarParametersTest, SurfacePointsMapBackToTheirParameters)
{
  // Skewed directions and a domain away from the origin: the map must
  // use the first knot pair and the full 2x2 system, not projections.
  nu_surface* srf = planeSurface({1, 2, 3}, {2, 0.5, 0}, {0.7, 1, 1}, -1, 3, 2, 5);
  PlaneData data(srf);
  const double cases[][2] = {{-1, 2}, {3, 5}, {0.25, 3.5}, {2.9, 2.1}, {-3, 7}};
  for (const auto& uv : cases) {
    Vec3 P = pointOn(srf, uv[0], uv[1]);
    for (int k = 0; k < 3; ++k) data.P[k] = P[k];
    int status = 0;
    nu_pVofV_pl(&data.record, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(data.uv[0], uv[0], 1e-12) << uv[0] << " " << uv[1];
    EXPECT_NEAR(data.uv[1], uv[1], 1e-12) << uv[0] << " " << uv[1];
  }
  // A point off the plane gets the parameters of its foot.
  Vec3 P = pointOn(srf, 1, 3);
  for (int k = 0; k < 3; ++k) data.P[k] = P[k] + 0.5 * data.N[k];
  int status = 0;
  nu_pVofV_pl(&data.record, &status);
  EXPECT_NEAR(data.uv[0], 1, 1e-12);
  EXPECT_NEAR(data.uv[1], 3, 1e-12);
  EXPECT_TRUE(errors().empty());
  dropObject(srf);
}

TEST_F(PlanarParametersTest, ParallelDirectionsReportAndLeaveTheOutputAlone)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  PlaneData data(srf);
  data.B[0] = 2;  // B parallel to A
  data.B[1] = 0;
  data.uv[0] = 7;
  data.uv[1] = 8;
  int status = 0;
  nu_pVofV_pl(&data.record, &status);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].routine, 6095);
  EXPECT_EQ(errors()[0].subcode, 1);
  EXPECT_EQ(errors()[0].category, 904);
  EXPECT_EQ(errors()[0].severity, 2);
  EXPECT_EQ(status, 6095);
  EXPECT_EQ(data.uv[0], 7);
  EXPECT_EQ(data.uv[1], 8);
  nu_pVofV_pl(nullptr, &status);  // nothing to do
  dropObject(srf);
}

}  // namespace
