#pragma once
// voSupport::Units: lengths with their unit and the conversions between nine
// units through a table of metres per unit.
//
// - Length(other, unit) converts: the value is copied unchanged when the unit
//   is the same, otherwise value * factor(from) / factor(to).
// - equivalent(a, b, Length tol): |a - b| <= tol, all in millimetres.
// - equivalent(a, b, double rel): true when both values are exactly 0 (in
//   whatever units); otherwise b in a's unit, |a - b| / max(|a|, |b|) < rel.
// - A unit number outside the table (one read from a damaged file, say) has
//   no factor: converting from or to it gives NaN, never a value read from
//   beyond the table.
// All O(1); nothing throws.

namespace voSupport::Units {

enum LengthUnits : int {
  Millimeters = 0,
  Centimeters = 1,
  Meters = 2,
  Kilometers = 3,
  Inches = 4,
  Feet = 5,
  Yards = 6,
  Miles = 7,
  Points = 8,
};
inline constexpr int numLengthUnits = 9;

namespace impl {
// Metres per unit, indexed by LengthUnits.
extern const double s_conversions[numLengthUnits];
}  // namespace impl

// Metres per unit; NaN for a unit outside the table.
double metersPerUnit(LengthUnits unit) noexcept;

class Length {
public:
  Length() = default;
  Length(double value, LengthUnits unit) : value_(value), unit_(unit) {}
  Length(const Length& other, LengthUnits unit);
  Length(const Length&) = default;
  Length& operator=(const Length&) = default;

  double value() const noexcept { return value_; }
  LengthUnits units() const noexcept { return unit_; }

private:
  double value_ = 0.0;
  LengthUnits unit_ = Meters;
};

bool equivalent(const Length& a, const Length& b, const Length& tolerance);
bool equivalent(const Length& a, const Length& b, double relativeTolerance);

}  // namespace voSupport::Units
