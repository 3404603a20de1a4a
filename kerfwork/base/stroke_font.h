#pragma once
// The engine's single-line stroke font for part labels (plotters draw lines
// only).
//
// `stroke_font` maps a character code, taken as an unsigned byte, to its glyph.
// It is built once during static initialisation and never changes afterwards,
// so any thread may read it; look glyphs up with find_glyph (or find()), never
// with an inserting access. Text units: capitals and digits are 0.8 high; every
// glyph's bounding box is centred on its origin, and glyph_y_offset places it
// vertically by its kind:
//   0 stands on the baseline y = -0.4     1 centred at mid height (y = 0)
//   2 hangs from the cap line y = 0.4     3 descender, lowered by 0.25
// Codes without a glyph include 0x23 '#', 0x24 '$', 0x2A '*', 0x40 '@',
// 0x5E '^', 0x60 '`', 0x7C '|' and the control bytes except 0x1D (a hash sign).

#include "kerfwork/base/vec.h"

#include <map>
#include <string>
#include <vector>

namespace kerfwork {

struct glyph_t {
  int kind = 0;
  // Extents of the points with the origin included:
  // max(0, largest x) - min(0, smallest x), likewise for y.
  double width = 0.0;
  double height = 0.0;
  // Open polylines; a one-point stroke draws nothing but counts for the extents.
  std::vector<std::vector<vec_t<2>>> strokes;
};

using stroke_font_t = std::map<unsigned char, glyph_t>;

// Builds the font table from the design outlines: adds the computed degree ring
// (0xA7) and the space, scales design units so that the capital A is 0.8 high
// and sets every glyph's extents.
stroke_font_t build_stroke_font();

extern const stroke_font_t stroke_font;

// The glyph of character c, or nullptr when the font has none.
const glyph_t* find_glyph(char c);

// What a reader adds to every y of the glyph to place it by its kind (any kind
// other than 0, 2 and 3 is placed like kind 1).
double glyph_y_offset(const glyph_t& glyph);

// Width of `text` when consecutive glyphs are drawn `spacing` apart: the sum of
// the glyph widths plus (n - 1) * spacing, so an empty text gives -spacing. At
// the first character without a glyph it prints "<c> is not in the font set;"
// and a line end to the log's output and returns 1.0.
double text_width(const std::string& text, double spacing);

}  // namespace kerfwork
