/*
 * Tests the least-squares system for splines and surfaces, largely by comparing control points
 * before and after a solve. A system is built over an object, entries of its map are fixed, freed
 * or tied, nu_mvls_fix numbers what is left as unknowns, hard and soft equations are submitted,
 * and nu_mvls_solve writes the result into the object. Several tests sample the object's own shape
 * as target, so the expected answer is the shape they started from. Model 0 gives each coordinate
 * its own unknown, model 1 one unknown per control point.
 */
#include "nurbs/curves/lsq_conditions.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using LsqTest = nurbs_test::KernelTest;

// A planar cubic with five spans and eight control points.
nu_spline* planarCubic()
{
  return nurbs_test::buildSpline(
      nurbs_test::makeFixture("cubic", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 2, 3, 4}, 0, 5)));
}

nu_surface* bicubic()
{
  return nurbs_test::buildSurface(nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                          nurbs_test::clamped(3, {1}, 0, 2)));
}

// Flat copy with nu_bs_width entries per control point, so coordinate x of point i of a planar
// spline sits at 2 * i + x.
std::vector<double> controlPoints(const nu_spline* bs)
{
  std::vector<double> out;
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, c = c->next) out.insert(out.end(), c->Pw, c->Pw + nu_bs_width(bs));
  return out;
}

// Walks the columns along u and each column along v, so v runs fastest in the flat result.
std::vector<double> controlPoints(const nu_surface* s)
{
  std::vector<double> out;
  for (nu_snode* col = s->node0; col; col = col->unext)
    for (nu_snode* n = col; n; n = n->vnext) out.insert(out.end(), n->Pw, n->Pw + nu_srf_width(s));
  return out;
}

// A size mismatch leaves only this helper, not the calling test. A tolerance of 0 demands equal
// values.
void expectSame(const std::vector<double>& a, const std::vector<double>& b, double tol)
{
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "entry " << i;
}

// Soft point conditions at the object's own points, s samples per unit.
void fitOwnSamples(nu_mvls* ls, nu_spline* bs, int count)
{
  int st;
  for (int i = 0; i <= count; ++i) {
    // count + 1 parameters cover [0, 5], the domain of planarCubic: count = 40 gives steps of
    // 0.125. The target is the shape at the time of the call, so a test that disturbs the spline
    // must do so afterwards.
    double t = 5.0 * i / count, P[2];
    nu_eval_bs_0(t, bs, P);
    nu_mvls_at_pt_s(ls, P, 0, &t, 1.0, &st);
    ASSERT_EQ(st, 0);
  }
}

// Abort hook that lets after() polls pass and reports an abort from then on: with after() = 2,
// calls 1 and 2 give 0 and call 3 gives 1. The hook is a plain function pointer without state of
// its own, so the counters are static and have to be set before it is installed.
struct Abort {
  static int& calls()
  {
    static int c = 0;
    return c;
  }
  static int& after()
  {
    static int a = 0;
    return a;
  }
  static int test() { return ++calls() > after(); }
};

class LsqAbortTest : public LsqTest {
protected:
  void TearDown() override
  {
    // The hook is global and would reach into later tests if it stayed set. TearDown also runs
    // when an ASSERT ends the test early.
    nu_check_abort_func = nullptr;
    LsqTest::TearDown();
  }
};

