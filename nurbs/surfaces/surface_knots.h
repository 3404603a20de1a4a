#pragma once
// Knots of surfaces, one parameter direction at a time: single-knot
// insertion into every row (column) of the net at once, periodic insertion
// that keeps the seam consistent, one-sided knot removal (test or apply),
// whole knot vectors written from another surface, as simple integers or
// from a spline, the domain knots, and the mean chord length of iso-curves.
// The u operations work on columns; their v twins on rows. The cached box
// is dropped after every change of shape; stype 103/104 becomes 0 when a
// knot is inserted.

struct nu_surface;
struct nu_spline;

// Inserts t into the u (v) knots until it has multiplicity mult (capped at
// the degree); within eps of an existing knot t snaps to it (comparisons by
// value). The number of copies inserted; 0 within eps of the domain ends,
// for a null surface or a knot already at full multiplicity. Weight-aware
// for a direction stored as (x, w). O(copies × degree × control points).
int nu_srf_add_uknot(double t, int mult, nu_surface* srf, double eps);
int nu_srf_add_vknot(double t, int mult, nu_surface* srf, double eps);
// The same, dropping the box when something was inserted.
int nu_srf_add_knu(double t, int mult, nu_surface* srf, double eps);
int nu_srf_add_knv(double t, int mult, nu_surface* srf, double eps);
// One knot into a surface periodic in u (v): the continued columns (rows)
// and knots are set again. 1 when inserted; 0 within eps of a knot or the
// domain ends, or when the surface is not periodic in that direction.
int nu_srf_add_knu_per(double t, nu_surface* srf, double eps);
int nu_srf_add_knv_per(double t, nu_surface* srf, double eps);
// dir 0 u, else v: the plain insertion, or on a periodic surface outside
// [u(A), u(E)] (A mu - 1 columns after node0, E nu - mu + 1 after it) the
// periodic one.
int nu_srf_add_kn(double t, int mult, nu_surface* srf, int dir, double eps);
// Removes (test 0) or measures (test non-zero) the knot of the current
// node's column (dir 0) or row: the deviation (largest over the rows of
// the summed coordinate differences) when testing, else 0; the surface is
// unchanged when testing. mode must be -1 (*status 1 otherwise, or for a
// null surface or a degree above 62 or a point of more than four doubles).
double nu_srf_rem_kn(nu_surface* srf, int dir, int mode, int test, int* status);
// The smallest removal deviation over the distinct interior u knots (which
// 1), v knots (2) or both (3); the winner's node becomes current and
// *dir_out 0 (u) or 1 (v). 9999999.99 when nothing could be tried.
double nu_srf_rem_kn_dist(nu_surface* srf, int which, int* dir_out);
// Removes every knot whose removal deviation is strictly below tol, in u
// (which 1), v (2) or both; *status 1 when a test failed. The current node
// ends at node0.
void nu_srf_rem_kn_red(nu_surface* srf, double tol, int which, int* status);
// Greedy reduction: the best knot is removed while its deviation stays
// below 0.0001 of the box diagonal. 0 done; -1 for a null surface or a
// failing removal.
int nu_srf_rem_kn_mult(nu_surface* srf);
// Clamps the u (v) ends to [a, b]: an end value inside the first (last)
// span becomes the new clamped end, a value at or beyond the end clamps
// the current end value. The number of columns (rows) stays; the control
// points of the clamped ends replace the leading (trailing) ones.
void nu_srf_knmeu(double a, double b, nu_surface* srf);
void nu_srf_knmev(double a, double b, nu_surface* srf);
// Gives the ends full multiplicity without changing the surface: su, sv
// -2 leave, -1 start, 0 both, 1 end; a periodic form becomes closed. 0
// done; 1 bad argument; 2 a start, 3 an end that cannot be clamped (end
// span not longer than NU_tol_knot or a run above the degree). All checks
// come before any change.
int nu_srf_mek(nu_surface* srf, int su, int sv);
// A copy with one more knot at the middle of a closed direction that has a
// single span (u, then v), or null when neither applies.
nu_surface* nu_srf_avoid_closed_single_span(nu_surface* srf);
// Imports the knots of the spline: each distinct knot from its node0 up to
// (not including) noden's goes into the u (dir 0) or v direction with the
// spline's multiplicity, by nu_srf_add_kn with NU_tol_knot (the domain ends
// and knots already there within that tolerance add nothing). The last
// insertion's result; 0 for a null surface or spline.
int nu_srf_crv_knots(nu_surface* srf, const nu_spline* bs, int dir);
// Knot vectors: copied from src (its sharing kept), simple integers
// (clamped 0 .. n, or -(m - 1) .. n + m - 1 for a periodic direction), or
// from a spline of the same degree and span count.
void nu_set_srf_dup_knu(const nu_surface* src, nu_surface* dst);
// The whole u (dir 0) or v knot vector of the grid from its first node:
// count must equal the direction's positions (nu + 2mu - 1, resp. v), else
// nothing changes; equal neighbouring values share one double.
void nu__srf_write_knots(nu_surface* srf, int dir, const double* values, int count);
void nu_set_srf_dup_knv(const nu_surface* src, nu_surface* dst);
void nu_set_srf_sim_knu(nu_surface* srf);
void nu_set_srf_sim_knv(nu_surface* srf);
void nu_set_srf_bs_knu(const nu_spline* bs, nu_surface* srf);
void nu_set_srf_bs_knv(const nu_spline* bs, nu_surface* srf);
// The nu + 1 domain u knots into uk and the nv + 1 v knots into vk.
void nu_kni_srf(const nu_surface* srf, double* uk, double* vk);
// The mean chord length of count iso-curves at interior parameters: u
// iso-curves for dir non-zero, v iso-curves for dir 0.
double nu_d_chd_srf(nu_surface* srf, int dir, int count);
