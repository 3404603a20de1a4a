// Dividing a tedge and its twin at a point, the reversed copy of a cutting
// chain, and the loop operations that rebuild a face around a cut.

#include "nurbs/brep/boundary_splitting.h"
#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/face_merging.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/tedge_point_division.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/lines.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/tedge_continuity.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class BoundarySplittingTest : public KernelTest {};

using UV = std::array<double, 2>;

UV pedgeEnd(nu_tedge* te, int end)
{
  double d[2], P[3] = {};
  EXPECT_EQ(nu_domain(te->pedge, d), 0);
  if (end)
    EXPECT_GE(nu_evalb1_0(d[1], te->pedge, P), 0);
  else
    EXPECT_GE(nu_eval1_0(d[0], te->pedge, P), 0);
  return {P[0], P[1]};
}

double dist(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

Vec3 tedgeEnd3(nu_tedge* te, int end)
{
  const UV uv = pedgeEnd(te, end);
  return pointOn(nu_face_of_te(te)->srf, uv[0], uv[1]);
}

// Every loop of the face closes exactly: each pedge starts where the one
// before it ends.
void expectClosedLoops(nu_face* face)
{
  for (nu_boundary* b : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      EXPECT_EQ(te->owner, b);
      const UV e = pedgeEnd(te->prev, 1), s = pedgeEnd(te, 0);
      EXPECT_NEAR(e[0], s[0], 1e-12);
      EXPECT_NEAR(e[1], s[1], 1e-12);
    }
}

// A chain of line tedges through the uv points of the face's plane.
nu_boundary* chain(nu_face* face, const std::vector<UV>& uv, int btype = -1)
{
  nu_tedge* first = nullptr;
  for (std::size_t k = 0; k + 1 < uv.size(); ++k)
    nu_ring::appendToRing(first, lineTedge(face->srf, uv[k].data(), uv[k + 1].data()));
  return nu_bld_bnd(nullptr, nullptr, face, btype, first);
}

// The tedge of the face whose pedge ends at uv, dividing the tedge that
// passes through it.
nu_tedge* vertexAt(nu_face* face, UV uv)
{
  const Vec3 P = pointOn(face->srf, uv[0], uv[1]);
  nu_tedge* te = nullptr;
  double t = 0;
  int status = 0;
  EXPECT_GE(nu_q_pt_on_e_of_f(P.data(), face, &te, &t, &status), 1);
  nu_tedge* at = nu_te_div_at_pt(t, te, P.data(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(at, nullptr);
  return at;
}

// Activity of (u, v) in the face (1 inside).
int activity(nu_face* face, double u, double v) { return nu_q_f_uv_act(face, u, v, nullptr); }

// ----- division at a point ----------------------------------------------

struct TwinnedEdge {
  nu_shell* shell = twoFaceShell();
  nu_tedge* holder = nullptr;  // revedge 0, holds the edge
  nu_tedge* other = nullptr;   // revedge 1
  TwinnedEdge()
  {
    for (nu_tedge* te : tedgesOf(shell))
      if (te->twin && te->edge) holder = te;
    other = holder->twin;
  }
  ~TwinnedEdge() { dropObject(shell); }
};

TEST_F(BoundarySplittingTest, DivisionInsideATwinnedTedgeRepairsFourPieces)
{
  for (int side = 0; side < 2; ++side) {
    TwinnedEdge s;
    nu_tedge* te = side ? s.other : s.holder;
    int status = 0;
    const int gcon = nu_gcon_of_te(te, &status);
    ASSERT_GE(gcon, 1);
    const double P[3] = {1, 0.3, 0};
    nu_tedge* at = nu_te_div_at_pt(0.3, te, P, &status);
    ASSERT_EQ(at, te) << side;
    EXPECT_EQ(status, 0);
    EXPECT_LT(dist(tedgeEnd3(at, 1), {1, 0.3, 0}), 1e-9);
    EXPECT_LT(dist(tedgeEnd3(at->next, 0), {1, 0.3, 0}), 1e-9);
    std::vector<nu_tedge*> four;
    for (nu_tedge* x : tedgesOf(s.shell))
      if (x->twin) four.push_back(x);
    ASSERT_EQ(four.size(), 4u) << side;
    for (nu_tedge* x : four) {
      EXPECT_EQ(x->twin->twin, x);
      EXPECT_NE(nu_face_of_te(x), nu_face_of_te(x->twin));
      EXPECT_NE(x->edge == nullptr, x->twin->edge == nullptr);
      EXPECT_EQ(x->gcon, gcon);
      // Twins run against each other between the same two points.
      EXPECT_LT(dist(tedgeEnd3(x, 0), tedgeEnd3(x->twin, 1)), 1e-9);
      EXPECT_LT(dist(tedgeEnd3(x, 1), tedgeEnd3(x->twin, 0)), 1e-9);
    }
    for (nu_face* f : nu_ring::members(s.shell->face)) {
      EXPECT_EQ(tedgesOf(f).size(), 5u);
      EXPECT_LT(maxPedgeEdgeGap(f), 1e-9);
      expectClosedLoops(f);
    }
  }
}

TEST_F(BoundarySplittingTest, DivisionOfASeamDividesBothSidesOfOneFace)
{
  nu_face* face = cylinderFace();
  nu_tedge* te = nullptr;
  for (nu_tedge* x : tedgesOf(face))
    if (x->twin && x->edge) te = x;
  ASSERT_NE(te, nullptr);
  double d[2];
  ASSERT_EQ(nu_domain(te->edge, d), 0);
  const double t = 0.5 * (d[0] + d[1]);
  double P[4] = {};
  ASSERT_GE(nu_eval1_0(t, te->edge, P), 0);
  int status = 0;
  ASSERT_EQ(nu_te_div_at_pt(t, te, P, &status), te);
  EXPECT_EQ(status, 0);
  int twinned = 0;
  for (nu_tedge* x : tedgesOf(face))
    if (x->twin) {
      ++twinned;
      EXPECT_EQ(x->twin->twin, x);
      EXPECT_LT(dist(tedgeEnd3(x, 0), tedgeEnd3(x->twin, 1)), 1e-9);
    }
  EXPECT_EQ(twinned, 4);
  EXPECT_LT(maxPedgeEdgeGap(face), 1e-9);
  expectClosedLoops(face);
  dropObject(face);
}

TEST_F(BoundarySplittingTest, DivisionAtAVertexReturnsTheTedgeEndingThere)
{
  struct Row {
    int side;  // 0 the revedge 0 holder, 1 its reversed twin
    double t;
    bool self;  // the tedge itself, else its prev
  };
  const Row rows[] = {{0, 0, false}, {0, 1, true}, {1, 0, true}, {1, 1, false}, {0, 0.5 * 1e-10, false}};
  for (const Row& r : rows) {
    TwinnedEdge s;
    nu_tedge* te = r.side ? s.other : s.holder;
    const Vec3 P = pointOn(nu_face_of_te(s.holder)->srf, 1, r.t);
    int status = 0;
    nu_tedge* at = nu_te_div_at_pt(r.t, te, P.data(), &status);
    EXPECT_EQ(at, r.self ? te : te->prev) << r.side << " " << r.t;
    EXPECT_EQ(tedgesOf(s.shell).size(), 8u);
    EXPECT_LT(dist(tedgeEnd3(at, 1), P), 1e-9);
  }
}

TEST_F(BoundarySplittingTest, DivisionRefusesBadInputLeavingTheTedge)
{
  TwinnedEdge s;
  const double P[3] = {1, 1.5, 0};
  int status = 0;
  EXPECT_EQ(nu_te_div_at_pt(1.5, s.holder, P, &status), nullptr);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].routine, 6958);
  EXPECT_EQ(errors()[0].subcode, 1);
  EXPECT_EQ(errors()[0].category, 909);
  EXPECT_EQ(errors()[0].severity, 2);
  EXPECT_NE(status, 0);
  EXPECT_EQ(tedgesOf(s.shell).size(), 8u);
  EXPECT_EQ(s.holder->twin, s.other);

  // A tedge without any 3-D edge.
  nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_tedge* bare = face->ob->te0;
  nu_delete(&bare->edge);
  errors().clear();
  status = 0;
  EXPECT_EQ(nu_te_div_at_pt(0.5, bare, P, &status), nullptr);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].routine, 6958);
  EXPECT_EQ(errors()[0].subcode, 2);
  EXPECT_EQ(errors()[0].category, 909);
  dropObject(face);
}

