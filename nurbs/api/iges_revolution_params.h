#pragma once
// Trimming curves on an IGES surface of revolution (type 120) come in the
// entity's own parameters: (t, theta), t the generatrix's IGES parameter
// (0..1 along a line, the angle of a circular arc, the knots of a B-spline)
// and theta the rotation angle SA..TA in radians, counter-clockwise about
// the axis from its start to its end. The kernel surface of the entity runs
// in u along the generatrix spline and in v along its circle from SA, with
// neither parameter proportional to the IGES one; this maps the curves
// over.

#include "nurbs/api/iges_structure.h"

struct nu_curve;
struct nu_surface;

// Rewrites every piece of the parameter-space loop (x = t, y = theta; z and
// weights kept) into srf's (u, v), srf being the object of the 120 entity
// `revolution`: its control points mapped, exact for pieces of constant t
// or constant theta drawn as lines (what writers put on these surfaces); a
// piece whose mapped control points stray further on the surface than the
// object tolerance from the image of the piece (a slanting one) becomes
// the cubic through the images of equal steps of its parameter, within that
// tolerance, over the same parameter range. The generatrix
// parameter is found by arc length along the surface's first iso-line for
// a 110 or 100 generatrix, member by member for a composite (102) of them
// (its parameter runs through the members' ranges one after the other),
// taken as it is for any other; the angle by the
// turn about the surface's circles. Angles outside SA..TA of a full turn
// are taken modulo 2 pi. False (loop untouched) when the entity is no 120
// or its record cannot be read. Cost: about 60 surface evaluations per
// control point and, for a slanting piece, per point of its cubic (at most
// 1025).
bool nu__iges_revolution_loop(nu_iges_file& file, const nu_iges_entry& revolution, nu_surface* srf,
                              nu_curve* loop);
