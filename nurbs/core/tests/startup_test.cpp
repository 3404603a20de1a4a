#include "nurbs/core/object.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/startup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Startup, TolerancesAreSetOnceAndExact)
{
  EXPECT_EQ(nu_init(), 0);
  EXPECT_EQ(NU_tol_mach, std::ldexp(1.0, -52));
  EXPECT_EQ(NU_tol_mach2, std::ldexp(1.0, -104));
  EXPECT_EQ(NU_tol_mach10, 2.220446049250313e-15);
  EXPECT_EQ(NU_tol_machsqrt, 1.4901161193847656e-08);
  EXPECT_EQ(NU_tol_dist2, 1e-6 * 1e-6);
  // Ten times the distance tolerance as computed, one unit below 1e-5.
  EXPECT_EQ(NU_tol_dist10, 9.999999999999999e-06);
  EXPECT_NE(NU_tol_dist10, 1e-5);
  EXPECT_DOUBLE_EQ(NU_tol_ortho, 0.008726535498373935);
  EXPECT_DOUBLE_EQ(NU_tol_parall, 0.9999619230641713);
  EXPECT_EQ(NU_tol_ortho2, NU_tol_ortho * NU_tol_ortho);
  EXPECT_EQ(NU_tol_knot2, 1e-10 * 1e-10);
  EXPECT_EQ(NU_tol_cfit, 0.01);

  // A second start-up keeps what the host changed.
  double saved = NU_tol_dist;
  NU_tol_dist = 1e-3;
  EXPECT_EQ(nu_init(), 0);
  EXPECT_EQ(NU_tol_dist, 1e-3);
  EXPECT_EQ(nu_id("NU_SPLINE"), NU_SPLINE_ID);
  NU_tol_dist = saved;
}

TEST(Startup, BinomialTableIsPascalsTriangle)
{
  // Exact values by integer additions, then compared with the table.
  unsigned __int128 row[66] = {1};
  for (int k = 1; k <= 65; ++k)
    for (int i = k; i >= 1; --i) row[i] += row[i - 1];
  for (int i = 0; i <= 65; ++i) {
    double exact = static_cast<double>(row[i]);
    EXPECT_NEAR(NU_binom[65][i], exact, exact * 1e-15) << i;
  }
  // Built by additions, so each entry is the sum of the two above it.
  EXPECT_EQ(NU_binom[65][32], NU_binom[64][31] + NU_binom[64][32]);
  EXPECT_EQ(NU_binom[0][0], 1.0);
  EXPECT_EQ(NU_binom[1] - NU_binom[0], 1);
  EXPECT_EQ(NU_binom[65] - NU_binom[0], 65 * 66 / 2);
  // The table and the binomial function agree where both are exact.
  EXPECT_EQ(nu_binom(52, 26), NU_binom[52][26]);
  EXPECT_EQ(nu_binom(51, 25), NU_binom[51][25]);
}

int calls = 0;
int countCall()
{
  ++calls;
  return 0;
}

TEST(Startup, CleanupRunsEachRegistrationOnce)
{
  nu_cleanup();
  calls = 0;
  EXPECT_EQ(nu_cleanup(), 0);
  nu_ws_log(countCall);
  nu_ws_log(countCall);
  EXPECT_EQ(nu_cleanup(), 0);
  EXPECT_EQ(calls, 2);
  nu_cleanup();
  EXPECT_EQ(calls, 2);
}

}  // namespace
