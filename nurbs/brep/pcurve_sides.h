#pragma once
// Whether a parameter-space curve runs along a side of its surface's
// domain. Nothing allocates beyond the curve's box; nothing goes to the
// error hook.

#include "nurbs/core/object.h"

struct nu_surface;

// The side of srf's knot domain the 2-D one-parameter object pcrv runs
// along: 1 u minimum, 2 v minimum, 3 u maximum, 4 v maximum (tested in that
// order); 0 along none, or for null input. A side holds when the curve's
// box is thinner than 2 NU_tol_machsqrt in that coordinate and centred on
// the side within NU_tol_machsqrt, or when the curve's middle point lies
// on the side and so do 33 points spread over the whole curve. Cost: the
// box and up to 34 evaluations per side.
int nu_q_pcrv_on_srf_bnd(nu_ob* pcrv, const nu_surface* srf);
