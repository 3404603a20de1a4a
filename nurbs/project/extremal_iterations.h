#pragma once
// Local Newton solvers for points of minimum or extremal distance between
// two objects (tedge/tedge, point/tedge, point/pedge on its surface,
// tedge/surface, spline/spline) and for the common point of two surfaces
// in a plane, each started from a good guess of the caller's global
// search.
//
// Tedges are evaluated through nu_eval_te in its default mode (up to two
// derivatives), surfaces with second partials, splines span by span.
// Parameter ranges are two doubles [low, high]; iterates are clamped into
// them. Convergence: both points moved by at most the distance tolerance
// since the previous iteration while the parameter step stopped shrinking
// by more than a factor 4. Plain calls on the caller's thread; nothing is
// allocated; nothing goes to the error hook. The objects' current spans
// move (except where stated).

struct nu_tedge;
struct nu_surface;
struct nu_spline;

// The minimum distance of two tedges from (*tA, *tB), each over its 3-D
// edge's whole domain: at most 10 Newton steps on D.A' = D.B' = 0 (D = A -
// B), ending early at convergence (from the second iteration, points
// within NU_tol_dist / 2) or at a singular system. The final parameters go
// to *tA, *tB and, when not null, the points to PA and PB (3 doubles).
// *err: set by a failing tedge evaluation (-1: the tedge lacks what its
// evaluation needs or an evaluation failed; else nu_eval_te's err), which
// ends the call with the parameters of the last step and no points.
void nu_md_te_te_it(nu_tedge* A, nu_tedge* B, double* tA, double* tB, double* PA, double* PB, int* err);

// The point Q of the tedge nearest P, from *t within range (null: the 3-D
// edge's domain), at most max_iter Newton steps on D.Q' = 0 (D = Q - P;
// the denominator D.Q'' + |Q'|^2 kept at least |Q'|^2 / 2 so that steps
// always go downhill). 1 when converged (from the third iteration, points
// within NU_tol_dist and no clamping) or when it rests on a range end
// (a clamped step shorter than 100 NU_tol_knot twice at the same end); 0
// otherwise, for a vanishing denominator or a failed evaluation (*err as
// for nu_md_te_te_it). *t and Q (3 doubles) hold the last iterate.
int nu_md_pt_te_it(const double* P, nu_tedge* te, int max_iter, const double* range, double* t, double* Q,
                   int* err);

// The parameter s of the tedge's pedge whose point on the face's surface
// is nearest P (the foot of P along the surface curve): the root of f(s) =
// (P - S(c(s))).T / |T|^2, T = Su u' + Sv v', within NU_tol_knot, searched
// in the span of the start, its neighbours, and after ten fixed-point
// steps once more. Start: *t, negated when the tedge runs against its
// edge (revedge 1) and flag is 0 (so *t is an edge parameter then). 1 with
// *t = s (a pedge parameter) and uv (2 doubles) the pedge point there; 0
// otherwise (a missing pedge, face or surface, a failed evaluation, no
// root found), *t and uv untouched. The pedge's current spline and spans
// are restored.
int nu_md_pebs_pt_it(const double* P, nu_tedge* te, double* t, double* uv, int flag);

// A tedge and a surface from (*t, *u, *v) within the three ranges, at most
// max_iter 3 x 3 Newton steps: nu_md_te_srf_it on the minimum-distance
// conditions D.Q' = D.Su = D.Sv = 0 (D = Q - S), nu_ext_te_srf_it on the
// extremal ones [Q', Su, Sv] = 0 (the tedge runs parallel to the tangent
// plane), D.Su = D.Sv = 0. 1 converged; -1 the extremum lies on a range
// bound (clamped at the same bounds with a tiny step; a clamped t is
// followed by a normal projection of Q onto the surface, else by
// nu_md_pt_te_it of S over the t range); 0 for a singular system (its
// determinant negligible against its rows' lengths), a failed evaluation
// (*err as for nu_md_te_te_it) or no convergence. *t, *u, *v, Q and S (3
// doubles each) hold the last iterate.
int nu_md_te_srf_it(nu_tedge* te, nu_surface* srf, int max_iter, const double* t_range, const double* u_range,
                    const double* v_range, double* t, double* u, double* v, double* Q, double* S, int* err);
int nu_ext_te_srf_it(nu_tedge* te, nu_surface* srf, int max_iter, const double* t_range, const double* u_range,
                     const double* v_range, double* t, double* u, double* v, double* Q, double* S, int* err);

// The extremal distance of two splines from (*tA, *tB) through the generic
// curve iteration driver (20 steps at most, closed splines wrapping): the
// 2 x 2 Newton system of nu_md_te_te_it, a damped gradient step where it is
// singular; converged when ((D.B')^2 / B'.B' + (D.A')^2 / A'.A') stays
// within NU_tol_dist^2. The driver's result (0 converged, 1 not, -1 a
// vanishing derivative or bad input); the final parameters go to *tA, *tB.
// The last two arguments are not used.
int nu_extr_bs_bs_it(nu_spline* A, nu_spline* B, double* tA, double* tB, int, int);

// The point common to both surfaces and to the plane through P with unit
// normal n, moved from uv1 and uv2 (updated in place, kept inside each
// surface's domain): nu_x_sspl_it's result (the pass 1 .. 17 that met tol;
// 0 or negative on failure). X, when given, receives the last estimate of
// the common point.
int nu_x_sspl_itr(nu_surface* srf1, nu_surface* srf2, double* uv1, double* uv2, const double* P, const double* n,
                  double tol, double* X = nullptr);

// Coordinate index of the m + 1 control points of a one-span power-basis
// spline into coeff (m + 1 doubles); *degree = m, -1 for a null spline
// (coeff untouched). Returns coeff.
double* nu_pow_select_coeff(const nu_spline* pow, int index, double* coeff, int* degree);
