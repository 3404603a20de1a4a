#pragma once
// Knots of surfaces, one parameter direction at a time: Boehm insertion
// applied to every line of the control net at once (open and periodic),
// clamping the ends of a direction to given end values, and whole knot
// vectors (copied from another surface or a spline, simple integers, the
// domain knots).
//
// The u functions work on columns (the nodes sharing one u double, walked
// with vnext); their v twins on rows. A knot within eps of an existing one
// snaps to it and shares its double; a new value gets one new double for
// all its columns. Rational points combine weight-aware when stored as
// (x, w) and linearly when stored homogeneously (w·x, w). Each inserted
// copy costs O(degree × lines) point combinations; nodes, points and knots
// come from the memory hooks. No error hook is called.

#include "nurbs/core/surface.h"

struct nu_spline;

// Inserts t in u (v) until its multiplicity is min(degree, mult): the
// number of copies inserted, 0 for a null surface, t within eps of a domain
// end or outside, or full multiplicity already. The current node is left on
// node0's row, in the column before the knot's run; a Bezier type (103,
// 104) becomes 0. The box is not touched.
int nu_srf_add_uknot(double t, int mult, nu_surface* srf, double eps);
int nu_srf_add_vknot(double t, int mult, nu_surface* srf, double eps);
// The same, dropping the box when something was inserted.
int nu_srf_add_knu(double t, int mult, nu_surface* srf, double eps);
int nu_srf_add_knv(double t, int mult, nu_surface* srf, double eps);
// One knot into a surface periodic in u (v) (nu_q_srf_u_per), keeping the
// wrap-around columns (rows) and outer knots one period apart: 1 done, 0
// for fewer spans than the degree, t within eps of a domain end or of an
// existing knot, or a direction that is not periodic.
int nu_srf_add_knu_per(double t, nu_surface* srf, double eps);
int nu_srf_add_knv_per(double t, nu_surface* srf, double eps);
// Dispatch (dir 0 u, otherwise v): a periodic direction takes the periodic
// insertion (mult 1) unless t lies in the inner spans [u(node0 + mu - 1),
// u(node0 + nu - mu + 1)] (bounds included); otherwise nu_srf_add_knu/knv.
int nu_srf_add_kn(double t, int mult, nu_surface* srf, int dir, double eps);

// Clamps the u (v) ends at a and b: a start a <= u(node0) stays and only
// gains full multiplicity; a start inside the first span moves to a (the
// surface over [a, end] is unchanged). The same for b at the end. A new end
// outside its end span is refused (that end stays). The column (row) count
// does not change; the box is dropped.
void nu_srf_knmeu(double a, double b, nu_surface* srf);
void nu_srf_knmev(double a, double b, nu_surface* srf);

// Moves one end of a direction to t (left/down the start, right/up the
// end): beyond the end the end span's polynomial is extended, inside it the
// span is cut; afterwards that end is clamped at t. Called with the current
// end value they give the end knot full multiplicity without changing the
// surface. 1 done; 0 (nothing changed) when t does not lie beyond the
// start (end) of the end span by more than NU_tol_knot. The box is dropped.
int nu_srf_xtd_u_left(nu_surface* srf, double t);
int nu_srf_xtd_u_right(nu_surface* srf, double t);
int nu_srf_xtd_v_down(nu_surface* srf, double t);
int nu_srf_xtd_v_up(nu_surface* srf, double t);
// Gives end knots full multiplicity where they lack it: su, sv each -2
// leave, -1 start, 0 both, 1 end. 0 done (a form 2 of a treated direction
// becomes 1); 1 bad argument or null surface; 2 a start and 3 an end that
// cannot be clamped (more copies than the degree, or a first / last span
// not longer than NU_tol_knot, even when already clamped). Every check is
// made before anything changes.
int nu_srf_mek(nu_surface* srf, int su, int sv);

// Whole knot vectors of one direction (the surface's own counts). The
// knots held before are released. Copies keep the sharing of the source's
// doubles (and so every multiplicity); nothing changes when the source has
// fewer positions than the target.
void nu_set_srf_dup_knu(const nu_surface* src, nu_surface* dst);
void nu_set_srf_dup_knv(const nu_surface* src, nu_surface* dst);
// Simple integer knots: form 2 numbers every position -(m - 1) .. n + m - 1
// (node0 0); otherwise 0 .. n over the domain, the outer positions sharing
// the end values.
void nu_set_srf_sim_knu(nu_surface* srf);
void nu_set_srf_sim_knv(nu_surface* srf);
// The spline's knots (from m - 1 before its node0) with their sharing.
void nu_set_srf_bs_knu(const nu_spline* bs, nu_surface* srf);
void nu_set_srf_bs_knv(const nu_spline* bs, nu_surface* srf);
// The nu + 1 domain u knots into uk and the nv + 1 domain v knots into vk
// (either may be null).
void nu_kni_srf(const nu_surface* srf, double* uk, double* vk);
