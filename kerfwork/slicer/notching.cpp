#include "kerfwork/slicer/notching.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/abb_probe.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/interval.h"
#include "kerfwork/geom/line_fitting.h"
#include "kerfwork/geom/necks.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/slicer/clearance.h"
#include "kerfwork/slicer/connectivity.h"
#include "kerfwork/slicer/notch_shape.h"
#include "kerfwork/slicer/notched_fragments.h"
#include "kerfwork/slicer/part_checks.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// One notch cut into a part: the slot and the part it takes.
struct cut_t {
  const part_t* partner;
  poly_t shape;
};

// A notch's number, put on once every notch of the part is known.
struct notch_number_t {
  std::string text;
  vec_t<2> base, axis;
  double m;
  bool reversed;
};

// What one notching run keeps per part: the notches gathered for it.
struct part_state {
  std::vector<cut_t> cuts;
  std::vector<notch_number_t> numbers;  // numbers[i] belongs to cuts[i]
};

// Two parts notched into each other, in the order they were notched.
struct joint_t {
  std::shared_ptr<part_t> a, b;
};

// The boxes of a slice's parts, in its order, and the box of them all: a
// notch line that passes clear of a box meets nothing in it.
struct slice_boxes_t {
  std::vector<box_t<2>> parts;
  box_t<2> all;
};

struct run_state {
  notch_params_t params;
  std::map<const part_t*, part_state> parts;
  std::map<const slice_t*, slice_boxes_t> boxes;
  std::vector<joint_t> joints;
  bool radial = false;
  // How many notch numbers each part had no room for, in the order met.
  std::vector<std::pair<std::shared_ptr<part_t>, int>> numbers_left_off;
  // The parts the notches left nothing of but dropped pieces, in the order met.
  std::vector<std::string> notched_away;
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

// What the number of one notch of a part keeps clear of: the part's outline,
// its other notches and the numbers put on before. One tree holds the
// outline and every notch, the notch being numbered left out by its edges'
// indices; the numbers' boxes go into trees of doubling sizes (a new box
// merges the trees below it), so a number looks at the walls near it instead
// of a tree of all of them being built for every notch. Answers exactly what
// a tree of those walls answers (its bounding box included); the inside test
// wherever one of its probes is clear, that is for every point not within a
// hair of a wall's corner.
class label_walls_t {
public:
  label_walls_t(const polys_t& outline, const std::vector<cut_t>& cuts)
  {
    polys_t all = outline;
    for (const cut_t& cut : cuts)
      all.push_back(cut.shape);
    walls_.init(polygon_edges(all));
    const std::vector<segment_t> outline_edges = polygon_edges(outline);
    box_t<2> outline_box;
    for (const segment_t& s : outline_edges)
      outline_box.extend(s.p0).extend(s.p1);
    cut_first_.push_back(outline_edges.size());
    std::vector<box_t<2>> cut_box;
    for (const cut_t& cut : cuts) {
      const std::vector<segment_t> edges = polygon_edges({cut.shape});
      cut_first_.push_back(cut_first_.back() + edges.size());
      box_t<2> box;
      for (const segment_t& s : edges)
        box.extend(s.p0).extend(s.p1);
      cut_box.push_back(box);
    }
    // Before and after each cut: the box of the walls without it.
    before_.assign(cuts.size() + 1, outline_box);
    for (std::size_t k = 0; k < cuts.size(); ++k)
      before_[k + 1] = box_t<2>(before_[k]).extend(cut_box[k]);
    after_.assign(cuts.size() + 1, box_t<2>());
    for (std::size_t k = cuts.size(); k-- > 0;)
      after_[k] = box_t<2>(after_[k + 1]).extend(cut_box[k]);
  }

  // The walls for the number of cut i.
  void number_cut(std::size_t i)
  {
    lo_ = static_cast<int>(cut_first_[i]);
    hi_ = static_cast<int>(cut_first_[i + 1]);
    box_ = box_t<2>(before_[i]).extend(after_[i + 1]).extend(taken_box_);
  }

  // A number's box (a closed outline) now on the part.
  void take(const poly_t& box)
  {
    std::vector<segment_t> edges = polygon_edges({box});
    for (const segment_t& s : edges)
      taken_box_.extend(s.p0).extend(s.p1);
    box_.extend(taken_box_);
    while (!taken_.empty() && taken_.back().edges.size() <= edges.size()) {
      edges.insert(edges.begin(), taken_.back().edges.begin(), taken_.back().edges.end());
      taken_.pop_back();
    }
    taken_.push_back({edges, abb_tree_t<2, 1>(edges)});
  }

