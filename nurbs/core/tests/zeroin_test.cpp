#include "nurbs/core/zeroin.h"

#include "nurbs/core/startup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Counted {
  double (*fn)(double);
  int calls = 0;
};

double call(double x, void* data)
{
  auto* c = static_cast<Counted*>(data);
  ++c->calls;
  return c->fn(x);
}

double cubic(double x) { return (x - 0.3) * (x * x + 1.0); }
double cosine(double x) { return std::cos(x); }
double exactAtEnd(double x) { return x - 2.0; }
double nonFinite(double x) { return x > 0.5 ? std::numeric_limits<double>::quiet_NaN() : -1.0; }

TEST(Zeroin, FindsRootsAndEndsWithoutIterating)
{
  nu_init();
  Counted c{cubic};
  EXPECT_NEAR(nu_zeroin(0.0, 1.0, 1e-12, call, &c), 0.3, 1e-11);
  c.calls = 0;
  EXPECT_NEAR(nu_zeroin(1.0, 0.0, 1e-12, call, &c), 0.3, 1e-11);  // a > b

  Counted d{cosine};
  EXPECT_NEAR(nu_zeroin(0.0, 3.0, 0.0, call, &d), M_PI / 2, 4.0 * NU_tol_mach * M_PI);

  // Exact zeros at either end: no iteration.
  Counted e{exactAtEnd};
  EXPECT_EQ(nu_zeroin(2.0, 5.0, 1e-9, call, &e), 2.0);
  EXPECT_EQ(e.calls, 1);
  e.calls = 0;
  EXPECT_EQ(nu_zeroin(0.0, 2.0, 1e-9, call, &e), 2.0);
  EXPECT_EQ(e.calls, 2);
  e.calls = 0;
  EXPECT_EQ(nu_zeroin2(2.0, 5.0, 0.0, 3.0, 1e-9, call, &e), 2.0);
  EXPECT_EQ(nu_zeroin2(0.0, 2.0, -2.0, 0.0, 1e-9, call, &e), 2.0);
  EXPECT_EQ(e.calls, 0);

  // A callback that returns a non-finite value ends the search.
  Counted f{nonFinite};
  EXPECT_TRUE(std::isnan(nu_zeroin2(0.0, 1.0, -1.0, 1.0, 1e-12, call, &f)));
}

double line2(double x) { return 2.0 * x - 1.0; }
double line1(double x) { return x - 1.0; }

// On a straight line the first interpolation is a secant step through both
// ends, which lands on the root: one evaluation, the root exact (the data
// keep every step exact in floating point).
TEST(Zeroin, OneSecantStepSolvesALine)
{
  nu_init();
  struct Row {
    double (*fn)(double);
    double a, b, root;
  };
  for (const Row& r : {Row{line2, 0.0, 1.5, 0.5}, Row{line1, 0.0, 5.0, 1.0}, Row{line1, 5.0, 0.0, 1.0}}) {
    Counted c{r.fn};
    EXPECT_EQ(nu_zeroin2(r.a, r.b, r.fn(r.a), r.fn(r.b), 1e-12, call, &c), r.root) << r.a << " " << r.b;
    EXPECT_EQ(c.calls, 1) << r.a << " " << r.b;
  }
}

}  // namespace
