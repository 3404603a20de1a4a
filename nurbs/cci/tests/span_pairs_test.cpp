/*
 * Compares pairs of plane Bezier pieces, expecting an answer code and a circular list of entries,
 * then checks how long the nodes of a piece's subdivision tree live. The entries are verified by
 * evaluating both pieces at the reported parameters.
 */
#include "nurbs/cci/span_pairs.h"
#include "nurbs/project/span_subdivision_trees.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/polynomial_spans.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using SpanPairTest = nurbs_test::KernelTest;

// A piece over [0, 1] owning a Bezier of the 2-D control points.
nu_ply* piece(const std::vector<double>& P)
{
  // Three points give m = 2 and the knots 0, 0, 1, 1: each end knot appears m times, not m + 1.
  const int m = static_cast<int>(P.size()) / 2 - 1;
  std::vector<double> K(static_cast<std::size_t>(m), 0.0);
  K.insert(K.end(), static_cast<std::size_t>(m), 1.0);
  nu_ply* ply = nu_bld_ply(2);
  ply->Bez = nu_bs_data(2, 0, m, 1, 0, 0, P.data(), K.data());
  return ply;
}

std::vector<nu_ccxd*> entries(const nu_ccxh& h)
{
  std::vector<nu_ccxd*> v;
  // An empty list has no first entry, and the loop below reads one before it tests.
  if (!h.data) return v;
  nu_ccxd* e = h.data;
  do {
    v.push_back(e);
    e = e->next;
  } while (e != h.data);
  return v;
}

struct PieceCase {
  std::string name;
  std::vector<double> A, B;
  int answer;            // of nu_ssx_tr
  int count;             // entries
  int intervalStarts;    // entries flagged as interval starts
};

TEST_F(SpanPairTest, PiecePairs)
{
  // In the coinciding stretch the pieces share x from 1 to 3, so s runs from 1/3 to 1 and t from 0
  // to about 0.732. The two ends are the two entries, and one is flagged as start.
  const std::vector<PieceCase> cases = {
      {"shared end turning away", {0, 0, 1, 1, 2, 0}, {2, 0, 3, -1, 4, 0}, -1, 1, 0},
      {"coinciding stretch", {0, 0, 1, 0, 2, 0, 3, 0}, {1, 0, 2, 0, 4, 0}, 1, 2, 1},
      {"transversal crossing", {0, 0, 1, 0.1, 2, 0.2}, {1, -1, 1.1, 0, 1.2, 1}, 0, 1, 0},
      {"parallel just apart", {0, 0, 2, 0}, {0, 2e-6, 2, 2e-6}, 0, 0, 0},
      {"two crossings", {0, 0, 1, 2, 2, 0}, {0, 0.5, 1, 0.5, 2, 0.5}, 0, 2, 0},
  };
  for (const PieceCase& c : cases) {
    nu_ply* A = piece(c.A);
    nu_ply* B = piece(c.B);
    nu_ccxh list{nullptr, 0, nullptr};
    int status = -1;
    EXPECT_EQ(nu_ssx_tr(&list, A, B, &status), c.answer) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    const auto found = entries(list);
    EXPECT_EQ(static_cast<int>(found.size()), c.count) << c.name;
    int starts = 0;
    for (nu_ccxd* e : found) {
      starts += e->flag == 1;
      double PA[2], PB[2];
      nu_eval_bs_0(e->s, A->Bez, PA);
      nu_eval_bs_0(e->t, B->Bez, PB);
      // Evaluated on each piece separately, so s and t must name the same place, not merely
      // plausible parameters.
      EXPECT_LT(std::hypot(PA[0] - PB[0], PA[1] - PB[1]), 10 * NU_tol_dist) << c.name;
    }
    EXPECT_EQ(starts, c.intervalStarts) << c.name;
    nu_db_ccxdl(&list.data);
    nu_db_ply(&A);
    nu_db_ply(&B);
  }
}

TEST_F(SpanPairTest, HeldNodesOutliveTheirRoot)
{
  nu_ply* A = piece({0, 0, 1, 2, 2, 0});
  int err = -1;
  nu_ss_tr* root = nu_tree_ply(A, &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(root->hold, 1);
  int status = -1;
  // Splitting the root creates the children; the left one ends at the middle, 0.5.
  nu_ss_tr_spl(root, A->Bez, &status);
  ASSERT_EQ(status, 0);
  nu_ss_tr* left = root->left;
  EXPECT_DOUBLE_EQ(left->t1, 0.5);
  // A held child is detached, not freed, when its root goes.
  nu_ss_tr_hold(left);
  // Freeing the piece takes its tree along. The held child survives, and its parent link is cut so
  // that it does not point to the freed root.
  nu_db_ply(&A);
  EXPECT_EQ(left->parent, nullptr);
  // Gives up the last hold, which frees the node and clears the pointer.
  nu_ss_tr_release(&left);
  EXPECT_EQ(left, nullptr);
}

}  // namespace