TEST_F(LsqTest, SplineFittedToItsOwnSamplesComesBackInBothModels)
{
  for (int model : {0, 1}) {
    nu_spline* bs = planarCubic();
    std::vector<double> before = controlPoints(bs);
    int st;
    nu_mvls* ls = nu_mvls_ob(O(bs), model, &st);
    ASSERT_EQ(st, 0);
    nu_mvls_fix(ls, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(ls->nunk, model == 0 ? 16 : 8);
    // Disturb the control points: the fit must restore them from the samples.
    fitOwnSamples(ls, bs, 40);
    nu_cnode* c = bs->node0;
    for (int i = 0; i < bs->n + bs->m; ++i, c = c->next) c->Pw[0] += 0.3;
    nu_mvls_solve(ls, &st);
    EXPECT_EQ(st, 0);
    expectSame(controlPoints(bs), before, 1e-9);
    nu_mvls_db(&ls, &st);
    EXPECT_EQ(ls, nullptr);
    nurbs_test::drop(bs);
  }
}

TEST_F(LsqTest, SurfaceFittedToItsOwnSamplesComesBack)
{
  nu_surface* s = bicubic();
  std::vector<double> before = controlPoints(s);
  int st;
  nu_mvls* ls = nu_mvls_ob(O(s), 0, &st);
  nu_mvls_fix(ls, &st);
  ASSERT_EQ(st, 0);
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 12; ++j) {
      // 13 by 13 samples for 25 control points; i = 6 and j = 6 fall on the interior knots. The
      // uniform weight 2.0 scales the whole sum and leaves its minimum in place.
      double uv[2] = {i / 12.0, 2.0 * j / 12.0}, P[3];
      nu_eval_srf_0(uv[0], uv[1], s, P);
      nu_mvls_at_pt_s(ls, P, 0, uv, 2.0, &st);
      ASSERT_EQ(st, 0);
    }
  nu_mvls_solve(ls, &st);
  EXPECT_EQ(st, 0);
  expectSame(controlPoints(s), before, 1e-8);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(s);
}

TEST_F(LsqTest, OneSoftConditionMovesTheOnlyUnknownToItsValue)
{
  nu_spline* bs = planarCubic();
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  nu_mvls_con_mvs(ls, 0, &st);
  int mxi[2] = {2, 1};
  // Frees both coordinates of control point 2; fixing {2, 0} again leaves its y as the single
  // unknown.
  nu_mvls_var_mx(ls, 0, mxi, &st);
  int other[2] = {2, 0};
  nu_mvls_con_mxi(ls, 0, other, &st);
  nu_mvls_fix(ls, &st);
  ASSERT_EQ(ls->nunk, 1);
  nu_mvls_peq_mxi(ls, 1.0, 0, mxi, &st);
  nu_mvls_peq_c0(ls, 5.0);
  // One equation for one unknown can be met exactly, so the weight 0.25 has no say in the result.
  nu_mvls_submit_sc(ls, 0.25, &st);
  EXPECT_EQ(st, 0);
  std::vector<double> before = controlPoints(bs);
  nu_mvls_solve(ls, &st);
  EXPECT_EQ(st, 0);
  before[2 * 2 + 1] = 5.0;
  expectSame(controlPoints(bs), before, 1e-12);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
}

TEST_F(LsqTest, HardConditionsHoldNextToSoftOnes)
{
  nu_spline* bs = planarCubic();
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  nu_mvls_fix(ls, &st);
  double t1 = 1.37, t2 = 3.5, Q[2] = {4.0, -2.0}, T[2] = {1.0, 1.0};
  nu_mvls_at_pt_h(ls, Q, 0, &t1, &st);
  EXPECT_EQ(st, 0);
  int d1[1] = {1};
  nu_mvls_parallel_h(ls, 0, &t2, d1, T, &st);
  EXPECT_EQ(st, 0);
  // The point takes one equation per coordinate, the parallel condition in the plane a single one,
  // D[0] * T[1] - D[1] * T[0] = 0, so 2 + 1 = 3.
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls), 3);
  fitOwnSamples(ls, bs, 30);
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  double P[2], D[2];
  nu_eval_bs_0(t1, bs, P);
  EXPECT_NEAR(P[0], Q[0], 1e-10);
  EXPECT_NEAR(P[1], Q[1], 1e-10);
  nu_eval_bs_1(t2, bs, P, D);
  EXPECT_NEAR(D[0] - D[1], 0.0, 1e-10);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
}

