#pragma once
// Iso-parameter splines of procedural surfaces: a spline whose control
// points and knots approximate the iso curve and whose every evaluation
// goes to the surface's evaluate slot (procedural spline data, kind 23,
// with the record {direction, t, surface} as payload).

#include "nurbs/core/surface.h"

struct nu_srf_iso_rec {
  int dir;  // non-zero: the spline runs along u at v = t; 0: along v at u = t
  double t;
  nu_surface* srf;
};

// The iso-spline slot's result when present. Otherwise the given spline
// (its attached data destroyed) or the iso spline of the control net at t
// gets the procedural data; its control points become evaluations at its
// knots and its box is recomputed. Null for a non-procedural surface or
// when no iso spline can be made (a spline built here is then freed).
nu_spline* nu_srf_prc_bs(nu_surface* srf, nu_spline* bs, int dir, double t);
// Evaluation of such a spline at s with derivatives up to order: 0; 2 when
// the spline has no surface record; else the evaluate slot's status.
int nu_srf_prc_bs_ev(double s, int order, nu_spline* bs, double** out);
// Frees the record and clears *record. 0.
int nu_srf_prc_bs_db(nu_srf_iso_rec** record);
