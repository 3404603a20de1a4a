#pragma once
// One parameter step on a surface: the move that the Newton iterations on
// surfaces apply after each tangent-plane solve.

#include "nurbs/core/surface.h"

// Adds duv to uv (both two doubles). A direction with periodic control data
// (form 2) wraps the sum into [first knot, last knot] by whole periods.
// Then, with box (two parameter pairs: box[0] the lower corner, box[1] the
// upper one; may be null) the pair is clamped into the box; without it into
// the domain widened by NU_tol_knot on each side. srf and uv must not be
// null. Constant time (a wrap is a division, not a loop).
void nu_set_duv(double* uv, const double* duv, const double* const* box, const nu_surface* srf);
