#pragma once
// Generic services of procedural surfaces (surfaces/procedural_records.h):
// bounding boxes by sampling, singular-edge detection, refreshing the
// control net from the evaluate slot and the local frame box used by
// intersection. Samples of a procedural surface go through its evaluate
// slot, of any other surface through the ordinary evaluator.
//
// A box costs at most 1 + 24 + 16 + 56 samples per span, and 81 for the
// widening;
// singular-edge detection 11 evaluations per edge.

#include "nurbs/core/surface.h"

struct nu_mmbox;
struct nu_cake;

// n sampled values at (u, v): 0 on success.
using nu_srf_sample_fn = int (*)(nu_surface* srf, double u, double v, void* data, double* out);

// What is sampled and the optional limit check: the n values of fn (the
// surface point, n = dim, when fn is null); with check set a sample whose
// box crosses a flagged lower or upper limit stops the sampling with 1.
struct nu_srf_sampler {
  int n;
  nu_srf_sample_fn fn;
  void* data;
  int check;
  const int* loFlags;
  const int* hiFlags;
  const double* lo;
  const double* hi;
};

// rect: umin, vmin, umax, vmax.
// The sample at (u, v) starts (init set) or enlarges the box. 0; 1 when a
// limit is crossed.
int nu_srf_box_upd(nu_surface* srf, double u, double v, const nu_srf_sampler* s, nu_mmbox* box,
                   int init);
// count + 1 equally spaced samples along line type 0 v-min edge, 1 u-max,
// 2 v-max, 3 u-min, 4 the middle v line, 5 the middle u line; which 0 takes
// samples 0..count-1, 1 takes 1..count, 2 all, 3 1..count-1.
int nu_srf_box_ini_e(nu_surface* srf, int type, const double* rect, int count, int which,
                     const nu_srf_sampler* s, nu_mmbox* box);
// The (N + 1)² grid, skipping the points of the N/2 grid unless N = 2;
// *growth the largest move of a box bound caused by this level.
int nu_srf_box_pwr_2(nu_surface* srf, const double* rect, int N, const nu_srf_sampler* s,
                     nu_mmbox* box, double* growth);
// The converged box of one rectangle: centre, edges, levels 4 and 8; widened
// by max(growth, tol/10) after a level growing at most tol/2, else by twice
// the last growth, and at least by the miss a 9 × 9 grid can have between
// its samples (a quarter of its largest second difference; 81 more
// samples). 0; 1 when a limit was crossed.
int nu_srf_sub_boxf(nu_surface* srf, double umin, double vmin, double umax, double vmax,
                    const nu_srf_sampler* s, double tol, nu_mmbox* box);
// The union of the point boxes (tolerance NU_tol_dist) of every span of
// non-zero size, or only of the span at the cursor node when flag is 1. 0;
// 1 for a surface without nodes or dim above 4.
int nu_srf_box_gen(nu_surface* srf, int flag, nu_mmbox* box);
// The box slot when present, else nu_srf_box_gen.
int nu_srf_box_prc(nu_surface* srf, int flag, nu_mmbox* box);

// Sample functions. data: the point (dim doubles); out: the distance from
// S(u, v) (0 and result 0 when the evaluation fails; else 1).
int nu_eval_srf_dist(nu_surface* srf, double u, double v, void* data, double* out);
// data: O, X, Y, Z, X*, Y* (3 doubles each): ((P-O).X*, (P-O).Y*, (P-O).Z).
int nu_eval_srf_cake(nu_surface* srf, double u, double v, void* data, double* out);
// data: the unit axis Z: (n.Z, max(0, 1 - (n.Z)²)) of the unit normal n;
// (0, 1) when the normal cannot be evaluated.
int nu_eval_srf_ang(nu_surface* srf, double u, double v, void* data, double* out);

// Sets poleu and polev from the edges that stay within 10 NU_tol_dist (or
// size times NU_tol_dist for a surface larger than 10) of their first
// corner: v-min sets polev 1, u-max poleu 2, v-max polev 2 (3 with v-min),
// u-min poleu 1 (3 with u-max). 0; 1 for a non-procedural surface.
int nu_set_pole_prc(nu_surface* srf);
// Every control point becomes the evaluate slot's value at its node's knot
// pair (weight 1 for rational storage); then the forms, box and poles are
// set and stype becomes 0. 0; 1 for a non-procedural surface.
int nu_srf_prc_bicof(nu_surface* srf);
// Local frame box of a procedural patch (the cake slot when present): a
// frame from the centre's partials, the sampled box of the local
// coordinates and the sampled spread of the normals. The cake gets the
// corner, the axes, the side lengths, the half thickness and the spread
// (1 when a normal turns more than 30° from the frame's normal). 0; 2 for a
// degenerate frame; 1 for a non-procedural surface.
int nu_cake_prc_Bez(nu_surface* srf, nu_cake* cake);
