// Distance curves on a face: a side search that cannot be made is a
// failure, not a side.

#include "nurbs/surfaces/face_distance_curves.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/tests/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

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

}  // namespace
