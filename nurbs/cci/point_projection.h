#pragma once
// One point projected onto a surface, the two ways the spline projections
// offer: normally (the closest surface point, accepted only where it is a
// true perpendicular foot) or along a direction (the nearest hit of the line
// through the point). Plain calls on the caller's thread.

struct nu_curve;
struct nu_spa_tr;
struct nu_surface;

// The closest point of srf to P: true with its (u, v) in uv and the point in
// S when P - S runs along the surface normal there (|(P - S) x N| below
// NU_tol_dist); false when the search or the evaluation fails or the foot
// is not perpendicular. Cost: one closest-point search.
bool nu_proj_pt_normal(nu_surface* srf, const double* P, double* uv, double* S);

// The hit of the line P + t dir (only t >= 0 unless full) on srf within eps
// whose distance from P plus intersection distance is least: true with its
// (u, v) in uv and the point in S; false when the line misses. tree and line
// are the caches of nu_x_ray_srf_eps, released by nu_proj_ray_caches_free.
bool nu_proj_pt_dir(nu_surface* srf, const double* P, const double* dir, int full, double eps, nu_spa_tr** tree,
                    nu_curve** line, double* uv, double* S);

// Frees the two caches and nulls them (either may be null already).
void nu_proj_ray_caches_free(nu_spa_tr** tree, nu_curve** line);
