#pragma once
// Closest-point oracles for the surface searches: distances by the
// independent reference evaluator and dense sampling of a parameter
// rectangle.

#include "testing/surface_fixtures.h"

#include <cmath>
#include <vector>

namespace nurbs_test {

// The three-dimensional surfaces of the shared catalogue.
inline std::vector<SurfaceFixture> spatialSurfaces()
{
  std::vector<SurfaceFixture> out;
  for (auto& f : surfaceCatalogue())
    if (f.dim == 3) out.push_back(f);
  return out;
}

inline double referenceDistance(const ReferenceSurface& ref, double u, double v, const double* P)
{
  const auto S = ref.point(u, v);
  double d2 = 0.0;
  for (int k = 0; k < 3; ++k) d2 += (S[static_cast<std::size_t>(k)] - P[k]) * (S[static_cast<std::size_t>(k)] - P[k]);
  return std::sqrt(d2);
}

struct Nearest {
  double distance, u, v;
};

// The nearest of (n + 1)^2 samples of the rectangle (umin, vmin, umax,
// vmax): an upper bound of the true distance.
inline Nearest denseNearest(const ReferenceSurface& ref, const double* rect, const double* P, int n = 120)
{
  Nearest best{1e300, rect[0], rect[1]};
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double u = rect[0] + (rect[2] - rect[0]) * i / n, v = rect[1] + (rect[3] - rect[1]) * j / n;
      const double d = referenceDistance(ref, u, v, P);
      if (d < best.distance) best = {d, u, v};
    }
  return best;
}

// A query point near the surface: its point at (u, v) pushed off along
// fixed directions by up to `reach` per coordinate.
inline std::vector<double> pointNear(const ReferenceSurface& ref, double u, double v, int q, double reach = 0.35)
{
  auto S = ref.point(u, v);
  for (int k = 0; k < 3; ++k) S[static_cast<std::size_t>(k)] += reach * std::sin(1.9 * q + 1.3 * k + 0.2);
  return S;
}

}  // namespace nurbs_test
