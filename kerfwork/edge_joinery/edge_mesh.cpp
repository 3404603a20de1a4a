/*
 * Builds a vertex graph from a triangle mesh or from given lists, renumbers it and measures its
 * edges. Both constructors refuse points that are not finite, which the sort by height relies on.
 * To renumber, vertex_order ranks the vertices, invert_permutation turns that order round, and
 * reordered uses the order to fetch old data and the inverse to rename neighbours. The length
 * methods take each edge to be listed at both of its ends.
 */
#include "kerfwork/edge_joinery/edge_mesh.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/graph_search.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace kerfwork {

namespace {

void check_points_finite(const std::vector<vec_t<3>>& points)
{
  for (std::size_t v = 0; v < points.size(); ++v)
    if (!std::isfinite(points[v].x()) || !std::isfinite(points[v].y()) || !std::isfinite(points[v].z()))
      throw data_error(format("edge mesh: vertex %d is not finite", static_cast<int>(v)));
}

}  // namespace

edge_mesh_t::edge_mesh_t(const mesh_t& mesh, const std::vector<int>& skip_edges)
{
  points.reserve(mesh.n_vertices());
  for (std::size_t v = 0; v < mesh.n_vertices(); ++v)
    points.push_back(vertex_point(mesh, mesh_t::VertexHandle(static_cast<int>(v))));
  check_points_finite(points);
  neighbors.resize(points.size());

  // Sorted for the binary search below, in a copy so that the caller's list stays as it was.
  std::vector<int> skipped = skip_edges;
  std::sort(skipped.begin(), skipped.end());
  for (std::size_t h = 0; h < mesh.n_halfedges(); ++h) {
    const mesh_t::HalfedgeHandle half(static_cast<int>(h));
    // Halfedges 2e and 2e + 1 belong to edge e, so skipping edge 3 drops halfedges 6 and 7, one
    // entry at each end.
    if (mesh.status(mesh.edge_handle(half)).deleted() ||
        std::binary_search(skipped.begin(), skipped.end(), static_cast<int>(h / 2)))
      continue;
    const int v0 = mesh.from_vertex_handle(half).idx();
    const int v1 = mesh.to_vertex_handle(half).idx();
    KERFWORK_ASSERT_AS(v0 >= 0 && static_cast<std::size_t>(v0) < neighbors.size(),
                       "(size_t)v0 < neighbors.size()");
    KERFWORK_ASSERT_AS(v1 >= 0 && static_cast<std::size_t>(v1) < neighbors.size(),
                       "(size_t)v1 < neighbors.size()");
    neighbors[v0].push_back(v1);
  }
}

edge_mesh_t::edge_mesh_t(const std::vector<vec_t<3>>& points_in,
                         const std::vector<std::vector<int>>& neighbors_in)
  : points(points_in), neighbors(neighbors_in)
{
  if (points.size() != neighbors.size())
    throw data_error(format("edge mesh: %d points but %d neighbour lists", static_cast<int>(points.size()),
                            static_cast<int>(neighbors.size())));
  for (std::size_t v = 0; v < neighbors.size(); ++v)
    for (int w : neighbors[v])
      if (w < 0 || static_cast<std::size_t>(w) >= points.size())
        throw data_error(format("edge mesh: vertex %d lists %d, which is not a vertex", static_cast<int>(v), w));
  check_points_finite(points);
}

std::vector<int> edge_mesh_t::vertex_order() const
{
  std::vector<std::pair<double, int>> by_height(points.size());
  for (int v = 0; v < n_vertices(); ++v)
    by_height[v] = {points[v].z(), v};
  // Pairs compare by height, then by index, so vertices of equal height have a fixed order. A NaN
  // height would break the ordering that std::sort needs.
  std::sort(by_height.begin(), by_height.end());
  std::vector<int> seeds(points.size());
  for (std::size_t i = 0; i < by_height.size(); ++i)
    seeds[i] = by_height[i].second;
  // The assertion below holds because every vertex is a seed; with the lowest one alone, separate
  // components would be missing.
  const std::vector<int> order = bfs_order(neighbors, seeds);
  KERFWORK_ASSERT_AS(static_cast<int>(order.size()) == n_vertices(), "(int)order.size() == n_vertices()");
  return order;
}

std::shared_ptr<edge_mesh_t> edge_mesh_t::reordered() const
{
  const std::vector<int> order = vertex_order();
  const std::vector<int> inv = invert_permutation(order);
  std::vector<vec_t<3>> new_points(order.size());
  std::vector<vec_t<3>> new_normals;
  std::vector<std::vector<int>> new_neighbors(order.size());
  if (!normals.empty())
    new_normals.resize(order.size());
  // order leads from new to old, inv from old to new. With order {2, 0, 1}, inv is {1, 2, 0}: new
  // vertex 0 takes old point 2, and a neighbour listed as old 0 becomes 1.
  for (std::size_t i = 0; i < order.size(); ++i) {
    new_points[i] = points[order[i]];
    if (!normals.empty())
      new_normals[i] = normals.at(order[i]);
    for (int w : neighbors[order[i]])
      new_neighbors[i].push_back(inv[w]);
    std::sort(new_neighbors[i].begin(), new_neighbors[i].end());
  }
  auto result = std::make_shared<edge_mesh_t>(new_points, new_neighbors);
  result->normals = std::move(new_normals);
  return result;
}

double edge_mesh_t::total_edge_length() const
{
  double total = 0;
  for (int v = 0; v < n_vertices(); ++v)
    for (int w : neighbors[v])
      if (v < w)
        total += length(points[w] - points[v]);
  return total;
}

double edge_mesh_t::mean_edge_length() const
{
  std::size_t entries = 0;
  for (const auto& list : neighbors)
    entries += list.size();
  // Each edge has two entries, hence the factor 2: a triangle with sides 3, 4 and 5 has total 12
  // and 6 entries, so the mean is 24 / 6 = 4.
  return entries == 0 ? 0.0 : 2 * total_edge_length() / static_cast<double>(entries);
}

std::vector<int> invert_permutation(const std::vector<int>& order)
{
  std::vector<int> inv(order.size(), 0);
  // A negative entry turns into a huge unsigned index, so at() rejects it too.
  for (std::size_t i = 0; i < order.size(); ++i)
    inv.at(order[i]) = static_cast<int>(i);
  return inv;
}

}  // namespace kerfwork
