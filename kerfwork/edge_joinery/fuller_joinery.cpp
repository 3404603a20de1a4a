/*
 * Sizes the flattened tubes laid along a mesh's edges, lengthening the flats bolted at a vertex
 * where their profiles would collide. compute() depends on its order of steps: the vertex axes are
 * fitted first because the flats are stacked along them, then tubes are built, holes placed, and
 * passes repeated until no flat grows. A pass solves the pending tube axes, compares profiles
 * vertex by vertex, and marks the tubes of colliding flats so that the next pass solves only
 * those. The steps share the tubes vector, the map of pointers into it, and the mesh's neighbour
 * order.
 */
#include "kerfwork/edge_joinery/fuller_joinery.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/edge_joinery/angle_helpers.h"
#include "kerfwork/edge_joinery/sphere_search.h"
#include "kerfwork/edge_joinery/vertex_axes.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/segment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace kerfwork::edge_joinery {

// The base class takes over props_in by move, so the member initialisers read the inherited props
// and not the emptied argument. The members are references, so dimensions() works from the values
// they hold when it is called, not from copies made here.
fuller_joinery_t::fuller_joinery_t(const mesh_t& mesh_in, std::shared_ptr<prop_manager> props_in)
  : edge_mesh_joinery_t(std::move(props_in), mesh_in),
    edge_diameter(props->get<double>("edge_diameter")), inner_diameter(props->get<double>("inner_diameter")),
    flat_length(props->get<double>("flat_length")), flat_length_growth(props->get<double>("flat_length_growth")),
    flat_shrinkage(props->get<double>("flat_shrinkage")), extra_length(props->get<double>("extra_length")),
    hole_fraction(props->get<double>("hole_fraction")), angle_at_crimp(props->get<double>("angle_at_crimp"))
{
}

fuller_dimensions_t fuller_joinery_t::dimensions() const
{
  // With inner_diameter 1, edge_diameter 1.2, extra_length 0.5 and a 30 degree crimp, wall is 0.1,
  // flat_width 1.571, extra 0.785, half_outer_width 0.885 and crimp_radius 0.5 / 0.5 = 1.
  fuller_dimensions_t d;
  d.wall = (edge_diameter - inner_diameter) / 2;
  d.flat_width = std::numbers::pi * inner_diameter / 2;
  d.extra = extra_length * d.flat_width;
  d.half_outer_width = std::numbers::pi * inner_diameter / 4 + d.wall;
  d.longest_flat = flat_length_growth * flat_length;
  d.crimp = angle_at_crimp * std::numbers::pi / 180;
  d.crimp_radius = (inner_diameter / 2) / std::sin(d.crimp);
  return d;
}

namespace {

constexpr double degrees_per_radian = 180 / std::numbers::pi;

// The tube's flat at the given end: direction sign * (t off the flat's axis),
// bend back from the hole by the flat's length less the hole offset.
void place_flat(flat_t& flat, const vec_t<3>& t, double sign, double extra)
{
  flat.direction = sign * normalized(t - dot(t, flat.axis) * flat.axis);
  // The hole sits extra in from the outer end, so only the rest of the length lies between hole
  // and bend: a flat of length 2 with extra 0.5 bends 1.5 back from its hole.
  flat.bend = flat.hole - (flat.length - extra) * flat.direction;
}

// The flat seen side on, in its plane (first coordinate from the outer end
// along the flat, second along the bolt axis): the flat, out along the
// crimp's two edges and back, offset by just under the wall.
poly_t side_profile(const flat_t& flat, const vec_t<3>& vertex, const vec_t<3>& towards_vertex,
                    const fuller_dimensions_t& d)
{
  const double h = dot(flat.hole - vertex, flat.axis);
  const double beta = std::asin(dot(flat.axis, towards_vertex));
  const vec_t<2> end(flat.length, h);
  const auto crimp_edge = [&](double angle) {
    return end + d.crimp_radius * vec_t<2>(std::cos(angle), std::sin(angle));
  };
  const poly_t line{vec_t<2>(0, h), end, crimp_edge(beta - d.crimp), crimp_edge(beta + d.crimp), end,
                    vec_t<2>(0, h)};
  // Holes of neighbouring flats are two walls apart, so a full wall on each side would make the
  // profiles of properly stacked flats touch. At 0.99, with a wall of 1, the lower one reaches
  // 0.99 and the upper one starts at 1.01.
  return open_polygon_offset(line, 0.99 * d.wall);
}

// The smallest first coordinate of a crossing of segments 0-1, 1-2, 2-3 of
// the two profiles; infinity when none cross.
double first_crossing(const poly_t& a, const poly_t& b)
{
  double x = std::numeric_limits<double>::infinity();
  vec_t<2> at;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (segment_intersection(a[i], a[i + 1], b[j], b[j + 1], at) == 1)
        x = std::min(x, at.x());
  return x;
}

}  // namespace

