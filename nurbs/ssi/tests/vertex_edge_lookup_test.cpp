/*
 * Checks the table that gives one record to each pair of elements, a corner or edge of surface A
 * with one of surface B. A key is built from a span node and an index from 0 to 3, and nu_ve_find
 * looks up the pair of keys, making the record only when its last argument is 1. The table hangs
 * off H.ve, remembers a current record between calls and is released with nu_xss_db_ve. The first
 * test compares record sharing with points from an independent evaluator; the second covers failed
 * finds and the flags.
 */
#include "nurbs/ssi/vertex_edge_lookup.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/span_topology.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;
using VertexEdgeLookupTest = nurbs_test::KernelTest;

// The span nodes of s (spans of non-zero length), row by row.
std::vector<nu_snode*> spanNodes(nu_surface* s)
{
  std::vector<nu_snode*> out;
  // The knots are compared by address, not by value: nodes at a repeated knot point to the same
  // number, so equal pointers mean a span of zero length. Both loops stop at the first node that
  // shares the last node's knot.
  for (nu_snode* row = s->node0; row->v != s->noden->v; row = row->vnext) {
    if (row->vnext->v == row->v) continue;
    for (nu_snode* n = row; n->u != s->noden->u; n = n->unext)
      if (n->unext->u != n->u) out.push_back(n);
  }
  return out;
}

std::vector<double> pointAt(const ReferenceSurface& ref, const nu_surface* s, double u, double v)
{
  // At the upper end of the domain no span follows, so the point is evaluated from the left there.
  const bool leftU = u >= *s->noden->u, leftV = v >= *s->noden->v;
  return ref.evaluate(u, v, 0, 0, leftU, leftV)[0][0];
}

bool samePoint(const std::vector<double>& a, const std::vector<double>& b)
{
  double d = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  // d is a squared distance, so points closer than 1e-8 count as one.
  return d < 1e-16;
}

struct Element {
  nu_ve_vb* record;
  int dir;
  std::vector<double> point;  // the corner, or the edge's mid-point
};

// Every pair of elements shares its record (and direction) exactly when
// the two lie at one surface point.
void expectSharedExactlyWhenCoincident(const std::vector<Element>& elements, const std::string& what)
{
  for (std::size_t i = 0; i < elements.size(); ++i)
    for (std::size_t j = i + 1; j < elements.size(); ++j) {
      const bool shared = elements[i].record == elements[j].record && elements[i].dir == elements[j].dir;
      EXPECT_EQ(shared, samePoint(elements[i].point, elements[j].point)) << what << " " << i << " and " << j;
    }
}

SurfaceFixture cylinderOfTwoRows()
{
  // The profile has radius 1 at heights 0, 1 and 2; the inner knot at 1 splits it into two rows of
  // spans.
  SurfaceFixture f = nurbs_test::revolution("cylinder 4 x 2", 1, {0, 1, 2}, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}});
  f.stype = 2;
  return f;
}

