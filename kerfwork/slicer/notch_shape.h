#pragma once
// The polygon cut out of a part to make one notch: the slot through which an
// interlocking part of the crossing slice slides, with kerf compensation, an
// optional flare at its mouth that guides the crossing part in, and optional
// relief half circles at its two inner corners so a round tool cuts corners
// that take the mating part's square edge ("dogbones"). Pure geometry.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/poly.h"

namespace kerfwork::slicer {

// The notching settings, read once per notching run. Angles in radians.
struct notch_params_t {
  double smooth_factor = 0;   // flare width over the stock depth; 0: no flare
  double smooth_angle = 0;    // flare angle
  double stock_depth = 0;
  double kerf = 0;            // at most stock_depth / 2
  double tool_diameter = 0;
  double dogbone_angle = 0;   // 0: reliefs sideways, pi/2: downward, else diagonal
  double dogbone_length = 0;  // reliefs only when positive
  double max_label_size = 0;  // read by the notch labels
};

// Appends steps + 1 points: centre + start, then `steps` times the offset
// turned counter-clockwise by angle / steps.
void append_arc(poly_t& poly, const vec_t<2>& centre, const vec_t<2>& start, int steps, double angle);

// The notch along the line base + t axis (axis: unit, from the notch bottom
// towards the part's edge), from `bottom` (before kerf compensation) to at
// least `top`; `edge_left` / `edge_right` are where the widened side lines
// leave the material (left: the side of (-axis.y, axis.x)). The slot is
// stock_depth - kerf wide, so a cut of width kerf leaves a slot as wide as
// the stock. Eight points, or 24 with reliefs (two nine-point half circles of
// radius tool_diameter / 2 instead of the bottom corners), counter-clockwise.
// The flare has length smooth_factor * W / tan(smooth_angle), taken as 0 when
// the factor is 0 or the angle or its tangent is not positive. The notch reaches no further
// than the largest of `top`, the edges and a tenth of the kerf above the
// bottom: a flare longer than the slot (a small angle) is cut off there at
// the width it has reached, one point on that side fewer, so that no angle
// takes the polygon farther. A polygon without positive area fails the
// assertion "signed_poly_area(notch) > 0" (data_error).
poly_t poly_notch(const notch_params_t& params, const vec_t<2>& base, const vec_t<2>& axis, double bottom, double top,
                  double edge_left, double edge_right);

}  // namespace kerfwork::slicer
