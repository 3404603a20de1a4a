#pragma once
// Extending a surface past one of its four edges, linearly or by
// extrapolating its end span, by a distance or far enough to reach another
// object, either merged into a copy of the surface or as the added strip
// alone. Edges: 0 v-min, 1 u-max, 2 v-max, 3 u-min. Kinds: 0 linear, 2
// extrapolation (1 builds nothing). The input surface is never changed;
// new surfaces belong to the caller (nu_delete). Nothing goes to the error
// hook. Cost: one copy and one extension of the surface (O(control points
// x degree^2)), plus one iso-curve length for the extrapolation.

#include "nurbs/core/object.h"

struct nu_surface;

// With merge, *out = a copy of S grown by a linear strip of width w across
// the edge; without, *out = the strip alone. 0; -1 the merge failed; -2 no
// strip (a null S, a bad edge or a degenerate edge row). *out null on
// failure.
int NUI_extendSurfaceLinear(nu_surface* S, double w, int edge, int merge, nu_surface** out);
// The end span across the edge extrapolated by about d in space (d turned
// into a parameter step by the length of the iso-curve along that
// direction at the domain's start, when it is longer than NU_tol_dist):
// with merge *out is the extended copy, else only the added part. 0; -1
// the extension failed; -2 the division at the old edge failed.
int NUI_extendSurfaceExtrapolate(nu_surface* S, double d, int edge, int merge, nu_surface** out);
// The linear (kind 0) or extrapolated (kind 2) extension by d. 0; -1 d not
// above NU_tol_knot; -3 nothing built (another kind or a failed
// extension). *out is cleared first.
int NUI_extendSurfaceByDistance(nu_surface* S, int kind, double d, int edge, int merge, nu_surface** out);
// NUI_extendSurfaceByDistance by the greatest corner-to-corner distance of
// the boxes of S and X, so that the extension reaches past X; *out holds
// the whole extension. 0; -2 the extension failed; -4 X has no box of S's
// dimension.
int NUI_extendSurfaceToObject(nu_surface* S, nu_ob* X, int kind, int edge, int merge, nu_surface** out);
