/*
 * Drives ramp and sine attributes from a source whose value and dynamic flag the tests set by
 * hand, and compares the results with known points. The last test covers ownership of the source
 * and the forwarding of its dynamic flag.
 */
#include "corekit/animated_attributes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using voSupport::Attribute;

// A source whose value the test sets.
class Source : public Attribute<double> {
public:
  double t = 0.0;
  bool changing = true;
  bool dynamic() const override { return changing; }
  double evaluate() override { return t; }
};

struct RampCase {
  double x0, y0, x1, y1, t, expected;
};

TEST(RampAttr, ClampsOutsideAndInterpolatesInside)
{
  // A quarter of the way from 10 to 20 is 12.5, and from 20 down to 10 it is 17.5. The rows with
  // both x at 1 pin the zero-width ramp: 5 below the step, 7 on it.
  const RampCase cases[] = {
      {0, 10, 1, 20, -0.5, 10},  {0, 10, 1, 20, 0, 10},   {0, 10, 1, 20, 0.25, 12.5},
      {0, 10, 1, 20, 1, 20},     {0, 10, 1, 20, 3, 20},   {0, 20, 1, 10, 0.25, 17.5},
      {0, 20, 1, 10, 2, 10},     {2, 0, 4, 1, 3, 0.5},    {2, 0, 4, 1, 1, 0},
      {2, 0, 4, 1, 5, 1},        {1, 5, 1, 7, 1, 7},      {1, 5, 1, 7, 0.5, 5},
  };
  ze::Reference<Source> source(new Source);
  for (const RampCase& c : cases) {
    source->t = c.t;
    voSupport::RampAttr ramp(source, c.x0, c.y0, c.x1, c.y1);
    EXPECT_DOUBLE_EQ(ramp.evaluate(), c.expected) << "x " << c.x0 << ".." << c.x1 << " t " << c.t;
  }
}

TEST(RampAttr, ShortFormRampsOverTheUnitInterval)
{
  ze::Reference<Source> source(new Source);
  ze::Reference<voSupport::RampAttr> ramp(new voSupport::RampAttr(source, 3, 5));
  const double ts[] = {-1, 0, 0.5, 1, 2};
  const double expected[] = {3, 3, 4, 5, 5};
  for (int i = 0; i < 5; ++i) {
    source->t = ts[i];
    EXPECT_DOUBLE_EQ(ramp->evaluate(), expected[i]) << ts[i];
  }
}

TEST(SineAttr, EasesFromAToB)
{
  struct Case {
    double t, expected;
  };
  // Follows 2 + 4 * (1 - cos(pi * t)) / 2. The inputs 1.5 and -0.5 show that it is not clamped:
  // both give 4, where clamping would give 6 and 2.
  const Case cases[] = {{0, 2}, {0.5, 4}, {1, 6}, {0.25, 2 + 4 * (1 - std::sqrt(0.5)) / 2}, {1.5, 4}, {-0.5, 4}};
  ze::Reference<Source> source(new Source);
  voSupport::SineAttr sine(source, 2, 6);
  for (const Case& c : cases) {
    source->t = c.t;
    EXPECT_NEAR(sine.evaluate(), c.expected, 1e-12) << c.t;
  }
}

TEST(Func1Attr, DynamicFollowsTheSourceAndKeepsItAlive)
{
  ze::Reference<voSupport::SineAttr> sine;
  Source* raw = nullptr;
  {
    ze::Reference<Source> source(new Source);
    raw = source.get();
    sine = new voSupport::SineAttr(source, 0, 1);
  }
  // The local reference is gone, so the one left is held by sine, which also keeps raw valid.
  EXPECT_EQ(raw->refCount(), 1);
  EXPECT_TRUE(sine->dynamic());
  raw->changing = false;
  EXPECT_FALSE(sine->dynamic());
}

}  // namespace
