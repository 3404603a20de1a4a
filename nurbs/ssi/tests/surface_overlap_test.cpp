/*
 * Checks two tests on surface pairs: nu_xss_q_srf2_ov answers whether two surfaces come within eps
 * of each other, and nu_xss_plnr_ovl answers a coplanar pair by putting overlap curves in the 3-D
 * header. Each case builds its surfaces from an origin and two edge vectors. The tests own the
 * surfaces and any result lists, so they delete them after the checks.
 */
#include "nurbs/ssi/surface_overlap.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/spline.h"
#include "testing/brep_fixtures.h"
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
  // The point of corner nearest to z = y has y = 0.2, at a distance of (0.9 - 0.2) / sqrt(2),
  // about 0.495. That is above 1e-3 but below 0.6, so one pair answers 0 and then 1. In the last
  // two rows the gap along x is 0.0005 and then 0.01, against an eps of 0.001.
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
  // One surface serves as both arguments, so it is deleted only once below.
  EXPECT_EQ(nu_xss_q_srf2_ov(curved, curved, 1e-3), 1);
  EXPECT_EQ(nu_xss_q_srf2_ov(curved, nullptr, 1e-3), 0);
  EXPECT_EQ(nu_xss_q_srf2_ov(nullptr, curved, 1e-3), 0);
  nu_ob* c = O(curved);
  nu_delete(&c);
}

// Coplanar surfaces are answered by their boundary overlaps; anything
// else leaves the header alone.
TEST_F(SurfaceOverlapTest, CoplanarShortcut)
{
  const Patch unit{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Case {
    std::string name;
    Patch B;
    int answer;
    bool overlaps;
  };
  // The last row is 1e-4 off the plane, less than the 1e-3 passed in, yet must answer 0:
  // coplanarity is judged more tightly than that argument. The turned patch covers [2, 3] x [3,
  // 4], in the plane but clear of the unit square.
  const std::vector<Case> cases = {
      {"overlapping squares in one plane", {{0.5, 0.5, 0}, {1, 0, 0}, {0, 1, 0}}, 1, true},
      {"one plane, turned and apart", {{3, 3, 0}, {0, 1, 0}, {-1, 0, 0}}, 0, false},
      {"one plane within tolerance", {{0.5, 0.5, 1e-9}, {1, 0, 0}, {0, 1, 0}}, 1, true},
      {"crossing planes", {{0.5, 0, -0.5}, {0, 1, 0}, {0, 0, 1}}, 0, false},
      {"parallel planes close", {{0.5, 0.5, 1e-4}, {1, 0, 0}, {0, 1, 0}}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_xss_3d_header h{};
    h.srfA = O(planeSurface(unit.origin, unit.a, unit.b));
    h.srfB = O(planeSurface(c.B.origin, c.B.a, c.B.b));
    // Starts non-zero so that the check for 0 proves the call wrote it, even when the answer is 0.
    int err = -1;
    EXPECT_EQ(nu_xss_plnr_ovl(&h, 1e-3, &err), c.answer);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(h.x_crvs, nullptr);
    EXPECT_EQ(h.x_crvs_ov != nullptr, c.overlaps);
    if (c.overlaps) {
      EXPECT_GT(reinterpret_cast<nu_crvs_list*>(h.x_crvs_ov)->n, 0);
    }
    for (nu_ob** ob : {&h.x_crvs_ov, &h.x_pts, &h.srfA, &h.srfB}) nu_delete(ob);
  }
}

TEST_F(SurfaceOverlapTest, CoplanarShortcutRefusesOtherObjects)
{
  int err = -1;
  EXPECT_EQ(nu_xss_plnr_ovl(nullptr, 1e-3, &err), 0);
  EXPECT_EQ(err, 0);
  const double P[] = {0, 0, 0, 1, 0, 0};
  const double K[] = {0, 1};
  nu_xss_3d_header h{};
  h.srfA = O(planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  h.srfB = O(nu_bs_data(3, 0, 1, 1, 0, 0, P, K));
  EXPECT_EQ(nu_xss_plnr_ovl(&h, 1e-3, &err), 0);
  // The line spline stood in for srfB; after the swap it is srfA, so each operand's type gets
  // checked.
  std::swap(h.srfA, h.srfB);
  EXPECT_EQ(nu_xss_plnr_ovl(&h, 1e-3, &err), 0);
  EXPECT_EQ(h.x_crvs_ov, nullptr);
  for (nu_ob** ob : {&h.srfA, &h.srfB}) nu_delete(ob);
}

}  // namespace