TEST_F(BoundarySplittingTest, RecordsFollowTheirParameterToTheRightPiece)
{
  for (int side = 0; side < 2; ++side) {
    TwinnedEdge s;
    nu_tedge* te = side ? s.other : s.holder;
    const double P[3] = {1, 0.5, 0};
    int status = 0;
    ASSERT_EQ(nu_te_div_at_pt(0.5, te, P, &status), te);
    struct Case {
      double t;
      nu_tedge* want;
    };
    // The tedge keeps the part before the point in its own direction:
    // [0, 0.5] of the edge on the forward side, [0.5, 1] on the reversed.
    const Case cases[] = {{0.25, side ? te->next : te}, {0.75, side ? te : te->next}};
    for (const Case& c : cases) {
      nu_texV rec{te, c.t};
      nu_texV_te_div_upd(te, &rec);
      EXPECT_EQ(rec.te, c.want) << side << " " << c.t;
      EXPECT_EQ(rec.t, c.t);
    }
    nu_texV other{te->prev, 0.75};
    nu_texV_te_div_upd(te, &other);
    EXPECT_EQ(other.te, te->prev);
  }
}

TEST_F(BoundarySplittingTest, CurveEndMovesOnlyWhenFarther)
{
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  nu_curve* c = nu_crv_line_t2pt(0, 1, a, b, 3);
  const double near[3] = {1 + 1e-9, 0, 0};
  EXPECT_EQ(nu_crv_mod_soe(c, 1, 1e-6, near), 0);
  double P[4] = {};
  nu_evalb1_0(1, O(c), P);
  EXPECT_EQ(P[0], 1);
  const double moved[3] = {1, 2, 0};
  EXPECT_EQ(nu_crv_mod_soe(c, 1, 1e-6, moved), 1);
  nu_evalb1_0(1, O(c), P);
  EXPECT_NEAR(P[1], 2, 1e-12);
  EXPECT_EQ(nu_crv_mod_soe(c, 0, 0, a), 1);  // tol 0 always moves
  nu_db_crv(&c);
}

