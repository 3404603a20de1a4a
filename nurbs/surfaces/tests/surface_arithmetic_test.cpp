/*
 * Combines pairs of surfaces and checks the results against the fixtures the operands were built
 * from. Both operands of a pair have the same degrees and knots, so their control points
 * correspond one to one. Results are read back into fixtures, then compared either at sampled
 * points or coefficient by coefficient, and the weights and rational flags are checked separately
 * from the coordinates.
 */
#include "nurbs/surfaces/surface_arithmetic.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SurfaceArithmeticTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// The fixture's points moved by a smooth field (weights kept).
SurfaceFixture bent(SurfaceFixture f)
{
  const int w = f.width();
  // The remainder is the position inside one control point, so with a width of 4 and dim 3 the
  // entries 3, 7, 11 are weights and stay as they are.
  for (std::size_t k = 0; k < f.points.size(); ++k)
    if (static_cast<int>(k % static_cast<std::size_t>(w)) < f.dim) f.points[k] = 0.5 * f.points[k] + std::cos(0.3 * static_cast<double>(k));
  f.name += " bent";
  return f;
}

TEST_F(SurfaceArithmeticTest, LinearCombinationIsTheCombinationOfTheSurfaces)
{
  const SurfaceFixture fa = nurbs_test::surfaceCatalogue()[1], fb = bent(fa);
  nu_surface* A = nurbs_test::buildSurface(fa);
  nu_surface* B = nurbs_test::buildSurface(fb);
  A->stype = NU_SRF_RULED;  // a type of A's does not survive
  // A gets a computed box and a type first, so the checks on C would notice if either were carried
  // over.
  nu_box(O(A));
  nu_surface* C = nu_srf_linear_comb(2.0, A, -0.5, B);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->stype, 0);
  EXPECT_FALSE(nu_q_box_valid(C->box));
  const SurfaceFixture fc = nurbs_test::readBack(C);
  nurbs_test::ReferenceSurface ra(fa), rb(fb), rc(fc);
  for (double u : {0.0, 0.3, 1.0, 1.7, 2.0})
    for (double v : {0.0, 0.5, 1.2}) {
      const auto p = ra.point(u, v), q = rb.point(u, v), c = rc.point(u, v);
      for (std::size_t x = 0; x < 3; ++x) EXPECT_NEAR(c[x], 2.0 * p[x] - 0.5 * q[x], 1e-12);
    }
  nurbs_test::expectKnotSharing(C, true, "combination");
  EXPECT_EQ(nu_srf_linear_comb(1, nullptr, 1, B), nullptr);
  nurbs_test::drop(C);
  nurbs_test::drop(B);
  nurbs_test::drop(A);
}

TEST_F(SurfaceArithmeticTest, SumsAndDifferencesFollowTheRationalInput)
{
  SurfaceFixture fa = nurbs_test::makeSurface("plain", 2, 2, 3, 0, nurbs_test::clamped(2, {0.5}, 0, 1),
                                              nurbs_test::clamped(2, {}, 0, 1));
  SurfaceFixture fb = bent(nurbs_test::makeSurface("rational", 2, 2, 3, 1, fa.uknots, fa.vknots));
  // The flags of the two directions now differ, which shows whether the merge looks at both.
  fb.ratu = 0;  // only ratv set: still rational
  nu_surface* A = nurbs_test::buildSurface(fa);
  nu_surface* B = nurbs_test::buildSurface(fb);
  for (int add : {0, 1}) {
    nu_surface* R = nu_srf_merge(A, B, add);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->ratu, 0);
    EXPECT_EQ(R->ratv, 1);
    const SurfaceFixture r = nurbs_test::readBack(R);
    const double sign = add ? 1 : -1;
    for (std::size_t k = 0; k < r.points.size(); ++k) {
      // The result has four values a point and A only three: k = 5 is point 1, coordinate 1, which
      // is entry 4 of A.
      const std::size_t point = k / 4, x = k % 4;
      if (x == 3)
        EXPECT_EQ(r.points[k], fb.points[k]) << "B's weights";
      else
        EXPECT_DOUBLE_EQ(r.points[k], fa.points[point * 3 + x] + sign * fb.points[k]) << "A minus B";
    }
    nurbs_test::drop(R);
  }
  // Both rational: weights multiply; flags 1 where either input has one.
  SurfaceFixture fc = nurbs_test::makeSurface("both", 2, 2, 3, -1, fa.uknots, fa.vknots);
  // C is flagged only in u and B only in v, so neither input alone could give the 1, 1 expected
  // below.
  fc.ratv = 0;
  nu_surface* C = nurbs_test::buildSurface(fc);
  nu_surface* R = nu_srf_merge(C, B, 1);
  EXPECT_EQ(R->ratu, 1);
  EXPECT_EQ(R->ratv, 1);
  const SurfaceFixture r = nurbs_test::readBack(R);
  for (std::size_t k = 3; k < r.points.size(); k += 4) EXPECT_DOUBLE_EQ(r.points[k], fc.points[k] * fb.points[k]);
  EXPECT_EQ(nu_srf_merge(A, nullptr, 1), nullptr);
  nurbs_test::drop(R);
  nurbs_test::drop(C);
  nurbs_test::drop(B);
  nurbs_test::drop(A);
}

}  // namespace
