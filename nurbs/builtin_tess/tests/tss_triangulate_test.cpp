/*
 * Covers how polygons become triangles and how the triangle mesh is then improved:
 * nu_tss_mesh_ref_to_tri cuts polygons along diagonals or fans them, diagonal swapping removes
 * slivers, and contraction merges corners that coincide in space. Several meshes pair uv positions
 * with separately chosen xyz, since some decisions rest on distances in space and others on the uv
 * outline. expectTriangles checks a result as a whole, while edgesBetween tells which diagonal was
 * taken.
 */
#include "nurbs/builtin_tess/tss_triangulate.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/builtin_tess/tss_mesh_finish.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/generic.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TssTriangulateTest = nurbs_test::KernelTest;
using nurbs_test::Uv;

using nurbs_test::uvArea;

// Every polygon a counter-clockwise triangle, their areas summing to area.
void expectTriangles(const nu_tss_mesh* mesh, int count, double area, const char* what)
{
  const std::vector<nu_tss_poly*> polys = nurbs_test::polysOf(mesh);
  EXPECT_EQ(static_cast<int>(polys.size()), count) << what;
  double sum = 0;
  for (const nu_tss_poly* p : polys) {
    EXPECT_EQ(p->num_edge, 3) << what;
    // The area is signed, so the positive limit rejects clockwise triangles as well as collapsed
    // ones; without it a flipped triangle could cancel against another in the sum.
    EXPECT_GT(uvArea(p), 1e-9) << what;
    sum += uvArea(p);
  }
  EXPECT_NEAR(sum, area, 1e-12) << what;
  EXPECT_EQ(nu_check(O(const_cast<nu_tss_mesh*>(mesh))), 0) << what;
}

// The edges joining the vertices a and b (as indices of the mesh fixture).
int edgesBetween(const nurbs_test::TssMesh& m, int a, int b)
{
  int n = 0;
  const nu_tss_edge* e = m.mesh->edge;
  for (int k = 0; k < m.mesh->num_edge; ++k, e = e->next) {
    const nu_tss_vert* x = m.verts[static_cast<std::size_t>(a)];
    const nu_tss_vert* y = m.verts[static_cast<std::size_t>(b)];
    // Both directions count, so an inner edge gives 2 with its twin, and two vertices that are not
    // joined give 0.
    if ((e->vert[0] == x && e->vert[1] == y) || (e->vert[0] == y && e->vert[1] == x)) ++n;
  }
  return n;
}

TEST_F(TssTriangulateTest, ARectangleTakesTheDiagonalFromItsLowCorner)
{
  nurbs_test::PlaneContext plane;
  // The ring starts at (1, 0); the corners are lifted unevenly.
  nurbs_test::TssMesh m = nurbs_test::buildTssMesh({{1, 0}, {1, 1}, {0, 1}, {0, 0}}, {{0, 1, 2, 3}}, O(plane.srf),
                                                   {{1, 0, 5}, {1, 1, -3}, {0, 1, 5}, {0, 0, -3}});
  // Both diagonals have length sqrt 2 in space, so length does not decide. Starting the ring at
  // (1, 0) makes the low corner index 3, not the first one.
  EXPECT_EQ(nu_tss_mesh_ref_to_tri(&plane.ctx, nullptr, m.mesh), 1);
  expectTriangles(m.mesh, 2, 1, "rectangle");
  EXPECT_EQ(edgesBetween(m, 3, 1), 2) << "the diagonal (0, 0) - (1, 1) and its twin";
  nu_tss_return_mesh(&m.mesh);
}

TEST_F(TssTriangulateTest, APentagonTakesTheDiagonalWithTheFarthestCorners)
{
  nurbs_test::PlaneContext plane;
  // Mean corner distances: 0-2 1.81, 1-4 1.79, 1-3 1.54, 2-4 1.00, 0-3 0.85.
  nurbs_test::TssMesh m = nurbs_test::polygonMesh({{0, 0}, {4, 0}, {4, 2.5}, {1.5, 3.2}, {0, 2}}, O(plane.srf));
  // Each listed figure is the smaller of the means on the diagonal's two sides: for 0-2, corner 1
  // lies 2.12 away and corners 3 and 4 average 1.81, so 1.81 counts. Two diagonals then make three
  // triangles.
  EXPECT_EQ(nu_tss_mesh_ref_to_tri(&plane.ctx, nullptr, m.mesh), 2);
  EXPECT_EQ(edgesBetween(m, 0, 2), 2);
  expectTriangles(m.mesh, 3, 11.025, "pentagon");
  nu_tss_return_mesh(&m.mesh);
}