// ----- the reversed copy ------------------------------------------------------

TEST_F(BoundarySplittingTest, ReversedCopyRunsBackAlongTheChainAsItsTwins)
{
  const int types[][2] = {{0, 1}, {1, 0}, {-1, -1}};
  for (const auto& ty : types) {
    nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    nu_boundary* L = chain(face, {{1, 1}, {2, 1}, {2, 3}}, ty[0]);
    nu_box(O(L));
    nu_boundary* R = nu_cpy_rev_bnd_bseg(L);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->btype, ty[1]);
    EXPECT_EQ(R->owner, face);
    std::vector<nu_tedge*> l = nu_ring::members(L->te0), r = nu_ring::members(R->te0);
    ASSERT_EQ(r.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
      nu_tedge* T = l[1 - k];
      EXPECT_EQ(r[k]->twin, T);
      EXPECT_EQ(T->twin, r[k]);
      EXPECT_EQ(r[k]->edge, nullptr);
      EXPECT_EQ(r[k]->revedge, 1);
      EXPECT_EQ(r[k]->gcon, -2);
      EXPECT_EQ(T->gcon, -2);
      EXPECT_EQ(r[k]->owner, R);
      const UV rs = pedgeEnd(r[k], 0), te = pedgeEnd(T, 1);
      EXPECT_NEAR(rs[0], te[0], 1e-12);
      EXPECT_NEAR(rs[1], te[1], 1e-12);
    }
    ASSERT_NE(R->box, nullptr);
    EXPECT_EQ(R->box->min[0], L->box->min[0]);
    EXPECT_EQ(R->box->max[1], L->box->max[1]);
    nu_db_bnd(&L);
    nu_db_bnd(&R);
    dropObject(face);
  }
}

