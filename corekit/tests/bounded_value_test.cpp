// Bounded values, their item form and the checks on property values.

#include "corekit/bounded_value.h"
#include "corekit/tests/plist_builders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace plisttest;
using voSupport::BoundedDouble;
using voSupport::BoundedInt;

// Both checks look at the shape alone: an array of exactly three numbers passes. The 2.5 in the
// first case is accepted by isBoundedInt() too, so passing that check does not mean the value is
// whole.
TEST(BoundedValueTest, ChecksNeedExactlyThreeNumbers)
{
  struct Case {
    const char* name;
    Ref value;
    bool bounded;
  } const cases[] = {
      {"[2.5, 0, 10]", arr({num(2.5), num(0), num(10)}), true},
      {"[1, 2]", arr({num(1), num(2)}), false},
      {"[1, 2, 3, 4]", arr({num(1), num(2), num(3), num(4)}), false},
      {"[1, 2, \"x\"]", arr({num(1), num(2), str("x")}), false},
      {"single number", num(1), false},
      {"no value", nullptr, false},
  };
  for (const auto& c : cases) {
    auto property = voSupport::Property::createUnTxd("p", c.value);
    EXPECT_EQ(voSupport::isBoundedDouble(property), c.bounded) << c.name;
    EXPECT_EQ(voSupport::isBoundedInt(property), c.bounded) << c.name;
  }
  // A null property is answered with false, so callers need no null test of their own.
  EXPECT_FALSE(voSupport::isBoundedDouble(nullptr));
}

TEST(BoundedValueTest, FractionalValue)
{
  struct Case {
    double value, min, max, fraction;
  } const cases[] = {
      {5, 0, 10, 0.5}, {15, 0, 10, 1.5}, {-5, 0, 10, -0.5}, {0, 0, 10, 0}, {10, 0, 10, 1}, {3, 2, 6, 0.25},
  };
  // The fraction is (value - min) / (max - min) with no clamping: 3 in 2..6 gives 1/4, and 15 in
  // 0..10 gives 1.5.
  for (const auto& c : cases) {
    const BoundedDouble b(c.value, c.min, c.max);
    EXPECT_DOUBLE_EQ(b.fractionalValue(), c.fraction) << c.value;
    EXPECT_DOUBLE_EQ(b.fractionalValue(c.value), c.fraction) << c.value;
  }
  // Equal bounds leave a width of zero to divide by, so a caller that may meet such a range has to
  // check the result.
  EXPECT_FALSE(std::isfinite(BoundedDouble(1, 2, 2).fractionalValue()));
}

// A minimum above the maximum marks a value that has no range, which is why 1 and 0 are expected
// here and not 0 and 0.
TEST(BoundedValueTest, NoRangeIsMinimumOneMaximumZero)
{
  const BoundedDouble d(0.25);
  EXPECT_EQ(d.minValue(), 1);
  EXPECT_EQ(d.maxValue(), 0);
  EXPECT_EQ(double(d), 0.25);
  const BoundedInt i;
  EXPECT_EQ(i.value(), 0);
  EXPECT_EQ(i.minValue(), 1);
  EXPECT_EQ(i.maxValue(), 0);

  BoundedDouble r(2, zeLinear::Range1d(-1, 4));
  EXPECT_EQ(r.range(), zeLinear::Range1d(-1, 4));
  r.setValue(20);  // never clamped
  EXPECT_EQ(r.value(), 20);
}

TEST(BoundedValueTest, ItemFormRoundTrips)
{
  Ref item;
  voPLST::convert(item, BoundedInt(3, -1, 7));
  BoundedInt back;
  voPLST::convert(back, item);
  EXPECT_EQ(back.value(), 3);
  EXPECT_EQ(back.minValue(), -1);
  EXPECT_EQ(back.maxValue(), 7);

  // Reading as integers drops the fraction, so 2.5 arrives as 2 while the bounds come through
  // unchanged.
  BoundedInt truncated;
  voPLST::convert(truncated, arr({num(2.5), num(0), num(10)}));
  EXPECT_EQ(truncated.value(), 2);
  EXPECT_EQ(truncated.minValue(), 0);
  EXPECT_EQ(truncated.maxValue(), 10);

  voPLST::convert(item, BoundedDouble(0.5, 0, 2));
  BoundedDouble d;
  voPLST::convert(d, item);
  EXPECT_EQ(d.value(), 0.5);
  EXPECT_EQ(d.maxValue(), 2);
}

}  // namespace
