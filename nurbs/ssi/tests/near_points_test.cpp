/*
 * Feeds hand-made inactive points at span corners to nu_xss_near_pts and checks which of them, if
 * any, becomes a reference point of the segment header. Each case builds both surfaces and their
 * trees, finds the span pair, hangs the inactive records on it in the order listed, and then makes
 * the call. The cases differ from the accepted first one in distance, tangency, closedness, corner
 * position, a segment already there, or a second candidate.
 */
#include "nurbs/ssi/near_points.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/ssi/bispan_trees.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using nurbs_test::ReferenceSurface;
using nurbs_test::SurfaceFixture;
using NearPointTest = nurbs_test::KernelTest;

SurfaceFixture flatGrid(int nu, int nv, const std::vector<double>& origin, const std::vector<double>& a,
                        const std::vector<double>& b)
{
  return nurbs_test::flatGrid("grid", nu, nv, origin, a, b);
}

// Only the form flags change; the geometry stays an open patch, so a different outcome can come
// from the flags alone.
SurfaceFixture closedBothWays(SurfaceFixture f)
{
  f.formu = f.formv = 1;
  return f;
}

// A: the square [0, 2]² at z = 0 in 2 x 2 spans (u = x, v = y). B, one
// span, passes through (x, y, lift) at (0.5, 0.25): steep or flat.
SurfaceFixture squareA() { return flatGrid(2, 2, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}); }
// The slope is 45 degrees against A: x and z both grow by u, so u = 0.5 gives (x, y, lift) at v =
// 0.25.
SurfaceFixture steepB(double lift, double x = 2, double y = 0)
{
  return flatGrid(1, 1, {x - 0.5, y - 0.5, lift - 0.5}, {1, 0, 1}, {0, 2, 0});
}
// Passes through the same point (2, 0, lift) as the default steepB but parallel to A, which leaves
// the angle between the surfaces as the only difference.
SurfaceFixture flatB(double lift) { return flatGrid(1, 1, {1.5, -0.5, lift}, {1, 0, 0}, {0, 2, 0}); }

// Parameters of the point on A and on B, with the corner or edge of each span it lies on; -1
// stands for none.
struct Inactive {
  double uA, vA;    // lower-left knots of A's span
  double pa[2], pb[2];
  int cornerA, edgeA, cornerB, edgeB;
};

std::vector<double> at(const SurfaceFixture& f, const double* uv)
{
  std::vector<double> p = ReferenceSurface(f).point(uv[0], uv[1]);
  p.resize(3);
  return p;
}

// The knots are compared exactly and the loops have no other exit, so u0 and v0 must be knot
// values of the surface, such as 1 and 0 for A's lower right span.
nu_snode* spanAt(nu_surface* s, double u0, double v0)
{
  nu_snode* n = s->node0;
  while (*n->u != u0) n = n->unext;
  while (*n->v != v0) n = n->vnext;
  return n;
}

nu_xssd* lonePoint(const std::vector<double>& V)
{
  auto* d = static_cast<nu_xssd*>(nu_al_loop(nullptr, nullptr, static_cast<int>(sizeof(nu_xssd))));
  for (int k = 0; k < 3; ++k) d->V[k] = V[static_cast<std::size_t>(k)];
  return d;
}

struct Case {
  std::string name;
  SurfaceFixture A, B;
  std::vector<Inactive> points;
  bool segmentThere;   // a point segment passes the corner
  int kept;            // index of the point that becomes the one reference point, -1 none
};

