/*
 * Exercises the tree that divides a multi-spline curve into ever smaller pieces, down to single
 * knot spans, and the function that advances a (u, v) point by a step. The tree tests build curves
 * with chosen span counts, split nodes on demand and check the leaves, boxes and deletion. The
 * step test needs no tree: it adds steps to points on a small plane and checks wrapping and
 * clamping.
 */
#include "nurbs/project/curve_span_trees.h"
#include "nurbs/project/parameter_step.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using CurveSpanTreeTest = nurbs_test::KernelTest;

// Builds a planar cubic with unit knot spans. The end knots appear three times, so spans = 2 gives
// the knots 0, 0, 0, 1, 2, 2, 2 and needs spans + 3 = 5 control points.
nu_spline* wave(int spans, double shift)
{
  std::vector<double> K = {0, 0};
  for (int i = 1; i < spans; ++i) K.push_back(i);
  K.insert(K.end(), 3, static_cast<double>(spans));
  K.insert(K.begin(), 0.0);
  std::vector<double> P;
  for (int i = 0; i < spans + 3; ++i) {
    P.push_back(shift + i);
    P.push_back(std::sin(1.3 * i + shift));
  }
  return nu_bs_data(2, 0, 3, spans, 0, 0, P.data(), K.data());
}

// A curve of splines with the given span counts, each starting where the
// previous one ends.
nu_curve* curveOf(const std::vector<int>& spans)
{
  nu_curve* crv = nullptr;
  double shift = 0;
  for (int n : spans) {
    nu_spline* bs = wave(n, shift);
    shift += n + 2;
    if (!crv)
      crv = nu_crv_bs(bs);
    else
      nu_crv_app_bs(crv, bs);
  }
  return crv;
}

void dropCurve(nu_curve* crv)
{
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

// Leaves reached by splitting everything, with their boxes checked against
// samples of their spans.
int walk(nu_scv_tr* node, int dim, int depth)
{
  nu_scv_tr* children[2];
  int n = 0;
  // A non-zero return means the node is a single span and cannot be split; the node then comes
  // back as its own only child. The recursion ends here, after sampling the span between its two
  // knots against the box.
  if (nu_scv_tr_spl(node, &n, children, dim)) {
    EXPECT_EQ(n, 1);
    EXPECT_EQ(children[0], node);
    nu_spline* bs = node->data->bs;
    const double a = *node->data->node->t, b = *node->data->node->next->t;
    EXPECT_LT(a, b);
    for (int i = 0; i <= 10; ++i) {
      double P[2];
      nu_eval_bs_0(a + (b - a) * i / 10, bs, P);
      for (int k = 0; k < 2; ++k) {
        EXPECT_GE(P[k], node->box->min[k] - 1e-12);
        EXPECT_LE(P[k], node->box->max[k] + 1e-12);
      }
    }
    return 1;
  }
  EXPECT_EQ(n, 2);
  // Splitting a node a second time must hand back the same children, so a repeated call neither
  // rebuilds nor duplicates the subtree.
  nu_scv_tr* again[2];
  nu_scv_tr_spl(node, &n, again, dim);
  EXPECT_EQ(again[0], children[0]);
  EXPECT_EQ(again[1], children[1]);
  EXPECT_LT(depth, 20);
  return walk(children[0], dim, depth + 1) + walk(children[1], dim, depth + 1);
}

TEST_F(CurveSpanTreeTest, SplittingReachesEverySpanOnceUnderItsBox)
{
  struct Case {
    std::vector<int> spans;
  };
  for (const Case& c : {Case{{1}}, Case{{5}}, Case{{2, 3, 1}}, Case{{1, 1, 4, 2}}}) {
    nu_curve* crv = curveOf(c.spans);
    nu_scv_tr* root = nu_scv_tr_init(crv);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->data->index, 1);
    int total = 0;
    for (int n : c.spans) total += n;
    // Each leaf counts as one, so the spans {2, 3, 1} must give 6 leaves.
    EXPECT_EQ(walk(root, 2, 0), total);
    nu_scv_tr_del(root, 2);
    dropCurve(crv);
  }
}

