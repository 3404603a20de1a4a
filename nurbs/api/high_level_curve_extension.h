#pragma once
// The polynomial extension piece of the high-level interface: a one-span
// spline that continues a curve beyond one of its ends with the
// polynomial of its end span, cut to a requested arc length.
//
// Status convention of high_level_frame.h (-1 null result address, -2 a
// null input, -99 a result that fails its check); every copy and trial
// span is released on every path.

#include "nurbs/core/object.h"

// The piece beyond the end (at_end non-zero) or before the start of a
// curve-like object (spline, curve, trimmed edge), of the degree of the
// end span, starting (ending) where the curve ends (starts) with the
// curve's tangent, its arc length length to first order. -2 curve null;
// -3 length <= NU_tol_knot; -4 no domain (also: the object does not
// convert to a curve); -5 the end point or derivative cannot be
// evaluated; -6 a zero end derivative; -7 (-8) the trial extension past
// the end (before the start) failed; -9 the start span has no Bezier
// form or the cut left no piece; -10 the end span has no Bezier form or
// an arc length did not converge; -11 twenty lengthening steps stay too
// short; -12 the arc-length position was not found; -13 the piece's free end
// cannot be evaluated; -99. Cost: a few tens of span extensions and
// Romberg lengths of one span.
int Nu_extend_crv_cubic(nu_ob* curve, double length, int at_end, nu_ob** result);
