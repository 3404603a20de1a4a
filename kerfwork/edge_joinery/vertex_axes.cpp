/*
 * Refits each vertex's normal in place from the points and its own old normal alone, so vertex
 * order does not affect the result.
 */
#include "kerfwork/edge_joinery/vertex_axes.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/sphere_search.h"

#include <algorithm>
#include <vector>

namespace kerfwork::edge_joinery {

double fit_vertex_axes(edge_mesh_t& mesh)
{
  if (mesh.normals.size() != mesh.points.size())
    throw data_error(format("vertex axes: %d normals for %d vertices", static_cast<int>(mesh.normals.size()),
                            mesh.n_vertices()));
  double steepest = 0;
  std::vector<vec_t<3>> directions;
  for (int v = 0; v < mesh.n_vertices(); ++v) {
    directions.clear();
    for (int n : mesh.neighbors[v])
      directions.push_back(normalized(mesh.points[n] - mesh.points[v]));
    const vec_t<3> start = mesh.normals[v];
    vec_t<3> axis = start;
    // The search value is minus the largest |a . d|: -0.2 counts as 0.2.
    steepest = std::max(steepest, -maximize_on_sphere(axis, neg_max_abs_dot{directions}, 0.001));
    // Both signs of an axis score alike, so the start decides; a zero dot keeps the axis found.
    mesh.normals[v] = dot(axis, start) < 0 ? -axis : axis;
  }
  return steepest;
}

}  // namespace kerfwork::edge_joinery
