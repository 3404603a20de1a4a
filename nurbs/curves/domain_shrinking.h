#pragma once
// A spline's control polygon length, and a parameter box widened onto the
// knot spans of a surface, so that a surface can be cut down to the part
// that new boundaries use with a margin. Plain calls on the caller's
// thread; nothing goes to the error hook.

struct nu_spline;
struct nu_surface;

// The sum of the distances between consecutive control points (their first
// dim stored coordinates) from the first domain node to the end of the node
// list; 0 for a null spline, one without nodes or a non-positive
// dimension. O(points × dim).
double jxw_length_polygon(const nu_spline* spline);

// Clamps the box [u_lo, u_hi] × [v_lo, v_hi] (in/out) to the surface's
// domain and moves each bound outwards within its knot span: a lower bound
// in the first quarter of its span (or in a span no wider than the
// tolerance) to the span's start, from 7/8 on to 3/4 of the span, else
// back by 1/8 of the span; the upper bound mirrored. Bounds on knots stay.
// 0; -1 when the clamped box is no wider than NU_tol_knot max(domain
// width, 1) in a direction (the other bounds may be clamped already). The
// surface's current node moves; nothing else changes. O(spans).
int jxw_shrink_srf_domain(nu_surface* surface, double* u_lo, double* u_hi, double* v_lo, double* v_hi);