TEST_F(LsqTest, SubmissionStatusesForEmptyInconsistentAndSurplusEquations)
{
  nu_spline* bs = planarCubic();
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  int fixedPoint[2] = {0, 0};
  nu_mvls_con_mxi(ls, 0, fixedPoint, &st);
  nu_mvls_fix(ls, &st);
  int n = ls->nunk;
  double x0 = bs->node0->Pw[0];

  nu_mvls_submit_hc(ls, &st);
  EXPECT_EQ(st, 1) << "no term at all";
  nu_mvls_peq_mxi(ls, 1.0, 0, fixedPoint, &st);
  nu_mvls_peq_c0(ls, x0);
  nu_mvls_submit_hc(ls, &st);
  EXPECT_EQ(st, 1) << "a fixed variable equal to its own value";
  nu_mvls_peq_mxi(ls, 1.0, 0, fixedPoint, &st);
  nu_mvls_peq_c0(ls, x0 + 1.0);
  nu_mvls_submit_sc(ls, 1.0, &st);
  EXPECT_EQ(st, 2) << "a fixed variable set to another value";
  int free0[2] = {1, 0};
  // The constant of the refused equation must be gone by now; carried over, it would make this one
  // inconsistent, status 2, instead of empty.
  nu_mvls_peq_mxi(ls, 1e-30, 0, free0, &st);
  nu_mvls_submit_hc(ls, &st);
  EXPECT_EQ(st, 1) << "a coefficient below the threshold";
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls), 0);

  for (int h = 0; h < n; ++h) {
    // Runs through the 15 free coordinates and skips the fixed {0, 0}: h = 0 gives {0, 1}, h = 1
    // gives {1, 0}, h = 14 gives {7, 1}. One hard equation for each uses up the whole freedom.
    int mxi[2] = {(h + 1) / 2, (h + 1) % 2};
    nu_mvls_peq_mxi(ls, 1.0, 0, mxi, &st);
    nu_mvls_submit_hc(ls, &st);
    ASSERT_EQ(st, 0);
  }
  EXPECT_EQ(nu_mvls_unused_hard_freedom(ls), 0);
  nu_mvls_peq_mxi(ls, 1.0, 0, free0, &st);
  nu_mvls_submit_hc(ls, &st);
  EXPECT_EQ(st, 3);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
}

