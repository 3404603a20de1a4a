/*
 * Runs jxw_fitter on targets whose points and unit tangents are known in closed form, and checks
 * the splines it builds. A Target travels through the fitter as an opaque data pointer: fit
 * samples it at the start, middle and end, and the callbacks evaluate and check cast the pointer
 * back to supply further points and to judge fitted ones. The result is one nu_spline per
 * component, held by a Fit that drops them at the end of its scope. The tests then read knots,
 * control points and one-sided derivatives straight from the spline nodes.
 */
#include "nurbs/project/general_fitter.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace nurbs_test;
using Vec = std::vector<double>;

// A target: point and unit tangent of every component at its parameter,
// a tolerance, and where the evaluation is to fail.
struct Target {
  std::vector<int> dims;
  std::function<void(int component, double t, double* P, double* T)> at;
  double tol = 1e-4;
  // Far above the depth limits passed in these tests (at most 12), so evaluation succeeds unless a
  // test lowers it.
  int failFromDepth = 1000;
  int R() const
  {
    int r = 0;
    for (int d : dims) r += d;
    return r;
  }
  // Packs the components one after another: with dims {3, 2, 2} they start at offsets 0, 3 and 5
  // of P and T. The callbacks use the same layout.
  void sample(const Vec& t, Vec& P, Vec& T) const
  {
    P.assign(static_cast<std::size_t>(R()), 0.0);
    T.assign(static_cast<std::size_t>(R()), 0.0);
    int o = 0;
    for (std::size_t j = 0; j < dims.size(); ++j) {
      at(static_cast<int>(j), t[j], P.data() + o, T.data() + o);
      o += dims[j];
    }
  }
};

// Evaluation callback. t_new arrives filled with one parameter per component and is only read
// here; P_new and T_new are written in packed order. A return of -1 reports failure, and nothing
// has been written by then.
int evaluate(int depth, int, void* data, int count, const int* dims, const double*, const double*, const double*,
             const double*, const double*, const double*, double* t_new, double* P_new, double* T_new)
{
  const Target& target = *static_cast<Target*>(data);
  if (depth >= target.failFromDepth) return -1;
  int o = 0;
  for (int j = 0; j < count; ++j) {
    target.at(j, t_new[j], P_new + o, T_new + o);
    o += dims[j];
  }
  return 0;
}

// Acceptance callback: 0 accepts, 1 rejects. The distance is taken over the coordinates of all
// components together, so an error in one component uses up the tolerance of the others.
int check(int, int, void* data, int count, const int* dims, const double* target, const double* fitted)
{
  const double tol = static_cast<Target*>(data)->tol;
  int R = 0;
  for (int j = 0; j < count; ++j) R += dims[j];
  double d2 = 0.0;
  for (int i = 0; i < R; ++i) d2 += (target[i] - fitted[i]) * (target[i] - fitted[i]);
  return d2 <= tol * tol ? 0 : 1;
}

// Owns the splines. Tests must not drop them themselves; null entries, as left by an aborted fit,
// are skipped.
struct Fit {
  int result;
  std::vector<nu_spline*> splines;
  ~Fit()
  {
    for (nu_spline* s : splines)
      if (s) drop(s);
  }
};

// Starts every component at the same t0, midpoint and t1. A null lo or hi passes no bound on that
// side, and a negative depth selects another mode (see the three-curve test).
Fit fit(Target& target, double t0, double t1, int max_depth, int depth = 0, const double* lo = nullptr,
        const double* hi = nullptr)
{
  const std::size_t C = target.dims.size();
  Vec a(C, t0), m(C, 0.5 * (t0 + t1)), b(C, t1), Pa, Ta, Pm, Tm, Pb, Tb;
  target.sample(a, Pa, Ta);
  target.sample(m, Pm, Tm);
  target.sample(b, Pb, Tb);
  Fit f{0, std::vector<nu_spline*>(C, nullptr)};
  f.result = jxw_fitter(check, evaluate, &target, static_cast<int>(C), target.dims.data(), lo, hi, a.data(),
                        Pa.data(), Ta.data(), m.data(), Pm.data(), Tm.data(), b.data(), Pb.data(), Tb.data(),
                        max_depth, depth, f.splines.data());
  return f;
}

