#pragma once
// Wrapping a spline into a curve, and copying a surface or a ring of faces
// that lie on one surface. New objects belong to the caller (nu_delete).
// Nothing goes to the error hook. Cost: the copies.

#include "nurbs/core/object.h"

struct nu_curve;
struct nu_spline;

// *out = a new curve of S's dimension whose only spline is S (form from
// the spline, a copy of its box when valid). The curve takes S over: the
// caller releases the curve, not the spline. 0; -1 null out; -2 null S or
// S linked into a ring with other splines (*out null).
int NUI_convertToCurve(nu_spline* S, nu_curve** out);

// *out = a copy of a surface, or for a face a ring of copies of every face
// of its ring, in ring order, all on one copy of the first face's surface
// (out points to the copy of the given face). 0; -1 for any other object
// or a failed copy (*out null).
int NUI_copySurface(nu_ob* X, nu_ob** out);
