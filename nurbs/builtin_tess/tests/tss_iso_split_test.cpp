/*
 * Cuts mesh polygons along iso lines and checks both the parts and the edges created. Most tests
 * go through cut, which splits the first polygon at one entry of a parameter list, and then use
 * expectPart for the side and chaining of the edges and closingPairs for the twinned edges along
 * the line. Others call the single-edge split or the choice of cut values on their own. The
 * polygons are plain, lie on a plane, or have edges bound to the trimming edges of a face, where
 * the cut must also find matching curve parameters.
 */
#include "nurbs/builtin_tess/tss_iso_split.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/builtin_tess/tss_mesh_edits.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/generic.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TssIsoSplitTest = nurbs_test::KernelTest;
using nurbs_test::Uv;

// Every edge of the part lies on its side of the line; every edge has a
// successor in the loop starting where it ends (at the same vertex).
void expectPart(const nu_tss_poly* part, int dir, double w, bool low, const char* what)
{
  for (const nu_tss_edge* e : nurbs_test::loopOf(part)) {
    for (int end = 0; end < 2; ++end) {
      if (low) {
        EXPECT_LE(e->end[end].uv[dir], w + 1e-10) << what;
      } else {
        EXPECT_GE(e->end[end].uv[dir], w - 1e-10) << what;
      }
    }
    bool continued = false;
    // The successor is searched in the whole loop by vertex identity, not taken as the next edge.
    // A part made of several closed loops therefore passes as well, and equal coordinates on two
    // separate vertices do not.
    for (const nu_tss_edge* f : nurbs_test::loopOf(part)) continued = continued || f->vert[0] == e->vert[1];
    EXPECT_TRUE(continued) << what;
    EXPECT_EQ(e->owner, part) << what;
  }
}

// The closing pairs along the line: twinned edges of the two parts that
// carry the line's iso encoding.
int closingPairs(const nu_tss_poly* low, const nu_tss_poly* high, int dir, int index)
{
  int pairs = 0;
  for (const nu_tss_edge* e : nurbs_test::loopOf(low)) {
    // Edges without a twin, or twinned with some other polygon, are not closing edges and are
    // passed over.
    if (!e->twin || e->twin->owner != high) continue;
    // On an iso edge s holds the direction of the line and t its index in the list. A cut along v
    // = 1.5 with the list {0, 1.5, 2} thus gives s = 1 and t = 1.
    EXPECT_EQ(e->end[0].s, double(dir));
    EXPECT_EQ(e->end[1].t, double(index));
    EXPECT_EQ(e->twin->end[0].s, double(dir));
    EXPECT_EQ(e->twin->vert[0], e->vert[1]);
    ++pairs;
  }
  return pairs;
}

// The two results of one cut. A side stays null when the line leaves nothing on it.
struct Split {
  nu_tss_poly* low = nullptr;
  nu_tss_poly* high = nullptr;
};

Split cut(nurbs_test::TssMesh& m, const nu_tss_obp* ctx, int dir, const std::vector<double>& list, int index)
{
  Split s;
  // The split takes the address of the polygon pointer. Passing a local copy keeps m.polys[0] as
  // it was, so the tests can compare the results with the original polygon.
  nu_tss_poly* p = m.polys[0];
  EXPECT_EQ(nu_tss_poly_split_iso(nullptr, m.mesh, ctx, &p, dir, list.data(), index, &s.low, &s.high, nullptr,
                                  nullptr, nullptr),
            0);
  return s;
}

