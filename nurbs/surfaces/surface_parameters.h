#pragma once
// Parameter operations on surfaces: the domain, transposition, linear
// changes of variable and shifts of one direction, and snapping a
// parameter to a nearby knot. Each distinct knot double is changed once,
// so runs and whole columns (rows) follow.

#include "nurbs/core/surface.h"

// u = [u(node0), u(noden)], v = [v(node0), v(noden)]; either output may be
// null. A surface without a grid leaves them alone.
void nu_dom_def_srf(const nu_surface* srf, double* u, double* v);
// The domain as one value: [u0, u1] x [v0, v1] (zeros without a grid).
struct nu_srf_box {
  double u0, u1, v0, v1;
};
inline nu_srf_box nu_srf_domain(const nu_surface* srf)
{
  double u[2] = {0, 0}, v[2] = {0, 0};
  nu_dom_def_srf(srf, u, v);
  return {u[0], u[1], v[0], v[1]};
}

// Exchanges the roles of u and v in place: every node's links and knot
// pointers, and the header's degrees, spans, rational, form and pole flags;
// node0 and noden stay the same nodes. Attached data are destroyed (the
// shape and box are unchanged). Null is ignored. O(grid nodes).
void nu_srf_trns(nu_surface* srf);

// Maps the u (v) domain linearly onto [a, b] (a < b, the caller's): each
// distinct knot changes once and the domain ends become a and b exactly.
// Attached data are destroyed. 1; 0 for a null surface or one whose
// domain is empty in that direction (nothing changed).
int nu_srf_chv_lnu(nu_surface* srf, double a, double b);
int nu_srf_chv_lnv(nu_surface* srf, double a, double b);
// direction 0: nu_srf_chv_lnu, else nu_srf_chv_lnv.
int nu_srf_prm_ab(nu_surface* srf, int direction, double a, double b);
// Shifts the u (v) domain to start at t, keeping its length. Null is
// ignored.
void nu_srf_re_par_u(double t, nu_surface* srf);
void nu_srf_re_par_v(double t, nu_surface* srf);

// The domain knot (node0 .. noden along u, resp. v) nearest t when it lies
// closer than fraction × the domain length (the first of equally near
// knots wins), else t; t for a null surface. Reads only.
double nu_srf_adjust_u_param(const nu_surface* srf, double t, double fraction);
double nu_srf_adjust_v_param(const nu_surface* srf, double t, double fraction);
