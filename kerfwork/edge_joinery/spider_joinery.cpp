/*
 * Turns a mesh into boards and bent spiders by an alternating fit. compute() checks the sizes,
 * places boards on the edges and fits the vertex directions; lay_out_spiders then builds flat,
 * evenly spread arms from those directions. adjust_spiders bends the arms towards the boards and
 * moves the boards onto the arm ends in turn, sharing spiders, arm_ends and board_map.
 * finish_boards and build_spider_surfaces come after it because they offset the boards and draw
 * the arms from the settled values.
 */
#include "kerfwork/edge_joinery/spider_joinery.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/edge_joinery/spider_arms.h"
#include "kerfwork/base/quat.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <utility>

namespace kerfwork::edge_joinery {

namespace {

constexpr double pi = std::numbers::pi;
constexpr int most_rounds = 30;
constexpr double settled_direction = 0.0001;
// Tied to the pi / 10 step in rim(): 20 steps of 18 degrees close the circle.
constexpr int disc_steps = 20;

void add_quad(std::vector<triangle_t>& out, const vec_t<3>& c0, const vec_t<3>& c1, const vec_t<3>& c2,
              const vec_t<3>& c3)
{
  // The corners must go round the quad in order; the two triangles share the diagonal c0 to c2 and
  // wind the same way.
  out.push_back({c0, c1, c2});
  out.push_back({c2, c3, c0});
}

// The surface of one bent arm: the straight segment to the first hinge, the
// triangle between the hinges, the segment out to the end and its disc.
void add_arm_surface(std::vector<triangle_t>& out, const spider_t& spider, const spider_arm_t& arm,
                     const spider_joinery_t& s)
{
  const vec_t<3>& p = spider.position;
  const vec_t<3>& n = spider.normal;
  const vec_t<3>& d = arm.direction;
  const vec_t<3> k1 = cross(n, d);
  // h lies along the first hinge axis, so bending there leaves hinge + h and hinge - h in place
  // and the inner strip meets the middle triangle without a gap.
  const vec_t<3> h = (s.spider_width / 2) * k1;
  const quat q1 = quat::from_angle_axis(arm.angle1, k1);
  const vec_t<3> k2 = quat::from_angle_axis(s.spider_angle * pi / 180, n).rotate(k1);
  // The same composition as arm_frame, so that end coincides with the arm end the boards were
  // fitted to; a change to the hinge order or axes has to be made in both.
  const quat q = q1 * quat::from_angle_axis(arm.angle2, k2);
  const vec_t<3> s2 = q1.rotate((arm.hinge2 - arm.hinge1) * d);
  const vec_t<3> s3 = q.rotate((arm.length - arm.hinge2) * d);
  const vec_t<3> hinge = p + arm.hinge1 * d;
  const vec_t<3> end = hinge + s2 + s3;

  add_quad(out, p + h, p - h, hinge - h, hinge + h);
  // The second hinge runs from one end of the first hinge to a point 2 * s2 beyond its other end,
  // so it crosses the centre line at hinge + s2. Both cases put a corner of the +h side in
  // middle[2] and one of the -h side in middle[1], the order the outer quad relies on. At
  // spider_angle 0 the hinges coincide and the triangle has no area.
  const triangle_t middle = s.spider_angle > 0 ? triangle_t{hinge - h, hinge - h + 2 * s2, hinge + h}
                                               : triangle_t{hinge + h, hinge - h, hinge + h + 2 * s2};
  out.push_back(middle);
  const vec_t<3> qh = q.rotate(h);
  add_quad(out, middle[2], middle[1], end - qh, end + qh);

  if (s.spider_diameter_over_width == 0)
    return;
  const double radius = s.spider_diameter_over_width * s.spider_width / 2;
  // Turned by both bends, so the disc lies in the plane of the end face.
  const vec_t<3> e1 = q.rotate(radius * d);
  const vec_t<3> e2 = q.rotate(radius * k1);
  const auto rim = [&](int i) {
    const double theta = i * pi / 10;
    return end + std::cos(theta) * e1 + std::sin(theta) * e2;
  };
  // Starting with rim(-1), which is the point at 342 degrees, closes the fan without wrapping the
  // index.
  for (int i = 0; i < disc_steps; ++i)
    out.push_back({end, rim(i - 1), rim(i)});
}

}  // namespace

spider_arm_size_t spider_arm_size(int count, const spider_joinery_t& s)
{
  // The first hinge keeps clear of the centre, where neighbouring arms
  // overlap; the slanted second hinge crosses the arm's centre line half its
  // run further out; the arm reaches past both hinges and half its end disc.
  const double spacing = 2 * pi / count;
  spider_arm_size_t a;
  // Six arms of width 1 part at 0.5 / tan(30 degrees) = 0.866, so a fraction giving 0.4 is
  // overruled. With a spider angle of 45 degrees, a disc ratio of 1.5 and spider_length 2, hinge2
  // becomes 1.366 and the length 0.866 + 1 + 0.75 = 2.616. For a single arm tan(pi) rounds to a
  // tiny negative number, and the maximum discards the huge negative quotient.
  a.hinge1 = std::max(s.spider_hinge_fraction * s.spider_length, s.spider_width / (2 * std::tan(spacing / 2)));
  a.hinge2 = a.hinge1 + (s.spider_width / 2) * std::tan(s.spider_angle * pi / 180);
  a.length = std::max(a.hinge1 + 2 * (a.hinge2 - a.hinge1) + s.spider_diameter_over_width * s.spider_width / 2,
                      s.spider_length);
  return a;
}

// The size members are references into the property manager, so compute() sees values changed
// there after construction. They are bound through the base's props because props_in has been
// moved from by then.
spider_joinery_t::spider_joinery_t(const mesh_t& mesh_in, std::shared_ptr<prop_manager> props_in)
  : board_joinery_t(mesh_in, std::move(props_in), "spider joinery"),
    spider_length(props->get<double>("spider_length")), spider_width(props->get<double>("spider_width")),
    spider_diameter_over_width(props->get<double>("spider_diameter_over_width")),
    spider_hinge_fraction(props->get<double>("spider_hinge_fraction")),
    spider_angle(props->get<double>("spider_angle")), spider_outside(props->get<bool>("spider_outside"))
{
}

void spider_joinery_t::compute()
{
  // Phrased as a negated "greater than 0" so that NaN, which fails every comparison, is rejected
  // as well.
  if (!(board_width > 0 && board_height > 0 && std::isfinite(board_width) && std::isfinite(board_height)))
    throw data_error(
      format("spider joinery: board width %g and height %g must be positive", board_width, board_height));
  // Sizes that are not numbers would spread through every arm, board and part.
  for (const double size : {spider_length, spider_width, spider_diameter_over_width, spider_hinge_fraction, spider_angle})
    if (!std::isfinite(size))
      throw data_error(format("spider joinery: spider sizes must be finite, not %g", size));
  number_vertices();
  place_boards();
  // The first round of adjust_spiders measures its target error against these centres, before
  // refit_boards replaces them.
  for (auto& [edge, board] : board_map) {
    const auto h = mesh_t::HalfedgeHandle(board.halfedge);
    board.center =
      (vertex_point(mesh, mesh.from_vertex_handle(h)) + vertex_point(mesh, mesh.to_vertex_handle(h))) * 0.5;
  }
  fit_up_directions();
  lay_out_spiders();
  adjust_spiders();
  finish_boards();
  build_spider_surfaces();
  order_boards_for_print();
}

void spider_joinery_t::lay_out_spiders()
{
  // Results of an earlier compute() are dropped here, so no arm end of a previous layout can reach
  // refit_boards.
  spiders.clear();
  arm_ends.clear();
  vertex_halfedges.clear();
  for (const auto v : mesh.vertices()) {
    // A vertex without edges still gets a spider, with no arms; adjust_spiders and
    // build_spider_surfaces look up every vertex with at(), which throws on a missing key.
    spider_t& spider = spiders[v.idx()];
    spider.position = vertex_point(mesh, v);
    spider.normal = to_vec(mesh.normal(v));
    const vec_t<3> u = normalized(perpendicular(spider.normal));
    // u, f and the normal form a right-handed frame, so angles grow counter-clockwise like the
    // halfedge order, and arm i of the fan can serve edge i.
    const vec_t<3> f = cross(spider.normal, u);
    const std::vector<int>& around = vertex_halfedges[v.idx()] = counter_clockwise_halfedges(v.idx());
    const int k = static_cast<int>(around.size());
    spider.arms.assign(around.size(), spider_arm_t{});
    if (k == 0)
      continue;
    // The turn of the evenly spaced fan that matches the edges best: the
    // circular mean of each edge's angle less its arm's place in the fan.
    const double spacing = 2 * pi / k;
    double sin_sum = 0;
    double cos_sum = 0;
    for (int i = 0; i < k; ++i) {
      const vec_t<3> edge =
        vertex_point(mesh, mesh.to_vertex_handle(mesh_t::HalfedgeHandle(around[i]))) - spider.position;
      const double phi = std::atan2(dot(edge, f), dot(edge, u));
      // Summing sines and cosines makes full turns irrelevant. Edges at 10, 95, 190 and 285
      // degrees leave 10, 5, 10 and 15 against a fan spaced by 90, so the turn is 10 and the arms
      // stand at 10, 100, 190 and 280; that atan2 reports 190 as -170 changes nothing.
      sin_sum += std::sin(phi - i * spacing);
      cos_sum += std::cos(phi - i * spacing);
    }
    const double turn = std::atan2(sin_sum, cos_sum);
    const spider_arm_size_t size = spider_arm_size(k, *this);
    for (int i = 0; i < k; ++i) {
      spider_arm_t& arm = spider.arms[i];
      arm.outgoing = around[i];
      arm.direction = std::sin(turn + i * spacing) * f + std::cos(turn + i * spacing) * u;
      arm.length = size.length;
      arm.hinge1 = size.hinge1;
      arm.hinge2 = size.hinge2;
    }
  }
}

void spider_joinery_t::adjust_spiders()
{
  log_out() << "adjusting spiders\n";
  for (int round = 0; round < most_rounds; ++round) {
    for (const auto v : mesh.vertices()) {
      spider_t& spider = spiders.at(v.idx());
      for (spider_arm_t& arm : spider.arms) {
        // The board's up from the previous step is the target, and the end is stored at once
        // because refit_boards reads arm_ends rather than the arms.
        solve_arm_angles(spider, arm, board_map.at(arm.outgoing / 2).up, spider_angle);
        arm_ends[arm.outgoing] = arm_frame(spider, arm, spider_angle).translation;
      }
    }
    double direction_error = 0;
    double line_error = 0;
    spider_errors(direction_error, line_error);
    log_out() << "  spiders: direction error " << direction_error << ", target error " << line_error << "\n";
    // Refitting runs the boards through the new arm ends but leaves their ups alone, so the ups
    // are fitted next and the errors measured again. The loop therefore ends, settled or out of
    // rounds, with boards that match the latest arm ends.
    refit_boards();
    fit_board_ups();
    spider_errors(direction_error, line_error);
    log_out() << "  boards:  direction error " << direction_error << "\n";
    if (direction_error < settled_direction)
      break;
  }
}

void spider_joinery_t::finish_boards()
{
  // Outside spiders lie against the boards' top faces, inside ones against
  // their bottom faces.
  const double side = spider_outside ? -0.5 : 0.5;
  for (const auto e : mesh.edges()) {
    board_t& board = board_map.at(e.idx());
    // Half the height moves one face onto the line through the arm ends: with height 2 and
    // spider_outside, the centre drops by 1 and the top face lies on that line.
    board.center += side * board_height * board.up;
    // The arm ends are disc centres, so one disc diameter more, half at each end, covers both
    // discs.
    board.length += spider_diameter_over_width * spider_width;
    // The cuts use the moved centre and the new length, so they follow both changes; each pairs an
    // end point with the direction leading out of the board there.
    board.end_cuts[0].push_back({board.center - (board.length / 2) * board.direction, -board.direction});
    board.end_cuts[1].push_back({board.center + (board.length / 2) * board.direction, board.direction});
    board.solid = board_solid(board, board_width, board_height, board_shrink);
  }
}

void spider_joinery_t::build_spider_surfaces()
{
  for (const auto v : mesh.vertices()) {
    spider_t& spider = spiders.at(v.idx());
    spider.triangles.clear();
    for (const spider_arm_t& arm : spider.arms)
      add_arm_surface(spider.triangles, spider, arm, *this);
  }
}

}  // namespace kerfwork::edge_joinery
