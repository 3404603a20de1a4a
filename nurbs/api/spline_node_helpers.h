#pragma once
// Helpers over the node list of one spline in the convenience interface:
// the last node of the list, and whether the control polygon lies in a
// plane (with that plane's normal). Nothing goes to the error hook.

#include "nurbs/core/spline.h"

// The last node of the spline's list (from noden along next): the node of
// the last control point. Null for a null spline or one without noden.
nu_cnode* NUI_getLastNode(const nu_spline* bs);

// Whether the control points of bs lie in one plane, within tol of the
// plane through the first control point (a homogeneous point is divided by
// its weight; a spline of fewer than three dimensions lies in z = 0).
// Returns 1 planar, with the plane's unit normal in normal (3 doubles): the
// normal of the first three points that are not collinear, negated for a
// closed or periodic spline whose polygon turns counter-clockwise about it;
// 0 not planar or a null spline; -1 fewer than three control points or all
// on one line (within NU_tol_dist); -2 all coincide with the first. normal
// is written only for 1 and 0 after a non-collinear triple. NU_tol_dist is
// tol while the points are tested against the plane and has its old value
// again on every return. Cost: linear in the control points. Not for two
// threads at once (NU_tol_dist is process-wide).
int NUI_isCurvePlanar(nu_spline* bs, double tol, double* normal);
