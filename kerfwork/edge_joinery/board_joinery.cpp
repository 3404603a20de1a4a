#include "kerfwork/edge_joinery/board_joinery.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/lowest_points.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kerfwork::edge_joinery {

namespace {

std::vector<vec_t<3>> mesh_points(const mesh_t& mesh)
{
  std::vector<vec_t<3>> points;
  points.reserve(mesh.n_vertices());
  for (std::size_t v = 0; v < mesh.n_vertices(); ++v)
    points.push_back(vertex_point(mesh, mesh_t::VertexHandle(static_cast<int>(v))));
  return points;
}

const mesh_t& checked_finite(const mesh_t& mesh, const char* kind)
{
  const std::vector<vec_t<3>> points = mesh_points(mesh);
  for (std::size_t v = 0; v < points.size(); ++v)
    if (!std::isfinite(points[v].x()) || !std::isfinite(points[v].y()) || !std::isfinite(points[v].z()))
      throw data_error(format("%s: vertex %d is not finite", kind, static_cast<int>(v)));
  return mesh;
}

}  // namespace

double board_extent(const board_t& board)
{
  if (board.solid.empty())
    return 0;
  double lowest = std::numeric_limits<double>::max();
  double highest = std::numeric_limits<double>::lowest();
  for (const triangle_t& triangle : board.solid)
    for (const vec_t<3>& corner : triangle) {
      const double along = dot(board.direction, corner);
      lowest = std::min(lowest, along);
      highest = std::max(highest, along);
    }
  return highest - lowest;
}

board_joinery_t::board_joinery_t(const mesh_t& mesh_in, std::shared_ptr<prop_manager> props_in, const char* kind)
  : joinery_t(std::move(props_in)), mesh(checked_finite(mesh_in, kind))
{
}

int board_joinery_t::piece_count() const { return static_cast<int>(board_map.size()); }

int board_joinery_t::vertex_count() const { return static_cast<int>(mesh.n_vertices()); }

double board_joinery_t::total_length() const
{
  double total = 0;
  for (const auto& [edge, board] : board_map)
    total += board_extent(board);
  return total;
}

std::unordered_set<int> board_joinery_t::lowest_vertices(const vec_t<3>& direction, int count) const
{
  return lowest_points(mesh_points(mesh), direction, count);
}

}  // namespace kerfwork::edge_joinery
