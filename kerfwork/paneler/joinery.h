#pragma once
// The panel joinery interface: what every joinery kind shares when it turns
// the panels of a panel set into flat parts with connecting features along
// their cut edges.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/paneler/joint_room.h"
#include "kerfwork/paneler/panel.h"
#include "kerfwork/paneler/panel_set.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace kerfwork {

class part_t;
class prop_manager;

namespace panel_joinery {

// The joint of one directed border edge (gender kinds): half-length along the
// edge, depth across it, and whether the neighbour's side set the size (the
// male half); a tab joint narrowed to keep its slot's web keeps the width it
// had (0 for one never narrowed), which bounds its flap.
struct gender_info {
  double width = 0;
  double height = 0;
  bool neighbour_governs = false;
  double unnarrowed_width = 0;
};

// Joint map keys: a directed edge by its two vertices.
struct flat_edge_key_hash {
  std::size_t operator()(const flat_edge_t& e) const
  {
    return static_cast<std::uint32_t>(static_cast<std::uint32_t>(e.from.vertex) * 131071u +
                                      static_cast<std::uint32_t>(e.to.vertex) * 524287u);
  }
};
struct flat_edge_key_equal {
  bool operator()(const flat_edge_t& a, const flat_edge_t& b) const
  {
    return a.from.vertex == b.from.vertex && a.to.vertex == b.to.vertex;
  }
};
using joint_map_t = std::unordered_map<flat_edge_t, gender_info, flat_edge_key_hash, flat_edge_key_equal>;

// ---- Shape builders shared by the kinds ----

// The frame of a joint of half-length w and depth h on A -> B: M the
// midpoint, u the unit direction ((1, 0) when A = B), n its left normal (into
// the panel); fits when w and h are not 0 and |B - A| > 3w.
struct joint_frame_t {
  vec_t<2> M, plus_w, minus_w, outside, inside;  // M, M + wu, M - wu, M - hn, M + hn
  vec_t<2> u, n;
  double half_length = 0;  // half of |AB|
  bool fits = false;
};
joint_frame_t joint_frame(double w, double h, const vec_t<2>& A, const vec_t<2>& B);
// Unit vector from a to b; (1, 0) when they coincide.
vec_t<2> segment_direction(const vec_t<2>& a, const vec_t<2>& b);
// pA - n, pB - n, pB + n, pA + n with n = r times the left unit normal.
poly_t rect_along_segment(const vec_t<2>& pA, const vec_t<2>& pB, double r);
// Both ends moved outward by d.
std::pair<vec_t<2>, vec_t<2>> lengthen_segment(const vec_t<2>& a, const vec_t<2>& b, double d);
// The count-gon around the circle, as edge end points p0, p1, p1, p2, ..., p0.
poly_t circle_polygon(const vec_t<2>& centre, double r, int count);
// Rectangles of width t and length f·s, n = ⌊L/s⌋ + 1 of them centred on the
// segment s apart; with clamp the first starts at P0 and the last ends at P1,
// except a lone dash, which then covers the middle fraction f of the row
// (reaching both ends it would cut the row through).
polys_t dash_row(const vec_t<2>& P0, const vec_t<2>& P1, double s, double f, double t, bool clamp);
// dash_row over the fold lengthened by 0.01·s at each end, clamped.
polys_t dash_fold_edge(const vec_t<2>& p0, const vec_t<2>& p1, double s, double f, double t);
// The rectangle of P Q shifted along U between a - b and a + b, three of its
// corners repeated: P + (a-b)U, Q + (a-b)U twice, Q + (a+b)U twice,
// P + (a+b)U twice, P + (a-b)U.
poly_t tongue_slot(const vec_t<2>& P, const vec_t<2>& Q, const vec_t<2>& U, double a, double b);
// A copy without every point whose x and y both lie within 0.0001 of the last
// point kept; the first point always stays.
poly_t drop_close_points(const poly_t& poly);
// Says "DUP POINT <tag>" on the log's output when the last two points are equal.
void check_dup_point(const poly_t& poly, const char* tag);
// The web a hole leaves inside its part: the least distance from its boundary
// to the outline and to the other holes, at most `reach`; 0 when it touches or
// crosses any of them or does not lie inside the outline.
// Cost: the product of the hole's size and the others'.
double hole_web(const poly_t& hole, const poly_t& outline, const polys_t& others, double reach);
// The summed lengths of the edges.
double border_length(const std::vector<flat_edge_t>& edges);
// The text of a fold's angle label for a fold angle in radians.
std::string angle_label_text(double fold_angle);

// The panel across the mesh edge of halfedge h (from the mesh's own faces);
// empty on the mesh border.
panel_ptr tour_across(const panel_set_t& set, const panel_t& panel, int halfedge);

// Operations with a base version here may be overridden by the kinds;
// border_profile and edge_label_anchor belong to the kinds. Geometry that does
// not fit is recorded in error lists, never thrown.
class joinery_t {
public:
  // Binds the live values of its 29 parameters (the 27 joinery keys of
  // panel_joinery_properties.h plus "kerf" and "stock_depth"): each operation
  // reads them at the moment of use, so later changes in the manager are seen.
  // Throws: a missing key makes the constructor throw the manager's
  // data_error.
  joinery_t(std::shared_ptr<const mesh_t> mesh, std::shared_ptr<prop_manager> props);
  virtual ~joinery_t() = default;

