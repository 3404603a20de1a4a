#pragma once
// One spline from a chain of pieces where they join: the pieces of a ring
// are brought to one degree, dimension and rational form, laid end to end
// in parameter, merged where they meet, and cleared of knots they do not
// need. Nothing goes to the error hook.

#include "nurbs/core/spline.h"

// Works on the circular next/prev ring that first belongs to, in place:
// every piece gets the highest dimension (new coordinates 0), the highest
// degree (pieces not clamped at both ends keep theirs) and, when any piece
// is rational, real rational storage; each piece is shifted to start where
// its predecessor ends; neighbours whose end and start lie within
// NU_tol_dist are merged (the later one is destroyed and leaves the ring);
// each remaining piece has its parameter speeds evened out at full knots
// and every knot removable within NU_tol_knot removed; the last control
// point of the last piece snaps onto the first of the first when they lie
// within NU_tol_dist. Returns first (it is never merged away); null for a
// null argument. O(total control points · m² · dim).
nu_spline* nu_bs_from_bsl(nu_spline* first);
