#include "nurbs/ssi/vertex_edge_queries.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/edge_patch_crossings.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/ssi/tests/prepared_trees.h"
#include "nurbs/ssi/vertex_edge_lookup.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

using VertexEdgeQueryTest = nurbs_test::KernelTest;

const double kEps = 1e-6;

// Calls fn for every vertex pair record of the data.
template <class Fn>
void forEachRecord(nu_xss_ve* ve, Fn fn)
{
  auto ring = [](void* head, auto&& visit) {
    auto* r = static_cast<nu_ve_knot*>(head);
    if (!r) return;
    do {
      visit(r);
      r = r->next;
    } while (r != head);
  };
  ring(ve->UA0, [&](nu_ve_knot* ua) {
    ring(ua->child, [&](nu_ve_knot* va) {
      ring(va->child, [&](nu_ve_knot* ub) {
        auto* vb = static_cast<nu_ve_vb*>(ub->child);
        if (!vb) return;
        nu_ve_vb* r = vb;
        do {
          fn(r);
          r = r->next;
        } while (r != vb);
      });
    });
  });
}

// A: z = 0 over [0, 2] x [0, 1] in 2 x 1 spans (edges x = 0, 1, 2 run in
// y). B: the plane y = 0.5 over x in [-0.3, 2.1], z in [-1, 1] in 2 x 2
// spans; its inner row line z = 0 lies in A and crosses A's three x edges.
struct FloorAndWall : ssi_test::PreparedTrees {
  FloorAndWall()
      : PreparedTrees(nurbs_test::flatGrid("floor", 2, 1, {0, 0, 0}, {2, 0, 0}, {0, 1, 0}),
                      nurbs_test::flatGrid("wall", 2, 2, {-0.3, 0.5, -1}, {2.4, 0, 0}, {0, 0, 2}), kEps)
  {
  }
};

TEST_F(VertexEdgeQueryTest, EdgeCrossingsOfTheFirstPassMoveToTheSecondReadFromB)
{
  FloorAndWall fw;
  nu_Hspsp& H = fw.H;
  int status = 0;
  nu_xss_g_exbi_all(&H, kEps, &status);
  ASSERT_EQ(status, 0);

  std::vector<double> crossingsX;
  forEachRecord(H.ve, [&](nu_ve_vb* r) {
    for (int da = 0; da < 2; ++da)
      for (int db = 0; db < 2; ++db) {
        // Whatever the first pass found, the second pass took over.
        EXPECT_EQ(r->EAxEB[da][db], nullptr);
        nu_ccxd_eps* ring = r->EBxEA[da][db];
        if (!ring) continue;
        EXPECT_EQ(nu_ve_q_flag(r, NU_VE_Q_EBEA + 2 * da + db), 1);
        EXPECT_EQ(da, 1);  // A's x edges run in v
        EXPECT_EQ(db, 0);  // B's row line runs in u
        nu_ccxd_eps* e = ring;
        do {
          // s on B's row line (u = (x + 0.3) / 1.2), t on A's edge (v = y = 0.5).
          EXPECT_NEAR(e->s, (e->A[0] + 0.3) / 1.2, 1e-6);
          EXPECT_NEAR(e->t, 0.5, 1e-6);
          EXPECT_NEAR(std::hypot(e->A[0] - e->B[0], e->A[1] - e->B[1], e->A[2] - e->B[2]), 0.0, 1e-6);
          crossingsX.push_back(e->A[0]);
          e = e->next;
        } while (e != ring);
      }
  });
  std::sort(crossingsX.begin(), crossingsX.end());
  ASSERT_EQ(crossingsX.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(crossingsX[static_cast<std::size_t>(k)], k, 1e-6);
}

TEST_F(VertexEdgeQueryTest, AnEdgeSharedByTwoCandidatesIsIntersectedForTheFirstOnly)
{
  // Both rows of the wall are candidates of each floor span and share the
  // row line z = 0 that crosses the floor's x edges: the later candidate
  // gets the ring the earlier one stored, and allocates nothing (the
  // allocation counter shows that no intersection ran).
  FloorAndWall fw;
  nu_Hspsp& H = fw.H;
  H.ve = static_cast<nu_xss_ve*>(nu_al_mem(sizeof(nu_xss_ve)));
  *H.ve = nu_xss_ve{};
  int reused = 0, computedRings = 0;
  for (nu_xss_node* LA = nu_xss_tree_init_leaf(H.treeA); LA; LA = nu_xss_tree_next_leaf(LA))
    for (int i = 0; i < 4; ++i) {
      // The ring each (span of B, edge) got when computed for this edge of A.
      std::map<std::pair<nu_snode*, int>, nu_ccxd_eps*> rings;
      for (nu_xss_tnode* t = LA->tnode0; t; t = t->next)
        for (int j = 0; j < 4; ++j) {
          nu_snode* across = nullptr;
          int acrossEdge = -1;
          bool metBefore = false;
          if (nu_get_neighbor_snode(H.srfB, t->node->snode, j, &across, &acrossEdge))
            for (nu_xss_tnode* e = LA->tnode0; e != t; e = e->next) metBefore = metBefore || e->node->snode == across;
          const long before = nurbs_test::allocations().allocations;
          int status = 0;
          nu_ccxd_eps* ring = nu_xss_exbi_eaeb(&H, LA, i, t, j, kEps, &status);
          ASSERT_EQ(status, 0);
          const long allocated = nurbs_test::allocations().allocations - before;
          if (metBefore) {
            EXPECT_EQ(allocated, 0) << "the shared edge was intersected again";
            EXPECT_EQ(ring, (rings[{across, acrossEdge}]));
            if (ring) ++reused;
          } else {
            rings[{t->node->snode, j}] = ring;
            if (ring) {
              EXPECT_GT(allocated, 0);
              ++computedRings;
            }
          }
        }
    }
  // Each floor span meets the row line on both of its x edges.
  EXPECT_EQ(reused, 4);
  EXPECT_EQ(computedRings, 4);
}

}  // namespace
