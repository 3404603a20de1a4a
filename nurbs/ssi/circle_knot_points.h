#pragma once
// Circles against planes and against the knot lines of a surface, and the
// circle as a spline whose knots sit where it crosses those lines: the
// circle-shaped intersections of sphere, cylinder and plane pairs are built
// this way so that every span of the circle lies in one span of each
// surface and can be kept or dropped as a whole.
//
// Points and vectors are three doubles. Plain calls on the caller's thread;
// nothing here keeps state.

struct nu_curve;
struct nu_cp_list;
struct nu_surface;

// The circle (centre Cc, unit normal n, radius rho) against the plane
// through Pp with unit normal N: 0 when the circle's plane is parallel to
// it (the part of N within the circle's plane shorter than partol) or the
// circle misses it; 1 with one point in out[0] when the circle touches the
// plane within max(NU_tol_dist, tol² / (8 rho)); else 2 with out[0] and
// out[1], ordered along n × d, d the direction in the circle's plane
// towards the plane. out must hold two points. O(1), no allocation.
int nu_x_circ_ipl(const double* Cc, const double* n, double rho, const double* Pp, const double* N, double partol,
                  double tol, double out[2][3]);

// The plane holding the iso-line of srf at value: direction 1 the line at
// v = value (running in u), direction 0 the line at u = value (running in
// v). A straight iso-line (degree 1 along it) gets the plane through it
// whose normal is the cross derivative (its part normal to the line) at
// the middle of the line's first span; a curved one the plane of its
// tangents at the ends of its first span (P: the first evaluated point).
// Returns 1 with a point of the plane in P and its unit normal in N; 0 when
// no plane can be formed (a vanishing tangent or normal, parallel end
// tangents of a half or full turn, a failed evaluation). srf must not be
// null. Moves the surface's current span.
int nu_srf_uv_pln(nu_surface* srf, int direction, double value, double* P, double* N);

// Appends to list (dimension 4, points x, y, z, 0) the points where the
// circle (centre Cc, unit normal n, radius rho) crosses the knot lines of
// srf: every distinct u knot, then every distinct v knot (a side collapsed
// to a pole skipped), through the plane of the line (nu_srf_uv_pln,
// nu_x_circ_ipl with partol and NU_tol_dist). A crossing is kept when it
// lies farther than NU_tol_dist from every point already in the list, on
// the surface within NU_tol_dist, and within a tenth of the parameter
// range of the knot (so that the plane's other meeting with the surface
// does not count). *err 0, or the point-on test's status, at which the walk
// stops. Neither srf nor list may be null. Cost: one closed-form or
// nearest-point test per crossing.
void nu_x_cirsrf_knpl(nu_surface* srf, const double* Cc, const double* n, double rho, double partol,
                      nu_cp_list* list, int* err);

// A new curve (dimension 3, one rational quadratic spline of curve type 3)
// holding the circle (centre Cc, unit normal n, radius rho), or its arc of
// sweep radians, counterclockwise about n from start (projected onto the
// circle's plane), with a knot at every list point strictly inside the arc
// (farther than NU_tol_dist along the circle from both ends). Writes each
// list point's angle in [0, 2 pi) from start into its fourth coordinate
// and sorts the list by angle. list may be null (no inner knots) or must
// have dimension 4. Null when an arc cannot be built (a radius below
// NU_tol_dist, start on the centre, knots closer than NU_tol_dist / rho).
// The caller owns the curve.
nu_curve* nu_cir_kn_at_pts(const double* Cc, const double* n, double rho, const double* start, double sweep,
                           nu_cp_list* list);
