#pragma once
// Newton-style iteration drivers: the caller's step callback proposes where
// the parameters should go and its measure callback returns the normalised
// error (at most 1 means converged). The drivers keep each parameter inside
// its domain and its current knot span, cross knots one span at a time,
// wrap around closed domains when allowed, damp steps that make things
// worse, and go on for a few steps after convergence while the error falls.
// They move the current-node pointers of the splines they drive. No
// allocation.

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"

using nu_bs_it_fn = double (*)(nu_spline* bs, double t, void* data, int* error);

// One parameter on one spline: 0 converged, 1 not, -1 a callback reported
// an error; *t receives the final parameter. max_steps bounds the step
// callbacks, extra_steps the evaluations once converged.
int nu_bs_it(nu_spline* bs, double* t, nu_bs_it_fn step, nu_bs_it_fn measure, void* data,
             int max_steps, int extra_steps);

struct nu_curve;

// Spline and curve parameters (at most 10 of each). A curve parameter runs
// on the curve's current spline: the spline holding the start value is
// made current first. Its wrap flag (at least 1) lets it pass from the last
// span of its spline into the first span of the next spline of the ring
// (and from the first span into the last span of the previous one); so a
// flag of 0 keeps it on its spline, and on an open curve a flag of 1 also
// leads from the last spline to the first. The driver leaves each curve's
// current spline and node on the final parameter.
struct nu_gen_iter_crv_rec {
  double measure;
  int error;
  int nbs;
  int ncrv;
  nu_spline* bs[10];
  nu_curve* crv[10];
  int bs_wrap[10];
  int crv_wrap[10];
  double bs_t[10];
  double crv_t[10];
  double bs_target[10];
  double crv_target[10];
  void (*step)(nu_gen_iter_crv_rec* rec);
  void (*measure_fn)(nu_gen_iter_crv_rec* rec);
  void* data;
  int max_steps;
  int extra_steps;
};

// 0 converged, 1 not, -1 a callback set the record's error, a count is out
// of range, a record is missing or a start value is not finite; bs_t and
// crv_t receive the result.
int nu_gen_iter_crv(nu_gen_iter_crv_rec* rec);

// Spline, curve and surface parameters (at most 64 of each kind, a surface
// driving its u and its v parameter); curve parameters as above.
// A surface's wrap flag in u lets its u parameter leave the maximum u and
// continue at the minimum (and the reverse); likewise in v.
struct nu_gen_iter_rec {
  double measure;
  int error;
  int nbs;
  int ncrv;
  int nsrf;
  nu_spline* bs[64];
  nu_curve* crv[64];
  nu_surface* srf[64];
  int bs_wrap[64];
  int crv_wrap[64];
  int srf_wrap_u[64];
  int srf_wrap_v[64];
  double bs_t[64];
  double crv_t[64];
  double srf_u[64];
  double srf_v[64];
  double bs_target[64];
  double crv_target[64];
  double srf_target_u[64];
  double srf_target_v[64];
  void (*step)(nu_gen_iter_rec* rec);
  void (*measure_fn)(nu_gen_iter_rec* rec);
  void* data;
  int max_steps;
  int extra_steps;
};

// 0 converged, 1 not, -1 a callback set the record's error, a count is out
// of range or a record is missing; the parameter arrays receive the result.
int nu_gen_iter(nu_gen_iter_rec* rec);