TEST_F(NearPointTest, CornerPointsAtOpenBoundaries)
{
  const double eps = 1e-3;
  // The span with lower-left knots (1, 0) has its corner 1 at u = 2, v = 0, an outer corner of A's
  // domain.
  const Inactive corner{1, 0, {2, 0}, {0.5, 0.25}, 1, -1, -1, -1};
  Inactive farther = corner;
  // The distance becomes sqrt(4e-4² + 5e-4²) = 6.4e-4, still under eps = 1e-3, so this point would
  // qualify alone and loses only to the closer one at 5e-4.
  farther.pb[1] = 0.25 + 2e-4;  // 4e-4 along y from the corner
  const std::vector<Case> cases = {
      {"corner on an open edge", squareA(), steepB(5e-4), {corner}, false, 0},
      {"too far apart", squareA(), steepB(2e-3), {corner}, false, -1},
      {"tangent surfaces", squareA(), flatB(5e-4), {corner}, false, -1},
      {"both closed both ways", closedBothWays(squareA()), closedBothWays(steepB(5e-4)), {corner}, false, -1},
      {"no corner", squareA(), steepB(5e-4), {{1, 0, {2, 0}, {0.5, 0.25}, -1, 1, -1, -1}}, false, -1},
      // Corner 3 of the span at (1, 0) is (1, 1), inside A's domain.
      {"inner corner", squareA(), steepB(5e-4, 1, 1), {{1, 0, {1, 1}, {0.5, 0.25}, 3, -1, -1, -1}}, false, -1},
      {"a segment passes there", squareA(), steepB(5e-4), {corner}, true, -1},
      {"the closer of two replaces", squareA(), steepB(5e-4), {farther, corner}, false, 1},
      {"the farther of two is dropped", squareA(), steepB(5e-4), {corner, farther}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* A = nurbs_test::buildSurface(c.A);
    nu_surface* B = nurbs_test::buildSurface(c.B);
    nu_Hspsp H{};
    H.srfA = A;
    H.srfB = B;
    H.eps = eps;
    int err = -1;
    // The trees must be in H before nu_xss_find_AB is asked for a pair.
    nu_xss_tree_prep(A, B, 0, eps, &H.treeA, &H.treeB, &err);
    ASSERT_EQ(err, 0);
    std::vector<nu_inactd*> made;
    for (const Inactive& p : c.points) {
      nu_spAspB* pair = nullptr;
      nu_xss_find_AB(&H, spanAt(A, p.uA, p.vA), B->node0, &pair);
      ASSERT_NE(pair, nullptr);
      nu_inactd* r = nu_bld_inactd(pair->inact0, pair);
      // The first record becomes the head of the pair's ring; later ones are built onto that ring
      // and leave the head alone.
      if (!pair->inact0) pair->inact0 = r;
      // Ids start at 7, so a reference point with a zeroed or foreign id can't match its source.
      r->V_id = static_cast<int>(made.size()) + 7;
      const std::vector<double> Va = at(c.A, p.pa), Vb = at(c.B, p.pb);
      for (int k = 0; k < 3; ++k) r->Va[k] = Va[static_cast<std::size_t>(k)], r->Vb[k] = Vb[static_cast<std::size_t>(k)];
      for (int k = 0; k < 2; ++k) r->pVa[k] = p.pa[k], r->pVb[k] = p.pb[k];
      r->dist = std::hypot(Va[0] - Vb[0], Va[1] - Vb[1], Va[2] - Vb[2]);
      r->cornerA = p.cornerA, r->edgeA = p.edgeA, r->cornerB = p.cornerB, r->edgeB = p.edgeB;
      made.push_back(r);
    }
    nu_xss_header hs{};
    if (c.segmentThere) {
      nu_xssd* x = lonePoint({2, 0, 2.5e-4});
      // The segment consists of one point, both its start and its end, halfway between A's corner
      // at z = 0 and B's point at z = 5e-4.
      hs.pseg0 = nu_bld_xss_ptseg(nullptr, x, x, 0, 0, 0, 0);
    }
    nu_xss_near_pts(&hs, &H);
    if (c.kept < 0) {
      EXPECT_EQ(hs.refpt0, nullptr);
    } else {
      ASSERT_NE(hs.refpt0, nullptr);
      const nu_xss_refpt* r = hs.refpt0;
      EXPECT_EQ(r->next, r) << "one reference point";
      // The kept index counts in the order of insertion, so with the farther point first the
      // expected survivor is 1.
      const nu_inactd* src = made[static_cast<std::size_t>(c.kept)];
      EXPECT_EQ(r->V_id, src->V_id);
      EXPECT_EQ(r->ptype, 0);
      EXPECT_DOUBLE_EQ(r->dist, src->dist);
      // The points lie on their surfaces at the kept parameters.
      const std::vector<double> Pa = at(c.A, r->pVa), Pb = at(c.B, r->pVb);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(r->Va[k], Pa[static_cast<std::size_t>(k)], 1e-12);
        EXPECT_NEAR(r->Vb[k], Pb[static_cast<std::size_t>(k)], 1e-12);
      }
      EXPECT_LT(r->dist, eps);
    }
    nu_db_Hsegs_contents(&hs);
    nu_db_Hspsp_contents(&H);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

// The last call passes real but zeroed headers, with no surfaces or trees, which must also leave
// no reference point.
TEST_F(NearPointTest, NullArguments)
{
  nu_xss_header hs{};
  nu_Hspsp H{};
  nu_xss_near_pts(nullptr, &H);
  nu_xss_near_pts(&hs, nullptr);
  nu_xss_near_pts(&hs, &H);
  EXPECT_EQ(hs.refpt0, nullptr);
}

}  // namespace
