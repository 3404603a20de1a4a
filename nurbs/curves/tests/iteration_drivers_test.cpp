#include "nurbs/curves/iteration_drivers.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/vectors.h"
#include "testing/kernel_test_support.h"

#include "nurbs/core/parametric.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/curve_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using DriverTest = nurbs_test::KernelTest;

struct Walk {
  double distance;
  std::vector<double> evaluated;
};

double ahead(nu_spline*, double t, void* data, int*) { return t + static_cast<Walk*>(data)->distance; }
double record(nu_spline*, double t, void* data, int*)
{
  static_cast<Walk*>(data)->evaluated.push_back(t);
  return 5.0;  // never converged
}

nu_spline* uniformCubic(int form)
{
  nu_spline* bs = nu_bld_bs_kn(2, nullptr, nullptr, 0, 3, 10, 0, form, 1);
  nu_cnode* c = bs->node0;
  std::vector<double*> pts;
  for (int i = 0; i < 13; ++i, c = c->next) pts.push_back(c->Pw);
  for (int i = 0; i < 13; ++i) nu_V_set2(pts[static_cast<std::size_t>(i)], std::cos(0.6 * (i % 10)), std::sin(0.6 * (i % 10)));
  nu_set_form_bs_value(bs, form);
  return bs;
}

TEST_F(DriverTest, OneSplineCrossesOneSpanPerPassAndStopsAtAnOpenEnd)
{
  // A step far ahead: the end knot of the span, then the next span (the
  // parameter staying on the shared knot), and so on.
  Walk open{100.0, {}};
  nu_spline* bs = uniformCubic(0);
  double t = 7.5;
  EXPECT_EQ(nu_bs_it(bs, &t, ahead, record, &open, 20, 3), 1);
  EXPECT_EQ(open.evaluated, (std::vector<double>{7.5, 8, 8, 9, 9, 10}));
  EXPECT_EQ(t, 10.0);  // the open end stops the walk
  nu_db_bs(&bs);

  // A periodic spline continues at the start of its domain.
  Walk periodic{100.0, {}};
  bs = uniformCubic(2);
  t = 8.5;
  nu_bs_it(bs, &t, ahead, record, &periodic, 6, 3);
  ASSERT_GE(periodic.evaluated.size(), 6u);
  EXPECT_EQ(std::vector<double>(periodic.evaluated.begin(), periodic.evaluated.begin() + 6),
            (std::vector<double>{8.5, 9, 9, 10, 0, 1}));
  nu_db_bs(&bs);
}

double distanceToTwo(nu_spline*, double t, void*, int*) { return std::fabs(t - 2.0) * 10.0; }
double wrongWay(nu_spline*, double t, void*, int*) { return t + 0.3; }

TEST_F(DriverTest, ConvergedStartKeepsItsParameterWhenTheStepIsWorse)
{
  nu_spline* bs = uniformCubic(0);
  double t = 2.05;  // measure 0.5: converged
  EXPECT_EQ(nu_bs_it(bs, &t, wrongWay, distanceToTwo, nullptr, 10, 0), 0);
  EXPECT_EQ(t, 2.05);
  nu_db_bs(&bs);
}

std::vector<double> tried;
void proposeRight(nu_gen_iter_crv_rec* rec) { rec->bs_target[0] = rec->bs_t[0] + 0.2; }
void worseEverywhere(nu_gen_iter_crv_rec* rec)
{
  tried.push_back(rec->bs_t[0]);
  rec->measure = 10.0 + std::fabs(rec->bs_t[0] - 0.5) * 100.0;
}

