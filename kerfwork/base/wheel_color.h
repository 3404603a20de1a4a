#pragma once
// Distinct colours for n kinds of things: evenly spaced hues of a colour wheel.
//
// wheel_color(i, n) is the RGB colour (components 0 to 1) of hue
// 360 * (i / n mod 1) degrees (a negative remainder raised by 1) at saturation 1
// and value 1, by the standard HSV conversion with six 60-degree sectors; hue
// 360 counts as 0. i = 0 is red.

#include "kerfwork/base/vec.h"

namespace kerfwork {

vec_t<3> wheel_color(double i, double n);

}  // namespace kerfwork
