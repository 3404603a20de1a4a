// The normal of one triangle.

#include "platform/geomkit/mesh_normals.h"

#include <gtest/gtest.h>

namespace {

TEST(MeshTriNormal, UnitNormalByWindingAndZeroWithoutArea)
{
  // The edges (2, 0, 0) and (0, 3, 0) cross to (0, 0, 6), which becomes (0, 0, 1) at unit length;
  // swapping two corners flips its sign.
  const zeLinear::PointFlt v[] = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {4, 0, 0}};
  EXPECT_EQ(zeGeom::meshTriNormal(v, {0, 1, 2}), zeGeom::NormalFlt(0, 0, 1));
  EXPECT_EQ(zeGeom::meshTriNormal(v, {0, 2, 1}), zeGeom::NormalFlt(0, 0, -1));
  EXPECT_EQ(zeGeom::meshTriNormal(v, {0, 1, 3}), zeGeom::NormalFlt(0, 0, 0));  // collinear
}

}  // namespace
