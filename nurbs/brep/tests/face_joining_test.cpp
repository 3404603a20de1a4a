// Joining two faces along the boundary edges they share: overlap pieces,
// twins, cut tedges, trued-up vertices, test mode and the callbacks.

#include "nurbs/brep/face_joining.h"
#include "nurbs/brep/tedge_overlap.h"
#include "nurbs/brep/vertex_true_up.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/tests/point_lists.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nurbs_test;

class FaceJoiningTest : public KernelTest {};

// The rectangle [x0, x0 + w] x [y0, y0 + h] of the plane z = 0 as a face
// bounded counter-clockwise from its lower left corner (tedge 3, the left
// side, runs downwards); every tedge gets e_tol.
nu_face* rectangle(double x0, double y0, double w, double h, double e_tol = 0)
{
  nu_surface* srf = planeSurface({x0, y0, 0}, {1, 0, 0}, {0, 1, 0}, 0, w, 0, h);
  nu_boundary* b = polygonBoundary(srf, {{0, 0}, {w, 0}, {w, h}, {0, h}}, 0);
  for (nu_tedge* te : nu_ring::members(b->te0)) te->e_tol = e_tol;
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, b);
}

nu_tedge* side(nu_face* f, int k) { return tedgesOf(f)[k]; }

Vec3 at(nu_tedge* te, double t)
{
  double P[3] = {};
  nu_eval1_0(t, O(te), P);
  return {P[0], P[1], P[2]};
}

Vec3 startOf(nu_tedge* te)
{
  double d[2];
  nu_domain(O(te), d);
  return at(te, d[0]);
}

double distance(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

TEST_F(FaceJoiningTest, OverlapsOfTwoRightAngledEdges)
{
  // A is the unit square; B stands right of it, its left side running from
  // y0 + h down to y0 along x = 1.
  struct Case {
    double y0, h;
    int pairs, tedgesA, tedgesB;
    Vec3 twinStart;  // A-side start of the twinned piece of B
    bool reversedB = false;  // B's left side runs against its edge
  } cases[] = {
      {0, 1, 1, 4, 4, {1, 1, 0}},          // the whole edge: twins without a cut
      {-1, 3, 1, 4, 6, {1, 1, 0}},         // A covers B's middle third
      {-1, 3, 1, 4, 6, {1, 1, 0}, true},
      {0.5, 1, 1, 5, 5, {1, 1, 0}},        // staggered: each cut once at the other's end
      {0.5, 1, 1, 5, 5, {1, 1, 0}, true},
      {1, 1, 0, 4, 4, {}},                 // only a vertex in common
      {-2, 1, 0, 4, 4, {}},                // apart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y0 " << c.y0 << " h " << c.h << (c.reversedB ? " reversed" : ""));
    nu_face* A = rectangle(0, 0, 1, 1);
    nu_face* B = rectangle(1, c.y0, 1, c.h);
    if (c.reversedB) {
      nu_tedge* left = side(B, 3);
      nu_crv_rev_dir(reinterpret_cast<nu_curve*>(left->edge));
      left->revedge = 1;
      ASSERT_EQ(nu_check(O(left)), 0);
    }
    double dev = -1;
    EXPECT_EQ(jxw_join_face_face(A, B, 1e-6, 1e-6, 0, 5, 0, &dev, nullptr, nullptr, nullptr, nullptr), c.pairs);
    EXPECT_GE(dev, 0);
    EXPECT_LT(dev, 1e-9);
    EXPECT_EQ(tedgesOf(A).size(), static_cast<std::size_t>(c.tedgesA));
    EXPECT_EQ(tedgesOf(B).size(), static_cast<std::size_t>(c.tedgesB));
    int twins = 0;
    for (nu_tedge* te : tedgesOf(B)) {
      EXPECT_EQ(nu_check(O(te)), 0);
      if (!te->twin) continue;
      ++twins;
      EXPECT_EQ(te->twin->twin, te);
      EXPECT_EQ(nu_face_of_te(te->twin), A);
      // A keeps the edge (a tie in e_tol); B runs against it.
      EXPECT_EQ(te->edge, nullptr);
      EXPECT_NE(te->twin->edge, nullptr);
      EXPECT_EQ(te->revedge, 1);
      EXPECT_EQ(te->gcon, 1);  // one plane: no crease
      EXPECT_LT(distance(startOf(te), c.twinStart), 1e-12);
    }
    EXPECT_EQ(twins, c.pairs);
    for (nu_tedge* te : tedgesOf(A)) EXPECT_EQ(nu_check(O(te)), 0);
    dropObject(A);
    dropObject(B);
  }
}

// The unit square of the plane z = 0 bounded by one closed tedge running
// counter-clockwise from the origin.
nu_face* loopFace(int flipnorm)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  PointList uv(2, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  PointList xyz(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  nu_curve* loops[2] = {nu_crv_linear(xyz.get()), nu_crv_linear(uv.get())};
  for (nu_curve* c : loops) {  // the builder marks every polyline open
    nu_set_form_bs_invalid(c->bs0);
    nu_set_form_crv_invalid(c);
  }
  nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, O(loops[0]), 0, 0, -1, 1, O(loops[1]), 0, nullptr);
  return nu_bld_face(nullptr, nullptr, nullptr, srf, flipnorm, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, te));
}

