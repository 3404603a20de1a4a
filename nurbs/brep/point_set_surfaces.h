#pragma once
// Surfaces fitted to chains of point-set records by driving the point-set
// fitting engine (brep/face_from_boundary.h) step by step, and the
// refit of a surface with simple or uniform knots built on it.
//
// Ownership: nu_srf_from_psets_uv consumes the chain. When it returns,
// successfully or not, the set records with their weight, status and
// parameter arrays are freed; the point and normal lists stay the
// caller's. (nu_srf_from_psets_and_uv, of the face-from-boundary drivers,
// copies instead and leaves the caller to free.)

struct nu_pnt_set;
struct nu_surface;

// Limits of nu_srf_from_psets_uv: refinement rounds, largest u and v span
// counts, refinement modes u and v (1 halve every span, 0 the spans with
// badly fitted points, negative never refine). Without a record: 20, 3000,
// 3000, 0, 0.
struct nu_psets_limits {
  int iterations;
  int maxu, maxv;
  int modeu, modev;
};

// 1 + the sum over the chain's n sets of their point count, once when the
// distance tolerance is below NU_tol_mach and once more when the angle
// tolerance is; *count receives it too (may be null).
int nu_psets_hard_count(int n, const nu_pnt_set* sets, int* count);

// Fits a surface to the chain of n sets: smoothing x (used as x * 0.0001),
// parameters of sets without them found on psrf, starting from S, edges
// with held[k] > 0 kept (held may be null; the engine keeps the array until
// it returns). Rounds of fit, check (only with more than one round allowed)
// and refinement while the fit is not accepted, the rounds and span limits
// allow, and u spans x v spans stays below 3000. Outputs: *dist the largest
// distance of the last check (-1 when none ran), *accepted its verdict,
// *out the engine's surface (with 0 or fewer rounds the unfitted start).
// 0 done; -9 the starting surface already has 3000 bispans or more; -20 the
// clean-up failed; 1 a null output; else the engine step's non-zero status.
// Cost: per round one sparse least-squares solve and one check per point.
int nu_srf_from_psets_uv(int n, nu_pnt_set* sets, double x, nu_surface* psrf, nu_surface* S, int* held,
                         const nu_psets_limits* limits, double* dist, int* accepted, nu_surface** out);

// Refits srf within tol (below NU_tol_dist: 1000 NU_tol_dist) on the knots
// of its v-min and u-min boundary splines: as they are (knot mode 0) or
// uniform over their domains, refined by halving every span (mode 1). With
// corner set the four corners and their normals are interpolated. *out
// the new surface. 0; 1 no surface, a singular edge or a null output; 2
// sampling failed; 3 the fit failed.
int nu_srf_lsq_refit_to_srf_skn(nu_surface* srf, double tol, int knot_mode, int corner, nu_surface** out);
