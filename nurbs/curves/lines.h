#pragma once
// Straight splines: line segments (ctype NU_LINE, degree 1, one span) and
// polylines (degree 1, chord-length knots), and their one-spline curves.
// Every builder returns a new record owned by the caller, or null; the
// current node is left at node0 and the form is open (0).

struct nu_spline;
struct nu_curve;
struct nu_cp_list;
struct nu_cpoint;

// Line from P0 to P1 with knots 0 and |P1 - P0|; null when that distance is
// below NU_tol_dist.
nu_spline* nu_bs_line_2pt(const double* P0, const double* P1, int dim);
// Line from P0 to P1 with knots t0 and t1 (no distance check).
nu_spline* nu_bs_line_t2pt(double t0, double t1, const double* P0, const double* P1, int dim);
// Polyline through the list's points with chord-length knots (NU_LINE for
// two points); null for a null list, fewer than 2 points, or consecutive
// points within NU_tol_dist (squared distance below NU_tol_dist2).
nu_spline* nu_bs_linear(const nu_cp_list* list);
// Copies count points from first on into the control points from the
// current node on; stops early at the end of either chain.
void nu_set_lin_coef(nu_spline* bs, int count, const nu_cpoint* first);
// One-spline curves of the builders above; null when the spline is null.
// nu_crv_line_t2pt refuses points within NU_tol_dist of each other.
nu_curve* nu_crv_line_2pt(const double* P0, const double* P1, int dim);
nu_curve* nu_crv_linear(const nu_cp_list* list);
nu_curve* nu_crv_line_t2pt(double t0, double t1, const double* P0, const double* P1, int dim);
