/*
 * Checks that nu_srf_uv_fix switches a piece's end from one domain edge to the opposite one when
 * the derivative there shows the piece lying beyond that edge, and otherwise leaves it alone.
 */
#include "nurbs/brep/seam_end_parameters.h"

#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using SeamEndParametersTest = nurbs_test::KernelTest;
using V2 = std::array<double, 2>;

// The cylinder fixture's domain is [0, 4] x [0, 2].
TEST_F(SeamEndParametersTest, EndsOnTheDomainEdgeMoveAcrossWhenThePieceLeavesThere)
{
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  // A start is judged by where it heads, an end by where it came from: leaving u = 0 with du = -1
  // gives u = 4, and so does arriving at u = 0 with du = 1.
  struct Case {
    const char* name;
    V2 uv0, duv0, uv1, duv1;
    V2 want0, want1;
  } cases[] = {
      {"start on umin heading down", {0, 1}, {-1, 0}, {3, 1}, {-1, 0}, {4, 1}, {3, 1}},
      {"start on umax heading up", {4, 1}, {1, 0}, {1, 1}, {1, 0}, {0, 1}, {1, 1}},
      {"start on umin heading up stays", {0, 1}, {1, 0}, {1, 1}, {1, 0}, {0, 1}, {1, 1}},
      {"end on umin arriving upwards", {3, 1}, {1, 0}, {0, 1}, {1, 0}, {3, 1}, {4, 1}},
      {"end on umax arriving downwards", {1, 1}, {-1, 0}, {4, 1}, {-1, 0}, {1, 1}, {0, 1}},
      {"end on umax arriving upwards stays", {3, 1}, {1, 0}, {4, 1}, {1, 0}, {3, 1}, {4, 1}},
      {"v edges alike", {1, 2}, {0, 1}, {1, 0}, {0, 1}, {1, 0}, {1, 2}},
      {"inside the domain", {1, 0.5}, {-1, -1}, {2, 1.5}, {1, 1}, {1, 0.5}, {2, 1.5}},
  };
  for (const Case& c : cases) {
    // The call rewrites both ends in place, so each row works on copies.
    V2 uv0 = c.uv0, uv1 = c.uv1;
    nu_srf_uv_fix(cyl, uv0.data(), c.duv0.data(), uv1.data(), c.duv1.data());
    // Exact comparison suits values that are either domain bounds or untouched inputs.
    EXPECT_EQ(uv0, c.want0) << c.name;
    EXPECT_EQ(uv1, c.want1) << c.name;
  }
  nurbs_test::drop(cyl);
}

}  // namespace
