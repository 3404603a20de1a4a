#include "kerfwork/base/quat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kerfwork {
namespace {

TEST(QuatRotate, IdentityHalfTurnAndScaling)
{
  const vec_t<3> x(1, 0, 0);
  EXPECT_EQ(quat().rotate(vec_t<3>(1, 2, 3)), vec_t<3>(1, 2, 3));
  const vec_t<3> r = quat(std::cos(M_PI / 2), 0, 0, std::sin(M_PI / 2)).rotate(x);
  EXPECT_NEAR(length(r - vec_t<3>(-1, 0, 0)), 0.0, 1e-15);
  // A quarter turn is right-handed: x goes to y.
  const vec_t<3> q = quat(std::cos(M_PI / 4), vec_t<3>(0, 0, std::sin(M_PI / 4))).rotate(x);
  EXPECT_NEAR(length(q - vec_t<3>(0, 1, 0)), 0.0, 1e-15);
  // Not normalised: the squared norm scales the result.
  EXPECT_EQ(quat(2, 0, 0, 0).rotate(vec_t<3>(1, -2, 3)), vec_t<3>(4, -8, 12));
}

}  // namespace
}  // namespace kerfwork
