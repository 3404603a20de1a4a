#include "nurbs/ssi/surface_overlap.h"

#include "nurbs/core/generic.h"
#include "nurbs/tests/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SurfaceOverlapTest = nurbs_test::KernelTest;
using nurbs_test::planeSurface;
using nurbs_test::Vec3;

struct Patch {
  Vec3 origin, a, b;
};

struct OverlapCase {
  std::string name;
  Patch A, B;
  double eps;
  int answer;
};

TEST_F(SurfaceOverlapTest, BoxesAndPlanes)
{
  // The tilted plane z = y over the unit square; its box is the unit cube.
  const Patch tilted{{0, 0, 0}, {1, 0, 0}, {0, 1, 1}};
  // A square at z = 0.9 near y = 0: inside the tilted plane's box, far
  // from the plane itself (about 0.5 away).
  const Patch corner{{0.8, 0, 0.9}, {0.2, 0, 0}, {0, 0.2, 0}};
  const std::vector<OverlapCase> cases = {
      {"plane misses the other box", tilted, corner, 1e-3, 0},
      {"the same, other order", corner, tilted, 1e-3, 0},
      {"within a large eps", tilted, corner, 0.6, 1},
      {"crossing planes", {{0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}}, tilted, 1e-3, 1},
      {"parallel planes apart", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}}, 1e-3, 0},
      {"boxes touching within eps", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1.0005, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1e-3, 1},
      {"boxes apart by more than eps", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1.01, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1e-3, 0},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* A = planeSurface(c.A.origin, c.A.a, c.A.b);
    nu_surface* B = planeSurface(c.B.origin, c.B.a, c.B.b);
    EXPECT_EQ(nu_xss_q_srf2_ov(A, B, c.eps), c.answer);
    nu_ob* a = O(A);
    nu_ob* b = O(B);
    nu_delete(&a);
    nu_delete(&b);
  }
}

TEST_F(SurfaceOverlapTest, CurvedSurfacesAndNulls)
{
  nu_surface* curved = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  EXPECT_EQ(nu_xss_q_srf2_ov(curved, curved, 1e-3), 1);
  EXPECT_EQ(nu_xss_q_srf2_ov(curved, nullptr, 1e-3), 0);
  EXPECT_EQ(nu_xss_q_srf2_ov(nullptr, curved, 1e-3), 0);
  nu_ob* c = O(curved);
  nu_delete(&c);
}

}  // namespace
