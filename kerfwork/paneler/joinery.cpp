#include "kerfwork/paneler/joinery.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/paneler/panel_joinery_errors.h"

#include <algorithm>
#include <cmath>

namespace kerfwork::panel_joinery {

namespace {

vec_t<2> left_normal(const vec_t<2>& u) { return {-u.y(), u.x()}; }

vec_t<2> incenter(const std::array<vec_t<2>, 3>& p)
{
  const double a = length(p[2] - p[1]), b = length(p[0] - p[2]), c = length(p[1] - p[0]);
  return (a * p[0] + b * p[1] + c * p[2]) / (a + b + c);
}

// One side of the limit of a joint: the segment a probe must not cross and
// how far it must stay from it.
struct limit_t {
  vec_t<2> a, b;
  double clearance;
};

template <typename T>
const T* bind(prop_manager& props, const char* key)
{
  return &props.get<T>(key);
}

// Whether the two polygons' boundaries touch or cross.
bool boundaries_meet(const poly_t& a, const poly_t& b)
{
  if (a.size() < 2 || b.size() < 2 || !bounding_box(a).intersects(bounding_box(b)))
    return false;
  vec_t<2> hit;
  for (std::size_t i = 0, ip = a.size() - 1; i < a.size(); ip = i++)
    for (std::size_t k = 0, kp = b.size() - 1; k < b.size(); kp = k++)
      if (segment_intersection(a[ip], a[i], b[kp], b[k], hit) != 0)
        return true;
  return false;
}

// Whether an edge of one polygon crosses one of the other at a slant (edges
// nearer parallel than 1e-9 radians are left to the caller).
bool crossing_boundaries(const poly_t& a, const poly_t& b)
{
  if (a.size() < 2 || b.size() < 2 || !bounding_box(a).intersects(bounding_box(b)))
    return false;
  vec_t<2> hit;
  for (std::size_t i = 0, ip = a.size() - 1; i < a.size(); ip = i++)
    for (std::size_t k = 0, kp = b.size() - 1; k < b.size(); kp = k++) {
      const vec_t<2> da = a[i] - a[ip], db = b[k] - b[kp];
      if (std::abs(cross(da, db)) > 1e-9 * length(da) * length(db) &&
          segment_intersection(a[ip], a[i], b[kp], b[k], hit) != 0)
        return true;
    }
  return false;
}

// Whether the two polygons' boundaries touch or cross, or one lies inside
// the other.
bool polygons_meet(const poly_t& a, const poly_t& b)
{
  if (a.size() < 2 || b.size() < 2 || !bounding_box(a).intersects(bounding_box(b)))
    return false;
  return boundaries_meet(a, b) || inside_polygon(a, b) || inside_polygon(b, a);
}

// The pieces of at least `floor` in `polys`.
int pieces_of(const polys_t& polys, double floor)
{
  int n = 0;
  for (const auto& piece : polygons_to_parts(polys, 0, 0, 0))
    n += signed_area(piece->polygons) >= floor;
  return n;
}

// Least distance from the dash to the boundaries of `others` that come
// within `reach` of it (`reach` when none does).
double clearance(const poly_t& dash, const polys_t& others, double reach)
{
  const box_t<2> box = bounding_box(dash);
  const box_t<2> near(box.min - vec_t<2>(reach, reach), box.max + vec_t<2>(reach, reach));
  double least = reach;
  segment_t pair;
  for (const poly_t& other : others)
    if (other.size() >= 2 && near.intersects(bounding_box(other)))
      least = std::min(least, polygon_distance(dash, other, pair));
  return least;
}

// The longest run of the pieces of `rect_along_segment(A, B, r)`, its axis cut
// into n steps, that each pass `keeps` on their own; empty when none does or
// when the run as a whole does not. A cut is shortened, never moved or
// lengthened, so it cuts nothing the whole cut would not have cut.
template <typename Keeps>
poly_t longest_run_that_keeps(const vec_t<2>& A, const vec_t<2>& B, double r, int n, Keeps keeps)
{
  const vec_t<2> u = segment_direction(A, B);
  const double step = length(B - A) / n;
  int best_from = 0, best_count = 0;
  for (int i = 0, from = 0; i <= n; ++i) {
    if (i < n && keeps(rect_along_segment(A + i * step * u, A + (i + 1) * step * u, r)))
      continue;
    if (i - from > best_count) {
      best_from = from;
      best_count = i - from;
    }
    from = i + 1;
  }
  if (best_count == 0)
    return {};
  poly_t kept = rect_along_segment(A + best_from * step * u, A + (best_from + best_count) * step * u, r);
  return keeps(kept) ? kept : poly_t();
}

// Steps of at most a quarter of `scale` along a cut of length L.
int steps_of(double L, double scale) { return std::clamp(static_cast<int>(std::ceil(4 * L / scale)), 1, 1024); }

// The dash `rect_along_segment(A, B, r)` kept at least `web` from `others`:
// the longest run of steps of at most web / 4 that keep it.
poly_t shorten_to_keep_web(const vec_t<2>& A, const vec_t<2>& B, double r, const polys_t& others, double web)
{
  return longest_run_that_keeps(A, B, r, steps_of(length(B - A), web),
                                [&](const poly_t& piece) { return clearance(piece, others, web) >= web; });
}

// The outline left by the cuts taken out of it so far, and its pieces of at
// least `floor`: a cut is taken only when it leaves as many pieces, cutting
// none off and taking none away whole (a notch as wide as the panel, where
// the faces of a fold lie nearly back to back, would leave no part at all).
class outline_cuts_t {
public:
  outline_cuts_t(const polys_t& polys, double floor) : left_(polys), floor_(floor), pieces_(pieces_of(polys, floor)) {}