// Fixing the lower side of a tie also fixes the upper one, shown by -1 in the map. The upper keeps
// its own coordinate rather than taking over the lower one's, so the whole spline comes back
// unchanged.
TEST_F(LsqTest, TieThenFixLeavesTheUpperFixedAtItsOwnValue)
{
  nu_spline* bs = planarCubic();
  std::vector<double> before = controlPoints(bs);
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  int lo[2] = {1, 0}, hi[2] = {6, 0};
  nu_mvls_eq_mxi(ls, 0, lo, 0, hi, &st);
  EXPECT_EQ(st, 0);
  nu_mvls_con_mxi(ls, 0, lo, &st);
  nu_mvls_fix(ls, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(ls->map[nu_mvls_rx_of_mxi(ls, 0, hi, &st)], -1);
  fitOwnSamples(ls, bs, 20);
  nu_mvls_solve(ls, &st);
  expectSame(controlPoints(bs), before, 1e-9);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
}

TEST_F(LsqTest, TieRulesByTheStatesOfBothSides)
{
  // Two free entries leave the lower free and point the upper at raw 2. A fixed or symbolic side
  // passes its state to a free one. A lower entry already tied to 0 hands on that 0, not its own
  // index 2, so ties stay one step long. Where the status is negative, both entries keep their
  // states.
  struct Case {
    int lo, hi;  // states set before the tie: -2 free, -1 fixed, 0 tied, -3 symbolic
    int status;
    int loAfter, hiAfter;
  };
  // Raw 2 and 5 are tied; raw 0 serves as a tie target, symbolic 0 as a mark.
  const Case cases[] = {
      {-2, -2, 0, -2, 2},  {-2, -3, 0, -3, -3}, {-2, -1, 0, -1, -1}, {-1, -2, 0, -1, -1},
      {0, -2, 0, 0, 0},    {-3, -2, 0, -3, -3}, {-2, 0, -1, -2, 0},  {-1, -1, -2, -1, -1},
      {-1, 0, -3, -1, 0},  {0, -1, -5, 0, -1},  {0, -3, -6, 0, -3},
  };
  for (const Case& c : cases) {
    nu_spline* bs = planarCubic();
    int st;
    nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
    ls->map[2] = c.lo;
    ls->map[5] = c.hi;
    // The raw index is 2 * point + coordinate: {1, 0} is 2 and {2, 1} is 5. The upper entry is
    // passed first, so the outcome has to follow the raw order, not the argument order.
    int lo[2] = {1, 0}, hi[2] = {2, 1};
    nu_mvls_eq_mxi(ls, 0, hi, 0, lo, &st);
    EXPECT_EQ(st, c.status) << c.lo << " " << c.hi;
    EXPECT_EQ(ls->map[2], c.loAfter) << c.lo << " " << c.hi;
    EXPECT_EQ(ls->map[5], c.hiAfter) << c.lo << " " << c.hi;
    nu_mvls_db(&ls, &st);
    nurbs_test::drop(bs);
  }
}

TEST_F(LsqTest, ClosedSurfaceWithAPoleStaysClosedAndCollapsed)
{
  auto f = nurbs_test::makeSurface("closed", 3, 3, 3, 0, nurbs_test::clamped(3, {1, 2}, 0, 3),
                                   nurbs_test::clamped(3, {1}, 0, 2));
  f.formu = 1;
  f.polev = 1;
  const int cu = f.nu() + 3, cv = f.nv() + 3;
  // Fixture points run with u fastest, j * cu + i, unlike the result of controlPoints, which the
  // later accessor P reads with v fastest. Here cu = 3 + 3 = 6 and cv = 2 + 3 = 5.
  auto at = [&](int i, int j, int x) -> double& { return f.points[static_cast<std::size_t>((j * cu + i) * 3 + x)]; };
  for (int j = 0; j < cv; ++j)
    for (int x = 0; x < 3; ++x) at(cu - 1, j, x) = at(0, j, x);
  for (int i = 0; i < cu; ++i)
    for (int x = 0; x < 3; ++x) at(i, 0, x) = x == 2 ? -1.0 : 0.0;
  nu_surface* s = nurbs_test::buildSurface(f);
  int st;
  nu_mvls* ls = nu_mvls_ob(O(s), 0, &st);
  // Ties the last column to the first and the row at v = 0 to a single point. This has to come
  // before nu_mvls_fix, which numbers the unknowns that remain.
  nu_mvls_eq_srf_form_pole(ls, 0, &st);
  EXPECT_EQ(st, 0);
  nu_mvls_fix(ls, &st);
  ASSERT_EQ(st, 0);
  for (int i = 0; i <= 15; ++i)
    for (int j = 0; j <= 10; ++j) {
      double uv[2] = {3.0 * i / 15, 2.0 * j / 10}, P[3];
      nu_eval_srf_0(uv[0], uv[1], s, P);
      // The added terms break both properties: z grows by 0.1 * u, which is 0 at u = 0 but 0.3 at
      // u = 3, so the data alone would open the seam. The ties keep it shut, and exactly so,
      // because tied entries share one unknown.
      P[0] += 0.2 * std::sin(3 * uv[0] + uv[1]);
      P[2] += 0.1 * uv[0];
      nu_mvls_at_pt_s(ls, P, 0, uv, 1.0, &st);
    }
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  std::vector<double> cp = controlPoints(s);  // u outer, v inner
  auto P = [&](int i, int j, int x) { return cp[static_cast<std::size_t>((i * cv + j) * 3 + x)]; };
  for (int x = 0; x < 3; ++x) {
    for (int j = 0; j < cv; ++j) EXPECT_EQ(P(0, j, x), P(cu - 1, j, x)) << "row " << j;
    for (int i = 1; i < cu; ++i) EXPECT_EQ(P(i, 0, x), P(0, 0, x)) << "column " << i;
  }
  EXPECT_GT(std::fabs(P(0, 0, 2) + 1.0), 1e-6) << "the pole moved with the data";
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(s);
}

// Interpolation of ncp target points at the Greville abscissae of a cubic,
// optionally with one extra soft condition that the hard ones outweigh.
std::vector<double> interpolate(int ncp, bool withSoft)
{
  int n = ncp - 3;
  std::vector<double> inner;
  for (int i = 1; i < n; ++i) inner.push_back(i);
  nu_spline* bs = nurbs_test::buildSpline(
      nurbs_test::makeFixture("cubic", 3, 2, 0, nurbs_test::clampedKnots(3, inner, 0, n)));
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  nu_mvls_fix(ls, &st);
  for (int j = 0; j < ncp; ++j) {
    double t = 0;
    // Greville abscissa: the mean of three consecutive knots, taken as integers clamped to [0, n].
    // For n = 7, j = 0 gives 0, j = 1 gives (0 + 0 + 1) / 3 and j = 9 gives 7.
    for (int k = j - 2; k <= j; ++k) t += std::min(std::max(k, 0), n);
    t /= 3;
    double Q[2] = {t, std::cos(t)};
    // Two hard equations per target make 2 * ncp, as many as there are unknowns, so they settle
    // the curve by themselves and a soft target at (7, 7) cannot move it.
    nu_mvls_at_pt_h(ls, Q, 0, &t, &st);
  }
  if (withSoft) {
    double t = 0.5, Q[2] = {7, 7};
    nu_mvls_at_pt_s(ls, Q, 0, &t, 1.0, &st);
  }
  nu_mvls_solve(ls, &st);
  EXPECT_EQ(st, 0);
  std::vector<double> out = controlPoints(bs);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
  return out;
}

TEST_F(LsqTest, SquareHardSystemsAgreeWithTheMultiplierSystem)
{
  for (int ncp : {10, 20}) {  // 20 and 40 unknowns: dense and sparse normal rows
    std::vector<double> direct = interpolate(ncp, false);
    std::vector<double> multiplier = interpolate(ncp, true);
    expectSame(direct, multiplier, 1e-9);
  }
}

TEST_F(LsqTest, SolvedEquationsAreRefusedUntilEmptied)
{
  nu_spline* bs = planarCubic();
  std::vector<double> before = controlPoints(bs);
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 1, &st);
  nu_mvls_fix(ls, &st);
  fitOwnSamples(ls, bs, 20);
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  nu_mvls_solve(ls, &st);
  EXPECT_EQ(st, 1) << "the elimination consumed the matrix";
  double t = 1.0, Q[2] = {9, 9};
  nu_mvls_at_pt_h(ls, Q, 0, &t, &st);
  EXPECT_EQ(st, 1);
  // Emptying the equations keeps the numbering of the unknowns, so new conditions follow without
  // another nu_mvls_fix. The refused target (9, 9) must leave no trace in the second fit.
  nu_mvls_zero(ls, &st);
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls), 0);
  fitOwnSamples(ls, bs, 20);
  nu_mvls_solve(ls, &st);
  EXPECT_EQ(st, 0);
  expectSame(controlPoints(bs), before, 1e-9);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
}

