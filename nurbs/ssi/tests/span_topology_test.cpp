/*
 * Checks the span-node helpers on small surfaces with known knots: the other spans that share a
 * parameter point, the neighbour across an edge, and the corner and edge lookups of one span. The
 * table cases pick a surface by its index in the fixture list and a span by its lower-left knots,
 * which are turned into a node of the freshly built surface, so expected and returned spans are
 * compared as node pointers. One test instead walks every non-empty span and checks that stepping
 * to a neighbour and back returns to the start. Each surface is dropped only after the last check
 * that uses its nodes.
 */
#include "nurbs/ssi/span_topology.h"

#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using nurbs_test::SurfaceFixture;
using SpanTopologyTest = nurbs_test::KernelTest;

// The span whose lower-left knots are (u0, v0): the last node of each run
// of equal knots names the span of non-zero extent.
nu_snode* spanAt(const nu_surface* s, double u0, double v0)
{
  // Neither loop tests for the end of the grid, so (u0, v0) must be the exact lower-left knots of
  // a non-empty span. With knots 1, 1, 2 the first node at 1 is passed over, because the next knot
  // is also 1, and the second is returned.
  nu_snode* n = s->node0;
  while (!(*n->u == u0 && *n->unext->u > u0)) n = n->unext;
  while (!(*n->v == v0 && *n->vnext->v > v0)) n = n->vnext;
  return n;
}

// The fixture is taken by value, so the caller's stays as it was. Only the form flags change:
// knots and control points are kept, so a surface marked closed here need not meet itself at the
// seam.
SurfaceFixture withForms(SurfaceFixture f, int formu, int formv)
{
  f.formu = formu;
  f.formv = formv;
  return f;
}

// Open, closed in u, periodic in both (unclamped), a double knot in u, and
// the seamed cylinder and torus of the catalogue (double knots at every
// quarter).
std::vector<SurfaceFixture> topologyFixtures()
{
  using nurbs_test::clamped;
  using nurbs_test::makeSurface;
  // Knots 0, 1, 2, 3 give three unit spans each way, so the lower-left knots used in the cases are
  // 0, 1 or 2.
  const auto grid = clamped(3, {1, 2}, 0, 3);
  return {makeSurface("open 3 x 3", 3, 3, 3, 0, grid, grid),
          withForms(makeSurface("closed in u", 3, 3, 3, 0, grid, grid), 1, 0),
          withForms(makeSurface("periodic", 2, 2, 3, 0, {-1, 0, 1, 2, 3, 4}, {-1, 0, 1, 2, 3, 4}), 2, 2),
          makeSurface("double knot in u", 3, 3, 3, 0, clamped(3, {1, 1, 2}, 0, 3), grid),
          nurbs_test::cylinder(),
          nurbs_test::torus()};
}

// Indices into the list from topologyFixtures(), so both must keep the same order.
enum { Open, ClosedU, Periodic, DoubleKnot, Cylinder, Torus };

// One parameter point as seen from one span. At the seam of the surface closed in u, the point (0,
// 0) of span (0, 0) is (3, 0) in span (2, 0).
struct Rep {
  double su, sv;  // the span's lower-left knots
  double u, v;
};

struct EquivCase {
  std::string what;
  int fixture;
  Rep input;
  // The input stays entry 0 and is not listed. The order is checked too: across u, across v, then
  // across both, so corner (1, 1) of span (1, 1) adds spans (0, 1), (1, 0) and (0, 0).
  std::vector<Rep> more;  // the added entries, in order
};

