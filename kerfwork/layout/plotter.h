#pragma once
// kerfwork::plotter_t: the line-plotter interface through which every cutting
// plan is drawn. Drawing code (parts, sheet frames, stroke-font text) only
// calls these operations; the plotter object chooses the file format.
//
// Coordinates are output units: PostScript points (1/72 inch) for every
// plotter of the system, so callers multiply inches by their scale first.
// rotate takes degrees, counter-clockwise; rotate and translate act in the
// coordinate system set up by the earlier ones, as in PostScript.
// A path is new_path, then point for each vertex (the first moves, every later
// one draws a segment to it), then stroke. No operation returns a result or
// reports a failure.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/poly.h"

namespace kerfwork {

class plotter_t {
public:
  virtual ~plotter_t() = default;

  // Starts page `page` of `page_count`: the sheet size and margin in inches,
  // the scale in points per inch and the line width in points.
  virtual void begin(int page, int page_count, const vec_t<2>& size, const vec_t<2>& margin,
                     double scale, double line_width) = 0;
  // Finishes the page; `paper_size` in inches.
  virtual void end(const vec_t<2>& paper_size, double scale) = 0;

  // Saves and restores the drawing state (transform; colour for PostScript).
  virtual void push() = 0;
  virtual void pop() = 0;

  virtual void set_line_width(int width) = 0;
  // Red, green, blue, each nominally 0 to 1.
  virtual void set_color(const vec_t<3>& color) = 0;
  virtual void rotate(double degrees) = 0;
  virtual void translate(const vec_t<2>& offset) = 0;

  // `polyline` is the path about to be drawn, for plotters that want to see it
  // whole; the plotters of the engine ignore it.
  virtual void new_path(const poly_t& polyline) = 0;
  virtual void point(const vec_t<2>& p) = 0;
  virtual void stroke() = 0;
};

}  // namespace kerfwork
