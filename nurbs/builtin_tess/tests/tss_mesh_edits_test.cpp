/*
 * Edits the tessellation mesh piece by piece and checks that its links hold together afterwards.
 * Splitting an edge is tried with points from the surface, a callback, a precomputed grid and a
 * face boundary; the other tests move edges to a new polygon, contract an edge, and sort loose
 * edges into loops. Most splits start from seamPair, two triangles twinned along the cylinder's
 * seam, where one point has two parameter values. After an edit, expectSound combines the kernel's
 * own check with a search for links to edges that are no longer in the mesh.
 */
#include "nurbs/builtin_tess/tss_mesh_edits.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using TssMeshEditTest = nurbs_test::KernelTest;
using nurbs_test::Uv;

bool inList(const nu_tss_mesh* m, const nu_tss_edge* e)
{
  const nu_tss_edge* x = m->edge;
  // The walk is bounded by the stored count and not by a null pointer, so a wrong num_edge shows
  // up here as well.
  for (int k = 0; k < m->num_edge; ++k, x = x->next)
    if (x == e) return true;
  return false;
}

// Every twin link of the mesh pairs two edges of the mesh's list, and every
// vertex's incident edge is one of them (beyond what the class check asks).
void expectSound(const nu_tss_mesh* m, const char* what)
{
  // The const_cast is there because nu_check is given a non-const object pointer.
  EXPECT_EQ(nu_check(O(const_cast<nu_tss_mesh*>(m))), 0) << what;
  const nu_tss_edge* e = m->edge;
  for (int k = 0; k < m->num_edge; ++k, e = e->next)
    if (e->twin) {
      EXPECT_TRUE(inList(m, e->twin)) << what;
    }
  const nu_tss_vert* v = m->vert;
  for (int k = 0; k < m->num_vert; ++k, v = v->next) EXPECT_TRUE(inList(m, v->edge)) << what;
}

// Triangles A C B and A B D on the seam side u = 4 of the cylinder; the
// edge A -> B of the first is twinned with B -> A of the second.
struct SeamPair {
  // The mesh and two borrowed pointers into it. The edges go when m.mesh is returned, so neither
  // pointer may be used after that.
  nurbs_test::TssMesh m;
  nu_tss_edge* p;
  nu_tss_edge* twin;
};

SeamPair seamPair(nu_ob* ob)
{
  // The vertices are A, B, C, D in this order. The first loop runs C, A, B, which makes A -> B its
  // second edge; the second runs A, D, B and closes with B -> A, the twin.
  SeamPair s{nurbs_test::buildTssMesh({{4, 0}, {4, 2}, {3, 1}, {3.5, 1.5}}, {{2, 0, 1}, {0, 3, 1}}, ob), nullptr, nullptr};
  s.p = s.m.edges[0][1];
  s.twin = s.p->twin;
  return s;
}