// A cut creates one new polygon for the low side and reuses the old one for the high side. Both
// parts go up one level from 0, and the two open ends are closed by a pair of opposite edges along
// the line.
TEST_F(TssIsoSplitTest, ASquareCutInTwoIsClosedByOneTwinPair)
{
  nurbs_test::PlaneContext plane(0, 4);
  nu_surface* srf = plane.srf;
  const nu_tss_obp& ctx = plane.ctx;
  struct Case {
    const char* what;
    int dir;
    double w;
  } const cases[] = {{"along u = 0.75", 0, 0.75}, {"along v = 1.5", 1, 1.5}};
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = nurbs_test::polygonMesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, O(srf));
    const std::vector<double> list = {0, c.w, 2};
    const Split s = cut(m, &ctx, c.dir, list, 1);
    ASSERT_NE(s.low, nullptr) << c.what;
    ASSERT_NE(s.high, nullptr) << c.what;
    EXPECT_EQ(s.high, m.polys[0]) << "the old polygon is the high part";
    EXPECT_EQ(m.mesh->num_poly, 2);
    EXPECT_EQ(s.low->level, 1);
    EXPECT_EQ(s.high->level, 1);
    EXPECT_EQ(s.low->flag, 1);
    expectPart(s.low, c.dir, c.w, true, c.what);
    expectPart(s.high, c.dir, c.w, false, c.what);
    EXPECT_EQ(closingPairs(s.low, s.high, c.dir, 1), 1) << c.what;
    // The square is 2 high, so a cut at 0.75 leaves 0.75 * 2 = 1.5 below the line and 1.25 * 2 =
    // 2.5 above it.
    EXPECT_NEAR(nurbs_test::uvArea(s.low), 2 * c.w, 1e-12) << c.what;
    EXPECT_NEAR(nurbs_test::uvArea(s.high), 2 * (2 - c.w), 1e-12) << c.what;
    for (const nu_tss_edge* e : nurbs_test::loopOf(s.low)) {
      const nurbs_test::Vec3 P = nurbs_test::pointOn(srf, e->end[0].uv[0], e->end[0].uv[1]);
      // The new vertices must get a surface point and not just parameter values; the old corners
      // are checked along with them.
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(e->vert[0]->xyz[x], P[x], 1e-12) << "split vertices on the surface";
    }
    EXPECT_EQ(nu_check(O(m.mesh)), 0) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
}

// When the line misses the box or comes within the knot tolerance of its border, nothing is cut.
// The polygon is returned whole as the low or the high part and the other result stays null.
// Without the tolerance, a line at 2 - 5e-11 would leave a strip of almost no width.
TEST_F(TssIsoSplitTest, ALineAtTheBoxEdgeHandsThePolygonOver)
{
  nurbs_test::PlaneContext plane(0, 4);
  nu_surface* srf = plane.srf;
  const nu_tss_obp& ctx = plane.ctx;
  struct Case {
    const char* what;
    int dir;
    double w;
    bool toLow;
  } const cases[] = {
      {"u at the box maximum", 0, 2, true},
      {"u within NU_tol_knot of the minimum", 0, 1e-11, false},
      {"v below the box", 1, -1, false},
      {"v just under the maximum", 1, 2 - 5e-11, true},
  };
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = nurbs_test::polygonMesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, O(srf));
    // The list may consist of the cut value alone; no neighbours are needed around it.
    const std::vector<double> list = {c.w};
    const Split s = cut(m, &ctx, c.dir, list, 0);
    EXPECT_EQ(c.toLow ? s.low : s.high, m.polys[0]) << c.what;
    EXPECT_EQ(c.toLow ? s.high : s.low, nullptr) << c.what;
    EXPECT_EQ(m.mesh->num_poly, 1) << c.what;
    EXPECT_EQ(m.polys[0]->num_edge, 4) << c.what;
    // A level still at 0 shows that handing a polygon over does not count as a subdivision.
    EXPECT_EQ(m.polys[0]->level, 0) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
}

