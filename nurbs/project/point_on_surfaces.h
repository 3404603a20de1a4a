#pragma once
// Whether a 3-D point lies on a surface within a tolerance, and its
// parameters there: the nearest point of the surface, followed by a
// normal-line iteration when P is not on that point's normal line. Nothing
// goes to the error hook. Plain calls on the caller's thread.

struct nu_surface;

// 1 when P lies within tol of the surface, else 0 (also for a null
// surface); (u, v) receive the parameters found either way (untouched for
// a null surface or when no nearest point was found). Analytic surfaces
// whose description verifies are answered in closed form when P lies
// within tol of them inside the domain (project/point_on_analytic.h);
// everything else (planar quadrilaterals, other types, points refused by
// the closed form) takes the general path. *status: the nearest-point search's status, or,
// when P was off the found point's normal line by more than NU_tol_dist10,
// the normal iteration's answer (0 on the normal line, 1 stopped, -1 no
// convergence); the iteration's (u, v) replace the nearest point's only
// when it succeeded within tol. Moves the surface's current span. Cost:
// one nearest-point search and at most ten Newton steps.
int nu_pt_on_srf(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status);

// As nu_pt_on_srf, but the general path is a Newton projection from the
// given (u, v) (nu_cls_pt_srf_uv with tol); on its success within tol, P
// (3 doubles) is replaced by the surface point. Analytic answers leave P
// as it is.
int nu_pt_on_srf_uv(nu_surface* srf, double* P, double* u, double* v, double tol, int* status);

struct nu_cp_list;

// Replaces each point of the list (its dimension at least 3) by its
// parameter point (u, v, 0) on the surface, placed by nu_pt_on_srf with
// NU_tol_dist. In a direction whose form is closed or periodic, u (or v)
// is carried across the seam by whole periods so that neighbouring
// parameters stay continuous (the first point is its own predecessor).
// *failures counts the points that could not be placed (left unchanged);
// *flag is 1 when any point's placement reported a non-zero status. Both
// are zeroed first; a null surface or list does nothing more.
void nu_pt_on_srf_cpl(nu_surface* srf, nu_cp_list* list, int* failures, int* flag);