// ----- loops split, joined and slotted -----------------------------------------

// The face with the hole [1, 2]^2 cut along x = c from top to bottom:
// F keeps one side, the new face G after it the other.
struct CutFace {
  nu_face* F = faceWithHole();
  nu_face* G = nullptr;
  int result = 0;
  int status = 0;
  CutFace(double c, int flag, int shrink = 1)
  {
    nu_tedge* T1 = vertexAt(F, {c, 0});
    nu_tedge* T2 = vertexAt(F, {c, 4});
    nu_boundary* L2 = chain(F, {{c, 4}, {c, 0}});  // from T2's end to T1's
    nu_boundary* L1 = nu_cpy_rev_bnd_bseg(L2);
    result = nu_f_spl_bnd_t(flag, L1, L2, T1, T2, shrink, &status);
    EXPECT_EQ(L1->te0, nullptr);
    EXPECT_EQ(L2->te0, nullptr);
    nu_db_bnd(&L1);
    nu_db_bnd(&L2);
    G = F->next != F ? F->next : nullptr;
  }
  ~CutFace()
  {
    if (G) dropObject(G);
    dropObject(F);
  }
};

// Points of [0, 4]^2 away from the cut and the loops: the original face's
// activity is found in exactly one of the pieces.
void expectPartition(nu_face* original, nu_face* F, nu_face* G, double cut)
{
  for (double u = 0.25; u < 4; u += 0.5)
    for (double v = 0.25; v < 4; v += 0.5) {
      if (std::fabs(u - cut) < 0.1) continue;
      const int want = activity(original, u, v);
      const int inF = activity(F, u, v), inG = G ? activity(G, u, v) : 0;
      EXPECT_EQ(inF + inG, want) << u << " " << v;
    }
}

TEST_F(BoundarySplittingTest, SplittingOneLoopMakesTwoFacesAndMovesEnclosedHoles)
{
  struct Row {
    double cut;
    int flag;
    bool holeMoves;   // the hole ends in the new face
    bool rightInG;    // the part right of the cut is the new face's
  };
  // Without flag the new face gets the loop along L2 (the right side,
  // an outer loop); holes inside it go with it.
  const Row rows[] = {{3, 0, false, true}, {0.5, 0, true, true}, {3, 1, false, true}};
  for (const Row& r : rows) {
    nu_face* original = faceWithHole();
    CutFace c(r.cut, r.flag);
    ASSERT_EQ(c.result, 1);
    EXPECT_EQ(c.status, 0);
    ASSERT_NE(c.G, nullptr);
    EXPECT_EQ(c.G->prev, c.F);
    EXPECT_EQ(c.G->ftype, c.F->ftype);
    EXPECT_NE(c.G->srf, c.F->srf);
    const std::size_t fLoops = nu_ring::members(c.F->ob).size(), gLoops = nu_ring::members(c.G->ob).size();
    EXPECT_EQ(gLoops, r.holeMoves && r.flag == 0 ? 2u : 1u) << r.cut;
    EXPECT_EQ(fLoops + gLoops, 3u) << r.cut;
    EXPECT_EQ(c.F->ob->btype, 0);
    EXPECT_EQ(c.G->ob->btype, 0);
    EXPECT_EQ(activity(c.G, r.cut + 0.2, 3.5), r.rightInG ? 1 : 0);
    expectPartition(original, c.F, c.G, r.cut);
    expectClosedLoops(c.F);
    expectClosedLoops(c.G);
    // The two sides of the cut now lie in different loops.
    int cutPairs = 0;
    for (nu_tedge* te : tedgesOf(c.F))
      if (te->twin && nu_face_of_te(te->twin) == c.G) {
        EXPECT_EQ(te->gcon, 1);
        EXPECT_EQ(te->twin->gcon, 1);
        ++cutPairs;
      }
    EXPECT_EQ(cutPairs, 1);
    dropObject(original);
  }
}