TEST_F(VertexEdgeLookupTest, CornersAndEdgesShareARecordExactlyWhenTheyMeetOnTheSurface)
{
  const std::vector<SurfaceFixture> surfaces = {
      nurbs_test::flatGrid("flat 3 x 2", 3, 2, {0, 0, 0}, {3, 0, 0}, {0, 2, 0}),
      cylinderOfTwoRows(),
      nurbs_test::sphere(),
      nurbs_test::cone(),
  };
  SurfaceFixture other = nurbs_test::flatGrid("one span", 1, 1, {0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  for (const SurfaceFixture& f : surfaces) {
    SCOPED_TRACE(f.name);
    nu_surface* A = nurbs_test::buildSurface(f);
    nu_surface* B = nurbs_test::buildSurface(other);
    const ReferenceSurface ref(f);
    nu_Hspsp H{};
    H.srfA = A;
    H.srfB = B;
    nu_ve_key keyB;
    // The B key stays fixed, so whether two lookups share a record depends on the A keys alone.
    nu_ve_vertex_key(B, B->node0, 0, &keyB);

    std::vector<Element> corners, edges;
    using KeyFn = void (*)(const nu_surface*, const nu_snode*, int, nu_ve_key*);
    using UvFn = void (*)(const nu_snode*, int, double*, double*);
    // Appends four elements per span in the order of spanNodes; the search further down relies on
    // that order to get back from an index to its span and corner.
    auto record = [&](std::vector<Element>& out, nu_snode* n, int i, KeyFn keyOf, UvFn uvOf) {
      nu_ve_key k;
      keyOf(A, n, i, &k);
      double u = 0, v = 0;
      uvOf(n, i, &u, &v);
      out.push_back({nu_ve_find(&H, &k, &keyB, 1), k.dir, pointAt(ref, A, u, v)});
    };
    for (nu_snode* n : spanNodes(A))
      for (int i = 0; i < 4; ++i) {
        record(corners, n, i, nu_ve_vertex_key, nu_get_corner_uv);
        record(edges, n, i, nu_ve_edge_key, nu_get_e_uvmid);
      }
    expectSharedExactlyWhenCoincident(corners, "corners");
    expectSharedExactlyWhenCoincident(edges, "edges");

    // Finding again (from another current record) gives the same records.
    for (std::size_t i = corners.size(); i-- > 0;) {
      // Index 6, for example, is corner 2 of the second span. The last argument of the find is 0,
      // so a key that failed to match would return null instead of making a new record.
      nu_ve_key k;
      nu_ve_vertex_key(A, spanNodes(A)[i / 4], static_cast<int>(i % 4), &k);
      EXPECT_EQ(nu_ve_find(&H, &k, &keyB, 0), corners[i].record);
    }
    nu_xss_db_ve(&H.ve);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

TEST_F(VertexEdgeLookupTest, FindOnlyMakesNothingAndKeepsTheCurrentRecord)
{
  SurfaceFixture grid = nurbs_test::flatGrid("flat 2 x 2", 2, 2, {0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  nu_surface* A = nurbs_test::buildSurface(grid);
  nu_surface* B = nurbs_test::buildSurface(grid);
  nu_Hspsp H{};
  H.srfA = A;
  H.srfB = B;
  nu_ve_key a0, a2, b0, b2;
  nu_ve_vertex_key(A, A->node0, 0, &a0);
  nu_ve_vertex_key(A, A->node0, 2, &a2);
  nu_ve_vertex_key(B, B->node0, 0, &b0);
  nu_ve_vertex_key(B, B->node0, 2, &b2);

  // With nothing stored yet, a find-only call must not even create the table.
  EXPECT_EQ(nu_ve_find(&H, &a0, &b0, 0), nullptr);
  EXPECT_EQ(H.ve, nullptr);
  nu_ve_vb* r00 = nu_ve_find(&H, &a0, &b0, 1);
  ASSERT_NE(r00, nullptr);
  EXPECT_EQ(r00->flags, 0);
  EXPECT_EQ(r00->VAonSB, nullptr);
  // Each missing level, from the last to the first, gives no record.
  const std::vector<std::pair<const nu_ve_key*, const nu_ve_key*>> missing = {
      {&a0, &b2}, {&a2, &b0}, {&a2, &b2}};
  for (const auto& m : missing) {
    EXPECT_EQ(nu_ve_find(&H, m.first, m.second, 0), nullptr);
    EXPECT_EQ(H.ve->current, r00);
  }
  // The new pairs reuse a0 from r00 and b2 from r22, yet each must get its own record, since both
  // keys together identify it.
  nu_ve_vb* r22 = nu_ve_find(&H, &a2, &b2, 1);
  nu_ve_vb* r02 = nu_ve_find(&H, &a0, &b2, 1);
  EXPECT_NE(r22, r00);
  EXPECT_NE(r02, r00);
  EXPECT_NE(r02, r22);
  EXPECT_EQ(nu_ve_find(&H, &a0, &b0, 0), r00);
  EXPECT_EQ(nu_ve_find(&H, &a2, &b2, 0), r22);

  // The query states are independent two-bit fields.
  nu_ve_set_flag(r22, NU_VE_Q_EAEB + 3);
  nu_ve_set_flag(r22, NU_VE_Q_VASB);
  // The conditional applies to the whole "or", so the two flags set above must read 1 and the
  // other twelve 0. A write that spilled into a neighbouring field would show up here.
  for (int flag = 0; flag < 14; ++flag)
    EXPECT_EQ(nu_ve_q_flag(r22, flag), flag == NU_VE_Q_EAEB + 3 || flag == NU_VE_Q_VASB ? 1 : 0) << flag;
  nu_xss_db_ve(&H.ve);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

}  // namespace