TEST_F(FaceJoiningTest, CoincidingLoopsPairWhole)
{
  // Two faces on one square with opposite normals, as the two sides of a
  // flat pillow: their loops run the same way and pair without a cut.
  nu_face* A = loopFace(0);
  nu_face* B = loopFace(1);
  ASSERT_EQ(jxw_join_face_face(A, B, 1e-6, 1e-6, 0, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  nu_tedge* a = A->ob->te0;
  nu_tedge* b = B->ob->te0;
  EXPECT_EQ(tedgesOf(A).size(), 1u);
  EXPECT_EQ(tedgesOf(B).size(), 1u);
  EXPECT_EQ(a->twin, b);
  EXPECT_EQ(b->edge, nullptr);
  EXPECT_EQ(b->revedge, 0);
  // The square's corners are kinks of the edge.
  nu_o_check_allow_edge_kinks(1);
  nu_o_check_allow_pedge_kinks(1);
  EXPECT_EQ(nu_check(O(a)), 0);
  EXPECT_EQ(nu_check(O(b)), 0);
  nu_o_check_allow_edge_kinks(0);
  nu_o_check_allow_pedge_kinks(0);
  EXPECT_EQ(jxw_true_up_vertex(a, 0), 4);
  dropObject(A);
  dropObject(B);
}

TEST_F(FaceJoiningTest, VerticesAreTruedUp)
{
  // B lies 3e-5 to the right of A with looser edges: the joined vertices
  // move onto A's exact corners and B's tolerances grow to cover the gap.
  nu_face* A = rectangle(0, 0, 1, 1);
  nu_face* B = rectangle(1 + 3e-5, 0, 1, 1, 1e-5);
  ASSERT_EQ(jxw_join_face_face(A, B, 1e-4, 1e-4, 0, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  nu_tedge* right = side(A, 1);
  ASSERT_EQ(right->twin, side(B, 3));
  nu_tedge* bottom = side(B, 0);
  nu_tedge* top = side(B, 2);
  EXPECT_LT(distance(startOf(bottom), {1, 0, 0}), 1e-15);
  double d[2];
  nu_domain(O(top), d);
  EXPECT_LT(distance(at(top, d[1]), {1, 1, 0}), 1e-15);
  EXPECT_NEAR(bottom->e_tol, 1.0625 * 3e-5, 1e-12);
  EXPECT_NEAR(top->e_tol, 1.0625 * 3e-5, 1e-12);
  EXPECT_NEAR(side(B, 3)->e_tol, 1.0625 * 3e-5, 1e-12);
  // Both corners are now shared by four tedges.
  EXPECT_EQ(jxw_true_up_vertex(right, 0), 4);
  EXPECT_EQ(jxw_true_up_vertex(right, 1), 4);
  dropObject(A);
  dropObject(B);
}

TEST_F(FaceJoiningTest, TestModeChangesNothing)
{
  const double placements[][2] = {{0, 1}, {-1, 3}, {0.5, 1}};  // B's y0 and height
  for (const auto& [y0, h] : placements) {
    nu_face* A = rectangle(0, 0, 1, 1);
    nu_face* B = rectangle(1, y0, 1, h);
    nu_ob* copyA = nu_copy(O(A));
    nu_ob* copyB = nu_copy(O(B));
    EXPECT_EQ(jxw_join_face_face(A, B, 1e-6, 1e-6, 0, 10, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 1) << y0;
    EXPECT_EQ(nu_compare(O(A), copyA), 0) << y0;
    EXPECT_EQ(nu_compare(O(B), copyB), 0) << y0;
    for (nu_tedge* te : tedgesOf(A)) EXPECT_EQ(te->twin, nullptr);
    nu_delete(&copyA);
    nu_delete(&copyB);
    dropObject(A);
    dropObject(B);
  }
}

TEST_F(FaceJoiningTest, DegenerateCalls)
{
  nu_face* A = rectangle(0, 0, 1, 1);
  nu_face* B = rectangle(1, 0, 1, 1);
  EXPECT_EQ(jxw_join_face_face(nullptr, B, 1e-6, 1e-6, 0, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(jxw_join_face_face(A, A, 1e-6, 1e-6, 0, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  // A boundary of negative type is passed over.
  A->ob->btype = -1;
  EXPECT_EQ(jxw_join_face_face(A, B, 1e-6, 1e-6, 0, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  A->ob->btype = 0;
  EXPECT_EQ(jxw_join_face_face(A, B, 1e-6, 1e-6, 0, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  // Joined tedges are no longer free.
  EXPECT_EQ(jxw_join_face_face(A, B, 1e-6, 1e-6, 0, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  dropObject(A);
  dropObject(B);
}

struct Calls {
  int pre = 0, post = 0, splits = 0;
  int lastCount = -1;
  bool takeOver = false;
};

int preCall(void* user, nu_tedge*, nu_tedge*, int, int, int, int* counts, int (*matches)[3], double (*)[4],
            double (*)[4], double* max_dev, int* count)
{
  auto* c = static_cast<Calls*>(user);
  ++c->pre;
  if (!c->takeOver) return 0;
  counts[0] = counts[1] = 1;
  matches[0][0] = matches[1][0] = 0;
  *max_dev = 0;
  *count = 7;
  return 1;
}

void postCall(void* user, nu_tedge*, nu_tedge*, int, int, int, const int*, const int (*)[3], const double (*)[4],
              const double (*)[4], double, int count)
{
  auto* c = static_cast<Calls*>(user);
  ++c->post;
  c->lastCount = count;
}

void splitCall(void* user, nu_tedge*) { ++static_cast<Calls*>(user)->splits; }

TEST_F(FaceJoiningTest, Callbacks)
{
  {
    nu_face* A = rectangle(0, 0, 1, 1);
    nu_face* B = rectangle(1, -1, 1, 3);
    Calls calls;
    EXPECT_EQ(jxw_join_face_face(A, B, 1e-6, 1e-6, 0, 5, 0, nullptr, preCall, postCall, splitCall, &calls), 1);
    // Every free pair of tedges near each other is searched; B's left side
    // is cut once.
    EXPECT_GT(calls.pre, 0);
    EXPECT_EQ(calls.pre, calls.post);
    EXPECT_EQ(calls.splits, 1);
    dropObject(A);
    dropObject(B);
  }
  {
    // A pre-overlap callback that does the search itself decides the count.
    nu_face* A = rectangle(0, 0, 1, 1);
    nu_face* B = rectangle(1, 0, 1, 1);
    Calls calls;
    calls.takeOver = true;
    int counts[2], matches[2][3];
    double edge[2][4], pedge[2][4];
    EXPECT_EQ(jxw_get_te_overlap(side(A, 1), side(B, 3), counts, matches, edge, pedge, 1e-6, 1e-6, 0, 5, nullptr,
                                 nullptr, nullptr, preCall, postCall, &calls),
              7);
    EXPECT_EQ(calls.post, 0);
    calls.takeOver = false;
    EXPECT_EQ(jxw_get_te_overlap(side(A, 0), side(B, 3), counts, matches, edge, pedge, 1e-6, 1e-6, 0, 5, nullptr,
                                 nullptr, nullptr, preCall, postCall, &calls),
              0);
    EXPECT_EQ(calls.post, 1);
    EXPECT_EQ(calls.lastCount, 0);
    dropObject(A);
    dropObject(B);
  }
}

TEST_F(FaceJoiningTest, OverlapStretches)
{
  // A's right side covers the middle third of B's left side: B has three
  // pieces, the middle one matched, its boundaries at A's ends. Mode 1
  // tests points along the pedge spans instead of the eighths.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    nu_face* A = rectangle(0, 0, 1, 1);
    nu_face* B = rectangle(1, -1, 1, 3);
    int counts[2], matches[2][3];
    double edge[2][4], pedge[2][4], dev = -1;
    ASSERT_EQ(jxw_get_te_overlap(side(A, 1), side(B, 3), counts, matches, edge, pedge, 1e-6, 1e-6, mode, 3,
                                 nullptr, nullptr, &dev, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(matches[0][0], 2);
    EXPECT_EQ(matches[1][0], 0);
    EXPECT_EQ(matches[1][1], 1);
    EXPECT_EQ(matches[1][2], 0);
    const double expected[4] = {0, 1.0 / 3, 2.0 / 3, 1};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(edge[1][k], expected[k], 1e-9);
      EXPECT_NEAR(pedge[1][k], expected[k], 1e-9);
    }
    EXPECT_LT(dev, 1e-9);
    // B's bottom side lies away from A.
    EXPECT_EQ(jxw_get_te_overlap(side(A, 1), side(B, 0), counts, matches, edge, pedge, 1e-6, 1e-6, mode, 3,
                                 nullptr, nullptr, &dev, nullptr, nullptr, nullptr),
              0);
    dropObject(A);
    dropObject(B);
  }
}

}  // namespace
