// The engine's uniform draw: values in [lo, hi), one generator output per
// draw, and an empty or unbounded interval answered instead of redrawn
// forever.

#include "kerfwork/geom/uniform_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kerfwork {
namespace {

TEST(UniformDraw, StaysInsideTheInterval)
{
  std::mt19937 generator(5489);
  for (int i = 0; i < 10000; ++i) {
    double value = uniform_draw(generator, -1.0, 2.0);
    ASSERT_LE(-1.0, value);
    ASSERT_LT(value, 2.0);
  }
}

TEST(UniformDraw, EmptyIntervalGivesItsLowerBoundAndTakesOneOutput)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double lo, hi; };
  const double inf = std::numeric_limits<double>::infinity(), big = std::numeric_limits<double>::max();
  // Without a finite width there is nothing to draw across either.
  for (Case c : {Case{1.5, 1.5}, Case{2.0, 1.0}, Case{nan, 1.0}, Case{0.0, nan}, Case{-inf, inf}, Case{0.0, inf},
                 Case{-inf, 0.0}, Case{-big, big}}) {
    std::mt19937 generator(5489), reference(5489);
    double value = uniform_draw(generator, c.lo, c.hi);
    if (std::isnan(c.lo))
      EXPECT_TRUE(std::isnan(value));
    else
      EXPECT_EQ(value, c.lo);
    reference();
    EXPECT_EQ(generator(), reference()) << "lo " << c.lo << " hi " << c.hi;
  }
}

}  // namespace
}  // namespace kerfwork
