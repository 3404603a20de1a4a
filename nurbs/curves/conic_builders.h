#pragma once
// Conic arcs (parabola, ellipse, hyperbola) as rational quadratic splines:
// degree 2, rat 1 (control points stored as (x, w)), end weights 1 and a
// middle weight w; one span, or several pieces merged (ellipses beyond a
// quarter turn). ctype follows the middle weight: above 1 + NU_tol_mach10
// NU_HYPERBOLA, below 1 - NU_tol_mach10 NU_ELLIPSE, else NU_PARABOLA (the
// shoulder and rho builders then set w to exactly 1). Unless knots are
// given they are 0 and the piece's two-chord length. Every builder returns
// a new spline owned by the caller, or null for degenerate input (collinear
// control triangle, zero tangents, empty parameter ranges). Points are
// arrays of dim doubles, dim 2 or 3.

struct nu_spline;
struct nu_curve;

// The conic P0, apex T, P2 with middle weight w; t0 (0 when null) and t1
// (t0 + two-chord length when null); ctype negative: by the weight (the
// weight is kept as given).
nu_spline* nu_bs_conic_w1(const double* P0, const double* T, const double* P2, double w,
                          const double* t0, const double* t1, int dim, int ctype);
nu_curve* nu_crv_conic_w1(const double* P0, const double* T, const double* P2, double w,
                          const double* t0, const double* t1, int dim, int ctype);
// The conic of the control triangle P0, T, P2 passing through the shoulder
// point S; null when P0, T, P2 are collinear.
nu_spline* nu_bs_sho_conic(const double* P0, const double* T, const double* P2, const double* S,
                           int dim);
// The conic of shape value rho: w = rho / (1 - rho).
nu_spline* nu_bs_rho_conic(const double* P0, const double* T, const double* P2, double rho,
                           int dim);
// Arc of X(s) = V + s U + s² W for s from a to b.
nu_spline* nu_bs_prb(const double* V, const double* U, const double* W, double a, double b, int dim);
// Arc of X(s) = O + s U + sqrt(s² + 1) W; null when a and b differ by at
// most NU_tol_knot.
nu_spline* nu_bs_hyp(const double* O, const double* U, const double* W, double a, double b, int dim);
// One elliptic piece of X(theta) = O + cos(theta) U + sin(theta) V from
// theta0 to theta1 (U, V the scaled axes); ranges up to 0.05 go to
// nu_bs_small_ell. *status 1 when the small-piece point search fails.
nu_spline* nu_sp_ell(const double* O, const double* U, const double* V, double theta0,
                     double theta1, int dim, int* status);
nu_spline* nu_bs_small_ell(const double* O, const double* U, const double* V, double theta0,
                           double theta1, int dim, int* status);
// Elliptic arc in up to four pieces (a sweep beyond a full turn gives the
// full ellipse); a failed piece sets *status 1 and the others are still
// merged. The form is left to be computed.
nu_spline* nu_bs_ell(const double* O, const double* U, const double* V, double theta0,
                     double theta1, int dim, int* status);
// Arcs between two points of a known conic. Ellipse: unit axes U, V with
// semi-axes a, b, run from P0 towards increasing eccentric angle (P1 = P0:
// the full ellipse). Parabola: vertex, across direction, axis direction
// (the side it opens to), focal length p. Hyperbola: centre, unit
// conjugate axis with semi-axis b, unit transverse axis with semi-axis a
// (the branch holding P0).
nu_spline* nu_bs_ellp(const double* O, const double* U, double a, const double* V, double b,
                      const double* P0, const double* P1, int dim, int* status);
nu_spline* nu_bs_parab(const double* V, const double* across, const double* axis, double p,
                       const double* P0, const double* P1, int dim);
nu_spline* nu_bs_hyper(const double* O, const double* conjugate, double b, const double* transverse,
                       double a, const double* P0, const double* P1, int dim);
// Conic fit of the parametric curve f on [a, b] (f writes the point and
// tangent at t and returns 0 on success), splitting recursively until each
// piece is a conic of its end tangents and middle point. *status 1 for a
// callback failure (or a split deeper than 40 levels), 2 for a collapsed
// interval; null then.
using nu_conic_pcrv_fn = int (*)(double t, void* data, double* point, double* tangent);
nu_spline* nu_bs_conic_pcrv(double a, double b, nu_conic_pcrv_fn f, void* data, int dim,
                            int* status);
// The rational quadratic from P0 with tangent T0 to P1 with tangent T1: the
// apex where the tangent lines meet, the weight the mean cosine between the
// chord and the tangents. Null with *status (each also reported through the
// error hook, routine 1227, category 904, severity 2): 1 T0 zero, 2 T1
// zero, 3 parallel tangents, 4 P0 = P1, 5 a weight below 0.0001.
nu_spline* nu_bs_cnc_rr_bl(const double* P0, const double* T0, const double* P1, const double* T1,
                           int dim, int* status);
