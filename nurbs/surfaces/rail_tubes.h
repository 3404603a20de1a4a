#pragma once
// Procedural rail tubes: the surface P(u, θ) = R(u) + ρ(u) (cos θ B(u) +
// sin θ N(u)) swept by a circular arc around a rail R on a base surface,
// with N the base's unit normal along the rail, T the rail's unit tangent
// and B = T x N (so θ = 0 lies in the base's tangent plane across the rail,
// θ = π/2 on the normal side). The rail is a 2-D spline in the base's
// parameters, or one of the base's edges; the radius a constant or a 1-D
// law spline over u. The result is a skeleton surface (the rail's knot
// structure in u, degree 1 with one or two spans in θ) carrying procedural
// data (kind 38) that computes the exact geometry. Base, rail and law are
// not owned and must outlive the tube.
//
// Derivative outputs of nu_eval_srf_rtu follow the surface evaluator's
// triangle (surfaces/surface_eval.h).

#include "nurbs/core/surface.h"

struct nu_cpoint;
struct nu_mmbox;
struct nu_prc_srf;

// The payload of a tube's procedural data.
struct nu_srf_rtu_data {
  double rho;
  nu_surface* base;
  nu_spline* rail;  // or null: the edge is the rail
  int edge;         // 0 v = vmin, 1 u = umax, 2 v = vmax, 3 u = umin
  nu_spline* law;   // or null: the constant rho
};

// The tube over [θ0, θ1] (one θ span when θ1 - θ0 < π + 0.001, else two).
// Null for a null or non-3-D base, an empty θ range, or an edge outside
// 0..3 without a rail.
nu_surface* nu_srf_prc_rtu(nu_surface* base, nu_spline* rail, int edge, nu_spline* law, double rho,
                           double theta0, double theta1);
// Point and derivatives up to (nu, nθ) (each 0..3) at (u, θ), clamped into
// the domain: 1 written; 0 for orders above 3 or a degenerate rail tangent
// or base normal.
int nu_eval_srf_rtu(double u, double theta, int nu, int ntheta, nu_surface* srf, double** out);
// The box of the whole tube (flag 0) or of its current bi-span (flag 1):
// the boxes of its iso curves at the two ends of the θ range grown by the
// arc's sagitta (1 - cos(Δθ / 2)) ρmax. 0; 1 without tube data.
int nu_srf_box_rtu(nu_surface* srf, int flag, nu_mmbox* box);
// Frees the payload of tube data. 0.
int nu_db_prc_sf_rtu(nu_prc_srf* rec);

// Point and derivatives 0..n at x of the spline's current span (set by the
// caller) into the chain's n + 1 records (the spline's dimension each, no
// weight), polynomial or rational; a null record pointer skips that output.
void nu_eval_span_rtu(double x, int n, nu_spline* bs, nu_cpoint* out);
// Derivatives 0..n of V / |V| from those of V (chains of n + 1 records of
// dim doubles): 0; 1 (out untouched) when |V| is negligible against its
// derivatives.
int nu_D_unit(nu_cpoint* V, nu_cpoint* out, int n, int dim);
