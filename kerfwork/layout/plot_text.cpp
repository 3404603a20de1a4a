#include "kerfwork/layout/plot_text.h"

#include "kerfwork/base/log.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/layout/plot_file_sections.h"

#include <cmath>

namespace kerfwork {

namespace {

constexpr double letter_spacing = 0.3;
constexpr double glyph_scale = 0.8;  // capital height per unit of text height

// Width of c's glyph; a character without one takes no room.
double glyph_width(char c)
{
  const glyph_t* glyph = find_glyph(c);
  return glyph != nullptr ? glyph->width : 0.0;
}

// The bar under a 6 or a 9, which look alike once a part is turned.
bool needs_bar(char c) { return c == '6' || c == '9'; }

}  // namespace

void plot_glyph(mat_t<3, 3, double> m, char c, polys_t& polylines)
{
  const glyph_t* glyph = find_glyph(c);
  if (glyph == nullptr) {
    printf_flush("%c is not in the font set;\n", c);
    return;
  }
  const double t = glyph_y_offset(*glyph);
  for (const auto& stroke : glyph->strokes) {
    poly_t& out = polylines.emplace_back();
    out.reserve(stroke.size());
    for (const vec_t<2>& p : stroke)
      out.push_back(transform_point(m, {p.x(), p.y() + t}));
  }
  if (needs_bar(c))
    polylines.push_back({transform_point(m, {-0.2, t - 0.5}), transform_point(m, {0.2, t - 0.5})});
}

void plot_text(mat_t<3, 3, double> m, const std::string& text, polys_t& polylines)
{
  if (text.empty())
    return;
  // Glyphs are centred on their origin: step half of each glyph's width to
  // its centre and half to its end.
  m.translate(glyph_width(text[0]) * 0.5, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    plot_glyph(m, text[i], polylines);
    const double next = i + 1 < text.size() ? glyph_width(text[i + 1]) : 0.0;
    m.translate(glyph_width(text[i]) * 0.5 + next * 0.5 + letter_spacing, 0);
  }
}

void write_ps_text(std::FILE* file, const std::string& text, const vec_t<2>& position, double height,
                   const vec_t<2>& direction, double scale, int alignment)
{
  mat_t<3, 3, double> m = mat_t<3, 3, double>::id();
  m.translate(position.x(), position.y());
  m.rotate(std::atan2(direction.y(), direction.x()));
  m.scale(glyph_scale * height, glyph_scale * height);
  // The width is measured only when it is needed, so left-aligned text with a
  // missing character is reported once.
  if (alignment == 1)
    m.translate(-0.5 * text_width(text, letter_spacing), 0);
  else if (alignment == 2)
    m.translate(-text_width(text, letter_spacing), 0);

  polys_t polylines;
  plot_text(m, text, polylines);
  for (const poly_t& polyline : polylines)
    write_ps_polyline(file, polyline, scale, vec_t<2>(0, 0));
}

}  // namespace kerfwork