  // Stores the set and numbers its tours.
  virtual void bind_panel_set(const panel_set_ptr& set, bool merging);
  // The part of one panel of the bound set (make_part.cpp), the same for every
  // kind: a part_t made with (gap_spacing, min_point_spacing), named by the
  // panel's number ("%d"), whose first polygon is border_profile in blue (cut,
  // perforated or not) with gap gap_size. Then add_holes and, with perforate,
  // add_perforations fill one hole list; when it is not empty
  // holes_as_polygons is asked once and every hole, stripped of points within
  // 0.0001 of the last kept, is installed clockwise in green with gap 0
  // (true) or turned counter-clockwise and subtracted from the part (false, pieces under
  // piece_floor() dropped); then decorate_part; with is_check_thinness, a part still
  // without errors gets its thinness check at stock_depth.
  // Problems go to the part's errors, never thrown: an outline that crosses
  // itself (border_self_intersects_error_t, always first) and one
  // hole_intersects_something_error_t listing every joinery hole that crosses
  // the outline, another hole or itself other than at a shared corner (within
  // 1e-6 of the larger extent). Errors of the geometry services pass through.
  // Cost: the kind's profile, one segment tree over the polygons and holes
  // (n log n) and the Boolean subtraction.
  virtual std::shared_ptr<part_t> make_part(const panel_set_ptr& set, const panel_ptr& panel);
  virtual poly_t border_profile(const panel_ptr& panel) = 0;
  virtual void add_holes(const panel_ptr& panel, polys_t& holes);
  // The panel number label at the candidate point deepest inside seam_line
  // (and inside the part's material, holes and all, when it has polygons),
  // then add_edge_labels; nothing at all for a one-panel set; a
  // couldnt_place_label_error_t on the part when no candidate lies inside,
  // or none deep enough for a label larger than mark_floor (smaller, its
  // strokes mark dots).
  virtual void decorate_part(const panel_set_ptr& set, const panel_ptr& panel, const std::shared_ptr<part_t>& part);
  // The neighbour's number beside every border edge with a panel across it,
  // at the kind's anchor and room (write_edge_number); one with no place on
  // the part's material is left off, and counted for the part.
  virtual void add_edge_labels(const panel_set_ptr& set, const panel_ptr& panel, const std::shared_ptr<part_t>& part);
  // How many numbers add_edge_labels left off `part` for want of a place on
  // its material; forgets them.
  int take_numbers_left_off(const part_t& part);
  // How many numbers add_edge_labels left off `part` because even at their
  // full size they were no larger than mark_floor; forgets them.
  int take_numbers_too_small(const part_t& part);
  // = border_profile, leaving out the errors that drawing reports again.
  virtual poly_t seam_line(const panel_ptr& panel);
  // (x, y, room) for the neighbour's number.
  virtual vec_t<3> edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge) = 0;
  // The perforations of the joint edges and of every fold at least
  // min_perforate_angle steep. A dash that runs out through the outline once
  // (a fold's end) notches it: it comes out of the outline with the
  // bend_notches, for every kind; one that meets the outline more than once
  // or lies outside the part is left out, and so is a dash that would cut a
  // piece off, alone or with the notches and dashes taken before it. A bend
  // notch that would is shortened to the longest run (in steps of at most a
  // quarter of stock_depth) that cuts nothing off, or left out. The
  // dashes inside join the holes, less those that meet a hole already there
  // (a joinery hole, or a dash kept before) or the notched outline.
  virtual void add_perforations(const panel_ptr& panel, const std::shared_ptr<part_t>& part, polys_t& holes);
  // Room the bends need at the panel's edges, to come out of its outline
  // (none by default).
  virtual polys_t bend_notches(const panel_ptr& panel);
  virtual void perforate_joint_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part,
                                    const flat_edge_t& edge, polys_t& holes);
  // A dash row, or one slot with full_perforate, then the angle label.
  virtual void perforate_fold_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, int edge,
                                   polys_t& holes);
  virtual bool holes_as_polygons() const { return false; }
  // The run's report on the webs its holes left, once for the parts made
  // since the set was bound: for a kind whose holes keep their shape
  // whatever the stock (rivet), the thinnest web when it is thinner than the
  // stock; null otherwise and by default.
  virtual std::shared_ptr<error_t> thin_web_error() const { return nullptr; }
  // The least piece a cut keeps: a crumb of the stock (crumb_area) is dust no
  // cutter makes, and nothing under 0.0001 is kept on the thinnest stock.
  double piece_floor() const { return std::max(0.0001, crumb_area(*stock_depth)); }
  // The least mark a pen or a laser draws as a line: shorter, a stroke or a
  // label marks a dot. A hundredth of the stock's depth.
  double mark_floor() const { return 0.01 * *stock_depth; }
  // The web a joinery hole that lies beside its edge (a slot, a lace hole)
  // keeps to everything else its part cuts: the depth of the flap the
  // joinery is sized for (tick_radius), but not more than the stock is thick,
  // and a dot more, which the plans may take off where they draw two points
  // of the outline a dot apart as one.
  double slot_web() const { return std::min(*tick_radius, *stock_depth) + dot_length; }
  // "M150", "V150", "180" ...
  virtual void label_edge_angle(const panel_ptr& panel, const std::shared_ptr<part_t>& part, const flat_edge_t& edge);

  // The (half-length, depth) of a joint on an edge: (tick_radius, tick_radius)
  // with is_use_tick_radius, else the best of eight depths by width × depth (a
  // quarter for depths under 1.5 × min_tick_height or widths under
  // min_tick_rad); (0, 0) when nothing fits, or when the joint would be no
  // deeper than mark_floor (no cutter makes it: the edge stays straight).
  std::pair<double, double> joint_size(const panel_t& panel, const flat_edge_t& edge, bool free_sides) const;
  std::pair<double, double> joint_size(const panel_t& panel, const joint_map_t& joints, const flat_edge_t& edge) const;
  // The largest half-length, found by six bisection probes, whose probes reach
  // past depth h inside the edge's flat triangle before meeting a limit.
  double max_stretched_ctr_tri_dist(const panel_t& panel, const flat_edge_t& edge, bool free_sides, double fraction,
                                    double depth) const;
  double max_stretched_ctr_tri_dist(const panel_t& panel, const joint_map_t& joints, const flat_edge_t& edge,
                                    double fraction, double depth) const;

  std::shared_ptr<const mesh_t> mesh;
  std::shared_ptr<prop_manager> props;
  panel_set_ptr panel_set;

  const bool *is_use_tick_radius, *perforate, *full_perforate, *is_bw, *is_label_angles;
  const double *seam_tick_spacing, *seam_tick_min_offset, *seam_label_spacing, *seam_radius, *seam_tooth_radius,
    *seam_outer_tooth_scale, *joint_spacing, *perforation_spacing, *perforation_fraction, *multitab_fraction, *kerf,
    *stock_depth, *tick_radius, *hole_radius, *max_gap_fac, *min_tick_height, *min_tick_rad, *min_gap_pad,
    *label_scale, *gap_size, *gap_spacing, *min_point_spacing, *min_perforate_angle;
  const bool* is_check_thinness;

