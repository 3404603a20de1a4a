/*
 * Splits surfaces from the fixture catalogue in two at a parameter value and checks that neither
 * half has moved. A reference surface built from the same fixture supplies the expected points, so
 * the halves are never compared with the record that the split has changed. The second test covers
 * cuts at the domain ends, where one half is null, and the refusal codes.
 */
#include "nurbs/core/surface.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SurfaceDivisionTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// The domain comes as u start, v start, u end, v end, and the fractions 0 and 1 put samples
// exactly on the cut. An ASSERT failing here leaves only this helper; the calling test goes on.
void expectSameGeometry(nu_surface* part, const nurbs_test::ReferenceSurface& ref, const std::string& what)
{
  double d[4];
  ASSERT_EQ(nu_domain(O(part), d), 0);
  for (double a : {0.0, 0.25, 0.5, 1.0})
    for (double b : {0.0, 0.7, 1.0}) {
      const double u = d[0] + a * (d[2] - d[0]), v = d[1] + b * (d[3] - d[1]);
      double P[4];
      ASSERT_GE(nu_eval_srf_0(u, v, part, P), 0);
      auto want = ref.point(u, v);
      for (std::size_t x = 0; x < want.size(); ++x)
        EXPECT_NEAR(P[x], want[x], 1e-11 * (1 + std::fabs(want[x]))) << what << " " << u << "," << v;
    }
}

TEST_F(SurfaceDivisionTest, BothPartsKeepTheSurfaceAndSplitThePoles)
{
  struct Case {
    int fixture, direction;
    double t;
  } cases[] = {{1, 1, 0.7}, {1, 1, 1.0}, {1, 2, 0.4}, {2, 2, 2.2}, {3, 1, 0.25}, {4, 2, 0.7}, {9, 1, 2.5}, {9, 2, 0.5}};
  for (const Case& c : cases) {
    SurfaceFixture f = nurbs_test::surfaceCatalogue()[static_cast<std::size_t>(c.fixture)];
    // Three poles in the split direction can be shared out unevenly: one must end up below the cut
    // and two above it.
    if (c.direction == 1)
      f.poleu = 3;
    else
      f.polev = 3;
    nurbs_test::ReferenceSurface ref(f);
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_surface* original = s;
    nu_surface* upper = nullptr;
    const std::string what = f.name + " at " + std::to_string(c.t);
    ASSERT_EQ(nu_srf_div(c.t, c.direction, &s, &upper), 0) << what;
    ASSERT_EQ(s, original) << "the lower part stays in the caller's record";
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(nu_check(O(s)) == 0 || nu_check(O(s)) == 55, true) << what;
    double dl[4], du[4];
    nu_domain(O(s), dl);
    nu_domain(O(upper), du);
    EXPECT_DOUBLE_EQ(c.direction == 1 ? dl[2] : dl[3], c.t);
    EXPECT_DOUBLE_EQ(c.direction == 1 ? du[0] : du[1], c.t);
    EXPECT_EQ(c.direction == 1 ? s->poleu : s->polev, 1);
    EXPECT_EQ(c.direction == 1 ? upper->poleu : upper->polev, 2);
    expectSameGeometry(s, ref, what + " lower");
    expectSameGeometry(upper, ref, what + " upper");
    nurbs_test::drop(s);
    nurbs_test::drop(upper);
  }
}

TEST_F(SurfaceDivisionTest, EndsAndBadArguments)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  nu_surface* kept = s;
  // A non-null start value proves that the call itself writes null here.
  nu_surface* upper = reinterpret_cast<nu_surface*>(0x1);
  EXPECT_EQ(nu_srf_div(1.0, 1, &s, &upper), 0);  // the domain end
  EXPECT_EQ(s, kept);
  EXPECT_EQ(upper, nullptr);
  EXPECT_EQ(nu_srf_div(0.0, 2, &s, &upper), 0);  // the domain start
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(upper, kept);
  // The start cut handed the whole record to upper, so s takes it back for the calls below and for
  // the final drop.
  s = upper;
  EXPECT_EQ(nu_srf_div(0.5, 3, &s, &upper), -1);
  EXPECT_EQ(nu_srf_div(0.5, 1, nullptr, &upper), -2);
  nu_surface* none = nullptr;
  EXPECT_EQ(nu_srf_div(0.5, 1, &none, &upper), -3);
  nurbs_test::drop(s);
}

}  // namespace
