#include "nurbs/brep/surface_integration.h"

#include "nurbs/core/hooks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A stand-in surface class: domain [0, uSpans] × [0, 2], u breaks 0, 1,
// ..., v breaks 0, 1, 1, 2 (a zero-length row).
int uSpans = 5;
int domainSlot(nu_ob*, double* d)
{
  d[0] = 0;
  d[1] = 0;
  d[2] = uSpans;
  d[3] = 2;
  return 0;
}
int countSlot(nu_ob*, int* nu, int* nv)
{
  *nu = uSpans;
  *nv = 3;
  return 0;
}
int vectorSlot(nu_ob*, double* u, double* v)
{
  for (int i = 0; i <= uSpans; ++i) u[i] = i;
  v[0] = 0;
  v[1] = 1;
  v[2] = 1;
  v[3] = 2;
  return 9;
}

int spansSeen = 0;
double uv(const double* x, void*)
{
  ++spansSeen;
  return x[0] * x[1];
}
int both(const double* x, void*, double* out)
{
  out[0] = 1.0;
  out[1] = std::sin(x[0]) * x[1];
  return 0;
}

int abortCalls = 0;
int abortAfter = 1000;
int abortHook() { return ++abortCalls >= abortAfter; }

class SurfaceIntegrationTest : public nurbs_test::PatchedClassTest<NU_SURFACE_ID> {
protected:
  void SetUp() override
  {
    PatchedClassTest::SetUp();
    record_->domain = domainSlot;
    record_->span2_count = countSlot;
    record_->span2_vector = vectorSlot;
    abortCalls = 0;
    abortAfter = 1000;
    uSpans = 5;
    saved = nu_check_abort_func;
    nu_check_abort_func = abortHook;
  }
  void TearDown() override
  {
    nu_check_abort_func = saved;
    PatchedClassTest::TearDown();
  }
  nu_check_abort_fn saved = nullptr;
};

TEST_F(SurfaceIntegrationTest, SpanBySpanOverTheDomainAndABox)
{
  nu_ob ob{NU_SURFACE_ID};
  auto* srf = reinterpret_cast<nu_surface*>(&ob);
  double value = 0;
  ASSERT_EQ(nu_intgr_srf(srf, uv, nullptr, 1e-10, &value), 0);
  EXPECT_NEAR(value, 12.5 * 2.0, 1e-9);
  EXPECT_EQ(abortCalls, 1);  // ten spans: asked at the first only

  // A box across spans: [0.5, 2.5] × [0.5, 1.5].
  const double box[4] = {0.5, 0.5, 2.5, 1.5};
  double err = 0;
  ASSERT_EQ(nu_intgr_srf_box(srf, box, uv, nullptr, 1e-10, 0.0, 20, &value, &err), 0);
  EXPECT_NEAR(value, (2.5 * 2.5 - 0.25) / 2 * (1.5 * 1.5 - 0.25) / 2, 1e-9);

  const double abstol[2] = {1e-10, 1e-10}, reltol[2] = {0, 0};
  double values[2], errs[2];
  ASSERT_EQ(nu_vintgr_srf(srf, both, nullptr, abstol, reltol, values, errs, 2), 0);
  EXPECT_NEAR(values[0], 10.0, 1e-9);
  EXPECT_NEAR(values[1], (1 - std::cos(5.0)) * 2.0, 1e-8);
}

TEST_F(SurfaceIntegrationTest, TheAbortHookStopsTheWalk)
{
  nu_ob ob{NU_SURFACE_ID};
  auto* srf = reinterpret_cast<nu_surface*>(&ob);
  double value = 0;
  uSpans = 12;  // 24 spans: asked at the 1st, 11th and 21st
  ASSERT_EQ(nu_intgr_srf(srf, uv, nullptr, 1e-10, &value), 0);
  EXPECT_EQ(abortCalls, 3);
  abortCalls = 0;
  abortAfter = 2;  // the eleventh span stops the walk: ten spans summed
  EXPECT_EQ(nu_intgr_srf(srf, uv, nullptr, 1e-10, &value), 2);
  EXPECT_NEAR(value, 10.0 * 10.0 / 2 * 0.5, 1e-9);
  abortCalls = 0;
  abortAfter = 1;
  EXPECT_EQ(nu_intgr_srf(srf, uv, nullptr, 1e-10, &value), 2);
  EXPECT_EQ(value, 0.0);
}

// A deterministic pseudo-random value in [-1, 1] per point.
double hashNoise(const double* x)
{
  std::uint64_t a = 0, b = 0;
  std::memcpy(&a, &x[0], sizeof a);
  std::memcpy(&b, &x[1], sizeof b);
  std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ ((b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<double>(h >> 11) / 9007199254740992.0 * 2 - 1;
}

// 1, with noise of 1e-8 on the spans u in [0, 1]: their error stops
// halving, so they stagnate and miss a tight tolerance.
int noisyFirstColumn(const double* x, void*, double* out)
{
  out[0] = 1.0 + (x[0] <= 1.0 ? 1e-8 * hashNoise(x) : 0.0);
  return 0;
}

// A span that misses its tolerance adds its best estimate and the walk
// goes on over the other spans; the status says the tolerance was missed.
TEST_F(SurfaceIntegrationTest, AnUnconvergedSpanDoesNotEndTheWalk)
{
  nu_ob ob{NU_SURFACE_ID};
  auto* srf = reinterpret_cast<nu_surface*>(&ob);
  const double abstol[1] = {0}, reltol[1] = {0};
  double value = 0, err = 0;
  EXPECT_EQ(nu_vintgr_srf(srf, noisyFirstColumn, nullptr, abstol, reltol, &value, &err, 1), 1);
  EXPECT_NEAR(value, 10.0, 1e-5) << err;
}

}  // namespace

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/surface.h"

namespace {

using RealSurfaceIntegrationTest = nurbs_test::KernelTest;

TEST_F(RealSurfaceIntegrationTest, AKernelSurfaceIsWalkedByItsSpans)
{
  nu_surface* srf = nu_bld_srf_Bez(3, 0, 2, 3, 0, 0, 0, 0);
  double value = 0;
  ASSERT_EQ(nu_intgr_srf(srf, uv, nullptr, 1e-12, &value), 0);
  EXPECT_NEAR(value, 0.25, 1e-12);
  nu_ob* ob = O(srf);
  nu_delete(&ob);
}

}  // namespace
