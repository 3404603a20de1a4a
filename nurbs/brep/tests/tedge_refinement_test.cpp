#include "nurbs/brep/tedge_refinement.h"

#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/curves/knot_insertion.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nurbs_test::Vec3;

using TedgeRefinementTest = nurbs_test::KernelTest;

std::array<double, 2> domainOf(nu_ob* ob)
{
  std::array<double, 2> d{};
  nu_domain(ob, d.data());
  return d;
}

// The shared edge x = 1 of two unit squares (t along y, the second face's
// twin running against it) refined at vertex points t = 0.3 and 0.6, with
// a point without vertex id between them and one at the edge's end.
TEST_F(TedgeRefinementTest, TwoInnerVertexPointsGiveThreePiecesOnBothSides)
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  nu_face* F0 = shell->face;
  nu_face* F1 = F0->next;
  nu_tedge* T = F0->ob->te0->next;  // from (1, 0) to (1, 1)
  ASSERT_TRUE(T->edge && T->twin);
  nu_tedge* W = T->twin;
  nu_tedge* before = T->prev;
  nu_tedge* after = T->next;

  struct Pt {
    double t;
    int vid;
  };
  const std::vector<Pt> pts = {{0.3, 5}, {0.45, 0}, {0.6, 6}, {1.0, 7}};
  nu_tefxdp* ring = nullptr;
  std::vector<nu_tefxdp*> made;
  for (const Pt& p : pts) {
    const double P[3] = {1, p.t, 0}, uv4[4] = {1, p.t, 0, p.t};
    made.push_back(nu_bld_tefxdp(ring, p.vid, P, uv4, p.t, p.t, -p.t, nullptr, nullptr));
    if (!ring) ring = made.back();
  }
  nu_tefxdh* head = nu_bld_tefxdh(nu_bld_tefxde(nullptr, T, ring));
  int status = 0;
  nu_te_refine(head, &status);
  ASSERT_EQ(status, 0);

  // Boundary order on the first face: the piece before 0.3, the piece up
  // to 0.6, then T with the rest.
  nu_tedge* N1 = before->next;
  nu_tedge* N2 = N1->next;
  EXPECT_EQ(N2->next, T);
  EXPECT_EQ(T->next, after);
  EXPECT_EQ(made[0]->piece, N1);
  EXPECT_EQ(made[1]->piece, nullptr);
  EXPECT_EQ(made[2]->piece, N2);
  EXPECT_EQ(made[3]->piece, T);
  const std::vector<std::pair<nu_tedge*, std::array<double, 2>>> pieces = {
      {N1, {0, 0.3}}, {N2, {0.3, 0.6}}, {T, {0.6, 1}}};
  for (auto [piece, range] : pieces) {
    ASSERT_TRUE(piece->edge);
    const auto d = domainOf(piece->edge);
    EXPECT_NEAR(d[0], range[0], 1e-12);
    EXPECT_NEAR(d[1], range[1], 1e-12);
    // The twin's piece runs against the same stretch: pedge on [-t1, -t0].
    ASSERT_TRUE(piece->twin);
    EXPECT_EQ(piece->twin->twin, piece);
    const auto tw = domainOf(piece->twin->pedge);
    EXPECT_NEAR(tw[0], -range[1], 1e-12);
    EXPECT_NEAR(tw[1], -range[0], 1e-12);
    for (double f : {0.0, 0.5, 1.0}) {
      const double t = range[0] + f * (range[1] - range[0]);
      double uv[3] = {};
      nu_eval1_0(-t, piece->twin->pedge, uv);
      EXPECT_NEAR(uv[0], 0, 1e-12);
      EXPECT_NEAR(uv[1], t, 1e-12);
    }
  }
  EXPECT_LE(nurbs_test::maxPedgeEdgeGap(F0), 1e-12);
  // The twin's pieces in boundary order: W keeps the start of its run.
  EXPECT_EQ(W->next, N2->twin);
  EXPECT_EQ(N2->twin->next, N1->twin);
  EXPECT_EQ(N1->twin->owner, W->owner);
  (void)F1;

  nu_db_tefxdh(&head);
  nurbs_test::dropObject(shell);
}

// The shared edge with an inner knot at 0.5: a vertex point near it moves
// onto the knot when the edge moves less than NU_tol_dist there, else the
// division stays where the point is.
TEST_F(TedgeRefinementTest, ADivisionNearAnInnerKnotFallsOnTheKnotWhenTheCurveHardlyMoves)
{
  struct Row {
    const char* what;
    double t, expected;
  };
  for (const Row& row : {Row{"4e-7 past the knot", 0.5 + 4e-7, 0.5}, Row{"0.02 past the knot", 0.52, 0.52}}) {
    SCOPED_TRACE(row.what);
    nu_shell* shell = nurbs_test::twoFaceShell();
    nu_tedge* T = shell->face->ob->te0->next;
    ASSERT_EQ(T->edge->id, NU_CURVE_ID);
    ASSERT_EQ(nu_bs_add_kn(0.5, 1, reinterpret_cast<nu_curve*>(T->edge)->bs0), 1);
    nu_tedge* before = T->prev;
    const double P[3] = {1, row.t, 0}, uv4[4] = {1, row.t, 0, row.t};
    nu_tefxdp* p = nu_bld_tefxdp(nullptr, 5, P, uv4, row.t, row.t, -row.t, nullptr, nullptr);
    nu_tefxdh* head = nu_bld_tefxdh(nu_bld_tefxde(nullptr, T, p));
    int status = 0;
    nu_te_refine(head, &status);
    ASSERT_EQ(status, 0);
    nu_tedge* N = before->next;
    ASSERT_NE(N, T);
    EXPECT_EQ(p->piece, N);
    EXPECT_EQ(domainOf(N->edge)[1], row.expected);
    EXPECT_EQ(domainOf(T->edge)[0], row.expected);
    EXPECT_EQ(p->t, row.expected);
    EXPECT_EQ(p->pt_tw, -row.expected);
    EXPECT_LE(nurbs_test::maxPedgeEdgeGap(shell->face), 1e-6);
    nu_db_tefxdh(&head);
    nurbs_test::dropObject(shell);
  }
}

}  // namespace
