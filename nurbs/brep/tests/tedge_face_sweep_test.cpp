/*
 * Sweeps the boundary tedges of one face over the faces of a shell and checks the collected
 * points, then checks that a preset status or a record of the wrong kind leaves the collected set
 * unchanged.
 */
#include "nurbs/brep/tedge_face_sweep.h"

#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::dropObject;

using TedgeFaceSweepTest = nurbs_test::KernelTest;

// The square x in [1, 3], z in [-1, 1] of the plane y = 2: its two upright
// tedges pierce the square [0, 4]^2 of z = 0, the other two miss it.
nu_face* uprightSquare()
{
  // With this origin and these axes, (u, v) maps to (1 + u, 2, v - 1), so the sides u = 0 and u =
  // 2 cross z = 0 at v = 1, giving (1, 2, 0) and (3, 2, 0).
  nu_surface* s = nurbs_test::planeSurface({1, 2, -1}, {1, 0, 0}, {0, 0, 1}, 0, 2, 0, 2);
  return nu_bld_face(nullptr, nullptr, nullptr, s, 0, 0,
                     nurbs_test::polygonBoundary(s, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0));
}

TEST_F(TedgeFaceSweepTest, TedgesOfOneFaceAgainstAShell)
{
  nu_face* G = uprightSquare();
  nu_face* F = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_shell* B = nu_bld_sh(nullptr, nullptr, nullptr, 0, F);
  nu_tefxdh* set = nu_bld_tefxdh(nullptr);
  int status = 0;
  nu_x_te_faces_eps(O(G), O(B), 1e-6, 0, set, &status);
  EXPECT_EQ(status, 0);
  std::vector<nu_tefxde*> entries = nu_ring::members(set->first);
  ASSERT_EQ(entries.size(), 2u);
  std::vector<double> xs;
  for (nu_tefxde* e : entries) {
    std::vector<nu_tefxdp*> pts = nu_ring::members(e->pts);
    // Must stop the test on failure, because pts[0] is read below.
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0]->fxl->face, F);
    EXPECT_NEAR(pts[0]->P[1], 2, 1e-9);
    EXPECT_NEAR(pts[0]->P[2], 0, 1e-9);
    xs.push_back(pts[0]->P[0]);
    EXPECT_EQ(nu_face_of_te(e->te), G);
  }
  // The order of the ring is left open, so only the gap between the two piercings is checked: 3 -
  // 1 = 2.
  EXPECT_NEAR(std::fabs(xs[0] - xs[1]), 2, 1e-9);

  // A set status stops at once; records of other kinds are refused.
  status = 7;
  nu_x_te_faces_eps(O(G), O(B), 1e-6, 0, set, &status);
  EXPECT_EQ(status, 7);
  status = 0;
  // G->ob is a boundary record, not a face or shell; status had to be cleared first, or the call
  // would return early and leave it as it was.
  nu_x_te_faces_eps(O(G->ob), O(B), 1e-6, 0, set, &status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(nu_ring::members(set->first).size(), 2u);
  nu_db_tefxdh(&set);
  dropObject(G);
  // F goes with the shell built around it, so it gets no drop of its own.
  dropObject(B);
}

}  // namespace
