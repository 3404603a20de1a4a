/*
 * Exercises the search for places where two Bezier spans come within eps of each other, from its
 * smallest decision up to the whole descent. Bounding caps are sorted into classes, a start pair
 * is iterated to a crossing or closest pair, a single least-separation step is checked by
 * hand-made derivatives, and the descent collects its finds in a ring. Most curve cases set an
 * arch against horizontal lines, so the expected parameters follow from one quadratic. Spans are
 * built and freed by each test, and the abort hook is global and has to be put back.
 */
#include "nurbs/cci/span_pair_subdivision.h"

#include "nurbs/cci/entry_rings.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/bezier_spans.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using SpanSubdivisionTest = nurbs_test::KernelTest;
using Pt = nurbs_test::CtrlPt;

// P needs m + 1 points, so that the spline is a single Bezier span. The piece keeps its own copy,
// which is why the spline can be deleted before returning.
nu_ply* span(int m, const std::vector<Pt>& P, int dim = 2)
{
  nu_spline* bs = nurbs_test::clampedSpline(m, P, dim);
  nu_ply* ply = nu_bld_ply(dim);
  ply->Bez = nu_Bez_copy(bs, nullptr);
  nu_ob* o = O(bs);
  nu_delete(&o);
  return ply;
}

const std::vector<Pt> kArch = {{0, 0}, {1, 2}, {2, 2}, {3, 0}};  // y = 6u(1 - u), x = 3u

// The direction is scaled to unit length, so dx and dy only give the heading and must not both be
// zero; the extent comes from length alone.
nu_cap cap(double x, double y, double dx, double dy, double length, double cone)
{
  const double L = std::hypot(dx, dy);
  return nu_cap{{x, y, 0}, {dx / L, dy / L, 0}, length, 0.0, cone};
}

TEST_F(SpanSubdivisionTest, CapPairClasses)
{
  const nu_cap base = cap(0, 0, 1, 0, 1, 0);
  const double s = std::sqrt(0.1);  // sin² 0.1 between the axes
  // The rows are chosen as contrasts. The same crossing caps give class 2 with a cone of 0 and
  // class 1 with 0.1. A cap starting 5e-6 above the base axis falls in class 3 because eps is 1e-5
  // there.
  struct Row {
    std::string name;
    nu_cap other;
    double eps;
    int cls;
  } rows[] = {
      {"apart", cap(0, 1, 1, 0, 1, 0), 1e-6, 0},
      {"axis too short", cap(0.5, 0, 0, 1, 1e-9, 0), 1e-6, 0},
      {"no usable tangent bound", cap(0.5, -0.5, 0, 1, 1, 0.1), 1e-6, 1},
      {"crossing through", cap(0.5, -0.5, 0, 1, 1, 0), 1e-6, 2},
      {"crossing within eps, not touching", cap(0.5, 5e-6, 0, 1, 1, 0), 1e-5, 3},
      {"parallel within eps", cap(0, 5e-7, 1, 0, 1, 0), 1e-6, 3},
      {"bent and at a shallow angle", cap(0.2, -0.05, std::sqrt(1 - s * s), s, 1, 0.05), 1e-6, 1},
  };
  nu_cap bent = base;
  bent.cone = 0.05;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The row is recognised by its name, so renaming it in the table means renaming it here as
    // well.
    const nu_cap& first = r.name == "bent and at a shallow angle" ? bent : base;
    EXPECT_EQ(nu_cap_pair_cls(2, &first, &r.other, r.eps), r.cls);
  }
}

