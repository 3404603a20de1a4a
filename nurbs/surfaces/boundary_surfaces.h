#pragma once
// Surfaces whose edges are given: the bilinear patch through four corners
// and the bilinearly blended patches bounded by boundary splines. Results
// are new surfaces owned by the caller (nu_db_srf) with their pole and
// form flags recomputed; input splines are never changed. Nothing goes to
// the error hook.

#include "nurbs/core/surface.h"

// The bilinear 3-D patch, degree 1 × 1, one span each way, domain
// [0, 1] × [0, 1], non-rational, from the pool: P00 at (0, 0), P01 at
// (0, 1) (second argument: v-max), P10 at (1, 0), P11 at (1, 1). A planar
// patch is typed plane or planar quadrilateral. The points must not be null.
nu_surface* nu_srf_bilin(const double* P00, const double* P01, const double* P10, const double* P11);

// The bilinearly blended patch bounded by four splines (at most one null:
// three boundaries give a patch with one edge collapsed to the point where
// the other two meet, its pole flag set). The boundaries may come in any
// order and direction; the first present one runs in u from its own start.
// Copies of the boundaries are ordered into a loop, re-parametrised from 0,
// made compatible in opposite pairs within 100·NU_tol_dist, and the result
// is the sum of the two ruled patches minus the bilinear corner patch, of
// the larger degree and the union of knots each way. Null when two or more
// are missing, a boundary is not 3-D, the ends do not close into one loop
// (every corner within 100·NU_tol_dist), or a step fails.
// O(control points · degree²).
nu_surface* nu_srf_4bs(nu_spline* b0, nu_spline* b1, nu_spline* b2, nu_spline* b3);

// The same patch from two pairs used as given (no copies, no reordering):
// bu[0] the v-min edge, bu[1] the v-max edge, bv[0] the u-min edge, bv[1]
// the u-max edge; u runs over bu[0]'s domain and v over bv[1]'s. The caller
// guarantees that bv[0] has bv[1]'s structure. Null when an array is null,
// a pair is not compatible, a curve is not 3-D, or a corner gap (sum of
// coordinate differences) exceeds NU_tol_dist. O(control points · degree²).
nu_surface* nu_srf_2bsu_2bsv(nu_spline* bu[2], nu_spline* bv[2]);

// The bicubic-blended patch matching four cubic, non-rational boundaries
// and their derivative splines: bs[0] v-min, bs[2] v-max (along u), bs[3]
// u-min, bs[1] u-max (along v); dbs[k] holds bs[k] plus the cross-boundary
// first derivative at each parameter. u runs over bs[0]'s domain, v over
// bs[1]'s. *err (may be null) receives the corner twist mismatch of the
// derivative splines, 0 when they agree. Null when an argument is missing,
// a spline is not 3-D, or the Hermite blends refuse the inputs (rational,
// or not compatible with their derivative splines). O(control points).
nu_surface* nu_srf_4bs_4dbs(nu_spline* bs[4], nu_spline* dbs[4], double* err);

// The four-boundary patch (nu_srf_4bs) whose edges are cubic Bezier curves
// from the corners P[0] (P00), P[1] (P10), P[2] (P11), P[3] (P01) with the
// surface normals N[k] there: P[0] to P[1], P[1] to P[2], P[3] to P[2],
// P[0] to P[3]. *status is the edge builder's first non-zero status (and
// the result null), else 0 (also when nu_srf_4bs refuses the edges and the
// result is null). Arguments must not be null.
nu_surface* nu_srf_cub_4p4n(const double* P[4], const double* N[4], int* status);
