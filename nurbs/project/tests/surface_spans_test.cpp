/*
 * Checks the records that hold one surface span in several forms, the trees that subdivide a span
 * or a grid of spans, and the meeting of a curve span with a surface span. Most tests fetch a span
 * record from a small patch, derive a form or tree from it, and compare that with direct
 * evaluation of the surface. The forms and trees hang on their record, so deleting the record
 * releases them; the tests that move a form or keep a child must first detach it from that
 * release.
 */
#include "nurbs/project/surface_spans.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/power_form.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using SurfaceSpanTest = nurbs_test::KernelTest;

nu_surface* patchOf(int rat)
{
  // The empty inner knot lists make a single span, cubic in u over [1, 2] and quadratic in v over
  // [0, 0.5].
  return nurbs_test::buildSurface(nurbs_test::makeSurface("patch", 3, 2, 3, rat, nurbs_test::clamped(3, {}, 1, 2),
                                                           nurbs_test::clamped(2, {}, 0, 0.5)));
}

// A record holding a pooled copy of the surface's only span.
nu_biply* recordOf(nu_surface* s)
{
  // The current node is set to the first one before the span data is fetched, since it selects the
  // span.
  s->node = s->node0;
  nu_biply* r = nullptr;
  int status = -1;
  nu_pdat_srf(s, &r, &status);
  EXPECT_EQ(status, 0);
  return r;
}

TEST_F(SurfaceSpanTest, FormsAgreeAndSharedFormsAreFreedOnce)
{
  for (int rat : {0, 1, -1}) {
    nu_surface* s = patchOf(rat);
    nu_biply* r = recordOf(s);
    // Without weights the homogeneous and the real Bezier forms are one shared object, so deleting
    // the record must release it once; with weights they are two.
    EXPECT_EQ(nu_Bezh_biply(r) == nu_Bez_biply(r), rat == 0);
    // A second record built from the power form alone.
    nu_biply* p = nu_bld_biply();
    p->pow = nu_pow_biply(r);
    // The power form now belongs to p. Clearing the pointer in r keeps the two deletions below
    // from releasing it twice.
    r->pow = nullptr;
    nu_surface* bez = nu_Bez_biply(p);
    ASSERT_NE(bez, nullptr);
    for (double u : {1.0, 1.3, 2.0})
      for (double v : {0.0, 0.2, 0.5}) {
        double A[3], B[3];
        nu_eval_srf_0(u, v, s, A);
        nu_eval_srf_0(u, v, bez, B);
        EXPECT_LT(nu_v_dist(A, B, 3), 1e-10) << rat << " " << u << " " << v;
      }
    nu_db_biply(&r);
    nu_db_biply(&p);
    EXPECT_EQ(p, nullptr);
    nurbs_test::drop(s);
  }
}