TEST_F(BoundarySplittingTest, MergingTheTwoPiecesGivesBackTheOriginalLoops)
{
  for (double cut : {3.0, 0.5}) {
    nu_face* original = faceWithHole();
    // Unshrunk, so that both pieces keep the whole surface the loops of
    // either lie on (the merge takes B's pedges in A's parameters).
    CutFace c(cut, 0, 0);
    ASSERT_EQ(c.result, 1);
    nu_face* G = c.G;
    ASSERT_EQ(nu_f_merge_f_srf(c.F, &G), 1) << cut;
    EXPECT_EQ(G, nullptr);
    c.G = nullptr;
    EXPECT_EQ(c.F->next, c.F);
    std::vector<nu_boundary*> loops = nu_ring::members(c.F->ob);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0]->btype, 0);
    EXPECT_EQ(loops[1]->btype, 1);
    // The outer square keeps the two vertices the cut left; the hole is as
    // it was; no tedge of the cut remains.
    EXPECT_EQ(nu_ring::members(loops[0]->te0).size(), 6u);
    EXPECT_EQ(nu_ring::members(loops[1]->te0).size(), 4u);
    for (nu_tedge* te : tedgesOf(c.F)) EXPECT_EQ(te->twin, nullptr);
    expectPartition(original, c.F, nullptr, -9);
    expectClosedLoops(c.F);
    dropObject(original);
  }
}

TEST_F(BoundarySplittingTest, FacesMeetingOnlyAlongADomainSideAreNotMerged)
{
  nu_face* A = cylinderFace();
  nu_face* B = cylinderFace();
  // A's seam u = umin twinned with B's seam u = umax.
  nu_tedge *a = nullptr, *b = nullptr;
  for (nu_tedge* te : tedgesOf(A))
    if (nu_te_on_srf_e(te, A->srf) == 3) a = te;
  for (nu_tedge* te : tedgesOf(B))
    if (nu_te_on_srf_e(te, B->srf) == 1) b = te;
  ASSERT_TRUE(a && b);
  // Each leaves its own seam twin, both sides keeping an edge.
  for (nu_tedge* x : {a, b}) {
    nu_tedge* old = x->twin;
    ASSERT_NE(old, nullptr);
    if (!old->edge) old->edge = nu_copy(x->edge);
    if (!x->edge) x->edge = nu_copy(old->edge);
    old->twin = x->twin = nullptr;
  }
  a->twin = b;
  b->twin = a;
  a->gcon = b->gcon = 1;
  nu_face* keep = B;
  EXPECT_EQ(nu_f_merge_f_srf(A, &B), 0);
  EXPECT_EQ(B, keep);
  EXPECT_EQ(tedgesOf(A).size(), 4u);
  a->twin = b->twin = nullptr;
  dropObject(A);
  dropObject(B);
}

TEST_F(BoundarySplittingTest, SidesOfTheDomainAreFoundFromThePedge)
{
  nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  std::vector<nu_tedge*> tes = tedgesOf(face);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(nu_te_on_srf_e(tes[static_cast<std::size_t>(k)], face->srf), k);
  nu_boundary* inner = chain(face, {{1, 1}, {3, 1}});
  EXPECT_EQ(nu_te_on_srf_e(inner->te0, face->srf), -1);
  EXPECT_EQ(nu_te_on_srf_e(nullptr, face->srf), -1);
  nu_db_bnd(&inner);
  dropObject(face);
}

