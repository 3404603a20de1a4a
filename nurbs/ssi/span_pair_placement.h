#pragma once
// Placing an intersection data point into a span pair: the pair is
// recorded in the point and the point's parameters are moved into the
// spans of the two Bezier patches of the pair, with its directions redone
// there.

#include "nurbs/core/intersection_headers.h"

struct nu_surface;

// Records pair as x's span pair, then moves x's parameters on each surface
// into that surface's patch (patchA, patchB: the single-span surfaces of the
// pair, in the whole surfaces' parameters) unless they already lie in it
// within NU_tol_knot. On a surface where x is regular: by the closest point
// of x.V on the patch, which must lie within tol of x.V. On a surface where
// x is singular (its sing flag): its parameters must be a pole of the whole
// surface (the highest pole side flagged), and the intersection branches at
// that pole in the patch are searched with the other surface passing
// through at x's parameters there (nu_xss_at_singA); among the transversal
// branches that leave the pole when x is a start (s_e_i < 0) and arrive at
// it otherwise, the one best aligned with x.dV (better than NU_tol_parall)
// gives x's parameters. Regular surfaces are moved first, so a pole point
// whose other parameters came from a neighbouring span is still placed.
// When x is neither singular nor tangent its direction becomes the unit of
// NB x NA at its parameters (kept when the normals are parallel or cannot
// be evaluated) and its parameter directions follow from the patches' first
// derivatives. Returns 1 when x lies in (or was moved into) both spans; 0
// when it could not be moved (its span pair stays recorded; a surface moved
// before may keep its new parameters), when a direction service fails
// (*status set) and for a null x or patch (nothing changed). srfA and srfB
// are the whole surfaces (needed only for a singular point); their current
// nodes are kept. status may be null. Cost: at most one closest-point
// search per patch, or the zeros of one side tangent spline per pole.
int nu_xssd_adj_to_spsp(nu_surface* srfA, nu_surface* srfB, nu_surface* patchA, nu_surface* patchB, nu_xssd* x,
                        nu_spAspB* pair, double tol, int* status);