// The real Bezier form is read as points (corners, boxes): a homogeneous
// surface's span must not arrive weighted.
TEST_F(SurfaceSpanTest, TheRealFormOfAHomogeneousSpanHoldsPoints)
{
  for (int rat : {1, -1}) {
    nu_surface* s = patchOf(rat);
    nu_biply* r = recordOf(s);
    nu_surface* bez = r->Bez;
    ASSERT_NE(bez, nullptr);
    // The value -1 marks homogeneous storage, in which Pw would hold weighted coordinates; the
    // corner check below reads its first three as a plain point.
    EXPECT_NE(bez->ratu, -1);
    EXPECT_NE(bez->ratv, -1);
    // The patch's corner control points are the surface's corner points.
    const double corners[4][2] = {{1, 0}, {2, 0}, {1, 0.5}, {2, 0.5}};
    // Walks to the last node in the chosen direction, u when the flag is true and v otherwise, and
    // returns n itself if it has no successor.
    auto last = [](const nu_snode* n, bool u) {
      while (nu_snode_next(n, u)) n = nu_snode_next(n, u);
      return n;
    };
    // The order has to match corners: the start, the end in u, the end in v, then both ends.
    const nu_snode* cps[4] = {bez->node0, last(bez->node0, true), last(bez->node0, false),
                              last(last(bez->node0, true), false)};
    for (int c = 0; c < 4; ++c) {
      double A[3];
      nu_eval_srf_0(corners[c][0], corners[c][1], s, A);
      EXPECT_LT(nu_v_dist(A, cps[c]->Pw, 3), 1e-12) << rat << " corner " << c;
    }
    nu_db_biply(&r);
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceSpanTest, ChildrenOfASubPatchBoundTheirPieces)
{
  for (int rat : {0, 1}) {
    nu_surface* s = patchOf(rat);
    nu_biply* r = recordOf(s);
    int status = 0;
    nu_sub_pat* root = nu_tree_biply(r, &status);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->hold, 1);
    nu_sp2_spl(root, nu_Bez_biply(r));
    // Splitting one child again puts pieces of two different depths under the same check.
    nu_sp2_spl(root->child[2], nu_Bez_biply(r));
    for (nu_sub_pat* node : {root->child[0], root->child[1], root->child[3], root->child[2]->child[0],
                             root->child[2]->child[2]})
      for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
          const double u = node->umin + (node->umax - node->umin) * i / 6;
          const double v = node->vmin + (node->vmax - node->vmin) * j / 6;
          double X[3];
          nu_eval_srf_0(u, v, s, X);
          // Each piece is sampled on a 7 by 7 grid that includes its borders, where a bound that
          // is too tight would show first.
          EXPECT_EQ(nu_q_pt_on_cake(node->cake, X, 1e-9, nullptr), 1) << rat << " " << u << " " << v;
        }
    // A held child outlives its tree.
    nu_sub_pat* held = root->child[1];
    // The hold keeps this child alive while the record's tree is deleted. Its parent is gone
    // afterwards, hence the null link, and the hold must be dropped again before the child itself
    // can be deleted.
    held->hold = 1;
    nu_db_biply(&r);
    EXPECT_EQ(held->parent, nullptr);
    held->hold = 0;
    nu_db_sp2_tr(&held);
    EXPECT_EQ(held, nullptr);
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceSpanTest, SpanTreesHalveTheSpanGrid)
{
  struct Case {
    std::string name;
    std::vector<double> uinner, vinner;
    bool inV;
    // Numbers of spans in the two halves along the split direction; an odd count gives the first
    // half one more, so 3 becomes 2 and 1.
    int first, second;
  };
  const std::vector<Case> cases = {
      {"3 by 3", {1, 2}, {1, 2}, false, 2, 1},
      {"1 by 4", {}, {1, 2, 3}, true, 2, 2},
      {"a double knot is one break", {1, 1, 2}, {}, false, 2, 1},
  };
  for (const Case& c : cases) {
    // The inner knots are consecutive integers, so ending one past the last makes each span one
    // unit long. The sampling below relies on this when it uses span counts as lengths.
    const double uend = c.uinner.empty() ? 1 : c.uinner.back() + 1, vend = c.vinner.empty() ? 1 : c.vinner.back() + 1;
    const auto f = nurbs_test::makeSurface(c.name, 3, 3, 3, 0, nurbs_test::clamped(3, c.uinner, 0, uend),
                                           nurbs_test::clamped(3, c.vinner, 0, vend));
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_spa_tr* root = nu_spa_tr_init(s);
    nu_spa_tr* out[2];
    int count = 0;
    EXPECT_EQ(nu_spa_tr_spl(s, root, &count, out), 0) << c.name;
    ASSERT_EQ(count, 2);
    const int a = c.inV ? out[0]->range->nv : out[0]->range->nu, b = c.inV ? out[1]->range->nv : out[1]->range->nu;
    EXPECT_EQ(a, c.first) << c.name;
    EXPECT_EQ(b, c.second) << c.name;
    // Every child box holds the surface over its range.
    for (nu_spa_tr* child : {out[0], out[1]}) {
      const double u0 = *child->range->first->u, v0 = *child->range->first->v;
      for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
          double X[3];
          // The factor 0.99 stops short of the child's far border. In the 3 by 3 case the second
          // child starts at u = 2 with one span, so its samples reach 2.99.
          const double u = std::min(u0 + i * 0.99 * (c.inV ? uend : child->range->nu) / 8, uend);
          const double v = std::min(v0 + j * 0.99 * (c.inV ? child->range->nv : vend) / 8, vend);
          nu_eval_srf_0(u, v, s, X);
          for (int k = 0; k < 3; ++k) {
            EXPECT_GE(X[k], child->box->min[k] - 1e-9) << c.name;
            EXPECT_LE(X[k], child->box->max[k] + 1e-9) << c.name;
          }
        }
    }
    // Splitting down to leaves reaches every span once.
    int leaves = 0;
    // The root was already split above, so the loop's first call repeats the split on a node that
    // has children.
    std::vector<nu_spa_tr*> todo = {root};
    while (!todo.empty()) {
      nu_spa_tr* n = todo.back();
      todo.pop_back();
      // A nonzero return means that the node is a single span and cannot be split; out is then not
      // read.
      if (nu_spa_tr_spl(s, n, &count, out))
        ++leaves;
      else
        todo.insert(todo.end(), {out[0], out[1]});
    }
    // For 3 by 3 spans this expects 9 leaves. The double knot contributes no leaf of its own,
    // since its zero-length interval is not a span.
    EXPECT_EQ(leaves, root->range->nu * root->range->nv) << c.name;
    nu_spa_tr_del(root);
    nurbs_test::drop(s);
  }
}

