#pragma once
// Rational cubic spans fitted between neighbouring points of a traced
// intersection curve of two surfaces (or a zero set on one). Each stretch
// is described by its quad data (core/quad_data.h); the span's inner
// control points lie on the end tangent lines, placed so that the span
// passes through a mid point found on both surfaces in the plane that
// bisects the stretch (or, for the _qd_ builders, wherever their mid-point
// source finds it). Spans that miss the intersection by more than the
// tolerance are halved, recursively, at most 16 levels deep (the source's
// max_depth for the _qd_ builders).
//
// The surfaces are seen through surface data records (nu_set_srfdat): their
// (u, v) pair is moved and their P, Pu, Pv and N slots are overwritten by
// every mid-point search. Splines are rational cubics (rat 1, 3-D) whose
// spans are Bezier spans joined at triple knots; they belong to the caller.
// Failures go through the error hook (routine 5289, category 904, severity
// 2: sub-code 1 or 2 when surface A or B cannot be evaluated at a mid
// point, 3 when the two normals are parallel there) and leave *status set.

#include "nurbs/core/quad_data.h"

struct nu_spline;
struct nu_srfdat;

// Points the quad's middle slots and its three parameter slots at the given
// storage (t0, tm, t1 one double each).
void nu_qd_spsp_init(double* Pm, double* Tm, double* uvmA, double* duvmA, double* uvmB, double* duvmB, double* t0,
                     double* tm, double* t1, nu_qdata* quad);
// The same without t0 and t1 (nu_set_Qm).
void nu_qd_spsp_Qm_add(double* Pm, double* Tm, double* uvmA, double* duvmA, double* uvmB, double* duvmB, double* tm,
                       nu_qdata* quad);
// The two halves of the quad: first runs from its start to its middle,
// second from its middle to its end (pointers only; the halves' own middle
// slots are left for nu_qd_spsp_Qm_add). Type 0.
void nu_split_qdata(const nu_qdata* quad, nu_qdata* first, nu_qdata* second);
// t0 = 0, t1 = |P0 - Pm| + |Pm - P1|, tm = t1 / 2.
void nu_qd_plxsp_t(nu_qdata* quad);
// out = the point at fraction f of the planar cubic Bezier from uv0 to uv1
// leaving along duv0 and arriving along duv1, its inner points d/3 along
// them (d = |uv1 - uv0|); linear between the ends when d/3 < NU_tol_dist.
void nu_qm_init_uv(double f, const double* uv0, const double* duv0, const double* uv1, const double* duv1,
                   double* out);
// The plane halfway along the chord P0 P1: 1 with Q the chord's middle and
// N a unit normal (mode 0, or a plane that would nearly contain the chord:
// the chord direction; mode 1: the plane through Q and the apex A square to
// the quad's plane; mode 2: the plane through Q, A and B); 0 when P0 and P1
// are closer than NU_tol_mach (Q and N untouched). A, B, mode are those of
// nu_quad_rayray.
int nu_pln_quad_midchd(const double* P0, const double* A, const double* B, const double* P1, int mode, double* Q,
                       double* N);
// 1 when Pm lies within tol of both end tangent lines and P0 and P1 within
// tol of the middle tangent line, else 0.
int nu_q_line_qd(const nu_qdata* quad, double tol);
// 1 when the quad is flat: its three points within NU_tol_dist of each
// other, or Pm ahead of P0 along T0 and behind P1 along T1, within tol of
// both tangent lines and of the chord between its ends; else 0.
int nu_q_qd_flat(const nu_qdata* quad, double tol);
// The quad type from the apex mode and the shape flag: mode + 1 when the
// shape values were found for a mode above 0, else 1 when nu_q_line_qd
// holds, else 0. Returns the type.
int nu_qd_spsp_qtype_set(int mode, int shape, nu_qdata* quad, double tol);
// 1 when nu_q_qd_flat holds, else mode + 1 with a shape for a mode above
// 0, else 0. Returns the type.
int nu_qd_qtype_set(int mode, int shape, nu_qdata* quad, double tol);

// Where a fitter's mid points come from: find fills the quad's Pm, Tm, uvm,
// duvm and tm for the mid-chord plane (Q, N), 1 found, 0 not (*status may
// be set). Refinement stops past max_depth; with through_mids a span is
// accepted when it passes within tol of its halves' and its own mid points
// at their parameters, otherwise by the straightness and plane-crossing
// tests of the two-surface fitter. leaf (nullable) sees every quad whose
// span refinement accepted, in curve order.
struct nu_qd_mid_src {
  int (*find)(void* data, nu_qdata* quad, const double* Q, const double* N, int* status);
  void* data;
  int max_depth;
  int through_mids;
  void (*leaf)(void* data, const nu_qdata* quad);
};

// The quad's mid point on both surfaces in the plane (Q, N), starting the
// two-surface iteration from the fractions 0.5, 0.45, 0.55, 0.4, 0.6,
// 0.25, 0.75, 0.125, 0.875 of the parameter paths in turn: 1 with Pm, Tm,
// uvm, duvm and tm = t0 + f (t1 - t0) written; 0 when every start fails,
// or (status set) when a surface, the tangent or a parameter direction
// cannot be found at the point.
int nu_qd_spsp_mid(nu_srfdat* A, nu_qdata* quad, nu_srfdat* B, const double* Q, const double* N, int* status);
// A new one-span rational cubic for the quad on [t0, t1] (set by
// nu_qd_plxsp_t), the quad's type set; null when the mid point cannot be
// found or the status is set.
nu_spline* nu_bs_spsp_init(nu_srfdat* A, nu_srfdat* B, nu_qdata* quad, double tol, int* status);
// Appends the quad's span to the rational cubic bs (which ends at P0): its
// parameters become [te, te + (t1 - t0)] after the spline's last knot te,
// three nodes are added and the node pointer moves to the new span's start.
// 1 done; 0 when bs is not a 3-D rational cubic or the mid point cannot be
// found (bs unchanged).
int nu_bs_spsp_ext(nu_spline* bs, nu_srfdat* A, nu_srfdat* B, nu_qdata* quad, double tol, int* status);
// Refines the span at bs's node pointer, made for quad, until the spans lie
// within tol of the intersection: a span whose halves are straight becomes
// a straight cubic, one whose halves' mid points it passes within 0.8 tol
// stays, any other is replaced by the two halves' spans (three nodes
// inserted at the middle's parameter), which are refined in turn. 1 on
// success; 0 when a mid point fails or the depth passes 16 (the spline then
// holds the spans made so far). Callers start with depth 0. Allocates only
// the inserted nodes.
int nu_bs_spsp_fit(int depth, nu_spline* bs, nu_srfdat* A, nu_srfdat* B, double tol, nu_qdata* quad, int* status);

// The span builders above over any mid-point source (the two-surface ones
// use the search of nu_qd_spsp_mid with max_depth 16).
nu_spline* nu_bs_qd_init(const nu_qd_mid_src* src, nu_qdata* quad, double tol, int* status);
int nu_bs_qd_ext(nu_spline* bs, const nu_qd_mid_src* src, nu_qdata* quad, double tol, int* status);
int nu_bs_qd_fit(int depth, nu_spline* bs, const nu_qd_mid_src* src, double tol, nu_qdata* quad, int* status);
