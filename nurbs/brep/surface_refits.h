#pragma once
// Least-squares refits of a surface, a chain of surfaces joined along u, or
// rows of points by a new non-rational B-spline surface within a distance
// tolerance, through the point-set surface fitter
// (brep/face_from_boundary_drivers.h).
//
// Boundaries first (nu_srf_lsq_fit_to_surface, its pair and list forms,
// nu_srf_lsq_fit_opsets): the boundary splines are fitted first, each
// opposite pair on one knot vector; the Coons surface through them starts
// the fit of the interior samples with all four edges held. Whole-surface
// point sets (nu_srf_lsq_refit_to_surface_skn, nu_srf_lsq_offset_to_srf):
// the samples of the surface (or of its offset), hard corners and, for
// closed surfaces, the seam edges are fitted on a starting surface.
//
// Every entry replaces a tolerance below NU_tol_dist by 1000 NU_tol_dist
// and refuses surfaces with a singular edge (1). Fits use smoothing 0.001,
// at most 20 rounds and 100 spans each way. Results are new surfaces owned
// by the caller; whatever an entry builds for itself is destroyed before
// it returns. Nothing goes to the error hook. Edges are numbered 0 v-min,
// 1 u-max, 2 v-max, 3 u-min.

struct nu_spline;
struct nu_surface;

// Refits T. *R on entry: a starting surface (degrees >= 2, non-rational,
// no singular edge) or null (a bi-Bezier patch of T's degrees, 3 below 2);
// on exit the result. keep (four flags or null): boundaries of the start
// kept as they are. A given start is consumed on success and handed back
// on failure. 0; 1 bad input; 3 boundary fit failed; 4 no Coons surface;
// 5 sampling failed; 6 interior fit failed.
int nu_srf_lsq_fit_to_surface(nu_surface* T, double tol, nu_surface** R, const int* keep);
int nu_srf_lsq_fit_to_srf(nu_surface* T, double tol, nu_surface** R, const int* keep);
// As nu_srf_lsq_fit_to_surface for two (n) surfaces joined in turn along
// u: 2 when consecutive surfaces do not meet at their corners within tol
// (as given); 3 also when the joined v-min or v-max boundary closes.
int nu_srf_lsq_fit_to_srf_pair(nu_surface* const S[2], double tol, nu_surface** R, const int* keep);
int nu_srf_lsq_fit_to_srf_list(int n, nu_surface* const* S, double tol, nu_surface** R, const int* keep);
// Fits n >= 2 rows of points (row i running in u, row 0 on v-min, row n-1
// on v-max; counts[i] >= 2) with optional unit normals NC at the four
// corners, on the boundaries of tmpl (no singular edge) or single-span
// cubics. 0; 1 bad input; 2 boundary fit failed; 3 no Coons surface; 4
// interior fit failed.
int nu_srf_lsq_fit_opsets(int n, const int* counts, double*** rows, double* const* NC, double tol,
                          nu_surface* tmpl, nu_surface** out);
// Refits srf without multiple knots: the knots of its v-min and u-min
// boundaries made simple (knot mode 0) or uniform over their domains and
// refined by halving every span (mode 1); degree 1 becomes 2. corner: the
// corners and their normals interpolated. Seam edges of a closed surface
// are fitted too. 0; 1 bad input; 2 sampling failed; 3 fit failed.
int nu_srf_lsq_refit_to_surface_skn(nu_surface* srf, double tol, int knot_mode, int corner, nu_surface** out);
// Fits the offset of S by the values of the one-dimensional D (none: S
// itself) on the starting surface R0 (S's domain; stays the caller's). The
// corners are interpolated, with S's normals where the offset is constant.
// 0; 1 bad input; 2 sampling failed; 3 fit failed.
int nu_srf_lsq_offset_to_srf(nu_surface* S, nu_surface* D, double tol, nu_surface* R0, nu_surface** out);

// ---- Operations shared by the refits -----------------------------------

// nu_srf_sample_grid of S, each sample moved by D's value along S's unit
// normal when D is given. Unfilled slots (0 complete); -1 on failure.
int nu_srf_sample_offset_grid(double*** pts, double*** uv, nu_surface* S, nu_surface* D, double d, int interior,
                              int* count);
// Samples along edge k: its start, then each non-empty span's counted
// values (nu_bs_span_sample_counts at d); parameters, points and unit
// normals into new lists (each may be null). Nothing unless k is 0..3 and
// a list is asked for. 0; -1 when the edge cannot be sampled.
int nu_srf_sample_edge(nu_surface* S, int k, double d, int* count, double*** pts, double*** nrm, double*** uv);
// The same moved by D's value along the normal.
int nu_srf_sample_offset_edge(nu_surface* S, int k, nu_surface* D, double d, int* count, double*** pts,
                              double*** nrm, double*** uv);
// Fits the starting boundaries B (in place) to the targets T in the pairs
// (0, 2) and (1, 3), each pair on one knot vector; kept ones stay and
// their partner is made compatible with them. 0; 1 a fit failed.
int nu_srf_lsq_fit_bnd_pairs(nu_spline* B[4], nu_spline* const T[4], double tol, const int* keep);
// 1 when the four domain ends agree within NU_tol_knot.
int nu_srf_same_domain(const nu_surface* a, const nu_surface* b);
// 1 for no surface or when every control point has the same first
// coordinate within NU_tol_dist.
int nu_srf_is_constant(const nu_surface* s);
// 1 when a's u-max corners meet b's u-min corners within tol.
int nu_srf_pair_adjacent_u(nu_surface* a, nu_surface* b, double tol);
// The boundaries of the chain: edges 0 and 2 joined surface by surface,
// edge 3 of the first and edge 1 of the last at one degree. 0; 1 when a
// join fails or closes (nothing is handed out).
int nu_srf_chain_boundaries(int n, nu_surface* const* S, nu_spline* B[4]);
// Raises the lower degree of *a and *b to the higher (the splines
// replaced). 0; 1 when a raise fails.
int nu_bs_pair_same_degree(nu_spline** a, nu_spline** b);
// The points of rows 1 .. n-2 without their first and last points: a new
// pointer array into the caller's points (nu_dal_mem of count pointers).
double** nu_opsets_interior_pts(int n, const int* counts, double*** rows, int* count);
