#include "kerfwork/slicer/notching.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/interval.h"
#include "kerfwork/geom/line_fitting.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/slicer/clearance.h"
#include "kerfwork/slicer/connectivity.h"
#include "kerfwork/slicer/notch_shape.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <type_traits>

namespace kerfwork::slicer {

namespace {

using std::abs;
using slices_t = std::vector<std::shared_ptr<slice_t>>;

constexpr double degrees = 0.017453292519943295;

vec_t<2> left_normal(const vec_t<2>& v) { return {-v.y(), v.x()}; }
double len(const vec_t<2>& v) { return length(v); }

// The same region without points on a straight line through their
// neighbours. Without a flare the sides of a notch run up past the flare's
// end and back along themselves; such zero-width spikes are no material, and
// the Booleans are better off without them.
poly_t without_collinear_points(poly_t poly)
{
  for (bool changed = true; changed && poly.size() > 3;) {
    changed = false;
    for (std::size_t i = 0; i < poly.size() && poly.size() > 3; ++i) {
      const vec_t<2>& a = poly[(i + poly.size() - 1) % poly.size()];
      const vec_t<2>& c = poly[(i + 1) % poly.size()];
      const vec_t<2> in = poly[i] - a, out = c - poly[i];
      if (abs(cross(in, out)) <= 1e-9 * length(in) * length(out)) {
        poly.erase(poly.begin() + i);
        changed = true;
      }
    }
  }
  return poly;
}

// What one notching run keeps per part: its outline before any notch and the
// notches gathered for it.
struct part_state {
  std::shared_ptr<abb_tree_t<2, 1>> outline;
  polys_t notches;
};

struct run_state {
  notch_params_t params;
  std::map<const part_t*, part_state> parts;
  partner_graph_t graph;
};

notch_params_t read_params(const prop_manager& props)
{
  notch_params_t p;
  p.smooth_factor = props.get<double>("notch_smooth_factor");
  p.smooth_angle = props.get<double>("notch_smooth_angle") * degrees;
  p.stock_depth = props.get<double>("stock_depth");
  p.kerf = std::min(props.get<double>("kerf"), p.stock_depth / 2);
  p.tool_diameter = props.get<double>("tool_diameter");
  p.dogbone_angle = props.get<double>("dogbone_angle") * degrees;
  p.dogbone_length = props.get<double>("dogbone_length");
  p.max_label_size = props.get<double>("max_label_size");
  return p;
}

template <typename E>
void report(part_t& part, const std::shared_ptr<slice_t>& other, const intervals_t& intervals, const vec_t<2>& base,
            const vec_t<2>& axis, const std::shared_ptr<part_t>& other_part = nullptr)
{
  auto error = std::make_shared<E>();
  error->crossing_slice = other;
  error->points = intervals_to_segments(intervals, base, axis);
  if constexpr (std::is_same_v<E, multiple_notches_error_t>)
    error->crossing_part = other_part;
  part.errors.push_back(std::move(error));
}

// Where the side line base + offset_side * n + t axis leaves the material
// last within (m, top]: each interval end in (current, top] in turn.
double widened_edge(const intervals_t& edge, double m, double top)
{
  double current = m;
  for (const box_t<1>& iv : edge)
    for (const double end : {iv.min[0], iv.max[0]})
      if (end > current && end <= top)
        current = end;
  return current;
}

// The label with the crossing slice's number below the notch bottom, as
// large as the material there allows.
void label_notch(const notch_params_t& params, const abb_tree_t<2, 1>& outline, part_t& part, const std::string& text,
                 const vec_t<2>& base, const vec_t<2>& axis, double m, bool reversed)
{
  const double w = text_width(text, 0.3);
  const double x = std::max(w, 0.8);
  const double limit = params.max_label_size != 0 ? params.max_label_size : 2 * params.stock_depth / x;
  const vec_t<2> anchor = base + m * axis;
  const vec_t<2> extents(1.05 * (x + w / 2), 1.05 * 0.4);
  double scale = half_box_scale(outline, anchor, -axis, extents, limit);
  vec_t<2> shift(0, 0);
  if (2 * scale < limit) {
    const vec_t<2> sideways = 0.4 * params.stock_depth * left_normal(axis);
    if (outline.contains(anchor + sideways)) {
      const double shifted = half_box_scale(outline, anchor + sideways, -axis, extents, 0.6 * limit);
      if (shifted > scale) {
        scale = shifted;
        shift = sideways;
      }
    }
  }
  const vec_t<2> at = base + (m - scale * x) * axis + shift;
  const vec_t<2> dir = reversed ? -axis : axis;
  part.add_label(text, at.x(), at.y(), scale, dir.x(), dir.y());
}

// Cuts the notches of one part against one crossing part: each overlap
// interval [t0, t1] is slotted from its middle to beyond t1 along `axis`.
void notch_part(const notch_params_t& params, part_state& state, part_t& part, const std::string& label,
                const vec_t<2>& base, const vec_t<2>& axis, const intervals_t& overlap, bool reversed)
{
  const double d = params.stock_depth;
  const vec_t<2> w2 = ((1 + params.smooth_factor) * d - params.kerf) / 2 * left_normal(axis);
  const intervals_t edge_left = polygon_line_intervals(part.polygons, base + w2, axis);
  const intervals_t edge_right = polygon_line_intervals(part.polygons, base - w2, axis);

  intervals_t slots;
  for (const box_t<1>& iv : overlap) {
    const double t0 = iv.min[0], t1 = iv.max[0];
    double top = t1 + d / 10, bound = 1e20;
    for (const intervals_t* edge : {&edge_left, &edge_right}) {
      const auto beyond = std::find_if(edge->begin(), edge->end(), [&](const box_t<1>& e) { return e.max[0] > t1; });
      if (beyond == edge->end())
        continue;
      if (beyond->min[0] > t1)
        bound = std::min(bound, beyond->min[0]);
      else
        top = std::max(top, beyond->max[0]);
    }
    slots.push_back(box_t<1>((t0 + t1) / 2, std::min(top, bound)));
  }
  for (const box_t<1>& slot : intervals_union(slots)) {
    const double m = slot.min[0], top = slot.max[0];
    state.notches.push_back(without_collinear_points(poly_notch(
      params, base, axis, m, top, widened_edge(edge_left, m, top), widened_edge(edge_right, m, top))));
    label_notch(params, *state.outline, part, label, base, axis, m, reversed);
  }
}

// The union of the line intervals of the notch's centre line and its two
// side lines through the part.
intervals_t slot_intervals(const part_t& part, const vec_t<2>& base, const vec_t<2>& axis, double half_width)
{
  const vec_t<2> o = half_width * left_normal(axis);
  intervals_t all = polygon_line_intervals(part.polygons, base + o, axis);
  for (const vec_t<2>& origin : {base - o, base}) {
    const intervals_t more = polygon_line_intervals(part.polygons, origin, axis);
    all.insert(all.end(), more.begin(), more.end());
  }
  return intervals_union(all);
}

void notch_slices(run_state& run, const std::shared_ptr<slice_t>& s0, const std::shared_ptr<slice_t>& s1,
                  const vec_t<3>& d, bool families_differ, bool second_side)
{
  const std::shared_ptr<slice_t> slice[2] = {s0, s1};
  std::pair<vec_t<2>, vec_t<2>> line[2] = {notch_base_and_axis(*s0, *s1, d), notch_base_and_axis(*s1, *s0, d)};
  const notch_params_t& params = run.params;

  if (families_differ) {
    const slice_t* slice0 = s0.get();
    const slice_t* slice1 = s1.get();
    KERFWORK_ASSERT(abs(dot(slice0->normal(), slice1->normal())) < 1e-6);
    for (int k = 0; k < 2; ++k) {
      const auto& [base, axis] = line[k];
      for (const auto& part : slice[k]->parts) {
        intervals_t in_holes;
        for (std::size_t h = 1; h < part->polygons.size(); ++h) {
          const intervals_t in = polygon_line_intervals(part->polygons[h], base, axis);
          in_holes.insert(in_holes.end(), in.begin(), in.end());
        }
        if (!in_holes.empty())
          report<notch_intersects_hole_error_t>(*part, slice[1 - k], intervals_union(in_holes), base, axis);
      }
    }
  }

  const double half_width = (params.stock_depth - params.kerf) / 2;
  std::vector<intervals_t> intervals[2];
  for (int k = 0; k < 2; ++k) {
    const auto& [base, axis] = line[k];
    for (const auto& part : slice[k]->parts) {
      intervals[k].push_back(slot_intervals(*part, base, axis, half_width));
      const intervals_t& in = intervals[k].back();
      if (!families_differ && !in.empty())
        report<two_spline_parts_intersect_t>(*part, slice[1 - k], in, base, axis);
      else if (families_differ && in.size() >= 2)
        report<multiple_notches_error_t>(*part, slice[1 - k], in, base, axis);
    }
  }
  if (!families_differ)
    return;

  const std::string label0 = format("%d", s1->index), label1 = format("%d", s0->index);
  for (std::size_t a = 0; a < s0->parts.size(); ++a)
    for (std::size_t b = 0; b < s1->parts.size(); ++b) {
      const intervals_t overlap = intervals_intersection(intervals[0][a], intervals[1][b]);
      if (overlap.empty())
        continue;
      const auto& p0 = s0->parts[a];
      const auto& p1 = s1->parts[b];
      run.graph.join(p0.get(), p1.get());
      if (overlap.size() >= 2) {
        report<multiple_notches_error_t>(*p0, s1, overlap, line[0].first, line[0].second, p1);
        report<multiple_notches_error_t>(*p1, s0, overlap, line[1].first, line[1].second, p0);
      }
      const bool flipped = p0->flipped || p1->flipped;
      const double s = flipped ? -1 : 1;
      notch_part(params, run.parts[p0.get()], *p0, label0, line[0].first, s * line[0].second,
                 flipped ? intervals_negate(overlap) : overlap, flipped);
      notch_part(params, run.parts[p1.get()], *p1, label1, line[1].first, -s * line[1].second,
                 flipped ? overlap : intervals_negate(overlap), flipped != second_side);
      p0->neighbors.push_back(p1);
      p1->neighbors.push_back(p0);
    }
}

}  // namespace

std::pair<vec_t<2>, vec_t<2>> notch_base_and_axis(const slice_t& slice1, const slice_t& slice2, const vec_t<3>& d)
{
  const mat_t<3>& f = slice1.frame;
  const vec_t<3> x1(f(0, 0), f(1, 0), f(2, 0)), y1(f(0, 1), f(1, 1), f(2, 1));
  const vec_t<3> n1 = slice1.normal(), n2 = slice2.normal();
  const vec_t<2> axis(dot(x1, d), dot(y1, d));
  const double lambda = (slice2.depth - dot(n1, n2) * slice1.depth) / dot(n2, axis.x() * y1 - axis.y() * x1);
  const vec_t<2> base = lambda * left_normal(axis);

  const vec_t<3> point = base.x() * x1 + base.y() * y1 + slice1.depth * n1;
  KERFWORK_ASSERT_AS(abs(dot(point, n2) - slice2.depth) < 1e-8,
                     "abs(dot(slice1->frame.transpose().xy().transpose()*base + slice1->depth*slice1->normal(), "
                     "slice2->normal()) - slice2->depth) < 1e-8");
  KERFWORK_ASSERT(abs(dot(base,axis)) <= 1e-10*len(base));
  return {base, axis};
}

void notch(const slices_t& slices, const prop_manager& props, errors_t& errors)
{
  run_state run;
  run.params = read_params(props);
  const int radial_slices = props.get<int>("radial_slices");
  const std::vector<std::string>& flipped_names = props.get<std::vector<std::string>>("flipped_parts");
  const std::set<std::string> flipped(flipped_names.begin(), flipped_names.end());

  for (const auto& slice : slices)
    for (const auto& part : slice->parts) {
      if (flipped.count(part->name))
        part->flipped = true;
      run.parts[part.get()].outline = polygon_segment_tree(part->polygons);
    }

  for (std::size_t i = 0; i < slices.size(); ++i)
    for (std::size_t j = i + 1; j < slices.size(); ++j) {
      const slice_t& si = *slices[i];
      const slice_t& sj = *slices[j];
      vec_t<3> d = cross(sj.normal(), si.normal());
      if (length_squared(d) < 0.0001)
        continue;
      d = normalized(d);
      const vec_t<3> xj(sj.frame(0, 0), sj.frame(1, 0), sj.frame(2, 0));
      if (radial_slices != 0 && dot(d, xj) < 0)
        d = -d;
      const bool second_side = sj.frame.det() < 0 || radial_slices != 0;
      notch_slices(run, slices[i], slices[j], d, si.prefix != sj.prefix, second_side);
    }

  check_components(errors, slices, run.graph);

  for (const auto& slice : slices)
    for (const auto& part : slice->parts) {
      KERFWORK_ASSERT(!part->colors.empty());
      KERFWORK_ASSERT(part->colors[0]==vec_t<3>(0,0,1));
      const polys_t& notches = run.parts[part.get()].notches;
      if (!notches.empty())
        part->subtract_polygons(notches, 0.0001);
    }
}

}  // namespace kerfwork::slicer