TEST_F(SpanSubdivisionTest, IterationFindsCrossingsTouchesAndClosestPairs)
{
  // The arch meets y = 0.75 where 6u(1 - u) = 0.75, so u(1 - u) = 1/8 and u is about 0.1464 or
  // 0.8536. Both curves have x equal to three times their parameter, so s and t agree at a
  // crossing.
  const double u1 = (1 - std::sqrt(0.5)) / 2;
  struct Row {
    std::string name;
    std::vector<Pt> a, b;
    int dim;
    double s0, t0, eps;
    double s, t;
    int within;
  } rows[] = {
      {"crossing", kArch, {{0, 0.75}, {1, 0.75}, {2, 0.75}, {3, 0.75}}, 2, 0.2, 0.1, 1e-6, u1, u1, 1},
      // Tangents nearly parallel: the least-separation step reaches the
      // apex where plain Gauss-Newton only creeps towards it.
      {"touch", kArch, {{0, 1.5}, {1, 1.5}, {2, 1.5}, {3, 1.5}}, 2, 0.45, 0.55, 1e-6, 0.5, 0.5, 1},
      {"skew lines within eps", {{0, 0, 0}, {2, 0, 0}}, {{1, -1, 5e-7}, {1, 1, 5e-7}}, 3, 0.2, 0.7, 1e-6, 0.5,
       0.5, 1},
      {"skew lines beyond eps", {{0, 0, 0}, {2, 0, 0}}, {{1, -1, 5e-7}, {1, 1, 5e-7}}, 3, 0.2, 0.7, 1e-7, 0.5,
       0.5, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    nu_ply* A = span(static_cast<int>(r.a.size()) - 1, r.a, r.dim);
    nu_ply* B = span(static_cast<int>(r.b.size()) - 1, r.b, r.dim);
    const double ia[2] = {0, 1}, ib[2] = {0, 1};
    double s = -1, t = -1, ks = 0, kt = 0;
    int within = -1, err = -1;
    const int converged = nu_ply_ply_it(&s, nu_pow_ply(A), nu_pow_ply(B), 10, ia, ib, r.s0, r.t0, &t, r.eps,
                                        &within, &ks, &kt, &err);
    EXPECT_EQ(err, 0);
    // Convergence and nearness are separate answers: the skew lines settle at 0.5 and 0.5 for both
    // eps values, but their gap of 5e-7 is within 1e-6 and not within 1e-7.
    EXPECT_EQ(converged, 1);
    EXPECT_EQ(within, r.within);
    EXPECT_NEAR(s, r.s, 1e-7);
    EXPECT_NEAR(t, r.t, 1e-7);
    EXPECT_GE(ks, 3 * NU_tol_knot);
    nu_db_ply(&A);
    nu_db_ply(&B);
  }
}

// Derivative chain of a plane curve from its point and three derivatives.
struct Chain {
  double d[4][3];
  nu_cpoint c[4];
  // v lists x and y for the point and then for each derivative, eight numbers in all; z is filled
  // with zero. For y = x² + 1 at 0.3 that is (0.3, 1.09), (1, 0.6), (0, 2), (0, 0).
  Chain(std::vector<double> v)
  {
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 3; ++j) d[k][j] = j < 2 ? v[static_cast<std::size_t>(2 * k + j)] : 0.0;
    nu_set_cp3(&c[0], &c[1], &c[2], &c[3], d[0], d[1], d[2], d[3]);
  }
};

TEST_F(SpanSubdivisionTest, LeastSeparationOfNearlyParallelCurves)
{
  // y = x² + 1 and y = -x² (x the parameter of both), both at x = 0.3:
  // their least separation is at x = 0.
  Chain upper({0.3, 1.09, 1, 0.6, 0, 2, 0, 0});
  Chain lower({0.3, -0.09, 1, -0.6, 0, -2, 0, 0});
  double inc1 = 0, inc2 = 0;
  int err = -1;
  nu_md_inc_cxc(upper.c, lower.c, 2, 3, -1, 1, &inc1, &inc2, &err);
  EXPECT_EQ(err, 0);
  // 0.3 - 0.3 = 0, so one step lands both curves on their closest pair; they are parabolas and the
  // start is not yet near it.
  EXPECT_NEAR(inc1, -0.3, 1e-12);
  EXPECT_NEAR(inc2, -0.3, 1e-12);

  // A window that stops short of the least separation keeps the step in it.
  nu_md_inc_cxc(upper.c, lower.c, 2, 3, -0.1, 0.1, &inc1, &inc2, &err);
  EXPECT_EQ(err, 0);
  // The full step of -0.3 does not fit the window, so the second increment ends on its lower
  // limit.
  EXPECT_NEAR(inc2, -0.1, 1e-9);

  // A vanishing tangent gives no frame.
  Chain stopped({0.3, 1.09, 0, 0, 0, 2, 0, 0});
  nu_md_inc_cxc(stopped.c, lower.c, 2, 3, -1, 1, &inc1, &inc2, &err);
  EXPECT_EQ(err, 1);
}

