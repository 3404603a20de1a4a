#pragma once
// One span of a spline or one bispan of a surface in Bezier form, for
// callers of the convenience interface that hand Bezier data on. Nothing
// goes to the error hook. Cost: O((degree + 1)^2) per span, O(control
// points of the bispan x degree) per bispan.

struct nu_spline;
struct nu_surface;

// The bispan of surface S at grid position (i, j) (i = 0 .. nu - 1 from
// node0 along u, j likewise along v) as a bi-Bezier patch. *bez may hold a
// patch of S's degrees, rational flags and dimension, which is reused;
// when null a patch is taken from the kernel's pool (give it back with
// nu_ret_bi_Bez). The node at (i, j) becomes S's current node. 0; -1 null
// S or bez; -2 no bispan at (i, j); -3 the conversion failed (a zero-length
// span, a broken grid or a supplied patch of another structure: *bez is
// left as given, a patch taken here goes back to the pool).
int NUI_bSplineSurfaceBispanAsBezier(nu_surface* S, int i, int j, nu_surface** bez);

// The four Bezier control points of the cubic span that starts at the
// spline's current node (node0 when unset; at a run of equal knots the
// span from the run's last node) and ends at the next node with a greater
// knot, written to P0 .. P3 (the spline's dimension in doubles each; a
// rational span is computed in homogeneous form and written as the
// Euclidean points, divided by their weights). 1 written; 0 for a null
// spline or output, a degree other than 3, no span at the current node or
// a span not longer than NU_tol_knot.
int NUI_cubicSpanToBezierPoints(nu_spline* S, double* P0, double* P1, double* P2, double* P3);
