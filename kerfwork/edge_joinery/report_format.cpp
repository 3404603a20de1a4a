/*
 * Small helpers for the text reports: opening a file or throwing, column widths, and rounding of
 * lengths and angles.
 */
#include "kerfwork/edge_joinery/report_format.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace kerfwork::edge_joinery {

namespace {

// 10^|digits| by repeated squaring, inverted for positive digits.
double rounding_step(int digits)
{
  double power = 1;
  double base = 10;
  // For digits = 2 the low bit is 0, base becomes 100, the next bit makes power 100, and the
  // result is 0.01.
  for (unsigned e = static_cast<unsigned>(std::abs(static_cast<long>(digits))); e != 0; e >>= 1) {
    if (e & 1)
      power *= base;
    base *= base;
  }
  return digits > 0 ? 1 / power : power;
}

}  // namespace

std::ofstream open_report(const std::string& path)
{
  std::ofstream file(path, std::ios::out | std::ios::trunc);
  if (!file)
    throw data_error(format("can't open '%s' for writing", path.c_str()));
  return file;
}

int number_width(int n)
{
  // Also keeps zero away from the logarithm.
  if (n <= 1)
    return 0;
  return static_cast<int>(std::ceil(std::log(static_cast<double>(n)) / std::log(10.0)));
}

std::string length_text(double v, int digits)
{
  // With 2 digits, 3.14159 is 314.159 steps, which rounds to 314 and prints as 3.14.
  const double q = rounding_step(digits);
  return format("%.*f", digits, std::floor(v / q + 0.5) * q);
}

double rounded_degrees(double radians)
{
  // Counts in tenths of a degree, with halves rounding upwards.
  return std::floor(radians * 1800 / std::numbers::pi + 0.5) / 10;
}

}  // namespace kerfwork::edge_joinery
