/*
 * Checks nu_Bez_zero on polynomials whose roots are chosen in advance. Each case's roots are
 * turned into Bernstein coefficients, the solver runs on them over the case's interval, and the
 * count and the values it returns are compared with the expected list.
 */
#include "nurbs/core/bezier_roots.h"

#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BezierRootsTest = nurbs_test::KernelTest;

// Bernstein coefficients on [0, 1] of the polynomial with these roots.
std::vector<double> bernsteinWithRoots(const std::vector<double>& roots)
{
  std::vector<double> power{1.0};
  for (double r : roots) {
    std::vector<double> next(power.size() + 1, 0.0);
    for (std::size_t i = 0; i < power.size(); ++i) {
      // Multiplies the polynomial so far by (x - r): the constant part goes to the same power, the
      // x part one higher.
      next[i] -= r * power[i];
      next[i + 1] += power[i];
    }
    power = next;
  }
  const int n = static_cast<int>(power.size()) - 1;
  std::vector<double> b(power.size(), 0.0);
  // Changes from powers to the Bernstein basis. Roots 0 and 1 give the powers {0, -1, 1} and the
  // coefficients {0, -0.5, 0}.
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= i; ++j) b[i] += NU_binom[i][j] / NU_binom[n][j] * power[j];
  return b;
}

TEST_F(BezierRootsTest, IncludingMultipleAndEndRoots)
{
  struct Case {
    std::string name;
    std::vector<double> roots;  // of the polynomial on [0, 1]
    double a, b;
    int includeA, includeB;
    std::vector<double> found;
  };
  std::vector<double> nine;
  for (int i = 0; i < 9; ++i) nine.push_back(0.05 + 0.1 * i);
  // Roots are given on [0, 1] and expected on [a, b]: on [2, 4] the root 0.2 becomes 2 + 0.2 * 2 =
  // 2.4.
  const std::vector<Case> cases = {
      {"two simple roots", {0.2, 0.7}, 0, 1, 0, 0, {0.2, 0.7}},
      {"mapped to [2, 4]", {0.2, 0.7}, 2, 4, 0, 0, {2.4, 3.4}},
      {"double root", {0.5, 0.5}, 0, 1, 0, 0, {0.5}},
      {"triple root", {0.5, 0.5, 0.5}, 0, 1, 0, 0, {0.5}},
      {"end roots counted", {0.0, 1.0}, 0, 1, 1, 1, {0.0, 1.0}},
      {"end roots left out", {0.0, 1.0}, 0, 1, 0, 0, {}},
      {"no root inside", {-0.5, 1.5}, 0, 1, 1, 1, {}},
      {"degree nine", nine, 0, 1, 0, 0, nine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> coef = bernsteinWithRoots(c.roots);
    std::vector<double> out(coef.size() + 1, -99);
    const int n = static_cast<int>(coef.size()) - 1;
    const int count = nu_Bez_zero(coef.data(), n, c.a, c.includeA, c.b, c.includeB, out.data());
    // Must stop the test on a mismatch, as the loop below indexes found by count.
    ASSERT_EQ(count, static_cast<int>(c.found.size()));
    for (int i = 0; i < count; ++i) EXPECT_NEAR(out[i], c.found[i], 1e-7);
  }
}

}  // namespace