TEST_F(TssTriangulateTest, AnLShapeRejectsDiagonalsOutsideIt)
{
  nurbs_test::PlaneContext plane;
  // The square [0, 4]^2 with the corner [3, 4]^2 cut out (reflex at (3, 3)).
  const std::vector<Uv> L = {{0, 0}, {4, 0}, {4, 3}, {3, 3}, {3, 4}, {0, 4}};
  // From 1 to 4 the midpoint (3.5, 2) is inside the L, yet the line meets y = 3 at x = 3.25, on
  // the notch. A midpoint test alone would accept it, so crossings have to count too.
  struct Case {
    const char* what;
    int from, to, usable;
  } const cases[] = {
      {"midpoint outside", 2, 4, 0},
      {"across the notch's lower edge", 1, 4, 0},
      {"across the notch's left edge", 2, 5, 0},
      {"to the reflex corner", 0, 3, 1},
      {"inside along the bottom arm", 1, 3, 1},
  };
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = nurbs_test::polygonMesh(L, O(plane.srf));
    const std::vector<nu_tss_edge*>& e = m.edges[0];
    double q = -1;
    // The diagonal is given by the edge leaving its start and the edge arriving at its end; e[k]
    // runs from corner k to k + 1, hence to - 1.
    EXPECT_EQ(nu_tss_q_diagonal(e[static_cast<std::size_t>(c.from)], e[static_cast<std::size_t>(c.to - 1)], m.polys[0], &q),
              c.usable)
        << c.what;
    nu_tss_return_mesh(&m.mesh);
  }
  nurbs_test::TssMesh m = nurbs_test::polygonMesh(L, O(plane.srf));
  EXPECT_EQ(nu_tss_mesh_ref_to_tri(&plane.ctx, nullptr, m.mesh), 3);
  expectTriangles(m.mesh, 4, 15, "L");
  nu_tss_return_mesh(&m.mesh);
}

TEST_F(TssTriangulateTest, WithoutUsableDiagonalsOnlyConvexPolygonsAreFanned)
{
  nurbs_test::PlaneContext plane;
  struct Case {
    const char* what;
    std::vector<Uv> outline;
    int added, polys;
  } const cases[] = {
      {"a convex hexagon", {{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7}, {1, -1.7}}, 6, 6},
      {"an L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1},
  };
  for (const Case& c : cases) {
    // Every corner at one point in space: no diagonal has length.
    std::vector<std::array<double, 3>> xyz(c.outline.size(), {0.5, 0.5, 0});
    nurbs_test::Loop loop;
    for (std::size_t k = 0; k < c.outline.size(); ++k) loop.push_back(static_cast<int>(k));
    nurbs_test::TssMesh m = nurbs_test::buildTssMesh(c.outline, {loop}, O(plane.srf), xyz);
    // The fan adds one spoke and one triangle per corner around a new centre, six of each for the
    // hexagon; the L is not convex and stays whole.
    EXPECT_EQ(nu_tss_mesh_ref_to_tri(&plane.ctx, nullptr, m.mesh), c.added) << c.what;
    EXPECT_EQ(m.mesh->num_poly, c.polys) << c.what;
    if (c.polys > 1) {
      expectTriangles(m.mesh, c.polys, 10.2, c.what);
      // prev of the list's head is its last vertex, the one just added. Its xyz is (0, 0), not the
      // corners' (0.5, 0.5), so it comes from the surface and not from averaging them.
      const nu_tss_vert* centre = m.mesh->vert->prev;
      EXPECT_NEAR(centre->xyz[0], 0, 1e-12) << "the centre at the surface point of the centroid";
      EXPECT_NEAR(centre->xyz[1], 0, 1e-12);
    }
    nu_tss_return_mesh(&m.mesh);
  }
}

TEST_F(TssTriangulateTest, ASliverPairIsSwappedUnlessACriterionObjects)
{
  nurbs_test::PlaneContext plane;
  // S (0, 0), E (4, 0), X (2, 0.5), Y (2, -2): the diagonal S E makes a
  // sliver; X Y gives two right-angled triangles.
  const std::vector<Uv> uv = {{0, 0}, {4, 0}, {2, 0.5}, {2, -2}};
  struct Case {
    const char* what;
    double maxEdge;
    int kept;
  } const cases[] = {{"no criterion", 0, 1}, {"X Y longer than the longest edge allowed", 2, 0}};
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = nurbs_test::buildTssMesh(uv, {{0, 1, 2}, {1, 0, 3}}, O(plane.srf));
    nu_tss_setup* s = nu_tss_fetch_setup();
    nu_tss_setup_zero_flags(s);
    s->use_norm_dev = s->use_trim_edge_smooth = s->use_nurbs_edge_smooth = 0;
    if (c.maxEdge > 0) nu_tss_setup_subd_crit_max_edge_length(s, c.maxEdge);
    // X Y has length 2.5. With a limit of 2 the swap is made, rejected and undone, so S E is back
    // with its twin and the count is 0.
    EXPECT_EQ(nu_tss_mesh_diag_swap_tri_edges(&plane.ctx, s, m.mesh), c.kept) << c.what;
    EXPECT_EQ(edgesBetween(m, 2, 3), c.kept ? 2 : 0) << c.what;
    EXPECT_EQ(edgesBetween(m, 0, 1), c.kept ? 0 : 2) << c.what;
    expectTriangles(m.mesh, 2, 5, c.what);
    for (const nu_tss_poly* p : nurbs_test::polysOf(m.mesh))
      for (const nu_tss_edge* e : nurbs_test::loopOf(p)) {
        EXPECT_EQ(e->pnext->vert[0], e->vert[1]) << c.what;
        EXPECT_EQ(e->owner, p) << c.what;
      }
    nu_tss_return_setup(&s);
    nu_tss_return_mesh(&m.mesh);
  }
}

