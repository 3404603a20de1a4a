#include "platform/basekit/linear/segment2.h"

#include "platform/basekit/app_output_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zeLinear::Point2;
using zeLinear::Range2d;

TEST(LinearSegment2, SegmentsAgainstBoxesAndSegments)
{
  const Range2d box(Point2(0, 0), Point2(2, 2));
  EXPECT_EQ(zeLinear::classifySegmentRangeIntersection(box, {0.5, 0.5}, {1, 1}), 1);
  EXPECT_EQ(zeLinear::classifySegmentRangeIntersection(box, {1, 1}, {5, 1}), 2);
  EXPECT_EQ(zeLinear::classifySegmentRangeIntersection(box, {-1, 1}, {5, 1}), 3);
  EXPECT_EQ(zeLinear::classifySegmentRangeIntersection(box, {-1, 3}, {3, 2.5}), 0);
  EXPECT_EQ(zeLinear::classifySegmentRangeIntersection(Range2d(), {0, 0}, {1, 1}), 4);
  EXPECT_TRUE(zeLinear::doesRayIntersectRange2d({-1, 1}, {1, 0}, box, 0, 1));
  EXPECT_FALSE(zeLinear::doesRayIntersectRange2d({-1, 1}, {1, 0}, box, 0, 0.5));
  EXPECT_FALSE(zeLinear::doesRayIntersectRange2d({-1, 3}, {1, 0}, box, -10, 10));

  double t = -1;
  Point2 p;
  bool single = false;
  EXPECT_TRUE(zeLinear::doLineSegmentsIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}, t, p, single, 1e-6));
  EXPECT_TRUE(single);
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_EQ(p, Point2(1, 1));
  EXPECT_FALSE(zeLinear::doLineSegmentsIntersect({0, 0}, {1, 0}, {2, -1}, {2, 1}, t, p, single, 1e-6));
  EXPECT_TRUE(zeLinear::doLineSegmentsIntersect({0, 0}, {2, 0}, {1, 0}, {3, 0}, t, p, single, 1e-6));
  EXPECT_FALSE(single);  // collinear overlap
  EXPECT_TRUE(zeLinear::doLineSegmentsIntersect({0, 0}, {1, 0}, {1, 0}, {3, 0}, t, p, single, 1e-6));
  EXPECT_TRUE(single);  // end to end
  EXPECT_DOUBLE_EQ(t, 1);
  EXPECT_EQ(zeLinear::Vector2(2, 1).orthogonalVector(), zeLinear::Vector2(-1, 2));
}

TEST(AppOutputStream, LevelsChannelsAndTimeTexts)
{
  zeOS::AppOutputStream out;
  std::string normal, error;
  out.setSink([&](zeOS::AppOutputStream::Channel c, std::string_view s) {
    (c == zeOS::AppOutputStream::Channel::Error ? error : normal) += s;
  });
  out.print(1, "a%d\n", 1);
  out.print(2, "hidden\n");
  out.setLevel(3);
  out.info(3, "b\n");
  out.error(1, "c %s\n", "x");
  EXPECT_EQ(normal, "a1\nb\n");
  EXPECT_EQ(error, "c x\n");
  EXPECT_EQ(zeOS::AppOutputStream::elapsed(0.0125), "0.013 s");
  EXPECT_STREQ(zeOS::AppOutputStream::plural(1), "");
  EXPECT_STREQ(zeOS::AppOutputStream::plural(2), "s");
}

}  // namespace
