#pragma once
// Fixtures and checks of the sphere, cylinder and plane pair tests: the
// catalogue's sphere and cylinder scaled and moved (optionally turned, or
// cut to a part of their domain), plane patches with and without their
// analytic type, and the check that a point lies on a surface patch by the
// reference evaluator at the parameters the kernel finds for it.

#include "nurbs/core/curve.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/ssi/tests/common_normal_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace circle_pair_test {

using common_normal_test::dot;
using common_normal_test::Vec;
using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;

inline double distance(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Rotation of x about the unit axis k by angle a.
inline Vec turn(const Vec& x, const Vec& k, double a)
{
  const Vec kx = {k[1] * x[2] - k[2] * x[1], k[2] * x[0] - k[0] * x[2], k[0] * x[1] - k[1] * x[0]};
  const double c = std::cos(a), s = std::sin(a), kd = dot(k, x);
  return {x[0] * c + kx[0] * s + k[0] * kd * (1 - c), x[1] * c + kx[1] * s + k[1] * kd * (1 - c),
          x[2] * c + kx[2] * s + k[2] * kd * (1 - c)};
}

// A fixture of real rational control points (x, y, z, w) scaled, turned
// about the unit axis k by angle a, then moved.
inline SurfaceFixture placed(SurfaceFixture f, double scale, const Vec& shift, const Vec& k = {0, 0, 1},
                             double a = 0)
{
  for (std::size_t p = 0; p < f.points.size(); p += 4) {
    const Vec x = turn({scale * f.points[p], scale * f.points[p + 1], scale * f.points[p + 2]}, k, a);
    for (std::size_t i = 0; i < 3; ++i) f.points[p + i] = x[i] + shift[i];
  }
  return f;
}

// The unit sphere about the z axis, radius R, centre C.
inline SurfaceFixture sphere(double R, const Vec& C) { return placed(nurbs_test::sphere(), R, C); }

// The cylinder x² + y² = r² between z = z0 and z = z0 + h about the z axis
// (u around in four quarter spans, v along the axis), moved by shift.
inline SurfaceFixture cylinder(double r, double z0, double h, const Vec& shift = {0, 0, 0})
{
  SurfaceFixture f = nurbs_test::cylinder();
  for (std::size_t p = 0; p < f.points.size(); p += 4) {
    f.points[p] *= r;
    f.points[p + 1] *= r;
    f.points[p + 2] = z0 + f.points[p + 2] * h / 2;
    for (std::size_t i = 0; i < 3; ++i) f.points[p + i] += shift[i];
  }
  return f;
}

// A plane patch of nu x nv spans: origin + s a + t b for s, t in [0, 1].
inline SurfaceFixture plane(const Vec& origin, const Vec& a, const Vec& b, int nu = 1, int nv = 1, int stype = NU_PLANE)
{
  SurfaceFixture f = nurbs_test::flatGrid("plane", nu, nv, {origin[0], origin[1], origin[2]}, {a[0], a[1], a[2]},
                                          {b[0], b[1], b[2]});
  f.stype = stype;
  return f;
}

// The distance from P to the patch: the reference point at the parameters
// the kernel finds for P (a large value when it finds none inside the
// domain).
inline double offPatch(nu_surface* srf, const SurfaceFixture& f, const double* P)
{
  double u = 0.5 * (f.umin() + f.umax()), v = 0.5 * (f.vmin() + f.vmax());
  int status = 0;
  double Q[3] = {P[0], P[1], P[2]};
  if (!nu_pt_on_srf_uv(srf, Q, &u, &v, 1e-4, &status) || status) return 1e10;
  const double e = 1e-9 * (1 + f.umax() - f.umin() + f.vmax() - f.vmin());
  if (u < f.umin() - e || u > f.umax() + e || v < f.vmin() - e || v > f.vmax() + e) return 1e10;
  const std::vector<double> R = ReferenceSurface(f).point(u, v);
  return distance(P, R.data());
}

// Sample points of every spline of a curve (the span ends and inner
// points of each span).
inline std::vector<Vec> samples(nu_curve* crv, int perSpan = 6)
{
  std::vector<Vec> out;
  nu_spline* bs = crv->bs0;
  do {
    for (nu_cnode* c = bs->node0; c != bs->noden; c = c->next) {
      if (c->t == c->next->t) continue;
      for (int i = 0; i <= perSpan; ++i) {
        const double t = *c->t + (*c->next->t - *c->t) * i / perSpan;
        Vec P;
        nu_eval_bs_0(t, bs, P.data());
        out.push_back(P);
      }
    }
    bs = bs->next;
  } while (bs != crv->bs0);
  return out;
}

// The points of a point list.
inline std::vector<std::vector<double>> listPoints(const nu_cp_list* list)
{
  std::vector<std::vector<double>> out;
  if (!list) return out;
  const nu_cpoint* c = list->cp1;
  for (int k = 0; k < list->n && c; ++k, c = c->next) out.emplace_back(c->P, c->P + list->dim);
  return out;
}

}  // namespace circle_pair_test
