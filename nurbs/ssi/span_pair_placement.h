#pragma once
// Placing an intersection data point into a span pair: the pair is
// recorded in the point and the point's parameters are moved into the
// spans of the two Bezier patches of the pair, with its directions redone
// there.

#include "nurbs/core/intersection_headers.h"

struct nu_surface;

// Records pair as x's span pair, then moves x's parameters on each surface
// into that surface's patch (patchA, patchB: the single-span surfaces of the
// pair) unless they already lie in it within NU_tol_knot: by the closest
// point of x.V on the patch, which must lie within tol of x.V. A point
// singular on a surface is not moved there (returns 0). When x is neither
// singular nor tangent its direction becomes the unit of NB x NA at its
// parameters (kept when the normals are parallel or cannot be evaluated)
// and its parameter directions follow from the patches' first derivatives.
// Returns 1 when x lies in (or was moved into) both spans; 0 when it could
// not be moved (its span pair stays recorded), when a direction service
// fails (*status set) and for a null x or patch (nothing changed). srfA and
// srfB are the whole surfaces. status may be null. Cost: at most one
// closest-point search per patch.
int nu_xssd_adj_to_spsp(nu_surface* srfA, nu_surface* srfB, nu_surface* patchA, nu_surface* patchB, nu_xssd* x,
                        nu_spAspB* pair, double tol, int* status);
