/*
 * Works out which integer multiples of a spacing fall within an extent and refuses families with
 * too many planes. lattice_count and lattice_range share one pair of bounds, held as doubles so
 * that a huge count can be compared and reported before anything is narrowed to int.
 */
#include "kerfwork/slicer/lattice.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/prop_manager.h"

#include <climits>
#include <cmath>

namespace kerfwork::slicer {

namespace {

struct lattice_bounds_t {
  double first, last;
};

lattice_bounds_t lattice_bounds(double lo, double hi, double origin, double spacing, double slack)
{
  check_spacing(spacing);
  // From 0 to 0.74 at spacing 0.25, the upper bound is floor(2.96) = 2; a slack of 0.1 lifts it to
  // 3.
  return {std::ceil((lo - origin) / spacing - slack), std::floor((hi - origin) / spacing + slack)};
}

// Up to two significant digits, never below v.
double round_up_two_digits(double v)
{
  // For v = 0.01234 the step is 0.001 and the result 0.013. v must be positive for the logarithm.
  const double step = std::pow(10.0, std::floor(std::log10(v)) - 1);
  double r = std::ceil(v / step) * step;
  // Multiplying back can round to just below v, which would break the promise of never going under
  // it.
  if (r < v)
    r += step;
  return r;
}

}  // namespace

void check_spacing(double spacing)
{
  // The negated comparison also catches NaN.
  if (!(spacing > 0) || !std::isfinite(spacing))
    throw data_error(format("slice spacing must be a positive number, not %g", spacing));
}

double lattice_count(double lo, double hi, double origin, double spacing, double slack)
{
  const lattice_bounds_t b = lattice_bounds(lo, hi, origin, spacing, slack);
  return b.first <= b.last ? b.last - b.first + 1 : 0.0;
}

lattice_range_t lattice_range(double lo, double hi, double origin, double spacing, double slack)
{
  const auto [first, last] = lattice_bounds(lo, hi, origin, spacing, slack);
  if (!(first <= last))
    return {1, 0};
  // Both ends strictly inside the int range, so a loop up to `last` ends.
  if (!(first > INT_MIN && last < INT_MAX && last - first < INT_MAX))
    throw data_error(format("too many slicing planes (%g)", last - first + 1));
  return {static_cast<int>(first), static_cast<int>(last)};
}

double spacing_within_bound(double extent)
{
  // An extent of 300 gives 300 / 9999, about 0.030003, rounded up to 0.031.
  if (!(extent > 0))
    return 0;
  // Planes `s` apart over an extent L number at most floor(L / s) + 1.
  return round_up_two_digits(extent / (max_slices_per_family - 1));
}

std::string slice_count_message(double count, double spacing, double extent, const std::string& unit)
{
  const char* u = unit.c_str();
  // Scaling the extent before the bound is computed makes the rounding happen in the printed unit,
  // so the advised number holds as shown.
  const double k = per_inch(unit);
  return format("too many slices: a spacing of %g %s across %g %s gives %.0f slices, more than the %d one family "
                "may have; a spacing of at least %g %s keeps within it",
                spacing * k, u, extent * k, u, count, max_slices_per_family, spacing_within_bound(extent * k), u);
}

void check_slice_count(double count, double spacing, double extent, const std::string& unit)
{
  if (count > max_slices_per_family)
    throw data_error(slice_count_message(count, spacing, extent, unit));
}

void check_position_count(const std::vector<double>& ascending, const std::string& unit)
{
  const double count = static_cast<double>(ascending.size());
  // Returning here also keeps empty and single-position lists away from back() and the division by
  // count - 1.
  if (!(count > max_slices_per_family))
    return;
  const double extent = ascending.back() - ascending.front();
  check_slice_count(count, extent / (count - 1), extent, unit);
}

std::string slice_number_message(double count, const char* kind)
{
  // `kind` brings its own trailing space, as the format puts none after it.
  return format("too many slices: %.0f %sslices, more than the %d one family may have", count, kind,
                max_slices_per_family);
}

}  // namespace kerfwork::slicer
