#pragma once
// Line drawings for the engine's own reports: coloured polylines and
// stroke-font text written as one PostScript, EPS or DXF file, and outline
// groups moved and fitted before they are drawn.
//
// Costs are linear in the number of points.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/poly.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork {

// Polylines in drawing units (inches) with one colour each; `size` and
// `margin` (inches) go into the file header, the scale (points per inch) is
// the property `unit_conversion` of `props`, read when the drawing is written.
class line_drawing_t {
public:
  explicit line_drawing_t(std::shared_ptr<prop_manager> props) : props(std::move(props)) {}

  void add_polyline(const poly_t& polyline, const vec_t<3>& color);
  // The stroke-font strokes of `text`, 0.8 x height high, turned to
  // `direction`, starting at (alignment 0), centred on (1) or ending at (2)
  // the position; each stroke gets the colour; an empty text adds none.
  void add_text(const std::string& text, const vec_t<3>& color, const vec_t<2>& position, double height,
                const vec_t<2>& direction, int alignment);
  // Writes name.<format>; "eps" (EPS header, clipped when asked), "ps"
  // (PostScript header) or "dxf" (DXF header, LINE entities in inches on the
  // layers of the DXF plotter, footer). Each point p is drawn at
  // (p - origin) x scale.
  // Throws data_error naming it for any other format, or a file that cannot
  // be opened; a missing `unit_conversion` throws the property manager's
  // data_error.
  void write(const std::string& name, const std::string& format, const vec_t<2>& origin, bool clip) const;

  std::shared_ptr<prop_manager> props;
  vec_t<2> size;
  vec_t<2> margin;
  polys_t polylines;
  std::vector<vec_t<3>> colors;
};

// Writes the drawing as `write` does, and also as "pdf": the EPS is written
// and converted by convert_eps to a page of size + 2 x margin, the EPS
// removed once the conversion succeeded. Throws as `write` and convert_eps
// do; blocks for the converter's run time.
void write_drawing_as(const line_drawing_t& drawing, const std::string& name, const std::string& format,
                      const vec_t<2>& origin, bool clip);

// Drawing i as "<base>-<i>".
void write_line_drawings(const std::string& base, const std::vector<std::shared_ptr<line_drawing_t>>& drawings,
                         const std::string& format);

// Outlines with a recorded size.
struct cut_outline_t {
  // The box of every point (the empty box for none).
  box_t<2> bounds() const;
  // Moves the outlines so the box minimum is at the origin and records the
  // box extent as width and height ((0, 0) for no points).
  void normalize();
  // Moves them to the origin and scales them by the largest factor that keeps
  // them within width x height (an axis without extent does not limit it;
  // with none, the outlines are only moved).
  void fit();

  polys_t outlines;
  double width = 0;
  double height = 0;
};

}  // namespace kerfwork
