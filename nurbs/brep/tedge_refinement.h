#pragma once
// Refining the old tedges of a shell at the tedge/face intersection points
// that became vertices of the face/face data, so that the old boundaries
// and the new tedges meet at shared vertices.

struct nu_tefxdh;

// For every entry of the data set (its tedge T holding the 3-D edge, else
// only a pcurve; its points in ascending t) divides T, and its twin with
// it, at every point with a vertex id inside T's current domain (within
// NU_tol_knot of an end it is not inside): the new piece before the point
// (after it along the boundary when T runs against its edge) takes the
// edge's part before it; T keeps the rest, so later points are taken on
// the remaining part and T ends as the last piece. A division point within
// a tenth of a span of an inner knot moves onto the knot when the curve
// moves less than the tolerance (edge: max(e_tol, NU_tol_dist); else the
// pcurves on their surfaces). At each division the edges and pcurves of
// both pieces meet exactly at the point's P and (u, v), and their
// tolerances are raised to the point's distance from the surface. Every
// point with a vertex id names the piece that meets it (piece): the piece
// before it for an inner point, the piece starting there for one at the
// start, T for one at the end. Status 0; a division that fails reports
// routine 6098 (a pcurve that cannot be split) and then 6096, step 1, kind
// 904, severity 2 through nu_error and stops; what was divided stays
// divided. A null set does nothing.
void nu_te_refine(nu_tefxdh* head, int* status);
