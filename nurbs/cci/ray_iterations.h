#pragma once
// Where a ray (a point and a direction) pierces a surface, settled from a
// parameter guess by tangent-plane steps: on a whole surface, or on one
// span patch in Bezier or power form. The state is the caller's record;
// the iterations leave in it the last parameters and evaluations. Plain
// calls on the caller's thread; nothing is allocated; nothing goes to the
// error hook.

#include "nurbs/surfaces/node_access.h"

struct nu_surface;

struct nu_srf_ray_dat {
  nu_surface* srf;
  double uv[2];  // in: the start; out: the last parameters
  double S[3], Su[3], Sv[3];
  double N[3];  // unit normal (whole surface) or Su x Sv (span patch)
  nu_spts1 eval;  // derivative table of the span iteration
  // Null, or the lower and the upper (u, v) the parameters are kept in.
  const double* const* limits;
};

// Steps from state->uv towards the point where the ray P + s D meets the
// surface: each step goes to where the ray meets the tangent plane and
// moves (u, v) by the least-squares step there, kept within the limits.
// Converged at the second evaluation whose point lies within e of the
// ray's tangent-plane point. Returns the number of evaluations (2 to 16)
// on convergence, 0 when 16 steps do not converge, -1 when the ray runs
// parallel to the tangent plane, -2 when a step cannot be solved (both
// tangents vanish, or the surface cannot be evaluated there).
int nu_x_srf_ray_it(nu_srf_ray_dat* state, const double* P, const double* D, double e);

// The same on a span patch (power form when typed POWER or POWER01, else
// its current bi-span), with N = Su x Sv; each step is applied at once
// (periodic directions wrapped, limits or the widened domain applied)
// before the point of that pass is tested. Returns the number of passes
// (2 to 17) on convergence, 0 when parallel, unsolvable or not converged.
int nu_x_spsp_ray_it(nu_srf_ray_dat* state, const double* P, const double* D, double e);
