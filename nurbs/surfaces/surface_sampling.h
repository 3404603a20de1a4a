#pragma once
// Samples of a surface: its four domain corners with unit normals, and a
// grid of iso-curve points whose density follows the surface's size (the
// points and parameters that surface refits feed into point sets).
//
// Output arrays are pointer arrays into one block each (nu_al_pdps); the
// caller frees them with nu_dal_pdps and the same count and step.

struct nu_spline;
struct nu_surface;

// The boundary spline of edge 0 (v = v-min, along u), 1 (u = u-max, along
// v), 2 (v = v-max) or 3 (u = u-min): a new iso-spline owned by the caller;
// null for another edge or a surface without a grid.
nu_spline* nu_srf_boundary_bs(nu_surface* srf, int edge);
// One sample count per non-empty span of bs, in order, into counts (room
// for bs->n entries): the span's arc length (1.0 when it cannot be
// measured) times the density, truncated, kept within [m + 1, 10m] for
// degree m > 1, else [4, 30]. The number of counts written.
int nu_bs_span_sample_counts(int* counts, nu_spline* bs, double density);
// Sample densities in u and v from the four boundary splines: d each,
// unless the control-polygon lengths (1.0 when below NU_tol_dist) at d
// would give a grid of more than 5000 points; then both are lowered so
// that the grid keeps about 5000 points and the ratio of its two counts.
void nu_srf_sample_density(double* du, double* dv, nu_spline* const B[4], double d);
// The sample grid of the surface at density d from its boundary splines B
// (extracted when B is null): per span the larger count of the two
// opposite boundaries, each span's end values (the domain start too, unless
// interior is set; with interior set neither domain end), serpentine rows.
// *count the number of samples, *pts and *uv (uv may be null) new lists.
// The number of slots left unfilled (0 = complete); -1 for a null argument,
// d <= 0 or a missing boundary (outputs null, *count 0).
int nu_srf_sample_grid(nu_surface* srf, nu_spline* const B[4], double d, int interior, int* count, double*** pts,
                       double*** uv);

// The corners (u_s, v_s), (u_e, v_s), (u_s, v_e), (u_e, v_e) of the domain:
// four 3-D points, four unit normals (zero where the surface gives none)
// and four parameter pairs. The surface must be three-dimensional. 0; -1
// for a null argument, another dimension or an allocation failure (outputs
// then null).
int nu_generate_pnts_on_corners(nu_surface* srf, double*** pts, double*** nrm, double*** uv);

// Samples the surface on a grid of iso-curves at about x points per unit
// length (fewer on large surfaces, so that the grid stays near 5000
// points): per span of the boundary iso-curves, its arc length times the
// density, kept within [m + 1, 10m] (degree m > 1) or [4, 30]. With
// interior set no sample lies on the domain's edges. A wanted count
// 0 < *count below the planned one thins the grid. Rows of constant v run
// in serpentine order (the first row with u increasing, the next
// decreasing). On return *count is the number of samples, *pts holds them
// (3 doubles each; a surface of lower dimension is padded with 0) and
// *uv, when uv is not null, their parameters. The planned count minus the
// produced one (0); -1 for a null argument, x <= 0 or a failure (outputs
// null, *count 0). Cost: one iso-curve per row and one evaluation per
// sample.
int nu_generatePointsOnSurface(nu_surface* srf, double x, int interior, int* count, double*** pts,
                               double*** uv);