TEST_F(SurfaceSpanTest, ACurveSpanMeetsASurfaceSpan)
{
  nu_surface* s = patchOf(0);
  nu_biply* r = recordOf(s);
  // The power form stays with the record r, so it is not dropped separately at the end.
  nu_surface* pow = nu_pow_biply(r);
  // A straight span through the surface point at (1.4, 0.3), across it.
  double S[3], Su[3], Sv[3], N[3];
  nu_eval_srf_1(1.4, 0.3, s, S, Su, Sv);
  nu_V_AxB(Su, Sv, N);
  nu_V_norm(N, 3);
  double P[6];
  // The line runs from S - N at t = 0 to S + N at t = 1 and so passes through S at t = 0.5, the
  // value expected below.
  nu_V_ApbB(S, -1, N, P, 3);
  nu_V_ApbB(S, 1, N, P + 3, 3);
  const double K[2] = {0, 1};
  nu_spline* line = nu_bs_Bez_to_pow(nu_bs_data(3, 0, 1, 1, 0, 0, P, K));
  const double tr[2] = {0, 1}, ur[2] = {1, 2}, vr[2] = {0, 0.5};
  double t = 0.3, u = 1.5, v = 0.25, X[3];
  EXPECT_EQ(nu_x_sp_sp2_it(line, pow, 1e-9, 20, tr, ur, vr, &t, &u, &v, X), 1);
  EXPECT_NEAR(t, 0.5, 1e-8);
  EXPECT_NEAR(u, 1.4, 1e-8);
  EXPECT_NEAR(v, 0.3, 1e-8);
  // Ranges that end short of the meeting point: pinned at the border.
  const double shortU[2] = {1, 1.3};
  // The previous call left its solution in these variables, so the starts are set anew, with u
  // inside the shortened range.
  t = 0.3, u = 1.2, v = 0.25;
  EXPECT_EQ(nu_x_sp_sp2_it(line, pow, 1e-9, 20, tr, shortU, vr, &t, &u, &v, X), -1);
  double to, uo, vo;
  // Here the starts 0.45, 1.45 and 0.28 go in by value and the answers come back in separate
  // variables.
  EXPECT_EQ(nu_pt_cor_sp_sp2(line, pow, 8, tr, ur, vr, 0.45, 1.45, 0.28, &to, &uo, &vo, X), 1);
  EXPECT_NEAR(uo, 1.4, 1e-6);
  EXPECT_NEAR(vo, 0.3, 1e-6);
  nurbs_test::drop(line);
  nu_db_biply(&r);
  nurbs_test::drop(s);
}

}  // namespace
