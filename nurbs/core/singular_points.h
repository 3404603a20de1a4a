#pragma once
// Singular points of surfaces: parameters on an edge that collapses to a
// point (a pole), as the pole flags of the surface mark them.

#include "nurbs/core/object.h"
#include "nurbs/core/surface.h"

// 1 when (u, v) lies within NU_tol_knot of an edge flagged as collapsed
// (flags[e] set for edge e: 0 v minimum, 1 u maximum, 2 v maximum, 3 u
// minimum; the two edges of a closed direction are one), else 0. Without
// pole flags 0 and flags untouched. flags may be null.
int nu_q_srf_singular_pt(const nu_surface* srf, const double* uv, int* flags);
// The same for a surface or a face (its surface); 0 for any other object.
int nu_q_ob_singular_pt(nu_ob* ob, double u, double v, int* flags);
