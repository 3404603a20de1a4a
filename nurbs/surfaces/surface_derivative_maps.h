#pragma once
// Derivatives of curves defined through other curves and surfaces, maps
// between 3-D directions and parameter steps on a surface, and the normal
// curvatures of a surface. (A 3-D curve's derivatives carried onto a
// surface through its nearest point: project/curve_derivatives_to_surface.h.)
//
// Derivative lists are point-record chains whose record k holds the k-th
// derivative (3 doubles unless a dimension says otherwise); derivative
// tables are 5 x 5 arrays of vector pointers, T[5 i + j] = ∂^(i+j)/∂u^i ∂v^j
// (curves/derivative_rules.h). Outputs go into caller storage; plain calls
// on the caller's thread; constant time besides surface evaluations.

#include "nurbs/core/point_chain.h"

struct nu_surface;

// Derivatives R (records 0 .. n, n <= 2) of P(s(t)), where s(t) keeps
// P(s) in the normal plane of the guide Q at t: P gives records 0 .. 2, Q
// records 0 .. n + 1, both of dimension dim. Mode 1 only (other modes do
// nothing). *status 1 when P' is normal to Q' (no re-parametrisation),
// else 0.
void nu_D_cv_prj_cv(nu_cpoint* P, nu_cpoint* Q, nu_cpoint* R, int n, int dim, int mode, int* status);
// Derivatives X (records 0 .. n, n <= 2) of the intersection curve of the
// surfaces with tables A and B (order n each) at their common point,
// parametrised so that X'.D = 1 (n = 0: X0 the midpoint of the two
// points). *status 0, or the matrix inverter's code when the surfaces'
// tangent planes and D give no unique direction.
void nu_D_sxs(double** A, double** B, nu_cpoint* X, const double* D, int n, int* status);
// Derivatives R (0 .. n) along K's parameter of the intersection curve of
// A and B re-expressed through K's normal planes (K: records 0 .. n + 1,
// near the curve): *status 2 for n > 2, else as nu_D_sxs then
// nu_D_cv_prj_cv.
void nu_D_sxs_prj_cv(double** A, double** B, nu_cpoint* K, nu_cpoint* R, unsigned n, int* status);

// The unit (du, dv) whose image du Su + dv Sv follows the 3-D direction V
// at (u, v) (nu_set_ssx_pdir): 1, or 0 when V is normal to the surface or
// the parameter direction failed (*status its status; the error hook has
// been told then).
int nu_srf_dV_map_duv(nu_surface* srf, const double* V, double u, double v, double* duv, int* status);
// The least-squares (du, dv) with du Su + dv Sv ≈ V: 1, or 0 when the
// normal equations are singular.
int nu_srf_dV_map_duv_not_unitized(nu_surface* srf, const double* V, double u, double v, double* duv);
// V = the unit vector along du Su + dv Sv at (u, v), S (may be null) the
// point: 1, or 0 when that vector is shorter than NU_tol_mach10 or the
// evaluation failed.
int nu_srf_duv_map_dV(nu_surface* srf, double u, double v, const double* duv, double* S, double* V);
// Second derivatives of the surface (table S of order 2) as a height z
// over its tangent frame (X, Y, N; N normal, X and Y spanning the tangent
// plane): out[2][0] = z_xx, out[1][1] = z_xy, out[0][2] = z_yy (the other
// entries of the rows 0 .. 2 set to 0). 1, or 0 when the frame does not
// map onto the parameters.
int nu_der2_srf_tan_fr(double** S, const double* X, const double* Y, const double* N, double** out);

// The tangent-plane shape at (u, v) (surfaces/intersection_directions.h,
// nu_set_tan_pl): principal curvatures, principal and asymptotic
// directions; 1 elliptic, -1 hyperbolic, 0 otherwise or for a null
// surface. Moves the surface's current span.
int nu_curva_srf(nu_surface* srf, const double* uv, double* k, double pdir3[][3], double pdir2[][2],
                 double adir3[][3], double adir2[][2], int* status);
// The normal curvature in the parameter direction (du, dv) from a table S
// of order 2, signed positive where the surface bends towards Su x Sv
// (towards its negative with flip set). *status 0; 1 when the normal
// vanishes, 2 when (du, dv) has no length on the surface: *kappa 0 and the
// error hook told (routine 4245, that sub-code, category 904, severity 2).
void nu_curva_srf_pdir(double du, double dv, int flip, double** S, double* kappa, int* status);
// The normal curvature at uv across the 3-D tangent direction dir: along
// N x dir (dir x N with flip set), reversed when side is 1. Near a knot
// line the span on the side the direction points to is used. *status 0;
// 1 when no parameter direction was found, 2 when the curvature failed
// (*kappa 0).
void nu_curva_srf_ns(const double* uv, const double* dir, int side, int flip, nu_surface* srf, double* kappa,
                     int* status);

// Where a bi-Bezier patch B leaves its pole edge (0 v = v min, 1 u = u max,
// 2 v = v max, 3 u = u min) parallel to the 3-D direction D: mode 1 takes
// the plane vector as D itself, other modes the vector across D in the
// plane of the pole's neighbouring row. Entry k of u, v receives the
// parameters on the edge and du, dv the step into the patch; the arrays
// hold room for degree + 1 entries. Returns the count (0 or negative for
// none).
int nu_biBez_sing_duv(nu_surface* B, const double* D, int mode, int edge, double* u, double* v, double* du,
                      double* dv);
// The way off a pole of srf at P (within NU_tol_dist) along D: 1 with uv on
// the pole edge and the step duv (into the surface when outward is 0, out
// of it otherwise) whose 3-D image lies within half a degree of D; 0 for a
// surface without poles, |D| below NU_tol_mach10, P on no pole, or no such
// way. *status: that of the last span conversion (0 when none failed).
// Converts the spans along the pole edges into one pooled patch.
int nu_srf_sing_duv(nu_surface* srf, const double* P, const double* D, int outward, double* uv, double* duv,
                    int* status);

// Derivatives (orders 1 .. n, n <= 3) of the normal projection of the
// curve K (records 0 .. n) onto the surface with table S at the foot
// point (entries up to order n + 1): uv receives (u^(k), v^(k)) in the
// first two coordinates of records 1 .. n, F the foot point's derivatives
// (records 0 .. n), W those of S - K (records 0 .. n); each may be null.
// 1, or 0 when the projection's system is singular at the foot point.
int nu_D_prj_cv_sf_nm(nu_cpoint* K, double** S, nu_cpoint* uv, nu_cpoint* F, nu_cpoint* W, int n);