void fuller_joinery_t::compute()
{
  if (edge_diameter < inner_diameter)
    throw data_error(
      format("fuller joinery: edge diameter %g < inner diameter %g", edge_diameter, inner_diameter));
  const fuller_dimensions_t d = dimensions();
  const double steepest = fit_vertex_axes(*mesh);
  printf_flush("\nfuller joinery:\n");
  // Rounding could lift the sine just past 1, where asin gives NaN, hence the cap.
  printf_flush("approximate max angle = %g\n", std::asin(std::min(steepest, 1.0)) * degrees_per_radian);

  build_tubes();
  stack_flats(d);
  double worst_angle = std::numeric_limits<double>::infinity();
  while (settle_pass(d, worst_angle)) {
  }
  printf_flush("worst angle = %g degrees\n",
               std::isinf(worst_angle) ? 180.0 : worst_angle * degrees_per_radian);
}

void fuller_joinery_t::build_tubes()
{
  const edge_mesh_t& graph = *mesh;
  const std::vector<std::pair<int, int>> pairs = edge_pairs();
  tubes.assign(pairs.size(), tube_t{});
  flats.clear();
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const auto [i, n] = pairs[k];
    tube_t& tube = tubes[k];
    tube.first_vertex = i;
    tube.second_vertex = n;
    tube.direction = normalized(graph.points[n] - graph.points[i]);
    tube.axis_pending = true;
    for (flat_t& flat : tube.flats) {
      flat.length = flat_length;
      flat.owner = &tube;
    }
    // Each edge is entered under both orders, so a vertex finds its own end by putting itself
    // first: for the pair (2, 5), key {2, 5} gives the end at 2 and {5, 2} the end at 5.
    flats[{i, n}] = &tube.flats[0];
    flats[{n, i}] = &tube.flats[1];
  }
}

void fuller_joinery_t::stack_flats(const fuller_dimensions_t& d)
{
  edge_mesh_t& graph = *mesh;
  std::vector<std::pair<double, int>> heights;
  for (int v = 0; v < graph.n_vertices(); ++v) {
    const vec_t<3>& axis = graph.normals[v];
    std::vector<int>& around = graph.neighbors[v];
    heights.clear();
    for (int n : around)
      heights.emplace_back(dot(normalized(graph.points[n] - graph.points[v]), axis), n);
    // Equal heights fall back to the neighbour's index, which keeps the stacking order
    // reproducible.
    std::sort(heights.begin(), heights.end());
    // The count is converted to double before the subtraction, so a vertex without neighbours does
    // not wrap around. Four flats with a wall of 0.5 get holes at -1.5, -0.5, 0.5 and 1.5 along
    // the axis.
    vec_t<3> hole = graph.points[v] - axis * ((static_cast<double>(around.size()) - 1) / 2 * (2 * d.wall));
    for (std::size_t k = 0; k < heights.size(); ++k) {
      // Writing the sorted order back into the mesh is what lets settle_pass() and print() read
      // the neighbour list as the stack from bottom to top.
      around[k] = heights[k].second;
      const auto it = flats.find({v, around[k]});
      KERFWORK_ASSERT(it != flats.end());
      it->second->axis = axis;
      it->second->hole = hole;
      hole += axis * (2 * d.wall);
    }
  }
}

