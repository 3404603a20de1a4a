/*
 * Compares angles by their position on the circle and puts the arm angles around a vertex into
 * rising order. make_angles_monotone cuts the circle in the middle of the gap that widest_gap
 * picks, shifts the angles into the turn starting there, and lifts those still out of order. It
 * edits the caller's vector in place, and no state is kept between calls.
 */
#include "kerfwork/edge_joinery/angle_helpers.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace kerfwork::edge_joinery {

namespace {

constexpr double two_pi = 2 * std::numbers::pi;

// The index i whose gap to its cyclic predecessor is the first strictly widest.
std::size_t widest_gap(const std::vector<double>& angles)
{
  const std::size_t n = angles.size();
  std::size_t widest = 0;
  double width = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const double gap = angle_distance(angles[(i + n - 1) % n], angles[i]);
    if (gap > width) {
      width = gap;
      widest = i;
    }
  }
  return widest;
}

void unwrap_from(std::vector<double>& angles, double mid)
{
  // The added 6pi keeps fmod's argument positive while a - mid stays above -6pi; a negative
  // argument would give a negative remainder and land below mid.
  for (double& a : angles)
    a = mid + std::fmod(a - mid + 3 * two_pi, two_pi);
}

// Raises every angle below the running maximum, walking cyclically from
// index `first`; returns the largest raise.
double raise_to_running_maximum(std::vector<double>& angles, std::size_t first)
{
  const std::size_t n = angles.size();
  double running = angles[first];
  double largest = 0;
  for (std::size_t k = 1; k < n; ++k) {
    double& a = angles[(first + k) % n];
    if (a < running) {
      largest = std::fmax(largest, running - a);
      a = running;
    } else {
      running = a;
    }
  }
  return largest;
}

}  // namespace

double half_angle_tan(double c) { return std::sqrt((1 - c) / (1 + c)); }

bool ccw_at_or_after(double a, double b, double c)
{
  return std::fmod(c - a + 2 * two_pi, two_pi) >= std::fmod(b - a + 2 * two_pi, two_pi);
}

double angle_distance(double a, double b)
{
  const double d = std::abs(a - b);
  return d > std::numbers::pi ? two_pi - d : d;
}

double make_angles_monotone(std::vector<double>& angles)
{
  if (angles.empty())
    return 0;
  const std::size_t i = widest_gap(angles);
  const double lo = angles[(i + angles.size() - 1) % angles.size()];
  double hi = angles[i];
  if (hi < lo)
    hi += two_pi;
  // With angles 0.1, 3, 6 the cut lies at (3 + 6) / 2 = 4.5, the angles become 6.38, 9.28, 6, and
  // the walk from index 2 finds nothing to raise.
  unwrap_from(angles, (lo + hi) / 2);
  return raise_to_running_maximum(angles, i);
}

}  // namespace kerfwork::edge_joinery