TEST_F(DriverTest, SeveralParametersHalveABadStepFourTimes)
{
  nu_spline* bs = uniformCubic(0);
  nu_gen_iter_crv_rec rec{};
  rec.nbs = 1;
  rec.bs[0] = bs;
  rec.bs_t[0] = 0.5;
  rec.step = proposeRight;
  rec.measure_fn = worseEverywhere;
  rec.max_steps = 1;
  rec.extra_steps = 5;
  tried.clear();
  EXPECT_EQ(nu_gen_iter_crv(&rec), 1);
  ASSERT_EQ(tried.size(), 6u);
  const double fractions[5] = {1, 0.5, 0.25, 0.125, 0.0625};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(tried[static_cast<std::size_t>(i) + 1] - 0.5, 0.2 * fractions[i], 1e-12);
  EXPECT_NEAR(rec.bs_t[0], 0.5125, 1e-12);  // the last attempt stands

  rec.nbs = 11;
  EXPECT_EQ(nu_gen_iter_crv(&rec), -1);  // beyond its fixed storage
  nu_db_bs(&bs);
}

// Surface parameters: a Gauss-Newton foot point search on a bicubic patch
// of several spans, started far away.
struct Foot {
  nu_surface* srf;
  double X[3];
};

void footStep(nu_gen_iter_rec* rec)
{
  auto* foot = static_cast<Foot*>(rec->data);
  double P[3], Su[3], Sv[3], d[3];
  nu_eval_srf_1(rec->srf_u[0], rec->srf_v[0], foot->srf, P, Su, Sv);
  nu_V_AmB(P, foot->X, d, 3);
  const double a = nu_v_dot(Su, Su, 3), b = nu_v_dot(Su, Sv, 3), c = nu_v_dot(Sv, Sv, 3);
  const double r = -nu_v_dot(d, Su, 3), s = -nu_v_dot(d, Sv, 3), det = a * c - b * b;
  rec->srf_target_u[0] = rec->srf_u[0] + (r * c - s * b) / det;
  rec->srf_target_v[0] = rec->srf_v[0] + (a * s - b * r) / det;
}

void footMeasure(nu_gen_iter_rec* rec)
{
  auto* foot = static_cast<Foot*>(rec->data);
  double P[3], Su[3], Sv[3], d[3];
  nu_eval_srf_1(rec->srf_u[0], rec->srf_v[0], foot->srf, P, Su, Sv);
  nu_V_AmB(P, foot->X, d, 3);
  rec->measure = std::max(std::fabs(nu_v_dot(d, Su, 3)), std::fabs(nu_v_dot(d, Sv, 3))) / 1e-10;
}

TEST_F(DriverTest, SurfaceParametersFindAFootPointAcrossSpans)
{
  nurbs_test::SurfaceFixture f = nurbs_test::makeSurface("grid", 3, 3, 3, 0, nurbs_test::clamped(3, {1, 2, 3}, 0, 4),
                                                         nurbs_test::clamped(3, {1, 2}, 0, 3));
  // A gentle height field over a regular grid.
  const int cu = f.nu() + f.mu, cv = f.nv() + f.mv;
  for (int j = 0; j < cv; ++j)
    for (int i = 0; i < cu; ++i) {
      double* p = &f.points[static_cast<std::size_t>((j * cu + i) * 3)];
      p[0] = 4.0 * i / (cu - 1);
      p[1] = 3.0 * j / (cv - 1);
      p[2] = 0.2 * std::sin(1.1 * i + 0.7 * j);
    }
  nu_surface* s = nurbs_test::buildSurface(f);
  Foot foot{s, {}};
  double N[3];
  const double u0 = 3.3, v0 = 2.6;
  nu_eval_srf_0_n(u0, v0, s, foot.X, N);
  nu_V_peq(0.05, N, foot.X, 3);
  nu_gen_iter_rec* rec = new nu_gen_iter_rec{};
  rec->nsrf = 1;
  rec->srf[0] = s;
  rec->srf_u[0] = 0.2;
  rec->srf_v[0] = 0.3;
  rec->step = footStep;
  rec->measure_fn = footMeasure;
  rec->data = &foot;
  rec->max_steps = 60;
  rec->extra_steps = 3;
  EXPECT_EQ(nu_gen_iter(rec), 0);
  EXPECT_NEAR(rec->srf_u[0], u0, 1e-8);
  EXPECT_NEAR(rec->srf_v[0], v0, 1e-8);
  EXPECT_EQ(*s->node->u, 3.0) << "the current node follows the parameters";
  EXPECT_EQ(*s->node->v, 2.0);
  rec->nsrf = 65;
  EXPECT_EQ(nu_gen_iter(rec), -1);
  delete rec;
  nurbs_test::drop(s);
}