TEST_F(TssTriangulateTest, PairsASwapWouldNotImproveAreLeftAlone)
{
  struct Case {
    const char* what;
    std::vector<Uv> uv;
  } const cases[] = {
      {"the halves of a unit square", {{0, 0}, {1, 1}, {0, 1}, {1, 0}}},
      {"a sliver pair whose other diagonal is no better", {{0, 0}, {4, 0}, {1, 1}, {3, -1}}},
  };
  // The square's worst squared cosine is 0.5, which is no sliver. In the second pair it falls from
  // 0.9 to 0.8, but a swap needs less than (2 * 0.9 - 1)^2 = 0.64.
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = nurbs_test::buildTssMesh(c.uv, {{0, 1, 2}, {1, 0, 3}});
    EXPECT_EQ(nu_tss_q_swap_diagonal(m.edges[0][0]), 0) << c.what;
    EXPECT_EQ(nu_tss_q_swap_diagonal(m.edges[1][0]), 0) << c.what << ": the twin is not looked at";
    nu_tss_return_mesh(&m.mesh);
  }
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0}, d[3] = {1e-9, 0, 0};
  EXPECT_NEAR(nu_tss_tri_worst_cos2(a, b, c), 0.5, 1e-15);
  EXPECT_EQ(nu_tss_tri_worst_cos2(a, d, c), 1.0) << "a collapsed side";
}

TEST_F(TssTriangulateTest, ContractionNeedsTheSwitchOrAPole)
{
  nu_surface* plane = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  struct Case {
    const char* what;
    nu_surface* srf;
    bool minEdge;
    bool contracts;
  } const cases[] = {
      {"switch off, no pole", plane, false, false},
      {"switch on", plane, true, true},
      {"a pole", cone, false, true},
  };
  for (const Case& c : cases) {
    // Two triangles whose shared corner (1, 0) sits on (0, 0) in space.
    nurbs_test::TssMesh m = nurbs_test::buildTssMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}}, O(c.srf),
                                                     {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    nu_tss_setup* s = nu_tss_fetch_setup();
    s->use_min_edge_length = c.minEdge ? 1 : 0;
    const int r = nu_tss_mesh_contract_edges(O(c.srf), s, m.mesh);
    EXPECT_EQ(r > 0, c.contracts) << c.what;
    // Corners 0 and 1 coincide in space, and merging them takes four vertices to three. The mesh
    // has the same coordinates in all cases, so the outcome depends on the switch and the
    // surface's pole.
    EXPECT_EQ(m.mesh->num_vert, c.contracts ? 3 : 4) << c.what;
    EXPECT_EQ(nu_check(O(m.mesh)), 0) << c.what;
    nu_tss_return_setup(&s);
    nu_tss_return_mesh(&m.mesh);
  }
  nurbs_test::drop(plane);
  nurbs_test::drop(cone);
}

}  // namespace
