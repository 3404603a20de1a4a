#pragma once
// Queries on kernel objects and compact objects in basekit's values:
// parameter domains, bounding boxes, planarity and straightness tests,
// type-tested casts and deletion.
//
// Kernel forms return the kernel's status where the kernel keeps one; a
// range is set only when the kernel succeeded. Nothing goes to the error
// hook. Cost: constant, except box (computes a missing box), isPlanar and
// isStraight (linear in the control points).

#include "nurbs/core/object.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/range.h"

struct nu_spline;
struct nu_curve;
struct nu_surface;
struct nu_face;
struct nu_shell;
struct nu_boundary;
struct nu_tedge;

namespace zeNU {

class nuCompactSpline;
class nuCompactSurface;

// nu_domain's status (-1 for a null or non-parametric object); the
// range(s) (min, max) set only on 0.
int domain(nu_spline* bs, zeLinear::Range1d& range);
int domain(nu_surface* srf, zeLinear::Range1d& u, zeLinear::Range1d& v);
void domain(const nuCompactSpline& s, zeLinear::Range1d& range);
void domain(const nuCompactSurface& s, zeLinear::Range1d& u, zeLinear::Range1d& v);

// The object's box (computed when missing), its first three coordinates (a
// missing third one is 0); unbounded for a null object or one without a
// box. Compact objects: their cached box of the control points.
void box(nu_spline* bs, zeLinear::Range3d& range);
void box(nu_face* face, zeLinear::Range3d& range);
void box(const nuCompactSpline& s, zeLinear::Range3d& range);
void box(const nuCompactSurface& s, zeLinear::Range3d& range);

// Planarity of a spline's control points within tol: 0 null spline; 2
// planar, the plane through the spline's start point with the unit
// normal of its control polygon; 1 fewer than three control points or
// all on one line, the plane through the start point whose normal runs
// from start to end point (invalid when they coincide); 3 not planar, or
// all control points coincide (plane untouched). A 2-D spline lies in
// z = 0. A curve answers for its first spline (0 without one).
int isPlanar(nu_spline* bs, zeLinear::Plane& plane, double tol);
int isPlanar(nu_curve* crv, zeLinear::Plane& plane, double tol);
// Every control point within tol of the plane through the surface point
// at the middle of the domain with the normal there; when true, plane is
// that plane.
bool isPlanar(nu_surface* srf, zeLinear::Plane& plane, double tol);

// Whether the control points (their first three coordinates; homogeneous
// ones divided by their weights) lie on one line within NU_tol_dist:
// line = (first point, last point - first point) when true; reset to the
// default line first. False for fewer than two points, for two points
// within NU_tol_dist, and when the last point lies within NU_tol_dist of
// the first (the ends give no direction).
bool isStraight(nu_spline* bs, zeLinear::ParamLine& line);
bool isStraight(const nuCompactSpline& s, zeLinear::ParamLine& line);

// The record as a kernel object, and back when the class matches (null
// otherwise, also for null).
inline nu_ob* asObject(nu_spline* p) { return O(p); }
inline nu_ob* asObject(nu_curve* p) { return O(p); }
inline nu_ob* asObject(nu_surface* p) { return O(p); }
inline nu_ob* asObject(nu_face* p) { return O(p); }
inline nu_ob* asObject(nu_shell* p) { return O(p); }
inline nu_ob* asObject(nu_boundary* p) { return O(p); }
inline nu_ob* asObject(nu_tedge* p) { return O(p); }
nu_spline* asSpline(nu_ob* ob);
nu_curve* asCurve(nu_ob* ob);
nu_surface* asSurface(nu_ob* ob);
nu_face* asFace(nu_ob* ob);
nu_shell* asShell(nu_ob* ob);
nu_boundary* asBoundary(nu_ob* ob);
nu_tedge* asTEdge(nu_ob* ob);

// nu_delete on *p (null allowed), then *p = null; 0.
int nuDelete(nu_spline** p);
int nuDelete(nu_curve** p);
int nuDelete(nu_surface** p);
int nuDelete(nu_face** p);
int nuDelete(nu_shell** p);
int nuDelete(nu_boundary** p);
int nuDelete(nu_tedge** p);

}  // namespace zeNU
