#include "nurbs/curves/iteration_drivers.h"

#include "nurbs/core/vectors.h"
#include "nurbs/curves/form_flags.h"
#include "nurbs/tests/kernel_test_support.h"

#include "nurbs/curves/surface_eval.h"
#include "nurbs/tests/surface_fixtures.h"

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

}  // namespace