// After the split p runs A -> V and e runs V -> B, while the twin runs B -> V and e2 runs V -> A.
// The partners therefore swap: e pairs with the old twin and e2 with p. On the seam the twin's
// side gets the other u value, so (4, 1) becomes (0, 1) there. At a corner of the domain and off
// the seam the value is taken over unchanged.
TEST_F(TssMeshEditTest, SplitTwinnedEdgeCarriesTheTwinAcrossTheSeam)
{
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(cyl), &ctx);
  struct Case {
    const char* what;
    Uv uv, twinUv;
  } const cases[] = {
      {"on the seam at u max", {4, 1}, {0, 1}},
      {"on the seam at u min", {0, 1}, {4, 1}},
      {"at a corner of the domain", {4, 2}, {4, 2}},
      {"off the seam", {2, 1}, {2, 1}},
  };
  for (const Case& c : cases) {
    SeamPair s = seamPair(O(cyl));
    nu_tss_mesh* m = s.m.mesh;
    nu_tss_vert* A = s.m.verts[0];
    nu_tss_vert* B = s.m.verts[1];
    ASSERT_EQ(s.twin->vert[0], B);
    // The split does not ask whether uv lies on the edge. The case at (2, 1) uses that to show a
    // point with no seam partner.
    const double uv[2] = {c.uv[0], c.uv[1]};
    ASSERT_EQ(nu_tss_edge_split(&ctx, nullptr, m, s.m.polys[0], s.p, nullptr, uv, 0.25, 0.5), 0) << c.what;
    nu_tss_edge* e = s.p->pnext;
    nu_tss_edge* e2 = s.twin->pnext;
    nu_tss_vert* V = s.p->vert[1];
    EXPECT_EQ(V->flag, 4) << c.what;
    EXPECT_EQ(e->flag, 6) << c.what;
    EXPECT_EQ(e2->flag, 7) << c.what;
    double S[3];
    // V must be the surface point at uv, not a point interpolated between A and B.
    nu_eval2_0(uv[0], uv[1], O(cyl), S);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(V->xyz[k], S[k], 1e-12) << c.what;
    EXPECT_EQ(e->vert[0], V);
    EXPECT_EQ(e->vert[1], B);
    EXPECT_EQ(s.twin->vert[1], V);
    EXPECT_EQ(e2->vert[0], V);
    EXPECT_EQ(e2->vert[1], A);
    EXPECT_EQ(e->twin, s.twin) << c.what;
    EXPECT_EQ(e2->twin, s.p) << c.what;
    EXPECT_EQ(e->end[0].uv[0], c.uv[0]);
    EXPECT_EQ(s.p->end[1].uv[0], c.uv[0]);
    EXPECT_EQ(e2->end[0].uv[0], c.twinUv[0]) << c.what;
    EXPECT_EQ(e2->end[0].uv[1], c.twinUv[1]) << c.what;
    EXPECT_EQ(s.twin->end[1].uv[0], c.twinUv[0]) << c.what;
    EXPECT_EQ(e2->end[0].ob, O(cyl));
    // The s and t given to the call are passed on to the new ends as they are.
    EXPECT_EQ(e2->end[0].s, 0.25);
    EXPECT_EQ(e2->end[0].t, 0.5);
    EXPECT_EQ(e2->end[1].uv[1], 0.0) << "e2 keeps the twin's old end";
    // p now ends at V, so B must not keep p as its incident edge; it refers to e, which still
    // reaches it.
    EXPECT_EQ(B->edge, e);
    EXPECT_EQ(s.m.polys[0]->num_edge, 4);
    EXPECT_EQ(s.m.polys[1]->num_edge, 4);
    expectSound(m, c.what);
    nu_tss_return_mesh(&s.m.mesh);
  }
  nurbs_test::drop(cyl);
}

TEST_F(TssMeshEditTest, SplitTakesTheCallbackPointAndLeavesABrokenBoundaryTwinAlone)
{
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(cyl), &ctx);
  SeamPair s = seamPair(O(cyl));
  const double uv[2] = {4, 1};
  // The lambda captures nothing, so it can be passed as a plain function, and the counter travels
  // through the user pointer. The z of 7 lies off the cylinder, which proves that the point comes
  // from the callback.
  auto callback = [](void* user, double u, double v, double* P) {
    ++*static_cast<int*>(user);
    P[0] = u;
    P[1] = v;
    P[2] = 7;
    return 0;
  };
  int calls = 0;
  ASSERT_EQ(nu_tss_edge_split_srf_cb(&ctx, nullptr, s.m.mesh, s.m.polys[0], s.p, nullptr, uv, 0, 0, callback, &calls), 0);
  // Both sides share the new vertex, so the point is asked for once and not again for the twin.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.p->vert[1]->xyz[2], 7.0);
  // A twin on the boundary needs its tedge's pedge: without a tedge the
  // split is refused before anything changes.
  nu_tss_edge* q = s.m.edges[1][0];
  nu_tss_edge* other = s.m.edges[0][0];
  // q runs A -> D and other runs C -> A, so they do not match in space. They are linked by hand to
  // give other a twin that claims to be on the boundary but has no tedge.
  nu_tss_edge_set_twin(q, nullptr);
  nu_tss_edge_set_twin(other, q);
  q->boundary = 1;
  const int edges = s.m.mesh->num_edge, verts = s.m.mesh->num_vert;
  // The refusal has to come before any change, since a half-finished split would leave the twin
  // links broken. The count of 4 edges below is left from the first split.
  EXPECT_EQ(nu_tss_edge_split(&ctx, nullptr, s.m.mesh, s.m.polys[0], other, nullptr, uv, 0, 0), 1);
  EXPECT_EQ(s.m.mesh->num_edge, edges);
  EXPECT_EQ(s.m.mesh->num_vert, verts);
  EXPECT_EQ(s.m.polys[0]->num_edge, 4);
  nu_tss_return_mesh(&s.m.mesh);
  nurbs_test::drop(cyl);
}

