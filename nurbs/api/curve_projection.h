#pragma once
// Projection of a spline onto a surface or a ring of faces in the
// convenience interface, along the surface normals (closest points) or
// along a fixed direction, handed back as lists (NU_LIST, owning their
// splines) of parameter-space splines and of 3-D splines, joined into as
// few pieces as possible. A null list holder means that kind of result is
// not wanted. The input spline is not changed; the lists belong to the
// caller. Nothing goes to the error hook. Cost: one projection per face
// (normal), or one curve/surface intersection and one surface/surface
// intersection per piece off the surface (direction).

struct nu_list;
struct nu_ob;
struct nu_spline;

// Along the normals of a surface, or of every face of the ring of a face
// (faces the spline does not reach add nothing), within the fitting
// tolerance. 0 (also with both holders null); -2 for another object or
// when nothing projects onto a surface; -1 when the projection onto a
// surface failed with an error.
int NUI_projectCurveNormal(nu_ob* object, nu_spline* bs, nu_list** uv, nu_list** xyz);

// Along dir (3 doubles, normalised in place) onto a surface or a face's
// surface: the stretches of the spline lying on the surface are kept as
// they are (pulled back for the parameter-space result); every other
// smooth piece that is not parallel to dir is extruded by length (0: far
// enough to cross the surface's box) along dir, and with both set also
// against it, and the extrusion intersected with the surface. Every wanted
// list is made before any piece is projected. 0; -2 for a missing object,
// surface, spline or direction; -3 when a wanted list stayed empty (the
// parameter-space result is settled before the 3-D one; nothing is handed
// back then).
int NUI_projectCurveVector(nu_ob* object, nu_spline* bs, double length, double* dir, int both, nu_list** uv,
                           nu_list** xyz);
