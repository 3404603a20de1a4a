#pragma once
// Fixtures of the edge-crossing point tests: a cylinder of four quarter
// arcs and two rows, planes that cut it, spans picked by their index,
// crossing records made by hand, and the reference geometry (points,
// partials and normals) of the tests' own evaluator.

#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/surface.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace crossing_test {

using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;
using Vec = std::array<double, 3>;

const double kHalfRoot = std::sqrt(0.5);

// Radius 1 about z, z = v for 0 <= v <= 2: four quarter arcs in u (knots
// 0 .. 4, u = 0.5 at 45 degrees), two rows in v split at z = 1.
inline SurfaceFixture cylinder4x2()
{
  SurfaceFixture f = nurbs_test::revolution("cylinder 4 x 2", 1, {0, 1, 2}, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}});
  f.stype = 2;
  return f;
}

// The plane z = z0 + slope (x - x0) over [x0 - 2, x0 + 2] x [y0 - 2, y0 + 2]
// in 2 x 2 spans: (u, v) = ((x - x0) / 2 + 1, (y - y0) / 2 + 1).
inline SurfaceFixture slopedPlane(double x0, double y0, double z0, double slope)
{
  return nurbs_test::flatGrid("sloped plane", 2, 2, {x0 - 2, y0 - 2, z0 - 2 * slope}, {4, 0, 4 * slope}, {0, 4, 0});
}
inline std::array<double, 2> slopedPlaneUV(double x0, double y0, double x, double y)
{
  return {(x - x0) / 2 + 1, (y - y0) / 2 + 1};
}

// The node starting span (i, j), counting only spans of non-zero length.
inline nu_snode* span(nu_surface* s, int i, int j)
{
  nu_snode* n = s->node0;
  for (int k = 0; k < i; ++k) {
    n = n->unext;
    while (n->unext && n->unext->u == n->u) n = n->unext;
  }
  for (int k = 0; k < j; ++k) {
    n = n->vnext;
    while (n->vnext && n->vnext->v == n->v) n = n->vnext;
  }
  return n;
}

// A crossing record (a ring of one, freed with nu_db_csxdl_eps): edge
// parameter t, patch parameters uv, both points at P, distance 0, the three
// foot-point flags set.
inline nu_csxd_eps* crossingAt(double t, const std::array<double, 2>& uv, const Vec& P, int at_t_knot = 0)
{
  nu_csxd_eps* c = nu_bld_csxd_eps(nullptr, nullptr);
  c->t = t;
  c->uv[0] = uv[0], c->uv[1] = uv[1];
  for (int k = 0; k < 3; ++k) c->C[k] = c->S[k] = P[static_cast<std::size_t>(k)];
  c->at_t_knot = at_t_knot;
  c->md_C_to_su = c->md_C_to_sv = c->md_S_to_C = 1;
  return c;
}

// Point, partials and unit normal of the reference evaluator at (u, v),
// seen from below in a direction whose parameter is at the domain's end.
struct Local {
  Vec P, Su, Sv, N;
};
inline Vec vec(const std::vector<double>& v) { return {v[0], v[1], v[2]}; }
inline Vec cross(const Vec& a, const Vec& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
inline Local reference(const SurfaceFixture& f, double u, double v)
{
  const auto d = ReferenceSurface(f).evaluate(u, v, 1, 1, u >= f.umax(), v >= f.vmax());
  Local l{vec(d[0][0]), vec(d[1][0]), vec(d[0][1]), {}};
  l.N = cross(l.Su, l.Sv);
  const double n = norm(l.N);
  for (double& x : l.N) x /= n;
  return l;
}

// Two surfaces built from fixtures, freed at the end.
struct SurfacePair {
  SurfaceFixture fa, fb;
  nu_surface* A;
  nu_surface* B;
  SurfacePair(SurfaceFixture a, SurfaceFixture b) : fa(std::move(a)), fb(std::move(b))
  {
    A = nurbs_test::buildSurface(fa);
    B = nurbs_test::buildSurface(fb);
  }
  SurfacePair(const SurfacePair&) = delete;
  SurfacePair& operator=(const SurfacePair&) = delete;
  ~SurfacePair()
  {
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
};

}  // namespace crossing_test
