#pragma once
// Rays and full lines against a surface: the line is clipped to the
// surface's box, held as a straight one-span curve whose parameter is the
// line's own, and intersected with the surface by the curve/surface
// intersection, reusing the caller's caches of the line curve and the
// surface's span tree over many lines.

struct nu_csxd_eps;
struct nu_curve;
struct nu_spa_tr;
struct nu_surface;

// The parameter interval [*lo, *hi] of the line P + t D (3-D) inside the
// box [min, max] widened by b on every side: 1 when it is not empty, 0
// when the line misses the box. An axis along which D is negligible
// (|D_i| at most NU_tol_mach10 times the distance to the slab's near
// plane) only rejects a line that lies outside that slab.
int nu_ray_box_t(const double* P, const double* D, const double* min, const double* max, double b, double* lo,
                 double* hi);

// The points where the ray P + t D, t >= 0 (all t when full is non-zero),
// meets the surface within eps: *result receives the head of the ring of
// curve/surface intersection points (null when none; the caller frees it
// with nu_db_csxdl_eps), their curve parameters being line parameters.
// Returns the status of the curve/surface intersection, 0 when none was
// run (the line misses the surface's box widened by NU_tol_dist + eps).
// *line is a cache: a curve held there is reshaped to the new interval,
// otherwise a new one is stored there (the caller deletes it at the end);
// *tree caches the surface's span tree (built on first use, the caller
// frees it with nu_spa_tr_del), so a run of rays against one surface
// builds it once. D must not be zero.
int nu_x_ray_srf_eps(const double* P, const double* D, nu_surface* srf, int full, double eps, nu_spa_tr** tree,
                     nu_curve** line, nu_csxd_eps** result);
