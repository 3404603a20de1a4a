#pragma once
// Surface evaluation: the point and partial derivatives of a surface on its
// current bi-span or after a lookup, unit normals with the limit rule at
// collapsed edges, bilinear plane patches, bi-power patches and the maps
// between the domain and the unit square.
//
// Derivative layouts. A request (du, dv) produces, for every v order
// k = 0 .. dv and u order i = 0 .. min(du, max(du, dv) - k), the partial
// d^(i+k)S / du^i dv^k ("the triangle"):
//  - a pointer array in exactly that order, v order outer, u order inner:
//    (1, 1) is S, Su, Sv; (2, 2) is S, Su, Suu, Sv, Suv, Svv; null entries
//    are skipped;
//  - a derivative table: from its head node, i steps along unext and then k
//    steps along vnext reach the node whose Pw receives that partial
//    (missing nodes are skipped).
// Each output receives dim doubles (real coordinates). Control vectors of
// any width are served; derivatives above the degrees are 0 for polynomial
// surfaces and follow the quotient rule for rational ones. No heap
// allocation for degrees and orders up to about 10 (bigger work blocks come
// from the heap). Cost O(mu mv w (du + dv)) per call.

#include "nurbs/core/surface.h"

// The current bi-span (the current node, node0 when unset; no lookup, the
// parameter may lie outside it): 1; 0 for a null surface; -1 for negative
// orders, a broken grid or a weight within NU_tol_mach of 0.
// A procedural surface (surfaces/procedural_records.h) answers through its
// evaluate slot (1, or -1 when the slot reports a failure).
int nu_eval_bisp(double u, double v, int du, int dv, nu_surface* srf, double** out);
// nu_eval_bisp of the control net itself, a procedural surface's too.
int nu__eval_bisp_net(double u, double v, int du, int dv, nu_surface* srf, double** out);
int nu_eval_bisp_1(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv);
int nu_eval_spsp(double u, double v, int du, int dv, nu_surface* srf, nu_snode* table);
// A bi-power patch (stype 101 on the span's own knots, 102 on [0, 1]²)
// into a table: 1; 0 for a null surface; -1 for a missing coefficient or
// a zero weight. Other types evaluate as nu_eval_spsp.
int nu_eval_bipow(double u, double v, int du, int dv, nu_surface* srf, nu_snode* table);

// Lookup (nu_set_srf_uv: periodic shift, current node) then the bi-span
// into a table: 1 inside the domain, 0 outside (end patches extrapolated)
// or for a null surface; -1 when the bi-span evaluation fails.
int nu_eval_srf(double u, double v, int du, int dv, nu_surface* srf, nu_snode* table);
// Point (a bilinear plane patch directly, as nu_eval_pln), first and second
// partials (pointer arguments in caller order); results as nu_eval_srf.
int nu_eval_srf_0(double u, double v, nu_surface* srf, double* P);
int nu_eval_srf_1(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv);
int nu_eval_srf_2(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv,
                  double* Suu, double* Suv, double* Svv);

// Unit normal of a three-dimensional surface (partials may be null): 0 a
// good normal Su × Sv; 1 a degenerate cross product (normal still given);
// -1 a null surface, dim other than 3, a null N, a failed evaluation or a
// zero normal. On an edge flagged as collapsed (poleu, polev) whose partial
// along the edge vanishes, the limit normal from the mixed partial is
// given instead.
int nu_eval_srf_1_n(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv,
                    double* N);
int nu_eval_srf_2_n(double u, double v, nu_surface* srf, double* P, double* Su, double* Sv,
                    double* Suu, double* Suv, double* Svv, double* N);
int nu_eval_srf_n(double u, double v, nu_surface* srf, double* N);
int nu_eval_srf_0_n(double u, double v, nu_surface* srf, double* P, double* N);
// At the middle of the domain.
int nu_eval_srf_norm_mid(nu_surface* srf, double* P, double* N);

// Surface evaluation data: the surface, the parameter pair, the point, the
// first partials, the normal, a derivative table whose head Pw is P (unext
// Pu, vnext Pv; of order 2 for the second-order evaluator) and a caller's
// extra pointer.
struct nu_srfdat {
  nu_surface* srf;
  double* uv;
  double* P;
  double* Pu;
  double* Pv;
  double* N;
  nu_snode* node;
  void* extra;
};
// On the current bi-span: the table to order (1, 1) (bi-power patches
// directly), then N = Pu × Pv: 1 with N normalised when longer than
// NU_tol_mach, else 0 (N left as it is); 0 for a null record or surface.
int nu_eval_srfd_spsp(nu_srfdat* data);
int nu_eval_srfd2_spsp(nu_srfdat* data);

// 1 for a bilinear plane patch: stype 1 or 21, one span and degree 1 in
// both directions, not rational; else 0.
int nu_q_pln(const nu_surface* srf);
// Bilinear interpolation of the four corner points of node0's patch: 1 when
// (u, v) lies in the patch within NU_tol_knot (relative), 0 outside (the
// point still written) or for a degenerate patch.
int nu_eval_pln(double u, double v, const nu_surface* srf, double* P);

// (s, r) in the unit square to the domain and back; nu_uv_to_uv01 gives 0.5
// for a direction of zero width and then returns 1, else 0.
void nu_uv01_to_uv(const double* st, const nu_surface* srf, double* uv);
int nu_uv_to_uv01(double* st, const nu_surface* srf, const double* uv);
