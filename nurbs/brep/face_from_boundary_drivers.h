#pragma once
// Entry points of the face-from-boundary fit: each prepares a work record
// (brep/face_from_boundary.h), runs the fitting loop
// (brep/face_from_boundary_fit.h) and hands out its result.
//
// Point arrays are arrays of pointers to 3 doubles, parameter arrays of
// pointers to 2 doubles; a null entry of a normal array is a point without
// a normal. Per-set and per-boundary arrays of options may be null (the
// defaults: weight 1, distance tolerance 1000 NU_tol_dist, angle tolerance
// 0.001745, fraction 1). The caller's objects and arrays are never kept.
//
// Every entry point asks the host's abort hook once per iteration; an abort
// ends it with status 911 and its outputs cleared. A non-zero status of a
// set-up step, a fit or a check is returned after the work record has been
// destroyed. Cost: per iteration one least-squares fit of the surface and
// one projection per sample.

struct nu_ob;
struct nu_face;
struct nu_surface;

// Boundaries (nbnd chains of curves and tedges) and point sets (without
// parameters) to a new face on the fitted surface, trimmed by the trimming
// boundaries. At most 20 iterations, and none once the surface has 1200
// bispans. Outputs are cleared first. 0 with *nfaces faces in the ring
// *faces; 3 when no check passed; 1 when the face could not be made;
// another set-up or fit status; 911 on abort.
int nu_face_from_bndry_shape(int nbnd, const int* nobj, nu_ob*** objs, const int* trim, const double* w,
                             const double* dens, const double* dtol, const double* atol, int nset,
                             const int* npts, double*** pts, double*** nrm, const double* sw,
                             const double* sdtol, const double* satol, const double* sfrac, double x,
                             nu_surface* R, nu_surface* S, int* rows, int* nfaces, nu_face** faces);

// Point sets, with or without parameters, to a surface. ctrl (five ints or
// null): iterations, largest u spans, largest v spans, refine-all switches
// in u and v; without it 20 iterations, 1200 spans each way, switches 0.
// The loop stops before the surface exceeds the span limits or
// (largest u) x (largest v) bispans. Outputs: d = (largest distance,
// largest normal-angle measure) of the last check ((-1, -1) when none
// ran), *pass its verdict, *out the surface, handed out whether or not the
// check passed. 0; a set-up, fit or check status, or 911, with the outputs
// cleared.
int nu_srf_from_psets_and_uv(int nset, const int* n, double*** pts, double*** nrm, double*** uv,
                             const double* dtol, const double* atol, const double* frac, double x,
                             nu_surface* R, nu_surface* S, int* rows, const int* ctrl, double* d, int* pass,
                             nu_surface** out);
// The same with the retro fit (derivatives of R along the rows); rows
// must be given (status 1 otherwise).
int nu_srf_from_psets_and_uv_retro(int nset, const int* n, double*** pts, double*** nrm, double*** uv,
                                   const double* dtol, const double* atol, const double* frac, double x,
                                   nu_surface* R, nu_surface* S, int* rows, const int* ctrl, double* d,
                                   int* pass, nu_surface** out);

// One point cloud to a surface through nu_face_from_bndry_shape: tolerance
// below NU_tol_mach becomes 1000 NU_tol_dist, a fraction outside [0, 1]
// becomes 1. *out cleared first. 0 with the surface; 1 the fit failed; 2
// not exactly one face resulted.
int nu_srf_cub_from_pt_set(int n, double** pts, double tol, double frac, double x, nu_surface* R,
                           nu_surface** out);
// As nu_srf_cub_from_pt_set, starting from a copy of R (degree at least 2
// each way, not rational in u) with R as the reference surface and the
// caller's row counts; without R neither is passed. 1 also for an
// unsuitable R.
int nu_srf_from_pts_and_psrf(int n, double** pts, double tol, double frac, double x, nu_surface* R, int* rows,
                             nu_surface** out);