std::vector<nu_ccxd_eps> subdivide(nu_ply* A, nu_ply* B, double eps, int* err, int* code)
{
  // The record lends the two spans to the descent; they remain the caller's to free.
  nu_plyd pair{eps, A, B, nullptr, 0};
  nu_plyd_sub(&pair, err);
  *code = pair.sub_code;
  std::vector<nu_ccxd_eps> out;
  // Entries are copied out before the ring is freed. The link pointers in the copies are dead
  // afterwards, so only the values may be read.
  for (nu_ccxd_eps* e : nu_ccxd_ring_to_vector(pair.head)) out.push_back(*e);
  nu_db_ccxdl_eps(&pair.head);
  return out;
}

TEST_F(SpanSubdivisionTest, SubdivisionFindsEachPlaceOnce)
{
  const double u1 = (1 - std::sqrt(0.5)) / 2;
  struct Row {
    std::string name;
    std::vector<Pt> b;
    std::vector<double> s;
  } rows[] = {
      {"crossing twice", {{0, 0.75}, {1, 0.75}, {2, 0.75}, {3, 0.75}}, {u1, 1 - u1}},
      {"touching", {{0, 1.5}, {1, 1.5}, {2, 1.5}, {3, 1.5}}, {0.5}},
      {"apart at every level", {{0, 1.51}, {1, 1.51}, {2, 1.51}, {3, 1.51}}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    nu_ply* A = span(3, kArch);
    nu_ply* B = span(3, r.b);
    int err = -1, code = -1;
    const std::vector<nu_ccxd_eps> found = subdivide(A, B, 1e-6, &err, &code);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(code, 0);
    // A place reported twice would show up here as a larger size, and the check must be fatal
    // because the loop indexes both lists.
    ASSERT_EQ(found.size(), r.s.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].s, r.s[i], 1e-7);
      EXPECT_LE(found[i].dist, 1e-6);
    }
    nu_db_ply(&A);
    nu_db_ply(&B);
  }
}

int alwaysAbort() { return 1; }

TEST_F(SpanSubdivisionTest, AbortEndsTheDescentWithCodeFour)
{
  // The hook is asked every 5000th pair over all descents: repeat one
  // descent until it is asked.
  nu_check_abort_fn saved = nu_check_abort_func;
  nu_check_abort_func = alwaysAbort;
  int code = 0, err = 0, runs = 0;
  std::vector<nu_ccxd_eps> found;
  // The run limit keeps the loop finite if the hook is never asked; the pieces are rebuilt for
  // each run.
  while (code != 4 && runs++ < 20000) {
    nu_ply* A = span(3, kArch);
    nu_ply* B = span(3, {{0, 0.75}, {1, 0.75}, {2, 0.75}, {3, 0.75}});
    found = subdivide(A, B, 1e-6, &err, &code);
    nu_db_ply(&A);
    nu_db_ply(&B);
  }
  // Restored before the checks, so a failing one cannot leave the hook set for later tests.
  nu_check_abort_func = saved;
  EXPECT_EQ(code, 4);
  EXPECT_EQ(err, 2);
  // What was found before the stop is still handed over and must be valid.
  for (const nu_ccxd_eps& e : found) EXPECT_LE(e.dist, 1e-6);
}

}  // namespace
