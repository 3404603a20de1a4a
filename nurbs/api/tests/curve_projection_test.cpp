/*
 * Projects a straight 3-D line onto a flat sheet, once along a given direction and once along the
 * surface normals, and checks the two lists that come back: parameter-space curves and 3-D curves.
 * Because the sheet's parameters equal x and y, the expected result can be written down directly
 * and expectOneSegment can check both lists against the same two end points. The caller owns the
 * returned lists and deletes them, while the projected line must stay as it was.
 */
#include "nurbs/api/curve_projection.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CurveProjectionTest = nurbs_test::KernelTest;
using nurbs_test::Point3;
using nurbs_test::at;
using nurbs_test::lineSpline;
using nurbs_test::distance;
using nurbs_test::domainOf;
using nurbs_test::membersOf;

// The plane z = 0 over [0, 4]^2 whose parameters are its x and y.
nu_surface* sheet() { return nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4); }

// The list pointer is passed by value, so the caller's variable still holds the old address
// afterwards and must not be used again.
void dropList(nu_list* list)
{
  nu_ob* ob = O(list);
  nu_delete(&ob);
}

// The lists hold one spline each, the 3-D one from a to b and the
// parameter-space one over it on the plane.
void expectOneSegment(nu_list* uv, nu_list* xyz, Point3 a, Point3 b)
{
  // A failed ASSERT leaves only this helper; the calling test goes on and still drops its lists.
  ASSERT_TRUE(uv && xyz);
  ASSERT_EQ(xyz->length, 1);
  ASSERT_EQ(uv->length, 1);
  nu_ob* c = membersOf(O(xyz))[0];
  nu_ob* p = membersOf(O(uv))[0];
  auto d = domainOf(c);
  const Point3 s = at(c, d[0]), e = at(c, d[1]);
  // The result may run either way, so the end nearer to its start decides which of a and b each
  // end is compared with.
  const bool forward = distance(s, a) < distance(s, b);
  EXPECT_LT(distance(forward ? s : e, a), 1e-4);
  EXPECT_LT(distance(forward ? e : s, b), 1e-4);
  d = domainOf(p);
  for (double t : {d[0], 0.5 * (d[0] + d[1]), d[1]}) {
    const Point3 q = at(p, t);
    // On the plane the parameters are x and y: the point lies on the segment.
    const double lambda = ((q[0] - a[0]) * (b[0] - a[0]) + (q[1] - a[1]) * (b[1] - a[1])) /
                          ((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]));
    // lambda is the share of the way from a to b at which q has its foot. For a = (1, 1), b = (3,
    // 2) and q = (2, 1.5) it is (1·2 + 0.5·1) / (4 + 1) = 0.5, and the foot is q itself.
    EXPECT_LT(distance({q[0], q[1], 0}, {a[0] + lambda * (b[0] - a[0]), a[1] + lambda * (b[1] - a[1]), 0}), 1e-4);
    EXPECT_GT(lambda, -1e-4);
    EXPECT_LT(lambda, 1 + 1e-4);
  }
}

TEST_F(CurveProjectionTest, AlongADirection)
{
  struct Case {
    std::string name;
    Point3 a, b;
    double dir[3];
    int both;
  };
  const std::vector<Case> cases = {
      {"lying on the surface", {1, 1, 0}, {3, 2, 0}, {0, 0, 1}, 0},
      {"above it, projected downwards", {1, 1, 1}, {3, 2, 1}, {0, 0, -2}, 0},
      {"above it, the direction away, both ways", {1, 1, 1}, {3, 2, 1}, {0, 0, 3}, 1},
  };
  // Each case is copied because the call writes to dir.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* srf = sheet();
    nu_spline* bs = lineSpline(c.a, c.b);
    nu_list *uv = nullptr, *xyz = nullptr;
    ASSERT_EQ(NUI_projectCurveVector(O(srf), bs, 0, c.dir, c.both, &uv, &xyz), 0);
    expectOneSegment(uv, xyz, {c.a[0], c.a[1], 0}, {c.b[0], c.b[1], 0});
    // The direction is scaled to unit length in the caller's array: (0, 0, -2) comes back as (0,
    // 0, -1).
    EXPECT_NEAR(c.dir[0] * c.dir[0] + c.dir[1] * c.dir[1] + c.dir[2] * c.dir[2], 1.0, 1e-12);
    // The input is unchanged.
    EXPECT_LT(distance(at(O(bs), 0), c.a), 1e-12);
    EXPECT_LT(distance(at(O(bs), 1), c.b), 1e-12);
    dropList(uv);
    dropList(xyz);
    nu_db_bs(&bs);
    nurbs_test::drop(srf);
  }
}

TEST_F(CurveProjectionTest, LineAlongTheDirectionGivesNothing)
{
  nu_surface* srf = sheet();
  // This line is parallel to dir, so its whole projection is the single point (1, 1, 0), which
  // gives -3 and leaves both lists null.
  nu_spline* bs = lineSpline({1, 1, 1}, {1, 1, 2});
  double dir[3] = {0, 0, -1};
  nu_list *uv = nullptr, *xyz = nullptr;
  EXPECT_EQ(NUI_projectCurveVector(O(srf), bs, 0, dir, 1, &uv, &xyz), -3);
  EXPECT_EQ(uv, nullptr);
  EXPECT_EQ(xyz, nullptr);
  EXPECT_EQ(NUI_projectCurveVector(O(srf), bs, 0, dir, 0, nullptr, &xyz), -3);
  nu_db_bs(&bs);
  nurbs_test::drop(srf);
}

TEST_F(CurveProjectionTest, AlongTheNormals)
{
  // The same sheet is projected onto first as a bare surface and then wrapped in a face.
  for (int asFace = 0; asFace < 2; ++asFace) {
    SCOPED_TRACE(asFace ? "face" : "surface");
    nu_surface* srf = sheet();
    nu_face* face = asFace ? nu_face_srf(srf) : nullptr;
    nu_ob* X = face ? O(face) : O(srf);
    nu_spline* bs = lineSpline({1, 1, 1}, {3, 2, 1});
    nu_list *uv = nullptr, *xyz = nullptr;
    ASSERT_EQ(NUI_projectCurveNormal(X, bs, &uv, &xyz), 0);
    // A face keeps the given 3-D pieces as they are.
    const double z = asFace ? 1 : 0;
    expectOneSegment(uv, xyz, {1, 1, z}, {3, 2, z});
    dropList(uv);
    dropList(xyz);
    // Nothing wanted: computed all the same.
    EXPECT_EQ(NUI_projectCurveNormal(X, bs, nullptr, nullptr), 0);
    nu_db_bs(&bs);
    // The surface goes with its face, so just one of the two is deleted.
    if (face)
      nu_db_face(&face);
    else
      nurbs_test::drop(srf);
  }
  nu_spline* bs = lineSpline({1, 1, 1}, {3, 2, 1});
  // A line stands where a surface or face is expected, which gives -2.
  nu_ob* notASurface = O(lineSpline({0, 0, 0}, {1, 0, 0}));
  nu_list* uv = nullptr;
  EXPECT_EQ(NUI_projectCurveNormal(notASurface, bs, &uv, nullptr), -2);
  EXPECT_EQ(uv, nullptr);
  nu_delete(&notASurface);
  nu_db_bs(&bs);
}

}  // namespace
