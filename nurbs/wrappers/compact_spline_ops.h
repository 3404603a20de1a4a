#pragma once
// Free functions on compact splines: re-parametrisation, knot-structure
// and control-polygon tests, moves, trimming, degree raising, reversal,
// offset points and knot arrays. The operations that need the kernel's
// algorithms go through a kernel copy (toNU / fromNU).

#include "nurbs/wrappers/compact_spline.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/plane.h"

namespace zeNU {

// Every knot (outer ones too) mapped linearly from the domain to [a, b];
// nothing when (a, b) is the domain already.
void reparameterise(nuCompactSpline& s, double a, double b);
// Two neighbouring knots exactly equal (outer knots count).
bool hasMultiKnot(const nuCompactSpline& s);
// Runs of at least m knots equal to the first and to the last knot.
bool hasMultipleEndKnots(const nuCompactSpline& s);
// Spans of non-zero length.
int numNonTrivialSpans(const nuCompactSpline& s);
// Coordinate coord of every control point within tol of the first's.
bool isSplineISO(const nuCompactSpline& s, int coord, double tol);
// 2 constant (or at most one control point), 1 never decreasing, -1 never
// increasing, 0 both, along coordinate coord of the control points.
int isSplineMonotonic(const nuCompactSpline& s, int coord);
// Every control point through the affine matrix (2-D points as z = 0).
void transform(nuCompactSpline& s, const zeLinear::AffineMatrix& m);
// Keeps [a, b] as the whole spline (closed splines may be cut across the
// seam): false when nothing of the spline lies in [a, b] or the piece is
// shorter than ten knot tolerances; changed tells whether s changed.
bool trim(nuCompactSpline& s, double a, double b, bool& changed);
// Raises the degree exactly (nothing when already at least degree).
void raiseDegree(nuCompactSpline& s, int degree);
// Reverses the direction, keeping the domain.
void reverse(nuCompactSpline& s);
// The point at distance dist beside the curve within the plane: P +/- dist
// · unit(plane normal × D) (3 doubles).
void evalOffset(const nuCompactSpline& s, double t, double dist, const zeLinear::Plane& plane, bool side,
                double* out);
// Distinct knot values of the domain with their multiplicities.
void getKnotMults(const nuCompactSpline& s, ze::vector<double>& values, ze::vector<int>& mults);
void get_knot_array(const double* knots, int count, ze::vector<double>& values);
void get_knot_mult_array(const double* knots, int count, ze::vector<int>& mults, ze::vector<double>& values);

}  // namespace zeNU
