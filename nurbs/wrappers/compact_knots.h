#pragma once
// Knot-array helpers shared by the compact spline and the compact surface:
// each takes the address of knot 0 of a direction with n spans and degree
// m, whose array runs from knot -m to knot n + m.

namespace zeNU {

// The outer knots -m and n + m repeat the neighbouring knot interval; for
// degree 1 they equal their neighbours.
void extrapolateOuterKnots(double* knots, int spans, int degree);
// Every knot (outer ones too) mapped linearly from [lo, hi] onto [a, b].
void mapKnotsLinearly(double* knots, int spans, int degree, double lo, double hi, double a, double b);
// The spans d in 0 .. n - 1 with knot d != knot d + 1.
int countNonTrivialSpans(const double* knots, int spans);

}  // namespace zeNU