TEST_F(LsqTest, SingularSystemLeavesTheObjectUnchanged)
{
  nu_spline* bs = planarCubic();
  std::vector<double> before = controlPoints(bs);
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  nu_mvls_con_mvs(ls, 0, &st);
  int a[2] = {3, 0}, b[2] = {4, 0};
  nu_mvls_var_mx(ls, 0, a, &st);
  nu_mvls_var_mx(ls, 0, b, &st);
  nu_mvls_fix(ls, &st);
  ASSERT_EQ(ls->nunk, 4);
  // x3 + x4 = 1 is the single equation for four unknowns, so there is no unique solution. The
  // solver must notice before it writes to the spline, hence the tolerance 0.0 below.
  nu_mvls_peq_mxi(ls, 1.0, 0, a, &st);
  nu_mvls_peq_mxi(ls, 1.0, 0, b, &st);
  nu_mvls_peq_c0(ls, 1.0);
  nu_mvls_submit_sc(ls, 1.0, &st);
  nu_mvls_solve(ls, &st);
  EXPECT_NE(st, 0);
  expectSame(controlPoints(bs), before, 0.0);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
}

TEST_F(LsqAbortTest, AbortIsReportedAfterTheSubmissionThatSawIt)
{
  nu_spline* bs = planarCubic();
  std::vector<double> before = controlPoints(bs);
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  nu_mvls_fix(ls, &st);
  Abort::calls() = 0;
  Abort::after() = 2;
  nu_check_abort_func = Abort::test;
  int statuses[3];
  for (int h = 0; h < 3; ++h) {
    int mxi[2] = {h, 0};
    nu_mvls_peq_mxi(ls, 1.0, 0, mxi, &st);
    nu_mvls_submit_hc(ls, &statuses[h]);
  }
  EXPECT_EQ(statuses[0], 0);
  EXPECT_EQ(statuses[1], 0);
  EXPECT_EQ(statuses[2], 911);
  // The third equation is stored even though its submission reports the abort.
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls), 3);
  // Soft submissions ask only every hundredth time.
  int soft = 0;
  for (int i = 0; i < 100 && st != 911; ++i, ++soft) {
    int mxi[2] = {5, 1};
    nu_mvls_peq_mxi(ls, 1.0, 0, mxi, &st);
    nu_mvls_submit_sc(ls, 1.0, &st);
  }
  EXPECT_EQ(st, 911);
  EXPECT_LE(soft, 100);
  expectSame(controlPoints(bs), before, 0.0);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
}

