/*
 * Checks wheel_color, which turns position i out of n on a hue wheel into red, green and blue, at
 * the sector corners and over several turns.
 */
#include "kerfwork/base/wheel_color.h"

#include <gtest/gtest.h>

namespace kerfwork {
namespace {

TEST(WheelColor, SixSectorsOfTheHueWheel)
{
  struct Case {
    double i, n;
    vec_t<3> rgb;
  };
  // Position 1 of 12 is halfway through the first sector, hence green 0.5. Positions wrap round,
  // so -1 acts like 5 and 7 like 1; n = 0 gives red.
  const Case cases[] = {
    {0, 6, {1, 0, 0}},   {1, 6, {1, 1, 0}},  {2, 6, {0, 1, 0}},  {3, 6, {0, 1, 1}},
    {4, 6, {0, 0, 1}},   {5, 6, {1, 0, 1}},  {6, 6, {1, 0, 0}},  {1, 12, {1, 0.5, 0}},
    {-1, 6, {1, 0, 1}},  {7, 6, {1, 1, 0}},  {-6, 6, {1, 0, 0}}, {1, 0, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    const vec_t<3> rgb = wheel_color(c.i, c.n);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(rgb[k], c.rgb[k], 1e-12) << c.i << "/" << c.n << " " << rgb;
  }
}

TEST(WheelColor, ComponentsStayWithinZeroAndOne)
{
  for (int i = -50; i <= 50; ++i) {
    const vec_t<3> rgb = wheel_color(i, 7);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(rgb[k], 0.0);
      EXPECT_LE(rgb[k], 1.0);
    }
  }
}

}  // namespace
}  // namespace kerfwork
