#include "platform/geomkit/mesh_scan_converter.h"

#include <algorithm>
#include <cmath>

namespace zeGeom {
namespace {

// Weights this far below zero still count as on the triangle's side.
constexpr double sideTolerance = 1e-9;
// Twice the area below which a triangle covers nothing.
constexpr double degenerateArea = 1e-300;

// The first and last grid index whose point lies within [lo, hi] of the
// unit axis, clamped to the grid; first > last when none.
void indexRange(double lo, double hi, int count, double offset, int& first, int& last)
{
  first = std::max(0, static_cast<int>(std::ceil(lo * count - offset)));
  last = std::min(count - 1, static_cast<int>(std::floor(hi * count - offset)));
}

}  // namespace

void MeshScanConverter::scanTriangle(const zeLinear::Point2& p0, const zeLinear::Point2& p1,
                                     const zeLinear::Point2& p2, const PointSample& sample) const
{
  if (columns_ <= 0 || rows_ <= 0 || !sample) return;
  const double det = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
  if (!(std::fabs(det) > degenerateArea)) return;
  int c0, c1, r0, r1;
  indexRange(std::min({p0.x, p1.x, p2.x}), std::max({p0.x, p1.x, p2.x}), columns_, offset_, c0, c1);
  indexRange(std::min({p0.y, p1.y, p2.y}), std::max({p0.y, p1.y, p2.y}), rows_, offset_, r0, r1);
  for (int r = r0; r <= r1; ++r) {
    const double t = (r + offset_) / rows_;
    for (int c = c0; c <= c1; ++c) {
      const double s = (c + offset_) / columns_;
      const double a = ((s - p0.x) * (p2.y - p0.y) - (t - p0.y) * (p2.x - p0.x)) / det;
      const double b = ((p1.x - p0.x) * (t - p0.y) - (p1.y - p0.y) * (s - p0.x)) / det;
      if (a >= -sideTolerance && b >= -sideTolerance && 1 - a - b >= -sideTolerance) sample(c, r, a, b);
    }
  }
}

}  // namespace zeGeom