TEST_F(LsqTest, BuildingRefusesBadInputBeforeAllocating)
{
  nu_spline* bs = planarCubic();
  nu_surface* s = bicubic();
  nu_ob* mixed[2] = {O(bs), O(s)};
  // The planar spline and the spatial surface go together in model 0 but not in model 1, status 2.
  // A count of 0 and a model of 2 both give 3.
  struct Case {
    nu_ob** obs;
    int count, model, status;
  } cases[] = {{mixed, 2, 0, 0}, {mixed, 2, 1, 2}, {mixed, 0, 0, 3}, {mixed, 2, 2, 3}};
  int st;
  for (const Case& c : cases) {
    nu_mvls* ls = nu_mvls_obs(c.obs, c.count, c.model, &st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(ls != nullptr, c.status == 0);
    nu_mvls_db(&ls, &st);
  }
  nu_ob* one = O(bs);
  bs->id = 99;  // not a spline for the class check
  EXPECT_EQ(nu_mvls_obs(&one, 1, 0, &st), nullptr);
  EXPECT_EQ(st, 1);
  bs->id = NU_SPLINE_ID;
  nurbs_test::drop(bs);
  nurbs_test::drop(s);
}

TEST_F(LsqTest, CallersRecordSurvivesTheSystemAndReproducesItsParameters)
{
  int deg[2] = {2, 3}, spans[2] = {3, 2}, st;
  nu_mvs* mvs = nu_mvs_of_npar_spline(2, deg, spans, 2, &st);
  ASSERT_EQ(st, 0);
  nu_set_mvs_ident(mvs);
  void* items[1] = {mvs};
  int labels[1] = {2};
  nu_mvls* ls = nu_mvls_labeled_obs(items, labels, 1, 1, &st);
  ASSERT_EQ(st, 0);
  nu_mvls_db(&ls, &st);
  // The record stays the caller's: it is used after the system is gone and released at the end of
  // the test.
  EXPECT_EQ(mvs->npar, 2);
  for (double u : {0.0, 0.7, 1.5, 3.0})
    for (double v : {0.0, 1.2, 2.0}) {
      double t[2] = {u, v}, P[2];
      int orders[2] = {0, 0};
      nu_mvls_eval_mvs(mvs, t, orders, P, &st);
      EXPECT_NEAR(P[0], u, 1e-12);
      EXPECT_NEAR(P[1], v, 1e-12);
    }
  // With a null target nu_mvs_copy makes a new record; a target with one parameter instead of two
  // does not fit and the answer is null.
  nu_mvs* copy = nullptr;
  EXPECT_EQ(nu_mvs_copy(mvs, &copy), copy);
  nu_mvs* other = nu_mvs_of_npar_spline(1, deg, spans, 2, &st);
  EXPECT_EQ(nu_mvs_copy(mvs, &other), nullptr);
  nu_mvs_db(&other, &st);
  nu_mvs_db(&copy, &st);
  nu_mvs_db(&mvs, &st);
}

TEST_F(LsqTest, RankKeepsTheStrongestBasisFunctions)
{
  nu_spline* bs = nurbs_test::buildSpline(
      nurbs_test::makeFixture("double knot", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 2, 2, 3}, 0, 4)));
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  int out[3];
  // A cubic has three non-zero functions at a double knot; two are kept.
  nu_mvs_cv_rank(ls->mvs[0], 2.0, 0, 2, out, 0, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(out[2] - out[0], 1);
  // At most four cubic functions are non-zero at a parameter, so five cannot be supplied: status
  // 1. A count of 0 gives -2.
  nu_mvs_cv_rank(ls->mvs[0], 2.0, 0, 5, out, 0, &st);
  EXPECT_EQ(st, 1);
  nu_mvs_cv_rank(ls->mvs[0], 2.0, 0, 0, out, 0, &st);
  EXPECT_EQ(st, -2);
  nu_mvls_con_mvs(ls, 0, &st);
  // Frees two control points for t = 0.5; in model 0 that makes 2 * 2 = 4 free map entries.
  EXPECT_EQ(nu_mvls_var_bs_t(ls, 0, 0, 0.5, 2, &st), 2);
  int freeCount = 0;
  for (int r = 0; r < ls->nraw; ++r) freeCount += ls->map[r] == -2;
  EXPECT_EQ(freeCount, 4);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
}

