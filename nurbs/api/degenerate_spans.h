#pragma once
// Clean-up of degenerate splines, curves and spans in the convenience interface, in place on
// the caller's objects: splines of a curve and curves of a curve list whose
// box shrinks to a point, and spans of a spline that carry no extent.
// A spline or curve is degenerate when its box diagonal is below NU_tol_dist or its
// box cannot be obtained. Nothing goes to the error hook. Cost: linear in
// the splines or curves (a box each) or in the nodes.
struct nu_curve;
struct nu_crvs_list;
struct nu_spline;

// Deletes each degenerate spline of the curve (one visit each, ring order)
// while more than one is left; bs0 moves to the successor when it goes,
// nbs is updated. The number removed; 0 for fewer than two splines or null.
int NUI_removeDegenerateSplines(nu_curve* crv);
// Deletes each degenerate curve of the list with its list node while more
// than one is left; the count is updated. The number removed (0 for null).
int NUI_removeDegenerateCurves(nu_crvs_list* list);
// Removes every interior span that carries no extent: a run of m nodes
// sharing one knot whose m control points and the one before them follow
// each other within NU_tol_dist2 (squared). The run's nodes go and every
// later knot moves down by the span's length, so the domain shrinks by it.
// Then a whole end span collapsed onto the end point (its m + 1 control
// points within NU_tol_dist of it, the end clamped) is cut off, at the end
// and then at the start; the rest of the curve is unchanged. 0 (also for
// null).
int NUI_removeDegenerateSpans(nu_spline* bs);
