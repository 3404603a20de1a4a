#pragma once
// Closest points on kernel objects in basekit's values: on splines,
// curves and surfaces (the kernel's global searches), on faces (the
// surface's foot when it lies inside the face, else the nearest point of
// the face's trimming edges), near a start (u, v) on a surface, and the
// face of a ring nearest to a point of the first face's surface.
//
// Objects keep search hints that these calls move: one object is
// searched by one thread at a time. Nothing goes to the error hook.

#include "platform/basekit/linear/point.h"

struct nu_spline;
struct nu_curve;
struct nu_surface;
struct nu_face;
struct nu_tedge;

namespace zeNU {

// Spline and curve: 0 with t written; negative when nothing was found (-1
// null object, -5 spline, -6 curve search failed), t untouched. The point
// takes as many coordinates as the object has (missing ones are 0).
// Cost: the kernel's global curve search (spans visited box-first).
int closestPoint(nu_spline* bs, const zeLinear::Point& P, double& t);
int closestPoint(nu_spline* bs, const zeLinear::Point2& P, double& t);
int closestPoint(nu_curve* crv, const zeLinear::Point2& P, double& t);

// Surface: 0 found; 1 to 4 found on a singular edge (u minimum, v maximum,
// u maximum, v minimum); -1 null surface or nothing found. uv is written
// whenever something was found.
int closestPoint(nu_surface* srf, const zeLinear::Point& P, zeLinear::Point2& uv);

// Face: the surface's foot of P when it lies inside or on the face's
// boundaries (0, uv written). Otherwise the nearest point of the trimming
// edges: every tedge with a 3-D edge (its own or its twin's), outer loop
// first, ring order; the first of equally near tedges wins. The tedge and
// its edge parameter go to te and t (each may be null; cleared first to
// null and 0), and the (u, v) of that point on the face's own surface to
// uv; the result is then 0, or 1 when the trimming-edge evaluation met a
// degenerate configuration (uv not written). Failures, with uv untouched:
// -1 null face, no tedge with an edge yielded a point, or the tedge
// cannot give a (u, v) on the face's surface (no parameter curve); the
// surface search's own code (-1, or 1 to 4 for a foot on a singular
// edge). Cost: one surface search, a point classification, one curve
// search per tedge.
int closestPoint(nu_face* face, const zeLinear::Point& P, zeLinear::Point2& uv, nu_tedge** te = nullptr,
                 double* t = nullptr);

// A Newton search from the start uv inside the box reaching a quarter of
// the domain (plus NU_tol_knot) to each side, clipped to the domain
// widened by NU_tol_knot. A parameter within NU_tol_knot of a domain end
// snaps to that end and P becomes the surface point there; otherwise P
// becomes the point the search found. false when the search did not
// converge (uv as the search left it, P unchanged), for a null surface or
// one without nodes. Face: false for a null face, else its surface's
// search. tol is the search's convergence tolerance.
bool closestPointNearUV(nu_surface* srf, zeLinear::Point& P, zeLinear::Point2& uv, double tol);
bool closestPointNearUV(nu_face* face, zeLinear::Point& P, zeLinear::Point2& uv, double tol);

// Of the faces of face's ring (from face along next), the one whose
// closest point to P = face's surface at uv, measured back on face's own
// surface, lies nearest P (the first of equally near faces). Suits faces
// that are trimmed pieces of one surface. out is null when no face gave a
// closest point (or face is null). Always true.
bool closestFace(nu_face* face, const zeLinear::Point2& uv, nu_face*& out);

}  // namespace zeNU
