/*
 * These tests build an oriented box from an axis-aligned range and read its origin, axes, extents
 * and centre back. The transform test moves the box by a matrix and compares it with the range's
 * own axes and centre sent through the same matrix. The last test repeats the transform on empty
 * and unbounded ranges, whose state has to survive it.
 */
#include "platform/geomkit/oriented_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using zeLinear::Point;
using zeLinear::Range3d;
using zeLinear::Vector;

TEST(OrientedBox, FromARangeIsThatRange)
{
  // The extents are corner differences, here 6 - 3 = 3 along z, and the centre is the mean of the
  // corners, (1 + 2) / 2 = 1.5 in x.
  const zeGeom::OrientedBox box(Range3d({1, 2, 3}, {2, 4, 6}));
  EXPECT_EQ(box.getOrigin(), Point(1, 2, 3));
  EXPECT_EQ(box.getAxis(1), zeLinear::Normal::y);
  EXPECT_EQ(box.getExtent(2), 3);
  EXPECT_EQ(box.getCenter(), Point(1.5, 3, 4.5));
  EXPECT_FALSE(box.isEmpty() || box.isUnbounded());
}

TEST(OrientedBox, TransformCarriesTheBox)
{
  struct Case {
    const char* name;
    zeLinear::AffineMatrix m;
    double extents[3];
  };
  zeLinear::AffineMatrix rotate45, scaleThenMove;
  rotate45.rotateZ(std::numbers::pi / 4).translate(5, 0, 0);
  scaleThenMove.translate(0, 0, 1).scale(2, 3, 0.5);
  // The range measures 2 x 2 x 1, so scaling by 2, 3 and 0.5 gives 4, 6 and 0.5. The translations
  // must leave the extents alone.
  const Case cases[] = {
      {"rotation keeps the extents", rotate45, {2, 2, 1}},
      {"scale scales them", scaleThenMove, {4, 6, 0.5}},
  };
  const Range3d range({-1, -1, 0}, {1, 1, 1});
  for (const Case& c : cases) {
    zeGeom::OrientedBox box(range);
    box.transform(c.m);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(box.getExtent(i), c.extents[i], 1e-12) << c.name << " extent " << i;
      // Each axis is the image of the world axis, made unit.
      const Vector image = Vector(i == 0, i == 1, i == 2) * c.m;
      // The image carries the scale, such as length 2 for x in the second case, so it is divided
      // by its length before the comparison with the unit axis.
      EXPECT_TRUE(zeLinear::equivalent(box.getAxis(i).vector(), image / image.length(), 1e-12)) << c.name;
    }
    EXPECT_TRUE(zeLinear::equivalent(box.getCenter(), range.center() * c.m, 1e-12)) << c.name;
  }

  // The enclosing world box of the rotated square footprint grows by √2.
  const Range3d world = range * rotate45;
  // The 2 x 2 footprint turned by 45 degrees spans its diagonal, about 2.83, while the box above
  // keeps its extent of 2.
  EXPECT_NEAR(world.size().x, 2 * std::sqrt(2.0), 1e-12);
}

TEST(OrientedBox, EmptyAndUnboundedBoxesStayAsTheyAre)
{
  zeLinear::AffineMatrix m;
  m.rotateX(1).translate(1, 2, 3);
  Range3d unbounded;
  unbounded.setUnbounded();
  for (const Range3d& range : {Range3d(), unbounded}) {
    const zeGeom::OrientedBox before(range);
    zeGeom::OrientedBox after = before;
    after.transform(m);
    EXPECT_EQ(after.isEmpty(), range.isEmpty());
    EXPECT_EQ(after.isUnbounded(), range.isUnbounded());
    EXPECT_FALSE(std::isnan(after.getOrigin().x) || std::isnan(after.getExtent(0)));
  }
}

}  // namespace
