/*
 * Lays the groundwork for joinery with one board per mesh edge: it checks and copies the mesh,
 * numbers the vertices, places the boards, builds their solids and sorts them for the reports.
 * place_boards fills board_map from the mesh, board_solid turns a board's up, centre and end cuts
 * into a surface, and board_extent measures that surface. order_boards_for_print needs the ranks
 * from number_vertices and the records from place_boards. Since boards points into board_map, the
 * two have to change together.
 */
#include "kerfwork/edge_joinery/board_joinery.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/edge_mesh.h"
#include "kerfwork/edge_joinery/lowest_points.h"
#include "kerfwork/lattice/polytope.h"
#include "kerfwork/mesh/coordinate_check.h"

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

// Hands the same reference back so that the constructor can check the mesh inside its initializer
// list, before the member copies it.
const mesh_t& checked_finite(const mesh_t& mesh, const char* kind)
{
  const std::vector<vec_t<3>> points = mesh_points(mesh);
  for (std::size_t v = 0; v < points.size(); ++v)
    if (!std::isfinite(points[v].x()) || !std::isfinite(points[v].y()) || !std::isfinite(points[v].z()))
      throw data_error(format("%s: vertex %d is not finite", kind, static_cast<int>(v)));
  // Extents whose products overflow would turn normals, planes and solids
  // into NaN.
  const mesh_errors_t errors = coordinate_errors(mesh);
  if (!errors.empty())
    throw data_error(format("%s: %s", kind, errors.front()->message().c_str()));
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

std::vector<triangle_t> board_solid(const board_t& board, double width, double height, double shrink)
{
  const vec_t<3> side = cross(board.up, board.direction);
  std::vector<plane_t> planes{
    {board.center + (height / 2) * board.up, board.up},
    {board.center - (height / 2) * board.up, -board.up},
    {board.center + (width / 2) * side, side},
    {board.center - (width / 2) * side, -side},
  };
  // Cut normals point out of the board, so moving a cut against its normal shortens the body. A
  // square-cut board 10 long with shrink 0.1 comes out 9.8 long.
  for (const std::vector<plane_t>& cuts : board.end_cuts)
    for (const plane_t& cut : cuts)
      planes.push_back({cut.o - shrink * cut.n, cut.n});
  return polytope_vertices(planes);
}

std::vector<int> outgoing_halfedges(const mesh_t& mesh, int v)
{
  std::vector<int> out;
  const auto first = mesh.halfedge_handle(mesh_t::VertexHandle(v));
  if (!first.is_valid())
    return out;
  auto h = first;
  // The opposite of h runs into v, so its next leaves v again. The size bound ends the lap even if
  // the links never lead back to first.
  do {
    out.push_back(h.idx());
    h = mesh.next_halfedge_handle(mesh.opposite_halfedge_handle(h));
  } while (h != first && h.is_valid() && out.size() < mesh.n_halfedges());
  return out;
}

board_joinery_t::board_joinery_t(const mesh_t& mesh_in, std::shared_ptr<prop_manager> props_in, const char* kind)
  : joinery_t(std::move(props_in)), mesh(checked_finite(mesh_in, kind))
{
}

void board_joinery_t::number_vertices()
{
  vertex_order = edge_mesh_t(mesh, {}).vertex_order();
  // With vertex_order 2, 0, 1 the ranks are 1, 2, 0: mesh vertex 2 is printed as 0.
  vertex_ranks = invert_permutation(vertex_order);
}

void board_joinery_t::place_boards()
{
  board_map.clear();
  // These pointers lead into the map just cleared and would dangle; order_boards_for_print fills
  // them again.
  boards.clear();
  for (const auto e : mesh.edges()) {
    const auto h = mesh.halfedge_handle(e, 0);
    const vec_t<3> start = vertex_point(mesh, mesh.from_vertex_handle(h));
    const vec_t<3> end = vertex_point(mesh, mesh.to_vertex_handle(h));
    board_t& board = board_map[e.idx()];
    board.halfedge = h.idx();
    board.direction = normalized(end - start);
    board.length = length(end - start);
  }
}

std::vector<int> board_joinery_t::counter_clockwise_halfedges(int v) const
{
  const vec_t<3> n = to_vec(mesh.normal(mesh_t::VertexHandle(v)));
  const vec_t<3> u = normalized(perpendicular(n));
  // u, w and n form a right-handed frame, so angles growing from u towards w turn
  // counter-clockwise seen from the tip of n.
  const vec_t<3> w = cross(n, u);
  std::vector<std::pair<double, int>> around;
  for (int h : outgoing_halfedges(mesh, v)) {
    const board_t& board = board_map.at(h / 2);
    // A board runs along the even halfedge of its edge. For h = 7 that is edge 3 with its board on
    // halfedge 6, so the direction is flipped to lead away from v.
    const vec_t<3> away = board.halfedge == h ? board.direction : -board.direction;
    around.emplace_back(std::atan2(dot(away, w), dot(away, u)), h);
  }
  std::stable_sort(around.begin(), around.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> sorted;
  sorted.reserve(around.size());
  for (const auto& [angle, h] : around)
    sorted.push_back(h);
  return sorted;
}

void board_joinery_t::order_boards_for_print()
{
  boards.clear();
  // Collected in mesh edge order, because the unordered map's own order is unspecified and would
  // otherwise decide between boards with equal keys.
  for (const auto e : mesh.edges())
    boards.push_back(&board_map.at(e.idx()));
  const auto key = [this](const board_t* board) {
    const auto h = mesh_t::HalfedgeHandle(board->halfedge);
    return std::pair(vertex_ranks.at(mesh.from_vertex_handle(h).idx()), vertex_ranks.at(mesh.to_vertex_handle(h).idx()));
  };
  std::stable_sort(boards.begin(), boards.end(), [&](const board_t* a, const board_t* b) { return key(a) < key(b); });
}

int board_joinery_t::piece_count() const { return static_cast<int>(board_map.size()); }

int board_joinery_t::vertex_count() const { return static_cast<int>(mesh.n_vertices()); }

double board_joinery_t::total_length() const
{
  double total = 0;
  // Uses the extent of each finished solid, not the edge length, so a board without a solid adds
  // 0.
  for (const auto& [edge, board] : board_map)
    total += board_extent(board);
  return total;
}

std::unordered_set<int> board_joinery_t::lowest_vertices(const vec_t<3>& direction, int count) const
{
  return lowest_points(mesh_points(mesh), direction, count);
}

}  // namespace kerfwork::edge_joinery