TEST_F(BoundarySplittingTest, AClosedChainTouchingAVertexCutsOutAFace)
{
  nu_face* F = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_tedge* T = vertexAt(F, {2, 0});
  // A counter-clockwise triangle from the vertex and its clockwise copy.
  nu_boundary* L = chain(F, {{2, 0}, {3, 2}, {1, 2}, {2, 0}}, 0);
  nu_boundary* Lr = nu_cpy_rev_bnd_bseg(L);
  int status = 0;
  ASSERT_EQ(nu_f_spl_bnd(0, L, Lr, T, T, &status), 1);
  EXPECT_EQ(status, 0);
  nu_face* G = F->next;
  ASSERT_NE(G, F);
  EXPECT_EQ(nu_ring::members(G->ob->te0).size(), 3u);  // the chain alone
  EXPECT_EQ(nu_q_bnd_type(G->ob), 0);
  EXPECT_EQ(nu_ring::members(F->ob->te0).size(), 8u);  // the square with the triangle inserted
  EXPECT_EQ(activity(G, 2, 1), 1);
  EXPECT_EQ(activity(F, 2, 1), 0);
  EXPECT_EQ(activity(F, 0.5, 3), 1);
  expectClosedLoops(F);
  expectClosedLoops(G);
  nu_db_bnd(&L);
  nu_db_bnd(&Lr);
  dropObject(G);
  dropObject(F);
}

TEST_F(BoundarySplittingTest, AClosedChainInsideMakesAHoleAndAFace)
{
  nu_face* F = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_boundary* outer = chain(F, {{1, 1}, {3, 1}, {2, 3}, {1, 1}}, 0);
  nu_boundary* hole = nu_cpy_rev_bnd_bseg(outer);
  int status = 0;
  ASSERT_EQ(nu_f_spl_new_loop(F, hole, outer, &status), 1);
  nu_face* G = F->next;
  ASSERT_NE(G, F);
  EXPECT_EQ(G->ob, outer);
  EXPECT_EQ(nu_ring::members(F->ob).size(), 2u);
  EXPECT_EQ(activity(F, 2, 2), 0);
  EXPECT_EQ(activity(G, 2, 2), 1);
  EXPECT_EQ(activity(F, 3.5, 3.5), 1);
  for (nu_tedge* te : nu_ring::members(hole->te0)) {
    EXPECT_EQ(te->gcon, 1);
    EXPECT_EQ(te->twin->gcon, 1);
  }
  dropObject(G);
  dropObject(F);
}

TEST_F(BoundarySplittingTest, ABridgeJoinsTheOuterLoopAndAHole)
{
  nu_face* F = faceWithHole();
  std::vector<nu_tedge*> outerTes = nu_ring::members(F->ob->te0);
  std::vector<nu_tedge*> holeTes = nu_ring::members(F->ob->next->te0);
  nu_tedge* T1 = outerTes[3];  // (0, 4) -> (0, 0)
  nu_tedge* T2 = holeTes[3];   // (2, 1) -> (1, 1)
  nu_boundary* L1 = chain(F, {{0, 0}, {1, 1}});
  nu_boundary* L2 = nu_cpy_rev_bnd_bseg(L1);
  ASSERT_EQ(nu_f_jn_bnds(L1, L2, T1, T2), 1);
  ASSERT_EQ(nu_ring::members(F->ob).size(), 1u);
  EXPECT_EQ(F->ob->btype, 0);
  EXPECT_EQ(nu_ring::members(F->ob->te0).size(), 10u);
  EXPECT_EQ(activity(F, 1.5, 1.5), 0);
  EXPECT_EQ(activity(F, 3, 3), 1);
  for (nu_tedge* te : tedgesOf(F))
    if (te->twin) {
      EXPECT_EQ(te->gcon, -2);
    }
  expectClosedLoops(F);
  nu_db_bnd(&L1);
  nu_db_bnd(&L2);
  dropObject(F);
}

