/*
 * Builds surfaces from pairs of splines with nu_srf_aff and a point callback, then checks the net
 * against sums worked out directly from the fixtures. The callback's data pointer carries a call
 * counter, so the tests also see how often it runs: once per net point on good input, not at all
 * when an input is missing.
 */
#include "nurbs/surfaces/surface_combination.h"

#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

namespace {

using SurfaceCombinationTest = nurbs_test::KernelTest;

// out = Pu + Pv on the coordinates (weights ignored): a translational sum.
void addPoints(void* data, const double* Pu, const double* Pv, double* out)
{
  ++*static_cast<int*>(data);
  for (int x = 0; x < 3; ++x) out[x] = Pu[x] + Pv[x];
}

TEST_F(SurfaceCombinationTest, NetIsTheCallbacksOutputWithTheRationalSplinesWeights)
{
  const nurbs_test::SplineFixture plain =
      nurbs_test::makeFixture("plain", 3, 3, 0, nurbs_test::clampedKnots(3, {0.4}, 0, 1));
  const nurbs_test::SplineFixture rational =
      nurbs_test::makeFixture("rational", 2, 3, 1, nurbs_test::clampedKnots(2, {1.5}, 1, 3));
  struct Case {
    const nurbs_test::SplineFixture *u, *v;
  };
  for (const Case c : {Case{&plain, &rational}, Case{&rational, &plain}, Case{&plain, &plain}, Case{&rational, &rational}}) {
    SCOPED_TRACE(c.u->name + " x " + c.v->name);
    nu_spline* su = nurbs_test::buildSpline(*c.u);
    nu_spline* sv = nurbs_test::buildSpline(*c.v);
    int calls = 0;
    nu_surface* s = nu_srf_aff(su, sv, addPoints, &calls);
    ASSERT_NE(s, nullptr);
    // A spline has spans + degree control points. The plain one has 2 + 3 = 5 and the rational one
    // 2 + 2 = 4, so their pair needs 20 calls.
    const int cu = c.u->spans() + c.u->m, cv = c.v->spans() + c.v->m;
    EXPECT_EQ(calls, cu * cv);
    EXPECT_EQ(s->ratu, c.u->rat ? 1 : 0);
    EXPECT_EQ(s->ratv, c.v->rat ? 1 : 0);
    const nurbs_test::SurfaceFixture f = nurbs_test::readBack(s);
    EXPECT_EQ(f.uknots, c.u->knots);
    EXPECT_EQ(f.vknots, c.v->knots);
    const int wu = c.u->dim + (c.u->rat ? 1 : 0), wv = c.v->dim + (c.v->rat ? 1 : 0);
    for (int j = 0; j < cv; ++j)
      for (int i = 0; i < cu; ++i) {
        const double* pu = &c.u->points[static_cast<std::size_t>(i * wu)];
        const double* pv = &c.v->points[static_cast<std::size_t>(j * wv)];
        // The net is stored with u running fastest, so point (i, j) is number j * cu + i.
        const double* p = &f.points[static_cast<std::size_t>((j * cu + i) * f.width())];
        for (int x = 0; x < 3; ++x) EXPECT_DOUBLE_EQ(p[x], pu[x] + pv[x]);
        // The weights multiply while the coordinates add; a polynomial factor counts as 1. Index 3
        // is the weight because both splines are 3-D.
        const double w = (c.u->rat ? pu[3] : 1.0) * (c.v->rat ? pv[3] : 1.0);
        if (f.rational()) {
          EXPECT_DOUBLE_EQ(p[3], w);
        }
      }
    nurbs_test::drop(s);
    nurbs_test::drop(sv);
    nurbs_test::drop(su);
  }
}

TEST_F(SurfaceCombinationTest, MissingInputGivesNull)
{
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::splineCatalogue()[0]);
  int calls = 0;
  EXPECT_EQ(nu_srf_aff(nullptr, bs, addPoints, &calls), nullptr);
  EXPECT_EQ(nu_srf_aff(bs, nullptr, addPoints, &calls), nullptr);
  EXPECT_EQ(nu_srf_aff(bs, bs, nullptr, &calls), nullptr);
  // The three calls share one counter, so zero shows that each was refused before any point was
  // computed.
  EXPECT_EQ(calls, 0);
  nurbs_test::drop(bs);
}

}  // namespace
