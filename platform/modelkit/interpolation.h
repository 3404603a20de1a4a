#pragma once
// zeModeling::interpolatePoints(degree, dim, closed, points, spline): fills
// `spline` with a cubic B-spline through `points`, parametrised by chord
// length (the knots are the accumulated distances between consecutive
// points, starting at 0).
//
// closed 0 (open): one span between each pair of consecutive points,
// clamped ends, natural end conditions (no bending at either end). Two
// points give the straight segment between them, points on a line evenly
// spaced give that line at uniform speed.
// closed 2 (periodic): the last point is expected to repeat the first
// (within epsilonTol) and is dropped; the curve closes back to the first
// point with the continuity of every other joint (C2) and the spline's
// form is 2 (periodic knots and control points wrapped by three).
// Any other closed flag is taken as open.
//
// Consecutive points closer than epsilonTol count as one. Points that all
// coincide give a constant curve of one span over [0, 1].
//
// Answers false, leaving the spline empty (freeContents), for a degree
// other than 3, a dim other than 3, fewer than two points, a non-finite
// coordinate, or a periodic request left with fewer than two distinct
// points. The control points are the solution of a tridiagonal (periodic:
// cyclic tridiagonal) system per coordinate: O(number of points).

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"

namespace zeNU {
class nuCompactSpline;
}

namespace zeModeling {

bool interpolatePoints(int degree, int dim, int closed, const ze::vector<zeLinear::Point>& points,
                       zeNU::nuCompactSpline& spline);

}  // namespace zeModeling
