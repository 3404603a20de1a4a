#pragma once
// Measures of a point against surfaces built on the closest-point search:
// a signed normal distance, the distance from a surface normal line, a
// normal-line test against a list of surfaces, and the foot of a point on a
// curve lying in a surface. Nothing goes to the error hook.

struct nu_ob;
struct nu_surface;
struct nu_srfs_list;

// Projects P from (u, v) (updated) and returns (P - S).N with S and the
// unit normal there (S written). *status 0; 1 the projection failed (0
// returned); 2 no normal (0 returned); 3 the normal of a singular point.
double nu_dm_pt_srf_uv(nu_surface* srf, const double* P, double* S, double* u, double* v, double tol, int* status);

// The distance from P to the surface's normal line at uv (|(P - S) x N|
// for the unit normal N), or |P - S| when there is no good normal. S and N
// may be null.
double nu_pt_to_srf_error(const double* P, nu_surface* srf, const double* uv, double* S, double* N);

// 1 when P lies on some surface of the list (within NU_tol_dist) or on the
// normal line of its nearest point there (|N -+ d/|d|| <= tol), S and N
// set for that surface; else 0 (also for a null or empty list).
int nu_cls_pnt_srfl(const double* P, nu_srfs_list* list, double* S, double* N, double tol);

// The foot of P on the curve c (dimension 2, in srf's parameter plane)
// mapped into srf, by damped Newton steps on g(t) = (P - X(t)).X'(t) until
// a sign change is bracketed and solved to tol. 0 a foot inside, 1 a foot
// at an end of the curve's domain (t and S written in both cases); -1 no
// foot within 9 steps.
int nu_dext_pt_cos_t(nu_ob* c, nu_surface* srf, const double* P, double tol, double* t, double* S);
