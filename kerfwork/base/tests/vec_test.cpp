/*
 * Checks the small vector type: normalising, cross product, partial order, exact equality, stream
 * text and arithmetic. Most expected values are small whole numbers or exact binary fractions, so
 * results can be compared without a tolerance.
 */
#include "kerfwork/base/vec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace kerfwork {
namespace {

TEST(Vec, NormalizedGivesTheXAxisForZeroOnly)
{
  EXPECT_EQ(normalized(vec_t<3>(0, 0, 0)), vec_t<3>(1, 0, 0));
  EXPECT_EQ(normalized(vec_t<2>(0, 0)), vec_t<2>(1, 0));
  const vec_t<3> unit = normalized(vec_t<3>(0, 3, 4));
  EXPECT_EQ(unit.x(), 0.0);
  // Needs a tolerance because 0.2 has no exact binary form and multiplying by 1/5 can round
  // differently from the literal 0.6.
  EXPECT_DOUBLE_EQ(unit.y(), 0.6);
  EXPECT_DOUBLE_EQ(unit.z(), 0.8);
}

TEST(Vec, Cross)
{
  EXPECT_EQ(cross(vec_t<3>(1, 0, 0), vec_t<3>(0, 1, 0)), vec_t<3>(0, 0, 1));
  EXPECT_EQ(cross(vec_t<3>(0, 1, 0), vec_t<3>(1, 0, 0)), vec_t<3>(0, 0, -1));
  // Worked out: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
  EXPECT_EQ(cross(vec_t<3>(1, 2, 3), vec_t<3>(4, 5, 6)), vec_t<3>(-3, 6, -3));
}

TEST(Vec, PartialOrder)
{
  struct Case {
    vec_t<2> a, b;
    bool below, above;
  };
  // False in both directions means equal, as in the second row, or incomparable, as in the third.
  const Case cases[] = {
    {{1, 2}, {1, 3}, true, false},
    {{1, 3}, {1, 3}, false, false},
    {{1, 4}, {2, 3}, false, false},
    {{0, 0}, {1, 1}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a < c.b, c.below) << c.a << " < " << c.b;
    EXPECT_EQ(c.b < c.a, c.above) << c.b << " < " << c.a;
  }
  EXPECT_TRUE(vec_t<3>(1, 1, 1) < vec_t<3>(1, 1, 2));
  // A NaN component fails the <= test, so such a vector is not below another.
  EXPECT_FALSE(vec_t<3>(1, 1, std::nan("")) < vec_t<3>(1, 1, 2));
}

TEST(Vec, EqualityIsExactPerComponent)
{
  EXPECT_EQ(vec_t<2>(1.5, -2), vec_t<2>(1.5, -2.0));
  // nextafter gives the closest double above 2, so the smallest possible difference already
  // counts.
  EXPECT_NE(vec_t<2>(1.0, 2.0), vec_t<2>(1.0, std::nextafter(2.0, 3.0)));
  EXPECT_NE(vec_t<3>(1, 2, 3), vec_t<3>(1, 2, 4));
  // The extra parentheses keep the comma in vec_t<3, int> from splitting the macro's arguments.
  EXPECT_EQ((vec_t<3, int>(1, 2, 3)), (vec_t<3, int>(1, 2, 3)));
}

TEST(Vec, StreamText)
{
  std::ostringstream out;
  out << vec_t<2>(1.5, -2) << ' ' << vec_t<3>(0, 0.25, 1e20) << ' ' << vec_t<2, int>(3, -4);
  EXPECT_EQ(out.str(), "[1.5,-2] [0,0.25,1e+20] [3,-4]");
}

TEST(Vec, ComponentWiseArithmetic)
{
  const vec_t<3> a(1, 2, 3), b(4, 5, 6);
  EXPECT_EQ(a + b, vec_t<3>(5, 7, 9));
  EXPECT_EQ(b - a, vec_t<3>(3, 3, 3));
  EXPECT_EQ(-a, vec_t<3>(-1, -2, -3));
  EXPECT_EQ(a * 2, vec_t<3>(2, 4, 6));
  EXPECT_EQ(2 * a, vec_t<3>(2, 4, 6));
  EXPECT_EQ(b / 2, vec_t<3>(2, 2.5, 3));
  EXPECT_EQ(dot(a, b), 32.0);
  EXPECT_EQ(length_squared(a), 14.0);
  EXPECT_EQ(length(vec_t<2>(3, 4)), 5.0);
  EXPECT_EQ((vec_t<2, int>(1, 2) + vec_t<2, int>(3, 4)), (vec_t<2, int>(4, 6)));
  EXPECT_EQ(vec_t<3>().x(), 0.0);
}

}  // namespace
}  // namespace kerfwork
