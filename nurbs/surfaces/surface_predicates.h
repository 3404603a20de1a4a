#pragma once
// Predicates on surfaces: spans, clamped ends, closed and periodic
// directions, collapsed (singular) edges, knot proximity, planarity and the
// bi-Bezier form. 1 (true) or 0 unless a code is listed; a null surface
// gives 0. Edges are numbered 0 (v minimum, running along u), 1 (u
// maximum), 2 (v maximum), 3 (u minimum). Those that search move the
// current node and restore it.

#include "nurbs/core/object.h"
#include "nurbs/core/surface.h"

// Spans of non-zero length (the span count itself below 2).
int nu_n_spu_in_srf(const nu_surface* srf);
int nu_n_spv_in_srf(const nu_surface* srf);
// Both end knots of the direction have multiplicity at least its degree
// (degree 1: always 1).
int nu_q_srf_mek_u(const nu_surface* srf);
int nu_q_srf_mek_v(const nu_surface* srf);
// Multiplicity of the end knot on the edge (the corner node and the nodes
// beyond it sharing its knot).
int nu_srf_mek_mult(const nu_surface* srf, int edge);
// Form 2 in the direction with neither end knot repeated within
// degree - 1 nodes.
int nu_q_srf_u_per(const nu_surface* srf);
int nu_q_srf_v_per(const nu_surface* srf);
// The boundary columns (rows) of control points coincide within tol2
// (squared): 1 closed, 0 open, -1 none or ends not clamped, -2 matching
// points whose weights are not proportional.
int nu_q_srf_clsd_u_eps(const nu_surface* srf, double tol2);
int nu_q_srf_clsd_v_eps(const nu_surface* srf, double tol2);
// The above with NU_tol_dist2, -2 reported as -1.
int nu_q_srf_clsd_u(const nu_surface* srf);
int nu_q_srf_clsd_v(const nu_surface* srf);
// Per direction 2 periodic, 1 closed, 0 open (*ucode, *vcode may be null);
// 1 when either is not 0. Surfaces only; other objects give 0.
int nu_q_srfp(nu_ob* ob, double ktol, double tol, int* ucode, int* vcode);

// The edge collapses to a point: with a pole flag set the flags alone
// decide; else the edge must be clamped and its control points coincide
// (relative to the box diagonal, or NU_tol_dist2 without a box).
int nu_q_srf_sing(const nu_surface* srf, int edge);
// The edge is not flagged and two consecutive control points along it lie
// within tol, or a homogeneous weight on it vanishes.
int nu_q_srf_sing_eps(const nu_surface* srf, int edge, double tol);
int nu_q_srf_sing_e(const nu_surface* srf, int edge);
// The control polygon along the edge has a degenerate first or last leg.
int nu_q_srf_sing_crnr(const nu_surface* srf, int edge);
// The singular edge (u, v) lies on (0 .. 3, examined in order), or -1.
int nu_q_srf_sing_uv(const nu_surface* srf, double u, double v);
// 0 without pole flags; else edge 0 -1, edge 1 2, edge 2 -2, edge 3 1,
// none 0.
int nu_q_srf_at_pole(const nu_surface* srf, double u, double v);
// t lies within NU_tol_knot of a knot of its u (v) span.
int nu_q_srf_at_knotu(double t, nu_surface* srf);
int nu_q_srf_at_knotv(double t, nu_surface* srf);
// (u, v) in the closed domain.
int nu_q_srf_uv_act(const nu_surface* srf, double u, double v);
// The four corner points of a bilinear patch form a parallelogram.
int nu_q_pln_prll(const nu_surface* srf);
// Every control point (first three coordinates) within tol of the plane.
int nu_q_srf_on_pln(const nu_surface* srf, double tol, const double* P, const double* N);
// Point and unit normal at the middle of the domain, then nu_q_srf_on_pln;
// 0 when the evaluation fails.
int nu_q_srf_plnr(nu_surface* srf, double tol, double* P, double* N);
// One bi-Bezier patch: nu = nv = 1 and stype 104, or any stype but 101,
// 102, 104 with both directions clamped.
int nu_q_biBez(const nu_surface* srf);
// ratu at least 1 and some weight differing from 1 by more than tol.
int nu_q_srf_rat(const nu_surface* srf, double tol);
