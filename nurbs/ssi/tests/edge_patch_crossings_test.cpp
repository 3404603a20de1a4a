/*
 * Intersects the span edges of one surface with the patches of the other and checks each crossing
 * against an independent evaluation. The nu_xss_g_exbi_ searches leave rings of crossing records
 * on the candidates of the tree leaves; crossingsOf() collects them and turns their parameters
 * into points through reference surfaces built from the fixtures. A cylinder of radius 1 and a
 * tilted plane are used because their crossings can be counted by hand. The tests cover the full
 * search, the search for a single crossing, and an abort or empty trees.
 */
#include "nurbs/ssi/edge_patch_crossings.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/ssi/tests/prepared_trees.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;
using EdgePatchCrossingTest = nurbs_test::KernelTest;

// Used for preparing the trees and for the searches; the points are then compared with the looser
// 1e-5.
const double kEps = 1e-6;

// Radius 1 about z, 0 <= z <= 2: four quarter arcs in u, two rows in v.
SurfaceFixture cylinder4x2()
{
  SurfaceFixture f = nurbs_test::revolution("cylinder 4 x 2", 1, {0, 1, 2}, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}});
  f.stype = 2;
  return f;
}

// The plane z = 1.1 + 0.3 x + 0.2 y over [-2.1, 1.9] x [-1.7, 2.3] in
// 2 x 2 spans (inner grid lines x = -0.1 and y = 0.3); lift moves it up.
SurfaceFixture tiltedPlane(double lift = 0.0)
{
  const double x0 = -2.1, y0 = -1.7;
  // The corner lies on the plane at z = 1.1 - 0.63 - 0.34 = 0.13. Going 4 along x raises z by 0.3
  // * 4 = 1.2, going 4 along y by 0.2 * 4 = 0.8, so the whole grid stays on it.
  return nurbs_test::flatGrid("tilted plane", 2, 2, {x0, y0, 1.1 + 0.3 * x0 + 0.2 * y0 + lift}, {4, 0, 1.2},
                              {0, 4, 0.8});
}

// Height above the unlifted plane, measured along z and not at right angles to it.
double planeGap(const std::vector<double>& P) { return P[2] - 1.1 - 0.3 * P[0] - 0.2 * P[1]; }

// Two prepared trees over the fixtures, freed with the header.
struct Prepared : ssi_test::PreparedTrees {
  Prepared(SurfaceFixture a, SurfaceFixture b) : PreparedTrees(std::move(a), std::move(b), kEps) {}
};

// record points into a ring owned by the trees, so a Crossing must not outlive the Prepared it
// came from.
struct Crossing {
  std::vector<double> onEdge, onPatch;  // evaluated by the reference surfaces
  const nu_csxd_eps* record;
};

std::vector<double> at(const ReferenceSurface& ref, const nu_surface* s, const double* uv)
{
  // The flags tell the evaluator that u or v has reached the value at noden, the end of the
  // domain, where no further span begins. Entry [0][0] is the point itself, without derivatives.
  return ref.evaluate(uv[0], uv[1], 0, 0, uv[0] >= *s->noden->u, uv[1] >= *s->noden->v)[0][0];
}