Target line()
{
  return {{3}, [](int, double t, double* P, double* T) {
            const double d[3] = {1, 2, -2};
            // The direction (1, 2, -2) has length 3, so dividing by 3 gives the unit tangent.
            for (int k = 0; k < 3; ++k) P[k] = 0.5 + t * d[k], T[k] = d[k] / 3.0;
          }};
}

Target circle()
{
  return {{2}, [](int, double t, double* P, double* T) {
            P[0] = std::cos(t), P[1] = std::sin(t);
            T[0] = -std::sin(t), T[1] = std::cos(t);
          }};
}

// Steps back from node0 first, because a cubic has knots stored before the start of its domain.
std::vector<double> knotsOf(const nu_spline* bs)
{
  std::vector<double> k;
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (; c; c = c->next) k.push_back(*c->t);
  return k;
}

double domainStart(nu_spline* bs)
{
  double d[2];
  nu_domain(O(bs), d);
  return d[0];
}

double domainEnd(nu_spline* bs)
{
  double d[2];
  nu_domain(O(bs), d);
  return d[1];
}

class GeneralFitter : public KernelTest {};

TEST_F(GeneralFitter, StraightTargetGivesOnePiece)
{
  Target target = line();
  Fit f = fit(target, 0.0, 2.0, 6);
  ASSERT_EQ(f.result, 0);
  nu_spline* bs = f.splines[0];
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->m, 3);
  EXPECT_EQ(bs->n, 1);
  EXPECT_DOUBLE_EQ(domainStart(bs), 0.0);
  EXPECT_DOUBLE_EQ(domainEnd(bs), 2.0);
  // Comparing at equal t checks the parametrisation as well as the shape.
  for (double t : {0.0, 0.3, 1.0, 1.7, 2.0}) {
    Vec X(3), P(3), T(3);
    ASSERT_GE(nu_eval1_0(t, O(bs), X.data()), 0);
    target.at(0, t, P.data(), T.data());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(X[k], P[k], 1e-9) << t;
  }
}

TEST_F(GeneralFitter, CircleSplitsIntoC1PiecesWithinTolerance)
{
  Target target = circle();
  const double t1 = 1.5 * M_PI;
  Fit f = fit(target, 0.0, t1, 8);
  ASSERT_EQ(f.result, 0);
  nu_spline* bs = f.splines[0];
  ASSERT_GT(bs->n, 1);
  EXPECT_DOUBLE_EQ(domainStart(bs), 0.0);
  EXPECT_NEAR(domainEnd(bs), t1, 1e-12);
  // Interior knots come in pairs, and the joins are C1.
  const std::vector<double> k = knotsOf(bs);
  // n counts the zero-length spans between double knots too. Two cubic pieces have 3 + 2 + 3 = 8
  // knots and n = 3, hence n + 5.
  ASSERT_EQ(k.size(), static_cast<std::size_t>(bs->n + 5));
  // Skips the three knots at each end and visits each interior pair once; with 8 knots only i = 3
  // qualifies.
  for (std::size_t i = 3; i + 3 < k.size(); i += 2) {
    EXPECT_EQ(k[i], k[i + 1]) << i;
    Vec P(2), L(2), R(2);
    // Derivatives from the left and from the right of the knot. With a double knot a cubic is only
    // sure to be continuous, so equal derivatives have to come from the fitter.
    nu_evalb1_1(k[i], O(bs), P.data(), L.data());
    nu_eval1_1(k[i], O(bs), P.data(), R.data());
    for (int c = 0; c < 2; ++c) EXPECT_NEAR(L[c], R[c], 1e-9 * (1 + std::fabs(L[c]))) << k[i];
  }
  for (int i = 0; i <= 2000; ++i) {
    const double t = t1 * i / 2000.0;
    Vec X(2);
    nu_eval1_0(t, O(bs), X.data());
    EXPECT_NEAR(std::hypot(X[0], X[1]), 1.0, target.tol) << t;
  }
}

