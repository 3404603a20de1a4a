#pragma once
// Fixtures of the rolling-ball fillet tests: surface pairs whose normals
// point to the side of the ball, with the ball's path known in closed form.
//
// - corner: the floor z = 0 (x in [-1, 5], y in [0, 4], normal +z) and the
//   wall y = 0 (z in [0, 4], x in [-1, 5], normal +y); a ball of radius r
//   rolls along (x, r, r).
// - post: the floor over [-3, 3]^2 and the unit cylinder about z of height
//   2 (normal outwards); the ball's centre runs round the circle of radius
//   1 + r at height r.
// - well: the same floor and the unit cylinder with its normal inwards;
//   the centre runs round the circle of radius 1 - r at height r.
// - slab: the floor and a ceiling z = h (normal -z).

#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/surface_checks.h"

#include <utility>

namespace nurbs_test {

struct SurfacePair {
  nu_surface* a = nullptr;
  nu_surface* b = nullptr;
  SurfacePair() = default;
  SurfacePair(nu_surface* sa, nu_surface* sb) : a(sa), b(sb) {}
  SurfacePair(const SurfacePair&) = delete;
  SurfacePair& operator=(const SurfacePair&) = delete;
  SurfacePair(SurfacePair&& o) noexcept : a(std::exchange(o.a, nullptr)), b(std::exchange(o.b, nullptr)) {}
  ~SurfacePair()
  {
    nu_db_srf(&a);
    nu_db_srf(&b);
  }
};

inline SurfacePair cornerPair()
{
  return {planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1, 5, 0, 4),
          planeSurface({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 4, -1, 5)};
}

inline nu_surface* wideFloor() { return planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -3, 3, -3, 3); }

inline SurfacePair postPair() { return {wideFloor(), buildSurface(cylinder())}; }
inline SurfacePair wellPair() { return {wideFloor(), buildSurface(transposed(cylinder()))}; }

// The well made elliptic: the cylinder stretched by 1.01 along the
// diagonal x = y, so that its curvature is largest (1.01) at the two ends
// of that diagonal, in the middle of its first and third quarter spans,
// and smallest (0.98) across.
inline SurfacePair ovalWellPair()
{
  SurfaceFixture f = cylinder();
  const double s = 1.01, c = 0.5 * (s + 1), d = 0.5 * (s - 1);
  for (std::size_t k = 0; k + 3 < f.points.size(); k += 4) {
    const double x = f.points[k], y = f.points[k + 1];
    f.points[k] = c * x + d * y;
    f.points[k + 1] = d * x + c * y;
  }
  return {wideFloor(), buildSurface(transposed(f))};
}

inline SurfacePair slabPair(double h)
{
  return {planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4),
          planeSurface({0, 0, h}, {0, 1, 0}, {1, 0, 0}, 0, 4, 0, 4)};
}

}  // namespace nurbs_test
