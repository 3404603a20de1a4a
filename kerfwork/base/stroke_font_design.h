#pragma once
// The stroke font's outlines in design units, before scaling: capitals span
// y = -7.973 to 7.973, every glyph's bounding box is centred on its origin, and
// strokes are single lines. Used by build_stroke_font only.

#include "kerfwork/base/vec.h"

#include <vector>

namespace kerfwork {

struct glyph_design_t {
  unsigned char code;
  int kind;
  std::vector<std::vector<vec_t<2>>> strokes;
};

// Every glyph but the space and the degree ring, which are computed.
const std::vector<glyph_design_t>& stroke_font_design();

}  // namespace kerfwork
