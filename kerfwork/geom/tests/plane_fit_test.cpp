#include "kerfwork/geom/plane_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kerfwork {
namespace {

// Distance between the fitted plane's unit normal and `n`.
double normal_error(const plane_t& p, const vec_t<3>& n) { return length(p.n - n); }

TEST(PlaneFit, UnitSquare)
{
  // Counter-clockwise seen from +z.
  const vec_t<3> a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  plane_fit_t fit(triangle_t{a, b, c});
  fit += plane_fit_t(triangle_t{a, c, d});
  EXPECT_DOUBLE_EQ(fit.area, 1);

  double ratio = 0;
  const plane_t plane = fit.fit(&ratio);
  EXPECT_NEAR(plane.o.x(), 0.5, 1e-12);
  EXPECT_NEAR(plane.o.y(), 0.5, 1e-12);
  EXPECT_NEAR(plane.o.z(), 0, 1e-12);
  EXPECT_NEAR(normal_error(plane, {0, 0, 1}), 0, 1e-12);
  EXPECT_GT(ratio, 1e12);

  // Wound the other way round, the normal turns over.
  const plane_t flipped = (plane_fit_t(triangle_t{a, c, b}) + plane_fit_t(triangle_t{a, d, c})).fit();
  EXPECT_NEAR(normal_error(flipped, {0, 0, -1}), 0, 1e-12);
}

TEST(PlaneFit, MomentsOfOneTriangle)
{
  const plane_fit_t fit(triangle_t{vec_t<3>(0, 0, 0), vec_t<3>(2, 0, 0), vec_t<3>(0, 2, 0)});
  EXPECT_DOUBLE_EQ(fit.area, 2);
  EXPECT_EQ(fit.first_moment, vec_t<3>(4.0 / 3, 4.0 / 3, 0));
  EXPECT_EQ(fit.normal_sum, vec_t<3>(0, 0, 2));
  // The integral of x^2 over the triangle is 4/3; of x y, 2/3.
  EXPECT_NEAR(fit.second_moment(0, 0), 4.0 / 3, 1e-12);
  EXPECT_NEAR(fit.second_moment(0, 1), 2.0 / 3, 1e-12);
  EXPECT_NEAR(fit.second_moment(2, 2), 0, 1e-12);
}

TEST(PlaneFit, TiltedNoisyPatch)
{
  // A 3 x 3 grid of squares on z = 0.5 x + 0.25 y, slightly bent.
  plane_fit_t fit;
  auto height = [](double x, double y) { return 0.5 * x + 0.25 * y + 0.001 * x * y; };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const vec_t<3> p00(i, j, height(i, j)), p10(i + 1, j, height(i + 1, j)),
          p11(i + 1, j + 1, height(i + 1, j + 1)), p01(i, j + 1, height(i, j + 1));
      fit += plane_fit_t(triangle_t{p00, p10, p11});
      fit += plane_fit_t(triangle_t{p00, p11, p01});
    }
  double ratio = 0;
  const plane_t plane = fit.fit(&ratio);
  EXPECT_NEAR(normal_error(plane, normalized(vec_t<3>(-0.5, -0.25, 1))), 0, 1e-2);
  EXPECT_GT(ratio, 100);
  EXPECT_LT(ratio, 1e12);
}

TEST(PlaneFit, EigenvalueFailurePropagates)
{
  // No area: the covariance is NaN, on which the QR iteration never settles.
  EXPECT_THROW(plane_fit_t().fit(), std::logic_error);
}

}  // namespace
}  // namespace kerfwork
