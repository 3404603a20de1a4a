#pragma once
// Dense sampling of kernel surfaces through the independent reference
// evaluator, for the tests of builders and fits: a visitor over an n x n
// grid of the domain, and the worst value of a measure over it.

#include "nurbs/core/surface.h"
#include "nurbs/surfaces/normal_iterations.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/surface_fixtures.h"

#include <algorithm>
#include <array>
#include <functional>

namespace nurbs_test {

using Point3 = std::array<double, 3>;

// fn(P, u, v) for the reference point at every node of an n x n grid of
// the surface's domain (ends included).
inline void forGrid(const nu_surface* s, int n, const std::function<void(const Point3&, double, double)>& fn)
{
  const SurfaceFixture f = readBack(s);
  const ReferenceSurface ref(f);
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double u = f.umin() + (f.umax() - f.umin()) * i / n, v = f.vmin() + (f.vmax() - f.vmin()) * j / n;
      const auto p = ref.point(u, v);
      fn({p[0], p[1], p.size() > 2 ? p[2] : 0.0}, u, v);
    }
}

// The largest |measure(P, u, v)| over the grid.
inline double worstOnGrid(const nu_surface* s, int n, const std::function<double(const Point3&, double, double)>& measure)
{
  double worst = 0.0;
  forGrid(s, n, [&](const Point3& P, double u, double v) { worst = std::max(worst, std::fabs(measure(P, u, v))); });
  return worst;
}

inline double norm3(const Point3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
inline Point3 minus3(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The largest distance between the two surfaces at the same parameters,
// over a grid of a's domain.
inline double apartAtSameParameters(const nu_surface* a, const nu_surface* b, int n = 30)
{
  const SurfaceFixture fb = readBack(b);  // the reference keeps a reference to it
  const ReferenceSurface rb(fb);
  return worstOnGrid(a, n, [&](const Point3& P, double u, double v) {
    const auto q = rb.point(u, v);
    return norm3(minus3(P, {q[0], q[1], q[2]}));
  });
}

// The largest distance from a grid of a's points (reference evaluator) to
// their feet on b (normal-line iteration started at the same parameters):
// how far b strays from a whatever its parametrisation.
inline double worstFootDistance(const nu_surface* a, nu_surface* b, int n = 24)
{
  return worstOnGrid(a, n, [&](const Point3& P, double u, double v) {
    double F[3] = {0, 0, 0};
    nu_pt_nrm_srf_it2(b, P.data(), &u, &v, F);
    return norm3(minus3(P, {F[0], F[1], F[2]}));
  });
}

}  // namespace nurbs_test