TEST_F(TssIsoSplitTest, FourCrossingsGiveTwoClosingPairs)
{
  nurbs_test::PlaneContext plane(0, 4);
  nu_surface* srf = plane.srf;
  const nu_tss_obp& ctx = plane.ctx;
  // A U open at the top, cut across both prongs at v = 2.
  nurbs_test::TssMesh m =
      nurbs_test::polygonMesh({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, O(srf));
  // The U has area 9 - 2 = 7. Below v = 2 lie 6 - 1 = 5, and above it two prongs of area 1 each.
  const std::vector<double> list = {0, 2, 4};
  const Split s = cut(m, &ctx, 1, list, 1);
  ASSERT_NE(s.low, nullptr);
  ASSERT_NE(s.high, nullptr);
  expectPart(s.low, 1, 2, true, "low");
  expectPart(s.high, 1, 2, false, "high");
  // The crossings have to be paired as u in [0, 1] and [2, 3]. A pair from 1 to 2 would run across
  // the notch, outside the polygon.
  EXPECT_EQ(closingPairs(s.low, s.high, 1, 1), 2);
  EXPECT_NEAR(nurbs_test::uvArea(s.low), 5, 1e-12);
  EXPECT_NEAR(nurbs_test::uvArea(s.high), 2, 1e-12);
  nu_tss_edge* last = nullptr;
  // The high part stays one polygon although its prongs do not touch; the return value is the
  // number of closed loops.
  EXPECT_EQ(nu_tss_poly_connect_edges(s.high, &last), 2) << "the prongs are two loops";
  EXPECT_EQ(nu_tss_poly_connect_edges(s.low, &last), 1);
  nu_tss_return_mesh(&m.mesh);
}

TEST_F(TssIsoSplitTest, CutsKeepClearOfCorners)
{
  struct Case {
    const char* what;
    std::vector<Uv> outline;
    // The chosen cuts. The middle 0.5 is tried first, and a corner very close to it but not on it
    // pushes the choice to 0.45. A corner exactly on it matters when the outline turns back there:
    // at (0.5, 0.5) the triangle turns in u, so u moves to 0.45, but runs on through in v, so v
    // stays. When all candidates are blocked, the middle is used after all.
    double u, v;
  } const cases[] = {
      {"a corner 1e-8 right of the middle", {{0, 0}, {0.5 + 1e-8, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.45, 0.5},
      {"a corner on the middle that the outline passes", {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.5, 0.5},
      {"a corner on the middle that the outline only touches", {{0.5, 0.5}, {1, 0}, {1, 1}}, 0.45, 0.5},
      {"corners near every candidate in v", {{0, 0}, {1, 0}, {1, 0.5 + 1e-8}, {1, 0.45 + 1e-8}, {1, 0.55 + 1e-8},
                                            {1, 0.475 + 1e-8}, {1, 0.525 + 1e-8}, {1, 1}, {0, 1}}, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = nurbs_test::polygonMesh(c.outline);
    double u = -1, v = -1;
    // The v result is the first argument and the u result the last, so the two are easily swapped.
    nu_tss_iso_split_values(&v, m.polys[0], 0, 1, 0, 1, &u);
    EXPECT_DOUBLE_EQ(u, c.u) << c.what;
    EXPECT_DOUBLE_EQ(v, c.v) << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
}

// During the initial mesh the points on grid lines are computed beforehand. A split looks its
// point up by the two line indices, one from the edge's own encoding and one from the cut.
TEST_F(TssIsoSplitTest, InitialMeshSplitsTakeTheirPointsFromTheGrid)
{
  nurbs_test::PlaneContext plane(0, 4);
  nu_surface* srf = plane.srf;
  const nu_tss_obp& ctx = plane.ctx;
  nurbs_test::TssMesh m = nurbs_test::polygonMesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, O(srf));
  m.polys[0]->level = -1;
  // The bottom edge lies on the v line of index 0, the top one on index 2.
  for (nu_tss_edge* e : m.edges[0])
    for (nu_tss_end& end : e->end) {
      // A horizontal edge lies on a v line and gets s = 1, a vertical one gets s = 0. The
      // parameter 2 has index 2 in the list {0, 1, 2}, so the value for t can be read off the
      // coordinate.
      const bool horizontal = e->end[0].uv[1] == e->end[1].uv[1];
      end.s = horizontal ? 1.0 : 0.0;
      end.t = horizontal ? (e->end[0].uv[1] == 0 ? 0.0 : 2.0) : (e->end[0].uv[0] == 0 ? 0.0 : 2.0);
    }
  // Grid points marked by z = 10 i + j.
  std::vector<double> store(3 * 3 * 3);
  std::vector<std::vector<double*>> slots(3);
  std::vector<double**> rows;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The grid holds pointers into store, which has its full size from the start; growing it
      // later would leave them dangling.
      double* p = &store[static_cast<std::size_t>((i * 3 + j) * 3)];
      p[0] = i;
      p[1] = j;
      p[2] = 10 * i + j;
      slots[static_cast<std::size_t>(i)].push_back(p);
    }
    // The row pointer is taken after the row is full, because push_back may move the row's array.
    rows.push_back(slots[static_cast<std::size_t>(i)].data());
  }
  const std::vector<double> list = {0, 1, 2};
  nu_tss_poly* p = m.polys[0];
  nu_tss_poly *low = nullptr, *high = nullptr;
  // The cut has index 1 in u, and the two crossed edges have indices 0 and 2 in v. The split must
  // therefore pick the grid points (1, 0) and (1, 2), with marks 10 and 12.
  nu_tss_poly_split_iso(nullptr, m.mesh, &ctx, &p, 0, list.data(), 1, &low, &high, rows.data(), nullptr, nullptr);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->level, -1) << "a negative level stays";
  std::vector<double> zs;
  // Two edges of the low part start on u = 1: the closing edge and the edge that follows it. Their
  // start vertices are the two new points.
  for (const nu_tss_edge* e : nurbs_test::loopOf(low))
    if (std::fabs(e->end[0].uv[0] - 1) < 1e-12) zs.push_back(e->vert[0]->xyz[2]);
  ASSERT_EQ(zs.size(), 2u);
  // Sorted because the order of edges in the loop is not part of what is tested.
  std::sort(zs.begin(), zs.end());
  EXPECT_EQ(zs[0], 10.0) << "grid point (1, 0)";
  EXPECT_EQ(zs[1], 12.0) << "grid point (1, 2)";
  nu_tss_return_mesh(&m.mesh);
}

}  // namespace

namespace {

// The face's outer square [0, 4]^2 as one polygon whose edges lie on its
// four tedges (each pcurve on [0, 1]); the bottom edge covers only the
// pcurve range [0, s1].
nurbs_test::TssMesh boundaryPolygon(nu_face* face, double s1 = 1)
{
  nurbs_test::TssMesh m = nurbs_test::polygonMesh({{0, 0}, {4 * s1, 0}, {4, 4}, {0, 4}}, O(face));
  // The face's tedges are walked in step with the polygon's edges, so both loops have to start at
  // the same corner and run the same way round.
  nu_tedge* te = face->ob->te0;
  for (nu_tss_edge* e : m.edges[0]) {
    const bool bottom = e == m.edges[0][0];
    e->end[0].ob = e->end[1].ob = O(te);
    e->end[0].s = e->end[0].t = 0;
    // s is the pcurve's parameter and t the edge's. Both run over [0, 1] here, so one value serves
    // for the two.
    e->end[1].s = e->end[1].t = bottom ? s1 : 1;
    e->boundary = 1;
    te = te->next;
  }
  // The edge from (4 s1, 0) to (4, 4) is not on a tedge when s1 < 1.
  if (s1 < 1) {
    // The edge was given the second tedge in the loop above so that the later edges stay paired
    // with theirs; here it is turned into an interior edge.
    nu_tss_edge* e = m.edges[0][1];
    e->end[0].ob = e->end[1].ob = O(face);
    e->boundary = 0;
  }
  return m;
}

// A boundary edge is split where its pcurve meets the line, and the edge parameter of that point
// has to be found too. The cut at u = 1 leaves 1 * 4 = 4 of the square below and 12 above.
TEST_F(TssIsoSplitTest, BoundaryEdgesSplitWhereTheirPcurvesCrossTheLine)
{
  nu_face* face = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(face), &ctx);
  nurbs_test::TssMesh m = boundaryPolygon(face);
  const std::vector<double> list = {1};
  const Split s = cut(m, &ctx, 0, list, 0);
  ASSERT_NE(s.low, nullptr);
  ASSERT_NE(s.high, nullptr);
  EXPECT_NEAR(nurbs_test::uvArea(s.low), 4, 1e-12);
  EXPECT_NEAR(nurbs_test::uvArea(s.high), 12, 1e-12);
  EXPECT_EQ(closingPairs(s.low, s.high, 0, 0), 1);
  int onTedges = 0;
  for (const nu_tss_edge* e : nurbs_test::loopOf(s.low)) {
    nu_ob* te = nullptr;
    double s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    nu_tss_edge_get_te_data(e, &te, &s0, &t0, &s1, &t1, nullptr, nullptr);
    // The closing edge along the line lies inside the face and has no tedge, so it is left out of
    // the count.
    if (!te) continue;
    ++onTedges;
    if (e->end[1].uv[0] == 1.0) {
      EXPECT_NEAR(s1, 0.25, 1e-12) << "the bottom pcurve crosses u = 1 at a quarter";
      EXPECT_NEAR(t1, 0.25, 1e-9) << "the matching edge parameter";
      EXPECT_NEAR(e->vert[1]->xyz[0], 1, 1e-12);
    }
    if (e->end[0].uv[0] == 1.0) {
      // The top pcurve runs from u = 4 to u = 0, so u = 4 - 4s reaches 1 at s = 0.75.
      EXPECT_NEAR(s0, 0.75, 1e-12) << "the top pcurve runs back from u = 4";
    }
  }
  EXPECT_EQ(onTedges, 3) << "bottom half, top half and the left side";
  nu_tss_return_mesh(&m.mesh);
  nu_ob* f = O(face);
  nu_delete(&f);
}

// The bottom edge ends at pcurve parameter 0.25, which is u = 1. A line at u = 1 meets it in its
// own end vertex, and splitting there would add an edge of length zero.
TEST_F(TssIsoSplitTest, ABoundaryEdgeEndingOnTheLineIsNotSplit)
{
  nu_face* face = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(face), &ctx);
  nurbs_test::TssMesh m = boundaryPolygon(face, 0.25);
  nu_tss_edge* bottom = m.edges[0][0];
  const int edges = m.mesh->num_edge;
  // The call returns 0 whether it splits or not, so the number of edges has to tell the two
  // outcomes apart.
  EXPECT_EQ(nu_tss_edge_split_iso(nullptr, m.mesh, bottom, &ctx, m.polys[0], 0, 0, 1.0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(m.mesh->num_edge, edges) << "the crossing at s = 0.25 is the edge's own end";
  EXPECT_EQ(nu_tss_edge_split_iso(nullptr, m.mesh, bottom, &ctx, m.polys[0], 0, 0, 0.5, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(m.mesh->num_edge, edges + 1) << "u = 0.5 crosses it inside";
  // The mesh goes before the face, since its edge ends hold pointers to the face's tedges.
  nu_tss_return_mesh(&m.mesh);
  nu_ob* f = O(face);
  nu_delete(&f);
}

}  // namespace

namespace {

// Called directly, the split leaves an interior edge alone unless it runs along the other
// parameter direction. An edge along the line, a slanted one, and one whose end is within the knot
// tolerance of the line all stay whole, without an error.
TEST_F(TssIsoSplitTest, InteriorEdgesSplitOnlyWhenTheyRunAcrossTheLine)
{
  nurbs_test::PlaneContext plane(0, 4);
  struct Case {
    const char* what;
    Uv a, b;
    int dir;
    double w;
    bool splits;
  } const cases[] = {
      {"across a u line", {0, 1}, {2, 1}, 0, 1, true},
      {"along a v line", {0, 1}, {2, 1}, 1, 1, false},
      {"slanted across a u line", {0, 1}, {2, 1.5}, 0, 1, false},
      {"w within NU_tol_knot of an end", {0, 1}, {2, 1}, 0, 2 - 1e-11, false},
  };
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = nurbs_test::buildTssMesh({c.a, c.b, {1, 3}}, {{0, 1, 2}}, O(plane.srf));
    const int edges = m.mesh->num_edge;
    nu_tss_edge_split_iso(nullptr, m.mesh, m.edges[0][0], &plane.ctx, m.polys[0], c.dir, 0, c.w, nullptr, nullptr,
                          nullptr);
    EXPECT_EQ(m.mesh->num_edge, c.splits ? edges + 1 : edges) << c.what;
    if (c.splits) {
      // Exact equality is meant: the new end takes the line's value itself, not one interpolated
      // along the edge, so neighbouring polygons cut by the same line agree to the last bit.
      EXPECT_EQ(m.edges[0][0]->end[1].uv[0], c.w) << c.what;
      EXPECT_EQ(m.edges[0][0]->vert[1]->xyz[0], c.w) << c.what;
    }
    nu_tss_return_mesh(&m.mesh);
  }
}

}  // namespace
