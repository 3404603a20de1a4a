#pragma once
// The blossom (polar form) of one span of a spline: the symmetric
// multi-affine function whose diagonal is the span's polynomial. Bezier
// points, degree elevation and knot windows are all values of it.

#include "nurbs/core/spline.h"

// Loads the span that starts at node k: K <- its 2m knots (K[m - 1] is the
// span's start, K[m] its end), P <- its m + 1 control points homogeneous
// (width doubles each; a real rational point multiplied by its weight).
// 0; -1 when the chain lacks a node, a knot or a control point.
int nu__span_load(const nu_spline* bs, const nu_cnode* k, double* K, double* P);
// out (width doubles) <- the blossom at the m arguments u by de Boor's
// affine steps; a step over a knot difference of at most NU_tol_mach is
// skipped. work holds (m + 1) × width doubles. O(m² width).
void nu__span_blossom(const double* K, const double* P, int m, int width, const double* u,
                      double* work, double* out);
