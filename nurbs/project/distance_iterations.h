#pragma once
// Distances from a point to surface sections, surface intersections,
// analytic surfaces and circles.
//
// The two iterations work on surface iteration records (nu_srfdat: the
// surface, its parameter pair, slots P, Pu, Pv, N, and an optional
// parameter box in extra, as for nu_d_pt_srf_it): each step goes to the
// tangent-plane foot of the wanted point and moves (u, v) there
// (nu_tanpl_duv, nu_set_duv with the record's box). tol <= 0 selects
// NU_tol_dist and keeps iterating while the steps shrink by a factor 4.
// At most 17 steps; on failure the pairs stay where the last step put
// them. Plain calls on the caller's thread; nothing is allocated; nothing
// goes to the error hook.

struct nu_srfdat;
struct nu_surface;

// The point of the surface's section by the plane through X normal to D
// that is nearest P: the number of steps (1 to 17), 0 on failure (an
// evaluation failed, or the section line is parallel to the plane, or no
// convergence). *status 1 when the normal could not be evaluated at the
// final parameters, else 0.
int nu_d_pt_s_ipl_it2(const double* P, nu_srfdat* record, const double* X, const double* D, double tol,
                      int* status);
// The point Q of the intersection curve of surfaces A and B nearest P: the
// number of steps, 0 on failure (a vanishing normal, tangent planes that do
// not cross, or no convergence).
int nu_d_pt_ss_it(const double* P, nu_srfdat* A, nu_srfdat* B, double* Q, double tol);
// The signed distance of P from an analytic surface in closed form: plane
// and planar quadrilateral, cylinder, cone (to the cone itself, measured
// from its smaller end), sphere, torus; negated when the surface's normal
// points towards the axis or centre. Other types or a description that does
// not verify: 0 with *status 1 (else *status 0).
double nu_d_pt_srf_spec(const double* P, nu_surface* srf, int* status);
// The distance from P to the circle of centre c, unit axis n and radius r;
// dim 2: ||P - c| - r| (n unused), else in 3-D.
double nu_d_pt_circle(const double* P, const double* c, const double* n, double r, int dim);
