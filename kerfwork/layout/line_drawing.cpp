// Line drawings written as PostScript, EPS or DXF, and outline fitting.

#include "kerfwork/layout/line_drawing.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/mat.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/layout/dxf_plotter.h"
#include "kerfwork/layout/eps_convert.h"
#include "kerfwork/layout/plot_file_sections.h"
#include "kerfwork/layout/plot_shapes.h"
#include "kerfwork/layout/plot_text.h"

#include <cmath>
#include <cstdio>

namespace kerfwork {

// polylines and colors run in parallel: write looks up colors[i] for polyline i, so code that
// fills the public vectors directly must keep their lengths equal.
void line_drawing_t::add_polyline(const poly_t& polyline, const vec_t<3>& color)
{
  polylines.push_back(polyline);
  colors.push_back(color);
}

void line_drawing_t::add_text(const std::string& text, const vec_t<3>& color, const vec_t<2>& position,
                              double height, const vec_t<2>& direction, int alignment)
{
  // The step added last acts first on a font point: alignment shift, scaling, turning, then the
  // move to the position. The shift is therefore in font units. With height 0.5 the scale is 0.4,
  // so a centred text 10 units wide moves back 5 units, or 2 inches along its direction.
  mat_t<3, 3, double> m = mat_t<3, 3, double>::id();
  m.translate(position.x(), position.y());
  m.rotate(std::atan2(direction.y(), direction.x()));
  m.scale(0.8 * height, 0.8 * height);
  const double width = text_width(text, 0.3);
  if (alignment == 1)
    m.translate(-0.5 * width, 0);
  else if (alignment == 2)
    m.translate(-width, 0);
  plot_text(m, text, polylines);
  // plot_text may append several strokes; growing colors to match colours just the new ones and
  // leaves earlier entries as they were.
  colors.resize(polylines.size(), color);
}

void line_drawing_t::write(const std::string& name, const std::string& format, const vec_t<2>& origin,
                           bool clip) const
{
  // The format and the scale are settled before the file is opened, so an unknown format or a
  // missing property leaves no empty file behind.
  if (format != "eps" && format != "ps" && format != "dxf")
    throw data_error(kerfwork::format("line_drawing_t::write: unknown format \"%s\"", format.c_str()));
  const double scale = props->get<double>("unit_conversion");
  const std::string filename = name + "." + format;
  std::FILE* file = std::fopen(filename.c_str(), "w");
  if (!file)
    throw data_error(kerfwork::format("cannot open \"%s\" for writing", filename.c_str()));
  if (format == "dxf") {
    write_dxf_header(file);
    dxf_plotter_t plotter(file);
    for (std::size_t i = 0; i < polylines.size(); ++i) {
      plotter.set_color(colors[i]);
      plot_polyline(plotter, polylines[i], scale, origin);
    }
    write_dxf_footer(file);
  } else {
    if (format == "eps")
      write_eps_header(file, size, margin, scale, 0, clip);
    else
      write_ps_header(file, size, margin, scale, 0, clip);
    for (std::size_t i = 0; i < polylines.size(); ++i) {
      write_ps_color(file, colors[i]);
      write_ps_polyline(file, polylines[i], scale, origin);
    }
    write_eps_footer(file);
  }
  // Buffered output may reach the disk only on closing, so a full disk can first show here.
  if (std::fclose(file) != 0)
    throw data_error(kerfwork::format("cannot write \"%s\"", filename.c_str()));
}

void write_drawing_as(const line_drawing_t& drawing, const std::string& name, const std::string& format,
                      const vec_t<2>& origin, bool clip)
{
  if (format != "pdf") {
    drawing.write(name, format, origin, clip);
    return;
  }
  drawing.write(name, "eps", origin, clip);
  const vec_t<2> page = drawing.size + 2.0 * drawing.margin;
  // A failed conversion is printed by convert_eps, not thrown, so returning from here does not
  // prove that the PDF exists.
  convert_eps(name + ".eps", "pdf", page.x(), page.y(), drawing.props->get<double>("unit_conversion"), true);
}

void write_line_drawings(const std::string& base, const std::vector<std::shared_ptr<line_drawing_t>>& drawings,
                         const std::string& format)
{
  for (std::size_t i = 0; i < drawings.size(); ++i)
    drawings[i]->write(kerfwork::format("%s-%d", base.c_str(), int(i)), format, vec_t<2>(), false);
}

box_t<2> cut_outline_t::bounds() const { return bounding_box(outlines); }

void cut_outline_t::normalize()
{
  // A copy taken before any point moves; every point must be shifted by the same old minimum.
  const box_t<2> box = bounds();
  const vec_t<2> extent = box.dims();
  width = extent.x();
  height = extent.y();
  if (box.empty())
    return;
  for (poly_t& poly : outlines)
    for (vec_t<2>& p : poly)
      p -= box.min;
}

void cut_outline_t::fit()
{
  const box_t<2> box = bounds();
  if (box.empty())
    return;
  const vec_t<2> extent = box.dims();
  double factor = 0;
  bool limited = false;
  // The smaller of the two ratios wins, so that both axes fit. For an outline 5 wide and 1 high in
  // a room of 10 x 4, height allows 4 and width allows 2; the factor 2 gives 10 x 2. Outlines
  // smaller than the room are enlarged. An axis of zero extent is skipped, which also avoids
  // dividing by zero.
  for (const auto& [room, e] : {std::pair(height, extent.y()), std::pair(width, extent.x())})
    if (e > 0) {
      factor = limited ? std::min(factor, room / e) : room / e;
      limited = true;
    }
  // All points coincide, so no ratio exists; 1 leaves the move to the origin as the only change.
  if (!limited)
    factor = 1;
  for (poly_t& poly : outlines)
    for (vec_t<2>& p : poly)
      p = (p - box.min) * factor;
}

}  // namespace kerfwork
