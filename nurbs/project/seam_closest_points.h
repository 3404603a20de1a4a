#pragma once
// Closest points on curves and surfaces with clean-up for callers that
// carry a parameter along: a local search from the caller's start that
// falls back to the kernel's global search, answers that jumped across a
// closed object's seam moved back to the start's side, answers snapped
// onto domain edges, and (surfaces) the singular edge the answer lies on.
// Nothing goes to the error hook. Plain calls on the caller's thread.

struct nu_ob;
struct nu_surface;

// The parameter *t of the point of object (a spline or a multi-spline
// curve; other classes go straight to -1 or the local iteration) closest
// to point (the object's dimension). iterations 0: *t is ignored and only
// the global search runs. Otherwise at least 5 local steps (negative
// counts too) from *t, the global search when they fail, and for a closed
// object an answer more than 0.6 of the domain away from the start that
// lies within max(L, 1) NU_tol_knot of one domain end moves to the other.
// A tedge is searched on its 3-D edge (its own or its twin's) and answers
// in its own parameter (negated when it runs against the edge).
// 0 found; -1 null object or a tedge without any edge;
// -2 / -5 spline search failed with / without a start; -3 / -6 curve;
// -4 / -6 any other class. *t may have moved on failure. Cost: a few
// evaluations per local step; the global search visits spans box-first.
int jxw_clspt_crv(nu_ob* object, const double* point, int iterations, double* t);

// The local search alone: the parameter *t of the point of object (a
// spline or a curve of dimension 2 or 3) closest to point near the start
// *t, in at least iterations Newton steps that move at most one span at a
// time, then a bracketed Brent search. 0 found; non-zero when the steps
// found no closest point near the start (*t may have moved). Cost: a few
// evaluations per step, no global search.
int jxw_clspt_crv_it(nu_ob* object, double* t, const double* point, int iterations);

struct jxw_clspt_srf_rec;
// A search of the record's surface for point: writes uv, non-zero when
// it found a point.
using jxw_clspt_srf_fn = int (*)(jxw_clspt_srf_rec* record, const double* point, double* uv);

// The two searches run by jxw_clspt_srf_guts, filled by the caller: the
// local one from the (u, v) passed in uv, the global one without a start.
struct jxw_clspt_srf_rec {
  jxw_clspt_srf_fn start_search;
  jxw_clspt_srf_fn global_search;
  nu_surface* surface;
};

// Which singular edge an answer lies on.
enum jxw_pole_code {
  JXW_POLE_NONE = 0,
  JXW_POLE_UMIN = 1,
  JXW_POLE_VMAX = 2,
  JXW_POLE_UMAX = 3,
  JXW_POLE_VMIN = 4,
};

// The pole code of (u, v) against domain (umin, vmin, umax, vmax): 0 when
// the surface has no pole flags; else, in this order, the flagged minimum-u
// edge (1), maximum-v (2), maximum-u (3), minimum-v (4) that (u, v) lies on
// within NU_tol_knot, or 0. Reads only.
int jxw_srf_pole_code(const nu_surface* surface, double u, double v, const double* domain);

// The surface's (u, v) of the point closest to point (3 doubles); uv in:
// the start when iterations > 0 (ignored otherwise), out: the answer. The
// start search (a Newton projection) sees the surface as open in both
// directions; the forms are restored before the global search and on
// every path. A closed direction's answer more than 0.6 of the domain away
// from the start within 0.01 of the domain of one end moves to the other
// end; answers within (max - min) NU_tol_knot of an edge snap to it (u
// first at each corner). Returns the pole code (0 to 4), or -1 when the
// domain cannot be read (uv untouched) or neither search found a point.
// The surface must not be used elsewhere during the call.
int jxw_clspt_srf(nu_surface* surface, const double* point, int iterations, double* uv);
// The same clean-up over the record's own searches.
int jxw_clspt_srf_guts(jxw_clspt_srf_rec* record, const double* point, int iterations, double* uv);
