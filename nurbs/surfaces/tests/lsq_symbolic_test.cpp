/*
 * Tests least-squares solves whose right-hand sides contain symbols. Such a solve leaves a record,
 * with which the spline can later be moved to new symbol values without another solve.
 * holdPointBySymbol builds the system, solves it and frees it; the tests then drive the record by
 * itself, so it outlives the system but still acts on the spline.
 */
#include "nurbs/surfaces/lsq_symbolic.h"

#include "nurbs/core/spline.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using LsqSymbolicTest = nurbs_test::KernelTest;

nu_spline* planarCubic()
{
  return nurbs_test::buildSpline(
      nurbs_test::makeFixture("cubic", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 2, 3, 4}, 0, 5)));
}

// Copies the n + m control points so that two states of the spline can be compared exactly.
std::vector<double> controlPoints(const nu_spline* bs)
{
  std::vector<double> out;
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, c = c->next) out.insert(out.end(), c->Pw, c->Pw + bs->dim);
  return out;
}

// P(t) - s = 0 softly, only the strongest control point at t free: the
// record's row 0 then carries the curve point to any target exactly.
nu_mvls_mod* holdPointBySymbol(nu_spline* bs, double t, bool mentionSymbol)
{
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  nu_mvls_con_mvs(ls, 0, &st);
  EXPECT_EQ(nu_mvls_var_bs_t(ls, 0, 0, t, 1, &st), 1);
  nu_mvls_fix(ls, &st);
  // Symbolic mode is switched on before the first equation is submitted.
  nu_mvls_sym(ls, &st);
  EXPECT_EQ(st, 0);
  nu_mvls_sym(ls, &st);
  EXPECT_EQ(st, 1) << "symbolic mode is on already";
  int zero[1] = {0};
  // One equation for each coordinate; without the symbol term it simply asks for P(t) = 0.
  for (int c = 0; c < 2; ++c) {
    nu_mvls_peq_dPi(ls, 1.0, 0, &t, zero, c, &st);
    if (mentionSymbol) nu_mvls_peq_sym(ls, -1.0, c, &st);
    nu_mvls_submit_sc(ls, 1.0, &st);
  }
  nu_mvls_mod* mod = nullptr;
  nu_mvls_solve_sym(ls, &mod, &st);
  EXPECT_EQ(st, 0);
  nu_mvls_db(&ls, &st);
  return mod;
}

TEST_F(LsqSymbolicTest, SettingARowMovesTheHeldPointAndASecondSetDoesNothing)
{
  nu_spline* bs = planarCubic();
  double t = 2.3;
  nu_mvls_mod* mod = holdPointBySymbol(bs, t, true);
  ASSERT_NE(mod, nullptr);
  int st;
  // The return value is the row length, here one entry for each of the two coordinates.
  EXPECT_EQ(nu_mvls_mod_init(mod, 0, &st), 2);
  double P[2];
  nu_eval_bs_0(t, bs, P);
  EXPECT_NEAR(P[0], 0.0, 1e-10) << "the solve is for all symbols 0";
  EXPECT_NEAR(P[1], 0.0, 1e-10);
  double V[2] = {1.5, -0.75};
  // At t = 2.3 the strongest basis value is about 0.590, so moving the curve by 1.5 moves the free
  // control point by about 1.5 / 0.590 = 2.54.
  nu_mvls_mod_set(mod, 0, V, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(V[0], 1.5);
  nu_eval_bs_0(t, bs, P);
  EXPECT_NEAR(P[0], 1.5, 1e-10);
  EXPECT_NEAR(P[1], -0.75, 1e-10);
  std::vector<double> once = controlPoints(bs);
  // The row already holds V, so the change is zero and the control points must stay identical to
  // the last bit.
  nu_mvls_mod_set(mod, 0, V, &st);
  EXPECT_EQ(controlPoints(bs), once);
  double got[2];
  nu_mvls_mod_get(mod, 0, got, &st);
  EXPECT_EQ(got[1], -0.75);
  // The record has row 0 alone; asking for row 1 gives status 1.
  nu_mvls_mod_get(mod, 1, got, &st);
  EXPECT_EQ(st, 1);
  nu_mvls_mod_delete(&mod, &st);
  EXPECT_EQ(mod, nullptr);
  nurbs_test::drop(bs);
}

TEST_F(LsqSymbolicTest, EquationsWithoutSymbolsGiveNoRecord)
{
  nu_spline* bs = planarCubic();
  // The solve itself succeeds, but with no symbol there is nothing to adjust later and mod stays
  // null.
  nu_mvls_mod* mod = holdPointBySymbol(bs, 2.3, false);
  EXPECT_EQ(mod, nullptr);
  nurbs_test::drop(bs);
}

TEST_F(LsqSymbolicTest, RowLayoutsAndFreshRecords)
{
  int st;
  nu_mvls_mod* mod = nu_mvls_mod_al();
  double inc[2] = {1, 1};
  nu_mvls_mod_inc(mod, 0, inc, &st);
  EXPECT_EQ(st, 0) << "a fresh record does nothing";
  nu_mvls_mod_init_vdim(mod, 1, &st, &st);
  EXPECT_EQ(st, 1) << "rows need the coordinate model";
  mod->model = 1;
  mod->len = 3;
  // The row length comes back even though row 2 does not exist; the status alone reports the
  // failure.
  EXPECT_EQ(nu_mvls_mod_init(mod, 2, &st), 3);
  EXPECT_EQ(st, 1);
  nu_mvls_mod_delete(&mod, &st);
}

}  // namespace
