#pragma once
// C1 bicubic surfaces by cubic Hermite interpolation of a grid of points
// with their u, v and mixed derivatives (first along u, then along v), and
// the resampling of a surface on a refined parameter grid by such a
// surface. Results are new surfaces owned by the caller (nu_db_srf), pole
// and form flags set; every work spline and array is freed before return.
// Nothing goes to the error hook.

struct nu_sp_array;
struct nu_surface;

// The bicubic surface through the grid P with the derivatives Pu, Pv and
// Puv at the parameters upar (one per point of a row, increasing) and vpar
// (one per row): its knots are the Hermite knots over upar and vpar
// (double interior knots, one span per parameter interval). The four grids
// carry their sizes (Nu and Nv are not read) and must agree in size; dim
// coordinates are read of each point. *status (may be null): 0; 1 a grid or
// its first point missing, or grids of different sizes; 2 a Hermite
// interpolation failed (fewer than two parameters each way, or parameters
// not increasing); 3 a work array or the surface could not be built. Null
// unless 0. Cost O(Nu Nv dim).
nu_surface* nu_srf_hrm_cub(const nu_sp_array* P, const nu_sp_array* Pu, const nu_sp_array* Pv,
                           const nu_sp_array* Puv, const double* upar, const double* vpar, int Nu, int Nv, int dim,
                           int* status);

// The Hermite bicubic resampling of a 3-D surface: its points and first
// and mixed derivatives at every distinct knot and at ku (kv) evenly spaced
// values inside every u (v) span. Null for a missing surface, another
// dimension, a negative count or a failed evaluation or interpolation.
nu_surface* nu_srf_hrm_knot(nu_surface* srf, int ku, int kv);