  // The walls whose boxes meet q.
  void near(const box_t<2>& q, std::vector<segment_t>& out) const
  {
    std::vector<const abb_leaf_t<2, 1>*> leaves;
    walls_.query_box(q, leaves);
    for (const auto* leaf : leaves)
      if (leaf->index < lo_ || leaf->index >= hi_)
        out.push_back(leaf->element);
    for (const taken_t& t : taken_) {
      leaves.clear();
      t.tree.query_box(q, leaves);
      for (const auto* leaf : leaves)
        out.push_back(leaf->element);
    }
  }

  // Whether p lies inside the walls (the parity of a probe's crossings).
  bool contains(const vec_t<2>& p) const
  {
    const std::function<bool(int)> keep = [&](int index) { return index < lo_ || index >= hi_; };
    bool inside = false;
    for (int attempt = 0; attempt < inside_probe_count; ++attempt) {
      const vec_t<2> end = inside_probe_end(p, box_, attempt);
      int crossings = 0;
      bool clear = count_probe_crossings(walls_, p, end, crossings, keep);
      for (std::size_t t = 0; t < taken_.size() && clear; ++t)
        clear = count_probe_crossings(taken_[t].tree, p, end, crossings);
      inside = crossings % 2 == 1;
      if (clear)
        break;
    }
    return inside;
  }

private:
  struct taken_t {
    std::vector<segment_t> edges;
    abb_tree_t<2, 1> tree;
  };
  abb_tree_t<2, 1> walls_;
  std::vector<std::size_t> cut_first_;  // cut k's edges: [cut_first_[k], cut_first_[k + 1])
  std::vector<box_t<2>> before_, after_;
  std::vector<taken_t> taken_;
  box_t<2> taken_box_, box_;
  int lo_ = 0, hi_ = 0;
};

// The label with the crossing slice's number below the notch bottom, as
// large as the room there allows (`walls`: the part's outline, its other
// notches and the numbers already on it); false, and no label, when that is
// below `smallest` (the number would be unreadable, or heaped on others).
// Takes the label's box into the walls, as a closed outline.
bool label_notch(const notch_params_t& params, label_walls_t& walls, part_t& part, const std::string& text,
                 const vec_t<2>& base, const vec_t<2>& axis, double m, bool reversed, double smallest)
{
  const double w = text_width(text, 0.3);
  const double x = std::max(w, 0.8);
  const double limit = params.max_label_size != 0 ? params.max_label_size : 2 * params.stock_depth / x;
  const vec_t<2> anchor = base + m * axis;
  const vec_t<2> extents(1.05 * (x + w / 2), 1.05 * 0.4);
  const segments_near_t near = [&](const box_t<2>& q, std::vector<segment_t>& out) { walls.near(q, out); };
  double scale = half_box_scale(near, anchor, -axis, extents, limit);
  vec_t<2> shift(0, 0);
  if (2 * scale < limit) {
    const vec_t<2> sideways = 0.4 * params.stock_depth * left_normal(axis);
    if (walls.contains(anchor + sideways)) {
      const double shifted = half_box_scale(near, anchor + sideways, -axis, extents, 0.6 * limit);
      if (shifted > scale) {
        scale = shifted;
        shift = sideways;
      }
    }
  }
  if (scale < smallest)
    return false;
  const vec_t<2> at = base + (m - scale * x) * axis + shift;
  const vec_t<2> dir = reversed ? -axis : axis;
  part.add_label(text, at.x(), at.y(), scale, dir.x(), dir.y());
  const vec_t<2> from = anchor + shift, back = -scale * extents.x() * axis,
                 side = scale * extents.y() * left_normal(axis);
  walls.take({from - side, from + back - side, from + back + side, from + side});
  return true;
}

// The label strokes [first, end) of one notch number on its part.
using stroke_range_t = std::pair<std::size_t, std::size_t>;

// The numbers of the part's notches, each below its own notch, clear of the
// outline, of the part's other notches and of the numbers put on before it;
// returns how many had no room. `placed` gets the strokes of each number put
// on.
int label_notches(const notch_params_t& params, const part_t& original, part_state& state, part_t& part,
                  std::vector<stroke_range_t>& placed)
{
  int left_off = 0;
  const double smallest = params.stock_depth / 8;
  label_walls_t walls(original.polygons, state.cuts);
  for (std::size_t i = 0; i < state.numbers.size(); ++i) {
    walls.number_cut(i);
    const notch_number_t& n = state.numbers[i];
    const std::size_t first = part.labels.size();
    if (!label_notch(params, walls, part, n.text, n.base, n.axis, n.m, n.reversed, smallest))
      ++left_off;
    else
      placed.emplace_back(first, part.labels.size());
  }
  return left_off;
}

// One slot along a part's notch line: from its bottom m to its top, and
// where the widened side lines leave the material on the way.
struct slot_t {
  double m, top, edge_left, edge_right;
};

// The slot's end `end` moved on along the side lines to where the material
// that either of them is in at the end runs out, when that is no further
// than `reach` beyond it and not beyond `bound`. A slot whose end one side
// line leaves while the other is still in the material (it left it at a
// hole on the way and came back, as it does at a speck of one where a
// scan's surfaces overlap) would end at a slanted outline on one corner
// only, a web of no width there and material across the rest of its mouth;
// just beyond, its mouth is clear. Where both side lines have left the
// material at the end but the centre line is still in it (the outline comes
// to a point or a bulge ahead of the mouth), the end moves on along the
// centre line likewise: stopped there, the mouth's two corners would sit on
// the outline and leave the material ahead held by those two points alone.
// An end further inside stays as it is.
double mouth_cleared(const intervals_t& edge_left, const intervals_t& edge_right, const intervals_t& centre,
                     double end, double bound, double reach)
{
  const double limit = std::min(bound, end + reach);
  const auto carried = [&](const intervals_t& edge) {
    for (const box_t<1>& e : edge)
      if (e.min[0] < end && end < e.max[0] && e.max[0] <= limit) {
        end = e.max[0];
        return true;
      }
    return false;
  };
  const auto inside = [&](const intervals_t& edge) {
    return std::any_of(edge.begin(), edge.end(), [&](const box_t<1>& e) { return e.min[0] < end && end < e.max[0]; });
  };
  for (bool moved = true; moved;) {
    moved = false;
    for (const intervals_t* edge : {&edge_left, &edge_right})
      while (carried(*edge))
        moved = true;
    if (!moved && !inside(edge_left) && !inside(edge_right))
      moved = carried(centre);
  }
  return end;
}

// The slots of one part against one crossing part: each overlap interval
// [t0, t1] is slotted from its middle to beyond t1 along `axis`, up to where
// the material ends.
std::vector<slot_t> plan_slots(const notch_params_t& params, const part_t& part, const vec_t<2>& base,
                               const vec_t<2>& axis, const intervals_t& overlap)
{
  const double d = params.stock_depth;
  const vec_t<2> w2 = ((1 + params.smooth_factor) * d - params.kerf) / 2 * left_normal(axis);
  const intervals_t edge_left = polygon_line_intervals(part.polygons, base + w2, axis);
  const intervals_t edge_right = polygon_line_intervals(part.polygons, base - w2, axis);
  const intervals_t centre = polygon_line_intervals(part.polygons, base, axis);

  intervals_t reach;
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
    reach.push_back(box_t<1>((t0 + t1) / 2, mouth_cleared(edge_left, edge_right, centre, std::min(top, bound), bound, d)));
  }
  std::vector<slot_t> slots;
  for (const box_t<1>& slot : intervals_union(reach)) {
    const double m = slot.min[0], top = slot.max[0];
    slots.push_back({m, top, widened_edge(edge_left, m, top), widened_edge(edge_right, m, top)});
  }
  return slots;
}

