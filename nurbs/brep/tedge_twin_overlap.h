#pragma once
// Splitting a tedge through an exact point with an exact direction, and
// pairing the overlapping pieces of two tedges as twins. Used when a tedge
// and its twin are divided at one point: both sides are cut at the same
// 3-D point and direction, then the pieces are paired again piece by
// piece, also where the two edges only partly overlap. Pedge parameter =
// edge parameter (its negation for revedge 1) is kept wherever it held.
// Plain calls on the caller's thread; nothing goes to the error hook.

struct nu_tedge;

// Division data of the tedge at edge parameter t for the 3-D point P and
// tangent T (3 doubles each): the pedge parameter *s_out nearest the
// surface point closest to P (a search from the pedge point at t, or -t
// for revedge 1), P itself into P_out, T (reversed unless keep is 1) into
// T_out, and their pull-back onto the face's surface into uv_out and the
// unit duv_out (in the pedge's direction). 1 when P lies within
// 2 max(tol, e_tol)^2 (squared distance, at least NU_tol_dist2) of the
// surface and the pedge point within 2 max(tol, pe_tol)^2 of that surface
// point (or of P, with both allowances), else 0 (also for a tedge without
// pedge or face, or a failed search or pull-back). *status (may be null)
// becomes 0. Cost: two closest-point searches and a pull-back.
int nu_te_set_div_data(nu_tedge* te, double t, int keep, double tol, const double* P, const double* T,
                       double* s_out, double* P_out, double* T_out, double* uv_out, double* duv_out, int* status);

// Splits the tedge at pedge parameter s and edge parameter t after making
// the pedge pass through uv arriving along duv1 and leaving along duv2 and
// the edge through P along T1 and T2 (a periodic curve is first clamped at
// both ends and marked closed). The tedge keeps the first part of its
// pedge (in its own direction) and the matching part of its edge; a new
// tedge after it in the ring, with the same owner, e_tol, revedge, gcon,
// mono and pe_tol and no twin, holds the rest. When the edge parameter and
// the one the pedge parameter implies differ by more than NU_tol_knot the
// two edge pieces are re-parametrised linearly to match their pedges. Both
// tedges are prepared for ray casting on the face's surface; all four
// curves are marked open. The tedge must hold its own edge. *status 0 on
// success, 1 on any failure (curves edited before it stay edited).
void nu_te_split_lr(nu_tedge* te, double s, double t, const double* uv, const double* duv1, const double* duv2,
                    const double* P, const double* T1, const double* T2, int* status);

// Pairs the overlapping pieces of p and q (each holding its own 3-D edge,
// a nu_curve) as twins within tol: an end of one edge whose foot on the
// other lies strictly inside it (a true foot, the tangents there within
// 60 degrees) cuts the other, at most two cuts each; pieces whose ends
// coincide and whose curves agree within tol, running the way the two
// tedges' orientations ask, are matched, both tedges are split at their
// cuts (nu_te_split_lr) and every matched pair becomes twins: one side
// gives up its edge (the one with the inexact edge when exactly one
// e_tol is exact, else the one with more knots on q's side of a tie) and
// has its pedge re-parametrised onto the other's edge, the tolerances are
// merged (a sum below NU_tol_mach10 becomes 0, one below NU_tol_dist
// becomes NU_tol_dist), and the pair's gcon is computed. Returns the
// number of pairs made; 0 when nothing matched (nothing changed), for bad
// input, or on a failure, with *status (may be null) set by a failed
// search or split (splits done before it remain). Cost: four projections,
// a curve comparison per candidate piece pair and the splits.
int nu_te_twin_overlap(nu_tedge* p, nu_tedge* q, double tol, int* status);