  // Whether `cut` comes out of what is left and leaves its pieces as they were.
  bool keeps_whole(const poly_t& cut) const { return pieces_of(polygon_difference(left_, {cut}), floor_) == pieces_; }

  // Takes `cut` out, and appends it to `taken`, when it leaves the pieces.
  bool take(poly_t cut, polys_t& taken)
  {
    polys_t next = polygon_difference(left_, {cut});
    if (pieces_of(next, floor_) != pieces_)
      return false;
    left_ = std::move(next);
    taken.push_back(std::move(cut));
    return true;
  }

private:
  polys_t left_;
  double floor_;
  int pieces_;
};

// The cuts that come out of the outline `polys`: the bend notches, then the
// dashes of `through`. A cut that would cut a piece off, alone or with the
// cuts kept before it, is left out; a straight notch that would is first
// shortened, in steps of at most a quarter of `step`, to the longest run that
// cuts nothing off (the fold binds there, but the panel stays one piece).
polys_t keep_whole_cuts(const polys_t& polys, const polys_t& bends, polys_t& through, double floor, double step)
{
  polys_t notches;
  if (bends.empty() && through.empty())
    return notches;
  outline_cuts_t left(polys, floor);
  for (const poly_t& notch : bends) {
    if (left.take(notch, notches) || notch.size() != 4)
      continue;
    const vec_t<2> A = (notch[0] + notch[3]) / 2.0, B = (notch[1] + notch[2]) / 2.0;
    if (poly_t kept = longest_run_that_keeps(A, B, length(notch[3] - notch[0]) / 2, steps_of(length(B - A), step),
                                             [&](const poly_t& piece) { return left.keeps_whole(piece); });
        !kept.empty())
      left.take(std::move(kept), notches);
  }
  for (poly_t& dash : through)
    left.take(std::move(dash), notches);
  return notches;
}

// The dash kept at least `web` from the outline `polys` and the holes: whole
// when it already is, shortened when it is a straight dash that is not,
// empty otherwise. A dash ending a hair inside the outline or beside another
// hole leaves a web the cutter's kerf cuts through.
poly_t keep_web(const poly_t& dash, const polys_t& polys, const polys_t& holes, double web)
{
  polys_t others = polys;
  others.insert(others.end(), holes.begin(), holes.end());
  if (clearance(dash, others, web) >= web)
    return dash;
  if (dash.size() != 4)
    return {};
  return shorten_to_keep_web((dash[0] + dash[3]) / 2.0, (dash[1] + dash[2]) / 2.0, length(dash[3] - dash[0]) / 2,
                             others, web);
}

// The count kept for the part, which the map then forgets.
int take_count(std::map<const part_t*, int>& counts, const part_t& part)
{
  const auto it = counts.find(&part);
  if (it == counts.end())
    return 0;
  const int count = it->second;
  counts.erase(it);
  return count;
}

}  // namespace

double hole_web(const poly_t& hole, const poly_t& outline, const polys_t& others, double reach)
{
  if (hole.size() < 2 || outline.size() < 3 || !inside_polygon(hole, outline))
    return 0;
  polys_t all = others;
  all.push_back(outline);
  const double web = clearance(hole, all, reach);
  // Boundaries that touch, overlap or cross at a slant bring a corner within
  // a hair of the other side, but two that cross through each other's sides
  // keep their corners apart; a crossing of a slant edge through the hole,
  // or a hole inside the other, a segment test settles without the doubt of
  // collinear edges (a slot's side on its edge line, beside the flap).
  const bool meets = crossing_boundaries(hole, outline) ||
                     std::any_of(others.begin(), others.end(), [&](const poly_t& other) {
                       return other.size() >= 2 && (crossing_boundaries(hole, other) || inside_polygon(hole, other) ||
                                                    inside_polygon(other, hole));
                     });
  return meets ? 0 : web;
}

joint_frame_t joint_frame(double w, double h, const vec_t<2>& A, const vec_t<2>& B)
{
  joint_frame_t f;
  f.M = (A + B) / 2.0;
  f.u = segment_direction(A, B);
  f.n = left_normal(f.u);
  f.plus_w = f.M + w * f.u;
  f.minus_w = f.M - w * f.u;
  f.outside = f.M - h * f.n;
  f.inside = f.M + h * f.n;
  f.half_length = length(B - A) / 2;
  f.fits = w != 0 && h != 0 && length(B - A) > 3 * w;
  return f;
}

vec_t<2> segment_direction(const vec_t<2>& a, const vec_t<2>& b)
{
  return a == b ? vec_t<2>(1, 0) : normalized(b - a);
}

poly_t rect_along_segment(const vec_t<2>& pA, const vec_t<2>& pB, double r)
{
  const vec_t<2> n = r * left_normal(segment_direction(pA, pB));
  return {pA - n, pB - n, pB + n, pA + n};
}

std::pair<vec_t<2>, vec_t<2>> lengthen_segment(const vec_t<2>& a, const vec_t<2>& b, double d)
{
  const vec_t<2> u = segment_direction(a, b);
  return {a - d * u, b + d * u};
}

poly_t circle_polygon(const vec_t<2>& centre, double r, int count)
{
  const double R = r / std::cos(M_PI / count);
  const auto corner = [&](int k) {
    const double a = 2 * M_PI * (k % count) / count;
    return centre + R * vec_t<2>(std::cos(a), std::sin(a));
  };
  poly_t out;
  for (int k = 0; k < count; ++k) {
    out.push_back(corner(k));
    out.push_back(corner(k + 1));
  }
  return out;
}

poly_t tongue_slot(const vec_t<2>& P, const vec_t<2>& Q, const vec_t<2>& U, double a, double b)
{
  const vec_t<2> lo = (a - b) * U, hi = (a + b) * U;
  return {P + lo, Q + lo, Q + lo, Q + hi, Q + hi, P + hi, P + hi, P + lo};
}

poly_t drop_close_points(const poly_t& poly)
{
  poly_t out;
  for (const vec_t<2>& p : poly)
    if (out.empty() || std::abs(p.x() - out.back().x()) > 0.0001 || std::abs(p.y() - out.back().y()) > 0.0001)
      out.push_back(p);
  return out;
}

void check_dup_point(const poly_t& poly, const char* tag)
{
  if (poly.size() >= 2 && poly[poly.size() - 1] == poly[poly.size() - 2])
    printf_flush("DUP POINT %s\n", tag);
}

double border_length(const std::vector<flat_edge_t>& edges)
{
  double sum = 0;
  for (const flat_edge_t& e : edges)
    sum += length(e.to.point - e.from.point);
  return sum;
}

polys_t dash_row(const vec_t<2>& P0, const vec_t<2>& P1, double s, double f, double t, bool clamp)
{
  const double L = length(P1 - P0);
  const vec_t<2> u = L == 0 ? vec_t<2>(1, 0) : (P1 - P0) / L;
  const int n = std::max(1, static_cast<int>(L / s) + 1);
  const double d = L - n * s;
  polys_t out;
  if (clamp && n == 1) {
    // Clamped at both ends a lone dash would cut the row's whole length and
    // sever what it should only weaken: it takes the fraction f, centred.
    out.push_back(rect_along_segment(P0 + L * (1 - f) / 2 * u, P0 + L * (1 + f) / 2 * u, t / 2));
    return out;
  }
  for (int i = 0; i < n; ++i) {
    double a = s * (i + (1 - f) / 2) + d / 2, b = s * (i + (1 + f) / 2) + d / 2;
    if (clamp && i == 0)
      a = 0;
    if (clamp && i == n - 1)
      b = L;
    out.push_back(rect_along_segment(P0 + a * u, P0 + b * u, t / 2));
  }
  return out;
}

polys_t dash_fold_edge(const vec_t<2>& p0, const vec_t<2>& p1, double s, double f, double t)
{
  const auto [a, b] = lengthen_segment(p0, p1, 0.01 * s);
  return dash_row(a, b, s, f, t, true);
}

std::string angle_label_text(double fold_angle)
{
  const int deg = static_cast<int>(std::floor(fold_angle * 180 / M_PI + 0.5));
  const char* prefix = deg == 0 || std::abs(deg) == 180 ? "" : deg < 0 ? "V" : "M";
  return format("%s%d", prefix, 180 - std::abs(deg));
}

panel_ptr tour_across(const panel_set_t& set, const panel_t& panel, int halfedge)
{
  const mesh_t& m = *set.mesh;
  const int e = halfedge / 2;
  const int f0 = m.face_handle(mesh_t::HalfedgeHandle(2 * e)).idx();
  const int across = panel.tris.count(f0) ? m.face_handle(mesh_t::HalfedgeHandle(2 * e + 1)).idx() : f0;
  return across < 0 ? panel_ptr() : set.tour_of_face(across);
}

joinery_t::joinery_t(std::shared_ptr<const mesh_t> mesh_in, std::shared_ptr<prop_manager> props_in)
  : mesh(std::move(mesh_in)), props(std::move(props_in))
{
  prop_manager& p = *props;
  is_use_tick_radius = bind<bool>(p, "is_use_tick_radius");
  perforate = bind<bool>(p, "perforate");
  full_perforate = bind<bool>(p, "full_perforate");
  is_bw = bind<bool>(p, "is_bw");
  is_label_angles = bind<bool>(p, "is_label_angles");
  seam_tick_spacing = bind<double>(p, "seam_tick_spacing");
  seam_tick_min_offset = bind<double>(p, "seam_tick_min_offset");
  seam_label_spacing = bind<double>(p, "seam_label_spacing");
  seam_radius = bind<double>(p, "seam_radius");
  seam_tooth_radius = bind<double>(p, "seam_tooth_radius");
  seam_outer_tooth_scale = bind<double>(p, "seam_outer_tooth_scale");
  joint_spacing = bind<double>(p, "joint_spacing");
  perforation_spacing = bind<double>(p, "perforation_spacing");
  perforation_fraction = bind<double>(p, "perforation_fraction");
  multitab_fraction = bind<double>(p, "multitab_fraction");
  kerf = bind<double>(p, "kerf");
  stock_depth = bind<double>(p, "stock_depth");
  tick_radius = bind<double>(p, "tick_radius");
  hole_radius = bind<double>(p, "hole_radius");
  max_gap_fac = bind<double>(p, "max_gap_fac");
  min_tick_height = bind<double>(p, "min_tick_height");
  min_tick_rad = bind<double>(p, "min_tick_rad");
  min_gap_pad = bind<double>(p, "min_gap_pad");
  label_scale = bind<double>(p, "label_scale");
  gap_size = bind<double>(p, "gap_size");
  gap_spacing = bind<double>(p, "gap_spacing");
  min_point_spacing = bind<double>(p, "min_point_spacing");
  min_perforate_angle = bind<double>(p, "min_perforate_angle");
  is_check_thinness = bind<bool>(p, "is_check_thinness");
}

void joinery_t::bind_panel_set(const panel_set_ptr& set, bool)
{
  panel_set = set;
  panel_set->number_tours();
}

void joinery_t::add_holes(const panel_ptr&, polys_t&) {}

void joinery_t::decorate_part(const panel_set_ptr& set, const panel_ptr& panel, const std::shared_ptr<part_t>& part)
{
  if (set->tours.size() == 1)
    return;
  std::vector<vec_t<2>> candidates;
  for (const auto& [f, tri] : panel->tris) {
    candidates.push_back((tri.points[0] + tri.points[1] + tri.points[2]) / 3.0);
    candidates.push_back(incenter(tri.points));
    if (*perforate)
      continue;
    for (int i = 0; i < 3; ++i) {
      const flat_edge_t e = tri.edge(*panel->mesh, i);
      if (e.halfedge % 2 != 0 || panel->boundary.count(e.halfedge / 2))
        continue;
      candidates.push_back((e.from.point + e.to.point) / 2.0);
    }
  }
  const poly_t region = seam_line(panel);
  double best = 1e10;
  vec_t<2> best_point;
  // On a part already cut (its holes subtracted or installed), the label
  // keeps as clear of the holes as of the outline: none stands in a slot.
  for (const vec_t<2>& c : candidates) {
    double d = polygon_signed_distance(region, c);
    if (!part->polygons.empty())
      d = std::max(d, polygon_signed_distance(part->polygons, c));
    if (d < best) {
      best = d;
      best_point = c;
    }
  }
  const double w = text_width(part->name, 0.3);
  const double size = -0.8 * best / length(vec_t<2>(std::max(w, 0.8) * 0.5, 0.59375));
  if (!(size > mark_floor()))
    part->errors.push_back(std::make_shared<couldnt_place_label_error_t>());
  else
    part->add_label(part->name, best_point.x(), best_point.y(), size, 1, 0);
  add_edge_labels(set, panel, part);
}

void joinery_t::add_edge_labels(const panel_set_ptr& set, const panel_ptr& panel, const std::shared_ptr<part_t>& part)
{
  const auto material = part->polygons.empty() ? nullptr : polygon_segment_tree(part->polygons);
  for (const flat_edge_t& e : panel->border_edges()) {
    const panel_ptr across = tour_across(*set, *panel, e.halfedge);
    if (!across)
      continue;
    const vec_t<3> anchor = edge_label_anchor(panel, e);
    const std::string text = format("%d", set->tour_index(across));
    write_edge_number(*part, material.get(), text, e, vec_t<2>(anchor.x(), anchor.y()), anchor.z());
  }
}

void joinery_t::write_edge_number(part_t& part, const abb_tree_t<2, 1>* material, const std::string& text,
                                  const flat_edge_t& edge, const vec_t<2>& at, double room)
{
  const vec_t<2> u = segment_direction(edge.from.point, edge.to.point), n = left_normal(u);
  // An edge left straight (too small for its joint) has no joint's room: its
  // number takes the room of a joint of tick_radius, a stroke of no length
  // marks nothing.
  const bool straight = !(room > 0);
  const double width = std::max(text_width(text, 0.3), 0.8);
  const double full = *label_scale * 0.75 * (straight ? 2 * *tick_radius : room) / width;
  if (!(full > mark_floor())) {
    ++numbers_too_small_[&part];
    return;
  }
  for (const double scale : {1.0, 0.75, 0.5}) {
    // A number no larger than the least mark would draw dots: it is left
    // off, as the panel's own label is.
    const double size = full * scale;
    if (!(size > mark_floor()))
      break;
    // The number's extents across the edge and along it, drawn at the
    // origin.
    part_t scratch(0, 0);
    scratch.add_label(text, 0, 0, size, -u.x(), -u.y());
    double lo = 0, hi = 0, length_along = 0;
    for (const poly_t& stroke : scratch.labels)
      for (const vec_t<2>& p : stroke) {
        lo = std::min(lo, dot(p, n));
        hi = std::max(hi, dot(p, n));
        length_along = std::max(length_along, 2 * std::abs(dot(p, u)));
      }
    const double height = hi - lo;
    // Just inside a straight edge: a tenth of the size clear of its line.
    const vec_t<2> start = straight ? (edge.from.point + edge.to.point) / 2.0 + (0.1 * size - lo) * n : at;
    // Places nearer each other than half the least mark draw the same: the
    // search steps no finer, so that a number just above the least mark
    // costs no more places than one of a sane size (hundreds each way).
    const double finest = 0.5 * mark_floor();
    const double step = std::max(height / 4, finest), reach = 4 * height + 2 * *stock_depth;
    // Further in first; at each depth also beside the first place along the
    // edge (a tooth, a hole or a corner there), half the number's length at a
    // time, as far either way, but not past the edge's ends.
    const vec_t<2> mid = (edge.from.point + edge.to.point) / 2.0;
    const double half_edge = 0.5 * length(edge.to.point - edge.from.point);
    const double stride = std::max(0.5 * length_along, finest);
    const int sides = length_along > 0 ? 2 * static_cast<int>(std::min(reach / stride, 1e6)) : 0;
    for (double d = 0; d <= reach; d += step) {
      for (int side = 0; side <= sides; ++side) {
        const double t = (side + 1) / 2 * stride * (side % 2 ? 1 : -1);
        const vec_t<2> p = start + d * n + t * u;
        if (side > 0 && std::abs(dot(p - mid, u)) > half_edge)
          continue;
        const std::size_t first = part.labels.size();
        part.add_label(text, p.x(), p.y(), size, -u.x(), -u.y());
        if (!material || strokes_on_material(*material, part.labels, first, part.labels.size(), 0.05 * size))
          return;
        part.labels.resize(first);
        part.label_colors.resize(first);
      }
      if (!(step > 0))
        break;
    }
  }
  ++numbers_left_off_[&part];
}

void joinery_t::draw_on_material(part_t& part, const abb_tree_t<2, 1>* material, const poly_t& polyline,
                                  const vec_t<3>& color) const
{
  if (!material) {
    part.add_label_polyline(polyline, color);
    return;
  }
  for (const poly_t& piece : polyline_on_material(*material, polyline, mark_floor()))
    part.add_label_polyline(piece, color);
}

int joinery_t::take_numbers_left_off(const part_t& part) { return take_count(numbers_left_off_, part); }

int joinery_t::take_numbers_too_small(const part_t& part) { return take_count(numbers_too_small_, part); }

poly_t joinery_t::seam_line(const panel_ptr& panel)
{
  // The outline was drawn, and its joints that did not fit reported, when the
  // part was made; drawn again for the label's region it reports nothing more.
  const std::size_t reported = panel->errors.size();
  poly_t line = border_profile(panel);
  panel->errors.resize(reported);
  return line;
}

void joinery_t::add_perforations(const panel_ptr& panel, const std::shared_ptr<part_t>& part, polys_t& holes)
{
  polys_t dashes;
  for (const flat_edge_t& e : panel->border_edges())
    if (!panel_set->is_border_edge(e.halfedge / 2))
      perforate_joint_edge(panel, part, e, dashes);
  const mesh_t& m = *panel->mesh;
  for (const auto& [f, tri] : panel->tris) {
    const mesh_t::HalfedgeHandle h0 = m.halfedge_handle(mesh_t::FaceHandle(f));
    const mesh_t::HalfedgeHandle h1 = m.next_halfedge_handle(h0);
    for (const mesh_t::HalfedgeHandle h : {h0, h1, m.next_halfedge_handle(h1)}) {
      if (panel->boundary.count(h.idx() / 2) || h.idx() % 2 != 0)
        continue;
      if (std::abs(edge_dihedral_angle(m, h)) >= *min_perforate_angle)
        perforate_fold_edge(panel, part, h.idx() / 2, dashes);
    }
  }
  // A dash is a slit inside the part, or one that runs out through its edge
  // (a fold's end) and so notches the outline: it comes out of the outline
  // with the bends' notches, whatever way the kind draws its holes, so that
  // no cut runs past the part. One that meets the edge more than once would
  // cut a piece off, and one outside the part cuts nothing of it: both go.
  const polys_t bends = bend_notches(panel);
  polys_t through, inside;
  const auto meets_hole = [&](const poly_t& dash) {
    return std::any_of(holes.begin(), holes.end(), [&](const poly_t& hole) { return polygons_meet(dash, hole); });
  };
  for (poly_t& dash : dashes) {
    if (dash.size() < 3 || meets_hole(dash))
      continue;
    int crossings = 0;
    bool along = false;
    vec_t<2> hit;
    for (const poly_t& loop : part->polygons) {
      if (!bounding_box(loop).intersects(bounding_box(dash)))
        continue;
      for (std::size_t i = 0, ip = dash.size() - 1; i < dash.size(); ip = i++)
        for (std::size_t k = 0, kp = loop.size() - 1; k < loop.size(); kp = k++) {
          const int meet = segment_intersection(dash[ip], dash[i], loop[kp], loop[k], hit);
          crossings += meet == 1;
          along = along || meet == 2;
        }
    }
    if (part->polygons.empty()) {
      // No outline yet to keep the dashes in.
      inside.push_back(std::move(dash));
    } else if (crossings == 0 && !along) {
      bool in = false;
      for (const poly_t& loop : part->polygons)
        if (point_inside_polygon(loop, dash.front()))
          in = !in;
      if (in)
        inside.push_back(std::move(dash));
    } else if (crossings <= 2 && clearance(dash, holes, *stock_depth) >= *stock_depth) {
      // A notch beside a joinery hole would leave it the web the hole's own
      // rule keeps from the outline no more.
      through.push_back(std::move(dash));
    }
  }
  if (!part->polygons.empty()) {
    const polys_t notches = keep_whole_cuts(part->polygons, bends, through, piece_floor(), *stock_depth);
    if (!notches.empty())
      part->subtract_polygons(notches, piece_floor());
  }
  // A perforation that met a joinery hole would widen it and spoil its
  // joint: the hole keeps its shape and the fold or the joint's base does
  // without that dash; so does a dash that meets one kept before it (rows of
  // folds that share a corner), or the outline where a notch came near it,
  // and one that the notches left outside the part.
  // A dash kept keeps a web as wide as the stock is thick to the outline and
  // to every other hole, as a tab slot does to its flap's edge: one that
  // comes nearer is shortened to keep it, or left out.
  for (poly_t& dash : inside)
    if (!meets_hole(dash) &&
        std::none_of(part->polygons.begin(), part->polygons.end(),
                     [&](const poly_t& loop) { return boundaries_meet(dash, loop); }) &&
        (part->polygons.empty() || inside_polygons(part->polygons, dash.front())))
      if (poly_t kept = keep_web(dash, part->polygons, holes, *stock_depth); !kept.empty())
        holes.push_back(std::move(kept));
}

polys_t joinery_t::bend_notches(const panel_ptr&) { return {}; }

void joinery_t::perforate_joint_edge(const panel_ptr&, const std::shared_ptr<part_t>&, const flat_edge_t&, polys_t&)
{
}

void joinery_t::perforate_fold_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, int edge,
                                    polys_t& holes)
{
  if (!*full_perforate) {
    perforate_fold_edge_dashes(panel, part, edge, holes);
    return;
  }
  const auto seg = panel->internal_edge_segment(edge);
  const double e = bend_slot_width(2 * edge);
  if (e > 0.001)
    holes.push_back(rect_along_segment(seg[0], seg[1], e / 2));
  label_edge_angle(panel, part, panel->internal_edge(edge));
}

