#pragma once
// Projection and intersection queries of the high-level interface: any
// object projected orthogonally onto a plane, and the curve parameters at
// which a curve crosses a surface.
//
// Codes follow high_level_frame.h: -1 a missing output, -2 a missing
// input, one code per failing step after that. Every copy made on the way
// is released on every path.

#include "nurbs/core/object.h"

// The object projected onto the plane through P with normal N: in place
// when *result already holds ob itself, else into a new copy that *result
// receives. N is normalised in the caller's array. -1 result address null;
// -2 ob, P or N null; -3 the projection failed, or N is too short to give
// a direction (N is then left as it was); -99 the result fails its check
// (a copy is deleted and *result cleared; an object projected in place
// stays projected and stays in *result). Cost: one transform of the
// object's control points.
int Nu_project_obj_onto_plane(nu_ob* ob, const double* P, double* N, nu_ob** result);

// The parameters on the curve of every point where it meets the surface
// within twice the object tolerance, in the order the intersection lists
// them (ascending along the curve). *params is allocated with nu_al_dbl
// and released by the caller with nu_dal_dbl(params, *count); on failure
// *count is 0 and *params null. 0; -1 count or params null; -2 curve or
// surface null; -3 the curve, -4 the surface does not convert; -5 the
// intersection failed or found nothing. Cost: the conversions and one
// curve/surface intersection.
int Nu_isect_crv_srf_t(nu_ob* curve, nu_ob* surface, int* count, double** params);
