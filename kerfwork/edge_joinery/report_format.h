#pragma once
// Conventions shared by the edge joinery's text reports: opening a report,
// the widths of right-aligned numbers, and how lengths and angles are
// rounded for print.

#include <fstream>
#include <string>

namespace kerfwork::edge_joinery {

// Width of the explanation paragraphs that are word-wrapped.
constexpr int report_columns = 80;

// The report file at path, opened for writing and truncated. Throws
// data_error "can't open '<path>' for writing" when it cannot be opened.
std::ofstream open_report(const std::string& path);

// Digits to right-align the numbers of n items ("%*d"):
// ceil(log(n) / log(10)): 0 for n = 1, 1 for 2 to 10, 2 for 11 to 100; 0 for
// n <= 1 (an empty structure has nothing to align).
int number_width(int n);

// A length rounded to `digits` decimals and printed with that many
// ("%.*f"): the value floor(v / q + 0.5) * q with q = 10^-digits. Digits 0
// prints whole numbers without a point (2.5 -> "3"); negative digits round to
// tens, hundreds, ... and print six decimals.
std::string length_text(double v, int digits);

// Radians to degrees, rounded to the nearest tenth: floor(a * 1800 / pi + 0.5) / 10.
double rounded_degrees(double radians);

}  // namespace kerfwork::edge_joinery
