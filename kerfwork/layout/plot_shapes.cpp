#include "kerfwork/layout/plot_shapes.h"

#include <algorithm>

namespace kerfwork {

const vec_t<3> sheet_frame_color(1, 0, 1);

namespace {

constexpr double mark_length = 0.5;

// The frame rectangle's lower-left and upper-right corners: the margin is
// split between the two sides of the frame line.
struct frame_t {
  vec_t<2> lo, hi;
};

frame_t frame_rectangle(const vec_t<2>& corner, const vec_t<2>& size, const vec_t<2>& margin)
{
  return {corner - margin / 2.0, corner + size + margin / 2.0};
}

poly_t offset_by(poly_t polyline, const vec_t<2>& corner)
{
  for (vec_t<2>& p : polyline)
    p += corner;
  return polyline;
}

void plot_frame_paths(plotter_t& plotter, const polys_t& paths, double scale)
{
  plotter.set_color(sheet_frame_color);
  for (const poly_t& path : paths)
    plot_polyline(plotter, path, scale, vec_t<2>(0, 0));
}

}  // namespace

void plot_polyline(plotter_t& plotter, const poly_t& polyline, double scale, const vec_t<2>& origin)
{
  plotter.new_path(polyline);
  for (const vec_t<2>& p : polyline)
    plotter.point((p - origin) * scale);
  plotter.stroke();
}

void plot_rectangle(plotter_t& plotter, double corner_x, double corner_y, double width, double height,
                    double margin_x, double margin_y, double scale)
{
  const frame_t f = frame_rectangle({corner_x, corner_y}, {width, height}, {margin_x, margin_y});
  plot_frame_paths(plotter, {{f.lo, {f.hi.x(), f.lo.y()}, f.hi, {f.lo.x(), f.hi.y()}, f.lo}}, scale);
}

void plot_corner_marks(plotter_t& plotter, const vec_t<2>& corner, const vec_t<2>& size,
                       const vec_t<2>& margin, double scale)
{
  const frame_t f = frame_rectangle({0, 0}, size, margin);
  // Each L: the end of the horizontal arm, the frame corner, the end of the
  // vertical arm; the arms point along the frame, away from the corner.
  const struct {
    vec_t<2> at;
    double dx, dy;
  } corners[] = {
    {f.lo, 1, 1},
    {{f.hi.x(), f.lo.y()}, -1, 1},
    {f.hi, -1, -1},
    {{f.lo.x(), f.hi.y()}, 1, -1},
  };
  polys_t marks;
  for (const auto& c : corners) {
    const poly_t mark = {c.at + vec_t<2>(c.dx * mark_length, 0), c.at,
                         c.at + vec_t<2>(0, c.dy * mark_length)};
    marks.push_back(offset_by(mark, corner));
  }
  plot_frame_paths(plotter, marks, scale);
}

void plot_notched_frame(plotter_t& plotter, const vec_t<2>& corner, const vec_t<2>& size,
                        const vec_t<2>& margin, double scale)
{
  const frame_t f = frame_rectangle({0, 0}, size, margin);
  const double k = 0.5 * std::min(margin.x(), margin.y());
  const double top_notch_x = 0.75 * size.x();
  const double left_notch_y = 0.25 * size.y();
  const poly_t frame = {
    f.lo,
    {f.hi.x(), f.lo.y()},
    f.hi,
    // A V into the top edge.
    {top_notch_x + k, f.hi.y()},
    {top_notch_x, f.hi.y() - k},
    {top_notch_x - k, f.hi.y()},
    {f.lo.x(), f.hi.y()},
    // A double V into the left edge.
    {f.lo.x(), left_notch_y + 2 * k},
    {f.lo.x() + k, left_notch_y + k},
    {f.lo.x(), left_notch_y},
    {f.lo.x() + k, left_notch_y - k},
    {f.lo.x(), left_notch_y - 2 * k},
    f.lo,
  };
  plot_frame_paths(plotter, {offset_by(frame, corner)}, scale);
}

}  // namespace kerfwork
