#pragma once
// kerfwork::part_t: one flat part cut from sheet stock, as coloured closed
// polygons with holding-gap lengths, label strokes, and the errors found while
// it was made. Parts are held through std::shared_ptr by all their users.
//
// Colours are compared exactly:
//   red   (1, 0, 0)  label strokes only; install_polygon refuses it
//   green (0, 1, 0)  holes (clockwise, gap 0)
//   blue  (0, 0, 1)  outer cut outline made by polygons_to_parts
// `box` covers the polygons (not the labels); its min corner is the part's
// drawing origin, so a point p is drawn at p - box.min.
//
// Invariants: polygons, colors and gaps have one entry per polygon;
// labels and label_colors one per label; after union_polygons or
// subtract_polygons the polygon of largest signed area stands first.
//
// Angles of rotate and best_rotation are radians; the angle of print_at is
// degrees, the plotter's unit. add_label and print_at need the stroke font and
// the plotter and are defined with the drawing code (kerfwork/layout/
// part_print.cpp); everything else here is plain geometry.
//
// Failures: violated preconditions go through KERFWORK_ASSERT and throw
// data_error, leaving the part as it was up to the failing step. Problems the
// user must see (split parts, thin regions) are appended to `errors` instead.
// Costs: the Booleans and offsets of split_polygons.h and polygon_offset.h;
// polygons_to_parts tests each polygon against the larger ones whose box holds
// its first point, at a point off their boundary (a distance to each, and
// rarely more).

#include "kerfwork/base/error.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/poly.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kerfwork {

class plotter_t;

class part_t {
public:
  part_t(double gap_spacing, double min_point_spacing);

  // Appends the polygon with its colour and holding-gap length (0: cut
  // without gaps) and recomputes `box`; a polygon of two or fewer points is
  // ignored. Red fails the assertion "color != vec_t<3>(1,0,0)".
  void install_polygon(const poly_t& poly, const vec_t<3>& color, double gap);

  void add_label_polyline(const poly_t& polyline, const vec_t<3>& color);
  // The text's stroke-font strokes in red, centred horizontally on (x, y)
  // along the direction (dir_x, dir_y), the font scaled by 0.8 * size.
  void add_label(const std::string& text, double x, double y, double size, double dir_x, double dir_y);

  // Turns polygons and labels about `centre` (radians, counter-clockwise) and
  // recomputes `box`. Without a centre: about the box centre ((0, 0) for a
  // part without polygons).
  void rotate(double angle, const vec_t<2>& centre);
  void rotate(double angle);

  // polygons := polygons united with `other`. Positive pieces take the first
  // polygon's colour and gap, the others become green holes with gap 0; the
  // largest piece moves to the front; more than one positive piece appends a
  // split_part_error_t, unless the part holds one already. Needs a polygon
  // ("polygons.size()").
  void union_polygons(const polys_t& other);

  // polygons := polygons minus `cut`; when min_area is not 0, connected
  // components (outline with its holes) of smaller signed area are dropped.
  // Recolours and reports as union_polygons. `box` is kept, so the drawing
  // origin does not move. Needs a counter-clockwise first polygon; after it
  // green, gap-0 holes and the other pieces of a part already split.
  void subtract_polygons(const polys_t& cut, double min_area);

  // Every polygon without its spikes of no width (without_turn_backs within
  // `width`): a cutter would cut each out and back along one line, and the
  // plans, rounded or turned, draw the return a hair aside, across the way
  // out. A polygon left with fewer than three points goes, with its colour
  // and gap. With `spikes_only` the points within `width` of the one kept
  // before are taken as one first, and a polygon with no spike left to drop
  // then stays as it is, those points and all. `box` is kept. Cost: linear
  // in the points.
  void drop_spikes(double width, bool spikes_only = false);

  // Moves every polygon's edges `distance` to its outside: for a positive
  // distance counter-clockwise outlines grow and clockwise holes shrink, so
  // a cut 2 x distance wide along them leaves the part at its size (kerf
  // compensation). Corners are mitred (limit 2), without the loops and the
  // spurs of no width that edges shorter than the distance beside concave
  // corners leave (miter_offset_polygons); the result is cleaned by
  // split_polygons, so holes that close up vanish, and coloured as
  // union_polygons colours it; `box` is recomputed. Labels stay. A part
  // without polygons, or a distance of 0, is left as it is.
  void offset_polygons(double distance);