TEST_F(BoundarySplittingTest, SlotsKeepTheirCutTedgesAsSlotPairs)
{
  // A slot hung from the corner (4, 0), and a free slot loop.
  nu_face* F = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_tedge* T = F->ob->te0;  // (0, 0) -> (4, 0)
  nu_boundary* L1 = chain(F, {{4, 0}, {3, 1}, {3, 2}});
  nu_boundary* L2 = nu_cpy_rev_bnd_bseg(L1);
  ASSERT_EQ(nu_f_add_bnd_slot(L1, L2, T), 1);
  EXPECT_EQ(nu_ring::members(F->ob->te0).size(), 8u);
  nu_db_bnd(&L1);
  nu_db_bnd(&L2);
  nu_boundary* M1 = chain(F, {{1, 1}, {2, 2}, {1, 3}});
  nu_boundary* M2 = nu_cpy_rev_bnd_bseg(M1);
  ASSERT_EQ(nu_f_add_slot_loop(F, M1, M2), 1);
  EXPECT_EQ(M2->te0, nullptr);
  ASSERT_EQ(nu_ring::members(F->ob).size(), 2u);
  EXPECT_EQ(F->ob->next, M1);
  EXPECT_EQ(M1->btype, 1);
  EXPECT_EQ(nu_ring::members(M1->te0).size(), 4u);
  int slots = 0;
  for (nu_tedge* te : tedgesOf(F))
    if (te->twin) {
      EXPECT_EQ(te->gcon, -2);
      EXPECT_EQ(nu_q_te_slot(te), 1);
      ++slots;
    }
  EXPECT_EQ(slots, 8);
  expectClosedLoops(F);
  nu_db_bnd(&M2);
  dropObject(F);
}

}  // namespace

// ----- classification failures -------------------------------------------------

// A loop operation whose classification fails after the splices: the
// square cut from (2, 0) up to (2, 4) while the split boundary has no box
// (a patched class slot). The result is 0 with the classification's status
// (7760, sub-code 1); the spliced loop stays with the face and the other
// loop goes to a face of its own after it, so every tedge keeps an owner:
// the two loops together are the square's halves, and freeing both faces
// leaves nothing.
class LoopClassificationFailureTest : public nurbs_test::PatchedClassTest<NU_BOUNDARY_ID> {};

nu_class_record loopSaved{};
nu_boundary* unboxedLoop = nullptr;
nu_mmbox* boxOfOtherLoops(nu_ob* ob)
{
  return reinterpret_cast<nu_boundary*>(ob) == unboxedLoop ? nullptr : loopSaved.box(ob);
}

TEST_F(LoopClassificationFailureTest, ASplitWhoseLoopCannotBeClassifiedKeepsBothLoops)
{
  nu_face* F = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_tedge* T1 = vertexAt(F, {2, 0});
  nu_tedge* T2 = vertexAt(F, {2, 4});
  nu_boundary* L2 = chain(F, {{2, 4}, {2, 0}});
  nu_boundary* L1 = nu_cpy_rev_bnd_bseg(L2);
  loopSaved = saved_;
  unboxedLoop = T1->owner;
  record_->box = boxOfOtherLoops;
  int status = 0;
  EXPECT_EQ(nu_f_spl_bnd_t(0, L1, L2, T1, T2, 0, &status), 0);
  *record_ = saved_;
  EXPECT_EQ(status, 7760);
  ASSERT_FALSE(errors().empty());
  EXPECT_EQ(errors().back().routine, 7760);
  EXPECT_EQ(errors().back().subcode, 1);
  EXPECT_EQ(L1->te0, nullptr);
  EXPECT_EQ(L2->te0, nullptr);
  nu_db_bnd(&L1);
  nu_db_bnd(&L2);
  nu_face* G = F->next;
  ASSERT_NE(G, F);
  // Each face holds one closed loop of one half, the cut between them.
  std::vector<double> xs;
  for (nu_face* f : {F, G}) {
    ASSERT_EQ(nu_ring::members(f->ob).size(), 1u);
    expectClosedLoops(f);
    double lo = 9, hi = -9;
    for (nu_tedge* te : nu_ring::members(f->ob->te0)) {
      const UV p = pedgeEnd(te, 0);
      lo = std::min(lo, p[0]), hi = std::max(hi, p[0]);
    }
    xs.push_back(lo), xs.push_back(hi);
    EXPECT_EQ(nu_ring::members(f->ob->te0).size(), 4u);
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<double>{0, 2, 2, 4}));
  G->next = G->prev = G;
  F->next = F->prev = F;
  dropObject(G);
  dropObject(F);
}
