#pragma once
// Polylines and sheet frames drawn through a plotter.
//
// plot_polyline draws one open path: new_path, then every point as
// (p - origin) * scale, then stroke; an empty polyline gives an empty path.
// A closed outline repeats its first point at the end.
//
// The frames are drawn in sheet_frame_color, magenta (1, 0, 1), the colour
// of whatever outlines a sheet (a layer of its own in DXF, never cut), set
// once through the plotter, in drawing units (inches) times `scale`. For a
// sheet at corner p with size s and margin m, the frame rectangle runs from p - m/2 to p + s + m/2:
// - plot_rectangle: that rectangle, one closed path of five points;
// - plot_corner_marks: four L-shaped paths with arms 0.5 long lying on the
//   rectangle, lower-left, lower-right, upper-right, upper-left;
// - plot_notched_frame: the rectangle as one closed path of 13 points with a V
//   notch into the top edge at three quarters of the width and a double V
//   into the left edge at a quarter of the height (notch depth k, half the
//   smaller margin), which show which way up a cut sheet lies.
// Nothing is returned or thrown; each costs one plotter call per point.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/layout/plotter.h"

namespace kerfwork {

extern const vec_t<3> sheet_frame_color;

void plot_polyline(plotter_t& plotter, const poly_t& polyline, double scale, const vec_t<2>& origin);

void plot_rectangle(plotter_t& plotter, double corner_x, double corner_y, double width, double height,
                    double margin_x, double margin_y, double scale);
void plot_corner_marks(plotter_t& plotter, const vec_t<2>& corner, const vec_t<2>& size,
                       const vec_t<2>& margin, double scale);
void plot_notched_frame(plotter_t& plotter, const vec_t<2>& corner, const vec_t<2>& size,
                        const vec_t<2>& margin, double scale);

}  // namespace kerfwork
