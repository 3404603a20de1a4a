// The up directions of the boards and the directions of the vertices, fitted
// to each other: a board's up is turned between the directions of its two
// vertices, a vertex direction to the most central one of its boards' ups.

#include "kerfwork/edge_joinery/board_joinery.h"

#include "kerfwork/base/log.h"
#include "kerfwork/edge_joinery/sphere_search.h"
#include "kerfwork/edge_joinery/spider_arms.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace kerfwork::edge_joinery {

namespace {

constexpr int most_later_steps = 30;
constexpr double settled = 0.01;

struct projection_t {
  vec_t<3> unit;
  double length;
};

// v in the plane across the unit direction d, and its length there.
projection_t across(const vec_t<3>& v, const vec_t<3>& d)
{
  const vec_t<3> p = v - dot(v, d) * d;
  const double l = length(p);
  return {l > 0 ? p / l : vec_t<3>(1, 0, 0), l};
}

// The up between the projections of the two vertex directions at which both
// have equal components, kept between them.
vec_t<3> balanced_up(const projection_t& p0, const projection_t& p1, const vec_t<3>& direction)
{
  const vec_t<3>& u0 = p0.unit;
  const vec_t<3>& u1 = p1.unit;
  vec_t<3> w = cross(u0, direction);
  if (dot(w, u1) < 0)
    w = -w;
  const double g = dot(u0, u1);
  const double m = dot(u1, w);
  const double theta = std::atan2(p0.length - g * p1.length, m * p1.length);
  if (theta <= 0)
    return u0;
  if (std::atan2(m, g) <= theta)
    return u1;
  return std::cos(theta) * u0 + std::sin(theta) * w;
}

void board_step(const mesh_t& mesh, std::unordered_map<int, board_t>& boards)
{
  for (auto& [edge, board] : boards) {
    const auto h = mesh_t::HalfedgeHandle(board.halfedge);
    const vec_t<3> n0 = to_vec(mesh.normal(mesh.from_vertex_handle(h)));
    const vec_t<3> n1 = to_vec(mesh.normal(mesh.to_vertex_handle(h)));
    board.up = balanced_up(across(n0, board.direction), across(n1, board.direction), board.direction);
  }
}

// Moves every vertex direction to the most central one of its boards' ups;
// the smallest optimum, 2 without vertices.
double vertex_step(mesh_t& mesh, const std::unordered_map<int, board_t>& boards)
{
  double worst = 2;
  std::vector<vec_t<3>> ups;
  for (const auto v : mesh.vertices()) {
    ups.clear();
    for (int h : outgoing_halfedges(mesh, v.idx()))
      ups.push_back(boards.at(h / 2).up);
    vec_t<3> direction = to_vec(mesh.normal(v));
    worst = std::min(worst, maximize_on_sphere(direction, min_dot{ups}, 0.001));
    mesh.set_normal(v, to_point(direction));
  }
  return worst;
}

}  // namespace

void board_joinery_t::fit_board_ups() { board_step(mesh, board_map); }

int board_joinery_t::fit_up_directions()
{
  mesh.request_face_normals();
  mesh.request_vertex_normals();
  mesh.update_face_normals();
  mesh.update_vertex_normals();

  const auto note = [this](const char* lead, double value) {
    if (verbose)
      log_out() << lead << value << "\n";
  };
  board_step(mesh, board_map);
  note("worst dot product = ", worst_normal_dot(mesh, board_map));
  double a = vertex_step(mesh, board_map);
  int steps = 1;
  note("  ", worst_normal_dot(mesh, board_map));
  for (int i = 0; i < most_later_steps; ++i) {
    board_step(mesh, board_map);
    note("  ", worst_normal_dot(mesh, board_map));
    const double b = vertex_step(mesh, board_map);
    ++steps;
    note("  ", b);
    if (std::abs(b - a) < settled)
      break;
    a = b;
  }
  return steps;
}

}  // namespace kerfwork::edge_joinery
