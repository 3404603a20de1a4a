/*
 * Exports small meshes in two forms, flat index arrays and lists of line curves, and compares each
 * with the uv points and loops the mesh was built from. The array test repeats the export on one
 * mesh, with and without scaling the parameters and with and without the end records, and frees
 * the arrays after each round. The curve test walks each polygon's edges and its curve's splines
 * in step, in uv for mode 2 and in 3-D for mode 3.
 */
#include "nurbs/builtin_tess/tss_mesh_export.h"

#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TssMeshExportTest = nurbs_test::KernelTest;

TEST_F(TssMeshExportTest, IndexArraysFollowTheLists)
{
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());  // domain [0, 4] x [0, 2]
  auto m = nurbs_test::buildTssMesh({{0, 0}, {4, 0}, {4, 2}, {1, 1}}, {{0, 1, 2}, {0, 2, 3}}, O(cyl));
  // buildTssMesh has already numbered the vertices 0 to 3, so without this the flag check below
  // would pass even if the export left the flags alone. Only the first round starts from 99.
  for (nu_tss_vert* v : m.verts) v->flag = 99;
  for (int normalise : {0, 1}) {
    for (bool withEnds : {false, true}) {
      int nv = 0, np = 0, nc = 0;
      nu_tss_vert** verts = nullptr;
      nu_tss_end* ends = nullptr;
      int *starts = nullptr, *sizes = nullptr, *cv = nullptr;
      double *cu = nullptr, *cvv = nullptr;
      // Passing null for the ends leaves that array out.
      ASSERT_EQ(nu_tss_vlist_vpar(O(cyl), m.mesh, &nv, &verts, withEnds ? &ends : nullptr, &np, &starts, &sizes,
                                  &nc, &cv, &cu, &cvv, normalise),
                0);
      ASSERT_EQ(nv, 4);
      ASSERT_EQ(np, 2);
      // Corners are counted per polygon, so vertices 0 and 2 appear twice: 3 + 3 = 6 corners for 4
      // vertices.
      ASSERT_EQ(nc, 6);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(verts[k], m.verts[static_cast<std::size_t>(k)]);
        EXPECT_EQ(verts[k]->flag, k);
      }
      const int corners[6] = {0, 1, 2, 0, 2, 3};
      const double u[4] = {0, 4, 4, 1}, v[4] = {0, 0, 2, 1};
      for (int p = 0; p < 2; ++p) {
        // Polygon p owns the corners from starts[p] on, sizes[p] of them; polygon 1 has corners 3,
        // 4 and 5.
        EXPECT_EQ(starts[p], 3 * p);
        EXPECT_EQ(sizes[p], 3);
      }
      for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(cv[c], corners[c]);
        // Normalising divides by the domain lengths 4 and 2, so the last corner, vertex 3 at (1,
        // 1), becomes (0.25, 0.5).
        EXPECT_DOUBLE_EQ(cu[c], normalise ? u[corners[c]] / 4 : u[corners[c]]);
        EXPECT_DOUBLE_EQ(cvv[c], normalise ? v[corners[c]] / 2 : v[corners[c]]);
        if (withEnds) {
          // The end records keep the raw parameter even when cu is normalised.
          EXPECT_EQ(ends[c].uv[0], u[corners[c]]);
        }
      }
      if (withEnds) {
        // The arrays go but the vertices stay with the mesh, which the next round exports again.
        nu_tss_vlist_vpar_dealloc(nv, &verts, &ends, np, &starts, &sizes, nc, &cv, &cu, &cvv);
      } else {
        nu_tss_vlist_dealloc(nv, &verts, np, &starts, &sizes, nc, &cv, &cu, &cvv);
      }
      EXPECT_EQ(verts, nullptr);
      EXPECT_EQ(cu, nullptr);
    }
  }
  nu_tss_return_mesh(&m.mesh);
  nurbs_test::drop(cyl);
}

TEST_F(TssMeshExportTest, PolygonsAsLineCurves)
{
  // A mesh without polygons gives an empty list, not null, and that list still has to be freed.
  nu_tss_mesh* empty = nu_tss_fetch_mesh(1, 1, 1);
  nu_crvs_list* none = nu_tss_mesh_crvL_linear(2, empty);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->n, 0);
  nu_db_crvl(&none);
  nu_tss_return_mesh(&empty);

  // The 3-D points differ from the uv: the two modes pick their own.
  auto m = nurbs_test::buildTssMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}}, nullptr,
                                    {{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}});
  for (int mode : {2, 3}) {
    nu_crvs_list* list = nu_tss_mesh_crvL_linear(mode, m.mesh);
    ASSERT_EQ(list->n, 2);
    nu_crvs* node = list->crvs0;
    for (int p = 0; p < 2; ++p, node = node->next) {
      nu_curve* crv = node->crv;
      EXPECT_EQ(crv->dim, mode == 2 ? 2 : 3);
      EXPECT_EQ(crv->nbs, 3);
      EXPECT_EQ(crv->form, -1);
      nu_spline* bs = crv->bs0;
      // Splines follow the loop order, so bs moves on once per edge.
      for (nu_tss_edge* e : m.edges[static_cast<std::size_t>(p)]) {
        double dom[2], P[3] = {}, Q[3] = {};
        nu_domain(O(bs), dom);
        nu_eval1_0(dom[0], O(bs), P);
        nu_eval1_0(dom[1], O(bs), Q);
        for (int k = 0; k < crv->dim; ++k) {
          // The uv come from the edge's end record, the 3-D point from the vertex it shares with
          // other edges.
          EXPECT_NEAR(P[k], mode == 2 ? e->end[0].uv[k] : e->vert[0]->xyz[k], 1e-12);
          EXPECT_NEAR(Q[k], mode == 2 ? e->end[1].uv[k] : e->vert[1]->xyz[k], 1e-12);
        }
        bs = bs->next;
      }
    }
    nu_db_crvl(&list);
  }
  nu_tss_return_mesh(&m.mesh);

  // An edge of no length becomes a small circle about its start.
  for (int mode : {2, 3}) {
    // Corners 1 and 2 coincide in uv and in 3-D, so the second edge has no length in either mode.
    auto d = nurbs_test::polygonMesh({{0, 0}, {1, 0}, {1, 0}, {0, 1}});
    nu_crvs_list* list = nu_tss_mesh_crvL_linear(mode, d.mesh);
    nu_spline* circle = list->crvs0->crv->bs0->next;
    double dom[2], P[3] = {};
    nu_domain(O(circle), dom);
    for (double f : {0.0, 0.3, 0.7}) {
      nu_eval1_0(dom[0] + f * (dom[1] - dom[0]), O(circle), P);
      // The centre is (1, 0), with radius 0.001 in uv and 0.01 in 3-D.
      EXPECT_NEAR(std::hypot(P[0] - 1, P[1]), mode == 2 ? 0.001 : 0.01, 1e-12) << mode;
    }
    nu_db_crvl(&list);
    nu_tss_return_mesh(&d.mesh);
  }
}

}  // namespace
