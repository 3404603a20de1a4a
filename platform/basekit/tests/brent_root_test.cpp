#include "platform/basekit/linear/brent_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct Fn : zeLinear::evalFunction {
  explicit Fn(std::function<double(double)> g) : g(std::move(g)) {}
  double evaluate(double x) override { return g(x); }
  std::function<double(double)> g;
};

TEST(BrentRoot, FindsTheRootInsideTheBracketInEitherOrder)
{
  struct Case {
    const char* name;
    std::function<double(double)> g;
    double a, b, root;
  } cases[] = {
      {"line", [](double x) { return 3 * x - 1; }, 0, 1, 1.0 / 3},
      {"cubic", [](double x) { return x * x * x - 2; }, 0, 2, std::cbrt(2.0)},
      {"reversed bracket", [](double x) { return std::cos(x); }, 3, 0, M_PI / 2},
      {"root at an end", [](double x) { return x - 1; }, 1, 4, 1},
      {"flat near the root", [](double x) { return std::pow(x - 0.3, 5); }, 0, 1, 0.3},
      {"step", [](double x) { return x < 0.7 ? -1.0 : 1.0; }, 0, 1, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fn f(c.g);
    double root = -99;
    ASSERT_EQ(zeLinear::brentsIteration(f, c.a, c.b, 1e-14, root), 0);
    EXPECT_NEAR(root, c.root, 1e-6);
  }
}

TEST(BrentRoot, ReportsFailureWithoutTouchingTheRoot)
{
  struct Case {
    const char* name;
    std::function<double(double)> g;
  } cases[] = {
      {"same sign at both ends", [](double x) { return x * x + 1; }},
      {"not finite", [](double x) { return x > 0.5 ? NAN : -1.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fn f(c.g);
    double root = -99;
    EXPECT_EQ(zeLinear::brentsIteration(f, 0, 1, 1e-16, root), 1);
    EXPECT_EQ(root, -99);
  }
}

}  // namespace
