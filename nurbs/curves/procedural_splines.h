#pragma once
// Fall-backs for procedural splines (curves/procedural_data.h): what the
// kernel does when a callback table entry is null. Every sample goes through
// the spline's own evaluation (the eval_fn of a procedural spline, else the
// ordinary evaluator), so the functions also serve plain splines where
// noted.
//
// Sampled boxes cost at most 17 samples per span before widening; the zero
// finder costs 5 to 10 sub-intervals of 2 halvings plus one root search each.

#include "nurbs/core/spline.h"

struct nu_mmbox;
struct nu_cap;

// A sampled value of dimension fixed by the caller: 0 on success.
using nu_bs_sample_fn = int (*)(nu_spline* bs, double t, void* data, double* out);
// A scalar function along the spline.
using nu_bs_scalar_fn = double (*)(nu_spline* bs, double t, void* data);

// For every node from node0 to the last control point, writes the spline's
// own evaluation at the node's knot into its control point (weight 1 for a
// rational spline). 0; 1 for a null spline or a failing evaluation (the
// points written before it stay).
int nu_bs_prc_lin(nu_spline* bs);

// One refinement level k (1, 2, 4, ...) of the sampled box of the values of
// f (the spline point when null, dim values) on [a, b]: level 1 starts the
// box at a and joins b; a higher level joins the points the level k/2 did
// not have and sets *change to the largest move of any box bound. With
// limit set, returns 1 as soon as a bound crosses a flagged limit; else 0.
int nu_bs_box_pwr_2(nu_spline* bs, double a, double b, int k, int dim, nu_bs_sample_fn f,
                    void* data, nu_mmbox* box, double* change, int limit, const int* loFlags,
                    const int* hiFlags, const double* lo, const double* hi);
// The converged sampled box: levels 1, 2, 4, then 8 and 16 until two levels
// in a row move the box by at most tol and tol/2; the box is then widened by
// the larger move (at least tol/10, and at least the miss the 17 samples
// can have between them: a quarter of their largest second difference, 17
// more samples); without convergence by ten times the largest move or tol.
// 0, or 1 when a limit was crossed.
int nu_bs_node_box_f(nu_spline* bs, double a, double b, int dim, nu_bs_sample_fn f, void* data,
                     double tol, nu_mmbox* box, int limit, const int* loFlags, const int* hiFlags,
                     const double* lo, const double* hi);
// Box of a procedural spline (the box_fn when present): the union of the
// converged boxes (tolerance NU_tol_dist) of every non-empty span, or of the
// current span only when span is non-zero. 0; 1 (box unchanged) for a
// non-procedural spline, an empty starting span or an empty domain.
int nu_bs_box_prc(nu_spline* bs, int span, nu_mmbox* box);

// Zeros of fn (the first coordinate of the spline point when null) on
// [a, b]: max clamped to [5, 10] equal sub-intervals, each bracketed by two
// halvings and refined by nu_zeroin; at most one zero per sub-interval,
// zeros of even multiplicity unseen. Returns the number stored (at most
// max) into out.
int nu_bs_prc_zero(nu_spline* bs, nu_bs_scalar_fn fn, void* data, double a, double b, int max,
                   double* out);
struct nu_prc_1d {
  nu_spline* bs;
  nu_bs_scalar_fn fn;
  void* data;
};
// The scalar value at t of record (a nu_prc_1d).
double nu_prc_bs_1d_f(double t, void* record);

// Perpendicular feet from P on [a, b] (the prp_fn when present): zeros of
// (X(t) - P).X'(t). Number stored.
int nu_prp_prc(const double* P, nu_spline* bs, double a, double b, double* out, int max);
// Crossings of the plane through P with normal N (the x_ipl_fn when
// present) over the whole domain. Number stored; 0 when not procedural.
int nu_x_ipl_prc_bs(const double* P, const double* N, nu_spline* bs, double* out, int max);
// Side of the plane: 1 or -1, 0 when the curve crosses it. A single
// crossing is allowed at the start with end flag -1, at the end with 1.
int nu_q_prc_bs_pl(const double* P, const double* N, nu_spline* bs, int end);
// Bounding cap over [a, b] clamped to the domain (the caps_fn when
// present). The tangent bound is a converged upper estimate of the largest
// sin² between tangent and axis. 0 filled; 1 when not procedural or the
// curve cannot be evaluated.
int nu_Bez_caps_prc(nu_spline* bs, double a, double b, nu_cap* cap);

// Sample functions. data: the unit axis (dim doubles): max(0, 1 - (T.axis)²)
// with T the unit tangent (1 where the derivative vanishes).
int nu_bs_eval_sin2(nu_spline* bs, double t, void* data, double* out);
// data: P0 then P1 (3 doubles each): squared distance from X(t) to the
// segment P0P1.
int nu_bs_dist2_seg(nu_spline* bs, double t, void* data, double* out);
// data: P (dim doubles): (X(t) - P).X'(t).
double nu_bs_P_to_tan(nu_spline* bs, double t, void* data);
