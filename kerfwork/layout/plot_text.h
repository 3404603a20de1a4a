#pragma once
// Stroke-font text as polylines: the glyphs of the engine's stroke font
// mapped through a 3 x 3 plane transform (mat.h: (x, y) goes to
// (m0 x + m3 y + m6, m1 x + m4 y + m7)), for part labels and for text written
// into PostScript files.
//
// Font units: a capital is 0.8 high; each glyph is centred on its origin and
// placed vertically by its kind (glyph_y_offset).
//
// plot_glyph appends one open polyline per stroke of character c, mapped
// through m; the digits 6 and 9 get one more, a bar 0.4 wide at 0.5 below the
// placed glyph's centre, to tell them apart on a turned part. A character the
// font lacks prints "<c> is not in the font set;" and a line end to standard
// output and appends nothing.
// plot_text sets the glyphs of `text` side by side along m's x axis, starting
// at m's origin, 0.3 font units apart; an empty text adds nothing. A missing
// character is reported by plot_glyph and takes no width, so its neighbours
// stay 0.3 apart.
// write_ps_text writes `text` at `position` (drawing units), `height` (capital
// height is 0.8 x height), turned to `direction`, as PostScript paths at
// `scale` (points per unit). Alignment 1 centres the text on the position, 2
// ends it there, any other value starts it there. No colour is written.
// Costs are linear in the number of stroke points.

#include "kerfwork/base/mat.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/poly.h"

#include <cstdio>
#include <string>

namespace kerfwork {

void plot_glyph(mat_t<3, 3, double> m, char c, polys_t& polylines);
void plot_text(mat_t<3, 3, double> m, const std::string& text, polys_t& polylines);
void write_ps_text(std::FILE* file, const std::string& text, const vec_t<2>& position, double height,
                   const vec_t<2>& direction, double scale, int alignment);

}  // namespace kerfwork
