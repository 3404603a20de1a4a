/*
 * Builds a table of line-drawn characters once and answers placement and width questions from it.
 * The outlines are gathered in design units, joined by two computed glyphs, then scaled by one
 * common factor and measured. text_width looks characters up through find_glyph and gives up on
 * the whole text at the first null.
 */
#include "kerfwork/base/stroke_font.h"

#include "kerfwork/base/log.h"
#include "kerfwork/base/stroke_font_design.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerfwork {

namespace {

constexpr unsigned char degree_code = 0xA7;
constexpr unsigned char space_code = 0x20;
constexpr double capital_height = 0.8;  // text units

glyph_t degree_ring()
{
  // A closed ring of ten segments; the first and the last point coincide.
  const double r = 0.25 * 11.0093;
  std::vector<vec_t<2>> ring;
  for (int k = 0; k < 10; ++k) {
    const double a = k * 2.0 * std::numbers::pi / 10.0;
    ring.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  ring.push_back(ring.front());  // exactly closed; sin(2 pi) is not exactly 0
  return {2, 0.0, 0.0, {ring}};
}

glyph_t space()
{
  // Two lone points make the space 7 design units wide while drawing nothing.
  return {0, 0.0, 0.0, {{vec_t<2>(3.5, 0.0)}, {vec_t<2>(-3.5, 0.0)}}};
}

// max(0, largest) - min(0, smallest) of one coordinate over all points.
double extent(const glyph_t& glyph, int axis)
{
  double lo = 0.0, hi = 0.0;
  for (const auto& stroke : glyph.strokes)
    for (const vec_t<2>& p : stroke) {
      lo = std::min(lo, p[axis]);
      hi = std::max(hi, p[axis]);
    }
  return hi - lo;
}

void scale_and_measure(glyph_t& glyph, double s)
{
  for (auto& stroke : glyph.strokes)
    for (vec_t<2>& p : stroke)
      p *= s;
  glyph.width = extent(glyph, 0);
  glyph.height = extent(glyph, 1);
}

}  // namespace

stroke_font_t build_stroke_font()
{
  stroke_font_t font;
  for (const glyph_design_t& design : stroke_font_design())
    font[design.code] = {design.kind, 0.0, 0.0, design.strokes};
  font[degree_code] = degree_ring();
  font[space_code] = space();

  // Taken before the loop, which rescales A itself. With capitals spanning 15.946 design units the
  // factor is about 0.0502, and the 7-unit space becomes about 0.35 wide. at() throws if the
  // design has no A.
  const double s = capital_height / extent(font.at('A'), 1);
  for (auto& [code, glyph] : font)
    scale_and_measure(glyph, s);
  return font;
}

const stroke_font_t stroke_font = build_stroke_font();

const glyph_t* find_glyph(char c)
{
  const auto it = stroke_font.find(static_cast<unsigned char>(c));
  return it == stroke_font.end() ? nullptr : &it->second;
}

// The box is centred on the origin, so half the height difference aligns an edge. A glyph 0.4 high
// gets -0.2 for kind 0, spanning -0.4 to 0, and 0.2 for kind 2, spanning 0 to 0.4.
double glyph_y_offset(const glyph_t& glyph)
{
  switch (glyph.kind) {
    case 0:
      return (glyph.height - capital_height) * 0.5;
    case 2:
      return (glyph.height - capital_height) * -0.5;
    case 3:
      return -0.25;
    default:
      return 0.0;
  }
}

double text_width(const std::string& text, double spacing)
{
  // Cancels the spacing added after the last glyph.
  double width = -spacing;
  for (const char c : text) {
    const glyph_t* glyph = find_glyph(c);
    if (!glyph) {
      printf_flush("%c is not in the font set;\n", c);
      return 1.0;
    }
    width += glyph->width + spacing;
  }
  return width;
}

}  // namespace kerfwork
