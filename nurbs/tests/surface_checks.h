#pragma once
// Structure and shape checks of kernel surfaces for the tests: a surface
// read back as a fixture, shape agreement by the reference evaluator, the
// knot-sharing rule, and a fixture with u and v exchanged.

#include "nurbs/core/surface.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace nurbs_test {

inline double* knotOf(const nu_snode* n, bool u) { return u ? n->u : n->v; }
inline nu_snode* nextOf(const nu_snode* n, bool u) { return u ? n->unext : n->vnext; }

// The kernel surface read back as a fixture (knots from the first node's
// lines, control points from node0 on), for the reference evaluator.
inline SurfaceFixture readBack(const nu_surface* s)
{
  SurfaceFixture f{"read back", s->mu, s->mv, s->dim, s->ratu, s->ratv, {}, {}, {}};
  f.formu = s->formu;
  f.formv = s->formv;
  nu_snode* first = nu_srf_first_node(s);
  for (nu_snode* n = first; n; n = n->unext) f.uknots.push_back(*n->u);
  for (nu_snode* n = first; n; n = n->vnext) f.vknots.push_back(*n->v);
  for (nu_snode* row = s->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext) f.points.insert(f.points.end(), n->Pw, n->Pw + f.width());
  return f;
}

// The surfaces agree (by the independent reference) on a 13 × 13 grid of
// [ua, ub] × [va, vb], knot lines included.
inline void expectSameShape(const SurfaceFixture& before, const nu_surface* after, double ua, double ub,
                            double va, double vb, const std::string& what)
{
  const SurfaceFixture now = readBack(after);
  ReferenceSurface a(before), b(now);
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 12; ++j) {
      const double u = ua + (ub - ua) * i / 12.0, v = va + (vb - va) * j / 12.0;
      const auto p = a.point(u, v), q = b.point(u, v);
      for (std::size_t x = 0; x < p.size(); ++x)
        ASSERT_NEAR(p[x], q[x], 1e-10 * (1 + std::fabs(p[x]))) << what << " at " << u << ", " << v;
    }
}

// Every line carries one double; neighbours with equal values share it and
// neighbours with different values do not; no double is reused elsewhere.
inline void expectKnotSharing(const nu_surface* s, bool u, const std::string& what)
{
  nu_snode* first = nu_srf_first_node(s);
  std::set<const double*> seen;
  const double* previous = nullptr;
  for (nu_snode* line = first; line; line = nextOf(line, u)) {
    const double* k = knotOf(line, u);
    for (nu_snode* n = line; n; n = nextOf(n, !u)) ASSERT_EQ(knotOf(n, u), k) << what;
    if (previous) {
      EXPECT_EQ(*previous == *k, previous == k) << what << " at knot " << *k;
      if (previous != k) {
        EXPECT_TRUE(seen.insert(k).second) << what << " reuses a double";
      }
    } else {
      seen.insert(k);
    }
    previous = k;
  }
}

// The fixture with u and v exchanged.
inline SurfaceFixture transposed(const SurfaceFixture& f)
{
  SurfaceFixture t{f.name + " (v)", f.mv, f.mu, f.dim, f.ratv, f.ratu, f.vknots, f.uknots, {}};
  t.formu = f.formv;
  t.formv = f.formu;
  const int w = f.width(), cu = f.nu() + f.mu, cv = f.nv() + f.mv;
  for (int i = 0; i < cu; ++i)
    for (int j = 0; j < cv; ++j)
      for (int x = 0; x < w; ++x) t.points.push_back(f.points[static_cast<std::size_t>((j * cu + i) * w + x)]);
  return t;
}

}  // namespace nurbs_test
