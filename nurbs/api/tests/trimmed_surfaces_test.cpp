/*
 * Checks how closed loops become trimming boundaries and faces on a flat sheet whose parameters
 * equal x and y, so areas and end points can be worked out by hand. Curves go into
 * NUI_makeBoundary, its boundary goes into NUI_makeTrimmedSurface, and the resulting face is
 * measured and freed. Ownership follows the same path: the curve holders come back null, and a
 * test drops the sheet itself only where no face was built on it.
 */
#include "nurbs/api/trimmed_surfaces.h"

#include "nurbs/api/geometric_queries.h"
#include "nurbs/brep/boundary_orientation.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using TrimmedSurfacesTest = nurbs_test::KernelTest;
using nurbs_test::Vec3;
using nurbs_test::polylineCurve;

// The plane z = 0 over [0, 4]^2 whose parameters are its x and y.
nu_surface* sheet() { return nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4); }

// The square [1, 3]^2, counter-clockwise or not, in 2-D or 3-D.
nu_curve* square(int dim, bool ccw)
{
  std::vector<Vec3> pts = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
  // Same first corner, opposite turn: the signed area goes from +4 to -4, which is what makes the
  // boundary type 1.
  if (!ccw) pts = {{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
  return polylineCurve(pts, dim, true);
}

// A face on the boundary, for the geometric checks.
nu_face* faceOf(nu_surface* srf, nu_boundary* bnd)
{
  nu_face* face = nullptr;
  // The call returns 0 even when it builds no face, so callers must test the pointer. It would
  // also reverse a clockwise boundary, since it takes this one as the outer loop.
  NUI_makeTrimmedSurface(srf, bnd, nullptr, &face);
  return face;
}

// The largest gap between consecutive pedges of the boundary, end to start.
double pedgeGap(nu_boundary* bnd)
{
  double worst = 0;
  // The tedges form a ring, so the last one's next is the first and the closing joint is measured
  // too.
  for (nu_tedge* te : nu_ring::members(bnd->te0)) {
    double d[2], e[2];
    nu_domain(te->pedge, d);
    nu_domain(te->next->pedge, e);
    double P[3] = {}, Q[3] = {};
    nu_eval1_0(d[1], te->pedge, P);
    nu_eval1_0(e[0], te->next->pedge, Q);
    worst = std::max(worst, std::hypot(P[0] - Q[0], P[1] - Q[1]));
  }
  return worst;
}

TEST_F(TrimmedSurfacesTest, BoundaryFromEitherOrBothCurves)
{
  struct Case {
    std::string name;
    bool uv, xyz, ccw;
    int btype;
    double etol, petol;  // 0.001 kept or object tolerance, 0.01 fitted
  };
  const std::vector<Case> cases = {
      {"3-D loop only: pcurves pulled back", false, true, true, 0, 0.001, 0.01},
      {"2-D loop only: edges pushed forward", true, false, true, 0, 0.01, 0.001},
      {"clockwise 2-D loop", true, false, false, 1, 0.01, 0.001},
      {"both curves agreeing are kept", true, true, true, 0, 0.001, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* srf = sheet();
    nu_curve* uv = c.uv ? square(2, c.ccw) : nullptr;
    nu_curve* xyz = c.xyz ? square(3, c.ccw) : nullptr;
    nu_boundary* bnd = nullptr;
    // With prefer3d 0, two curves that agree are both kept; a missing one is fitted from the
    // other.
    ASSERT_EQ(NUI_makeBoundary(srf, &uv, &xyz, 0, &bnd), 0);
    EXPECT_EQ(uv, nullptr);
    EXPECT_EQ(xyz, nullptr);
    ASSERT_NE(bnd, nullptr);
    EXPECT_EQ(bnd->btype, c.btype);
    // One edge per side of the square, each with both curves.
    const auto tedges = nu_ring::members(bnd->te0);
    // The loop clean-up splits at tangent breaks and merges smooth joins, so the four corners
    // decide the count.
    EXPECT_EQ(tedges.size(), 4u);
    for (nu_tedge* te : tedges) {
      ASSERT_TRUE(te->edge && te->pedge);
      EXPECT_DOUBLE_EQ(te->e_tol, c.etol);
      EXPECT_DOUBLE_EQ(te->pe_tol, c.petol);
    }
    EXPECT_LT(pedgeGap(bnd), 1e-6);
    // A clockwise loop is a hole and bounds no face alone, so the boundary and the sheet are freed
    // separately.
    if (c.btype == 1) {
      nu_db_bnd(&bnd);
      nurbs_test::drop(srf);
      continue;
    }
    nu_face* face = faceOf(srf, bnd);
    ASSERT_NE(face, nullptr);
    // The edges lie over their pcurves and the face is the square.
    EXPECT_LT(nurbs_test::maxPedgeEdgeGap(face), 0.011);
    double area = 0;
    EXPECT_EQ(NUI_getSurfaceArea(O(face), 1e-8, &area), 0);
    EXPECT_NEAR(area, 4.0, 1e-3);
    nu_db_face(&face);
  }
}

// Both loops have four pieces, so their ends are compared pair by pair: corners (2, 1) and (3, 1)
// lie 1 apart against an allowed 0.002. With prefer3d 1 the parameter curve is dropped and pulled
// back anew; keeping it would give area 1.
TEST_F(TrimmedSurfacesTest, DisagreeingCurvesRebuildThePcurveWhenTheEdgeIsPreferred)
{
  nu_surface* srf = sheet();
  nu_curve* uv = polylineCurve({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}, 2, true);
  nu_curve* xyz = square(3, true);
  nu_boundary* bnd = nullptr;
  ASSERT_EQ(NUI_makeBoundary(srf, &uv, &xyz, 1, &bnd), 0);
  nu_face* face = faceOf(srf, bnd);
  ASSERT_NE(face, nullptr);
  double area = 0;
  NUI_getSurfaceArea(O(face), 1e-8, &area);
  EXPECT_NEAR(area, 4.0, 1e-3);  // the 3-D square's, not the small pcurve's
  EXPECT_LT(nurbs_test::maxPedgeEdgeGap(face), 0.011);
  nu_db_face(&face);
}

TEST_F(TrimmedSurfacesTest, BoundaryWithoutCurvesFails)
{
  nu_surface* srf = sheet();
  nu_curve *uv = nullptr, *xyz = nullptr;
  // A non-null junk value shows that the output is cleared on failure too.
  nu_boundary* bnd = reinterpret_cast<nu_boundary*>(0x1);
  EXPECT_EQ(NUI_makeBoundary(srf, &uv, &xyz, 0, &bnd), -1);
  EXPECT_EQ(bnd, nullptr);
  EXPECT_EQ(NUI_makeBoundary(srf, nullptr, nullptr, 1, &bnd), -1);
  EXPECT_EQ(bnd, nullptr);
  // Without a surface the given curves are still taken over.
  uv = square(2, true);
  EXPECT_EQ(NUI_makeBoundary(nullptr, &uv, &xyz, 0, &bnd), -1);
  EXPECT_EQ(uv, nullptr);
  nurbs_test::drop(srf);
}

// Both loops arrive with the wrong turn and the wrong type, so the face is right only if each is
// reversed and retyped.
TEST_F(TrimmedSurfacesTest, TrimmedSurfaceOrientsItsBoundaries)
{
  nu_surface* srf = sheet();
  nu_boundary* outer = nurbs_test::polygonBoundary(srf, {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, 1);  // clockwise
  nu_boundary* hole = nurbs_test::polygonBoundary(srf, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, 0);   // counter-clockwise
  nu_face* face = nullptr;
  ASSERT_EQ(NUI_makeTrimmedSurface(srf, outer, hole, &face), 0);
  ASSERT_NE(face, nullptr);
  // Holes are linked in behind the outer boundary, which stays first in the ring.
  const auto bnds = nu_ring::members(face->ob);
  ASSERT_EQ(bnds.size(), 2u);
  EXPECT_EQ(bnds[0], outer);
  EXPECT_EQ(outer->btype, 0);
  EXPECT_EQ(nu_get_bnd_dir(outer), 1);
  EXPECT_EQ(hole->btype, 1);
  EXPECT_EQ(nu_get_bnd_dir(hole), -1);
  EXPECT_EQ(hole->owner, face);
  double area = 0;
  NUI_getSurfaceArea(O(face), 1e-8, &area);
  // The 4 x 4 sheet less the 1 x 1 hole: 16 - 1 = 15.
  EXPECT_NEAR(area, 15.0, 1e-6);
  nu_db_face(&face);

  // Without an outer boundary the face spans the whole domain.
  ASSERT_EQ(NUI_makeTrimmedSurface(sheet(), nullptr, nullptr, &face), 0);
  ASSERT_NE(face, nullptr);
  NUI_getSurfaceArea(O(face), 1e-8, &area);
  EXPECT_NEAR(area, 16.0, 1e-6);
  nu_db_face(&face);
}

}  // namespace