TEST_F(SpanTopologyTest, EquivalentRepresentationsOverOpenClosedPeriodicAndRepeatedKnots)
{
  const std::vector<EquivCase> cases = {
      {"first corner of an open surface", Open, {0, 0, 0, 0}, {}},
      {"inside a span", Open, {0, 0, 0.5, 0.5}, {}},
      {"within 1e-12 of a knot is still inside", Open, {1, 1, 1 + 1e-12, 1.5}, {}},
      {"inner corner", Open, {1, 1, 1, 1}, {{0, 1, 1, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}}},
      {"inner edge", Open, {1, 1, 1.5, 2}, {{1, 2, 1.5, 2}}},
      {"edge on the open boundary", Open, {2, 2, 3, 2.5}, {}},
      {"corner on the seam of a closed direction", ClosedU, {0, 0, 0, 0}, {{2, 0, 3, 0}}},
      {"far corner at the seam", ClosedU, {2, 1, 3, 2}, {{0, 1, 0, 2}, {2, 2, 3, 2}, {0, 2, 0, 2}}},
      {"corner on both seams", Periodic, {0, 0, 0, 0}, {{2, 0, 3, 0}, {0, 2, 0, 3}, {2, 2, 3, 3}}},
      {"edge before a double knot", DoubleKnot, {0, 0, 1, 0.5}, {{1, 0, 1, 0.5}}},
      {"edge after a double knot", DoubleKnot, {1, 0, 1, 0.5}, {{0, 0, 1, 0.5}}},
      {"seam edge of the cylinder", Cylinder, {0, 0, 0, 1}, {{3, 0, 4, 1}}},
      {"inner double-knot edge of the cylinder", Cylinder, {1, 0, 2, 0.5}, {{2, 0, 2, 0.5}}},
      {"corner on both seams of the torus", Torus, {0, 0, 0, 0}, {{3, 0, 4, 0}, {0, 3, 0, 4}, {3, 3, 4, 4}}},
  };
  const auto fixtures = topologyFixtures();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SurfaceFixture& f = fixtures[static_cast<std::size_t>(c.fixture)];
    nu_surface* s = nurbs_test::buildSurface(f);
    // The arrays are both input and output: entry 0 holds the query and the rest is filled by the
    // call. An inner corner needs all four slots.
    nu_snode* nodes[4] = {spanAt(s, c.input.su, c.input.sv), nullptr, nullptr, nullptr};
    double u[4] = {c.input.u, -7, -7, -7}, v[4] = {c.input.v, -7, -7, -7};
    const int n = nu_equiv_uv_nodes(s, nodes, u, v);
    // This must stop the test on a mismatch, since the loop below uses n to index c.more.
    ASSERT_EQ(n, 1 + static_cast<int>(c.more.size()));
    EXPECT_EQ(nodes[0], spanAt(s, c.input.su, c.input.sv));
    EXPECT_EQ(u[0], c.input.u);
    EXPECT_EQ(v[0], c.input.v);
    const nurbs_test::ReferenceSurface ref(f);
    // The two flags mark a parameter at the upper end of its range, such as u = 4 on the cylinder,
    // where no further span begins.
    const auto at = [&](double pu, double pv) {
      return ref.evaluate(pu, pv, 0, 0, pu >= f.umax(), pv >= f.vmax())[0][0];
    };
    const auto p0 = at(u[0], v[0]);
    for (int k = 1; k < n; ++k) {
      const Rep& e = c.more[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(nodes[k], spanAt(s, e.su, e.sv)) << "entry " << k;
      EXPECT_EQ(u[k], e.u) << "entry " << k;
      EXPECT_EQ(v[k], e.v) << "entry " << k;
      // Each entry lies in its own span, and names the same surface point
      // wherever the seam's control data close up (cylinder, torus).
      EXPECT_TRUE(*nodes[k]->u <= u[k] && u[k] <= *nodes[k]->unext->u) << "entry " << k;
      EXPECT_TRUE(*nodes[k]->v <= v[k] && v[k] <= *nodes[k]->vnext->v) << "entry " << k;
      if (c.fixture == Cylinder || c.fixture == Torus) {
        const auto pk = at(u[k], v[k]);
        for (std::size_t x = 0; x < p0.size(); ++x) EXPECT_NEAR(pk[x], p0[x], 1e-12) << "entry " << k;
      }
    }
    nurbs_test::drop(s);
  }
}

struct NeighbourCase {
  std::string what;
  int fixture;
  double su, sv;
  // Edges count from the bottom: 0 bottom, 1 right, 2 top, 3 left. Values outside 0 to 3 must give
  // no neighbour.
  int edge;
  bool found;
  // Read only when found is true; the zeros in the other cases are fillers.
  double nu0, nv0;  // the neighbour's lower-left knots
};

