#pragma once
// Bounded values: a number with a minimum and a maximum, held in property
// lists as the array [value, minimum, maximum] of three numbers.
//
// A minimum above the maximum means "no range"; the constructors without a
// range give minimum 1, maximum 0. Nothing clamps: a value outside its range
// is kept as it is, and fractionalValue is then below 0 or above 1; with
// equal bounds it divides by zero (an infinite or NaN result, no error).
//
// voPLST::convert reads a bounded value from a three-number array (the int
// kind truncates each number toward zero; another form leaves the target
// unchanged) and makes such an array of new numbers from one.
// isBoundedDouble / isBoundedInt: whether a property's value is an array of
// exactly three numbers (fractional numbers too, for the int kind); false for
// a null property or value; never throw.

#include "corekit/plist_convert.h"
#include "corekit/property.h"
#include "platform/basekit/linear/range.h"

namespace voSupport {

class BoundedDouble {
public:
  BoundedDouble() = default;
  BoundedDouble(double value) : value_(value) {}
  BoundedDouble(double value, double minimum, double maximum) : value_(value), min_(minimum), max_(maximum) {}
  BoundedDouble(double value, const zeLinear::Range1d& range)
      : value_(value), min_(range.getMin()), max_(range.getMax())
  {
  }

  double value() const noexcept { return value_; }
  double minValue() const noexcept { return min_; }
  double maxValue() const noexcept { return max_; }
  void setValue(double value) noexcept { value_ = value; }
  void setRange(double minimum, double maximum) noexcept { min_ = minimum, max_ = maximum; }
  void setRange(const zeLinear::Range1d& range) noexcept { setRange(range.getMin(), range.getMax()); }
  zeLinear::Range1d range() const noexcept { return zeLinear::Range1d(min_, max_); }
  operator double() const noexcept { return value_; }

  // Where x lies in the range: 0 at the minimum, 1 at the maximum.
  double fractionalValue(double x) const noexcept { return (x - min_) / (max_ - min_); }
  double fractionalValue() const noexcept { return fractionalValue(value_); }

private:
  double value_ = 0.0;
  double min_ = 1.0;
  double max_ = 0.0;
};

class BoundedInt {
public:
  BoundedInt() = default;
  BoundedInt(int value) : value_(value) {}
  BoundedInt(int value, int minimum, int maximum) : value_(value), min_(minimum), max_(maximum) {}

  int value() const noexcept { return value_; }
  int minValue() const noexcept { return min_; }
  int maxValue() const noexcept { return max_; }
  void setValue(int value) noexcept { value_ = value; }
  void setMinMax(int minimum, int maximum) noexcept { min_ = minimum, max_ = maximum; }
  operator int() const noexcept { return value_; }

private:
  int value_ = 0;
  int min_ = 1;
  int max_ = 0;
};

bool isBoundedDouble(ze::Reference<const Property> property);
bool isBoundedInt(ze::Reference<const Property> property);

}  // namespace voSupport

namespace voPLST {

void convert(voSupport::BoundedDouble& target, ConstItemRef item);
void convert(voSupport::BoundedInt& target, ConstItemRef item);
void convert(ItemRef& target, const voSupport::BoundedDouble& value);
void convert(ItemRef& target, const voSupport::BoundedInt& value);

}  // namespace voPLST