TEST_F(TssMeshEditTest, SplitOnATedgeFollowsTheEdgeAndTheTwinsPedge)
{
  // Two unit squares of z = 0 meeting at x = 1: the left face's tedge runs
  // (1, 0) -> (1, 1) in its uv with the edge, its twin in the right face
  // (0, 1) -> (0, 0) against it on a pedge over [-1, 0].
  nu_shell* shell = nurbs_test::twoFaceShell();
  nu_face* left = shell->face;
  nu_tedge* te = nurbs_test::tedgesOf(left)[1];
  ASSERT_NE(te->twin, nullptr);
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(left), &ctx);
  EXPECT_EQ(ctx.face, left);
  EXPECT_EQ(ctx.srf, left->srf);
  // s is the parameter on the tedge's pedge, and the edge parameter passed below is 0.25 in both
  // cases. With s = 0.25 the two curves name the same point. With s = 0.5 they give y = 0.5 and y
  // = 0.25, too far apart, so the vertex goes to the surface point at uv.
  struct Case {
    const char* what;
    double s;
    double vertexY;
  } const cases[] = {
      {"pedge and edge agree: the edge's point", 0.25, 0.25},
      {"pedge point farther than the tolerances: the surface's point", 0.5, 0.5},
  };
  for (const Case& c : cases) {
    auto m = nurbs_test::buildTssMesh({{1, 0}, {1, 1}, {0.5, 0.5}, {1.5, 0.5}}, {{2, 0, 1}, {0, 3, 1}}, O(left));
    nu_tss_edge* p = m.edges[0][1];
    nu_tss_edge* T = p->twin;
    p->boundary = T->boundary = 1;
    // The fields of an end are the object, the uv, the pedge parameter s and the edge parameter t.
    p->end[0] = {O(te), {1, 0}, 0, 0};
    p->end[1] = {O(te), {1, 1}, 1, 1};
    // The twin's pedge runs against the edge: edge parameter 1 is at s = -1 and 0 at s = 0, so s =
    // -t along it.
    T->end[0] = {O(te->twin), {0, 1}, -1, 1};
    T->end[1] = {O(te->twin), {0, 0}, 0, 0};
    const double uv[2] = {1, c.s};
    ASSERT_EQ(nu_tss_edge_split(&ctx, nullptr, m.mesh, m.polys[0], p, te, uv, c.s, 0.25), 0) << c.what;
    const nu_tss_vert* V = p->vert[1];
    EXPECT_NEAR(V->xyz[0], 1.0, 1e-12) << c.what;
    EXPECT_NEAR(V->xyz[1], c.vertexY, 1e-12) << c.what;
    nu_tss_edge* e = p->pnext;
    nu_tss_edge* e2 = T->pnext;
    EXPECT_EQ(e->end[0].ob, O(te));
    EXPECT_EQ(e->end[0].t, 0.25);
    EXPECT_EQ(e->boundary, 1);
    EXPECT_EQ(e2->end[0].ob, O(te->twin));
    // The twin side follows the shared edge parameter and not p's s. Its uv is therefore (0, 0.25)
    // in the second case too, where the vertex itself lies at y = 0.5.
    EXPECT_EQ(e2->end[0].t, 0.25);
    // The twin pedge's own parameter and point for edge parameter 0.25.
    EXPECT_NEAR(e2->end[0].s, -0.25, 1e-9) << c.what;
    EXPECT_NEAR(e2->end[0].uv[0], 0.0, 1e-9) << c.what;
    EXPECT_NEAR(e2->end[0].uv[1], 0.25, 1e-9) << c.what;
    EXPECT_EQ(e2->boundary, 1);
    EXPECT_EQ(e2->twin, p);
    EXPECT_EQ(e->twin, T);
    nu_tss_return_mesh(&m.mesh);
  }
  nurbs_test::dropObject(shell);
}

