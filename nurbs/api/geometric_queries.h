#pragma once
// Geometric queries of the convenience interface on splines, curves,
// surfaces and rings of faces (a face always stands for the ring linked to
// it): the closest boundary edge in parameter space, closest points,
// points, normals and tangents at parameters, whether a parameter point
// lies inside the faces or a point on the surface, areas, boundary curves,
// display iso-lines and the model-space curve of a parameter-space curve.
// New objects belong to the caller. Nothing goes to the error hook. Cost:
// a closest-point search or an evaluation per tested curve or surface;
// areas integrate over every face.

struct nu_face;
struct nu_list;
struct nu_ob;
struct nu_spline;

// The boundary curve nearest to the parameter point uv (2 doubles),
// measured in parameter space: a surface's domain sides 0 to 3 (*edge; the
// face and boundary indices 0), or every pedge of a face ring (*face the
// face's place in the ring, *bnd the boundary's in the face, *edge the
// tedge's in the boundary); *t the parameter on that curve. 0; -1 for a
// null or other object or a missing output.
int NUI_getClosestEdge(nu_ob* X, const double* uv, int* face, int* bnd, int* edge, double* t);
// The parameter(s) of X's point nearest to P (3 doubles): a spline or a
// curve (*params the curve parameter, started from it when guess is not
// 0), a surface (params the (u, v), a start when guess is set and it lies
// in the domain), a face ring (the (u, v) found on the first face's
// surface when it lies inside a face, else that of the nearest point of
// the ring's 3-D edges on its face). 0; -1 on failure or for another
// object; a face edge evaluation's own status.
int NUI_getClosestPoint(nu_ob* X, const double* P, int guess, double* params);
// *out = the model-space spline on X's surface of the parameter-space
// spline U, pushed forward piece by piece (smooth pieces) within the
// fitting tolerance. The last push-forward's status (0 or positive
// success, negative failure; -1 for null arguments).
int NUI_getCurveFromPCurve(nu_ob* X, nu_spline* U, nu_spline** out);
// The 3-D boundary curves' splines of a face (its ring of boundaries) or a
// surface (its domain sides), added to list as owned entries. 0; -1 null
// list; -2 null object; -3 other object; -4 no boundary curve.
int NUI_getBoundaries(nu_ob* X, nu_list* list);
// *out = a new list of the n iso-curves at u = ua + k (ub - ua) / n and
// the n at v likewise (k = 0 .. n - 1), for a face ring only their pieces
// inside the faces. 0; -1 null out; -2 null object; -3 other object; -4
// no line.
int NUI_getDisplayLines(nu_ob* X, int n, nu_list** out);
// The unit normal N (and the point P when not null) of the surface or the
// face ring at (u, v). 0; surface / face: evaluation failed -3 / -6 with P,
// -2 / -5 without; degenerate normal 3 / 6 with P, 2 / 5 without; -4
// (u, v) outside every face; -1 null object or N; 0 for another object,
// nothing evaluated.
int NUI_getNormalAtPoint(nu_ob* X, double u, double v, double* P, double* N);
// The first partial derivatives (and P when not null) at (u, v); codes as
// NUI_getNormalAtPoint without the degenerate ones.
int NUI_getTangentAtPoint(nu_ob* X, double u, double v, double* P, double* Pu, double* Pv);
// The point at a (a spline) or at (a, b) (a surface or a face ring). 0; -1
// null; -2 evaluation failed; -3 (u, v) outside the faces; -4 face
// evaluation failed; -5 other object.
int NUI_getPointAtParameterValue(nu_ob* X, double a, double b, double* P);
// *area = a surface's area, or the sum of the positive areas of the faces
// of the ring, integrated to tol (0 for other objects). 0; -1 null; -2 a
// surface's area failed.
int NUI_getSurfaceArea(nu_ob* X, double tol, double* area);
// 1 when (u, v) lies in the surface's domain, or inside a face of the ring
// (*F that face, else null); 0 otherwise. A surface leaves *F alone.
int NUI_isParameterValueActive(nu_ob* X, double u, double v, nu_face** F);
// 0 when P lies within tol of the surface (of the face's surface, inside a
// face of the ring); -1 null; -2 not on it.
int NUI_isPointOnSurface(nu_ob* X, const double* P, double tol);
