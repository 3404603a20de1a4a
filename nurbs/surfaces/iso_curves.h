#pragma once
// Curves that lie on a surface: the iso-parameter spline at a fixed u or v,
// the four boundary edges as splines (sides 0 v = v_min with u increasing,
// 1 u = u_max with v increasing, 2 v = v_max with u decreasing, 3 u = u_min
// with v decreasing: counter-clockwise in the parameter plane; a side
// collapsed to a pole has no curve), the same edges in parameter space as
// straight 2-D splines, and de Boor evaluation of a surface span held in
// plain arrays. New splines and curves belong to the caller; nothing is
// reported through the error hook.

struct nu_spline;
struct nu_curve;
struct nu_surface;
struct nu_snode;

// The iso spline at u = t (dir 0) or v = t (dir 1): the surface's degree,
// spans, knots, form and rational flag of the curve direction. Written into
// out (its structure must be that of the curve direction) or a new spline;
// null for a null surface or t outside the domain by more than NU_tol_knot
// (closed and periodic directions shift t by whole periods first). A
// surface rational only in the fixed direction gives a polynomial spline.
// O((m + 1) × control points along the curve).
nu_spline* nu_bs_srf_u_v(int dir, double t, nu_surface* srf, nu_spline* out);
nu_spline* nu_bs_srf_u(double t, nu_surface* srf, nu_spline* out);
nu_spline* nu_bs_srf_v(double t, nu_surface* srf, nu_spline* out);
// The iso spline in a new one-spline curve.
nu_curve* nu_crv_srf_u(double t, nu_surface* srf, nu_spline* out);
nu_curve* nu_crv_srf_v(double t, nu_surface* srf, nu_spline* out);
// The iso curve at u = t (v = t) of a power-basis patch (stype 101, or
// 102 on [0, 1] where t is already the local parameter) as a power-basis
// span (ctype 101 or 102) on the patch's v (u) domain: written into out or
// a pooled spline (nu_Bez_ret). A patch rational in the fixed direction
// only gives a polynomial span. Null for a null or non-power patch.
nu_spline* nu_bs_pow_u(double t, nu_surface* patch, nu_spline* out);
nu_spline* nu_bs_pow_v(double t, nu_surface* patch, nu_spline* out);
// A new spline of the side (clamped; sides 2 and 3 reversed on the same
// domain), or null for a null surface or a collapsed side. ctype 1 for
// degree 1 along the edge, 3 for degree 2 on a cylinder, cone, sphere or
// torus, else by nu_set_type_bs.
nu_spline* nu_bs_srf_e(nu_surface* srf, unsigned side);
// A curve of the non-collapsed sides 0 .. 3 in order; one side's curve.
nu_curve* nu_crv_srf(nu_surface* srf);
nu_curve* nu_crv_srf_e(nu_surface* srf, int side);
// The side in parameter space: a 2-D line (ctype 1) whose knots are the
// range of the running parameter; null for a null surface.
nu_spline* nu_bs_srf_uv_e(nu_surface* srf, int side);
nu_curve* nu_crv_srf_uv(nu_surface* srf);
nu_curve* nu_crv_srf_uv_e(nu_surface* srf, int side);
// n + 1 control points of a row (along_u) or column from start into out, in
// steps of four doubles (forward from out[0], else backward from
// out[4n]); rational points homogeneous (w x, w).
void nu_ld_uv_coef(int n, nu_snode* start, int forward, unsigned rational, int along_u, double* out,
                   int dim);
// The point at t of a span given as arrays: deg - mult levels of de Boor's
// triangle over the points (four doubles apart, homogeneous when rational)
// with the knots around knot (deg - 1 before it, deg from it on); the
// result (divided by its weight when rational, the weight kept at dim) in
// out.
void nu_eval_sp_ary(double t, int mult, double* knot, double* pts, int deg, unsigned rational,
                    double* out, int dim);