double joinery_t::bend_slot_width(int halfedge) const
{
  const double e = *stock_depth / std::tan(std::abs(panel_set->bend_angle(halfedge)) / 2);
  return std::isfinite(e) ? e : 0;
}

void joinery_t::perforate_fold_edge_dashes(const panel_ptr& panel, const std::shared_ptr<part_t>& part, int edge,
                                           polys_t& holes)
{
  const auto seg = panel->internal_edge_segment(edge);
  for (poly_t& dash : dash_fold_edge(seg[0], seg[1], *perforation_spacing, *perforation_fraction, *stock_depth))
    holes.push_back(std::move(dash));
  label_edge_angle(panel, part, panel->internal_edge(edge));
}

void joinery_t::label_edge_angle(const panel_ptr& panel, const std::shared_ptr<part_t>& part, const flat_edge_t& edge)
{
  if (!*is_label_angles)
    return;
  const std::string text = angle_label_text(panel_set->fold_angle(edge.halfedge));
  const double size = *stock_depth * 10;
  const vec_t<2> u = segment_direction(edge.from.point, edge.to.point);
  const double o = (panel->boundary.count(edge.halfedge / 2) ? 0.7 : -0.7) * size;
  const vec_t<2> at = (edge.from.point + edge.to.point) / 2.0 + o * left_normal(u);
  part->add_label(text, at.x(), at.y(), size, -u.x(), -u.y());
}

