// The drawing side of kerfwork::part_t (declared in kerfwork/geom/part.h):
// label text in the stroke font, and printing through a plotter. They live
// here because geometry sits below the plotting code.

#include "kerfwork/base/assert.h"
#include "kerfwork/base/mat.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/turn_backs.h"
#include "kerfwork/layout/plot_shapes.h"
#include "kerfwork/layout/plot_text.h"
#include "kerfwork/layout/plotter.h"

#include <algorithm>
#include <cmath>

namespace kerfwork {

namespace {

const vec_t<3> label_color(1, 0, 0);

// Stroke-font point q goes to (x, y) + R(a) (0.8 size (q - (w/2, 0))): the
// text is centred on the point along its direction, its origin line through
// the point.
mat_t<3, 3, double> label_matrix(const std::string& text, double x, double y, double size, double angle)
{
  const double width = text_width(text, 0.3);
  mat_t<3, 3, double> m = mat_t<3, 3, double>::id();
  m.translate(x, y);
  m.rotate(angle);
  m.scale(0.8 * size, 0.8 * size);
  m.translate(-0.5 * width, 0);
  return m;
}

bool drawn(const vec_t<3>& color, const std::vector<vec_t<3>>& filter)
{
  // A negative red hides a polygon whatever the filter says.
  return color.x() >= 0 && list_contains(color, filter);
}

// A drawn piece taken as closed; a closed piece repeats its first point at
// its end, which is no edge of its own.
bool crosses_itself(poly_t piece)
{
  if (piece.size() > 3 && piece.front() == piece.back())
    piece.pop_back();
  return poly_self_intersects(piece);
}

// The least distance between two points drawn one after the other on a part
// in `box`: a dot, or more where they would print alike (same_point).
double drawn_dot(const box_t<2>& box) { return std::max(same_point(box), dot_length); }

// The loops (by polygon) whose drawn pieces cross or touch those of another
// loop, both within `same` of each other counting as touching.
std::vector<bool> loops_meeting(const std::vector<polys_t>& drawn, double same)
{
  std::vector<segment_t> edges;
  std::vector<std::size_t> owner;
  for (std::size_t i = 0; i < drawn.size(); ++i)
    for (const poly_t& piece : drawn[i])
      for (std::size_t k = 0; k + 1 < piece.size(); ++k) {
        edges.push_back({piece[k], piece[k + 1]});
        owner.push_back(i);
      }
  std::vector<bool> meeting(drawn.size(), false);
  if (edges.empty())
    return meeting;
  const abb_tree_t<2, 1> tree(edges);
  std::vector<const abb_leaf_t<2, 1>*> near;
  const vec_t<2> reach(same, same);
  for (std::size_t e = 0; e < edges.size(); ++e) {
    near.clear();
    const box_t<2> box = bounding_box(edges[e]);
    tree.query_box(box_t<2>(box.min - reach, box.max + reach), near);
    for (const abb_leaf_t<2, 1>* leaf : near) {
      const std::size_t f = static_cast<std::size_t>(leaf->index);
      if (owner[f] == owner[e] || (meeting[owner[e]] && meeting[owner[f]]))
        continue;
      if (segments_meet(edges[e], edges[f], same))
        meeting[owner[e]] = meeting[owner[f]] = true;
    }
  }
  return meeting;
}

// The piece without the points nearer than `distance` to the one kept
// before (thin_poly), nor the last one kept before its end when that lies
// nearer than `same` to the end: the end is always drawn, and an edge to it
// from a point printed alike would be a cut of no length.
poly_t thin_to(const poly_t& piece, double distance, double same)
{
  poly_t out = thin_poly(piece, distance);
  while (out.size() > 2 && length_squared(out[out.size() - 2] - out.back()) < same * same)
    out.erase(out.end() - 2);
  return out;
}

// Whether drawing the piece without the points nearer than `spacing` to the
// one kept before carries its cut across a label point. Between two points
// kept, the straight edge drawn and the points dropped enclose what moves to
// the other side of the cut (material cut away at a corner cut short, up to
// `spacing` from the edge); a label point inside an odd number of those loops
// would stand across the cut or off the part, and so would a stroke over
// such an edge. Each loop is tried on the points in its box only.
bool cuts_across_labels(const poly_t& piece, double spacing, const polys_t& labels)
{
  if (labels.empty() || piece.size() < 3)
    return false;
  std::vector<poly_t> moved;
  std::size_t kept = 0;
  for (std::size_t i = 1; i < piece.size(); ++i) {
    if (i + 1 < piece.size() && length_squared(piece[i] - piece[kept]) < spacing * spacing)
      continue;
    if (i > kept + 1)
      moved.emplace_back(piece.begin() + std::ptrdiff_t(kept), piece.begin() + std::ptrdiff_t(i) + 1);
    kept = i;
  }
  if (moved.empty())
    return false;
  std::vector<box_t<2>> boxes;
  for (const poly_t& loop : moved)
    boxes.push_back(bounding_box(loop));
  for (const poly_t& stroke : labels)
    for (std::size_t j = 0; j < stroke.size(); ++j) {
      const vec_t<2>& p = stroke[j];
      bool across = false;
      for (std::size_t k = 0; k < moved.size(); ++k) {
        if (boxes[k].contains(p) && point_inside_polygon(moved[k], p))
          across = !across;
        // A stroke over the edge drawn is across the cut too, wherever its
        // points lie (one a hair off the outline, the next inside the part).
        if (j > 0 && segments_meet({stroke[j - 1], p}, {moved[k].front(), moved[k].back()}, 0))
          return true;
      }
      if (across)
        return true;
    }
  return false;
}

// The piece as drawn without thinning to the point spacing: points within
// `same` of each other taken as one (thin_to); empty when it is a point, or
// a speck: a closed loop of more than two points (more than a dash) that
// comes to two nearer than least_cut, a sliver of a hole that drawn out and
// back would be a slit and that any cut round it takes whole (a dash of a
// perforation is longer).
poly_t unthinned(const poly_t& piece, double same)
{
  poly_t fine = thin_to(piece, same, same);
  if (fine.size() <= 2 && (fine.size() < 2 || length_squared(fine.front() - fine.back()) < same * same))
    return {};
  if (piece.size() > 3 && piece.front() == piece.back() && fine.size() <= 3 &&
      length_squared(fine[1] - fine[0]) < least_cut * least_cut)
    return {};
  return fine;
}

// A millionth of a part's side `side` long, printed to the plotters' digits,
// the edge between two points could turn back on itself; and on a small
// part, points nearer than the plans' last digit (a millionth of an inch,
// either coordinate) would print alike, an edge of no length.
double same_point_of_side(double side) { return std::max(1e-6 * side, 1.5e-6); }

}  // namespace

double same_point(const box_t<2>& box) { return same_point_of_side(std::max(box.dims().x(), box.dims().y())); }

double line_width_on_plans(const box_t<2>& box) { return std::max(same_point_of_side(length(box.dims())), dot_length); }

void part_t::add_label(const std::string& text, double x, double y, double size, double dir_x, double dir_y)
{
  const std::size_t first = labels.size();
  plot_text(label_matrix(text, x, y, size, std::atan2(dir_y, dir_x)), text, labels);
  label_colors.insert(label_colors.end(), labels.size() - first, label_color);
}

poly_t part_t::thinned(const poly_t& piece) const
{
  // Points a millionth of the part's size apart are one point: printed to the
  // plotters' digits (same_point); so are points a dot apart, which no cutter
  // tells apart; and a piece within that distance of its first point is a
  // point: no cut.
  const double dot = drawn_dot(box);
  poly_t fine = unthinned(piece, dot);
  if (fine.empty())
    return {};
  if (min_point_spacing <= dot)
    return fine;
  // Thinning cuts corners; where that crosses the outline (a corner by a
  // narrow place), the piece keeps its points. So does a closed loop that
  // thinning would flatten (a sliver narrower than the spacing, left a slit
  // cut out and back or wound the other way).
  poly_t coarse = thin_to(piece, min_point_spacing, dot);
  if (crosses_itself(coarse) && !crosses_itself(fine))
    return fine;
  // Nor may a corner cut short beside a sliver leave the way back within a
  // hair of the way out: a spike the plans would draw across itself.
  if (turn_back_count(coarse, same_point(box)) > turn_back_count(fine, same_point(box)))
    return fine;
  // A loop all within the spacing of its first point thins to that point,
  // which would print as a cut of no length: it keeps its points a dot apart.
  if (coarse.size() <= 2 && length_squared(coarse.front() - coarse.back()) < dot * dot)
    return fine;
  // Labels were placed against the part's own outline, clear of it: a corner
  // cut short must not leave one across the cut.
  if (cuts_across_labels(piece, min_point_spacing, labels))
    return fine;
  if (piece.size() > 3 && piece.front() == piece.back()) {
    const double before = signed_poly_area(fine), after = signed_poly_area(coarse);
    const vec_t<2> size = bounding_box(polys_t{fine}).dims();
    const bool encloses = std::abs(before) > same_point(box) * std::max(size.x(), size.y());
    if (encloses && ((before > 0) != (after > 0) || std::abs(after) < 0.5 * std::abs(before)))
      return fine;
  }
  return coarse;
}

void part_t::print_at(plotter_t& plotter, const vec_t<2>& offset, double angle, double scale,
                      const std::vector<vec_t<3>>& filter) const
{
  // No plan may carry a number that is not finite: such a part is left out
  // of the layouts and told of there, and never drawn.
  if (!part_is_finite(*this) || !std::isfinite(offset.x()) || !std::isfinite(offset.y()) || !std::isfinite(angle) ||
      !std::isfinite(scale))
    return;
  // Checked before the first push so that a failure leaves the plotter's
  // state stack as it was.
  const bool with_labels = list_contains(label_color, filter);
  if (with_labels)
    KERFWORK_ASSERT(labels.size() == label_colors.size());

  plotter.push();
  try {
    plotter.translate(offset * scale);
    if (angle != 0)
      plotter.rotate(angle);
    // Each loop thinned on its own; but thinning cuts corners, and where a
    // loop then meets another (an outline drawn across a hole a hair inside
    // it) the loops that were thinned keep their points, until none meet
    // that did not meet before.
    const double same = same_point(box), dot = drawn_dot(box);
    std::vector<polys_t> pieces(polygons.size()), lines(polygons.size());
    std::vector<bool> shown(polygons.size(), false), fine(polygons.size(), true);
    for (std::size_t i = 0; i < polygons.size(); ++i) {
      if (!(shown[i] = drawn(colors[i], filter)))
        continue;
      pieces[i] = gap_polygon(polygons[i], gap_spacing, gaps[i]);
      for (const poly_t& piece : pieces[i]) {
        lines[i].push_back(thinned(piece));
        fine[i] = fine[i] && lines[i].back() == unthinned(piece, dot);
      }
    }
    for (bool changed = !std::all_of(fine.begin(), fine.end(), [](bool f) { return f; }); changed;) {
      changed = false;
      const std::vector<bool> meeting = loops_meeting(lines, same);
      for (std::size_t i = 0; i < polygons.size(); ++i)
        if (meeting[i] && !fine[i]) {
          for (std::size_t k = 0; k < pieces[i].size(); ++k)
            lines[i][k] = unthinned(pieces[i][k], dot);
          fine[i] = changed = true;
        }
    }
    // No loop reaches the plotters turning back along itself (a spike of no
    // width, cut out and back, which the plan draws across itself): every
    // step that changes a loop leaves none, and one a new step leaves fails
    // here rather than in a plan. A dash, a loop of two points, is such a cut
    // by design.
    for (std::size_t i = 0; i < polygons.size(); ++i)
      for (const poly_t& line : lines[i]) {
        const bool dash = line.size() == 3 && line.front() == line.back();
        KERFWORK_ASSERT_AS(dash || turn_back_count(line, same) == 0, "no drawn loop turns back along itself");
      }
    for (std::size_t i = 0; i < polygons.size(); ++i) {
      if (!shown[i])
        continue;
      plotter.set_color(colors[i]);
      for (const poly_t& line : lines[i])
        if (!line.empty())
          plot_polyline(plotter, line, scale, box.min);
    }
    // A stroke, or a step of one, that prints as a point marks nothing: it
    // is not drawn.
    if (with_labels)
      for (std::size_t j = 0; j < labels.size(); ++j) {
        const poly_t stroke = labels[j].empty() ? poly_t() : unthinned(labels[j], dot);
        if (stroke.size() < 2)
          continue;
        plotter.set_color(label_colors[j]);
        plot_polyline(plotter, stroke, scale, box.min);
      }
  } catch (...) {
    // A bad gap length fails inside the drawing; the caller's plotter
    // state must still be restored.
    plotter.pop();
    throw;
  }
  plotter.pop();
}

}  // namespace kerfwork
