#pragma once
// Samples of a surface: its four domain corners with unit normals, and a
// grid of iso-curve points whose density follows the surface's size (the
// points and parameters that surface refits feed into point sets).
//
// Output arrays are pointer arrays into one block each (nu_al_pdps); the
// caller frees them with nu_dal_pdps and the same count and step.

struct nu_surface;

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