template <typename Width>
std::pair<double, double> joinery_t::search_joint_size(Width width_at_depth) const
{
  // A joint no deeper than the least mark is no joint a cutter makes: the
  // edge stays straight, as when nothing fits.
  if (*is_use_tick_radius)
    return *tick_radius > mark_floor() ? std::pair{*tick_radius, *tick_radius} : std::pair{0.0, 0.0};
  double best = 0, best_w = 0, best_h = 0;
  for (int k = 0; k < 8; ++k) {
    const double h = *tick_radius * 1.25 * 1.5 * std::pow(0.8, k);
    const double w = width_at_depth(h);
    double score = w * h;
    if (1.5 * *min_tick_height > h || w < *min_tick_rad)
      score *= 0.25;
    if (score > best) {
      best = score;
      best_w = w;
      best_h = h;
    }
  }
  if (!(best_h / 1.5 > mark_floor()))
    return {0, 0};
  return {best_w, best_h / 1.5};
}

std::pair<double, double> joinery_t::joint_size(const panel_t& panel, const flat_edge_t& edge, bool free_sides) const
{
  return search_joint_size(
    [&](double h) { return max_stretched_ctr_tri_dist(panel, edge, free_sides, *max_gap_fac, h); });
}

std::pair<double, double> joinery_t::joint_size(const panel_t& panel, const joint_map_t& joints,
                                                const flat_edge_t& edge) const
{
  return search_joint_size([&](double h) { return max_stretched_ctr_tri_dist(panel, joints, edge, *max_gap_fac, h); });
}

