/*
 * Climbs from a starting unit vector to a better one by comparing objective values alone. The
 * three maximize_on_sphere overloads hand their objective to one shared template, which evaluates
 * it on trial directions and writes the winner back into d. The objectives read data held
 * elsewhere and keep no state of their own, so the result depends on the starting direction, that
 * data and the tolerance.
 */
#include "kerfwork/edge_joinery/sphere_search.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/fuller_joinery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace kerfwork::edge_joinery {

namespace {

using pattern_t = std::array<std::pair<double, double>, 5>;

// (cos t, sin t) for t = 0, 2pi/5, 4pi/5, 6pi/5, 8pi/5.
const pattern_t& pattern()
{
  static const pattern_t table = [] {
    pattern_t t;
    for (int i = 0; i < 5; ++i) {
      const double angle = 2 * std::numbers::pi * i / 5;
      t[i] = {std::cos(angle), std::sin(angle)};
    }
    return t;
  }();
  return table;
}

template <typename Objective>
double pattern_search(vec_t<3>& d, const Objective& f, double tolerance)
{
  if (tolerance < 0)
    throw data_error(format("maximize_on_sphere: negative tolerance %g", tolerance));
  double best = f(d);
  double step = 0.2;
  // An improving round keeps the step, so long moves stay cheap. A tolerance of 0.01 ends after
  // five halvings, at 0.00625; a tolerance of 0 ends too, once halving underflows to 0.
  while (step > tolerance) {
    const vec_t<3> u = normalized(orthogonal_vector(d));
    // d and u are perpendicular unit vectors, so w needs no normalizing.
    const vec_t<3> w = cross(d, u);
    bool improved = false;
    vec_t<3> best_candidate;
    for (const auto& [c, s] : pattern()) {
      const vec_t<3> candidate = normalized(d + step * (c * u + s * w));
      const double value = f(candidate);
      // Being strict, the test never accepts a NaN value and cannot cycle between equally good
      // directions.
      if (value > best) {
        best = value;
        best_candidate = candidate;
        improved = true;
      }
    }
    if (improved)
      d = best_candidate;
    else
      step *= 0.5;
  }
  return best;
}

}  // namespace

double min_dot::operator()(const vec_t<3>& d) const
{
  // Above any dot product of unit vectors, so the first direction replaces it.
  double smallest = 1e10;
  for (const vec_t<3>& v : directions)
    smallest = std::min(smallest, dot(d, v));
  return smallest;
}

double neg_max_abs_dot::operator()(const vec_t<3>& d) const
{
  double largest = 0;
  for (const vec_t<3>& v : directions)
    largest = std::max(largest, std::abs(dot(d, v)));
  return -largest;
}

double tube_axis_fit::operator()(const vec_t<3>& d) const
{
  const flat_t& f0 = tube.flats[0];
  const flat_t& f1 = tube.flats[1];
  const vec_t<3> p0 = normalized(d - dot(d, f0.axis) * f0.axis);
  const vec_t<3> p1 = normalized(d - dot(d, f1.axis) * f1.axis);
  const vec_t<3> b0 = f0.hole + (f0.length - hole_offset) * p0;
  // d runs from flat 0 towards flat 1, so the bend point at the far end lies back against p1,
  // hence the minus.
  const vec_t<3> b1 = f1.hole - (f1.length - hole_offset) * p1;
  return -length_squared(d - normalized(b1 - b0));
}

double maximize_on_sphere(vec_t<3>& d, const min_dot& f, double tolerance)
{
  return pattern_search(d, f, tolerance);
}

double maximize_on_sphere(vec_t<3>& d, const neg_max_abs_dot& f, double tolerance)
{
  return pattern_search(d, f, tolerance);
}

double maximize_on_sphere(vec_t<3>& d, const tube_axis_fit& f, double tolerance)
{
  return pattern_search(d, f, tolerance);
}

}  // namespace kerfwork::edge_joinery
