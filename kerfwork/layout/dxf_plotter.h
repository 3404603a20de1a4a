#pragma once
// kerfwork::dxf_plotter_t: keeps a PostScript-like transformation itself and
// writes every drawn segment as one DXF LINE entity, in inches.
//
// Points arrive in points (1/72 inch) and are mapped through the current
// transform, then divided by 72. The first point after new_path only records
// where the next LINE starts; each later point writes a LINE from the previous
// recorded point (the origin before any), on the layer its colour chooses
// (dxf_layer_for). rotate (degrees, counter-clockwise) and translate act in the frame
// set up by the earlier calls, as in PostScript. push/pop save and restore the
// transform; a pop without a saved transform leaves it unchanged. begin, end,
// set_line_width and stroke do nothing: derived plotters write the DXF header
// and footer. The stream is not owned; a null stream writes nothing. Write
// errors are ignored. A LINE whose mapped end points are not all finite (a
// NaN or an infinity given, or made by the transform) is never written: the
// plotter is marked instead (non_finite()), so that the writer of the file
// refuses the page.
//
// The layer names below are this plotter's only. A DXF converted from an EPS
// plan (convert_eps in eps_convert.h, pstoedit's dxf driver with -ctl) does
// not pass through here: pstoedit names its layers itself, after the
// strokes' colours, so a reader of such a file finds none of tool_path,
// annotation or sheet_outline in it.

#include "kerfwork/base/mat.h"
#include "kerfwork/layout/plotter.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace kerfwork {

// A layer of the DXF plans: its name and its DXF colour number.
struct dxf_layer_t {
  const char* name;
  int color;
};

// The layers every DXF plan declares, in the order of its layer table: what
// is cut ("tool_path", colour 5 blue), what is drawn for the maker
// ("annotation", 1 red) and the outline of the sheet itself
// ("sheet_outline", 6 magenta), which a cutter must not cut.
inline constexpr dxf_layer_t dxf_cut_layer{"tool_path", 5};
inline constexpr dxf_layer_t dxf_annotation_layer{"annotation", 1};
inline constexpr dxf_layer_t dxf_sheet_layer{"sheet_outline", 6};
inline constexpr dxf_layer_t dxf_layers[] = {dxf_cut_layer, dxf_annotation_layer, dxf_sheet_layer};

// The layer of a stroke by its colour code (dxf_plotter_t::color_code): pure
// blue (255) is cut, the magenta of sheet frames (255 x 65537) is the sheet's
// outline, anything else is annotation.
const dxf_layer_t& dxf_layer_for(std::int64_t color_code);

class dxf_plotter_t : public plotter_t {
public:
  explicit dxf_plotter_t(std::FILE* file = nullptr) : file_(file) {}

  void begin(int page, int page_count, const vec_t<2>& size, const vec_t<2>& margin, double scale,
             double line_width) override;
  void end(const vec_t<2>& paper_size, double scale) override;
  void push() override;
  void pop() override;
  void set_line_width(int width) override;
  void set_color(const vec_t<3>& color) override;
  void rotate(double degrees) override;
  void translate(const vec_t<2>& offset) override;
  void new_path(const poly_t& polyline) override;
  void point(const vec_t<2>& p) override;
  void stroke() override;

  std::FILE* file() const { return file_; }
  // Hands the plotter the (open) stream of the next page, or null after it.
  void set_file(std::FILE* file) { file_ = file; }

  const mat_t<3, 3, double>& transform() const { return transform_; }
  // 255 x (65536 R + 256 G + B), the channels truncated toward zero; 255 is
  // pure blue.
  std::int64_t color_code() const { return color_code_; }
  // Whether a point since the plotter was made (or the mark cleared) mapped
  // to a coordinate that is not finite.
  bool non_finite() const { return non_finite_; }
  void clear_non_finite() { non_finite_ = false; }

private:
  void write_line(const vec_t<2>& from, const vec_t<2>& to) const;

  std::FILE* file_;
  bool first_point_ = false;
  mat_t<3, 3, double> transform_ = mat_t<3, 3, double>::id();
  std::vector<mat_t<3, 3, double>> transform_stack_;
  std::int64_t color_code_ = 0;
  vec_t<2> previous_point_;
  bool non_finite_ = false;
};

}  // namespace kerfwork