TEST_F(TssMeshEditTest, GridSplitTakesThePrecomputedPoint)
{
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  SeamPair s = seamPair(O(cyl));
  // The boundary flags and p's start values are set on purpose. The new edges must drop the flag,
  // and both of them take s and t from p's start, which 0.125 and 0.375 make recognisable.
  s.p->boundary = s.twin->boundary = 1;
  s.p->end[0].s = 0.125;
  s.p->end[0].t = 0.375;
  double points[2][3][3] = {};
  // The point is nowhere near the cylinder at (4, 1), so the vertex can have these coordinates by
  // lookup alone.
  points[1][2][0] = 9;
  points[1][2][1] = 8;
  points[1][2][2] = 7;
  double* row0[3] = {points[0][0], points[0][1], points[0][2]};
  double* row1[3] = {points[1][0], points[1][1], points[1][2]};
  double** rows[2] = {row0, row1};
  const double uv[2] = {4, 1};
  // The indices 1 and 2 select rows[1][2], and the point is taken without evaluating the surface.
  // The uv is still needed for the edge ends.
  ASSERT_EQ(nu_tss_edge_split_ij(O(cyl), nullptr, s.m.mesh, s.m.polys[0], s.p, uv, 1, 2, rows), 0);
  nu_tss_edge* e = s.p->pnext;
  nu_tss_edge* e2 = s.twin->pnext;
  EXPECT_EQ(s.p->vert[1]->xyz[0], 9);
  EXPECT_EQ(s.p->vert[1]->xyz[2], 7);
  EXPECT_EQ(e->boundary, 0);
  EXPECT_EQ(e2->boundary, 0);
  EXPECT_EQ(e2->end[0].uv[0], 0.0) << "across the seam";
  EXPECT_EQ(e->end[0].uv[0], 4.0);
  for (const nu_tss_edge* x : {e, e2}) {
    EXPECT_EQ(x->end[0].ob, O(cyl));
    EXPECT_EQ(x->end[0].s, 0.125);
    EXPECT_EQ(x->end[0].t, 0.375);
  }
  expectSound(s.m.mesh, "grid split");
  nu_tss_return_mesh(&s.m.mesh);
  nurbs_test::drop(cyl);
}

// The run goes from the first edge given to the last, both included, and becomes a new polygon.
// The two polygons are not closed afterwards: each holds a chain until the caller adds the missing
// edges.
TEST_F(TssMeshEditTest, PolygonSplitMovesARunOfEdges)
{
  auto m = nurbs_test::polygonMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  m.polys[0]->level = 2;
  const auto& e = m.edges[0];
  nu_tss_poly* q = nu_tss_poly_split_in_two(m.mesh, m.polys[0], e[1], e[2]);
  EXPECT_EQ(q->flag, 1);
  EXPECT_EQ(m.mesh->num_poly, 2);
  // Both halves go from level 2 to 3, and the mesh's maximum follows.
  EXPECT_EQ(m.polys[0]->level, 3);
  EXPECT_EQ(q->level, 3);
  EXPECT_EQ(m.mesh->max_subd_level, 3);
  EXPECT_EQ(nurbs_test::loopOf(q), (std::vector<nu_tss_edge*>{e[1], e[2]}));
  EXPECT_EQ(nurbs_test::loopOf(m.polys[0]), (std::vector<nu_tss_edge*>{e[0], e[3]}));
  EXPECT_EQ(e[2]->owner, q);
  // A run that wraps past the loop's first edge.
  nu_tss_poly* r = nu_tss_poly_split_in_two(m.mesh, m.polys[0], e[3], e[0]);
  EXPECT_EQ(nurbs_test::loopOf(r), (std::vector<nu_tss_edge*>{e[3], e[0]}));
  // The run took all that was left. The old polygon stays in the mesh with no edges, and it is up
  // to the caller to deal with it.
  EXPECT_EQ(m.polys[0]->num_edge, 0);
  nu_tss_return_mesh(&m.mesh);
}

