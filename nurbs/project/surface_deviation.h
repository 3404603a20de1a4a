#pragma once
// How far a surface deviates from points or from another surface, knots
// added where that deviation concentrates, and corresponding parameters
// between two splines. Three-dimensional surfaces; no error reports (flags
// say when a projection or a step failed).

struct nu_spline;
struct nu_surface;

// Samples A at a equally spaced parameters over its domain and finds for
// each the foot of a perpendicular on B (nu_cls_nrm_bs); *pairs gets a new
// nu_al_pdps(found, 2) array of (t, s) in sample order (null when none),
// *count the number found. a < 2 gives none.
void nu_corsp_pts_bs(nu_spline* A, nu_spline* B, int a, double*** pairs, int* count);
// A(u, v) projected onto B: *dist (when given) the distance to the foot,
// *ndev (when given) |N_A - N_B| of the unit normals; *flag 1 when the
// projection was not accepted (the foot found is still measured). Nothing
// when both outputs are null.
void nu_dev_match_srf(nu_surface* A, const double* uv, nu_surface* B, double* dist, double* ndev, int* flag);
// out[i] = distance of pts[i] from the surface, from its parameters uv[i]
// improved by up to n Gauss-Newton steps kept inside the domain (the
// smallest distance met); *flag 1 when a step's 2x2 system was singular.
void nu_dev_srf_pts(nu_surface* srf, const double* const* pts, const double* const* uv, int count, int n,
                    double* out, int* flag);
// Inserts single knots where the weighted deviations concentrate: a u knots
// (a < 0: |a| percent of the distinct u knots, at least 1), then b v knots,
// each at the deviation-weighted mean of its span kept a fifth of the span
// from the span's ends. Returns the number inserted (also in *out).
int nu_refine_srf_dev(nu_surface* srf, const double* dev, const double* const* uv, int count, int a, int b,
                      int* out);
