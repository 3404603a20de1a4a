// The cuts, the triangulation and the mesh evaluator together on a curved
// surface: a domain rectangle cut along iso lines into a grid of cells,
// triangulated and looked up.

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/builtin_tess/tss_iso_split.h"
#include "nurbs/builtin_tess/tss_mesh_eval.h"
#include "nurbs/builtin_tess/tss_triangulate.h"
#include "nurbs/core/generic.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TssIsoMeshTest = nurbs_test::KernelTest;

// Cuts every polygon of the mesh along the line list[index].
void cutAll(nu_tss_mesh* mesh, const nu_tss_obp* ctx, int dir, const std::vector<double>& list, int index)
{
  // polysOf is called once, before the first cut. The split takes the address of its polygon
  // pointer, so each one is handed over through the loop's own copy p. The parts are not needed
  // here, as the mesh keeps them.
  for (nu_tss_poly* p : nurbs_test::polysOf(mesh)) {
    nu_tss_poly *low = nullptr, *high = nullptr;
    nu_tss_poly_split_iso(nullptr, mesh, ctx, &p, dir, list.data(), index, &low, &high, nullptr, nullptr, nullptr);
  }
}

TEST_F(TssIsoMeshTest, AGridOfCutsTriangulatesAndLooksUpOnTheSurface)
{
  const nurbs_test::SurfaceFixture f = nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1),
                                                               nurbs_test::clamped(3, {}, 0, 2));
  nu_surface* srf = nurbs_test::buildSurface(f);
  nu_tss_obp ctx{};
  nu_tss_obp_init(O(srf), &ctx);
  std::vector<std::array<double, 3>> corners;
  const std::vector<nurbs_test::Uv> uv = {{0, 0}, {1, 0}, {1, 2}, {0, 2}};
  // The vertices get true surface points, because the check below compares the corners with the
  // surface as well as the vertices made by cuts.
  for (const auto& p : uv) corners.push_back(nurbs_test::pointOn(srf, p[0], p[1]));
  nurbs_test::TssMesh m = nurbs_test::buildTssMesh(uv, {{0, 1, 2, 3}}, O(srf), corners);
  const std::vector<double> us = {0, 0.25, 0.5, 0.75, 1}, vs = {0, 0.5, 1, 1.5, 2};
  // Indices 0 and 4 are the domain's borders, so three lines are cut in each direction. The u cuts
  // leave 4 strips, and each v line then has to cut all of them, giving 4 * 4 = 16 cells.
  for (int k = 1; k < 4; ++k) cutAll(m.mesh, &ctx, 0, us, k);
  for (int k = 1; k < 4; ++k) cutAll(m.mesh, &ctx, 1, vs, k);
  ASSERT_EQ(m.mesh->num_poly, 16);
  for (const nu_tss_poly* p : nurbs_test::polysOf(m.mesh)) {
    EXPECT_EQ(p->num_edge, 4);
    // A cell measures 0.25 by 0.5 in the parameter plane.
    EXPECT_NEAR(nurbs_test::uvArea(p), 0.125, 1e-12);
  }
  EXPECT_EQ(nu_tss_mesh_ref_to_tri(&ctx, nullptr, m.mesh), 16) << "one diagonal per rectangle";
  EXPECT_EQ(nu_check(O(m.mesh)), 0);
  int interior = 0;
  const nu_tss_edge* e = m.mesh->edge;
  for (int k = 0; k < m.mesh->num_edge; ++k, e = e->next) {
    ASSERT_EQ(e->owner->num_edge, 3);
    const nurbs_test::Vec3 P = nurbs_test::pointOn(srf, e->end[0].uv[0], e->end[0].uv[1]);
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(e->vert[0]->xyz[x], P[x], 1e-12) << "every vertex on the surface";
    if (e->twin) {
      ++interior;
      EXPECT_EQ(e->twin->twin, e);
      EXPECT_EQ(e->twin->vert[0], e->vert[1]);
    }
  }
  // Three inner lines of four pieces in two directions make 24 edges, the 16 diagonals bring them
  // to 40, and each is stored as two twinned edges, so 80 are expected.
  EXPECT_EQ(interior, 2 * (3 * 4 * 2 + 16)) << "grid lines and diagonals, both ways";
  nu_tss_mesh_eval* r = nu_tss_init_mesh_eval(m.mesh, O(srf), 2);
  ASSERT_NE(r, nullptr);
  for (double u : us)
    for (double v : vs) {
      const double at[2] = {u, v};
      double Q[3] = {};
      ASSERT_EQ(nu_tss_poly_uv_eval(r, at, Q), 0);
      const nurbs_test::Vec3 P = nurbs_test::pointOn(srf, u, v);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(Q[x], P[x], 1e-9) << "the mesh passes through its vertices";
    }
  // Between the vertices: the linear interpolation over the cell's
  // triangle, each cell cut from its (u min, v min) corner.
  for (double u = 0.01; u < 1; u += 0.0625)
    for (double v = 0.02; v < 2; v += 0.125) {
      const double at[2] = {u, v};
      double Q[3] = {};
      ASSERT_EQ(nu_tss_poly_uv_eval(r, at, Q), 0);
      // The cell's lower corner, with a and b as the position inside the cell from 0 to 1. For u =
      // 0.0725 and v = 0.02 the corner is (0, 0), a = 0.29 and b = 0.04.
      const double u0 = std::floor(u / 0.25) * 0.25, v0 = std::floor(v / 0.5) * 0.5;
      const double a = (u - u0) / 0.25, b = (v - v0) / 0.5;
      const nurbs_test::Vec3 A = nurbs_test::pointOn(srf, u0, v0), C = nurbs_test::pointOn(srf, u0 + 0.25, v0 + 0.5);
      // The diagonal runs from A to C. When a >= b the point lies on the u side and the third
      // corner is (u0 + 0.25, v0), otherwise it is (u0, v0 + 0.5).
      const nurbs_test::Vec3 B = a >= b ? nurbs_test::pointOn(srf, u0 + 0.25, v0) : nurbs_test::pointOn(srf, u0, v0 + 0.5);
      for (int x = 0; x < 3; ++x) {
        const double expected = a >= b ? A[x] + a * (B[x] - A[x]) + b * (C[x] - B[x]) : A[x] + b * (B[x] - A[x]) + a * (C[x] - B[x]);
        EXPECT_NEAR(Q[x], expected, 1e-12) << "at " << u << ", " << v;
      }
    }
  nu_tss_dealloc_mesh_eval(&r);
  nu_tss_return_mesh(&m.mesh);
  nurbs_test::drop(srf);
}

}  // namespace
