/*
 * Checks the tests for matching knot structure between two surfaces, and the calls that bring
 * surfaces to a common structure by raising degrees and merging knots. Surfaces are built from
 * fixtures, changed in place through their pointers, then read back and compared with the fixture
 * they came from. Matching in one direction is judged on the structure of the other, so the result
 * of a change in u is confirmed with the V test. Failing calls are checked for their return codes.
 */
#include "nurbs/api/surface_compatibility.h"

#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SurfaceCompatibilityTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// The v knots are fixed at 0, 0, 1, 2, 2, so two surfaces from this helper can differ in structure
// only through their inner u knots.
SurfaceFixture cubicByQuadratic(std::vector<double> uinner)
{
  return nurbs_test::makeSurface("A", 3, 2, 3, 0, nurbs_test::clamped(3, std::move(uinner), 0, 1),
                                 nurbs_test::clamped(2, {1}, 0, 2));
}

TEST_F(SurfaceCompatibilityTest, CompatibilityLooksAtTheOtherDirection)
{
  nu_surface* a = nurbs_test::buildSurface(cubicByQuadratic({0.5}));
  nu_surface* b = nurbs_test::buildSurface(cubicByQuadratic({0.5}));
  nu_surface* c = nurbs_test::buildSurface(cubicByQuadratic({0.25}));
  EXPECT_EQ(NUI_isCompatibleInU(a, b), 1);
  EXPECT_EQ(NUI_isCompatibleInV(a, b), 1);
  EXPECT_EQ(NUI_isCompatibleInU(a, c), 1) << "the u test compares the v structure";
  EXPECT_EQ(NUI_isCompatibleInV(a, c), 0);
  EXPECT_EQ(NUI_isCompatibleInU(a, nullptr), 0);
  for (nu_surface* s : {a, b, c}) nurbs_test::drop(s);
}

TEST_F(SurfaceCompatibilityTest, MakingCompatibleRaisesTheLowerDegreeAndUnitesTheKnots)
{
  const SurfaceFixture fa = cubicByQuadratic({0.5});
  // B runs over u from 0 to 2 and A from 0 to 1. Carried onto A's domain, B's inner knot 0.3 lands
  // at 0.15, beside A's own 0.5.
  const SurfaceFixture fb = nurbs_test::makeSurface("B", 2, 2, 3, 0, nurbs_test::clamped(2, {0.3}, 0, 2),
                                                    nurbs_test::clamped(2, {1}, 0, 2));
  // Both orders are run because the arguments are not treated alike: the first keeps its u domain
  // and the second is moved onto it. Swapping also puts the quadratic, whose degree must rise, in
  // each position once.
  for (bool swap : {false, true}) {
    nu_surface* A = nurbs_test::buildSurface(swap ? fb : fa);
    nu_surface* B = nurbs_test::buildSurface(swap ? fa : fb);
    ASSERT_EQ(NUI_makeCompatibleInU(&A, &B), 0) << swap;
    EXPECT_EQ(A->mu, 3);
    EXPECT_EQ(B->mu, 3);
    const SurfaceFixture ra = nurbs_test::readBack(A), rb = nurbs_test::readBack(B);
    ASSERT_EQ(ra.uknots.size(), rb.uknots.size()) << swap;
    for (std::size_t k = 0; k < ra.uknots.size(); ++k) EXPECT_NEAR(ra.uknots[k], rb.uknots[k], 1e-12) << swap;
    EXPECT_EQ(NUI_isCompatibleInV(A, B), 1);
    // Shapes kept: A as it was, B on A's u domain.
    const SurfaceFixture& oa = swap ? fb : fa;
    const SurfaceFixture& ob = swap ? fa : fb;
    const nurbs_test::ReferenceSurface beforeA(oa), beforeB(ob), afterA(ra), afterB(rb);
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 4; ++j) {
        const double s = i / 10.0, v = j / 2.0;
        // Equal fractions s of the two old domains are compared. At s = 0.5 without the swap, ua
        // is 0.5 and ub is 1; the new B is then evaluated at ua, since it now lives on A's domain.
        const double ua = oa.umin() + s * (oa.umax() - oa.umin()), ub = ob.umin() + s * (ob.umax() - ob.umin());
        const auto p = beforeA.point(ua, v), q = afterA.point(ua, v);
        const auto p2 = beforeB.point(ub, v), q2 = afterB.point(ua, v);
        for (int x = 0; x < 3; ++x) {
          EXPECT_NEAR(p[static_cast<std::size_t>(x)], q[static_cast<std::size_t>(x)], 1e-10);
          EXPECT_NEAR(p2[static_cast<std::size_t>(x)], q2[static_cast<std::size_t>(x)], 1e-10);
        }
      }
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

TEST_F(SurfaceCompatibilityTest, FormsMustAgreeAndRaisingByNothingOnlyClamps)
{
  // Six knots at degree 2 give 6 - 2 + 1 = 5 columns. The end knots are single, so the surface is
  // not clamped in u.
  SurfaceFixture periodic = nurbs_test::makeSurface("periodic", 2, 2, 3, 0, {-1, 0, 1, 2, 3, 4}, nurbs_test::clamped(2, {1}, 0, 2));
  periodic.formu = 2;
  nu_surface* P = nurbs_test::buildSurface(periodic);
  nu_surface* O = nurbs_test::buildSurface(cubicByQuadratic({0.5}));
  // Held to show that a refused call leaves the caller's pointer, and the degree behind it, as
  // they were.
  nu_surface* const keptP = P;
  EXPECT_EQ(NUI_makeCompatibleInU(&P, &O), -1);
  EXPECT_EQ(P, keptP);
  EXPECT_EQ(P->mu, 2);
  nurbs_test::drop(O);

  // The same unclamped u ends, clamped without a raise.
  periodic.formu = 0;
  nu_surface* U = nurbs_test::buildSurface(periodic);
  ASSERT_EQ(nu_q_srf_mek_u(U), 0);
  // A raise of 0 leaves the degree at 2 but still turns the single end knots into clamped ones,
  // which the query before and after shows.
  ASSERT_EQ(NUI_raiseDegreeInU(&U, 0), 0);
  EXPECT_EQ(U->mu, 2);
  EXPECT_EQ(nu_q_srf_mek_u(U), 1);
  nurbs_test::expectSameShape(periodic, U, 1, 3, 0, 2, "clamped");
  ASSERT_EQ(NUI_raiseDegreeInV(&U, 2), 0);
  EXPECT_EQ(U->mv, 4);
  nurbs_test::expectSameShape(periodic, U, 1, 3, 0, 2, "raised in v");
  EXPECT_EQ(NUI_raiseDegreeInU(nullptr, 1), -1);
  nurbs_test::drop(U);
  nurbs_test::drop(P);
}

}  // namespace
