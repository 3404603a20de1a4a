#pragma once
// Small surfaces on which projections have known answers, and a
// brute-force distance to check the others against.

#include "nurbs/wrappers/compact_surface.h"
#include "platform/basekit/linear/point.h"
#include "testing/surface_fixtures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace projection_test {

using nurbs_test::SurfaceFixture;
using zeLinear::Point;
using zeNU::nuCompactSurface;

inline nuCompactSurface compactOf(const SurfaceFixture& f)
{
  nu_surface* s = nurbs_test::buildSurface(f);
  nuCompactSurface c(s);
  nurbs_test::drop(s);
  return c;
}

constexpr auto grid = nurbs_test::gridSurface;

// The unit square of the plane z = 0, S(u, v) = (u, v, 0).
inline SurfaceFixture square()
{
  return grid("square", 1, 1, {0, 1}, {0, 1}, [](int i, int j) { return std::array<double, 3>{double(i), double(j), 0}; });
}

// S(u, v) = (u², v, 0) on [0, 1]²: Newton from u near 0 overshoots far.
inline SurfaceFixture parabolicSquare()
{
  return grid("u squared", 2, 1, {0, 0, 1, 1}, {0, 1},
              [](int i, int j) { return std::array<double, 3>{i == 2 ? 1.0 : 0.0, double(j), 0}; });
}

// Two bilinear spans meeting at a right angle: z = 0 for u in [0, 1], then
// straight up the plane x = 1 for u in [1, 2].
inline SurfaceFixture bentSheet()
{
  return grid("bent", 1, 1, {0, 1, 2}, {0, 1}, [](int i, int j) {
    return std::array<double, 3>{i == 0 ? 0.0 : 1.0, double(j), i == 2 ? 1.0 : 0.0};
  });
}

// A wavy bicubic height field with 5 × 4 spans of unequal lengths.
inline SurfaceFixture wavyField()
{
  return grid("wavy field", 3, 3, nurbs_test::clamped(3, {0.5, 1.5, 2, 2.25}, 0, 3),
              nurbs_test::clamped(3, {1, 1.5, 3}, 0, 4), [](int i, int j) {
                return std::array<double, 3>{0.8 * i, 0.9 * j, 0.6 * std::sin(1.1 * i) * std::cos(0.8 * j)};
              });
}

// A rational (real weights) wavy bicubic field with a triple inner u knot,
// unfolded: its control net stays a graph over the xy-plane.
inline SurfaceFixture rationalWavyField()
{
  SurfaceFixture f{"rational wavy field", 3, 3, 3, 1, 1, nurbs_test::clamped(3, {1, 1, 1, 2}, 0, 3),
                   nurbs_test::clamped(3, {0.7, 1.5}, 0, 2), {}};
  for (int j = 0; j < f.nv() + 3; ++j)
    for (int i = 0; i < f.nu() + 3; ++i)
      f.points.insert(f.points.end(), {0.8 * i + 0.2 * std::sin(1.0 * j), 0.9 * j + 0.2 * std::sin(1.0 * i),
                                       0.6 * std::sin(1.1 * i) * std::cos(0.8 * j),
                                       1.0 + 0.3 * std::sin(1.3 * i + 0.7 * j)});
  return f;
}

inline Point pointAt(const nuCompactSurface& s, double u, double v)
{
  double S[4];
  s.eval(u, v, S);
  return {S[0], S[1], S[2]};
}

// The smallest distance from P to the surface by brute force: a dense
// parameter grid, then a finer grid around the nearest sample.
inline double denseDistance(const nuCompactSurface& s, const Point& P)
{
  double u0, u1, v0, v1;
  s.getUDomain(u0, u1);
  s.getVDomain(v0, v1);
  double best = 1e300, bu = u0, bv = v0;
  double hu = (u1 - u0), hv = (v1 - v0);
  for (int level = 0; level < 4; ++level) {
    const int n = level == 0 ? 240 : 40;
    const double a0 = level == 0 ? u0 : std::max(u0, bu - hu), a1 = level == 0 ? u1 : std::min(u1, bu + hu);
    const double b0 = level == 0 ? v0 : std::max(v0, bv - hv), b1 = level == 0 ? v1 : std::min(v1, bv + hv);
    for (int a = 0; a <= n; ++a)
      for (int b = 0; b <= n; ++b) {
        const double u = a0 + (a1 - a0) * a / n, v = b0 + (b1 - b0) * b / n;
        const double d = zeLinear::distance(pointAt(s, u, v), P);
        if (d < best) best = d, bu = u, bv = v;
      }
    hu = 2 * (a1 - a0) / n;
    hv = 2 * (b1 - b0) / n;
  }
  return best;
}

}  // namespace projection_test
