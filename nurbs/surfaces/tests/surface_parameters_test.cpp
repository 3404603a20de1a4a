/*
 * Checks changes of a surface's parametrization that must keep its shape (transposing, linear maps
 * and shifts of the domain), and the snapping of a parameter to a nearby knot. The changed surface
 * is compared with a fixture holding the expected knots. Because repeated knots share one double,
 * the tests also check that this sharing survives and that no shared value is mapped twice.
 */
#include "nurbs/surfaces/surface_parameters.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

namespace {

using SurfaceParametersTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

TEST_F(SurfaceParametersTest, TransposingSwapsTheDirectionsAndTwiceIsTheIdentity)
{
  for (const SurfaceFixture& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_surface* original = nu_srf_copy(s, nullptr);
    int status = 0;
    // Attached after the copy was taken; the null check below then shows that transposing discards
    // it.
    nu_get_srf_pro(s, &status);  // an analytic description where there is one
    nu_srf_trns(s);
    EXPECT_EQ(s->sub, nullptr) << f.name;
    EXPECT_EQ(s->mu, f.mv);
    EXPECT_EQ(s->nu, f.nv());
    EXPECT_EQ(s->ratu, f.ratv);
    EXPECT_EQ(s->formu, f.formv);
    EXPECT_EQ(s->polev, f.poleu);
    const SurfaceFixture t = nurbs_test::transposed(f);
    nurbs_test::expectSameShape(t, s, t.umin(), t.umax(), t.vmin(), t.vmax(), f.name);
    nurbs_test::expectKnotSharing(s, true, f.name);
    nurbs_test::expectKnotSharing(s, false, f.name);
    // Compared with the original's result rather than with zero, so whatever the check reports for
    // a fixture must be the same after transposing.
    EXPECT_EQ(nu_check(O(s)), nu_check(O(original))) << f.name;
    nu_srf_trns(s);
    EXPECT_EQ(nu_compare(O(s), O(original)), 0) << f.name;
    nurbs_test::drop(original);
    nurbs_test::drop(s);
  }
  nu_srf_trns(nullptr);
}

TEST_F(SurfaceParametersTest, LinearChangeMapsEachSharedKnotOnce)
{
  // u knots 0 0 0 0.5 1 1 1 1.5 2 2 2 (a triple interior knot), mapped onto
  // [10, 14]: every value becomes 10 + 2k exactly once.
  const SurfaceFixture f = nurbs_test::surfaceCatalogue()[1];
  nu_surface* s = nurbs_test::buildSurface(f);
  // A dummy block is attached so that the null check after the map shows the list being cleared.
  // The test does not free the block itself.
  nu_sub_str_add(&s->sub, nu_al_mem(8), 99, 8, 1);
  EXPECT_EQ(nu_srf_chv_lnu(s, 10, 14), 1);
  EXPECT_EQ(s->sub, nullptr);
  const SurfaceFixture now = nurbs_test::readBack(s);
  ASSERT_EQ(now.uknots.size(), f.uknots.size());
  // Mapping once per node instead of once per double would send the triple knot 1 to 12, then 34,
  // then 78.
  for (std::size_t k = 0; k < f.uknots.size(); ++k) EXPECT_DOUBLE_EQ(now.uknots[k], 10 + 2 * f.uknots[k]);
  EXPECT_EQ(now.vknots, f.vknots);
  EXPECT_EQ(*s->node0->u, 10.0);
  EXPECT_EQ(*s->noden->u, 14.0);
  nurbs_test::expectKnotSharing(s, true, "mapped");
  // v onto [-1, -0.5] through the direction selector, then shifts.
  EXPECT_EQ(nu_srf_prm_ab(s, 1, -1, -0.5), 1);
  EXPECT_EQ(*s->node0->v, -1.0);
  EXPECT_EQ(*s->noden->v, -0.5);
  EXPECT_DOUBLE_EQ(*s->node0->vnext->v, -1 + 0.4 / 1.2 * 0.5);
  // The argument is the new start of the domain, not an offset: u moves from [10, 14] to [3, 7]
  // and v from [-1, -0.5] to [7, 7.5].
  nu_srf_re_par_u(3, s);
  nu_srf_re_par_v(7, s);
  double u[2], v[2];
  nu_dom_def_srf(s, u, v);
  EXPECT_EQ(u[0], 3.0);
  EXPECT_EQ(u[1], 7.0);
  EXPECT_EQ(v[0], 7.0);
  EXPECT_EQ(v[1], 7.5);
  // The shape is unchanged under the maps.
  SurfaceFixture expected = f;
  for (double& k : expected.uknots) k = 3 + 2 * k;
  for (double& k : expected.vknots) k = 7 + k / 1.2 * 0.5;
  nurbs_test::expectSameShape(expected, s, 3, 7, 7, 7.5, "after the maps");
  EXPECT_EQ(nu_srf_chv_lnu(nullptr, 0, 1), 0);
  nu_srf_re_par_v(1, nullptr);
  nurbs_test::drop(s);
}

TEST_F(SurfaceParametersTest, SnappingToKnots)
{
  const SurfaceFixture f = nurbs_test::surfaceCatalogue()[1];  // u domain knots 0 0.5 1 1.5 2; v 0 0.4 0.8 1.2
  nu_surface* s = nurbs_test::buildSurface(f);
  // The fraction is measured against the whole domain length, not the span. In u, 0.1 reaches 0.1
  // * 2 = 0.2, so 0.19 snaps to 0 while 0.26, which is 0.24 from 0.5, stays. A value past the end
  // can snap back: 2.3 is within 0.4 of 2.
  struct Case {
    double t, fraction, want;
  } uCases[] = {{0.26, 0.1, 0.26}, {0.19, 0.1, 0.0}, {0.25, 0.2, 0.0},  // exactly between: the left knot
                {1.04, 0.1, 1.0},  {1.0, 0.0, 1.0},  {0.9, 0.0, 0.9},    // fraction 0 never snaps
                {2.3, 0.2, 2.0}};
  for (const Case& c : uCases) EXPECT_EQ(nu_srf_adjust_u_param(s, c.t, c.fraction), c.want) << c.t;
  // The v domain has length 1.2, so the reach is 0.12: 0.79 snaps, but 0.6 is 0.2 from both
  // neighbours.
  EXPECT_EQ(nu_srf_adjust_v_param(s, 0.79, 0.1), 0.8);
  EXPECT_EQ(nu_srf_adjust_v_param(s, 0.6, 0.1), 0.6);
  // Without a surface the parameter comes back unchanged.
  EXPECT_EQ(nu_srf_adjust_u_param(nullptr, 0.3, 1.0), 0.3);
  nurbs_test::drop(s);
}

}  // namespace
