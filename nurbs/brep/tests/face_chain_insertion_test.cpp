// Inserting chains of new tedges into a face: splits, new faces inside
// closed chains, slots, bridges to holes, and the refit of a tedge's edge
// end onto its pedge's surface image.

#include "nurbs/brep/face_chain_insertion.h"
#include "nurbs/brep/boundary_splitting.h"
#include "nurbs/brep/crossing_records.h"
#include "nurbs/brep/curve_on_face.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/lines.h"
#include "nurbs/brep/tests/face_cut_checks.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class FaceChainInsertionTest : public KernelTest {};

using Polyline = std::vector<UV>;

const Polyline kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};

// A chain of line tedges through the uv points of the face's plane, owned
// by the face and in none of its rings.
nu_boundary* chainOn(nu_face* face, const Polyline& uv)
{
  nu_tedge* first = nullptr;
  for (std::size_t k = 0; k + 1 < uv.size(); ++k)
    nu_ring::appendToRing(first, lineTedge(face->srf, uv[k].data(), uv[k + 1].data()));
  return nu_bld_bnd(nullptr, nullptr, face, -1, first);
}

// A crossing list with one inside record per chain, then an end record.
nu_cvxbnd* listOf(nu_face* face, const std::vector<Polyline>& chains)
{
  nu_cvxbnd* list = nullptr;
  double t = 0;
  for (const Polyline& c : chains) {
    nu_cvxbnd* r = nu_bld_cvxbnd(list, list ? list->prev : nullptr, t++, 0, nullptr, 0, 0);
    if (!list) list = r;
    r->bnd = chainOn(face, c);
  }
  nu_bld_cvxbnd(list, list->prev, t, 0, nullptr, 0, 2);
  return list;
}

int slotTedges(nu_face* first)
{
  int n = 0;
  for (nu_face* f : nu_ring::members(first))
    for (nu_tedge* te : tedgesOf(f)) n += te->gcon == -2;
  return n;
}

