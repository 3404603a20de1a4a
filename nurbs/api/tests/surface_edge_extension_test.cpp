/*
 * Checks surfaces grown past one edge by a distance, or far enough to reach another object. The
 * input is a unit square whose parameters equal its x and y coordinates, so a parameter range can
 * be read directly as a length and a wrong continuation shows up as a wrong coordinate. Results
 * come back through an output pointer as new surfaces, which each test drops while the input stays
 * unchanged.
 */
#include "nurbs/api/surface_edge_extension.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SurfaceEdgeExtensionTest = nurbs_test::KernelTest;

// The unit square of the plane z = 0 on [0, 1]^2: the point at (u, v) is
// (u, v, 0), so any extension of it stays on that map.
nu_surface* unitSquare() { return nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }

struct Domain {
  double u0, u1, v0, v1;
};
// The domain is read at node0 and noden, the nodes at its two corners, not at the first and last
// nodes of the net.
Domain domainOf(const nu_surface* s) { return {*s->node0->u, *s->noden->u, *s->node0->v, *s->noden->v}; }

void expectOnThePlane(nu_surface* s, const std::string& what)
{
  const Domain d = domainOf(s);
  // The factors are fractions of the domain, so the same nine samples fit a strip as well as a
  // merged surface.
  for (double a : {0.0, 0.3, 1.0})
    for (double b : {0.0, 0.6, 1.0}) {
      const double u = d.u0 + a * (d.u1 - d.u0), v = d.v0 + b * (d.v1 - d.v0);
      const auto p = nurbs_test::pointOn(s, u, v);
      EXPECT_NEAR(p[2], 0.0, 1e-12) << what;
    }
}

TEST_F(SurfaceEdgeExtensionTest, ExtrapolatedStripsAndMergedExtensions)
{
  nu_surface* S = unitSquare();
  // The rows fix the edge numbers: 0 is v min, 1 is u max, 2 is v max and 3 is u min. Without
  // merge only the added strip comes back, so edge 1 extended by 0.5 gives u from 1 to 1.5; with
  // merge it gives 0 to 1.5.
  struct Case {
    int edge, merge;
    Domain want;
  } cases[] = {
      {1, 0, {1, 1.5, 0, 1}}, {1, 1, {0, 1.5, 0, 1}}, {0, 0, {0, 1, -0.5, 0}},
      {2, 1, {0, 1, 0, 1.5}}, {3, 0, {-0.5, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const std::string what = "edge " + std::to_string(c.edge) + (c.merge ? " merged" : " strip");
    nu_surface* out = nullptr;
    ASSERT_EQ(NUI_extendSurfaceExtrapolate(S, 0.5, c.edge, c.merge, &out), 0) << what;
    const Domain d = domainOf(out);
    EXPECT_NEAR(d.u0, c.want.u0, 1e-12) << what;
    EXPECT_NEAR(d.u1, c.want.u1, 1e-12) << what;
    EXPECT_NEAR(d.v0, c.want.v0, 1e-12) << what;
    EXPECT_NEAR(d.v1, c.want.v1, 1e-12) << what;
    // The extension continues the plane's map (u, v) -> (u, v, 0).
    const auto p = nurbs_test::pointOn(out, d.u1, d.v1);
    EXPECT_NEAR(p[0], d.u1, 1e-12) << what;
    EXPECT_NEAR(p[1], d.v1, 1e-12) << what;
    nurbs_test::drop(out);
  }
  const Domain kept = domainOf(S);
  EXPECT_EQ(kept.u1, 1.0) << "the input is not changed";
  nurbs_test::drop(S);
}

TEST_F(SurfaceEdgeExtensionTest, ExtensionsByDistanceAndToAnObject)
{
  nu_surface* S = unitSquare();
  nu_surface* out = unitSquare();
  // A second pointer is kept because the failing call sets out to null without freeing what it
  // pointed to; the old surface could not be dropped otherwise.
  nu_surface* const stale = out;
  EXPECT_EQ(NUI_extendSurfaceByDistance(S, 1, 0.5, 1, 0, &out), -3);
  EXPECT_EQ(out, nullptr);
  nurbs_test::drop(stale);
  EXPECT_EQ(NUI_extendSurfaceByDistance(S, 0, 0.0, 1, 0, &out), -1);

  ASSERT_EQ(NUI_extendSurfaceByDistance(S, 0, 0.5, 1, 1, &out), 0);
  expectOnThePlane(out, "linear, merged");
  EXPECT_NEAR(nurbs_test::pointOn(out, *out->noden->u, 0)[0], 1.5, 1e-6);
  nurbs_test::drop(out);
  // The distance comes before the edge here, whereas NUI_extendSurfaceByDistance takes its kind of
  // extension first, then the distance, then the edge.
  ASSERT_EQ(NUI_extendSurfaceLinear(S, 0.5, 2, 0, &out), 0);
  expectOnThePlane(out, "linear strip");
  nurbs_test::drop(out);
  ASSERT_EQ(NUI_extendSurfaceByDistance(S, 2, 0.5, 3, 0, &out), 0);
  nurbs_test::drop(out);

  // Extending towards a square 3 units along x reaches past it.
  nu_surface* far = nurbs_test::planeSurface({3, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The target covers x from 3 to 4, and the result has to reach its far side, hence the bound of
  // 4 and not 3.
  ASSERT_EQ(NUI_extendSurfaceToObject(S, O(far), 2, 1, 1, &out), 0);
  EXPECT_GE(nurbs_test::pointOn(out, *out->noden->u, 0)[0], 4.0 - 1e-9);
  nurbs_test::drop(out);
  EXPECT_EQ(NUI_extendSurfaceToObject(S, nullptr, 2, 1, 1, &out), -4);
  nurbs_test::drop(far);
  nurbs_test::drop(S);
}

}  // namespace