void beyondTheEnd(nu_gen_iter_rec* rec)
{
  rec->srf_target_u[0] = rec->srf_u[0] + 10.0;
  rec->srf_target_v[0] = rec->srf_v[0];
}
void neverConverges(nu_gen_iter_rec* rec) { rec->measure = 100.0 - rec->srf_u[0]; }

TEST_F(DriverTest, SurfaceParametersWrapOnlyWhenAllowed)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::cylinder());  // u in [0, 4]
  for (int wrap : {0, 1}) {
    nu_gen_iter_rec* rec = new nu_gen_iter_rec{};
    rec->nsrf = 1;
    rec->srf[0] = s;
    rec->srf_u[0] = 3.5;
    rec->srf_v[0] = 1.0;
    rec->srf_wrap_u[0] = wrap;
    rec->step = beyondTheEnd;
    rec->measure_fn = neverConverges;
    rec->max_steps = 2;
    rec->extra_steps = 1;
    EXPECT_EQ(nu_gen_iter(rec), 1);
    // Pass 1 reaches the end knot; pass 2 stays there or continues at 0.
    EXPECT_EQ(rec->srf_u[0], wrap ? 0.0 : 4.0) << wrap;
    EXPECT_EQ(rec->srf_v[0], 1.0);
    delete rec;
  }
  nurbs_test::drop(s);
}

// Curve parameters. A polyline curve of three splines on [0, 1] (spans
// [0, 0.5], [0.5, 1]), [1, 2] and [2, 3] (spans [2, 2.5], [2.5, 3]); the
// step always proposes 2.37 and the measure records where it evaluates,
// through the curve's own lookup (which takes the right-hand spline at a
// junction).
struct CurveWalk {
  nu_curve* crv;
  std::vector<double> evaluated;
};

void towards237(nu_gen_iter_crv_rec* rec) { rec->crv_target[0] = 2.37; }
void measureOnCurve(nu_gen_iter_crv_rec* rec)
{
  auto* walk = static_cast<CurveWalk*>(rec->data);
  double P[2];
  nu_eval_crv_0(rec->crv_t[0], walk->crv, P);
  walk->evaluated.push_back(rec->crv_t[0]);
  rec->measure = std::fabs(rec->crv_t[0] - 2.37) * 1e9;
}

nu_curve* threeSplinePolyline(std::vector<nu_spline*>& splines)
{
  splines = {nurbs_test::buildSpline(nurbs_test::makeFixture("a", 1, 2, 0, {0, 0.5, 1})),
             nurbs_test::buildSpline(nurbs_test::makeFixture("b", 1, 2, 0, {1, 2})),
             nurbs_test::buildSpline(nurbs_test::makeFixture("c", 1, 2, 0, {2, 2.5, 3}))};
  return nurbs_test::curveOf(splines);
}

nu_gen_iter_crv_rec curveRecord(nu_curve* crv, double t, int wrap, CurveWalk* walk)
{
  nu_gen_iter_crv_rec rec{};
  rec.ncrv = 1;
  rec.crv[0] = crv;
  rec.crv_t[0] = t;
  rec.crv_wrap[0] = wrap;
  rec.step = towards237;
  rec.measure_fn = measureOnCurve;
  rec.data = walk;
  rec.max_steps = 20;
  rec.extra_steps = 1;
  return rec;
}