// Contracting an edge shared by two triangles removes both with all six of their edges. The
// neighbours beyond a collapsed triangle become twins of each other if both exist; if just one
// does, it ends up with no twin.
TEST_F(TssMeshEditTest, ContractionCollapsesBothTriangles)
{
  // Grid vertex (i, j) has index 3j + i.
  auto g = nurbs_test::triangleGrid(2, 2);
  nu_tss_mesh* m = g.mesh;
  // Finds an edge by its direction as well as its vertices, so edgeOf(1, 4) and edgeOf(4, 1) are
  // the two twins.
  auto edgeOf = [&](int a, int b) -> nu_tss_edge* {
    for (const auto& loop : g.edges)
      for (nu_tss_edge* e : loop)
        if (e->vert[0] == g.verts[a] && e->vert[1] == g.verts[b]) return e;
    return nullptr;
  };
  nu_tss_edge* p = edgeOf(1, 4);  // (1,0) -> (1,1) in the lower-right triangle of cell (0,0)
  ASSERT_NE(p->twin, nullptr);
  // The twin of p is in the triangle 1, 5, 4. When that collapses, its edges 1 -> 5 and 5 -> 4 go,
  // and their former twins outerA and outerB meet.
  nu_tss_edge* outerA = edgeOf(5, 1);  // lower-right of cell (1,0): its (2,1) -> (1,0)
  nu_tss_edge* outerB = edgeOf(4, 5);  // lower-right of cell (1,1): (1,1) -> (2,1)
  // The triangle 0, 1, 4 has 0 -> 1 on the border of the grid, so nothing is there to be paired
  // with 0 -> 4.
  nu_tss_edge* lonely = edgeOf(0, 4);  // upper-left of cell (0,0): its twin goes
  ASSERT_NE(outerA, nullptr);
  ASSERT_NE(outerB, nullptr);
  const int polys = m->num_poly, edges = m->num_edge, verts = m->num_vert;
  // The result is the number of edges removed. The caller's pointer is cleared because its edge no
  // longer exists.
  EXPECT_EQ(nu_tss_edge_contract(&p, 1, m), 6);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(m->num_poly, polys - 2);
  EXPECT_EQ(m->num_edge, edges - 6);
  EXPECT_EQ(m->num_vert, verts - 1);
  EXPECT_EQ(outerA->twin, outerB);
  EXPECT_EQ(outerB->twin, outerA);
  EXPECT_EQ(outerA->vert[1], g.verts[4]) << "the removed vertex's ends move to the kept one";
  EXPECT_EQ(lonely->twin, nullptr);
  expectSound(m, "after contraction");
  nu_tss_return_mesh(&g.mesh);

  // An edge without twin in a quadrilateral: only the edge goes.
  auto q = nurbs_test::polygonMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}});
  // The edge from (0, 0.5) back to (0, 0). Its polygon has five edges and keeps four, so it does
  // not collapse as a triangle would.
  nu_tss_edge* last = q.edges[0][4];
  EXPECT_EQ(nu_tss_edge_contract(&last, 0, q.mesh), 1);
  EXPECT_EQ(q.mesh->num_vert, 4);
  EXPECT_EQ(q.polys[0]->num_edge, 4);
  expectSound(q.mesh, "quadrilateral");
  nu_tss_return_mesh(&q.mesh);
}

// Connecting reorders a polygon's edges so that each starts where the one before it ends. The
// result is the number of closed loops, or -1 as soon as a chain stays open. The last edge
// reported belongs to the chain where the ordering stopped: with edges 0 and 2 that is edge 0,
// since nothing starts at its end.
TEST_F(TssMeshEditTest, LoopOrderingChainsEdges)
{
  const std::vector<Uv> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  struct Case {
    const char* what;
    std::vector<int> order;  // the square's edges (k: corner k to k + 1) in loop order
    int result;
    std::vector<int> ordered;
    int last;
  } const cases[] = {
      {"in order", {0, 1, 2, 3}, 1, {0, 1, 2, 3}, 3},
      {"shuffled", {0, 2, 1, 3}, 1, {0, 1, 2, 3}, 3},
      {"reversed tail", {0, 3, 2, 1}, 1, {0, 1, 2, 3}, 3},
      {"an edge missing: one open chain", {0, 1, 2}, -1, {0, 1, 2}, 2},
      {"two chains: the first one open", {0, 2}, -1, {0, 2}, 0},
  };
  for (const Case& c : cases) {
    auto m = nurbs_test::polygonMesh(square);
    nu_tss_poly* poly = m.polys[0];
    // The polygon is emptied and filled again to get the wanted order. Taking an edge out does not
    // delete it, so the pointers in m.edges stay usable.
    for (nu_tss_edge* e : m.edges[0]) nu_tss_edge_extract_from_poly(poly, e);
    for (int k : c.order) nu_tss_poly_add_edge(poly, m.edges[0][static_cast<std::size_t>(k)], nullptr);
    nu_tss_edge* last = nullptr;
    EXPECT_EQ(nu_tss_poly_connect_edges(poly, &last), c.result) << c.what;
    std::vector<nu_tss_edge*> expected;
    for (int k : c.ordered) expected.push_back(m.edges[0][static_cast<std::size_t>(k)]);
    EXPECT_EQ(nurbs_test::loopOf(poly), expected) << c.what;
    EXPECT_EQ(last, m.edges[0][static_cast<std::size_t>(c.last)]) << c.what;
    for (nu_tss_edge* e : m.edges[0]) nu_tss_edge_extract_from_poly(poly, e);
    // Preset to a real edge so that the null expected below shows that the call writes the result
    // for an empty polygon too.
    nu_tss_edge* none = m.edges[0][0];
    EXPECT_EQ(nu_tss_poly_connect_edges(poly, &none), 0);
    EXPECT_EQ(none, nullptr);
    nu_tss_poly_add_edge(poly, m.edges[0][0], nullptr);
    EXPECT_EQ(nu_tss_poly_connect_edges(poly, &none), -1) << "one open edge";
    EXPECT_EQ(none, m.edges[0][0]);
    nu_tss_return_mesh(&m.mesh);
  }
}

}  // namespace
