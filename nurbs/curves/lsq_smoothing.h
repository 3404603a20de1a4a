#pragma once
// Smoothing terms for constrained least-squares fits: soft equations that
// fill the freedom thin data leave, pulling sampled second derivatives,
// differences of the control polygon or the unknowns' current values toward
// no change; and the sampler that walks a spline's spans at regular
// sub-steps. Statuses of the terms: the largest submission status seen
// (curves/lsq_equations.h). Not thread-safe: soft submissions share state.

#include "nurbs/curves/lsq_equations.h"

struct nu_cnode;

struct nu_haze_bs_sampler {
  double t;  // the current sample's parameter
  int mode;  // 1 midpoints of sub-steps, 2 sub-step starts and the domain end
  int state; // -1 before the first sample, 0 running, 1 finished
  nu_spline* bs;
  nu_cnode* node;  // start of the current span
  double end;      // the domain's end knot
  double h;        // sub-step
  int counter;     // sample within the span
  int a;           // samples per span
};

// Sets the sampler on the spline's first span: a samples per span; a = 0
// takes (n + m - 1) / (non-empty spans) + 1, a negative a takes m + |a|.
// Returns 0.
int nu_haze_bs_init(nu_spline* bs, int a, nu_haze_bs_sampler* hz, int mode);
// Advances: 1 another sample in the same span, -1 the first sample of a
// span (and the very first sample; in mode 2 also the domain end), 0
// finished. Zero-length spans are skipped.
int nu_haze_bs(nu_haze_bs_sampler* hz);

// Soft Σ (x/m)·|P''(t_s)|² over the default midpoint samples of spline k;
// *status 1 and the object's class returned when it is not a spline, else 0.
int nu_haze_bs_smooth(nu_mvls* ls, int k, double x, int* status);
// Soft k-th differences Σ c_j·P_j ≈ 0 over windows of order + 1
// consecutive control points (along v, the diagonal and u on surfaces),
// weight x / (control points); binomial coefficients, or with the chord
// flag divided-difference weights from the points' spacing, scaled to unit
// length. *status 1 for an object of other than 1 or 2 parameters; nothing
// for x = 0.
void nu_mvls_haze_pgon(nu_mvls* ls, int k, double x, int order, int chord, int* status);
// Soft 1·x = current value with weight x for every raw variable of object k
// that is an unknown (tied ones included); stops at 911; nothing for x = 0.
void nu_mvls_haze_same(nu_mvls* ls, int k, double x, int* status);
