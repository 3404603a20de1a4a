#pragma once
// Cubic interpolation of point lists: open cubic B-splines through every
// point with a choice of end conditions, periodic cubics through closed
// lists, the re-interpolation of a stretch of a periodic cubic, and the
// tridiagonal systems behind them (the cubic B-spline values at the knots,
// a plain and a cyclic solver working on the control points in place).
//
// Results are non-rational cubics (ctype 0, n = count - 1 spans, control
// points C_0 .. C_{n+2} from node0 on, knots t_0 .. t_n on node0 ..
// noden): clamped for open splines, continued periodically for periodic
// ones (form 2). Interior point P_k satisfies P_k = alpha_k C_k + beta_k
// C_{k+1} + gamma_k C_{k+2}. Coefficient arrays come from the memory hooks
// and are freed before return. Solvers never stop: a pivot below
// NU_tol_mach is replaced by 1 and reported in the status. O(count dim).
//
// End-condition codes (a at the start, b at the end): 0 the tangent of the
// circle through the first (last) three points; 1 the derivative of the
// cubic through the first (last) four points (the circle tangent with three
// points); 2 a given direction, normalised (null or zero: code 0); -2 a
// given tangent vector kept at its length (null, or L1 length within
// NU_tol_dist: code 0); 3 natural (zero second derivative).
// Knot types: 0 chord length, 1 uniform, 2 centripetal, 3 the parameter
// stored after each point's coordinates: with type 3 a list of dimension
// d + 1 holds d coordinates and the parameter per point, and gives an
// interpolant of dimension d (a list of dimension 1 gives none).

struct nu_spline;
struct nu_curve;
struct nu_cp_list;
struct nu_cpoint;
struct nu_cnode;

// Open cubic interpolant; null on failure. *status 0; 2 two consecutive
// points within NU_tol_dist (null); 3 a zero chord for a two-point tangent
// (null); 1 a degenerate coefficient or pivot (the spline is returned). Two
// points with neither code +-2 give the exact cubic line.
nu_spline* nu_bs_cub_intp_cpl(const nu_cp_list* list, const double* T0, int a, const double* T1,
                              int b, unsigned knot_type, int* status);
// The same with chord-length knots.
nu_spline* nu_bs_cub_intp(const nu_cp_list* list, const double* T0, int a, const double* T1, int b,
                          int* status);
nu_curve* nu_crv_cub_intp_cpl(const nu_cp_list* list, const double* T0, int a, const double* T1,
                              int b, unsigned knot_type, int* status);
// Periodic cubic interpolant (form 2) of a closed list (its last point
// repeats the first); null for fewer than 4 points. *status 1 a degenerate
// coefficient, 2 a pivot problem.
nu_spline* nu_bsp_cub_intp_cpl(const nu_cp_list* list, unsigned knot_type, int* status);
// A new curve holding it, curve form 2.
nu_curve* nu_crvp_cub_intp_cpl(const nu_cp_list* list, unsigned knot_type, int* status);
// Continues the knots periodically beyond both ends (m - 1 nodes each).
void nu_bsp_end_kn(nu_spline* bs);
// Solves the periodic system for the control points from the n points
// starting at first (C_1 .. C_n, then C_0 = C_n, C_{n+1} = C_1, C_{n+2} =
// C_2). *status 1 a degenerate coefficient, 2 a pivot problem.
void nu_bsp_cub_coef(nu_spline* bs, const nu_cpoint* first, int* status);

// Re-interpolation of a stretch of a periodic cubic (form 2): the new
// points of the list replace the interpolated points at the knots t_a ..
// t_b (spans counted from 1, so the stretch runs from t_{a-1} to t_{b+1};
// b < a wraps past the seam), the neighbouring control points held. The
// list holds b - a + 1 points (wrapping: n - a + 1 + b); a rational spline
// takes points of dim + 1 values (coordinates, then the weight) and is
// solved in homogeneous form. With new_knots the stretch's knots are first
// spaced by the chords from X(t_{a-1}) through the new points to
// X(t_{b+1}). status: 1 when the set-up or the solve failed. The box is
// dropped. O(e dim) for e new points.
struct nu_bsp_mod {
  nu_spline* bs;
  int a, b;
  int new_knots;
  nu_cp_list* points;
  int status;
};
void nu_bsp_cub_mod_seg(nu_bsp_mod* mod);
// The stretch's knots from the new points' chords (see above), the
// periodic continuation set again.
void nu_bsp_set_new_kn(nu_spline* bs, int a, int b, const nu_cp_list* points);
// Solves the stretch's system; *status 1 a degenerate coefficient, 2 a
// pivot problem. Nothing for fewer than 1 point or n <= 2.
void nu_bsp_mod_coef(nu_spline* bs, int a, int b, const nu_cp_list* points, int* status);

// Sets C_0 = P_0, C_{n+2} = P_n and, for the ends chosen by bits (bit 0
// start, bit 1 end), C_1 = P_0 + ((t_1 - t_0) / 3) D_0 and C_{n+1} = P_n -
// ((t_n - t_{n-1}) / 3) D_n (else C_1 = P_0, C_{n+1} = P_n).
void nu_set_cub_end_coef_soe(nu_spline* bs, const double* P0, const double* D0, const double* Pn,
                             const double* Dn, int which);
void nu_set_cub_end_coef(nu_spline* bs, const double* P0, const double* D0, const double* Pn,
                         const double* Dn);
// Solves for C_2 .. C_n from the count interior points from first on (the
// end control points set); codes a, b = 3 make those ends natural. *status
// 1 a degenerate coefficient, 2 a pivot problem.
void nu_set_cub_int_coef_soe(nu_spline* bs, int count, const nu_cpoint* first, int a, int b,
                             int* status);
// The coefficients of count equations, equation e at the knot e + 1 nodes
// after node (node0 for an open spline, the node before it for a periodic
// one). A knot-difference product below NU_tol_mach is replaced by 1 and
// sets *status 1 (first denominator) or 2 (second); natural ends (a or b =
// 3) rewrite the first or last equation (3 or 4 for a degenerate sum).
void nu_set_tri_diag_soe(int count, const nu_cnode* node, double* alpha, double* beta,
                         double* gamma, int a, int b, int* status);
void nu_set_tri_diag(int count, const nu_cnode* node, double* alpha, double* beta, double* gamma,
                     int* status);
// Tridiagonal solve in place over the dim-vectors of count consecutive
// nodes from node (alpha[0] and gamma[count - 1] unused; beta overwritten).
// *status 1 a replaced elimination pivot, 2 a replaced last pivot.
void nu_slv_tri_diag_cn(int count, const double* alpha, double* beta, const double* gamma,
                        nu_cnode* node, int dim, int* status);
// Cyclic form (alpha[0] couples X_{count-1}, gamma[count-1] couples X_0);
// fewer than 3 equations do nothing. *status 1 an elimination pivot, 2 or
// 4 the second-last pivot, 3 the last pivot (each replaced by 1).
void nu_slv_ctri_diag_cn(int count, const double* alpha, double* beta, const double* gamma,
                         nu_cnode* node, int dim, int* status);
