/*
 * Checks which tolerance values the setters accept, which codes they return otherwise, and how the
 * object tolerance drives the kernel's NU_tol_dist family.
 */
#include "nurbs/api/tolerances.h"

#include "nurbs/core/startup.h"

#include <gtest/gtest.h>

namespace {

// Puts the interface's and the kernel's tolerances back to their defaults.
class TolerancesTest : public ::testing::Test {
protected:
  // The tolerances are global, so a changed value would leak into later tests. Passing 1 skips the
  // check of object against fitting tolerance, so the reset works from whatever values a test
  // left.
  void TearDown() override
  {
    NUI_setObjectTolerance(0.001, 1);
    NUI_setFittingTolerance(0.01, 1);
    NUI_setKnotTolerance(1e-10);
  }
  static double get(int (*getter)(double*))
  {
    double v = -1;
    EXPECT_EQ(getter(&v), 0);
    return v;
  }
};

TEST_F(TolerancesTest, DefaultsAndSetterTable)
{
  EXPECT_EQ(get(NUI_getFittingTolerance), 0.01);
  EXPECT_EQ(get(NUI_getObjectTolerance), 0.001);
  EXPECT_EQ(get(NUI_getDistanceTolerance), 1e-6);
  EXPECT_EQ(get(NUI_getKnotTolerance), 1e-10);
  EXPECT_EQ(get(NUI_getAngleTolerance), 0.5);

  EXPECT_EQ(NUI_setObjectTolerance(100, 1), -1);
  EXPECT_EQ(NUI_setObjectTolerance(1e-5, 1), -2);
  EXPECT_EQ(NUI_setObjectTolerance(0.02, 0), -3);
  EXPECT_EQ(get(NUI_getObjectTolerance), 0.001);
  EXPECT_EQ(NU_tol_dist, 1e-6);
  // The kernel distance is a thousandth of the object tolerance: 99 gives 0.099, its square
  // 0.009801 and ten times it 0.99.
  EXPECT_EQ(NUI_setObjectTolerance(99, 1), 0);
  EXPECT_DOUBLE_EQ(NU_tol_dist, 0.099);
  EXPECT_DOUBLE_EQ(NU_tol_dist2, 0.009801);
  EXPECT_DOUBLE_EQ(NU_tol_dist10, 0.99);
  EXPECT_EQ(NUI_setObjectTolerance(2e-5, 1), 0);
  EXPECT_EQ(NUI_setObjectTolerance(0.001, 1), 0);
  EXPECT_EQ(NUI_setObjectTolerance(0.01, 0), 0);  // equal to the fitting tolerance
  EXPECT_DOUBLE_EQ(NU_tol_dist, 1e-5);
  // The interface's distance tolerance stays at 1e-6 although NU_tol_dist has just become 1e-5.
  EXPECT_EQ(get(NUI_getDistanceTolerance), 1e-6);
  EXPECT_EQ(NUI_setObjectTolerance(0.001, 1), 0);

  EXPECT_EQ(NUI_setFittingTolerance(0.0005, 0), -1);
  EXPECT_EQ(NUI_setFittingTolerance(0.001, 0), 0);
  EXPECT_EQ(NUI_setFittingTolerance(0.0005, 1), 0);
  EXPECT_EQ(get(NUI_getFittingTolerance), 0.0005);

  EXPECT_EQ(NUI_setKnotTolerance(0.001), -1);  // equal to the object tolerance
  EXPECT_EQ(NUI_setKnotTolerance(1e-8), 0);
  EXPECT_EQ(get(NUI_getKnotTolerance), 1e-8);
  EXPECT_EQ(NU_tol_knot, 1e-10);
}

}  // namespace
