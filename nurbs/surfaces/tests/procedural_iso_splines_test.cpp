/*
 * Attaches a procedure with known derivatives to a surface, takes splines of constant u or v from
 * it and checks that they evaluate through that procedure. Values, first derivatives and boxes are
 * compared with the formula itself. The surface is kept until the splines taken from it have been
 * dropped.
 */
#include "nurbs/surfaces/procedural_iso_splines.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/procedural_data.h"
#include "nurbs/surfaces/procedural_records.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ProceduralIsoSplinesTest = nurbs_test::KernelTest;

// A saddle-like procedure: (u, v, sin u cos v) with its partials.
void saddle(double u, double v, int du, int dv, double* out)
{
  // Derivatives of sine and cosine repeat after four steps, so the order modulo 4 picks the entry.
  // For du = 1, dv = 1 the third coordinate is -cos u sin v and the first two are 0.
  const double d[4] = {std::sin(u), std::cos(u), -std::sin(u), -std::cos(u)};
  const double e[4] = {std::cos(v), -std::sin(v), -std::cos(v), std::sin(v)};
  out[0] = du == 0 && dv == 0 ? u : (du == 1 && dv == 0 ? 1 : 0);
  out[1] = du == 0 && dv == 0 ? v : (du == 0 && dv == 1 ? 1 : 0);
  out[2] = d[du % 4] * e[dv % 4];
}

// Outputs are laid out with vorder + 1 entries for each u order: with vorder = 2, the partial (1,
// 0) is entry 3. A null entry means that partial is not wanted and is skipped.
int saddleEval(double u, double v, int uorder, int vorder, nu_surface*, double** out)
{
  for (int i = 0; i <= uorder; ++i)
    for (int j = 0; j <= vorder; ++j)
      if (double* o = out[i * (vorder + 1) + j]) saddle(u, v, i, j, o);
  return 0;
}

// The net supplies the knots, with domain 0 to 2 in u and 0.5 to 1.5 in v; the shape comes from
// the record added to srf->sub.
nu_surface* saddleSurface()
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "net", 3, 3, 3, 0, nurbs_test::clamped(3, {1}, 0, 2), nurbs_test::clamped(3, {}, 0.5, 1.5)));
  nu_prc_srf* rec = nu_prc_srf_bld(srf, 0, 1, nullptr, nullptr, saddleEval, nullptr, nullptr);
  nu_sub_str_add(&srf->sub, rec, 38, static_cast<int>(sizeof(nu_prc_srf)), 1);
  return srf;
}

TEST_F(ProceduralIsoSplinesTest, IsoSplinesEvaluateThroughTheSurface)
{
  nu_surface* srf = saddleSurface();
  struct Case {
    int dir;
    double t;
  };
  // With dir 1 the spline runs in u at v = t; with dir 0 it runs in v at u = t. The first case
  // lies right on the v-min edge.
  for (const Case c : {Case{1, 0.5}, Case{1, 1.2}, Case{0, 0.7}}) {
    SCOPED_TRACE(c.dir);
    nu_spline* bs = nu_srf_prc_bs(srf, nullptr, c.dir, c.t);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(nu_q_bs_prc(bs), 1);
    // Control points are the procedure at the knots.
    for (nu_cnode* n = bs->node0; n && n->Pw; n = n->next) {
      double P[3];
      c.dir ? saddle(*n->t, c.t, 0, 0, P) : saddle(c.t, *n->t, 0, 0, P);
      for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(n->Pw[k], P[k]);
    }
    // Evaluations and first derivatives are the surface's.
    nu_mmbox* box = nu_box(O(bs));
    ASSERT_NE(box, nullptr);
    const double a = *bs->node0->t, b = *bs->noden->t;
    for (int i = 0; i <= 50; ++i) {
      const double s = a + (b - a) * i / 50;
      double X[3], D[3], P[3], Q[3];
      double* out[2] = {X, D};
      ASSERT_EQ(nu_eval_bs_prc(s, 1, bs, out), 0);
      double Y[3], E[3];
      ASSERT_GE(nu_eval_bs_1(s, bs, Y, E), 0);  // the ordinary evaluator hands over
      // Exact equality is wanted, since both calls must end in the same procedure.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(Y[k], X[k]);
      c.dir ? saddle(s, c.t, 0, 0, P) : saddle(c.t, s, 0, 0, P);
      // The spline's derivative is the partial in the direction it runs: u for dir 1, v for dir 0.
      c.dir ? saddle(s, c.t, 1, 0, Q) : saddle(c.t, s, 0, 1, Q);
      for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(X[k], P[k]);
        EXPECT_DOUBLE_EQ(D[k], Q[k]);
        // The box must hold every sample with no tolerance.
        EXPECT_LE(box->min[k], X[k]);
        EXPECT_GE(box->max[k], X[k]);
      }
    }
    // A given spline is reused: its old data go, the new record comes.
    nu_spline* again = nu_srf_prc_bs(srf, bs, c.dir, c.t);
    // The same pointer comes back, so the spline is dropped only once.
    EXPECT_EQ(again, bs);
    EXPECT_EQ(nu_q_bs_prc(bs), 1);
    nurbs_test::drop(bs);
  }
  nu_surface* plain = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  // Without a procedure on the surface there is no iso spline to make.
  EXPECT_EQ(nu_srf_prc_bs(plain, nullptr, 1, 0.5), nullptr);
  nu_spline* line = nurbs_test::buildSpline(
      nurbs_test::makeFixture("plain", 2, 3, 0, nurbs_test::clampedKnots(2, {}, 0, 1)));
  double X[3];
  double* out[1] = {X};
  // A spline that carries no such record is reported with 2.
  EXPECT_EQ(nu_srf_prc_bs_ev(0.5, 0, line, out), 2);
  nurbs_test::drop(line);
  nurbs_test::drop(plain);
  nurbs_test::drop(srf);
}

}  // namespace
