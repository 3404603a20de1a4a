#include "nurbs/api/high_level_frame.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/core/startup.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

using nurbs_test::HighLevelTest;
using HighLevelFrameTest = HighLevelTest;

double objectTolerance()
{
  double t = 0;
  Nu_get_object_tolerance(&t);
  return t;
}

double fittingTolerance()
{
  double t = 0;
  Nu_get_fitting_tolerance(&t);
  return t;
}

TEST_F(HighLevelFrameTest, ObjectToleranceDrivesTheKernelDistances)
{
  EXPECT_DOUBLE_EQ(objectTolerance(), 0.001);
  EXPECT_DOUBLE_EQ(fittingTolerance(), 0.01);
  const double dist = NU_tol_dist;
  struct Row {
    double tol;
    int status;
  };
  // With the initial fitting tolerance 0.01; refusals change nothing.
  for (Row r : {Row{100, -1}, Row{1e-5, -2}, Row{0.02, -3}, Row{99, -3}}) {
    EXPECT_EQ(Nu_set_object_tolerance(r.tol), r.status) << r.tol;
    EXPECT_DOUBLE_EQ(objectTolerance(), 0.001);
    EXPECT_EQ(NU_tol_dist, dist);
  }
  EXPECT_EQ(Nu_set_object_tolerance(0.01), 0);  // equal to the fitting tolerance
  EXPECT_DOUBLE_EQ(objectTolerance(), 0.01);
  EXPECT_NEAR(NU_tol_dist, 1e-5, 1e-20);
  EXPECT_NEAR(NU_tol_dist2, 1e-10, 1e-24);
  EXPECT_NEAR(NU_tol_dist10, 1e-4, 1e-18);

  EXPECT_EQ(Nu_set_fitting_tolerance(99), 0);
  EXPECT_EQ(Nu_set_object_tolerance(99), 0);
  EXPECT_EQ(Nu_set_object_tolerance(100), -1);
}

TEST_F(HighLevelFrameTest, FittingToleranceNeverBelowTheObjectTolerance)
{
  EXPECT_EQ(Nu_set_fitting_tolerance(0.001), 0);
  EXPECT_DOUBLE_EQ(fittingTolerance(), 0.001);
  EXPECT_EQ(Nu_set_fitting_tolerance(0.0009), -1);
  EXPECT_DOUBLE_EQ(fittingTolerance(), 0.001);
}

TEST_F(HighLevelFrameTest, AngleToleranceDrivesParallelismAndOrthogonality)
{
  struct Row {
    double degrees;
    int status;
  };
  for (Row r : {Row{5, 0}, Row{0.001, 0}, Row{5.1, -1}, Row{0.0009, -2}}) {
    double before = 0;
    Nu_get_angle_tolerance(&before);
    const double parall = NU_tol_parall;
    EXPECT_EQ(Nu_set_angle_tolerance(r.degrees), r.status) << r.degrees;
    double after = 0;
    Nu_get_angle_tolerance(&after);
    if (r.status != 0) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(NU_tol_parall, parall);
      continue;
    }
    EXPECT_EQ(after, r.degrees);
    const double rad = r.degrees * std::numbers::pi / 180;
    EXPECT_NEAR(NU_tol_parall, std::cos(rad), 1e-15);
    EXPECT_NEAR(NU_tol_ortho, std::sin(rad), 1e-15);
    EXPECT_NEAR(NU_tol_ortho2, std::sin(rad) * std::sin(rad), 1e-15);
  }
}

TEST_F(HighLevelFrameTest, ConvenienceInterfaceKeepsItsOwnObjectTolerance)
{
  EXPECT_EQ(NUI_setObjectTolerance(0.005, 0), 0);
  EXPECT_NEAR(NU_tol_dist, 5e-6, 1e-20);
  EXPECT_DOUBLE_EQ(objectTolerance(), 0.001);
  EXPECT_EQ(Nu_set_object_tolerance(0.002), 0);
  double nui = 0;
  NUI_getObjectTolerance(&nui);
  EXPECT_DOUBLE_EQ(nui, 0.005);
  EXPECT_NEAR(NU_tol_dist, 2e-6, 1e-20);
}

TEST_F(HighLevelFrameTest, ResultFailingItsCheckIsDeleted)
{
  nu_surface* srf = buildSurface(nurbs_test::cylinder());
  nu_ob* out = O(srf);  // a stale value the call must clear
  {
    nurbs_test::FailingCheck failing(NU_SURFACE_ID);
    EXPECT_EQ(Nu_convert_to_srf(O(srf), &out), -99);
  }
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(Nu_get_check_status(), 1);
  nurbs_test::drop(srf);
}

// Disabling the check lasts for the process, so it runs in a child.
TEST_F(HighLevelFrameTest, DisabledCheckHandsBackWhatWouldFail)
{
  EXPECT_EXIT(
      {
        Nu_disable_check();
        bool ok = Nu_get_check_status() == 0;
        Nu_disable_check();
        ok = ok && Nu_get_check_status() == 0;
        nu_surface* srf = buildSurface(nurbs_test::cylinder());
        nu_ob* out = nullptr;
        {
          nurbs_test::FailingCheck failing(NU_SURFACE_ID);
          ok = ok && Nu_convert_to_srf(O(srf), &out) == 0 && out != nullptr;
        }
        nu_delete(&out);
        nurbs_test::drop(srf);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
