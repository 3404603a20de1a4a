/*
 * Checks the reversal of one parameter direction and the matching of a surface to two given
 * corners, both done in place. Reversal negates the parameter, so a domain [a, b] becomes [-b,
 * -a], and results are compared at mirrored parameters with a copy kept from before. Corner
 * matching combines reversal and transposition to bring P to (umin, vmin) and Q to (umax, vmin),
 * or returns -1 and leaves the surface as it was.
 */
#include "nurbs/surfaces/surface_reversal.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using SurfaceReversalTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

std::vector<double> at(nu_surface* s, double u, double v)
{
  std::vector<double> P(static_cast<std::size_t>(s->dim));
  nu_eval2_0(u, v, O(s), P.data());
  return P;
}

void expectNear(const std::vector<double>& a, const std::vector<double>& b, const std::string& what)
{
  // A size mismatch ends the helper here, before the loop indexes b with the size of a.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << what;
}

TEST_F(SurfaceReversalTest, ReversingMirrorsTheSurfaceAndTwiceRestoresIt)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue())
    for (bool u : {true, false}) {
      const std::string what = f.name + (u ? " u" : " v");
      nu_surface* s = nurbs_test::buildSurface(f);
      // The flags need not fit the geometry; they are set to follow the swap, in which a start
      // pole 1 becomes an end pole 2 and the reverse.
      s->poleu = 1;
      s->polev = 2;
      // Copied after the flags are set, so both surfaces carry the same ones in the final
      // comparison.
      nu_surface* original = nu_srf_copy(s, nullptr);
      (u ? nu_srf_rev_dir_u : nu_srf_rev_dir_v)(s);
      EXPECT_EQ(u ? s->poleu : s->polev, u ? 2 : 1) << what;
      double du[2], dv[2];
      nu_dom_def_srf(s, du, dv);
      EXPECT_EQ(u ? du[0] : dv[0], -(u ? f.umax() : f.vmax())) << what;
      EXPECT_EQ(u ? du[1] : dv[1], -(u ? f.umin() : f.vmin())) << what;
      nurbs_test::expectKnotSharing(s, true, what);
      nurbs_test::expectKnotSharing(s, false, what);
      for (double a : {0.0, 0.3, 1.0})
        for (double b : {0.0, 0.6, 1.0}) {
          const double x = f.umin() + a * (f.umax() - f.umin()), y = f.vmin() + b * (f.vmax() - f.vmin());
          expectNear(at(s, u ? -x : x, u ? y : -y), at(original, x, y), what);
        }
      (u ? nu_srf_rev_dir_u : nu_srf_rev_dir_v)(s);
      // Negating twice gives back each knot exactly, so equality is required rather than
      // closeness.
      EXPECT_EQ(nu_compare(O(s), O(original)), 0) << what;
      nurbs_test::drop(original);
      nurbs_test::drop(s);
    }
  nu_srf_rev_dir_u(nullptr);
}

TEST_F(SurfaceReversalTest, CornerMatchingReversesTransposesOrRestores)
{
  // Degrees, span counts and domain lengths differ between u and v, so a transposition cannot go
  // unnoticed.
  const SurfaceFixture f = nurbs_test::makeSurface("corners", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                   nurbs_test::clamped(2, {}, 0, 2));
  nu_surface* original = nurbs_test::buildSurface(f);
  const auto S00 = at(original, 0, 0), S10 = at(original, 1, 0), S11 = at(original, 1, 2), S01 = at(original, 0, 2);
  // Q must be a corner next to P. For {S01, S00}, reversing v brings P to the start; Q then lies
  // at the end of v, and a transposition moves it to the end of u.
  struct Case {
    std::vector<double> P, Q;
    int result;
    bool transposed;
  } cases[] = {
      {S00, S10, 0, false}, {S11, S01, 0, false},  // P at (umax, vmax): both reversed
      {S11, S10, 0, true},                         // Q then at the new (umin, vmax): transposed
      {S11, S00, -1, false},                       // Q on the diagonal
      {S01, S00, 0, true},  {S10, S00, 0, false}, {{9, 9, 9}, S10, -1, false},
  };
  for (const Case& c : cases) {
    // Matching changes the surface, so each case starts from a fresh copy.
    nu_surface* s = nu_srf_copy(original, nullptr);
    EXPECT_EQ(nu_srf_match_corners(s, c.P.data(), c.Q.data()), c.result);
    if (c.result == 0) {
      double du[2], dv[2];
      nu_dom_def_srf(s, du, dv);
      // A reversed direction would run over negative values, so a start of 0 shows that the domain
      // was moved back.
      EXPECT_EQ(du[0], 0.0);
      EXPECT_EQ(dv[0], 0.0);
      // In the transposed cases the new u direction was v with length 2, and it has been rescaled
      // to length 1.
      EXPECT_EQ(du[1], 1.0) << "u length before any transposition";
      EXPECT_EQ(dv[1], 2.0);
      EXPECT_EQ(s->mu, c.transposed ? f.mv : f.mu);
      EXPECT_EQ(s->nu, c.transposed ? f.nv() : f.nu());
      expectNear(at(s, du[0], dv[0]), c.P, "P");
      expectNear(at(s, du[1], dv[0]), c.Q, "Q");
    } else {
      EXPECT_EQ(nu_compare(O(s), O(original)), 0) << "restored";
    }
    nurbs_test::drop(s);
  }
  EXPECT_EQ(nu_srf_match_corners(nullptr, S00.data(), S10.data()), -1);
  nurbs_test::drop(original);
}

}  // namespace
