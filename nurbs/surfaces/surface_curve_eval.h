#pragma once
// Curves on surfaces: a two-dimensional curve in a surface's parameter
// plane composed with the surface, with derivatives up to order 2 (order 3
// for the Frenet frame), and whole point lists mapped through a surface.
// Outputs are three-dimensional.

#include "nurbs/core/object.h"
#include "nurbs/core/surface.h"

struct nu_cp_list;

// Point and derivatives of the curve (any one-parameter object of dimension
// 2) on the surface: out[k] (null entries skipped) receives derivative k.
// side -1 / 1 takes one-sided values at breaks (and picks the surface
// quadrant from the direction of travel), 0 none. -1 for n >= 3 or a
// failed evaluation; 1 when either evaluation reported a break; else 0.
int nu_eval_bs_srf(double t, nu_ob* curve, nu_surface* srf, int n, int side, double** out);
// The point (and first derivative) of a two-dimensional spline on the
// surface, through the [k, k+1) spans of both; the spline's and the
// surface's current nodes are stored. 0, or 1 for a missing record, a
// spline of another dimension or a failed span evaluation.
int nu_eval_bs_srf_0(double t, nu_spline* bs, nu_surface* srf, double* P);
int nu_eval_bs_srf_1(double t, nu_spline* bs, nu_surface* srf, double* P, double* D);
// Frenet frame (T, N, B required) with curvature and torsion of the curve
// on the surface: 0; 1 zero curvature; -1 failure or a spline that is not
// two-dimensional.
int nu_eval_bs_on_srf_frenet(double t, nu_spline* bs, nu_surface* srf, double* T, double* kappa,
                             double* N, double* B, double* tau);
// Replaces each point of the list, holding (u, v) in its first two
// coordinates, by the surface point there (the list's dimension must hold
// the surface's; otherwise nothing changes).
void nu_eval_srf_cpl(nu_surface* srf, nu_cp_list* list);