TEST_F(SpanTopologyTest, NeighbourAcrossEachEdgeStepsOverRepeatedKnotsAndWrapsClosedDirections)
{
  const std::vector<NeighbourCase> cases = {
      {"open bottom boundary", Open, 0, 0, 0, false, 0, 0},
      {"open left boundary", Open, 0, 0, 3, false, 0, 0},
      {"inner right", Open, 1, 1, 1, true, 2, 1},
      {"inner top", Open, 1, 1, 2, true, 1, 2},
      {"edge number below range", Open, 1, 1, -1, false, 0, 0},
      {"edge number above range", Open, 1, 1, 4, false, 0, 0},
      {"right across the seam", ClosedU, 2, 0, 1, true, 0, 0},
      {"left across the seam", ClosedU, 0, 1, 3, true, 2, 1},
      {"bottom of a direction still open", ClosedU, 0, 0, 0, false, 0, 0},
      {"bottom across a periodic seam", Periodic, 1, 0, 0, true, 1, 2},
      {"top across a periodic seam", Periodic, 1, 2, 2, true, 1, 0},
      {"right over a double knot", DoubleKnot, 0, 0, 1, true, 1, 0},
      {"left over a double knot", DoubleKnot, 1, 0, 3, true, 0, 0},
      {"cylinder seam", Cylinder, 3, 0, 1, true, 0, 0},
      {"cylinder inner double knot", Cylinder, 2, 0, 3, true, 1, 0},
      {"torus seam in v", Torus, 2, 0, 0, true, 2, 3},
  };
  const auto fixtures = topologyFixtures();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nu_surface* s = nurbs_test::buildSurface(fixtures[static_cast<std::size_t>(c.fixture)]);
    nu_snode* nbr = nullptr;
    // 7 is no edge number, so the -1 expected on failure must have been written by the call.
    int there = 7;
    const int found = nu_get_neighbor_snode(s, spanAt(s, c.su, c.sv), c.edge, &nbr, &there);
    EXPECT_EQ(found, c.found ? 1 : 0);
    if (c.found) {
      EXPECT_EQ(nbr, spanAt(s, c.nu0, c.nv0));
      // The shared edge is the opposite one seen from the neighbour: 1 becomes 3, and 2 becomes 0.
      EXPECT_EQ(there, (c.edge + 2) % 4);
    } else {
      EXPECT_EQ(nbr, nullptr);
      EXPECT_EQ(there, -1);
    }
    nurbs_test::drop(s);
  }
}

// Every span of every surface: the neighbour across an edge is a span of
// non-zero extent that sits against it, and its neighbour across the
// shared edge is the span again.
TEST_F(SpanTopologyTest, NeighbourRelationIsSymmetricOverEverySurface)
{
  auto fixtures = topologyFixtures();
  for (auto& f : nurbs_test::surfaceCatalogue()) fixtures.push_back(f);
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.name);
    nu_surface* s = nurbs_test::buildSurface(f);
    for (nu_snode* row = s->node0; row->v != s->noden->v; row = row->vnext) {
      // This compares knot pointers, not values: a row is skipped when its node and the next one
      // up point at the same knot. The u loop below does likewise.
      if (row->vnext->v == row->v) continue;
      for (nu_snode* n = row; n->u != s->noden->u; n = n->unext) {
        if (n->unext->u == n->u) continue;
        for (int e = 0; e < 4; ++e) {
          nu_snode* nbr = nullptr;
          int there = -1;
          // An open boundary has no neighbour and is passed over here; the table test above pins
          // down which edges must have one.
          if (!nu_get_neighbor_snode(s, n, e, &nbr, &there)) continue;
          EXPECT_LT(*nbr->u, *nbr->unext->u);
          EXPECT_LT(*nbr->v, *nbr->vnext->v);
          double a[2] = {0, 0}, b[2] = {0, 0};
          nu_get_e_uvmid(n, e, &a[0], &a[1]);
          nu_get_e_uvmid(nbr, there, &b[0], &b[1]);
          // The shared edge's mid-points agree, but across a seam, where
          // one side has the first knot and the other the last.
          const int along = e % 2 == 0 ? 0 : 1, across = 1 - along;
          EXPECT_EQ(a[along], b[along]);
          // On the cylinder, the right edge of span (3, 0) has u = 4 and the left edge of span (0,
          // 0) has u = 0, so the smaller must be the first knot and the larger the last.
          if (a[across] != b[across]) {
            const double first = across == 0 ? *s->node0->u : *s->node0->v;
            const double last = across == 0 ? *s->noden->u : *s->noden->v;
            EXPECT_EQ(std::fmin(a[across], b[across]), first);
            EXPECT_EQ(std::fmax(a[across], b[across]), last);
          }
          nu_snode* back = nullptr;
          int backEdge = -1;
          ASSERT_EQ(nu_get_neighbor_snode(s, nbr, there, &back, &backEdge), 1);
          EXPECT_EQ(back, n);
          EXPECT_EQ(backEdge, e);
        }
      }
    }
    nurbs_test::drop(s);
  }
}