TEST_F(GeneralFitter, DepthLimitZeroAcceptsOneFailingPiece)
{
  Target target = circle();
  Fit f = fit(target, 0.0, 1.5 * M_PI, 0);
  // A positive result still comes with a spline; it tells that the tolerance was missed, unlike
  // the -1 of an abort.
  EXPECT_GE(f.result, 1);
  EXPECT_LE(f.result, 7);
  ASSERT_NE(f.splines[0], nullptr);
  EXPECT_EQ(f.splines[0]->n, 1);
  // A negative limit counts as 0.
  Fit g = fit(target, 0.0, 1.5 * M_PI, -4);
  EXPECT_EQ(g.result, f.result);
}

TEST_F(GeneralFitter, EvaluationFailureDeepDownStillBuildsTheSplines)
{
  Target target = circle();
  // Evaluation works at depths 0 and 1 and fails from 2 on, so some splitting happens before the
  // failure.
  target.failFromDepth = 2;
  Fit f = fit(target, 0.0, 1.5 * M_PI, 8);
  EXPECT_EQ(f.result, 1);
  ASSERT_NE(f.splines[0], nullptr);
  EXPECT_GT(f.splines[0]->n, 1);
}

TEST_F(GeneralFitter, ComponentsShareOneKnotSequence)
{
  Target target{{2, 1}, [](int j, double t, double* P, double* T) {
                  if (j == 0) {
                    P[0] = std::cos(t), P[1] = std::sin(t), T[0] = -std::sin(t), T[1] = std::cos(t);
                  } else {
                    // This component is straight and would need one piece alone; it has to take
                    // over the splits the circle forces.
                    P[0] = 0.3 * t, T[0] = 1.0;
                  }
                }};
  Fit f = fit(target, 0.0, M_PI, 8);
  ASSERT_GE(f.result, 0);
  ASSERT_NE(f.splines[1], nullptr);
  EXPECT_EQ(f.splines[1]->dim, 1);
  EXPECT_EQ(knotsOf(f.splines[0]), knotsOf(f.splines[1]));
}

TEST_F(GeneralFitter, ThreeCurveModeGivesCurveAndPcurvesOnOneDomain)
{
  // A helix with its (angle, height) and (cos, sin) curves.
  Target target{{3, 2, 2}, [](int j, double t, double* P, double* T) {
                  // The helix has speed sqrt(1 + 0.25), about 1.118, so s scales its derivative to
                  // unit length.
                  const double s = 1.0 / std::sqrt(1.0 + 0.25);
                  if (j == 0) {
                    P[0] = std::cos(t), P[1] = std::sin(t), P[2] = 0.5 * t;
                    T[0] = -std::sin(t) * s, T[1] = std::cos(t) * s, T[2] = 0.5 * s;
                  } else if (j == 1) {
                    P[0] = t, P[1] = 0.5 * t, T[0] = 2 / std::sqrt(5.0), T[1] = 1 / std::sqrt(5.0);
                  } else {
                    P[0] = std::cos(t), P[1] = std::sin(t), T[0] = -std::sin(t), T[1] = std::cos(t);
                  }
                }};
  target.tol = 1e-3;
  // The starting depth of -3 selects the three-curve mode, in which the domain becomes [0, L]
  // instead of the target's [0, pi].
  Fit f = fit(target, 0.0, M_PI, 6, -3);
  ASSERT_GE(f.result, 0);
  ASSERT_NE(f.splines[0], nullptr);
  EXPECT_EQ(f.splines[0]->dim, 3);
  EXPECT_EQ(f.splines[1]->dim, 2);
  EXPECT_EQ(f.splines[2]->dim, 2);
  // L: the 3-D control polygon's length.
  double L = 0.0;
  // Control points sit on the nodes from node0 to the last one, past the domain end: n + 3 of them
  // for a cubic.
  for (nu_cnode* c = f.splines[0]->node0; c->next; c = c->next) {
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k) d2 += (c->next->Pw[k] - c->Pw[k]) * (c->next->Pw[k] - c->Pw[k]);
    L += std::sqrt(d2);
  }
  for (nu_spline* bs : f.splines) {
    EXPECT_EQ(domainStart(bs), 0.0);
    EXPECT_NEAR(domainEnd(bs), L, 1e-9 * L);
    EXPECT_EQ(bs->n, f.splines[0]->n);
  }
  // The ends are the target's ends.
  Vec X(3);
  nu_eval1_0(domainEnd(f.splines[0]), O(f.splines[0]), X.data());
  EXPECT_NEAR(X[2], 0.5 * M_PI, 1e-12);
  // Joins are C1 on each curve.
  for (nu_spline* bs : f.splines) {
    const std::vector<double> k = knotsOf(bs);
    for (std::size_t i = 3; i + 3 < k.size(); i += 2) {
      Vec P(3), Lft(3), Rgt(3);
      nu_evalb1_1(k[i], O(bs), P.data(), Lft.data());
      nu_eval1_1(k[i], O(bs), P.data(), Rgt.data());
      for (int c = 0; c < bs->dim; ++c) EXPECT_NEAR(Lft[c], Rgt[c], 1e-9 * (1 + std::fabs(Lft[c])));
    }
  }
}

