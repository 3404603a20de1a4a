/*
 * Checks that nu_srf_sing_uv moves a parameter pair on a collapsed edge to the middle of the
 * parameter that is free there and answers 1, and that it answers 0 and leaves the pair untouched
 * elsewhere.
 */
#include "nurbs/cci/collapsed_edges.h"

#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CollapsedEdgeTest = nurbs_test::KernelTest;

TEST_F(CollapsedEdgeTest, PointsOnAPoleTakeTheMiddleOfTheFreeParameter)
{
  // The sphere's v edges (v = 0 and v = 2) collapse; the cone's v = 0 edge
  // (its apex); the patch turned on its side collapses at u = 0.
  nurbs_test::SurfaceFixture side = nurbs_test::makeSurface("side pole", 2, 2, 3, 0, nurbs_test::clamped(2, {}, 0, 1),
                                                            nurbs_test::clamped(2, {}, 0, 3));
  // The v range is 0 to 3, so a point on the collapsed edge u = 0 comes back with v = 1.5 whatever
  // v went in.
  side.poleu = 1;
  struct Case {
    std::string name;
    nurbs_test::SurfaceFixture surface;
    double uv[2];
    int result;
    double expected[2];
  };
  const std::vector<Case> cases = {
      {"south pole", nurbs_test::sphere(), {0.7, 0}, 1, {2, 0}},
      {"north pole, within the knot tolerance", nurbs_test::sphere(), {3.9, 2 - 1e-11}, 1, {2, 2 - 1e-11}},
      {"equator", nurbs_test::sphere(), {0.7, 1}, 0, {0.7, 1}},
      {"cone apex", nurbs_test::cone(), {3.5, 0}, 1, {2, 0}},
      {"cone base is not collapsed", nurbs_test::cone(), {3.5, 1}, 0, {3.5, 1}},
      {"collapsed u edge", side, {0, 0.4}, 1, {0, 1.5}},
      {"the other u edge", side, {1, 0.4}, 0, {1, 0.4}},
  };
  for (const Case& c : cases) {
    nu_surface* s = nurbs_test::buildSurface(c.surface);
    // The call rewrites the pair in place, so it gets a copy and the table row stays as written.
    double uv[2] = {c.uv[0], c.uv[1]};
    EXPECT_EQ(nu_srf_sing_uv(s, uv), c.result) << c.name;
    EXPECT_DOUBLE_EQ(uv[0], c.expected[0]) << c.name;
    EXPECT_DOUBLE_EQ(uv[1], c.expected[1]) << c.name;
    nurbs_test::drop(s);
  }
}

}  // namespace
