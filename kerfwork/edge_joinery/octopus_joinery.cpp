/*
 * Finds tube positions by relaxation: each vertex with tubes holds a flat polygonal core, with one
 * side of length spider_width per tube and one extra side that closes the polygon. compute() fits
 * the vertex axes, sorts each vertex's neighbours by angle and starts the tubes on the mesh edges.
 * Each pass rebuilds the cores from the tubes' current axes, gives each tube end the midpoint of
 * its side as a target, then derives new axes and centres from the ends. Two links must hold
 * throughout: cylinder_map points into cylinders, and arm i belongs to neighbour i of its vertex.
 */
#include "kerfwork/edge_joinery/octopus_joinery.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/edge_joinery/angle_helpers.h"
#include "kerfwork/edge_joinery/cylinder_helpers.h"
#include "kerfwork/edge_joinery/vertex_axes.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kerfwork::edge_joinery {

octopus_joinery_t::octopus_joinery_t(const mesh_t& mesh_in, std::shared_ptr<prop_manager> props_in)
  : edge_mesh_joinery_t(std::move(props_in), mesh_in),
    edge_diameter(props->get<double>("edge_diameter")), inner_diameter(props->get<double>("inner_diameter")),
    spider_length(props->get<double>("spider_length")), spider_width(props->get<double>("spider_width")),
    stock_depth(props->get<double>("stock_depth")), max_iterations(props->get<int>("max_iterations"))
{
}

namespace {

vec_t<2> plane_coordinates(const mat_t<2, 3>& frame, const vec_t<3>& d) { return frame * d; }

// The part of d along the vertex axis drops out; the result lies in -pi to pi, so a turn around
// the vertex jumps once.
double plane_angle(const mat_t<2, 3>& frame, const vec_t<3>& d)
{
  const vec_t<2> p = plane_coordinates(frame, d);
  return std::atan2(p.y(), p.x());
}

vec_t<3> plane_point(const octopus_connector_t& spider, const vec_t<2>& p)
{
  vec_t<3> at = spider.position;
  for (int k = 0; k < 3; ++k)
    at[k] += p.x() * spider.frame(0, k) + p.y() * spider.frame(1, k);
  return at;
}

// Rows u x axis and u, u the unit perpendicular of the axis.
mat_t<2, 3> plane_frame(const vec_t<3>& axis)
{
  const vec_t<3> u = normalized(orthogonal(axis));
  // For a unit axis, first x u = axis, so angles grow counter-clockwise seen from the axis's tip;
  // axis (0, 0, 1) with u = (0, 1, 0) gives first = (1, 0, 0).
  const vec_t<3> first = cross(u, axis);
  mat_t<2, 3> frame;
  for (int k = 0; k < 3; ++k) {
    frame(0, k) = first[k];
    frame(1, k) = u[k];
  }
  return frame;
}

// The area centroid of the core; the mean of its corners when it encloses
// no area (one arm, or two opposite ones), where the area centroid has no
// value.
vec_t<2> core_centroid(const std::vector<vec_t<2>>& core)
{
  const vec_t<2> c = poly_centroid(core);
  if (is_finite(c))
    return c;
  vec_t<2> mean;
  for (const vec_t<2>& p : core)
    mean += p;
  return mean / static_cast<double>(core.size());
}

// Positions i (cyclic) whose angle is below their predecessor's.
int descents(const std::vector<double>& angles)
{
  // Distinct angles in cyclic order have one descent, at the wrap: -2, 0, 1 counts 1, while 0, 2,
  // 1 counts 2 and is out of order.
  int count = 0;
  for (std::size_t i = 0; i < angles.size(); ++i)
    if (angles[i] < angles[(i + angles.size() - 1) % angles.size()])
      ++count;
  return count;
}

}  // namespace

vec_t<3> octopus_joinery_t::cylinder_axis(int v, int n) const
{
  const auto it = cylinder_map.find({v, n});
  KERFWORK_ASSERT(it != cylinder_map.end());
  // The stored axis runs from the first vertex to the second, so it is flipped where needed to
  // point away from v.
  return it->second->first_vertex == v ? it->second->axis : -it->second->axis;
}

