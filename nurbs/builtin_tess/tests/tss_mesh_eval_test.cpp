/*
 * Builds small meshes over a flat or curved surface and checks the grid of cells that an evaluator
 * lays over the domain, the polygon that a uv lookup settles on and the 3-D point it returns. The
 * evaluator tests share one sequence: surface, mesh on it, evaluator in mode 0, 1 or 2, then
 * lookups or direct reads of its cells. They release in the reverse order, the evaluator before
 * the mesh and the mesh before the surface. The last two tests need no evaluator and hand a single
 * polygon straight to the ray test and to the affine map.
 */
#include "nurbs/builtin_tess/tss_mesh_eval.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using TssMeshEvalTest = nurbs_test::KernelTest;
using nurbs_test::Uv;
using Height = std::function<double(double, double)>;

// nu x nv unit cells, each split along its rising diagonal, every vertex
// at (u, v, h(u, v)).
nurbs_test::TssMesh heightGrid(int nu, int nv, const Height& h, nu_ob* ob)
{
  std::vector<Uv> uv;
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i) {
      uv.push_back({double(i), double(j)});
      xyz.push_back({double(i), double(j), h(i, j)});
    }
  // Matches the push order above, v outside and u inside, with nu + 1 vertices to a row: for nu =
  // 4, at(1, 2) is 2 * 5 + 1 = 11.
  auto at = [nu](int i, int j) { return j * (nu + 1) + i; };
  std::vector<nurbs_test::Loop> loops;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      // For nu = 4 the first cell gives (0, 1, 6) and (0, 6, 5). Both run counterclockwise, so the
      // diagonal is 6->0 in one and 0->6 in the other, and buildTssMesh can twin the pair.
      loops.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      loops.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return nurbs_test::buildTssMesh(uv, loops, ob, xyz);
}

// The linear interpolation of the corner heights over the triangle of the
// grid cell that holds (u, v).
double interpolated(const Height& h, double u, double v)
{
  // The limits 3 and 2 are the last cells of a 4 x 3 grid, so another grid size needs other
  // limits. The cast rounds toward zero, which picks the right cell only when u and v are not
  // negative.
  const int i = std::min(static_cast<int>(u), 3), j = std::min(static_cast<int>(v), 2);
  const double a = u - i, b = v - j;
  // Below the diagonal the path goes along u first, then up the right side. With a = 0.75 and b =
  // 0.25 the weights are 0.25 on (i, j), 0.5 on (i + 1, j) and 0.25 on (i + 1, j + 1).
  if (a >= b) return h(i, j) + a * (h(i + 1, j) - h(i, j)) + b * (h(i + 1, j + 1) - h(i + 1, j));
  return h(i, j) + b * (h(i, j + 1) - h(i, j)) + a * (h(i + 1, j + 1) - h(i, j + 1));
}

// x = u and y = v over [0, 4] x [0, 3], so a looked-up point must give its own uv back in x and y.
// The caller drops the surface.
nu_surface* domainPlane() { return nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 3); }

TEST_F(TssMeshEvalTest, LookupsAnswerThePlaneOfTheHoldingPolygon)
{
  nu_surface* srf = domainPlane();
  // The slope changes from one cell to the next, so the plane of a neighbouring cell gives a wrong
  // height.
  const Height bumpy = [](double u, double v) { return std::sin(1.3 * u) + 0.4 * v * v; };
  // All triangles lie in one plane here, so modes 0 and 1 give the same height whichever polygon
  // they settle on.
  const Height flat = [](double u, double v) { return 0.3 * u - 0.2 * v + 1; };
  struct Case {
    const char* what;
    int mode;
    const Height& h;
  } const cases[] = {
      {"mode 2 finds the very triangle", 2, bumpy},
      {"mode 1 on a planar mesh", 1, flat},
      {"mode 0 on a planar mesh", 0, flat},
  };
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = heightGrid(4, 3, c.h, O(srf));
    nu_tss_mesh_eval* r = nu_tss_init_mesh_eval(m.mesh, O(srf), c.mode);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->cells_u, 4) << c.what;
    EXPECT_EQ(r->cells_v, 3) << c.what;
    for (int a = 0; a < 16; ++a)
      for (int b = 0; b <= 12; ++b) {
        // The two offsets differ by 0.02 while the steps are 0.25, so no sample falls on a grid
        // line or a diagonal, where two triangles would both be right.
        const double uv[2] = {a * 0.25 + 0.013, b * 0.25 - 0.007};
        // b = 0 gives v = -0.007, which is below the domain.
        if (uv[1] < 0) continue;
        double P[3] = {};
        ASSERT_EQ(nu_tss_poly_uv_eval(r, uv, P), 0) << c.what << " at " << uv[0] << ", " << uv[1];
        EXPECT_NEAR(P[0], uv[0], 1e-12) << c.what;
        EXPECT_NEAR(P[1], uv[1], 1e-12) << c.what;
        EXPECT_NEAR(P[2], interpolated(c.h, uv[0], uv[1]), 1e-12) << c.what << " at " << uv[0] << ", " << uv[1];
      }
    nu_tss_dealloc_mesh_eval(&r);
    EXPECT_EQ(r, nullptr);
    nu_tss_return_mesh(&m.mesh);
  }
  nurbs_test::drop(srf);
}