double joinery_t::max_stretched_ctr_tri_dist(const panel_t& panel, const flat_edge_t& edge, bool free_sides,
                                             double fraction, double depth) const
{
  return stretched_width(
    panel, edge, [&](const flat_edge_t& side) { return free_sides || !panel.boundary.count(side.halfedge / 2); },
    fraction, depth);
}

double joinery_t::max_stretched_ctr_tri_dist(const panel_t& panel, const joint_map_t& joints, const flat_edge_t& edge,
                                             double fraction, double depth) const
{
  return stretched_width(
    panel, edge,
    [&](const flat_edge_t& side) {
      if (!panel.boundary.count(side.halfedge / 2))
        return true;
      const auto it = joints.find(side);
      return it != joints.end() && it->second.neighbour_governs;
    },
    fraction, depth);
}

template <typename SideFree>
double joinery_t::stretched_width(const panel_t& panel, const flat_edge_t& edge, SideFree side_free, double fraction,
                                  double depth) const
{
  const mesh_t& m = *panel.mesh;
  const flat_tri_t& T = panel.flat_tri(m.face_handle(mesh_t::HalfedgeHandle(edge.halfedge)).idx());
  int i0 = -1;
  for (int i = 0; i < 3 && i0 < 0; ++i)
    if (T.edge(m, i).halfedge == edge.halfedge)
      i0 = i;
  KERFWORK_ASSERT_AS(i0 >= 0, "edges[i0] == edge.edge");
  const vec_t<2> A = T.points[i0], B = T.points[(i0 + 1) % 3], K = T.points[(i0 + 2) % 3];
  const vec_t<2> I = incenter(T.points);
  const auto limit = [&](const vec_t<2>& P, const flat_edge_t& side) {
    return side_free(side) ? limit_t{P, K, 2 * *min_gap_pad} : limit_t{P, P + 10.0 * (I - P), *min_gap_pad};
  };
  const limit_t limits[2] = {limit(A, T.edge(m, (i0 + 2) % 3)), limit(B, T.edge(m, (i0 + 1) % 3))};

  const double r0 = fraction * length(B - A) * 0.5;
  const vec_t<2> u = segment_direction(A, B), n = left_normal(u), M = (A + B) / 2.0;
  double r = r0, best = 0, s = 2;
  for (int round = 0; round < 6; ++round) {
    double V = 2 * depth;
    bool hit = false;
    for (const vec_t<2>& start : {M + r * u, M - r * u}) {
      const vec_t<2> end = start + 10 * r * n;
      for (const limit_t& l : limits) {
        vec_t<2> at;
        if (segment_intersection(start, end, l.a, l.b, at) == 1) {
          hit = true;
          V = std::min(V, length(at - start) - l.clearance);
        }
      }
    }
    if (hit && V > depth) {
      best = r;
      if (r == r0)
        break;
      r += r0 / s;
    } else {
      r -= r0 / s;
    }
    s *= 2;
  }
  return best;
}

}  // namespace kerfwork::panel_joinery