// A span (1, 2) x (0, 1) after a double knot in u.
TEST_F(SpanTopologyTest, CornersEdgePointsAndClassification)
{
  nu_surface* s = nurbs_test::buildSurface(topologyFixtures()[DoubleKnot]);
  const nu_snode* n = spanAt(s, 1, 0);
  // Corners run counter-clockwise from the lower left, and edge k joins corner k to corner (k + 1)
  // % 4.
  const double corners[4][2] = {{1, 0}, {2, 0}, {2, 1}, {1, 1}};
  const double mids[4][2] = {{1.5, 0}, {2, 0.5}, {1.5, 1}, {1, 0.5}};
  // The value t is the running parameter itself, not a fraction of the edge: 0.25 gives u = 0.25
  // on edge 0, although the span's u runs from 1 to 2. The edge supplies only the other
  // coordinate.
  const double atT[4][2] = {{0.25, 0}, {2, 0.25}, {0.25, 1}, {1, 0.25}};
  // The numbers -1 and 4 lie just outside the valid range, and for them the outputs must keep
  // their -7.
  for (int k = -1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    double cu = -7, cv = -7, mu = -7, mv = -7, uv[2] = {-7, -7};
    nu_get_corner_uv(n, k, &cu, &cv);
    nu_get_e_uvmid(n, k, &mu, &mv);
    nu_get_uv_from_t(n, k, 0.25, uv);
    const bool valid = k >= 0 && k < 4;
    EXPECT_EQ(cu, valid ? corners[k][0] : -7);
    EXPECT_EQ(cv, valid ? corners[k][1] : -7);
    EXPECT_EQ(mu, valid ? mids[k][0] : -7);
    EXPECT_EQ(mv, valid ? mids[k][1] : -7);
    EXPECT_EQ(uv[0], valid ? atT[k][0] : -7);
    EXPECT_EQ(uv[1], valid ? atT[k][1] : -7);
    if (!valid) continue;
    // 9 is neither a valid number nor -1, so an output left unwritten would show.
    int corner = 9, edge = 9;
    nu_set_uv_corner_edge(n, corners[k][0], corners[k][1], &corner, &edge);
    EXPECT_EQ(corner, k);
    EXPECT_EQ(edge, -1);
    nu_set_uv_corner_edge(n, mids[k][0], mids[k][1], &corner, &edge);
    EXPECT_EQ(corner, -1);
    EXPECT_EQ(edge, k);
  }
  // Half the tolerance off a knot still counts as on it, even just outside the span, while 1e-12
  // off does not. The point (3, 0.5) lies beyond the span and gets neither a corner nor an edge.
  const double tiny = 0.5 * NU_tol_mach10;
  const struct {
    double u, v;
    int corner, edge;
  } points[] = {{1 + tiny, 0 - tiny, 0, -1}, {2 - tiny, 1 + tiny, 2, -1}, {1.5, 1 - tiny, -1, 2},
                {1.5, 0.5, -1, -1},          {1 + 1e-12, 0.5, -1, -1},     {1.5, 1e-12, -1, -1},
                {3, 0.5, -1, -1}};
  for (const auto& p : points) {
    int corner = 9, edge = 9;
    nu_set_uv_corner_edge(n, p.u, p.v, &corner, &edge);
    EXPECT_EQ(corner, p.corner) << p.u << ", " << p.v;
    EXPECT_EQ(edge, p.edge) << p.u << ", " << p.v;
  }
  nurbs_test::drop(s);
}

}  // namespace