TEST_F(LsqTest, BoundaryBandsFixTheRightControlPoints)
{
  nu_surface* s = bicubic();  // 5 x 5 control points
  // a and c are depths at opposite sides, b and d at the other pair: {2, 0, 2, 0} holds 10 + 10 =
  // 20 points without overlap, while {1, 1, 1, 1} counts the four corners once, 4 * 5 - 4 = 16.
  // Model 1 has one map entry per control point, so the entries can be counted directly.
  struct Case {
    int a, b, c, d, fixedPoints;
  } cases[] = {{1, 1, 1, 1, 16}, {1, 0, 0, 0, 5}, {0, 2, 0, 0, 10}, {2, 0, 2, 0, 20}, {0, 3, 0, 2, 25}, {1, 0, 4, 0, 25}};
  int st;
  for (const Case& c : cases) {
    nu_mvls* ls = nu_mvls_ob(O(s), 1, &st);
    nu_mvls_con_srf_bnd_1(ls, 0, c.a, c.b, c.c, c.d, &st);
    int fixed = 0;
    for (int r = 0; r < ls->nraw; ++r) fixed += ls->map[r] == -1;
    EXPECT_EQ(fixed, c.fixedPoints) << c.a << c.b << c.c << c.d;
    nu_mvls_db(&ls, &st);
  }
  nu_mvls* ls = nu_mvls_ob(O(s), 1, &st);
  int depth[2] = {1, 1};
  nu_mvls_con_bnd(ls, 0, depth, nullptr, &st);
  int fixed = 0;
  for (int r = 0; r < ls->nraw; ++r) fixed += ls->map[r] == -1;
  EXPECT_EQ(fixed, 16);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(s);
}

