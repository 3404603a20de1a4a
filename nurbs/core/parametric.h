#pragma once
// Parametric object protocols (one-parameter part): evaluation with
// derivatives, unit tangent and curvature, domains, activity and span
// queries, reached through the class slots. Objects outside the branch an
// operation needs answer -1 (or null) without calling the error hook.

#include "nurbs/core/object.h"

// derivs[k] receives the k-th derivative; the order passed to the slot is
// the highest k <= n with a non-null pointer (no pointer set: 0 without
// evaluating). side 1 from the right, -1 from the left at a knot. -1 for
// n < 0, null derivs or an object that is not one-parameter; otherwise the
// slot's result (0, or 1 at a break where one-sided values may differ).
int nu_eval1_n(double t, nu_ob* ob, int side, int n, double** derivs);
int nu_eval1_0(double t, nu_ob* ob, double* P);
int nu_eval1_1(double t, nu_ob* ob, double* P, double* D1);
int nu_eval1_2(double t, nu_ob* ob, double* P, double* D1, double* D2);
int nu_evalb1_0(double t, nu_ob* ob, double* P);
int nu_evalb1_1(double t, nu_ob* ob, double* P, double* D1);
int nu_evalb1_2(double t, nu_ob* ob, double* P, double* D1, double* D2);

// Unit tangent T and curvature vector K from the first two derivatives:
// 0; 1 when |D1| <= tol (T and K zeroed); -1 for bad arguments.
int nu_tk_2der(const double* D1, const double* D2, double tol, int dim, double* T, double* K);
// Point, unit tangent and curvature vector at t (any of them may be null).
int nu_eval1_0tk(double t, nu_ob* ob, int side, double* P, double* T, double* K);
// The unit tangent from the right: nu_eval1_0tk's result (-1 on failure, 1
// at a break, else 0).
int nu_eval1_t(double t, nu_ob* ob, double* T);
// The curvature vector from the right, same results.
int nu_eval1_k(double t, nu_ob* ob, double* K);
// The unit tangent and the curvature vector from the left (the limit from
// below at a break), same results.
int nu_evalb1_t(double t, nu_ob* ob, double* T);
int nu_evalb1_k(double t, nu_ob* ob, double* K);

// Both parameter counts (the object must descend from NU_POB).
int nu_domain(nu_ob* ob, double* domain);
// The parameter(s) of the object's point nearest to point: the slot's
// result (0, or -1 on failure); -1 for null arguments.
int nu_close_point(nu_ob* ob, const double* point, double* params);
// Non-zero with the parameter(s) when point lies within tolerance of the
// object, 0 when farther, -1 on failure or for null arguments.
int nu_point_on(nu_ob* ob, const double* point, double tolerance, double* params);
int nu_domain_dim(nu_ob* ob);
int nu_active1(nu_ob* ob, double t);
int nu_span_count(nu_ob* ob);
int nu_span_vector(nu_ob* ob, double* values);
// 1 when the object is tangent-continuous across all inner span breaks.
int nu_q_G1(nu_ob* ob);
// 1 when tangent-continuous at t (cos_limit bounds the tangents' angle).
int nu_q_G1_at_t(nu_ob* ob, double t, double cos_limit);

// Two parameters (the object must descend from NU_POB2). out follows total
// order, the pure u derivative first: S, Su, Sv, Suu, Suv, Svv, Suuu, ...
// The quadrant picks the side of knot lines (1 right in u and v, 2 left in
// u, 3 left in both, 4 left in v); any other value counts as 1. -1 for
// n < 0, null out or an object that is not two-parameter; otherwise the
// class's result (0, or 1 at a break). An installed evaluation hook is asked
// first (see nu_eval2_hook_set).
int nu_eval2_n(double u, double v, nu_ob* ob, int quadrant, int n, double** out);
// The evaluation hook of nu_eval2_n, through which a layer above core takes
// over the evaluation of some surfaces (the wrappers install one while
// compact copies of surfaces are registered). Called after nu_eval2_n's
// argument checks, with the quadrant in 1..4: returns true when it evaluated
// ob into out, with nu_eval2_n's result in *status; false leaves ob to its
// class. Null, the default, leaves every object to its class.
using nu_eval2_hook_fn = bool (*)(double u, double v, nu_ob* ob, int quadrant, int n, double** out,
                                  int* status);
// Installs fn (null removes the hook); returns the hook it replaces.
nu_eval2_hook_fn nu_eval2_hook_set(nu_eval2_hook_fn fn);
int nu_eval2_0(double u, double v, nu_ob* ob, double* P);
int nu_eval2_1(double u, double v, nu_ob* ob, double* P, double* Pu, double* Pv);
int nu_eval2_2(double u, double v, nu_ob* ob, double* P, double* Pu, double* Pv, double* Puu,
               double* Puv, double* Pvv);
// The ten partials up to total order 3 (quadrant 1); any may be null.
int nu_eval2_3(double u, double v, nu_ob* ob, double* P, double* Pu, double* Pv, double* Puu,
               double* Puv, double* Pvv, double* Puuu, double* Puuv, double* Puvv, double* Pvvv);
// Unit normal of a three-dimensional two-parameter object (P, Pu, Pv out
// when not null): 0 the normal Pu × Pv; 1 a limit normal where Pu × Pv
// degenerates (a collapsed edge), taken from the second derivatives towards
// the inside of the quadrant (towards the inside of the domain at its
// ends); negative when evaluation fails or the normal vanishes.
int nu_eval2_1normal(double u, double v, nu_ob* ob, int quadrant, double* P, double* Pu,
                     double* Pv, double* N);
int nu_eval2_0normal(double u, double v, nu_ob* ob, int quadrant, double* P, double* N);
int nu_eval2_normal(double u, double v, nu_ob* ob, int quadrant, double* N);
int nu_span2_count(nu_ob* ob, int* nu, int* nv);
int nu_span2_vector(nu_ob* ob, double* uvalues, double* vvalues);

// The part of the object before t as a new object (the object keeps the
// rest): null when t <= start + ε; the object itself when t >= end - ε;
// ε = |end - start| NU_tol_knot.
nu_ob* nu_divide1(nu_ob* ob, double t);
// A new object covering [t0, t1] (the object is untouched); null when
// t1 - t0 <= ε or the object cannot be copied or divided.
nu_ob* nu_trim1(nu_ob* ob, double t0, double t1);
// The iso-parameter curve at the value (direction 1: constant u, 2:
// constant v); null for another direction or a value outside the domain by
// more than (max - min) NU_tol_knot.
nu_ob* nu_onetwo(nu_ob* ob, double value, int direction);
// Iso-curves drawn per span by the two-parameter display.
int nu_display_density_set(int n);
int nu_display_density_get();
// Draws a two-parameter object as iso-curves at its inner breaks (and d
// more per span): 0, or -1 when a span query or a curve's display fails.
int nu_display_pob2(nu_ob* ob);
