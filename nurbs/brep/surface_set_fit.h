#pragma once
// Least-squares fit of one 3-D B-spline surface to a set of surfaces: the
// set's four sides are found (the single surface's boundary, or the set
// chained through four corners), sampled piece by piece along, across or
// beside the neighbouring surfaces (cci/side_sampling.h), fitted by
// pairs of compatible boundary splines (surfaces/boundary_spline_fits.h),
// and every sample goes with its own tolerance to the point-set surface
// fitter (brep/face_from_boundary_drivers.h), on the Coons surface of
// the fine boundary splines as parameter surface and a starting surface
// with the coarse splines' knots.
//
// Side description (pieces, neighbours, codes; all null together, or all
// given): per side k, pieces[k] >= 1 pieces listed in the side's direction,
// neighbours[k][j] (may be null) and codes[k][j] as in side_sampling.h.
// Corners: four points of 3 doubles (used when n > 1), corner k at
// (u-min, v-min), (u-max, v-min), (u-max, v-max), (u-min, v-max).
//
// Sample lists are arrays of pointers into one block of 3 doubles per
// point (2 per parameter pair), nu_al_pdps. Nothing goes to the error
// hook; everything the operation allocates is freed on every path.

struct nu_spline;
struct nu_surface;

// Tolerances of the fit; the caller's record, raised in place: a distance
// below NU_tol_dist becomes 1000 NU_tol_dist, an angle below NU_tol_dist
// 0.017 (radians).
struct nu_lsq_set_tol {
  double d0;  // the set's interior samples; corner matching (10 d0)
  double d1;  // boundary samples and boundary spline fits
  double d2;  // offset rows
  double a0;  // raised only
  double a1;  // boundary normals and boundary spline fits
  double a2;  // raised only
};

// Fits the n surfaces srfs within the tolerances, at most max_u by max_v
// spans. hint (may be null, no singular edge) gives the degrees (its mu
// for sides 0 and 2, mv for 1 and 3; else the single surface's; below 2
// cubic). errors receives the fitter's two error measures. 0 with *out;
// 1 bad input (nothing allocated or written, the record included); 2 the set cannot be chained
// or a side sampled; 3 a side's pieces cannot be joined; 4 no Coons
// surface; 5 a surface cannot be sampled; 6 the point sets do not add up;
// 7 a junction point lies on no edge of the parameter surface; 8 the
// point-set fitter failed (errors and *out as it left them). For 2 to 7
// the outputs are untouched; the record is raised in every case but 1.
int nu_srf_lsq_fit_to_srf_set_spans(int n, nu_surface** srfs, double* const* corners, const int* pieces,
                                    nu_surface** const* neighbours, int* const* codes, nu_lsq_set_tol* tol,
                                    nu_surface* hint, double* errors, nu_surface** out, int max_u, int max_v);
// The same with 100 spans each way.
int nu_srf_lsq_fit_to_srf_set(int n, nu_surface** srfs, double* const* corners, const int* pieces,
                              nu_surface** const* neighbours, int* const* codes, nu_lsq_set_tol* tol,
                              nu_surface* hint, double* errors, nu_surface** out);

// ---- Operations shared with the refit to several surfaces ---------------

// Copies the spline's control points (3 coordinates each) into boundary k
// of the surface: rows 0 (v-min) and 2 (v-max) from u-min on, columns 3
// (u-min) and 1 (u-max) from v-min on; as many as both hold.
void nu_srf_set_bnd_row(nu_surface* srf, int k, const nu_spline* bs);

// The interior grids of the n surfaces (nu_srf_sample_grid at density d,
// boundary rows and columns left out when interior is set): counts[i] and
// lists[i] per surface. 0; 1 when a surface cannot be sampled (the lists
// made before are freed, every count 0).
int nu_srfs_sample_interior(nu_surface** srfs, int n, double d, int interior, int* counts, double*** lists);

// The parallel point-set arrays of the fitter (see nu_set_psets).
struct nu_set_psets {
  int nset;
  int njunction;   // junction points: one per piece
  int* n;
  double*** pts;
  double*** nrm;   // null entries: sets without normals
  double*** uv;    // only the junction set has parameters
  double* dtol;
  double* atol;
  double** jnml;   // the junction set's normal pointers (into the samples)
  double** juv;    // the junction set's parameters (nu_al_pdps, 2 each)
  double** jpts;   // the junction set's points (into the samples)
};
// Builds the sets: for side 0..3 and each piece its boundary samples (d1,
// a1, its normals when it has them), directly followed by its offset row
// when it has one (d2, 1.0); one set per interior list (d0, 1.0); last the
// junction points (one per piece: a side's corner point and normal for its
// first piece, else the piece's first sample with its normal or, without
// one, the previous piece's last normal), with tolerances 0 and room for
// their parameters (filled by the caller). The point lists stay the
// caller's; the arrays are freed by nu_set_psets_free. 0; 1 when the
// counts do not add up or memory runs out (nothing left allocated).
int nu_set_psets_build(const int* pieces, int* const* counts, double*** const* pts, double*** const* nmls,
                       int* const* ocounts, double*** const* offs, double* const* corner_pts,
                       double* const* corner_nmls, int ninterior, const int* icounts, double** const* ilists,
                       const nu_lsq_set_tol* tol, nu_set_psets* out);
void nu_set_psets_free(nu_set_psets* sets);

// Parameters on srf of count points lying on its boundary: edges 0..3
// tried in order (nu_bs_pt_on_check within tol), the first holding the
// point gives (s, v-min), (u-max, s), (s, v-max) or (u-min, s). uv: count
// slots of 2 doubles. 0; 1 when a point lies on no edge.
int nu_srf_bnd_pts_uv(double** uv, nu_surface* srf, int count, double* const* pts, double tol);

// Extends the surface on all four sides by f times its end spans, each
// measured on the surface as extended so far: u-min, u-max, v-min, v-max.
void nu_srf_extend_fract(nu_surface* srf, double f);