TEST_F(TssMeshEvalTest, PointsOutsideThePolygonsAreFoundByModeZeroOnly)
{
  nu_surface* srf = domainPlane();
  nurbs_test::TssMesh m = nurbs_test::polygonMesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, O(srf));
  for (int mode : {0, 1, 2}) {
    nu_tss_mesh_eval* r = nu_tss_init_mesh_eval(m.mesh, O(srf), mode);
    ASSERT_NE(r, nullptr);
    // Mode 0 answers all three points, mode 1 the near and the inside one, mode 2 the inside one
    // alone.
    const double outside[2] = {3.5, 2.5}, nearBy[2] = {-0.5e-10, 1}, inside[2] = {1, 1};
    // The nines mark the output, so a failed lookup that still writes P[0] shows up.
    double P[3] = {9, 9, 9};
    EXPECT_EQ(nu_tss_poly_uv_eval(r, outside, P), mode == 0 ? 0 : -1) << "mode " << mode;
    if (mode != 0) {
      EXPECT_EQ(P[0], 9.0) << "the point stays untouched";
    }
    EXPECT_EQ(nu_tss_poly_uv_eval(r, nearBy, P), mode == 2 ? -1 : 0)
        << "within NU_tol_knot of the box but outside the outline, mode " << mode;
    EXPECT_EQ(nu_tss_poly_uv_eval(r, inside, P), 0) << "mode " << mode;
    nu_tss_dealloc_mesh_eval(&r);
  }
  nu_tss_return_mesh(&m.mesh);
  nurbs_test::drop(srf);
}

// Twenty copies of the square over the whole domain.
nurbs_test::TssMesh stackedSquares(nu_ob* ob, int count)
{
  // All copies run the same way round, so no edge meets a reversed partner and none gets a twin.
  std::vector<nurbs_test::Loop> loops(static_cast<std::size_t>(count), nurbs_test::Loop{0, 1, 2, 3});
  return nurbs_test::buildTssMesh({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, loops, ob);
}

TEST_F(TssMeshEvalTest, CrowdedCellsFillChunksOfEight)
{
  nu_surface* srf = domainPlane();
  nurbs_test::TssMesh m = stackedSquares(O(srf), 20);
  struct Case {
    // Mode 2 must list all 20 squares. In modes 1 and 0 the first square already covers the whole
    // cell and is expected to be the one entry.
    int mode, count;
  } const cases[] = {{2, 20}, {1, 1}, {0, 1}};
  for (const Case& c : cases) {
    nu_tss_mesh_eval* r = nu_tss_init_mesh_eval(m.mesh, O(srf), c.mode);
    ASSERT_EQ(r->cells_u * r->cells_v, 1) << "polygons as wide as the domain";
    const nu_tss_mesh_eval_cell& cell = r->cells[0];
    EXPECT_EQ(cell.count, c.count) << "mode " << c.mode;
    for (int k = 0; k < cell.count; ++k) EXPECT_EQ(nu_tss_mesh_eval_cell_poly(&cell, k), k);
    if (c.mode == 2) {
      ASSERT_NE(cell.overflow, nullptr);
      // This counts chunks, not polygons: 20 entries are 8 in the cell itself, 8 in the first
      // chunk and 4 in the second.
      ASSERT_EQ(cell.overflow->count, 2);
      const nu_tss_mesh_eval_chunk* first = cell.overflow->first;
      const nu_tss_mesh_eval_chunk* second = first->next;
      // The last chunk points back to the first, so a walk has to stop by count and not at a null.
      EXPECT_EQ(second->next, first) << "a ring of chunks";
      EXPECT_EQ(cell.overflow->last, second);
      for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(first->index[s], 8 + s) << "polygons 9 to 16";
        EXPECT_EQ(second->index[s], s < 4 ? 16 + s : -1) << "polygons 17 to 20, then unused";
      }
    } else {
      EXPECT_EQ(cell.overflow, nullptr);
    }
    nu_tss_dealloc_mesh_eval(&r);
  }
  nu_tss_return_mesh(&m.mesh);
  nurbs_test::drop(srf);
}