  // Appends a thin_part_error_t holding the regions where the part is
  // narrower than 2 * width (the whole part when no disc of radius width fits
  // anywhere in it, measured to 1 % of the width); nothing else changes.
  void check_thinness(double width);

  // Draws the part with its box min corner at `offset` (inches), turned by
  // `angle` degrees about that corner, everything times `scale`. Only
  // polygons whose colour is in `filter` (and whose red is not negative) are
  // drawn, each cut into holding-gap pieces and thinned (thinned()); labels only when red is in the filter (then their
  // count must match label_colors: "labels.size() == label_colors.size()",
  // checked before anything is drawn), each without points that print
  // alike or lie nearer than a thousandth of a millimetre (a dot on any
  // plan), and not at all where it is no longer than that. Throws
  // data_error "no drawn loop turns back along itself" (before drawing a
  // line) when a drawn loop or piece, other than a dash of two points, has a
  // corner at which it turns back along itself within the plotters' digits
  // (turn_back_count): a spike of no width, that some step left. Push and
  // pop stay balanced. A part
  // that is not part_is_finite, or a position, angle or scale that is not
  // finite, draws nothing.
  void print_at(plotter_t& plotter, const vec_t<2>& offset, double angle, double scale,
                const std::vector<vec_t<3>>& filter) const;

  // A piece of an outline as print_at draws it: without points nearer than
  // min_point_spacing to the one kept before, or than a thousandth of a
  // millimetre (a dot, which no cutter tells from a point) or a millionth of
  // the box's larger side (at least 1.5e-6, so that no two print alike to the
  // plans' six decimals) when that is more, nor the last one kept before the
  // piece's end when it lies within that distance of the end (the end is
  // always drawn), and empty (nothing drawn) when every point lies within
  // that distance of the first; but when dropping the points
  // min_point_spacing asks for makes the piece cross itself (taken as
  // closed) and keeping them does not, or turn back along itself at more
  // corners (turn_back_count within the distance above), carries its cut
  // across a label point, or leaves a closed piece its first point alone,
  // only the nearer ones go.
  // Costs two self-crossing tests, two linear turn-back counts and a test of
  // the label points near each stretch thinned when min_point_spacing drops
  // more.
  poly_t thinned(const poly_t& piece) const;

  std::string name;
  bool flipped = false;
  double gap_spacing;
  double min_point_spacing;
  polys_t polygons;
  std::vector<vec_t<3>> colors;
  std::vector<double> gaps;
  polys_t labels;
  std::vector<vec_t<3>> label_colors;
  box_t<2> box;
  errors_t errors;
  // Parts this one interlocks with; weak, so interlocked parts do not keep
  // each other alive.
  std::vector<std::weak_ptr<part_t>> neighbors;
  // Where dowels, biscuits and connectors join the part.
  std::vector<vec_t<2>> joint_points;
  // The part this piece was split from, if any.
  std::shared_ptr<part_t> parent;
  // Carried for the callers; no operation here reads or writes them.
  polys_t aux_polygons;
  std::vector<std::vector<double>> aux_lists;

private:
  void recompute_box();
  void recolor_largest_first(const vec_t<3>& color0, double gap0);
};

// Joinery or a cut left more than one positive piece of material.
class split_part_error_t : public error_t {
public:
  std::string message() const override;
};

// The part is narrower than twice the thinness width inside `thin_regions`.
class thin_part_error_t : public error_t {
public:
  explicit thin_part_error_t(polys_t regions) : thin_regions(std::move(regions)) {}
  std::string message() const override;
  void transform(const mat_t<3, 3, double>& m) override;

  polys_t thin_regions;
};

// A coordinate of the part that is not a finite number (degenerate input
// upstream): the layouts leave the part out (finite_parts.h in
// kerfwork/layout) and no plotter draws it.
class non_finite_part_error_t : public error_t {
public:
  std::string message() const override;
};

// The crumb size: a square of a quarter of the stock's thickness, dust no
// cutter makes (1 mm² on 4 mm stock). Pieces no larger are dropped from
// slices and panels alike.
inline double crumb_area(double stock_depth) { return stock_depth * stock_depth / 16; }

// Whether every point of the part's polygons and labels is a finite number.
// O(points).
bool part_is_finite(const part_t& part);

// Takes off the part's label strokes whose entry in `drop` is set (one per
// stroke), keeping the others, with their colours, in order.
void erase_labels(part_t& part, const std::vector<bool>& drop);

