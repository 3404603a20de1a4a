#pragma once
// A ruled strip of constant width along a 3-D spline.

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"

// The ruled surface (u along K, v over [0, 1] from K to the far edge) from
// K to the curve K + width·d(t), with d a unit direction normal to K that
// is carried along K without turning about its tangent. The start
// direction: with towardsPoint set, the part of (point - K(t0)) normal to
// the tangent; else the normal of K's plane when K is planar; else
// K'' × K' (a fallback normal to K' when that vanishes). When d stays
// constant the far edge is K translated; otherwise a cubic least-squares
// fit (4 to 50 spans) to 100 samples. Both edges are re-parametrised to
// [0, 1] and made compatible. Null for a missing or non-3-D spline, a
// missing point with towardsPoint set, or when a step fails. A new surface
// owned by the caller; K is not changed. O(100 samples + fit).
nu_surface* nu_srf_parallel_ruled_srf(nu_spline* K, double width, int towardsPoint, const double* point);