TEST_F(CurveSpanTreeTest, ThreeSplinesSplitIntoTwoAndOne)
{
  nu_curve* crv = curveOf({2, 3, 4});
  nu_scv_tr* root = nu_scv_tr_init(crv);
  EXPECT_EQ(root->data->node, nullptr);
  // The meaning of count depends on node. While node is null the tree node covers several splines
  // and count is their number, 3 here. Once node is set, count is the number of spans within one
  // spline: the second child holds the third spline alone, hence index 3 and count 4.
  EXPECT_EQ(root->data->count, 3);
  nu_scv_tr* children[2];
  int n = 0;
  EXPECT_EQ(nu_scv_tr_spl(root, &n, children, 2), 0);
  EXPECT_EQ(children[0]->data->node, nullptr);
  EXPECT_EQ(children[0]->data->count, 2);
  EXPECT_NE(children[1]->data->node, nullptr);
  EXPECT_EQ(children[1]->data->count, 4);
  EXPECT_EQ(children[1]->data->index, 3);
  // A busy child outlives the deletion of its root.
  children[1]->busy = 1;
  nu_scv_tr_del(root, 2);
  // Deleting the root cuts the link to the busy child, which would otherwise point to a deleted
  // parent. The child must then be deleted separately, once busy is cleared.
  EXPECT_EQ(children[1]->parent, nullptr);
  children[1]->busy = 0;
  nu_scv_tr_del(children[1], 2);
  dropCurve(crv);
}

TEST_F(CurveSpanTreeTest, AParameterStepWrapsPeriodicDirectionsAndClamps)
{
  auto f = nurbs_test::makeSurface("plane", 1, 1, 3, 0, nurbs_test::clamped(1, {1}, 0, 2),
                                   nurbs_test::clamped(1, {}, 0, 1));
  struct Case {
    std::string name;
    int formu;
    double uv[2], duv[2];
    bool boxed;
    double expected[2];
  };
  const double lo[2] = {0.25, 0.25}, hi[2] = {1.5, 0.75};
  const double* box[2] = {lo, hi};
  // The domain is [0, 2] by [0, 1]. In the periodic cases 1.5 + 3.25 = 4.75 loses two periods and
  // becomes 0.75, and 0.5 - 4.75 = -4.25 gains three and becomes 1.75. Without wrapping, 4.5 stops
  // at NU_tol_knot past the end, not at the end itself. With a box, 2.5 stops at the box limit
  // 1.5.
  const std::vector<Case> cases = {
      {"inside", 0, {0.5, 0.5}, {0.25, -0.25}, false, {0.75, 0.25}},
      {"past the domain", 0, {1.5, 0.5}, {3, -2}, false, {2 + NU_tol_knot, -NU_tol_knot}},
      {"periodic wrap", 2, {1.5, 0.5}, {3.25, 0}, false, {0.75, 0.5}},
      {"periodic wrap backwards", 2, {0.5, 0.5}, {-4.75, 0}, false, {1.75, 0.5}},
      {"clamped to the box", 0, {0.5, 0.5}, {2, 2}, true, {1.5, 0.75}},
  };
  for (const Case& c : cases) {
    f.formu = c.formu;
    nu_surface* s = nurbs_test::buildSurface(f);
    double uv[2] = {c.uv[0], c.uv[1]};
    nu_set_duv(uv, c.duv, c.boxed ? box : nullptr, s);
    EXPECT_NEAR(uv[0], c.expected[0], 1e-12) << c.name;
    EXPECT_NEAR(uv[1], c.expected[1], 1e-12) << c.name;
    nurbs_test::drop(s);
  }
}

}  // namespace
