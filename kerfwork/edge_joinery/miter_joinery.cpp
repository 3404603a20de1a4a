/*
 * Places one board per mesh edge and trims the board ends where they meet. compute() runs in a
 * fixed order, since later steps read what earlier ones stored: boards, then their fitted up
 * directions, then centres, end cuts, solids and print order. cut_ends_at() also keeps each
 * vertex's halfedge order, which the report in print() reads.
 */
#include "kerfwork/edge_joinery/miter_joinery.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#include <cmath>
#include <vector>

namespace kerfwork::edge_joinery {

namespace {

// The end cuts of a board at vertex v: those at its start or at its end.
std::vector<plane_t>& cuts_at(const mesh_t& mesh, board_t& board, int v)
{
  const bool starts_here = mesh.from_vertex_handle(mesh_t::HalfedgeHandle(board.halfedge)).idx() == v;
  return board.end_cuts[starts_here ? 0 : 1];
}

}  // namespace

void miter_joinery_t::compute()
{
  // Negated as a whole so that NaN, for which these comparisons are false, is rejected as well.
  if (!(board_width > 0 && board_height > 0 && std::isfinite(board_width) && std::isfinite(board_height)))
    throw data_error(
      format("miter joinery: board width %g and height %g must be positive", board_width, board_height));
  number_vertices();
  place_boards();
  fit_up_directions();
  for (auto& [edge, board] : board_map) {
    const auto h = mesh_t::HalfedgeHandle(board.halfedge);
    const vec_t<3> middle =
      (vertex_point(mesh, mesh.from_vertex_handle(h)) + vertex_point(mesh, mesh.to_vertex_handle(h))) * 0.5;
    board.center = middle - (board_height / 2) * board.up;
  }
  vertex_halfedges.clear();
  for (const auto v : mesh.vertices())
    cut_ends_at(v.idx());
  for (auto& [edge, board] : board_map)
    board.solid = board_solid(board, board_width, board_height, board_shrink);
  order_boards_for_print();
}

void miter_joinery_t::cut_ends_at(int v)
{
  const vec_t<3> p = vertex_point(mesh, mesh_t::VertexHandle(v));
  const vec_t<3> n = to_vec(mesh.normal(mesh_t::VertexHandle(v)));
  const std::vector<int>& around = vertex_halfedges[v] = counter_clockwise_halfedges(v);
  const std::size_t k = around.size();
  // Halfedges 2e and 2e + 1 share edge e: for a board stored on 6, h = 6 gives its direction and h
  // = 7 the reverse.
  const auto away = [&](int h) {
    const board_t& board = board_map.at(h / 2);
    return board.halfedge == h ? board.direction : -board.direction;
  };
  const auto across = [&](const vec_t<3>& d) { return normalized(d - dot(d, n) * n); };
  for (std::size_t i = 0; i < k; ++i) {
    board_t& a = board_map.at(around[i] / 2);
    board_t& b = board_map.at(around[(i + 1) % k] / 2);
    const vec_t<3> da = away(around[i]);
    const vec_t<3> db = away(around[(i + 1) % k]);
    const vec_t<3> pa = across(da);
    const vec_t<3> pb = across(db);
    std::vector<plane_t>& a_cuts = cuts_at(mesh, a, v);
    std::vector<plane_t>& b_cuts = cuts_at(mesh, b, v);
    // The two cuts are written on different turns of the loop, so both slots must exist before
    // either is filled.
    a_cuts.resize(2);
    b_cuts.resize(2);
    if (dot(cross(da, db), n) > 0) {
      // Both normals point away from their own board: with n = (0, 0, 1), da = (1, 0, 0) and db =
      // (0, 1, 0), mitre is (-0.707, 0.707, 0), negative along da, and -mitre is negative along
      // db.
      const vec_t<3> mitre = normalized(pb - pa);
      a_cuts[0] = {p, mitre};
      b_cuts[1] = {p, -mitre};
    } else {
      a_cuts[0] = {p, -pa};
      b_cuts[1] = {p, -pb};
    }
  }
}

}  // namespace kerfwork::edge_joinery
