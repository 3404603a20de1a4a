/*
 * Converts lengths by way of metres and compares them under an absolute or a relative tolerance,
 * using the converting constructor for both. A NaN from a conversion makes the final comparison
 * false.
 */
#include "corekit/units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voSupport::Units {

namespace impl {
const double s_conversions[numLengthUnits] = {
    0.001, 0.01, 1.0, 1000.0, 0.0254, 0.3048, 0.9144, 1609.344, 0.0254 / 72.0,
};
}  // namespace impl

double metersPerUnit(LengthUnits unit) noexcept
{
  const int i = int(unit);
  if (i < 0 || i >= numLengthUnits) return std::numeric_limits<double>::quiet_NaN();
  return impl::s_conversions[i];
}

// Two feet in inches is 2 * 0.3048 / 0.0254 = 24. Equal units skip the table, so no rounding
// creeps in.
Length::Length(const Length& other, LengthUnits unit)
    : value_(unit == other.unit_ ? other.value_ : other.value_ * metersPerUnit(other.unit_) / metersPerUnit(unit)),
      unit_(unit)
{
}

bool equivalent(const Length& a, const Length& b, const Length& tolerance)
{
  const double difference = Length(a, Millimeters).value() - Length(b, Millimeters).value();
  return std::fabs(difference) <= Length(tolerance, Millimeters).value();
}

bool equivalent(const Length& a, const Length& b, double relativeTolerance)
{
  // Two zeros would make the quotient below 0 / 0, which is NaN and compares false.
  if (a.value() == 0.0 && b.value() == 0.0) return true;
  const double bInA = Length(b, a.units()).value();
  const double larger = std::max(std::fabs(a.value()), std::fabs(bInA));
  return std::fabs(a.value() - bInA) / larger < relativeTolerance;
}

}  // namespace voSupport::Units
