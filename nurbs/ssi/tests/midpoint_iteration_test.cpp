#include "nurbs/ssi/midpoint_iteration.h"

#include "nurbs/ssi/split_choice.h"
#include "nurbs/ssi/tests/split_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace split_test;
using nurbs_test::KernelTest;

class MidpointIterationTest : public KernelTest {};

using Net = std::function<std::array<double, 3>(int, int)>;

// A general (untyped) patch over [0, 1]^2 of degree m each way.
SurfaceFixture patch(int m, const Net& at)
{
  std::vector<double> k(static_cast<std::size_t>(m), 0.0);
  k.insert(k.end(), static_cast<std::size_t>(m), 1.0);
  return nurbs_test::gridSurface("patch", m, m, k, k, at);
}

// A bump: the biquadratic patch over the unit square whose middle control
// point is lifted to 1 (its top is (0.5, 0.5, 0.25)).
SurfaceFixture bump()
{
  return patch(2, [](int i, int j) { return std::array<double, 3>{i / 2.0, j / 2.0, i == 1 && j == 1 ? 1.0 : 0.0}; });
}

// The plane z = a x + c over the unit square (x = u, y = v).
SurfaceFixture slope(double a, double c)
{
  return patch(1, [=](int i, int j) { return std::array<double, 3>{1.0 * i, 1.0 * j, a * i + c}; });
}

struct MidCase {
  std::string what;
  SurfaceFixture a, b;
  int result;
  double uA, vA;  // where the pair lands on A
};

TEST_F(MidpointIterationTest, FindsWhereThePatchesMeetOrComeClosest)
{
  const MidCase cases[] = {
      {"a bump over a plane that cuts it: the extremal pair", bump(), slope(0, 0.1), 3, 0.5, 0.5},
      {"two planes crossing inside: an intersection point", slope(0, 0), slope(1, -0.3), 1, 0.3, 0.5},
      {"parallel planes apart: the closest pair", slope(0, 0), slope(0, 5), 3, 0.5, 0.5},
  };
  for (const MidCase& c : cases) {
    SpanPatch A(c.a, 0.5, 0.5), B(c.b, 0.5, 0.5);
    double uvA[2] = {-1, -1}, uvB[2] = {-1, -1};
    EXPECT_EQ(nu_xss_mid_it(A.patch(), B.patch(), uvA, uvB), c.result) << c.what;
    EXPECT_NEAR(uvA[0], c.uA, 1e-9) << c.what;
    EXPECT_NEAR(uvA[1], c.vA, 1e-9) << c.what;
    if (c.result != 1) continue;
    const auto PA = ReferenceSurface(c.a).evaluate(uvA[0], uvA[1], 0, 0)[0][0];
    const auto PB = ReferenceSurface(c.b).evaluate(uvB[0], uvB[1], 0, 0)[0][0];
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(PA[k], PB[k], 1e-9) << c.what;
  }
}

TEST_F(MidpointIterationTest, NothingWhenThePairLiesOnASpanBoundary)
{
  // The planes cross along x = 1e-6, closer to A's edge u = 0 than 1e-5.
  SpanPatch A(slope(0, 0), 0.5, 0.5), B(slope(1, -1e-6), 0.5, 0.5);
  double uvA[2] = {-1, -1}, uvB[2] = {-1, -1};
  EXPECT_EQ(nu_xss_mid_it(A.patch(), B.patch(), uvA, uvB), 0);
  EXPECT_EQ(uvA[0], -1);
}

TEST_F(MidpointIterationTest, APairWithoutPointsIsSplitThroughWhatTheIterationFinds)
{
  struct ChooseCase {
    std::string what;
    SurfaceFixture a, b;
    int direction;
    double value;
  };
  const ChooseCase cases[] = {
      // The intersection x = 0.3 runs in v: A is cut across it, in v.
      {"crossing planes", slope(0, 0), slope(1, -0.3), 1, 0.5},
      {"a bump over a cutting plane", bump(), slope(0, 0.1), 0, 0.5},
  };
  for (const ChooseCase& c : cases) {
    SpanPatch A(c.a, 0.5, 0.5), B(c.b, 0.5, 0.5);
    int surface = -1, direction = -1, status = -1;
    double value = -1;
    EXPECT_EQ(nu_xss_split_choose(&A.rec, &B.rec, nullptr, nullptr, &surface, &direction, &value, &status), 1)
        << c.what;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(surface, 0) << c.what;
    EXPECT_EQ(direction, c.direction) << c.what;
    EXPECT_NEAR(value, c.value, 1e-9) << c.what;
  }
}

}  // namespace
