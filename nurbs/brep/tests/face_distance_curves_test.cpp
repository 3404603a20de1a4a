// Distance curves on a face: a side search that cannot be made is a
// failure, not a side.

#include "nurbs/brep/face_distance_curves.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nurbs_test;
using FaceDistanceCurveTest = KernelTest;

TEST_F(FaceDistanceCurveTest, AFailedSideSearchIsReported)
{
  nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_curve* k = nu_crv_bs(clampedThrough(1, 2, {0.5, 2, 3.5, 2}));
  nu_curve* empty = nu_bld_crv(3);  // nothing to find Q's foot on
  const double Q[3] = {2, 3, 0};
  int status = -1, xstatus = -1;
  EXPECT_EQ(nu_crv_d_crv_fac(face, empty, k, 2, Q, 0, 1e-6, &status, &xstatus), nullptr);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(nu_crv_d_crv_fac(face, empty, k, 2, nullptr, 0, 1e-6, &status, &xstatus), nullptr);
  EXPECT_EQ(status, 4);
  nu_db_crv(&empty);
  nu_db_crv(&k);
  dropObject(face);
}

// The distance curve of a straight curve across a plane face, sampled
// densely: every point must lie on the face's plane at the distance from
// the curve, over the curve's whole run, on either side.
TEST_F(FaceDistanceCurveTest, TheCurveRunsAtTheDistanceOnTheFace)
{
  nu_face* face = polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_curve* K = nu_crv_bs(clampedThrough(1, 3, {0.5, 2, 0, 3.5, 2, 0}));
  nu_curve* k = nu_crv_bs(clampedThrough(1, 2, {0.5, 2, 3.5, 2}));
  for (int a = 0; a < 2; ++a) {
    SCOPED_TRACE(a);
    int status = -1, xstatus = -1;
    nu_curve* c = nu_crv_d_crv_fac(face, K, k, a, nullptr, 1.0, 1e-6, &status, &xstatus);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(status, 0);
    const double t0 = *c->bs0->node0->t, t1 = *c->bs0->prev->noden->t;
    double xmin = HUGE_VAL, xmax = -HUGE_VAL;
    for (int i = 0; i <= 200; ++i) {
      double P[3];
      ASSERT_GE(nu_eval_crv_0(t0 + (t1 - t0) * i / 200, c, P), 0);
      EXPECT_NEAR(std::fabs(P[1] - 2), 1.0, 1e-4) << P[0];
      EXPECT_NEAR(P[2], 0.0, 1e-4) << P[0];
      xmin = std::fmin(xmin, P[0]), xmax = std::fmax(xmax, P[0]);
    }
    EXPECT_NEAR(xmin, 0.5, 1e-4);
    EXPECT_NEAR(xmax, 3.5, 1e-4);
    int unconverged = 0;
    EXPECT_NEAR(nu_len_crv(c, 1e-6, &unconverged), 3.0, 1e-4);
    nu_db_crv(&c);
  }
  nu_db_crv(&K);
  nu_db_crv(&k);
  dropObject(face);
}

}  // namespace
