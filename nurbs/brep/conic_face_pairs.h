#pragma once
// Face/face pairs of elementary surfaces whose common curve is a planar
// curve about a centre: a cylinder or a cone cut by a plane (their
// straight cases too), the circles of a sphere with a plane, another
// sphere and a cylinder on an axis through its centre, and the circles of
// a torus cut by a plane across or through its axis. Start and end points
// are paired in the curve's plane by their angle about the centre: each
// start point takes the end point that follows it counter-clockwise about
// the normal oriented along the curve's direction of travel. The 3-D
// curves are exact (a circle arc of the cylinder moved along its axis onto
// the plane, a circle arc); parameter curves are exact lines where the
// curve is a parameter line, else fitted. Plain calls on the caller's
// thread; the pieces go to the two rings as in straight_face_pairs.h.

struct nu_curve;
struct nu_fAfBxd;
struct nu_ffxd;
struct nu_srfdat;
struct nu_surface;
struct nu_tedl;

// 1 when the point lies on the circle plane (centre K, frame X, Y, unit
// normal N) within dtol, its dir within atol of the plane and it is farther
// than dtol from K; *angle then receives its angle from X towards Y in
// [0, 2 pi). 0 otherwise (*angle untouched).
int nu_q_ffxd_on_cpl(const nu_ffxd* point, const double* K, const double* X, const double* Y, const double* N,
                     double dtol, double atol, double* angle);

// The end point (kind > 0, on the circle plane) that follows start by the
// smallest angle greater than 0, a point of start's own vertex (same
// vid_a) counting as a full turn; the first in ring order on a tie. Null
// when none (*angle 0).
nu_ffxd* nu_xff_f_end_cpl(const nu_ffxd* start, const double* K, const double* X, const double* Y, const double* N,
                          double dtol, double atol, nu_fAfBxd* pair, double* angle);

// The parameter curve on surface of the curve's first spline, fitted within
// tol by the pull-back fitter on srfdat (when null, on the surface
// itself); a new curve of dimension 2 on the spline's domain, or null with
// *status set (-1) when the fit fails.
nu_curve* nu_xff_ez_pe_fit(double tol, nu_surface* surface, nu_srfdat* srfdat, nu_curve* curve, int* status);

// The parameter curve on a sphere of the circle arc from start to end: with
// iso set (the circle is a parameter line) and both points given, the
// straight line between their parameters (uv_a for side 0, uv_b for side
// 1) over the arc's domain; otherwise fitted (nu_xff_ez_pe_fit).
nu_curve* nu_xff_pe_cirsph(const nu_ffxd* start, const nu_ffxd* end, int side, double tol, nu_surface* surface,
                           nu_srfdat* srfdat, nu_curve* circle, int iso, int* status);

// A cylinder A cut by a plane B (PLANE or PLNQUAD). Clears both rings
// first; nothing more unless the pair has points and the types fit.
// Ellipse and circle arcs between paired points (pcurve on the cylinder
// straight for a circle, fitted for an ellipse; on the plane exact for a
// PLANE, fitted for a PLNQUAD), codes 1, -1 on A and -1, 1 on B; touching
// and cutting rulings as nu_te_pln_rulings. *status from the analytic
// data or a fit ends the walk (pieces already appended stay).
void nu_te_cyl_pln(nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status);

// A cone A against a plane B: the same contract. Ellipse, circle,
// parabola and hyperbola arcs are the cone's large end circle projected
// from the apex onto the plane span by span (each span a rational
// quadratic through its projected ends, control point and shoulder point;
// the piece's ends exactly at its points); the cone pcurve straight for a
// circle, else fitted. The touching generator and the two generators
// through the apex as nu_te_pln_rulings.
void nu_te_cne_pln(nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status);

// A sphere A cut by a plane B: arcs of the circle between paired points,
// with knots where the circle crosses the sphere's knot lines; the sphere
// pcurve straight when the circle is a latitude or meridian, else fitted.
// With no points, the whole circle when a point of it lies inside both
// faces: one piece from and to a new vertex id (*counter advanced), kinds
// 0, codes 1, -1 in both records. Nothing for a touching point or a miss.
void nu_te_sph_pln(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status);

// Two spheres meeting in a circle: as sphere/plane, each sphere's pcurve
// straight where the circle is its parameter line, else fitted; with no
// points the whole circle's normal follows the flipnorm flags' equality.
void nu_te_sph_sph(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status);

// A sphere A and a cylinder B whose axis passes through the sphere's
// centre: arcs of the circle (or of the two circles) of the cylinder's
// radius between paired points, each start point on the circle whose
// plane holds it; the cylinder pcurve straight. Codes on A 1, -1, or +-2
// in both fields where the two touch along the equator (-2 when A's normal
// points away from the centre); B -1, 1. Returns 0 (the general method's
// case) when the centre is off the axis, the pair has no points, or on a
// status; else 1.
int nu_te_sph_cyl(nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status);

// A torus A (a ring: R > r) cut by a plane B across its axis (the two
// parallels of the plane's height) or through it (the two meridians),
// tilted or moved off by no more than NU_tol_dist over the torus: arcs
// between paired points as sphere/plane, each start point taking the next
// end point on its own circle; the torus pcurve straight (the circles are
// its parameter lines), the plane's as there. With no points, each whole
// circle inside both faces, running along NB x NA (NA, NB the faces'
// normals). Returns 1 when handled (also for a plane past the tube), 0
// for the general method's cases: other planes (spiric sections), a plane
// touching the tube along a parallel, a spindle torus, or on a status.
int nu_te_tor_pln(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status);