TEST_F(LsqTest, HardNormalAtTheCentreKeepsTheTangentPlane)
{
  nu_surface* s = bicubic();
  int st;
  nu_mvls* ls = nu_mvls_ob(O(s), 0, &st);
  nu_mvls_con_srf_bnd(ls, 0, &st);
  nu_mvls_fix(ls, &st);
  double centre[2] = {0.5, 1.0}, N[3] = {0, 0, 1};
  // With the border held, nine control points stay free. The centre is a simple knot in both
  // directions, where just the three middle functions each way are non-zero, so the condition acts
  // on free points alone.
  nu_mvls_normal_h(ls, 0, centre, N, &st);
  EXPECT_EQ(st, 0);
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      double uv[2] = {i / 8.0, j / 4.0}, P[3];
      nu_eval_srf_0(uv[0], uv[1], s, P);
      nu_mvls_at_pt_s(ls, P, 0, uv, 1.0, &st);
    }
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  double P[3], Su[3], Sv[3];
  nu_eval_srf_1(centre[0], centre[1], s, P, Su, Sv);
  EXPECT_NEAR(Su[2], 0.0, 1e-10);
  EXPECT_NEAR(Sv[2], 0.0, 1e-10);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(s);
}

TEST_F(LsqTest, LinesAndModelsOutsideAConditionAreRefusedWithoutEquations)
{
  nu_spline* bs4 = nurbs_test::buildSpline(
      nurbs_test::makeFixture("4-D", 3, 4, 0, nurbs_test::clampedKnots(3, {1}, 0, 2)));
  nu_spline* bs2 = planarCubic();
  int st;
  double t = 0.5, Q[4] = {0, 0, 0, 0}, D[4] = {1, 0, 0, 0};
  nu_mvls* ls4 = nu_mvls_ob(O(bs4), 0, &st);
  nu_mvls_fix(ls4, &st);
  nu_mvls_on_line_h(ls4, 0, &t, Q, D, &st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls4), 0);
  nu_mvls* ls1 = nu_mvls_ob(O(bs2), 1, &st);
  nu_mvls_fix(ls1, &st);
  // A plane condition mixes coordinates, which model 1 cannot express with one unknown per control
  // point: -1. The line condition above is refused for the 4-D spline with -3.
  nu_mvls_on_plane_h(ls1, 0, &t, Q, D, &st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls1), 0);
  nu_mvls_db(&ls4, &st);
  nu_mvls_db(&ls1, &st);
  nurbs_test::drop(bs4);
  nurbs_test::drop(bs2);
}

}  // namespace

namespace {

// A system whose every control point is held has no unknown: setting it up
// answers 1, and conditions handed to it anyway are ignored, not a crash.
TEST_F(LsqTest, ConditionsOnASystemWithoutUnknownsAreIgnored)
{
  nu_spline* bs = planarCubic();
  std::vector<double> before = controlPoints(bs);
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  ASSERT_EQ(st, 0);
  nu_mvls_con_mvs(ls, 0, &st);
  ASSERT_EQ(st, 0);
  nu_mvls_fix(ls, &st);
  EXPECT_EQ(st, 1);
  double t = 2.5, P[2] = {1, 1};
  // Each term belongs to a fixed control point and so counts as a constant, which leaves the
  // equation without an unknown.
  nu_mvls_at_pt_s(ls, P, 0, &t, 1.0, &st);
  EXPECT_GT(st, 0);  // an empty equation
  nu_mvls_solve(ls, &st);
  EXPECT_NE(st, 0);
  expectSame(controlPoints(bs), before, 0);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
}

} // namespace