TEST_F(DriverTest, CurveParametersCrossSplinesOnlyWhenAllowed)
{
  std::vector<nu_spline*> s;
  nu_curve* crv = threeSplinePolyline(s);

  // One span per pass; the end of a spline leads into the next spline.
  CurveWalk walk{crv, {}};
  nu_gen_iter_crv_rec rec = curveRecord(crv, 0.2, 1, &walk);
  EXPECT_EQ(nu_gen_iter_crv(&rec), 0);
  EXPECT_EQ(walk.evaluated, (std::vector<double>{0.2, 0.5, 0.5, 1, 1, 2, 2, 2.37, 2.37}));
  EXPECT_EQ(rec.crv_t[0], 2.37);
  EXPECT_EQ(crv->bs, s[2]) << "the curve's current spline follows the parameter";
  EXPECT_EQ(*crv->bs->node->t, 2.0);

  // Without the wrap flag the parameter stays on its spline.
  crv->bs = s[0];
  walk.evaluated.clear();
  rec = curveRecord(crv, 0.2, 0, &walk);
  EXPECT_EQ(nu_gen_iter_crv(&rec), 1);
  EXPECT_EQ(rec.crv_t[0], 1.0);
  EXPECT_EQ(crv->bs, s[0]);
  EXPECT_EQ(std::vector<double>(walk.evaluated.begin(), walk.evaluated.begin() + 4),
            (std::vector<double>{0.2, 0.5, 0.5, 1}));

  // A start value on another spline than the current one is placed on the
  // spline holding it.
  crv->bs = s[0];
  walk.evaluated.clear();
  rec = curveRecord(crv, 2.2, 0, &walk);
  EXPECT_EQ(nu_gen_iter_crv(&rec), 0);
  EXPECT_EQ(walk.evaluated.front(), 2.2);
  EXPECT_EQ(rec.crv_t[0], 2.37);
  EXPECT_EQ(crv->bs, s[2]);

  // Past the end of the last spline the ring leads back to the first; a
  // ring broken there leaves the parameter at the end.
  for (bool broken : {false, true}) {
    if (broken) s[2]->next = nullptr;
    walk.evaluated.clear();
    rec = curveRecord(crv, 2.8, 1, &walk);
    rec.step = [](nu_gen_iter_crv_rec* r) { r->crv_target[0] = 9.0; };
    rec.max_steps = 2;
    EXPECT_EQ(nu_gen_iter_crv(&rec), 1);
    EXPECT_EQ(rec.crv_t[0], broken ? 3.0 : 0.0) << broken;
    EXPECT_EQ(crv->bs, broken ? s[2] : s[0]) << broken;
    s[2]->next = s[0];
  }

  // The general driver runs curve parameters the same way.
  nu_gen_iter_rec* general = new nu_gen_iter_rec{};
  general->ncrv = 1;
  general->crv[0] = crv;
  general->crv_t[0] = 0.2;
  general->crv_wrap[0] = 1;
  general->step = [](nu_gen_iter_rec* r) { r->crv_target[0] = 2.37; };
  general->measure_fn = [](nu_gen_iter_rec* r) { r->measure = std::fabs(r->crv_t[0] - 2.37) * 1e9; };
  general->max_steps = 20;
  general->extra_steps = 1;
  EXPECT_EQ(nu_gen_iter(general), 0);
  EXPECT_EQ(general->crv_t[0], 2.37);

  // Counts beyond the fixed storage, missing curves, non-finite starts.
  general->ncrv = 65;
  EXPECT_EQ(nu_gen_iter(general), -1);
  delete general;
  rec = curveRecord(crv, 0.2, 1, &walk);
  rec.ncrv = 11;
  EXPECT_EQ(nu_gen_iter_crv(&rec), -1);
  rec.ncrv = -1;
  EXPECT_EQ(nu_gen_iter_crv(&rec), -1);
  rec = curveRecord(nullptr, 0.2, 1, &walk);
  EXPECT_EQ(nu_gen_iter_crv(&rec), -1);
  rec = curveRecord(crv, NAN, 1, &walk);
  EXPECT_EQ(nu_gen_iter_crv(&rec), -1);
  nu_db_crv(&crv);
}