TEST_F(FaceChainInsertionTest, ChainsBecomeFacesSlotsAndBridges)
{
  struct Row {
    const char* name;
    Polyline hole;  // empty: none
    std::vector<Polyline> chains;
    int result, faces, joins, slots, boundariesOfFirst;
    int cutPairs;  // pairs left as the two sides of a cut in one loop (gcon -2)
    std::vector<std::pair<UV, int>> probes;
  };
  const Polyline hole = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
  const std::vector<Row> rows = {
      {"edge to edge", {}, {{{0, 2}, {4, 2}}}, 1, 1, 0, 0, 1, 0,
       {{{1, 3}, 0}, {{3, 3.9}, 0}, {{1, 1}, 1}, {{3.9, 0.1}, 1}}},
      {"from one tedge back to it", {}, {{{1, 0}, {2, 1}, {3, 0}}}, 1, 1, 0, 0, 1, 0,
       {{{2, 0.5}, 0}, {{2, 3}, 1}, {{0.5, 0.2}, 1}}},
      {"free end from the boundary", {}, {{{0, 2}, {2, 2}}}, 0, 0, 0, 1, 1, 1, {{{1, 3}, 0}, {{1, 1}, 0}, {{3, 2}, 0}}},
      {"free start to the boundary", {}, {{{2, 2}, {4, 2}}}, 0, 0, 0, 1, 1, 1, {{{3, 3}, 0}, {{3, 1}, 0}, {{1, 2}, 0}}},
      {"open chain inside", {}, {{{1, 1}, {3, 3}}}, 0, 0, 0, 1, 2, 1, {{{1, 3}, 0}, {{3, 1}, 0}}},
      {"closed counter-clockwise chain inside", {}, {{{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}}, 1, 1, 0, 0, 2, 0,
       {{{2, 2}, 1}, {{0.5, 0.5}, 0}, {{3.5, 3.5}, 0}}},
      {"closed clockwise chain inside", {}, {{{1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}}}, 1, 1, 0, 0, 2, 0,
       {{{2, 2}, 1}, {{0.5, 0.5}, 0}}},
      {"outer loop to a hole", hole, {{{0, 1.5}, {1, 1.5}}}, 0, 0, 1, 0, 1, 1, {{{0.5, 1}, 0}, {{3, 3}, 0}}},
      {"a second chain splits the new face", {}, {{{0, 2}, {4, 2}}, {{2, 0}, {2, 2}}}, 2, 2, 0, 0, 1, 0,
       {{{1, 3}, 0}, {{1, 1}, 1}, {{3, 1}, 2}}},
      {"a chain from a slot's tip to the boundary", {}, {{{0, 2}, {2, 2}}, {{2, 2}, {4, 2}}}, 1, 1, 0, 1, 1, 0,
       {{{1, 3}, 0}, {{3, 3}, 0}, {{1, 1}, 1}, {{3, 1}, 1}}},
      // At (0, 2) two tedges end: the left side and the slot's return; the
      // corner each chain leaves into picks one.
      {"up from a slot's root", {}, {{{0, 2}, {2, 2}}, {{0, 2}, {2, 4}}}, 1, 1, 0, 1, 1, 1,
       {{{0.5, 3.8}, 0}, {{3, 3}, 1}, {{1, 1}, 1}}},
      {"down from a slot's root", {}, {{{0, 2}, {2, 2}}, {{0, 2}, {2, 0}}}, 1, 1, 0, 1, 1, 1,
       {{{0.5, 0.2}, 0}, {{3, 3}, 1}, {{1, 3}, 1}}},
  };
  for (const Row& row : rows) {
    nu_face* face = polygonFace(kSquare, row.hole);
    nu_cvxbnd* list = listOf(face, row.chains);
    int nf = -1, nj = -1, ns = -1, status = 0;
    EXPECT_EQ(nu_f_spl_bsegs(face, list, &nf, &nj, &ns, &status), row.result) << row.name;
    EXPECT_EQ(status, 0) << row.name;
    EXPECT_EQ(nf, row.faces) << row.name;
    EXPECT_EQ(nj, row.joins) << row.name;
    EXPECT_EQ(ns, row.slots) << row.name;
    EXPECT_EQ(nu_ring::members(face).size(), std::size_t(row.faces + 1)) << row.name;
    EXPECT_EQ(nu_ring::members(face->ob).size(), std::size_t(row.boundariesOfFirst)) << row.name;
    EXPECT_EQ(slotTedges(face), 2 * row.cutPairs) << row.name;
    expectSoundFaces(face);
    expectPartition(face, row.probes, row.name);
    nu_dbl_cvxbnd(&list);
    nu_db_face_l(face);
  }
}

// The face kept by the record passed in is the one to the left of the cut.
TEST_F(FaceChainInsertionTest, TheFaceKeepsThePieceLeftOfTheChain)
{
  for (bool rightwards : {true, false}) {
    nu_face* face = polygonFace(kSquare);
    nu_cvxbnd* list = listOf(face, {rightwards ? Polyline{{0, 2}, {4, 2}} : Polyline{{4, 2}, {0, 2}}});
    int nf = 0, nj = 0, ns = 0, status = 0;
    ASSERT_EQ(nu_f_spl_bsegs(face, list, &nf, &nj, &ns, &status), 1);
    EXPECT_EQ(faceHolding(face, rightwards ? UV{2, 3} : UV{2, 1}), face) << rightwards;
    nu_dbl_cvxbnd(&list);
    nu_db_face_l(face);
  }
}

TEST_F(FaceChainInsertionTest, NothingToInsertAnswersMinusOne)
{
  nu_face* face = polygonFace(kSquare);
  nu_cvxbnd* list = nu_bld_cvxbnd(nullptr, nullptr, 0, 0, nullptr, 0, 2);
  nu_bld_cvxbnd(list, list, 1, 0, nullptr, 0, 2);
  int nf = 7, nj = 7, ns = 7, status = 0;
  EXPECT_EQ(nu_f_spl_bsegs(face, list, &nf, &nj, &ns, &status), -1);
  EXPECT_EQ(nf + nj + ns, 0);
  EXPECT_EQ(nu_f_spl_bsegs(face, nullptr, &nf, &nj, &ns, &status), -1);
  EXPECT_EQ(nu_f_spl_bsegs(nullptr, list, nullptr, nullptr, nullptr, &status), -1);
  EXPECT_EQ(tedgesOf(face).size(), 4u);
  nu_dbl_cvxbnd(&list);
  nu_db_face_l(face);
}

// ----- refit of an edge end --------------------------------------------

TEST_F(FaceChainInsertionTest, RefitMovesTheEdgeEndOntoThePedgeImage)
{
  nu_face* face = polygonFace(kSquare);
  for (int revedge : {0, 1})
    for (int end : {0, 1}) {
      // A pedge from (1, 1) to (3, 2) on [0, 1] (or [-1, 0] against the
      // edge) under an edge that misses its image by 0.1 at both ends.
      const double p[2] = {1, 1}, q[2] = {3, 2}, P[3] = {1.1, 0.9, 0}, Q[3] = {2.9, 2.1, 0};
      nu_curve* pedge = revedge ? nu_crv_line_t2pt(-1, 0, q, p, 2) : nu_crv_line_t2pt(0, 1, p, q, 2);
      nu_curve* edge = nu_crv_line_t2pt(0, 1, P, Q, 3);
      ASSERT_EQ(nu_set_deg_bs(edge->bs0, 3), 0);
      nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, O(edge), 0.0, revedge, -1, 1, O(pedge), 0.0, nullptr);
      nu_boundary* holder = nu_bld_bnd(nullptr, nullptr, face, -1, te);
      ASSERT_EQ(nu_refit_e_endpt(te, end), 0);
      // The pedge's end in the tedge's direction and the edge there.
      const double x = end ? (revedge ? 0 : 1) : (revedge ? -1 : 0);
      const double target[2][2] = {{1, 1}, {3, 2}};
      const double* want = target[(end != 0) != (revedge != 0) ? 1 : 0];
      double E[4] = {}, D[4] = {};
      ASSERT_GE(nu_eval1_1(revedge ? -x : x, O(edge), E, D), 0);
      EXPECT_NEAR(E[0], want[0], 1e-12) << revedge << end;
      EXPECT_NEAR(E[1], want[1], 1e-12) << revedge << end;
      // The edge leaves the end along the pedge's direction, (2, 1).
      EXPECT_NEAR(D[0] * 1 - D[1] * 2, 0, 1e-9) << revedge << end;
      EXPECT_GT(D[0], 0) << revedge << end;
      // The other end is untouched.
      double F[4] = {};
      ASSERT_GE(nu_eval1_0(1 - (revedge ? -x : x), O(edge), F), 0);
      const double* other = (end != 0) != (revedge != 0) ? P : Q;
      EXPECT_NEAR(F[0], other[0], 1e-12) << revedge << end;
      nu_db_bnd(&holder);
    }
  nu_tedge* bare = lineTedge(face->srf, std::array<double, 2>{0, 0}.data(), std::array<double, 2>{1, 0}.data());
  EXPECT_EQ(nu_refit_e_endpt(bare, 0), -1);  // in no face
  EXPECT_EQ(nu_refit_e_endpt(nullptr, 0), -1);
  nu_db_te(&bare);
  nu_db_face_l(face);
}

}  // namespace