void octopus_joinery_t::compute()
{
  if (inner_diameter > edge_diameter)
    throw data_error(
      format("octopus joinery: edge diameter %g < inner diameter %g", edge_diameter, inner_diameter));
  if (spider_width < edge_diameter)
    printf_flush("octopus joinery warning: edge diameter %g > spider width %g\n", edge_diameter, spider_width);
  const double steepest = fit_vertex_axes(*mesh);
  printf_flush("\noctopus joinery:\n");
  printf_flush("approximate max angle = %g\n", std::asin(std::min(steepest, 1.0)) * 180 / std::numbers::pi);

  build_spiders();
  build_cylinders();
  for (int r = 0; r < max_iterations; ++r)
    if (iterate(r) < 1e-6)
      break;

  int convergence = 0;
  for (octopus_cylinder_t& c : cylinders) {
    c.length = length(c.ends[0] - c.ends[1]);
    const double change = std::max(std::sqrt(c.axis_change2), std::sqrt(c.center_change2) / spider_width);
    // This limit is looser than the loop's 1e-6, so running out of passes is not by itself an
    // error.
    if (change > 0.0001) {
      errors.push_back(std::make_shared<axis_error_t>(c, change));
      ++convergence;
    }
  }
  int intersections = 0;
  for (int v = 0; v < mesh->n_vertices(); ++v) {
    const std::vector<int>& around = mesh->neighbors[v];
    for (std::size_t a = 0; a < around.size(); ++a)
      for (std::size_t b = a + 1; b < around.size(); ++b)
        if (cylinders_may_intersect(edge_diameter / 2, *cylinder_map.at({v, around[a]}),
                                    *cylinder_map.at({v, around[b]}))) {
          // The angle is reported in radians; the clamp keeps rounding just above 1 from turning
          // acos into NaN.
          const double c = dot(cylinder_axis(v, around[b]), cylinder_axis(v, around[a]));
          errors.push_back(std::make_shared<small_angle_error_t>(v, around[a], around[b],
                                                                 std::acos(std::clamp(c, -1.0, 1.0))));
          ++intersections;
        }
  }
  printf_flush("convergence errors = %d, intersection errors = %d\n\n", convergence, intersections);
}

void octopus_joinery_t::build_spiders()
{
  edge_mesh_t& graph = *mesh;
  spiders.assign(graph.n_vertices(), octopus_connector_t{});
  std::vector<std::pair<double, int>> angles;
  for (int v = 0; v < graph.n_vertices(); ++v) {
    octopus_connector_t& spider = spiders[v];
    spider.position = graph.points[v];
    spider.axis = graph.normals[v];
    spider.frame = plane_frame(spider.axis);
    spider.extra_index = -1;
    std::vector<int>& around = graph.neighbors[v];
    angles.clear();
    for (int n : around)
      angles.emplace_back(plane_angle(spider.frame, normalized(graph.points[n] - graph.points[v])), n);
    std::sort(angles.begin(), angles.end());
    // Reorders the graph's own list, so from here on arm i of the spider belongs to neighbour i.
    for (std::size_t i = 0; i < around.size(); ++i)
      around[i] = angles[i].second;
    spider.arms.resize(around.size());
  }
}

void octopus_joinery_t::build_cylinders()
{
  const edge_mesh_t& graph = *mesh;
  const std::vector<std::pair<int, int>> pairs = edge_pairs();
  // Sized once before addresses are taken: cylinder_map and the axis errors refer into this
  // vector, and growing it later could leave them dangling.
  cylinders.assign(pairs.size(), octopus_cylinder_t{});
  cylinder_map.clear();
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const auto [i, n] = pairs[k];
    octopus_cylinder_t& c = cylinders[k];
    c.first_vertex = i;
    c.second_vertex = n;
    c.ends = {graph.points[i], graph.points[n]};
    c.axis = normalized(graph.points[n] - graph.points[i]);
    c.length = length(graph.points[n] - graph.points[i]);
    cylinder_map[{i, n}] = &c;
    cylinder_map[{n, i}] = &c;
  }
}

double octopus_joinery_t::iterate(int r)
{
  // The step is pi / 100, or 1.8 degrees: pass 0 tolerates nothing and pass 10 tolerates 18
  // degrees, so extra sides change slot less readily as passes go on.
  const double threshold = r * 0.031415926535897934;
  int nonmonotonic = 0;
  double largest_raise = 0;
  double largest_extra_error = 0;
  std::vector<double> angles;
  for (int v = 0; v < mesh->n_vertices(); ++v) {
    const std::vector<int>& around = mesh->neighbors[v];
    // A vertex whose edges were all left out holds no tube.
    if (around.empty())
      continue;
    octopus_connector_t& spider = spiders[v];
    const std::size_t n = around.size();
    angles.clear();
    for (int w : around)
      angles.push_back(plane_angle(spider.frame, cylinder_axis(v, w)));
    // More than one descent means tubes have passed each other in the order build_spiders() fixed;
    // the angles are then adjusted and the arm order is kept.
    if (descents(angles) > 1) {
      ++nonmonotonic;
      largest_raise = std::max(largest_raise, make_angles_monotone(angles));
    }

    vec_t<2> sum;
    for (std::size_t i = 0; i < n; ++i) {
      spider.arms[i].direction = vec_t<2>(std::cos(angles[i]), std::sin(angles[i]));
      sum += spider.arms[i].direction;
    }
    // Each arm adds a side that is its direction turned by a quarter turn, so one more side built
    // from minus their sum closes the polygon. Arms at 0 and 90 degrees with width 1 give sides
    // (0, 1) and (-1, 0); rest = (-1, -1) gives the extra side (1, -1).
    const vec_t<2> rest = -sum;
    const double extra_angle = std::atan2(rest.y(), rest.x());
    spider.extra_side = spider_width * vec_t<2>(-rest.y(), rest.x());
    choose_extra_index(spider, angles, extra_angle, threshold, largest_extra_error);
    build_core(spider);
    for (std::size_t i = 0; i < n; ++i) {
      octopus_cylinder_t& c = *cylinder_map.at({v, around[i]});
      damped_end_move(c, c.second_vertex == v ? 1 : 0, plane_point(spider, spider.arms[i].base));
    }
  }
  if (nonmonotonic > 0)
    printf_flush("nonmonotonic spiders = %d, error %g\n", nonmonotonic, largest_raise);
  if (largest_extra_error != 0)
    printf_flush("extra angle error = %g\n", largest_extra_error);

  double axis_change2 = 0;
  double center_change2 = 0;
  // A tube's two ends are moved at different vertices, so its axis and centre are measured after
  // the vertex loop is done.
  for (octopus_cylinder_t& c : cylinders) {
    const vec_t<3> center = (c.ends[0] + c.ends[1]) * 0.5;
    const vec_t<3> axis = normalized(c.ends[1] - c.ends[0]);
    c.axis_change2 = length_squared(axis - c.axis);
    c.center_change2 = length_squared(center - c.center);
    axis_change2 = std::max(axis_change2, c.axis_change2);
    center_change2 = std::max(center_change2, c.center_change2);
    c.center = center;
    c.axis = axis;
  }
  const double axis_error = std::sqrt(axis_change2);
  const double center_error = std::sqrt(center_change2) / spider_width;
  printf_flush("axis error = %g, relative center error = %g\n", axis_error, center_error);
  return std::max(axis_error, center_error);
}

