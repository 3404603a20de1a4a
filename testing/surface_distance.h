#pragma once
// The distance from a point to a compact surface, for measuring how far a
// tessellation strays from it (tests and benchmarks).

#include "nurbs/wrappers/compact_surface.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"

#include <algorithm>

namespace tessTest {

// Gauss-Newton on the kernel's evaluation, started at (u, v) and kept in the
// domain; the smallest distance met in twelve steps.
inline double distanceToSurface(const zeNU::nuCompactSurface& s, const zeLinear::Point& p, double u, double v)
{
  double u0, u1, v0, v1;
  s.getUDomain(u0, u1);
  s.getVDomain(v0, v1);
  double best = 1e300;
  for (int iteration = 0; iteration < 12; ++iteration) {
    double P[3], Su[3], Sv[3];
    s.eval(u, v, P, Su, Sv);
    const zeLinear::Vector d = zeLinear::Point(P[0], P[1], P[2]) - p;
    best = std::min(best, d.length());
    const zeLinear::Vector a(Su[0], Su[1], Su[2]), b(Sv[0], Sv[1], Sv[2]);
    const double aa = dot(a, a), ab = dot(a, b), bb = dot(b, b), det = aa * bb - ab * ab;
    if (det <= 0) break;
    const double ra = -dot(a, d), rb = -dot(b, d);
    u = std::clamp(u + (bb * ra - ab * rb) / det, u0, u1);
    v = std::clamp(v + (aa * rb - ab * ra) / det, v0, v1);
  }
  return best;
}

}  // namespace tessTest