// The stretches of the notch line over which the slots run into holes of the
// part: a slot that opens into a hole can only take its partner through the
// hole. Measured on the slot's middle and side lines, up to a hair beyond its
// top, so a slot that ends on a hole's edge counts.
intervals_t slots_into_holes(const notch_params_t& params, const part_t& part, const vec_t<2>& base,
                             const vec_t<2>& axis, const std::vector<slot_t>& slots)
{
  if (part.polygons.size() < 2 || slots.empty())
    return {};
  const vec_t<2> side = (params.stock_depth - params.kerf) / 2 * left_normal(axis);
  intervals_t in_holes;
  for (std::size_t h = 1; h < part.polygons.size(); ++h)
    for (const vec_t<2>& origin : {base, base + side, base - side}) {
      const intervals_t in = polygon_line_intervals(part.polygons[h], origin, axis);
      in_holes.insert(in_holes.end(), in.begin(), in.end());
    }
  intervals_t reach;
  for (const slot_t& slot : slots)
    reach.push_back(box_t<1>(slot.m, slot.top + 1e-6 * params.stock_depth));
  return intervals_intersection(intervals_union(in_holes), intervals_union(reach));
}

// Cuts the planned slots into the part's notch list, each with its number.
void cut_slots(const notch_params_t& params, part_state& state, const part_t& partner,
               const std::string& label, const vec_t<2>& base, const vec_t<2>& axis,
               const std::vector<slot_t>& slots, bool reversed)
{
  for (const slot_t& slot : slots) {
    state.cuts.push_back(
      {&partner, without_collinear_points(poly_notch(params, base, axis, slot.m, slot.top, slot.edge_left,
                                                     slot.edge_right))});
    state.numbers.push_back({label, base, axis, slot.m, reversed});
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

slice_boxes_t part_boxes(const slice_t& slice)
{
  slice_boxes_t boxes;
  for (const auto& part : slice.parts) {
    box_t<2> box;
    for (const poly_t& poly : part->polygons)
      for (const vec_t<2>& p : poly)
        box.extend(p);
    boxes.parts.push_back(box);
    boxes.all.extend(box);
  }
  return boxes;
}

// Whether two slices turn about one axis along their 2-D y axes, as the
// slices of radial slicing do, the crossing direction d being that axis.
bool turn_about(const slice_t& a, const slice_t& b, const vec_t<3>& d)
{
  const vec_t<3> ya(a.frame(0, 1), a.frame(1, 1), a.frame(2, 1)), yb(b.frame(0, 1), b.frame(1, 1), b.frame(2, 1));
  return abs(abs(dot(ya, d)) - 1) < 1e-9 && abs(abs(dot(yb, d)) - 1) < 1e-9;
}

// Same-family crossings of radial slices: both stand beyond their clearance
// radius from the shared axis, where neighbours of the stock's thickness just
// clear each other, so slices that reach no nearer than the clearance their
// angle needs only touch along the axis. Reports the parts that reach nearer.
void check_radial_clearance(const notch_params_t& params, const std::shared_ptr<slice_t> (&slice)[2],
                            const std::pair<vec_t<2>, vec_t<2>> (&line)[2])
{
  const vec_t<3> x0(slice[0]->frame(0, 0), slice[0]->frame(1, 0), slice[0]->frame(2, 0));
  const vec_t<3> x1(slice[1]->frame(0, 0), slice[1]->frame(1, 0), slice[1]->frame(2, 0));
  const double angle = std::acos(std::clamp(dot(x0, x1), -1.0, 1.0));
  const double clearance = (params.stock_depth - params.kerf) / (2 * std::tan(angle / 2));
  const double reach = clearance - 1e-4 * params.stock_depth;
  for (int k = 0; k < 2; ++k) {
    const auto& [base, axis] = line[k];
    const vec_t<2> o = std::max(reach, 0.0) * left_normal(axis);
    for (const auto& part : slice[k]->parts) {
      intervals_t near = polygon_line_intervals(part->polygons, base + o, axis);
      const intervals_t other = polygon_line_intervals(part->polygons, base - o, axis);
      near.insert(near.end(), other.begin(), other.end());
      if (!near.empty())
        report<two_spline_parts_intersect_t>(*part, slice[1 - k], intervals_union(near), base, axis);
    }
  }
}

// The notches of one pair of crossing parts, cut from one end of their
// overlap or the other: sign +1 notches P0 from the overlap's far end along
// its axis and P1 from the near end.
struct pair_plan {
  double sign;
  std::vector<slot_t> slots[2];
  intervals_t holes[2];
  bool hole_free() const { return holes[0].empty() && holes[1].empty(); }
};

pair_plan plan_pair(const notch_params_t& params, const part_t* (&parts)[2],
                    const std::pair<vec_t<2>, vec_t<2>> (&line)[2], const intervals_t& overlap, double sign)
{
  pair_plan plan{sign, {}, {}};
  const intervals_t along[2] = {sign > 0 ? overlap : intervals_negate(overlap),
                                sign > 0 ? intervals_negate(overlap) : overlap};
  for (int k = 0; k < 2; ++k) {
    const auto& [base, axis] = line[k];
    const vec_t<2> direction = (k == 0 ? sign : -sign) * axis;
    plan.slots[k] = plan_slots(params, *parts[k], base, direction, along[k]);
    plan.holes[k] = slots_into_holes(params, *parts[k], base, direction, plan.slots[k]);
  }
  return plan;
}

// A part's slots as stretches of its notch line, in the line's own
// coordinates (the slots run along sign * axis).
intervals_t slot_stretches(const std::vector<slot_t>& slots, double sign)
{
  intervals_t out;
  for (const slot_t& slot : slots)
    out.push_back(sign > 0 ? box_t<1>(slot.m, slot.top) : box_t<1>(-slot.top, -slot.m));
  return intervals_union(out);
}

// Whether P1, its slots cut, slides into P0's slots along the crossing line,
// coming from the side they open to, over the length of the longest overlap
// without running through P0's material (both measured as the notch lines
// meet them, a line position meaning the same point in both slices). A slot
// that opens into a hole takes its partner only when the partner's material
// passes through that hole.
bool slides_in(const pair_plan& plan, const intervals_t* (&material)[2], const intervals_t& overlap,
               double tolerance)
{
  const intervals_t fixed = intervals_difference(*material[0], slot_stretches(plan.slots[0], plan.sign));
  const intervals_t moving = intervals_difference(*material[1], slot_stretches(plan.slots[1], -plan.sign));
  double travel = 0;
  for (const box_t<1>& iv : overlap)
    travel = std::max(travel, iv.max[0] - iv.min[0]);
  for (const box_t<1>& f : fixed)
    for (const box_t<1>& m : moving) {
      // The shifts of m that overlap f, as distances travelled towards P0.
      const double lo = f.min[0] - m.max[0] + tolerance, hi = f.max[0] - m.min[0] - tolerance;
      const double from = plan.sign > 0 ? lo : -hi, to = plan.sign > 0 ? hi : -lo;
      if (from < to && from < travel && to > 0)
        return false;
    }
  return true;
}

void notch_slices(run_state& run, const std::shared_ptr<slice_t>& s0, const std::shared_ptr<slice_t>& s1,
                  const vec_t<3>& d, bool families_differ, bool second_side)
{
  const std::shared_ptr<slice_t> slice[2] = {s0, s1};
  const std::pair<vec_t<2>, vec_t<2>> line[2] = {notch_base_and_axis(*s0, *s1, d), notch_base_and_axis(*s1, *s0, d)};
  const notch_params_t& params = run.params;

  if (!families_differ && run.radial && turn_about(*s0, *s1, d)) {
    check_radial_clearance(params, slice, line);
    return;
  }
  if (families_differ) {
    const slice_t* slice0 = s0.get();
    const slice_t* slice1 = s1.get();
    KERFWORK_ASSERT(abs(dot(slice0->normal(), slice1->normal())) < 1e-6);
  }

  const double half_width = (params.stock_depth - params.kerf) / 2;
  const slice_boxes_t* boxes[2] = {&run.boxes.at(s0.get()), &run.boxes.at(s1.get())};
  // Slices of two families cross only where both reach the crossing line.
  if (families_differ)
    for (int k = 0; k < 2; ++k)
      if (!line_band_may_meet(boxes[k]->all, line[k].first, line[k].second, half_width * len(line[k].second)))
        return;
  std::vector<intervals_t> intervals[2];
  for (int k = 0; k < 2; ++k) {
    const auto& [base, axis] = line[k];
    for (std::size_t p = 0; p < slice[k]->parts.size(); ++p) {
      const auto& part = slice[k]->parts[p];
      intervals[k].push_back(line_band_may_meet(boxes[k]->parts[p], base, axis, half_width * len(axis))
                               ? slot_intervals(*part, base, axis, half_width)
                               : intervals_t{});
      if (!families_differ && !intervals[k].back().empty())
        report<two_spline_parts_intersect_t>(*part, slice[1 - k], intervals[k].back(), base, axis);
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
      // The notches come from the ends the flips ask for, unless a slot would
      // open into a hole there and the other ends do not. With holes at both
      // ends, a slot may still open into a hole its partner can come through.
      const part_t* pair[2] = {p0.get(), p1.get()};
      const intervals_t* material[2] = {&intervals[0][a], &intervals[1][b]};
      const double preferred = p0->flipped || p1->flipped ? -1 : 1;
      const double tolerance = 1e-6 * params.stock_depth;
      pair_plan plan = plan_pair(params, pair, line, overlap, preferred);
      if (!plan.hole_free()) {
        pair_plan other = plan_pair(params, pair, line, overlap, -preferred);
        if (other.hole_free() || (!slides_in(plan, material, overlap, tolerance) &&
                                  slides_in(other, material, overlap, tolerance)))
          plan = std::move(other);
      }
      // No sound notch: the pair is left as it is, and both parts are told,
      // the part with the hole where its slot would meet it, its partner
      // where its own slot would run.
      if (!plan.hole_free() && !slides_in(plan, material, overlap, tolerance)) {
        for (int k = 0; k < 2; ++k) {
          intervals_t at = plan.holes[k];
          if (at.empty())
            for (const slot_t& slot : plan.slots[k])
              at.push_back(box_t<1>(slot.m, slot.top));
          const vec_t<2> direction = (k == 0 ? plan.sign : -plan.sign) * line[k].second;
          report<notch_intersects_hole_error_t>(k == 0 ? *p0 : *p1, slice[1 - k], at, line[k].first, direction,
                                                k == 0 ? p1 : p0);
        }
        continue;
      }
      run.joints.push_back({p0, p1});
      // Crossing one partner more than once is a problem where a slot runs on
      // over the next crossing (one part slit far beyond its notches) or the
      // partner cannot slide in along the line.
      if (overlap.size() >= 2 && (plan.slots[0].size() < overlap.size() || plan.slots[1].size() < overlap.size() ||
                                  !slides_in(plan, material, overlap, tolerance))) {
        report<multiple_notches_error_t>(*p0, s1, overlap, line[0].first, line[0].second, p1);
        report<multiple_notches_error_t>(*p1, s0, overlap, line[1].first, line[1].second, p0);
      }
      const bool reversed = plan.sign < 0;
      cut_slots(params, run.parts[p0.get()], *p1, label0, line[0].first, plan.sign * line[0].second,
                plan.slots[0], reversed);
      cut_slots(params, run.parts[p1.get()], *p0, label1, line[1].first, -plan.sign * line[1].second,
                plan.slots[1], reversed != second_side);
    }
}

// Sizes that decide what notching keeps: pieces of at most `crumb` are dust
// no cutter makes (a square of a quarter of the stock's thickness), and
// pieces a notch cuts off a part are kept only when larger than the filter
// area too.
struct sizes_t {
  cut_floor_t floor;
  double filter;
  double neck;
};

// The fragments (material_fragments) with each that a cut `width` wide
// parts (parted_by_cut) replaced by the fragments it is parted into, the
// largest first: a notch beside a corner or an edge may leave material
// joined by less than a cut, whose pieces become parts of their own. Whether
// any was parted.
bool parted_fragments(std::vector<polys_t>& fragments, double width, double tolerance)
{
  bool parted = false;
  std::vector<polys_t> kept;
  for (polys_t& fragment : fragments) {
    if (!parted_by_cut(fragment, width)) {
      kept.push_back(std::move(fragment));
      continue;
    }
    parted = true;
    for (polys_t& piece : material_fragments(parted_at_necks(fragment, width), 0, tolerance))
      kept.push_back(std::move(piece));
  }
  if (parted)
    std::stable_sort(kept.begin(), kept.end(),
                     [](const polys_t& a, const polys_t& b) { return polys_area(a) > polys_area(b); });
  fragments = std::move(kept);
  return parted;
}

// The pieces a part became: the part itself first (its largest piece), then
// the new parts of the others; empty when nothing of it was left.
using pieces_t = std::vector<std::shared_ptr<part_t>>;

std::size_t points_in(const polys_t& polys)
{
  std::size_t n = 0;
  for (const poly_t& poly : polys)
    n += poly.size();
  return n;
}

// Takes off the part the numbers (their strokes in `placed`) that do not lie
// wholly on one kept piece: a notch through the part's tip leaves its number
// beside the part, and one that cut off the piece the number stood on, the
// piece then dropped, leaves it on nothing or across the outline. Returns how
// many were taken off.
int drop_stranded_numbers(part_t& part, const pieces_t& pieces, const std::vector<stroke_range_t>& placed)
{
  std::vector<bool> drop(part.labels.size(), false);
  int stranded = 0;
  const auto on_piece = [&](const part_t& piece, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i)
      for (const vec_t<2>& p : part.labels[i])
        if (!inside_polygons(piece.polygons, p))
          return false;
    return true;
  };
  // The range is named, not bound in place: clang before 16 cannot capture a
  // structured binding.
  for (const auto& strokes : placed) {
    const auto first = strokes.first, end = strokes.second;
    if (std::any_of(pieces.begin(), pieces.end(), [&](const auto& piece) { return on_piece(*piece, first, end); }))
      continue;
    ++stranded;
    std::fill(drop.begin() + std::ptrdiff_t(first), drop.begin() + std::ptrdiff_t(end), true);
  }
  if (stranded == 0)
    return 0;
  erase_labels(part, drop);
  return stranded;
}

// Cuts the notches out of the slice's parts and settles what is left: loops
// that meet themselves are cut apart, crumbs dropped, and every further piece
// larger than the filter area becomes a part of its own after the parts of
// the slice (smaller ones are dropped). A part reduced to a crumb leaves the
// slice, named in run.notched_away. Records the pieces of every part that changed; returns how many
// pieces were dropped.
dropped_pieces_t cut_notches(run_state& run, slice_t& slice, const sizes_t& sizes,
                             std::map<const part_t*, pieces_t>& pieces)
{
  dropped_pieces_t dropped;
  bool renamed = false;
  std::vector<std::shared_ptr<part_t>> kept, added;
  for (const auto& part : slice.parts) {
    KERFWORK_ASSERT(!part->colors.empty());
    KERFWORK_ASSERT(part->colors[0]==vec_t<3>(0,0,1));
    part_state& state = run.parts[part.get()];
    const std::vector<cut_t>& cuts = state.cuts;
    if (cuts.empty()) {
      kept.push_back(part);
      continue;
    }
    std::vector<stroke_range_t> placed;
    const int left_off = label_notches(run.params, *part, state, *part, placed);
    if (left_off > 0)
      run.numbers_left_off.emplace_back(part, left_off);
    // Numbers that end up off the part are left off as those with no room.
    const auto count_left_off = [&](const std::shared_ptr<part_t>& p, int before, int more) {
      if (before > 0)
        run.numbers_left_off.back().second += more;
      else
        run.numbers_left_off.emplace_back(p, more);
    };
    polys_t shapes;
    for (const cut_t& cut : cuts)
      shapes.push_back(cut.shape);
    const std::size_t errors_before = part->errors.size();
    // Points closer than this are one point to a cutter, and to the plans'
    // printed digits: well above the Booleans' jitter, far below any feature.
    const double tolerance =
      std::max(1e-6 * std::max(part->box.dims().x(), part->box.dims().y()), 1e-4 * run.params.stock_depth);
    part->subtract_polygons(shapes, 0.0001);
    std::vector<polys_t> whole = material_fragments(part->polygons, 0, tolerance);
    const bool necked = parted_fragments(whole, sizes.neck, tolerance);
    if (!necked && whole.size() == 1 && points_in(whole[0]) == points_in(part->polygons) &&
        !below_cut_floor(whole[0], sizes.floor)) {
      if (const int stranded = drop_stranded_numbers(*part, {part}, placed); stranded > 0)
        count_left_off(part, left_off, stranded);
      kept.push_back(part);
      continue;
    }
    // The pieces are parts of their own now, not one part in several pieces.
    for (std::size_t i = part->errors.size(); i-- > errors_before;)
      if (dynamic_cast<const split_part_error_t*>(part->errors[i].get()))
        part->errors.erase(part->errors.begin() + i);
    renamed = true;
    const vec_t<3> color = part->colors[0];
    const double gap = part->gaps[0];
    pieces_t& mine = pieces[part.get()];
    dropped.crumbs += whole.empty();
    for (std::size_t k = 0; k < whole.size(); ++k) {
      const double area = polys_area(whole[k]);
      if (area <= (k == 0 ? sizes.floor.area : std::max(sizes.floor.area, sizes.filter))) {
        ++dropped.crumbs;
        continue;
      }
      if (narrower_than_floor(whole[k], sizes.floor)) {
        ++dropped.narrow;
        continue;
      }
      std::shared_ptr<part_t> piece = part;
      if (!mine.empty()) {
        piece = std::make_shared<part_t>(part->gap_spacing, part->min_point_spacing);
        piece->flipped = part->flipped;
        added.push_back(piece);
      }
      set_material(*piece, whole[k], color, gap);
      // Where a slot's side runs along an edge of the part, a sliver of no
      // width may join the pieces; parted there, a piece's outline runs out
      // to the slot's corner and back along that side: no cut.
      piece->drop_spikes(tolerance, true);
      mine.push_back(piece);
    }
    if (mine.empty()) {
      run.notched_away.push_back(part->name);
      continue;
    }
    if (necked && mine.size() > 1) {
      slice.parted_at_necks.push_back(mine);
      slice.neck_width = sizes.neck;
    }
    if (const int stranded = drop_stranded_numbers(*part, mine, placed); stranded > 0)
      count_left_off(part, left_off, stranded);
    move_labels(*part, mine);
    kept.push_back(part);
  }
  if (renamed) {
    kept.insert(kept.end(), added.begin(), added.end());
    slice.parts = std::move(kept);
    slice.name_parts();
  }
  return dropped;
}

// What finding the pieces a notch reaches needs of a part that the notches
// cut apart: its cuts by partner, and the points of each piece in a tree, so
// that each notch looks only at the points near it rather than at every
// point of every piece for every notch of the part.
struct split_part_t {
  std::map<const part_t*, std::vector<const cut_t*>> cuts;
  std::vector<abb_tree_t<2, 0>> points;
};

split_part_t index_split_part(const part_state& state, const pieces_t& pieces)
{
  split_part_t split;
  for (const cut_t& cut : state.cuts)
    split.cuts[cut.partner].push_back(&cut);
  for (const auto& piece : pieces) {
    std::vector<vec_t<2>> points;
    for (const poly_t& poly : piece->polygons)
      points.insert(points.end(), poly.begin(), poly.end());
    split.points.emplace_back(points);
  }
  return split;
}

// The pieces of `whole` that a notch cut for `partner` reaches (a point of
// the piece nearer to the notch's outline than the tolerance): all of it when
// it stayed one piece. A point that near lies in the notch's box grown by
// the tolerance, so only the points there are measured.
pieces_t reached(const run_state& run, const std::map<const part_t*, pieces_t>& pieces,
                 std::map<const part_t*, split_part_t>& splits, const std::shared_ptr<part_t>& whole,
                 const part_t* partner)
{
  const auto split = pieces.find(whole.get());
  if (split == pieces.end())
    return {whole};
  auto index = splits.find(whole.get());
  if (index == splits.end())
    index = splits.emplace(whole.get(), index_split_part(run.parts.at(whole.get()), split->second)).first;
  const double tolerance = 1e-5 * run.params.stock_depth;
  const auto cuts = index->second.cuts.find(partner);
  pieces_t out;
  if (cuts == index->second.cuts.end())
    return out;
  std::vector<const abb_leaf_t<2, 0>*> near;
  for (std::size_t k = 0; k < split->second.size(); ++k) {
    bool touches = false;
    for (const cut_t* cut : cuts->second) {
      box_t<2> box = bounding_box(cut->shape);
      box.min -= vec_t<2>(tolerance, tolerance);
      box.max += vec_t<2>(tolerance, tolerance);
      near.clear();
      index->second.points[k].query_box(box, near);
      for (const abb_leaf_t<2, 0>* leaf : near)
        touches = touches || point_polygon_distance(cut->shape, leaf->element) < tolerance;
      if (touches)
        break;
    }
    if (touches)
      out.push_back(split->second[k]);
  }
  return out;
}

// Every joint between the pieces that the two notches of a pair reach, in
// the order the pairs were notched: in the partner graph and in both pieces'
// partner lists.
void join_partners(const run_state& run, const std::map<const part_t*, pieces_t>& pieces, partner_graph_t& graph)
{
  std::map<const part_t*, split_part_t> splits;
  for (const joint_t& joint : run.joints) {
    const pieces_t at_a = reached(run, pieces, splits, joint.a, joint.b.get());
    const pieces_t at_b = reached(run, pieces, splits, joint.b, joint.a.get());
    for (const auto& a : at_a)
      for (const auto& b : at_b) {
        graph.join(a.get(), b.get());
        a->neighbors.push_back(b);
        b->neighbors.push_back(a);
      }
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
  run.radial = radial_slices != 0;
  const std::vector<std::string>& flipped_names = props.get<std::vector<std::string>>("flipped_parts");
  const std::set<std::string> flipped(flipped_names.begin(), flipped_names.end());
  const sizes_t sizes{cut_floor(props), props.get<double>("filter_area"), neck_width(props)};

  for (const auto& slice : slices)
    for (const auto& part : slice->parts)
      if (flipped.count(part->name))
        part->flipped = true;
  dropped_pieces_t dropped = drop_crumbs(slices, sizes.floor, sizes.filter, true);
  for (const auto& slice : slices)
    run.boxes[slice.get()] = part_boxes(*slice);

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

  std::map<const part_t*, pieces_t> pieces;
  for (const auto& slice : slices)
    dropped += cut_notches(run, *slice, sizes, pieces);
  if (dropped.crumbs > 0)
    printf_flush("DROPPED %d PIECES with area < %f\n", dropped.crumbs, std::max(sizes.floor.area, sizes.filter));
  if (dropped.narrow > 0)
    printf_flush("DROPPED %d PIECES narrower than %f\n", dropped.narrow, sizes.floor.width);
  if (!run.notched_away.empty())
    errors.push_back(std::make_shared<notched_away_parts_error_t>(std::move(run.notched_away)));
  // Named after the pieces are renamed, so the names are those on the plans;
  // a part the notches reduced to crumbs is not there to miss its numbers.
  std::set<const part_t*> kept;
  for (const auto& slice : slices)
    for (const auto& part : slice->parts)
      kept.insert(part.get());
  auto error = std::make_shared<unnumbered_notches_error_t>();
  for (const auto& [part, count] : run.numbers_left_off)
    if (kept.count(part.get())) {
      error->numbers += count;
      error->parts.push_back(part->name);
    }
  if (error->numbers > 0) {
    printf_flush("LEFT OFF %d NOTCH NUMBERS with no room beside their notch\n", error->numbers);
    errors.push_back(std::move(error));
  }
  partner_graph_t graph;
  join_partners(run, pieces, graph);
  check_components(errors, slices, graph);
}

}  // namespace kerfwork::slicer