double distance(const std::vector<double>& a, const std::vector<double>& b)
{
  double d = 0;
  for (std::size_t k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(d);
}

// Every crossing of the walk over one tree, each edge span and candidate
// pair seen at most once.
std::vector<Crossing> crossingsOf(Prepared& p, bool sideA)
{
  const ReferenceSurface refA(p.fa), refB(p.fb);
  const ReferenceSurface& walking = sideA ? refA : refB;
  const ReferenceSurface& other = sideA ? refB : refA;
  nu_surface* ws = sideA ? p.A : p.B;
  nu_surface* os = sideA ? p.B : p.A;
  std::vector<Crossing> out;
  std::set<std::pair<const void*, const void*>> pairs;
  for (nu_xss_node* L = nu_xss_tree_init_leaf(sideA ? p.H.treeA : p.H.treeB); L; L = nu_xss_tree_next_leaf(L))
    for (nu_xss_tnode* t = L->tnode0; t; t = t->next)
      for (int i = 0; i < 4; ++i) {
        // A null ring means that this edge does not cross the candidate patch.
        if (!t->ecsx[i]) continue;
        // Neighbouring leaves share an edge, so the key is the edge span and the patch node rather
        // than the leaf. A crossing recorded from both sides of an edge would repeat the key.
        EXPECT_TRUE(pairs.insert({L->eply[i], t->node}).second) << "an edge span met one patch twice";
        const nu_csxd_eps* x = t->ecsx[i];
        // The ring is circular and not empty here, so the test for the start comes after the step.
        do {
          double uv[2];
          // x->t runs along edge i only and has to be mapped to the walking surface's parameters,
          // while x->uv already belongs to the patch.
          nu_get_uv_from_t(L->snode, i, x->t, uv);
          out.push_back({at(walking, ws, uv), at(other, os, x->uv), x});
          x = x->next;
        } while (x != t->ecsx[i]);
      }
  return out;
}

TEST_F(EdgePatchCrossingTest, PlaneThroughCylinderFindsEveryEdgeCrossingOnceOnBothSurfaces)
{
  Prepared p(cylinder4x2(), tiltedPlane());
  int status = 0;
  nu_xss_g_exbi_all(&p.H, kEps, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(p.H.ve, nullptr);
  // Cylinder edges: the four lines at z = 1.4, 1.3, 0.8, 0.9 and the circle
  // z = 1 twice (0.3 x + 0.2 y = -0.1); plane edges: its inner lines x =
  // -0.1 and y = 0.3, each through the cylinder twice.
  const struct {
    bool sideA;
    std::size_t expected;
  } walks[] = {{true, 6}, {false, 4}};
  for (const auto& w : walks) {
    SCOPED_TRACE(w.sideA ? "edges of the cylinder" : "edges of the plane");
    const std::vector<Crossing> found = crossingsOf(p, w.sideA);
    // The cylinder's seam is both its first and its last u line. Finding it from both ends would
    // give 7 crossings instead of 6.
    EXPECT_EQ(found.size(), w.expected);
    for (std::size_t k = 0; k < found.size(); ++k) {
      const Crossing& c = found[k];
      EXPECT_LT(distance(c.onEdge, c.onPatch), 1e-5) << k;
      EXPECT_LT(distance(c.onEdge, std::vector<double>(c.record->C, c.record->C + 3)), 1e-5) << k;
      EXPECT_NEAR(c.record->dist, distance(std::vector<double>(c.record->C, c.record->C + 3),
                                           std::vector<double>(c.record->S, c.record->S + 3)),
                  1e-12);
      const std::vector<double>& onPlane = w.sideA ? c.onPatch : c.onEdge;
      const std::vector<double>& onCylinder = w.sideA ? c.onEdge : c.onPatch;
      EXPECT_NEAR(planeGap(onPlane), 0.0, 1e-5) << k;
      EXPECT_NEAR(std::hypot(onCylinder[0], onCylinder[1]), 1.0, 1e-5) << k;
      // Catches one crossing reported under two different edge spans or patches, which the pair
      // check in crossingsOf() cannot see.
      for (std::size_t l = 0; l < k; ++l) EXPECT_GT(distance(c.onEdge, found[l].onEdge), 1e-3) << k << " " << l;
    }
  }
}

TEST_F(EdgePatchCrossingTest, FindOneStopsAtTheFirstTransversalCrossing)
{
  // Lifted by 5, the plane is lowest over the cylinder at about z = 6.1 - 0.36 = 5.74, well above
  // its top at z = 2.
  const struct {
    std::string name;
    double lift;
    int found;
  } cases[] = {{"plane through the cylinder", 0.0, 1}, {"plane above the cylinder", 5.0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool sideA : {true, false}) {
      Prepared p(cylinder4x2(), tiltedPlane(c.lift));
      p.H.ve = nullptr;
      // found starts at a value that neither case expects, so the search has to write it even when
      // there is no crossing.
      int status = 0, found = -1;
      double uvA[2] = {-9, -9}, uvB[2] = {-9, -9};
      if (sideA)
        nu_xss_g_exbi_eA(&p.H, kEps, 1, &found, uvA, uvB, &status);
      else
        nu_xss_g_exbi_eB(&p.H, kEps, 1, &found, uvA, uvB, &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(found, c.found);
      // The walk stopped: only the ring holding the crossing was made.
      EXPECT_EQ(crossingsOf(p, sideA).size(), static_cast<std::size_t>(c.found));
      if (!found) continue;
      // Each point comes from its own surface and its own parameters, so their agreement shows
      // that uvA and uvB belong to the same crossing.
      const std::vector<double> PA = at(ReferenceSurface(p.fa), p.A, uvA);
      const std::vector<double> PB = at(ReferenceSurface(p.fb), p.B, uvB);
      EXPECT_LT(distance(PA, PB), 1e-5);
      EXPECT_NEAR(planeGap(PB), 0.0, 1e-5);
      EXPECT_NEAR(std::hypot(PA[0], PA[1]), 1.0, 1e-5);
    }
  }
}

// A nonzero answer from the abort hook asks the search to stop.
int askToStop() { return 1; }

TEST_F(EdgePatchCrossingTest, AbortAndEmptyTreesEndTheWalkCleanly)
{
  {
    Prepared p(cylinder4x2(), tiltedPlane());
    nu_check_abort_fn saved = nu_check_abort_func;
    nu_check_abort_func = askToStop;
    int status = 0;
    nu_xss_g_exbi_all(&p.H, kEps, &status);
    // The hook is global: it is restored before the checks so that a failure cannot leave later
    // tests aborting.
    nu_check_abort_func = saved;
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(crossingsOf(p, true).empty());
  }
  {
    // Far apart: no leaf may meet the other surface, so abort is never asked.
    Prepared p(cylinder4x2(), tiltedPlane(50.0));
    nu_check_abort_fn saved = nu_check_abort_func;
    nu_check_abort_func = askToStop;
    int status = 0;
    nu_xss_g_exbi_all(&p.H, kEps, &status);
    nu_check_abort_func = saved;
    // The hook would have asked to stop, so a status of 0 shows that it was not consulted.
    EXPECT_EQ(status, 0);
  }
  // A zeroed header has no trees to walk; the search still has to set found, from -1 to 0.
  nu_Hspsp empty{};
  int status = 0, found = -1;
  double uvA[2], uvB[2];
  nu_xss_g_exbi_eA(&empty, kEps, 1, &found, uvA, uvB, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 0);
}

}  // namespace
