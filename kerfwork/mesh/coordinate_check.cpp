/*
 * Runs one pass that counts the points with a non-finite coordinate and boxes the others, then
 * reports at most one entry. Both overloads feed it through a small accessor, so lists and meshes
 * are judged alike.
 */
#include "kerfwork/mesh/coordinate_check.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kerfwork {
namespace {

// `point(i)` gives point i's coordinates as something indexable by 0..2.
template <class PointAt>
mesh_errors_t check_points(std::size_t n, PointAt point)
{
  std::size_t non_finite = 0;
  double lowest[3] = {0, 0, 0}, highest[3] = {0, 0, 0};
  bool first = true;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& p = point(i);
    if (!(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))) {
      ++non_finite;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      // The first finite point replaces the zeros; otherwise points between 5 and 6 would get
      // extent 6 instead of 1.
      lowest[k] = first ? p[k] : std::min(lowest[k], p[k]);
      highest[k] = first ? p[k] : std::max(highest[k], p[k]);
    }
    first = false;
  }
  mesh_errors_t errors;
  if (non_finite > 0) {
    errors.push_back(std::make_shared<coordinate_error_t>(
      "vertices with a coordinate that is not a finite number: " + std::to_string(non_finite), non_finite));
    return errors;
  }
  for (int k = 0; k < 3; ++k) {
    const double extent = highest[k] - lowest[k];
    // Extent 1e102 cubes to 1e306 and passes; 1e103 would need 1e309, which overflows to infinity.
    // An infinite extent is caught too.
    if (!std::isfinite(extent * extent * extent)) {
      errors.push_back(std::make_shared<coordinate_error_t>("coordinates too large to compute with", n));
      // One oversized axis is enough, so later axes add no second entry.
      break;
    }
  }
  return errors;
}

}  // namespace

mesh_errors_t coordinate_errors(const std::vector<vec_t<3>>& points)
{
  return check_points(points.size(), [&](std::size_t i) -> const vec_t<3>& { return points[i]; });
}

mesh_errors_t coordinate_errors(const mesh_t& mesh)
{
  const mesh_t::Point* points = mesh.points();
  return check_points(mesh.n_vertices(), [&](std::size_t i) -> const mesh_t::Point& { return points[i]; });
}

}  // namespace kerfwork