// Whether the strokes [first, end) lie on the material whose edges (outlines
// and holes) the tree holds (polygon_segment_tree): every point inside it
// and at least `clearance` from every edge, no stroke meeting an edge, and
// none of no length (a stroke whose points all coincide marks nothing). Text
// standing so is engraved on the part; any other would stand in a hole that
// falls out, across a cut, or beside the part. An empty range lies on
// anything. Costs a point test, and a nearest-edge and a segment query per
// stroke piece.
bool strokes_on_material(const abb_tree_t<2, 1>& material, const polys_t& strokes, std::size_t first,
                         std::size_t end, double clearance = 0);

// The pieces of `polyline` that lie on the material whose edges (outlines
// and holes) the tree holds (polygon_segment_tree): the polyline is cut
// where it crosses an edge, and a piece is kept where its middle lies inside
// the material and it is longer than `min_length` (shorter, a pen or a laser
// marks a dot); it is cut too at a corner on an edge, and an end on an edge
// (or nearer than `min_length`) steps back along its piece to `min_length`
// clear of it. A line drawn so never runs over a hole that falls out, across
// a cut or beside the part. Costs a segment query and a nearest-edge query
// per polyline segment and a point test per piece.
polys_t polyline_on_material(const abb_tree_t<2, 1>& material, const poly_t& polyline, double min_length);

// One part per outer boundary (level 0 of the nesting, islands in holes
// included) with the holes directly inside it, in order of their outer
// polygon. Zero-area polygons are dropped; outlines become counter-clockwise
// and blue with gap `gap_size`, holes clockwise and green with gap 0. The
// polygons must not cross; they may touch. Whether one lies inside another
// is told at a point of it more than a millionth of the other's box off the
// other's boundary (its first point, else another corner or an edge's
// middle), so a hole that touches its outline at a point, as the region
// arithmetic leaves it, stays that outline's hole.
std::vector<std::shared_ptr<part_t>> polygons_to_parts(polys_t polys, double gap_spacing, double gap_size,
                                                       double min_point_spacing);
// The same with the model's gap_spacing, first gap and min_point_spacing; the
// model needs a polygon ("model->gaps.size()").
std::vector<std::shared_ptr<part_t>> polygons_to_parts(const std::shared_ptr<part_t>& model, polys_t polys);

// Of the 19 turns 0, 10, ..., 180 degrees (returned in radians), the first
// whose box is at least as wide as tall and has the least area (starting
// from 1e8); 0 when none qualifies, e.g. for an empty polygon.
double best_rotation(poly_t poly);

// The polyline without points closer than `distance` to the last kept one;
// the first and last points always stay (one point comes back twice). Needs a
// point ("poly.size()").
poly_t thin_poly(const poly_t& poly, double distance);

// The narrowest cut a tool makes, in inches: the engine's default kerf, the
// full width of the cutting tool. Material joined by less, or a sliver of a
// hole no longer, is taken by any cut.
constexpr double least_cut = 0.002;

// A thousandth of a millimetre, in inches (the engine's length): a cut or a
// label stroke, or a step of one, shorter than this marks a dot on any plan,
// whatever digits it prints, and two sides of a loop nearer than this are one
// line to a cutter. The stroke font's strokes and the lines cut to a part's
// material are all far longer.
constexpr double dot_length = 1e-3 / 25.4;

// The distance within which two points of a part in `box` are one point on
// the plans (part_print.cpp): a millionth of the box's larger side, and at
// least a millionth and a half of an inch, the plans' last digits. A loop
// with a slot or a spike narrower than this is drawn turning back along
// itself.
double same_point(const box_t<2>& box);

// The width within which two sides of a loop of a part in `box` are one
// line on the plans however the layouts turn the part: a dot, or the
// same_point of the box turned any way (a millionth of its diagonal, which
// no side of a turned box exceeds) where that is more. A step that drops the
// spikes of no width of a part's loops drops those within this width, so that
// no turn leaves one that print_at refuses as turning back along itself.
double line_width_on_plans(const box_t<2>& box);

// The closed polygon cut into open polylines: `spacing` of cut, then `gap`
// left standing, and so on, walking from the last point along the closing
// edge first. Gap 0 gives the closed polygon (first point repeated); an empty
// polygon gives no polyline. A gap
// other than 0 must be positive and the spacing not negative
// ("gap > 0 && spacing >= 0"), or the walk would never end.
polys_t gap_polygon(poly_t poly, double spacing, double gap);

// "[[[0,0], [1,0], [0,1]]]": polygons and points bracketed, separated by
// ", ", numbers in the stream's default format.
std::string polygon_string(const polys_t& polys);

}  // namespace kerfwork
