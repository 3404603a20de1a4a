#pragma once
// Axis-parallel lines of a face surface's parameter plane against the
// face's boundaries: the crossing count of an upward half-line with a
// tedge's pcurve (point-in-face parity), the sorted crossing and contact
// lists of a whole line with every boundary (trimmed iso-lines), and the
// lowest crossing of a line with one boundary (boundary classification).
//
// Written for constant-u lines (values v, "above" = larger v); the rayv
// twins exchange u and v throughout. Pcurves are rings of 2-D splines (a
// curve's spline ring, or one spline) each monotone in the line's
// coordinate: the callers' precondition, not checked. Boxes prune before
// any spline work (boundary and pcurve boxes are built on first use). A
// crossing that the spline routines cannot settle sets *flag to 1 and is
// left out; *flag is otherwise left as it was. Walks past a vertex go on
// into the following tedges of the boundary ring and stop when they come
// back to their start, so a boundary lying wholly on the line never loops.
// Not for concurrent use on one boundary (boxes and search hints change).

struct nu_cp_list;
struct nu_spline;
struct nu_tedge;
struct nu_boundary;

// The number of crossings of the half-line {u} x [v, inf) with the tedge's
// pcurve, or -1 when (u, v) lies on it (on a piece running along the line,
// or within NU_tol_knot of a crossing). A vertex is counted once, at the
// end of the spline arriving there: 1 when the boundary passes through to
// the other side, 0 when it turns back. Summed over every tedge of a face,
// the count is odd for a point inside. The pcurve's splines must be
// monotone in v too (a spline clear of v is answered from its end points).
// O(splines of the tedge).
int nu_x_bnd_ray(double u, double v, nu_tedge* te, int* flag);

// The vertex rule of nu_x_bnd_ray at the end of spline bs of tedge te with
// the tolerance m: 0, 1, or -1 on the boundary.
int nu_x_bnd_ray_vtx(double u, double v, nu_tedge* te, nu_spline* bs, double m);

// Fills *cross and *contact (NU_CP_LIST of single values, built on the
// first insertion, kept sorted; either may hold a list already) with the
// values where the line u meets every boundary of the ring from bnd:
// crossings go to *cross, touchings and the ends of pieces lying on the
// line to *contact. Then clamps every value of both lists into the
// surface's v domain and returns 0. Returns 1 at once, lists partly filled
// and not clamped, when an inserted value lies within eps of vref.
int nu_x_bnd_rayu_eps(double u, nu_boundary* bnd, nu_cp_list** cross, nu_cp_list** contact, double eps,
                      double vref, int* flag);
int nu_x_bnd_rayv_eps(double v, nu_boundary* bnd, nu_cp_list** cross, nu_cp_list** contact, double eps,
                      double uref, int* flag);
// eps 0, reference 1e10: always 0, lists always clamped.
int nu_x_bnd_rayu(double u, nu_boundary* bnd, nu_cp_list** cross, nu_cp_list** contact, int* flag);
int nu_x_bnd_rayv(double v, nu_boundary* bnd, nu_cp_list** cross, nu_cp_list** contact, int* flag);

// The same for one tedge, without clamping.
int nu_x_te_rayu_eps(double u, nu_tedge* te, nu_cp_list** cross, nu_cp_list** contact, double eps, double vref,
                     int* flag);
int nu_x_te_rayv_eps(double v, nu_tedge* te, nu_cp_list** cross, nu_cp_list** contact, double eps, double uref,
                     int* flag);
// The inner crossing of one spline into *list: 1 when it lies within eps of
// vref, else 0.
int nu_x_bs_rayu(double u, nu_spline* bs, nu_cp_list** list, double eps, double vref, int* flag);
int nu_x_bs_rayv(double v, nu_spline* bs, nu_cp_list** list, double eps, double uref, int* flag);
// The line through the end point of spline bs of tedge te (u its end value
// within NU_tol_knot; a start point is left to the spline before it): the
// piece's ends to *contact when it lies on the line, otherwise the vertex
// values by how the boundary leaves it (passing, turning back, touching).
// 1 when a value lies within eps of vref, else 0.
int nu_x_bs_rayu_e(double u, nu_spline* bs, nu_tedge* te, nu_cp_list** cross, nu_cp_list** contact, double eps,
                   double vref);
int nu_x_bs_rayv_e(double v, nu_spline* bs, nu_tedge* te, nu_cp_list** cross, nu_cp_list** contact, double eps,
                   double uref);

// Raises every value of the list below lo to lo and lowers every value
// above hi to hi. A null list is left alone.
void nu_x_bnd_clamp(nu_cp_list* list, double lo, double hi);

// The lowest crossing of the line u with the boundary, starting from *v:
// 1 when a crossing was taken (*v, *te, *t and *kind set), -1 when none.
// Kind 0 an ordinary crossing, 1 at a knot (within 10 NU_tol_knot) or a
// spline's end point, 2 the lower end of a spline lying on the line. A
// candidate replaces the current one when it lies lower or its kind is
// above 0. Slot edges are skipped. The third argument is not used.
int nu_x_bnd_rayu_vmin(double u, nu_boundary* bnd, double unused, double* v, nu_tedge** te, double* t, int* kind,
                       int* flag);
int nu_x_bnd_rayv_umin(double v, nu_boundary* bnd, double unused, double* u, nu_tedge** te, double* t, int* kind,
                       int* flag);
// The same over one tedge, kinds 1 within ktol of a span's knot.
int nu_x_te_rayu_vmin(double u, nu_tedge* te, double ktol, double* v, double* t, int* kind, int* flag);
int nu_x_te_rayv_umin(double v, nu_tedge* te, double ktol, double* u, double* t, int* kind, int* flag);
// The inner crossing of one spline as a candidate.
int nu_x_bs_rayu_vmin(double u, nu_spline* bs, double ktol, double* v, double* t, int* kind, int* flag);
int nu_x_bs_rayv_umin(double v, nu_spline* bs, double ktol, double* u, double* t, int* kind, int* flag);
// The spline's end point on the line u (within NU_tol_knot) as a candidate
// when not above *v: its lower end (kind 2) when the spline lies on the
// line, else the end point (kind 1).
int nu_x_bs_rayu_vmin_e(double u, nu_spline* bs, double* v, double* t, int* kind);
int nu_x_bs_rayv_umin_e(double v, nu_spline* bs, double* u, double* t, int* kind);
