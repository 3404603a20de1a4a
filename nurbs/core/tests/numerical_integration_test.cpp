/*
 * Tests Romberg integration of one variable, over boxes, and for several components at once. The
 * integrands receive a data pointer through which some count their calls, so a test can check the
 * work done as well as the value. Smooth integrands must settle with status 0; those that never
 * settle must give status 1 and still leave a usable estimate.
 */
#include "nurbs/core/numerical_integration.h"

#include "nurbs/core/startup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// The count only grows, so a test sets the struct to {} before each integral it counts.
struct Counted {
  int calls = 0;
};

double cubic(double t, void* data)
{
  ++static_cast<Counted*>(data)->calls;
  // The antiderivative is t + t^2 - t^3 + t^4, which at 2 gives 2 + 4 - 8 + 16 = 14.
  return 1 + 2 * t - 3 * t * t + 4 * t * t * t;
}

// Values that never settle: a hash of the call number.
double noise(double, void* data)
{
  // The value depends on the call and not on t, so finer levels never agree; it stays from 0 up to
  // 0.999.
  auto* c = static_cast<Counted*>(data);
  std::uint64_t x = static_cast<std::uint64_t>(++c->calls) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 29;
  return static_cast<double>(x % 1000) / 1000.0;
}

// 1/sqrt(t) with a huge value at 0: the end term never settles.
double singular(double t, void* data)
{
  ++static_cast<Counted*>(data)->calls;
  return t == 0.0 ? 1e30 : 1.0 / std::sqrt(t);
}

TEST(NumericalIntegration, RombergInOneDimension)
{
  Counted c;
  double value = -1;
  EXPECT_EQ(nu_integ_fn(cubic, &c, 0.0, 2.0, 1e-12, &value), 0);
  EXPECT_EQ(c.calls, 5);  // level 2: 2 + 1 + 2 evaluations
  EXPECT_NEAR(value, 2 + 4 - 8 + 16, 1e-12);

  c = {};
  EXPECT_EQ(nu_integ_fn(cubic, &c, 1.0, 1.0, 0.0, &value), 0);
  EXPECT_EQ(value, 0.0);
  // An interval of no length takes the usual five calls; its estimates are all 0 and so agree even
  // with tolerance 0.
  EXPECT_EQ(c.calls, 5);

  // Not converged after 20 levels: status 1 with the last estimate.
  c = {};
  EXPECT_EQ(nu_integ_fn(singular, &c, 0.0, 1.0, 1e-6, &value), 1);
  // Two end points, then 1, 2, 4 and so on up to 2^18 midpoints: 2 + (2^19 - 1).
  EXPECT_EQ(c.calls, (1 << 19) + 1);
  // The true integral is 2; the huge value at 0 pulls the estimate above it.
  EXPECT_GT(value, 2.0);
  EXPECT_TRUE(std::isfinite(value));
}

double constant(const double*, void*) { return 3.0; }
double product(const double* x, void*) { return x[0] * x[0] * x[1]; }
double wavy(const double* x, void*) { return std::sin(x[0]) * std::exp(x[1]); }

TEST(NumericalIntegration, RombergOverBoxes)
{
  const double lo[2] = {1, -1}, hi[2] = {3, 2};
  double value = 0, err = 0;
  EXPECT_EQ(nu_integ_fn3(constant, nullptr, lo, hi, 2, 1e-12, 0.0, 0, &value, &err), 0);
  // Sides 2 and 3 times the constant 3 give 18.
  EXPECT_NEAR(value, 18.0, 1e-12);
  EXPECT_EQ(nu_integ_fn3(product, nullptr, lo, hi, 2, 1e-12, 0.0, 20, &value, &err), 0);
  // x^2 over 1 to 3 gives 26/3 and y over -1 to 2 gives 1.5, together 13.
  EXPECT_NEAR(value, (27.0 - 1.0) / 3.0 * 1.5, 1e-11);
  EXPECT_EQ(nu_integ_fn3(wavy, nullptr, lo, hi, 2, 1e-10, 0.0, 20, &value, &err), 0);
  EXPECT_NEAR(value, (std::cos(1.0) - std::cos(3.0)) * (std::exp(2.0) - std::exp(-1.0)), 1e-9);
  // A maximum level of 2 stops there.
  EXPECT_EQ(nu_integ_fn3(wavy, nullptr, lo, hi, 2, 1e-15, 0.0, 2, &value, &err), 1);
  EXPECT_GT(err, 0.0);
}

int mixed(const double* x, void* data, double* out)
{
  out[0] = x[0] * x[1];
  out[1] = noise(0.0, data) + x[0];
  return 0;
}

TEST(NumericalIntegration, VectorComponentsEachWithTheirTolerance)
{
  const double lo[2] = {0, 0}, hi[2] = {1, 1};
  const double abstol[2] = {1e-12, 1e-12}, reltol[2] = {0, 0};
  double value[2] = {}, err[2] = {};
  Counted c;
  // The noisy second component keeps the status at 1, while the first must still reach its exact
  // 1/4.
  EXPECT_EQ(nu_vsum_Romberg3(mixed, &c, lo, hi, 2, 2, abstol, reltol, 6, value, err), 1);
  EXPECT_NEAR(value[0], 0.25, 1e-14);
  // The x term alone averages 0.5, and the noise only adds to it.
  EXPECT_GT(value[1], 0.5);
  EXPECT_GT(err[1], 0.0);
}

}  // namespace