TEST_F(TssMeshEvalTest, ACoveringPolygonIsTriedFirstInModeOne)
{
  nu_surface* srf = domainPlane();
  // A small square, then one over the whole domain: both in the one cell.
  nurbs_test::TssMesh m = nurbs_test::buildTssMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {4, 0}, {4, 3}, {0, 3}},
                                                   {{0, 1, 2, 3}, {0, 4, 5, 6}}, O(srf));
  nu_tss_mesh_eval* r = nu_tss_init_mesh_eval(m.mesh, O(srf), 1);
  // The domain divided by the averages is 4 / 2.5 = 1.6 and 3 / 2 = 1.5, and both must come out as
  // one cell.
  ASSERT_EQ(r->cells_u * r->cells_v, 1) << "average extents 2.5 and 2";
  EXPECT_EQ(r->cells[0].count, 2);
  // The covering square is polygon 1 in the mesh but has to stand in slot 0, ahead of the small
  // square that comes before it in the list.
  EXPECT_EQ(r->cells[0].full, 1);
  EXPECT_EQ(r->cells[0].index[0], 1);
  EXPECT_EQ(r->cells[0].index[1], 0);
  nu_tss_dealloc_mesh_eval(&r);
  nu_tss_return_mesh(&m.mesh);
  nurbs_test::drop(srf);
}

TEST_F(TssMeshEvalTest, CellCountsFollowThePolygonExtents)
{
  nu_surface* srf = domainPlane();
  struct Case {
    const char* what;
    std::vector<Uv> uv;
    // A polygon of zero extent gives nothing to divide by, and 3 x 3 cells are expected. For the
    // sliver 4 / 1e-9 = 4e9 would not even fit an int, and the grid falls to a single cell.
    int cu, cv;
  } const cases[] = {
      {"as wide as the domain", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 1, 1},
      {"a collapsed polygon", {{1, 1}, {1, 1}, {1, 1}}, 3, 3},
      {"a sliver of width 1e-9 is not worth 4e9 cells", {{1, 1}, {1 + 1e-9, 1}, {1 + 1e-9, 1 + 1e-9}}, 1, 1},
  };
  for (const Case& c : cases) {
    nurbs_test::TssMesh m = nurbs_test::polygonMesh(c.uv, O(srf));
    nu_tss_mesh_eval* r = nu_tss_init_mesh_eval(m.mesh, O(srf), 2);
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_EQ(r->cells_u, c.cu) << c.what;
    EXPECT_EQ(r->cells_v, c.cv) << c.what;
    nu_tss_dealloc_mesh_eval(&r);
    nu_tss_return_mesh(&m.mesh);
  }
  nurbs_test::drop(srf);
}

TEST_F(TssMeshEvalTest, RayTestCountsASharedVertexOnce)
{
  // The side vertices lie on v = 0, so a ray toward smaller u at that height passes exactly
  // through them. From (0.5, 0) it meets one vertex, an odd count and inside; from (2, 0) it meets
  // two, an even count and outside. Counting a vertex once for each of its two edges would turn
  // the first answer round.
  nurbs_test::TssMesh m = nurbs_test::polygonMesh({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
  struct Case {
    const char* what;
    Uv p;
    int inside;
  } const cases[] = {
      {"ray through the left vertex", {0.5, 0}, 1},
      {"ray through both side vertices", {2, 0}, 0},
      {"beyond the left vertex", {-2, 0}, 0},
      {"on an edge", {0.5, 0.5}, 1},
      {"on a vertex", {0, 1}, 1},
      {"above", {0, 1.5}, 0},
      {"inside off the axis", {0.1, -0.3}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(nu_tss_q_uv_in_poly_ray(m.polys[0], c.p[0], c.p[1]), c.inside) << c.what;
  nu_tss_return_mesh(&m.mesh);
}

TEST_F(TssMeshEvalTest, CollinearCornersTakeTheTangentPlane)
{
  nurbs_test::SurfaceFixture f = nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1),
                                                         nurbs_test::clamped(3, {}, 0, 2));
  nu_surface* srf = nurbs_test::buildSurface(f);
  // The corners share v = 0.5, so they enclose no uv area and cannot fix a plane by themselves.
  nurbs_test::TssMesh m = nurbs_test::polygonMesh({{0.2, 0.5}, {0.4, 0.5}, {0.6, 0.5}}, O(srf));
  // The mapped point is r[0..2] + u * r[3..5] + v * r[6..8], and r[9] and r[10] hold the smallest
  // and largest corner u.
  double r[13] = {};
  ASSERT_EQ(nu_tss_poly_affine_map(m.polys[0], O(srf), r), 0);
  double S[3] = {}, Su[3] = {}, Sv[3] = {};
  nu_eval2_1(0.4, 0.5, O(srf), S, Su, Sv);
  for (int x = 0; x < 3; ++x) {
    EXPECT_NEAR(r[3 + x], Su[x], 1e-12);
    EXPECT_NEAR(r[6 + x], Sv[x], 1e-12);
    // The constant term belongs to uv (0, 0), not to the point of contact, so the map has to be
    // evaluated at (0.4, 0.5) to give S.
    EXPECT_NEAR(r[x] + 0.4 * r[3 + x] + 0.5 * r[6 + x], S[x], 1e-12);
  }
  EXPECT_EQ(r[9], 0.2);
  EXPECT_EQ(r[10], 0.6);
  nu_tss_return_mesh(&m.mesh);
  nurbs_test::drop(srf);
}

}  // namespace