int alwaysAbort() { return 1; }

TEST_F(GeneralFitter, AbortLeavesNothingBuilt)
{
  Target target = circle();
  // Too tight for a single piece, so the fit has to go on working and meets the abort hook.
  target.tol = 1e-12;
  nu_check_abort_fn saved = nu_check_abort_func;
  nu_check_abort_func = alwaysAbort;
  Fit f = fit(target, 0.0, 1.5 * M_PI, 12);
  // The hook is global; it is restored before the checks so that later tests do not abort.
  nu_check_abort_func = saved;
  EXPECT_EQ(f.result, -1);
  EXPECT_EQ(f.splines[0], nullptr);
}

TEST_F(GeneralFitter, BoundsShortenHandlesThatCrossThemModestly)
{
  // The arc from angle -0.5 to 0.5: both inner points lie right of the end
  // points (x = cos 0.5), about 0.19 further out.
  Target target = circle();
  // Loose enough that check accepts the piece whatever happens to its handles, leaving the bounds
  // as the only influence.
  target.tol = 1.0;
  const double x0 = std::cos(0.5);
  struct Case {
    double bound;    // upper bound on x
    bool onBound;    // the inner points end on it
  };
  // With a reach of about 0.19, the bound 1.0 leaves 0.12 of it and x0 + 0.05 about a quarter, and
  // both shorten the handles. x0 + 0.002 would leave about 1%, so the handles stay as they are;
  // 5.0 is not reached.
  for (const Case& c : std::vector<Case>{{1.0, true}, {x0 + 0.05, true}, {x0 + 0.002, false}, {5.0, false}}) {
    const double hi[2] = {c.bound, 1e9};
    Fit f = fit(target, -0.5, 0.5, 0, 0, nullptr, hi);
    ASSERT_GE(f.result, 0);
    ASSERT_EQ(f.splines[0]->n, 1);
    const nu_cnode* b1 = f.splines[0]->node0->next;
    const nu_cnode* b2 = b1->next;
    if (c.onBound) {
      EXPECT_DOUBLE_EQ(b1->Pw[0], c.bound);
      EXPECT_DOUBLE_EQ(b2->Pw[0], c.bound);
    } else {
      // For x0 + 0.002 this demands points beyond the bound; for 5.0 it demands that more than 0.1
      // of the reach is kept.
      EXPECT_GT(b1->Pw[0], std::min(c.bound, x0 + 0.1)) << c.bound;
      EXPECT_GT(b2->Pw[0], std::min(c.bound, x0 + 0.1)) << c.bound;
    }
  }
}

}  // namespace
