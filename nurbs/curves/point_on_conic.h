#pragma once
// Whether a point lies on a rational quadratic span (a conic piece), and
// its parameter there, in closed form from the span's conic analysis
// (nu_sp_pro, curves/conic_analysis.h), which the caller may keep as a
// cache between calls. O(dim); nothing is allocated.

struct nu_spline;
struct nu_sp_pro;

// 1 when P (the span's dimension) lies on the degree-2 span within tol,
// with *t its parameter (snapped to a span end within NU_tol_knot); else 0.
// pro may be null (a local record is used); it is re-filled when it was
// made for another spline or current node. *status 1 (result 0) for a
// null span or one not of degree 2, else 0. Spans with collinear or
// ill-conditioned control polygons are answered by the roots of
// (P - X(t)).(end - start) on the open span, tested against tol.
int nu_pt_on_conic(nu_spline* span, nu_sp_pro* pro, const double* P, double* t, double tol,
                   int* status);
