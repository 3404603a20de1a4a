#include "nurbs/curves/iteration_drivers.h"

#include "nurbs/core/vectors.h"
#include "nurbs/curves/form_flags.h"
#include "nurbs/tests/kernel_test_support.h"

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

}  // namespace
