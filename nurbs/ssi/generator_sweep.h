#pragma once
// The sweep shared by the closed-form intersections of a surface ruled by
// straight generators about an axis (cone, cylinder) with a quadric or a
// plane: the intersection is parametrised by the angle of a generator, the
// angle circle is cut at breakpoints (knot-line crossings of either
// surface, points where two root branches meet), each piece between
// consecutive breakpoints whose middle point lies on both patches becomes a
// spline, and breakpoints on both patches that end no kept piece become
// isolated points. Also the configurations in which the intersection is
// made of straight generator segments.
//
// The work storage has fixed capacities; a solve that would exceed one
// fails cleanly (not handled, no status) so that the general
// surface/surface algorithm runs instead.

#include "nurbs/core/intersection_headers.h"

struct nu_curve;
struct nu_spline;
struct nu_surface;

enum {
  NU_GEN_MAX_ANGLES = 50,  // breakpoint angles, the closing angle included
  NU_GEN_MAX_POINTS = 50,  // knot-line crossings, later piece ends and isolated points
};

struct nu_gen_sweep;

// The point of a branch at angle t: 1 with P (3 doubles), 0 when the
// generator misses the partner surface there.
using nu_gen_point_fn = int (*)(double t, void* ctx, double* P);
// The spline of one kept piece [ta, tb] (ta < tb) of branch b, or null;
// *fail nonzero ends the solve (not handled). May read sw->hdr->ftol.
using nu_gen_fit_fn = nu_spline* (*)(nu_gen_sweep* sw, int b, double ta, double tb, int* fail);

// One solve's description and work storage; set hdr, branches, ctx,
// point, fit (and apex, skip) before nu_gen_sweep_run. Lives on the
// solver's stack.
struct nu_gen_sweep {
  nu_xss_3d_header* hdr;
  int branches;     // 1 (plane partners) or 2 (root signs +1, -1)
  void* ctx[2];     // the context of each branch
  nu_gen_point_fn point;
  nu_gen_fit_fn fit;
  const double* apex;  // non-null: a piece whose middle point lies within 1e-7 of it is dropped
  int skip[2];         // 1: the branch's pieces are not fitted
  int cap_angles;  // usable part of angle, at most NU_GEN_MAX_ANGLES
  int cap_points;  // usable part of pts, at most NU_GEN_MAX_POINTS
  double angle[NU_GEN_MAX_ANGLES];
  int nangle;
  double pts[3 * (NU_GEN_MAX_POINTS + 1)];  // one spare slot for the new-point test
  int npts;
  int first_isolated;  // index in pts of the first isolated point
};

// Clears the sweep's counters and options and sets the capacities to the
// storage's sizes (hdr, branches, ctx, point and fit are left to the
// caller).
void nu_gen_sweep_init(nu_gen_sweep* sw);

// The knot-line crossing points of the header's two surfaces into sw->pts
// (nu_srf_srf_knt_crvs with the capacity cap_points). 1 with sw->npts set; 0
// when a curve/surface intersection failed (*err its status) or the array
// would overflow (*err 0: the general algorithm is to run).
int nu_gen_knot_points(nu_gen_sweep* sw, int* err);

// Appends an angle: 1, or 0 when cap_angles are held.
int nu_gen_add_angle(nu_gen_sweep* sw, double t);

// Closes a list of n angles (room for capacity): each brought into
// [0, 2 pi], sorted, angles within 1e-7 of the last kept one dropped, and
// the first plus 2 pi appended unless the last already lies a full turn
// (within 1e-7) beyond the first. An empty list becomes the full turn
// 0, 2 pi. 1 with *n the new count; 0 when the closing angle finds no room
// (the list is then sorted and de-duplicated). angle may be null only when
// capacity is 0.
int nu_gen_close_angles(double* angle, int* n, int capacity);

// 1 when P lies on both surface patches within 1e-7 (the closed-form
// point-on tests); a status error sets *err.
int nu_gen_on_both(nu_xss_3d_header* hdr, const double* P, int* err);

// Closes sw's angles, keeps on each branch the angles whose point lies on
// both patches, fits the kept pieces into crv (pieces whose middle point
// misses a patch or lies at the apex dropped), records the piece ends and,
// when isolated is 1, gathers the breakpoints on both patches that end no
// piece. 1 on success; 0 on a status error (*err set), a fitter error or
// when the angles or points would exceed their capacity (*err 0). crv must
// be a curve of dimension 3.
int nu_gen_sweep_run(nu_gen_sweep* sw, int isolated, nu_curve* crv, int* err);

// The rational-span fit (within hdr->ftol) of piece [ta, tb] of branch b
// of the curve function fn on sw->ctx[b]: from ta to tb on branch 0, from
// tb to ta on branch 1. Null with *fail 1 when the fitter reports.
nu_spline* nu_gen_fit_branch(nu_gen_sweep* sw, int b, double ta, double tb,
                             void (*fn)(double t, void* data, double* point, double* tangent), int* fail);

// Hands the results to the header: the isolated points gathered by
// nu_gen_sweep_run (when sw is non-null) to x_pts, the curve to x_crvs when
// it holds a spline, else deletes it. *crv is cleared. Returns 1.
int nu_gen_finish(nu_gen_sweep* sw, nu_xss_3d_header* hdr, nu_curve** crv);

// The angles t with w.p = k ((v.p) cos t +- (u.p) sin t), every candidate
// of both signs (nu_ssx_rooter, no further test), appended to angles from
// *count on; angles must have room for 4 more. Returns their number and
// increases *count; first and second (either may be null) receive the first
// two angles written (untouched when fewer). An identically satisfied
// equation adds nothing.
int nu_cne_theta_spec(const double* p, double k, const double* u, const double* v, const double* w,
                      double* angles, int* count, double* first, double* second);

// Line builders on n points (3 doubles each) with their angles; each line
// is a degree-1 spline appended to crv. Counts they do not define give no
// line.
// Lines through an apex: 2 or 4 points are paired in angle order (first to
// second, third to fourth); with 3 points the apex point (the first within
// 1e-6 of apex) joins the other two.
void nu_gen_apex_lines(const double* pts, const double* angle, int n, const double* apex, nu_curve* crv);
// 2 points: one line; 4 points: first to second and third to fourth in
// angle order.
void nu_gen_sorted_lines(const double* pts, const double* angle, int n, nu_curve* crv);
// 2 to 4 points: one line from the first to the second in angle order.
void nu_gen_first_line(const double* pts, const double* angle, int n, nu_curve* crv);
