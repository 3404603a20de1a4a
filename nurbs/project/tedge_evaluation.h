#pragma once
// Evaluation of a trimming edge (tedge) at a parameter of its 3-D edge. A
// tedge carries up to three descriptions of one curve that agree only
// within its tolerances: the 3-D edge (its own or its twin's, e_tol), its
// pedge on its face's surface and the twin's pedge on the neighbouring
// face's surface (pe_tol each). One description is trusted and the others
// are reconciled with it through the edge's normal plane at t.
//
// Plain calls on the caller's thread; nothing is allocated (all work
// storage is local); nothing goes to the error hook. The surfaces' and the
// curves' current spans move.

struct nu_tedge;
struct nu_cpoint;

// Modes (the sign matters for 2 and 3 only): 1 the 3-D edge; 2 the own
// pedge on the own surface; 3 the twin's pedge on the twin's surface; 4
// (5) the 3-D edge projected along the normal onto the own (twin's)
// surface; 6 the common point of both surfaces in the edge's normal plane:
// its (u, v) pairs, with the point and derivatives of the default mode
// the tedge would have if its faces met tangentially (mode 4 for a
// crease). 0 picks the mode by nu_def_tedge and uses its negative form.
//
// Mode 2 (3) negative: the pedge parameter t' is moved until the pedge's
// surface point lies in the edge's normal plane at t, and the derivatives
// are taken along t; positive: t' = t and the derivatives are taken along
// t' (the caller's pedge runs with the edge parameter). A tedge without
// any 3-D edge evaluates the negative forms as the positive ones (its
// pedge carries the tedge's parameter).
//
// P: a chain of nd + 1 records of 3 doubles each (records whose pointer is
// null are skipped), record k the k-th derivative; null: only the optional
// outputs are produced (nd is then 0). nd: 0, 1 or 2 (clamped into that
// range). uv, uv_twin (2 doubles), t_pe, t_pe_twin: optional outputs, null
// when not wanted: the (u, v) of the result on the own and on the twin's
// surface and the parameters of the own and the twin's pedge that
// correspond to t; a side without pedge (or without twin) leaves its
// outputs unwritten. flag (may be null): 0 on entry; 1 when a derivative
// re-expression met a degenerate configuration (pedge tangent normal to
// the edge, a singular projection); 3 for a mode outside -6 .. 6, when
// nothing else is done. err (may be null): set to -1 when the 3-D edge's
// tangent at t vanishes; the call then ends at once.
//
// Returns 0 when every step succeeded; -1 when the mode needs an object
// the tedge lacks (edge, pedge, twin, face or surface) or an evaluation
// failed; -2 for a vanishing edge tangent; 3 for a bad mode (the status of
// the last step performed). Outputs written before a failure stay
// written; P is written only on success. Cost: a few curve and surface
// evaluations, and for the reconciling modes a plane iteration, a Newton
// projection or a surface/surface/plane iteration per side.
int nu_eval_te(double t, int nd, nu_tedge* te, int mode, nu_cpoint* P, double* uv, double* uv_twin,
               double* t_pe, double* t_pe_twin, int* flag, int* err);
