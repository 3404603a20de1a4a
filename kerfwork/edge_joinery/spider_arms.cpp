/*
 * Relates the two hinge angles of an arm to the position and tilt of its end, in both directions.
 * arm_frame goes from angles to end, and solve_arm_angles goes from a wanted normal to angles,
 * then checks itself through arm_frame; both take their axes from hinge_axes, so they agree on
 * what an angle means. spider_errors and refit_boards are the measuring and correcting halves of
 * the spider fit: refit_boards reads the ends stored in arm_ends, so those must be up to date
 * before it runs.
 */
#include "kerfwork/edge_joinery/spider_arms.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

namespace kerfwork::edge_joinery {

namespace {

constexpr double quarter_turn = std::numbers::pi / 2;

struct hinge_axes_t {
  vec_t<3> k1;  // across the arm, in the spider's plane
  vec_t<3> k2;  // k1 turned about the normal by the spider angle
};

hinge_axes_t hinge_axes(const spider_t& spider, const spider_arm_t& arm, double spider_angle)
{
  const vec_t<3> k1 = cross(spider.normal, arm.direction);
  // k2 belongs to the flat arm; in arm_frame the turn at the first hinge carries the second hinge
  // along.
  const quat turn = quat::from_angle_axis(spider_angle * std::numbers::pi / 180, spider.normal);
  return {k1, turn.rotate(k1)};
}

const board_t& board_of_edge(const std::unordered_map<int, board_t>& boards, int edge)
{
  // One shared empty board stands in for a missing edge, so a lookup neither grows the map nor
  // copies a board.
  static const board_t missing{};
  const auto it = boards.find(edge);
  return it == boards.end() ? missing : it->second;
}

}  // namespace

frame_t frame_t::operator*(const frame_t& other) const
{
  return frame_t(translation + rotation.rotate(other.translation), rotation * other.rotation);
}

frame_t arm_frame(const spider_t& spider, const spider_arm_t& arm, double spider_angle)
{
  const vec_t<3>& d = arm.direction;
  const hinge_axes_t axes = hinge_axes(spider, arm, spider_angle);
  const frame_t first(spider.position + arm.hinge1 * d, quat::from_angle_axis(arm.angle1, axes.k1));
  const frame_t second((arm.hinge2 - arm.hinge1) * d, quat::from_angle_axis(arm.angle2, axes.k2));
  const frame_t out((arm.length - arm.hinge2) * d);
  // The rightmost frame acts first. With both angles 0, hinges at 2 and 3 and length 10, the steps
  // 2 + 1 + 7 put the end 10 along d from the centre.
  return first * second * out;
}

void solve_arm_angles(const spider_t& spider, spider_arm_t& arm, const vec_t<3>& target, double spider_angle)
{
  const vec_t<3>& n = spider.normal;
  const vec_t<3>& d = arm.direction;
  const hinge_axes_t axes = hinge_axes(spider, arm, spider_angle);
  // Bending by angle2 gives cos(angle2) n + sin(angle2) m, and the turn about k1 cannot change the
  // part along k1, so sin(angle2) mk must equal tk. mk is the sine of the spider angle: at 30
  // degrees it is 0.5, and tk = 0.25 gives angle2 = 30 degrees.
  const vec_t<3> m = quat::from_angle_axis(quarter_turn, axes.k2).rotate(n);
  const double mk = dot(m, axes.k1);
  const double tk = dot(axes.k1, target);
  // The strict test keeps the quotient inside asin's domain and rules out dividing by 0.
  if (std::abs(mk) > std::abs(tk)) {
    arm.angle2 = std::asin(tk / mk);
  } else {
    const double product = mk * tk;
    arm.angle2 = product > 0 ? quarter_turn : product < 0 ? -quarter_turn : 0.0;
  }

  const vec_t<3> n_bent = quat::from_angle_axis(arm.angle2, axes.k2).rotate(n);
  // Both angles are measured from n towards d, the sense in which a positive turn about k1 moves
  // n.
  const double angle1 = std::atan2(dot(target, d), dot(target, n)) - std::atan2(dot(d, n_bent), dot(n_bent, n));
  arm.angle1 = std::clamp(angle1, -quarter_turn, quarter_turn);

  const double error = length(arm_frame(spider, arm, spider_angle).rotation.rotate(n) - target);
  if (error > 0.001)
    log_out() << "    angles " << arm.angle1 << " " << arm.angle2 << ", dot " << dot(target, n) << ", error "
              << error << ", max/goal " << mk << " " << tk << "\n";
}

double worst_normal_dot(const mesh_t& mesh, const std::unordered_map<int, board_t>& boards)
{
  double worst = 2;
  // Tested before the normals, so an empty mesh does not need them.
  if (mesh.n_halfedges() == 0)
    return worst;
  if (!mesh.has_vertex_normals())
    throw data_error("worst_normal_dot: the mesh keeps no vertex normals");
  for (const auto h : mesh.halfedges()) {
    const vec_t<3> normal = to_vec(mesh.normal(mesh.from_vertex_handle(h)));
    worst = std::min(worst, dot(board_of_edge(boards, h.idx() / 2).up, normal));
  }
  return worst;
}

void spider_joinery_t::spider_errors(double& normal_error, double& line_error) const
{
  normal_error = 0;
  line_error = 0;
  for (const auto& [vertex, spider] : spiders)
    for (const spider_arm_t& arm : spider.arms) {
      const frame_t end = arm_frame(spider, arm, spider_angle);
      const board_t& board = board_of_edge(board_map, arm.outgoing / 2);
      normal_error = std::max(normal_error, length(end.rotation.rotate(spider.normal) - board.up));
      // The direction is a unit vector, so this is the distance across the board; an end that is 3
      // along and 0.2 off the line counts as 0.2.
      line_error = std::max(line_error, length(cross(end.translation - board.center, board.direction)));
    }
}

void spider_joinery_t::refit_boards()
{
  const auto arm_end = [this](int halfedge) {
    const auto it = arm_ends.find(halfedge);
    return it == arm_ends.end() ? vec_t<3>() : it->second;
  };
  for (const auto e : mesh.edges()) {
    // An existing board keeps its up and its halfedge; just its direction, centre and length are
    // replaced below.
    auto [it, created] = board_map.try_emplace(e.idx());
    board_t& board = it->second;
    if (created)
      board.halfedge = 2 * e.idx();
    const vec_t<3> p = arm_end(board.halfedge);
    // Opposite halfedges differ in the lowest bit, such as 6 and 7.
    const vec_t<3> q = arm_end(board.halfedge ^ 1);
    board.direction = normalized(q - p);
    board.center = (p + q) * 0.5;
    board.length = length(p - q);
  }
}

}  // namespace kerfwork::edge_joinery
