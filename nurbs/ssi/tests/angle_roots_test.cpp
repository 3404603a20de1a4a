/*
 * Tests two helpers: a root finder for the angles t in [0, 2 pi) with P(cos t)^2 = sin^2 t Q(cos
 * t)^2, and a test whether the last point of an array repeats an earlier one. The root finder is
 * checked twice, against known angles and by putting each angle back into the equation.
 */
#include "nurbs/ssi/angle_roots.h"

#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using AngleRootTest = nurbs_test::KernelTest;

const double pi = 3.141592653589793;

struct RooterCase {
  std::string name;
  std::vector<double> P, Q;
  // -2 marks the row whose angles are checked by a formula after the loop instead of from the
  // list.
  int expectedCount;              // -1: identically zero
  std::vector<double> expected;   // ascending, when known
};

double horner(const std::vector<double>& p, double x)
{
  // Coefficients are stored with the constant term first, so the loop runs from the back: {-1, 0,
  // 2} is 2x^2 - 1.
  double r = 0.0;
  for (auto it = p.rbegin(); it != p.rend(); ++it) r = r * x + *it;
  return r;
}

TEST_F(AngleRootTest, RooterFindsEveryAngleOfTheSquaredEquationAscending)
{
  const std::vector<RooterCase> cases = {
      {"roots of 1 - c^2 only", {0.0}, {1.0}, 2, {0.0, pi}},
      {"P = c, Q = 1: four diagonals", {0.0, 1.0}, {1.0}, 4, {pi / 4, 3 * pi / 4, 5 * pi / 4, 7 * pi / 4}},
      {"P = 1, Q = 0: never", {1.0}, {0.0}, 0, {}},
      {"vanishes identically", {0.0}, {0.0}, -1, {}},
      {"P = 1 - c, Q = 1: c = 1 and c = 0", {1.0, -1.0}, {1.0}, 3, {0.0, pi / 2, 3 * pi / 2}},
      {"P = 2c^2 - 1, Q = 2c (cos 2t = sin 2t)", {-1.0, 0.0, 2.0}, {0.0, 2.0}, -2, {}},
  };
  for (const RooterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // -7 lies outside [0, 2 pi), so an untouched slot can be told from an angle. A negative count
    // must leave the array as it was.
    std::vector<double> angles(32, -7.0);
    const int n = nu_ssx_rooter(c.P.data(), static_cast<int>(c.P.size()) - 1, c.Q.data(),
                                static_cast<int>(c.Q.size()) - 1, angles.data());
    if (c.expectedCount != -2) {
      ASSERT_EQ(n, c.expectedCount);
    }
    if (n < 0) {
      EXPECT_EQ(angles[0], -7.0);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const double t = angles[static_cast<std::size_t>(i)];
      EXPECT_GE(t, 0.0);
      EXPECT_LT(t, 2 * pi);
      if (i > 0) {
        EXPECT_LE(angles[static_cast<std::size_t>(i) - 1], t);
      }
      // Each angle solves P(cos t)^2 = sin^2 t Q(cos t)^2.
      const double p = horner(c.P, std::cos(t)), q = horner(c.Q, std::cos(t));
      // For P = 1 - c and Q = 1 the equation is (1 - c)^2 = 1 - c^2, solved by c = 1 (t = 0) and c
      // = 0 (t = pi/2 and 3 pi/2), hence three angles.
      EXPECT_NEAR(p * p - std::sin(t) * std::sin(t) * q * q, 0.0, 1e-7);
      if (!c.expected.empty()) {
        EXPECT_NEAR(t, c.expected[static_cast<std::size_t>(i)], 1e-6);
      }
    }
    if (c.expectedCount == -2) {
      // cos 2t = +-sin 2t: 2t in {pi/4, 3pi/4, ...} mod 2 pi, eight angles.
      ASSERT_EQ(n, 8);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(angles[static_cast<std::size_t>(i)], pi / 8 + i * pi / 4, 1e-6);
    }
  }
}

TEST_F(AngleRootTest, NewPointTestComparesWithEveryEarlierPoint)
{
  const double d = NU_tol_dist;
  struct Case {
    std::string name;
    std::vector<double> pts;
    int expected;
  };
  const std::vector<Case> cases = {
      {"first point is always new", {1, 2, 3}, 1},
      {"far from both", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 1},
      {"repeats the first, not the last", {0, 0, 0, 1, 0, 0, 0.5 * d, 0, 0}, 0},
      {"repeats the last", {0, 0, 0, 1, 0, 0, 1, 0.5 * d, 0}, 0},
      {"just beyond the tolerance", {0, 0, 0, 0, 0, 2 * d}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is the index of the last point, the one under test: nine numbers are
    // three points and give index 2.
    EXPECT_EQ(nu_q_new_pt_in_array(c.pts.data(), static_cast<int>(c.pts.size() / 3) - 1), c.expected);
  }
}

}  // namespace
