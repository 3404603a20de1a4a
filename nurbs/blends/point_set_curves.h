#pragma once
// Curves and edges drawn onto point clouds: a guide curve (or through
// points, first interpolated by a cubic) is sampled span by span, every
// sample is moved onto the cloud by a local construction
// (blends/point_set_points.h), and a non-rational cubic is fitted to the
// moved samples by least squares over chord-length parameters, through the
// constraint points exactly with their tangent and normal conditions. The
// result is a new 3-D curve of one spline, owned by the caller
// (nu_delete); on failure the output stays null. Work arrays and templates
// are freed on every path. A cloud of many points gets a k-d tree for the
// samples' gatherings, built once per call.
//
// Constraints: count entries of four parallel arrays: points (required
// when count > 0), tangent directions and normals (arrays or entries may
// be null) and, for the guide-curve forms, parameters of the guide curve in
// ascending order (a negative count is 0). Defaults: a fit tolerance below
// NU_tol_dist is 1000 NU_tol_dist; a negative smoothing weight 1; radius
// and share as the projections default them. Constraint parameters beyond
// the guide's last knot cannot be placed and are refused as bad input.

struct nu_cp_list;
struct nu_curve;
struct nu_spline;
struct pset_pair;

// Samples per span of non-zero length (zero-length spans get no entry):
// the span's arc length (1 where it cannot be measured) times factor,
// truncated, at least 6 below degree 3 and twice the degree otherwise.
// counts needs room for bs->n entries; returns the entries written.
int pset_bs_span_samples(int* counts, nu_spline* bs, double factor);
// The same with the given least count per span.
int pset_bs_span_samples_min(int* counts, nu_spline* bs, double factor, int least);

// The guide curve (3-D, one spline) drawn onto the cloud, each sample moved
// by pset_pt_normal_at_pt (the guide's own point where that fails). A
// constraint within NU_tol_knot of a sample's parameter replaces it. 0; 1
// bad input; 2 a constraint point is missing; 3 the fit failed.
int pset_crv_from_crv(const nu_cp_list* set, nu_curve* guide, int ncon, double** cpts, double** ctans,
                      double** cnmls, const double* cpar, double radius, double tol, double frac, double smooth,
                      nu_curve** out);
// The cubic interpolant of the through points (periodic when closed is set
// and the ends meet within NU_tol_dist) drawn onto the cloud by
// pset_crv_from_crv; each constraint point must equal a through point
// (within NU_tol_dist, in order) and takes its knot. 0; 1 bad input or a
// constraint point that is missing or matches no through point; 2 the
// periodic interpolation failed; 3 the open one; 4 pset_crv_from_crv
// failed.
int pset_crv_from_pts(const nu_cp_list* set, const nu_cp_list* through, int closed, int ncon, double** cpts,
                      double** ctans, double** cnmls, double radius, double tol, double frac, double smooth,
                      nu_curve** out);
// The crease where the two clouds meet, near the guide curve: each sample
// moved by pset_pt_dir_at_pt_dir with the guide's derivative as the hint
// (where that fails the guide's point at the start and at span ends, the
// sample dropped inside a span). The smaller of the two tolerances (0 for
// null) serves sampling and fit. A constraint is stored before a sample
// within NU_tol_knot of it. radii, tols, shares: two values or null.
// Codes as pset_crv_from_crv.
int pset_edge_from_crv(const pset_pair* sets, nu_curve* guide, int ncon, double** cpts, double** ctans,
                       double** cnmls, const double* cpar, const double* radii, const double* tols,
                       const double* shares, double smooth, nu_curve** out);
// pset_crv_from_pts for the crease of two clouds; codes as there (fewer
// than 2 through points or a dimension other than 3 are bad input).
int pset_edge_from_pts(const pset_pair* sets, const nu_cp_list* through, int closed, int ncon, double** cpts,
                       double** ctans, double** cnmls, const double* radii, const double* tols,
                       const double* shares, double smooth, nu_curve** out);
// The section of the cloud by the plane (point Q, unit normal n) along the
// guide curve: each sample moved by pset_pt_dir_in_plane_at_pt_dir,
// dropped where that fails (a dropped start opens a closed result). 0; 1
// bad input; 2 fewer than 2 samples reached the cloud; 3 the fit failed.
int pset_crv_in_plane_from_crv(const nu_cp_list* set, const double* Q, const double* n, nu_curve* guide,
                               double radius, double tol, double frac, double smooth, nu_curve** out);