void fuller_joinery_t::solve_tube_axes(const fuller_dimensions_t& d)
{
  double worst = 0;
  for (tube_t& tube : tubes) {
    if (!tube.axis_pending)
      continue;
    tube.axis_pending = false;
    // The search starts from the last known direction: the plain edge direction at first, the
    // previous solution after a flat has grown.
    vec_t<3> t = tube.direction;
    // The fit is maximised as a negative misfit, so the sign is turned back here. The misfit is a
    // squared measure, and its root is what gets reported: the 1e-8 limit corresponds to an error
    // of 1e-4.
    const double misfit = -maximize_on_sphere(t, tube_axis_fit{tube, d.extra}, 1e-8);
    worst = std::max(worst, misfit);
    if (misfit > 1e-8)
      errors.push_back(std::make_shared<axis_error_t>(tube, std::sqrt(misfit)));
    tube.direction = t;
    place_flat(tube.flats[0], t, -1, d.extra);
    place_flat(tube.flats[1], t, 1, d.extra);
    const double span = length(tube.flats[1].bend - tube.flats[0].bend);
    tube.center = (tube.flats[0].bend + tube.flats[1].bend) * 0.5;
    // The cut covers the round part between the bends, both flats and one shrinkage allowance per
    // end: a span of 10 with flats of 2 and a shrinkage of 0.1 gives 14.2.
    tube.length = span + tube.flats[0].length + tube.flats[1].length + 2 * flat_shrinkage;
    // Capping at half the span keeps the tapers from the two ends from overlapping on a short
    // tube.
    tube.taper = std::min(span / 2, inner_diameter / std::tan(d.crimp));
  }
  printf_flush("worst cylinder axis error = %g\n", std::sqrt(worst));
}

bool fuller_joinery_t::settle_pass(const fuller_dimensions_t& d, double& worst_angle)
{
  solve_tube_axes(d);
  const edge_mesh_t& graph = *mesh;
  int bad = 0;
  bool grew = false;
  std::vector<flat_t*> stack;
  std::vector<double> lengths;
  std::vector<poly_t> profiles;
  for (int v = 0; v < graph.n_vertices(); ++v) {
    const std::vector<int>& around = graph.neighbors[v];
    stack.clear();
    lengths.clear();
    profiles.clear();
    for (int n : around) {
      flat_t* flat = flats.at({v, n});
      const tube_t& tube = *flat->owner;
      const vec_t<3> towards_vertex = tube.first_vertex == v ? -tube.direction : tube.direction;
      stack.push_back(flat);
      // Lengths are recorded together with the profiles, so all pairs at this vertex are judged by
      // the same state even after an earlier pair has lengthened a flat.
      lengths.push_back(flat->length);
      profiles.push_back(side_profile(*flat, graph.points[v], towards_vertex, d));
    }
    for (std::size_t a = 0; a < stack.size(); ++a)
      for (std::size_t b = a + 1; b < stack.size(); ++b) {
        const double x = first_crossing(profiles[a], profiles[b]);
        if (std::isinf(x))
          continue;
        const double c = dot(stack[a]->direction, stack[b]->direction);
        // Two strips of half width w whose centre lines meet at angle t separate at w / tan(t / 2)
        // from the crossing, which is w itself at 90 degrees. The crossing is at the hole while x
        // counts from the outer end, so extra is added.
        const double clear = d.half_outer_width / half_angle_tan(c) + d.extra;
        if (!(x < clear))
          continue;
        ++bad;
        // Flats already at their longest, or that this step would not
        // lengthen, stay as they are and the collision is reported; so every
        // repeated pass has lengthened a flat.
        const double m = std::min(lengths[a], lengths[b]);
        // Growth covers the shortfall but at most a tenth of the shorter flat, so the axes are
        // solved again between small steps. With m = 2 and a shortfall of 0.5, grown is 2.2 unless
        // longest_flat is less.
        const double grown = std::min(m + std::min(clear - x, 0.1 * m), d.longest_flat);
        if (m < d.longest_flat && grown > m) {
          for (flat_t* flat : {stack[a], stack[b]}) {
            // Taking the maximum never shortens a flat: lengths 2 and 3 with grown 2.2 become 2.2
            // and 3. It also keeps the larger result when one flat collides with several others.
            flat->length = std::max(flat->length, grown);
            flat->owner->axis_pending = true;
          }
          grew = true;
        } else {
          const double angle = std::acos(std::clamp(c, -1.0, 1.0));
          errors.push_back(std::make_shared<small_angle_error_t>(v, around[a], around[b], angle));
          worst_angle = std::min(worst_angle, angle);
        }
      }
  }
  printf_flush("found %d bad angle%s%s\n", bad, bad == 1 ? "" : "s", grew ? " (retrying)" : "");
  return grew;
}

int fuller_joinery_t::piece_count() const { return static_cast<int>(tubes.size()); }

double fuller_joinery_t::total_length() const { return summed_length(tubes); }

}  // namespace kerfwork::edge_joinery