// A foot point on a closed curve (the rational unit circle cut into
// splines on [0, 1.5], [1.5, 3] and [3, 4]) from a point near 250 degrees,
// started at t = 0.2 (about 10 degrees): the shorter way runs backwards
// through the start of the first spline, over the last one into the
// second.
struct CircleFoot {
  nu_curve* crv;
  double X[2];
};

void newtonStep(nu_gen_iter_crv_rec* rec)
{
  auto* foot = static_cast<CircleFoot*>(rec->data);
  double P[2], D1[2], D2[2], d[2];
  nu_eval1_2(rec->crv_t[0], O(foot->crv), P, D1, D2);
  nu_V_AmB(P, foot->X, d, 2);
  // Newton where the distance is convex, else a Gauss-Newton descent step.
  const double g = nu_v_dot(d, D1, 2), speed2 = nu_v_dot(D1, D1, 2);
  const double dg = speed2 + nu_v_dot(d, D2, 2);
  rec->crv_target[0] = rec->crv_t[0] - g / (dg > 0.1 * speed2 ? dg : speed2);
}

void tangentialDistance(nu_gen_iter_crv_rec* rec)
{
  auto* foot = static_cast<CircleFoot*>(rec->data);
  double P[2], D1[2], d[2];
  if (nu_eval1_1(rec->crv_t[0], O(foot->crv), P, D1) < 0) {
    rec->error = 1;
    return;
  }
  nu_V_AmB(P, foot->X, d, 2);
  rec->measure = std::fabs(nu_v_dot(d, D1, 2)) / nu_v_len(D1, 2) / 1e-12;
}

TEST_F(DriverTest, CurveParameterWrapsBackwardsOnAClosedCurve)
{
  nu_curve* crv = nu_crv_bs(nurbs_test::buildSpline(nurbs_test::rationalCircle()));
  nu_curve* first = nu_crv_div(crv, 1.5);
  nu_curve* second = nu_crv_div(crv, 3.0);
  nu_crv_combine(first, second);
  nu_crv_combine(first, crv);
  nu_db_crv(&second);
  nu_db_crv(&crv);
  ASSERT_EQ(nurbs_test::domains(first), (std::vector<std::pair<double, double>>{{0, 1.5}, {1.5, 3}, {3, 4}}));

  const double angle = 250.0 * M_PI / 180.0;
  CircleFoot foot{first, {0.4 * std::cos(angle), 0.4 * std::sin(angle)}};
  // Oracle: the closest of 40000 samples over the whole domain.
  double best = 1e300, bestT = 0;
  for (int i = 0; i <= 40000; ++i) {
    double t = 4.0 * i / 40000, P[2];
    nu_eval1_0(t, O(first), P);
    if (double d = nu_v_dist(P, foot.X, 2); d < best) best = d, bestT = t;
  }
  nu_gen_iter_crv_rec rec{};
  rec.ncrv = 1;
  rec.crv[0] = first;
  rec.crv_t[0] = 0.2;
  rec.crv_wrap[0] = 1;
  rec.step = newtonStep;
  rec.measure_fn = tangentialDistance;
  rec.data = &foot;
  rec.max_steps = 60;
  rec.extra_steps = 2;
  EXPECT_EQ(nu_gen_iter_crv(&rec), 0);
  EXPECT_NEAR(rec.crv_t[0], bestT, 2e-4);
  EXPECT_EQ(first->bs, first->bs0->next) << "through [3, 4] into [1.5, 3]";
  double P[2];
  nu_eval1_0(rec.crv_t[0], O(first), P);
  EXPECT_NEAR(P[0], std::cos(angle), 1e-9);
  EXPECT_NEAR(P[1], std::sin(angle), 1e-9);

  // Without the wrap flag it stops at the start of the first spline.
  first->bs = first->bs0;
  rec.crv_t[0] = 0.2;
  rec.crv_wrap[0] = 0;
  rec.extra_steps = 2;
  EXPECT_EQ(nu_gen_iter_crv(&rec), 1);
  EXPECT_EQ(rec.crv_t[0], 0.0);
  nu_db_crv(&first);
}

}  // namespace
