/*
 * Scores a triangle's shape by comparing its area with its mean squared side length.
 */
#include "kerfwork/mesh/triangle_quality.h"

#include <cmath>

namespace kerfwork {

double triangle_quality(const vec_t<3>& p0, const vec_t<3>& p1, const vec_t<3>& p2)
{
  const double area = 0.5 * length(cross(p1 - p0, p2 - p0));
  // Three coincident points also leave here, before s = 0 could become a divisor.
  if (area == 0)
    return 0;
  const double s = length_squared(p1 - p0) + length_squared(p2 - p1) + length_squared(p0 - p2);
  return area / (std::sqrt(3.0) * 0.25) / (s / 3);
}

}  // namespace kerfwork
