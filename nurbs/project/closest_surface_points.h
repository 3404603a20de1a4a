#pragma once
// The point of a surface nearest to a 3-D point P: a best-first walk over
// the surface's bi-spans ordered by a box lower bound, each surviving
// bi-span converted to a bi-Bezier patch and solved by an iso-line start
// grid and a Newton iteration, the best polished on the whole surface and
// snapped to the domain's edges. Pooled patches are given back; nothing
// goes to the error hook. Plain calls on the caller's thread.

struct nu_surface;
struct nu_srfdat;

// The per-patch solver of the search: a candidate at patch-local (s, t)
// in [0, 1]² with its squared distance; non-zero when it produced one.
using nu_cls_patch_fn = int (*)(nu_surface* patch, void* data, const double* P, double* st, double* d2);

// 1 with (u, v) of the nearest point, else 0 ((u, v) untouched). *status:
// that of the last bi-span conversion (1 the surface has no positive
// dimension or a broken grid). The span cursor is left at the best
// bi-span. Results within NU_tol_mach10 of a first or last knot interval
// from an edge snap to it.
int nu_cls_pt_srf(nu_surface* srf, const double* P, double* uv, int* status);

// Best-first bi-span search with a per-patch solver: bi-spans whose box
// lies beyond the bound (a squared distance; below -1 none yet) are never
// converted; a strictly nearer candidate sets the bound and (u, v). 1 when
// a bound was given or a candidate was found.
int nu_cls_srf(nu_surface* srf, nu_cls_patch_fn fn, void* data, const double* P, double* uv, double* bound,
               int* status);

// The solver of nu_cls_pt_srf: an iso-line grid on the patch's power form
// (three lines a direction when the patch or data, null or the surface it
// was cut from, is procedural), a Newton polish, else alternating
// iso-curve minimisation. Always 1.
int nu_cls_pt_Bezs(nu_surface* patch, void* data, const double* P, double* st, double* d2);

// Newton projection from (u, v) over the whole domain, or clamped into the
// box [lo, hi]: 1 when it converged, else 0; (u, v) and S written either
// way. A negative tol keeps iterating while the steps keep shrinking.
int nu_cls_pt_srf_uv(nu_surface* srf, const double* P, double* u, double* v, double* S, double tol);
int nu_cls_pt_srf_pbox(nu_surface* srf, const double* P, double* u, double* v, const double* lo, const double* hi,
                       double* S, double tol);

// The Newton projection on a surface iteration record (its uv is updated;
// its P, Pu, Pv, N slots hold the last evaluation; its extra pointer may
// name a parameter box). Q receives the foot of P on the last tangent
// plane. The number of iterations (1 to 17), or 0 on failure.
int nu_d_pt_srf_it(const double* P, nu_srfdat* record, double* Q, double tol);

// On a power-basis patch over [0, 1]² (type 102): the nearest point of nu
// u iso-lines and nv v iso-lines (evenly spaced, ends included) into st;
// returns its squared distance.
double nu_dm_pows_pt_grd(nu_surface* pow, const double* P, int nu, int nv, double* st);
// Alternating iso-curve minimisation from st (patch parameters; a type-101
// patch is mapped to [0, 1]² for the duration): 1 when the point moved by
// at most tol / 2 in a sweep, 0 after sweeps sweeps. *d2 the squared
// distance of the last point.
int nu_dm_pows_pt_it(nu_surface* pow, const double* P, double tol, int sweeps, double* st, double* d2);