protected:
  // The unfolding_hair of the bound set's panels, measured once for their
  // mesh.
  unfolding_hair_t hair_of;
  // The width a slot along the fold at `halfedge` needs for the stock to close
  // the fold's angle: stock_depth / tan(angle / 2). 0 where the faces lie back
  // to back (angle 0), which no slot of any width closes.
  double bend_slot_width(int halfedge) const;
  // Writes `text` for the edge, running back along it, sized by `room` as
  // add_edge_labels sizes it, centred on `at`; where the edge was left
  // straight (no room), at the size of a joint of tick_radius, just inside
  // the edge. A part with polygons takes the number only where its strokes
  // stand on its material, a twentieth of its size clear of every cut
  // (strokes_on_material: no stroke in a hole, such as the slot of the
  // joint, across a cut or off the part): else it goes further into the
  // panel, a quarter of its height at a time, up to four heights and two
  // stock depths, at each depth also beside its place along the edge (half
  // its length at a time, as far, within the edge's ends), then the same at
  // 3/4 and 1/2 of its size; no step is finer than half of mark_floor, and a
  // size no larger than mark_floor is not tried (its strokes mark dots).
  // When no place holds it, nothing is added and the number is counted as
  // left off the part (take_numbers_left_off), or as too small
  // (take_numbers_too_small) when its full size is no larger than mark_floor.
  // Cost: set by the mark floor, not by the number's size: at most about
  // 420 depths, each with at most 800 + 1600 x height / stock_depth places
  // along the edge, a size. `material`: the tree of the
  // part's polygons, null for a part without any (every number stands at
  // `at`).
  void write_edge_number(part_t& part, const abb_tree_t<2, 1>* material, const std::string& text,
                         const flat_edge_t& edge, const vec_t<2>& at, double room);
  // Draws the line `polyline` (a seam line, a mark at a joint) on the part
  // where it stands on its material (polyline_on_material): broken where it
  // runs over a hole or off the part, and without pieces of no more than
  // mark_floor, which mark a dot. `material`: the tree of the part's
  // polygons, null for a part without any (the line is drawn whole).
  void draw_on_material(part_t& part, const abb_tree_t<2, 1>* material, const poly_t& polyline,
                        const vec_t<3>& color) const;
  // The dash row of a fold without the full-width slot, then its label.
  void perforate_fold_edge_dashes(const panel_ptr& panel, const std::shared_ptr<part_t>& part, int edge,
                                  polys_t& holes);

private:
  std::map<const part_t*, int> numbers_left_off_, numbers_too_small_;
  template <typename Width>
  std::pair<double, double> search_joint_size(Width width_at_depth) const;
  template <typename SideFree>
  double stretched_width(const panel_t& panel, const flat_edge_t& edge, SideFree side_free, double fraction,
                         double depth) const;
};

}  // namespace panel_joinery
}  // namespace kerfwork