// Picks the arm before which the extra side goes, so that its angle falls in the arc from the
// previous arm to that one. An earlier choice is kept while it misses its arc by no more than the
// threshold: for an arc from 0 to 1 and an extra angle of 1.05 the error is 0.05, rechosen in pass
// 1 (0.031) but kept in pass 2 (0.063).
void octopus_joinery_t::choose_extra_index(octopus_connector_t& spider, const std::vector<double>& angles,
                                           double extra_angle, double threshold, double& largest_error) const
{
  const std::size_t n = angles.size();
  const auto before = [&](std::size_t i) { return angles[(i + n - 1) % n]; };
  double error = 0;
  if (spider.extra_index >= 0) {
    const std::size_t e = static_cast<std::size_t>(spider.extra_index);
    if (!ccw_at_or_after(before(e), extra_angle, angles[e]))
      error = std::min(angle_distance(angles[e], extra_angle), angle_distance(before(e), extra_angle));
    largest_error = std::max(largest_error, error);
  }
  if (spider.extra_index >= 0 && !(error > threshold))
    return;
  spider.extra_index = -1;
  // A single arm's arc from its angle round to itself is the whole turn.
  if (n == 1)
    spider.extra_index = 0;
  for (std::size_t i = 0; i < n && spider.extra_index < 0; ++i)
    if (ccw_at_or_after(before(i), extra_angle, angles[i]))
      spider.extra_index = static_cast<int>(i);
  KERFWORK_ASSERT_AS(spider.extra_index >= 0, "spider.extra_index >= 0");
}

// Walks round the polygon, one side per arm at right angles to it, with the arm's base at the
// side's midpoint. Arms at 0 and 90 degrees with width 1 and extra_index 0 give corners (0, 0),
// (1, -1), (1, 0) and bases (1, -0.5), (0.5, 0).
void octopus_joinery_t::build_core(octopus_connector_t& spider) const
{
  vec_t<2> next;
  spider.core.clear();
  for (std::size_t i = 0; i < spider.arms.size(); ++i) {
    if (static_cast<int>(i) == spider.extra_index) {
      spider.core.push_back(next);
      next += spider.extra_side;
    }
    spider.core.push_back(next);
    const vec_t<2>& d = spider.arms[i].direction;
    const vec_t<2> w = spider_width * vec_t<2>(-d.y(), d.x());
    spider.arms[i].base = next + w * 0.5;
    next += w;
  }
  KERFWORK_ASSERT_AS(spider.core.size() == spider.arms.size() + 1, "core.size() == neighbors.size()+1");
  KERFWORK_ASSERT_AS(length_squared(next) < (1e-10 * spider_width) * (1e-10 * spider_width),
                     "sqr_len(next) < sqr(1e-10*spider_width)");
  // plane_point() measures from the vertex position, so corners and bases are shifted together to
  // put the centroid there. The centroid field keeps the value from before the shift.
  spider.centroid = core_centroid(spider.core);
  for (vec_t<2>& p : spider.core)
    p -= spider.centroid;
  for (octopus_arm_t& arm : spider.arms)
    arm.base -= spider.centroid;
}

int octopus_joinery_t::piece_count() const { return static_cast<int>(cylinders.size()); }

double octopus_joinery_t::total_length() const { return summed_length(cylinders); }

}  // namespace kerfwork::edge_joinery
