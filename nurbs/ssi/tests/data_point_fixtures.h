#pragma once
// Fixtures of the intersection data point tests: two flat grids of 2 x 2
// spans crossing along the line y = 1, z = 0 (A the plane z = 0, B the
// plane y = 1; both with (u, v) = (x, 1) on the line), points made on that
// line through the memory hooks, and a check of a point against both
// surfaces with the tests' reference evaluator.

#include "nurbs/core/hooks.h"
#include "nurbs/core/surface.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace data_point_test {

using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;

inline SurfaceFixture floorPlane() { return nurbs_test::flatGrid("z = 0", 2, 2, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}); }
inline SurfaceFixture wallPlane() { return nurbs_test::flatGrid("y = 1", 2, 2, {0, 1, -1}, {2, 0, 0}, {0, 0, 2}); }

// A point of the crossing line at x (direction +x, or -x when backwards),
// in a ring of one, from the memory hooks.
inline nu_xssd* linePoint(double x, int V_id, int s_e_i, bool backwards = false)
{
  auto* p = static_cast<nu_xssd*>(nu_al_mem(sizeof(nu_xssd)));
  std::memset(static_cast<void*>(p), 0, sizeof(nu_xssd));
  p->next = p->prev = p;
  p->V_id = V_id;
  p->s_e_i = s_e_i;
  p->V[0] = x, p->V[1] = 1;
  p->dV[0] = backwards ? -1 : 1;
  p->pdA.pV[0] = p->pdB.pV[0] = x;
  p->pdA.pV[1] = p->pdB.pV[1] = 1;
  p->pdA.dpV[0] = p->pdB.dpV[0] = backwards ? -1 : 1;
  return p;
}

// A chain of line points with the given identifiers and indicators, linked
// in order.
inline nu_xssd* lineChain(const std::vector<double>& xs, const std::vector<int>& ids, const std::vector<int>& sei)
{
  nu_xssd* head = nullptr;
  for (std::size_t k = 0; k < xs.size(); ++k) {
    nu_xssd* p = linePoint(xs[k], ids[k], sei[k]);
    if (!head) {
      head = p;
      continue;
    }
    p->prev = head->prev, p->next = head;
    head->prev->next = p, head->prev = p;
  }
  return head;
}

// The identifiers of a point ring from its head, checking the back links.
inline std::vector<int> ids(const nu_xssd* head)
{
  std::vector<int> out;
  for (const nu_xssd* x = head; x && out.size() < 100; x = x->next == head ? nullptr : x->next) {
    EXPECT_EQ(x->next->prev, x);
    out.push_back(x->V_id);
  }
  return out;
}

// The node starting span (i, j) of a surface (i steps in u, j in v from
// node0).
inline nu_snode* spanNode(nu_surface* s, int i, int j)
{
  nu_snode* n = s->node0;
  for (int k = 0; k < i; ++k) n = n->unext;
  for (int k = 0; k < j; ++k) n = n->vnext;
  return n;
}

// The point lies on both surfaces at its parameters.
inline void expectOnBoth(const nu_xssd* x, const SurfaceFixture& a, const SurfaceFixture& b, double tol = 1e-9)
{
  const auto pa = ReferenceSurface(a).evaluate(x->pdA.pV[0], x->pdA.pV[1], 0, 0)[0][0];
  const auto pb = ReferenceSurface(b).evaluate(x->pdB.pV[0], x->pdB.pV[1], 0, 0)[0][0];
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(pa[static_cast<std::size_t>(i)], x->V[i], tol) << "on A, coordinate " << i;
    EXPECT_NEAR(pb[static_cast<std::size_t>(i)], x->V[i], tol) << "on B, coordinate " << i;
  }
}

}  // namespace data_point_test
