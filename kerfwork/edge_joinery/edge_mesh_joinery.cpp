/*
 * Gives a joinery its own renumbered edge mesh, so vertex indices here follow the new numbering,
 * not that of the mesh passed in. Both constructors build it through a helper in the initializer
 * list, where a failure leaves no half-built object. The queries then read points and neighbour
 * lists straight from it.
 */
#include "kerfwork/edge_joinery/edge_mesh_joinery.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/lowest_points.h"

#include <utility>
#include <vector>

namespace kerfwork::edge_joinery {

namespace {

std::shared_ptr<edge_mesh_t> renumbered(const std::shared_ptr<edge_mesh_t>& mesh, const char* kind)
{
  if (!mesh)
    throw data_error(format("%s: no edge mesh", kind));
  return mesh->reordered();
}

std::shared_ptr<edge_mesh_t> with_vertex_normals(const mesh_t& mesh, const std::vector<int>& skip_edges)
{
  edge_mesh_t graph(mesh, skip_edges);
  mesh_t copy = mesh;
  copy.request_face_normals();
  copy.request_vertex_normals();
  copy.update_face_normals();
  copy.update_vertex_normals();
  // Graph vertex v is still mesh vertex v here, so the normals must go in before reordered()
  // permutes them along with the points.
  graph.normals.reserve(copy.n_vertices());
  for (std::size_t v = 0; v < copy.n_vertices(); ++v)
    graph.normals.push_back(to_vec(copy.normal(mesh_t::VertexHandle(static_cast<int>(v)))));
  return graph.reordered();
}

}  // namespace

edge_mesh_joinery_t::edge_mesh_joinery_t(std::shared_ptr<prop_manager> props_in,
                                         const std::shared_ptr<edge_mesh_t>& mesh_in, const char* kind)
  : joinery_t(std::move(props_in)), mesh(renumbered(mesh_in, kind))
{
}

// The joinery_t base is initialized first, so skip_edges is ready when the helper reads it.
edge_mesh_joinery_t::edge_mesh_joinery_t(std::shared_ptr<prop_manager> props_in, const mesh_t& mesh_in)
  : joinery_t(std::move(props_in)), mesh(with_vertex_normals(mesh_in, skip_edges))
{
}

std::vector<std::pair<int, int>> edge_mesh_joinery_t::edge_pairs() const
{
  // reordered() sorted each list, so a triangle gives (0, 1), (0, 2), (1, 2).
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < mesh->n_vertices(); ++i)
    for (int n : mesh->neighbors[i])
      if (i < n)
        pairs.emplace_back(i, n);
  return pairs;
}

int edge_mesh_joinery_t::vertex_count() const { return mesh->n_vertices(); }

std::unordered_set<int> edge_mesh_joinery_t::lowest_vertices(const vec_t<3>& direction, int count) const
{
  return lowest_points(mesh->points, direction, count);
}

}  // namespace kerfwork::edge_joinery
