#include "kerfwork/geom/segment.h"

#include "kerfwork/base/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kerfwork {
namespace {

TEST(Segment, IntersectionCases)
{
  const vec_t<2> untouched(9, 9);
  struct Case {
    vec_t<2> p1, p2, p3, p4;
    int answer;
    vec_t<2> point;
  };
  const Case cases[] = {
    {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},       // proper crossing
    {{0, 0}, {1, 0}, {1, 0}, {2, 5}, 1, {1, 0}},       // shared end point
    {{0, 0}, {2, 0}, {1, 0}, {3, 0}, 2, untouched},    // collinear, overlapping
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, untouched},    // parallel, boxes apart
    {{0, 0}, {2, 0}, {3, 0}, {4, 0}, 0, untouched},    // collinear, boxes apart
    {{0, 0}, {2, 2}, {2, 0}, {1.5, 0.2}, 0, untouched},  // lines cross beyond b
  };
  for (const Case& c : cases) {
    vec_t<2> out = untouched;
    EXPECT_EQ(segment_intersection(c.p1, c.p2, c.p3, c.p4, out), c.answer) << c.p1 << c.p2 << c.p3 << c.p4;
    EXPECT_EQ(out, c.point);
  }
  double ta = 0, tb = 0;
  ASSERT_TRUE(line_crossing_parameters({0, 0}, {4, 0}, {1, -1}, {1, 1}, ta, tb));
  EXPECT_EQ(ta, 0.25);
  EXPECT_EQ(tb, 0.5);
  EXPECT_FALSE(line_crossing_parameters({0, 0}, {4, 0}, {1, 1}, {2, 1}, ta, tb));
}

TEST(Segment, ParametersClosestPointsAndDistances)
{
  const segment_t s{{0, 0}, {2, 0}};
  EXPECT_DOUBLE_EQ(segment_distance(s, vec_t<2>(5, 1)), std::sqrt(10.0));
  EXPECT_EQ(segment_distance(s, vec_t<2>(1, 3)), 3.0);
  EXPECT_EQ(segment_closest_point(s, vec_t<2>(1, 3)), vec_t<2>(1, 0));
  EXPECT_EQ(segment_closest_point(s, vec_t<2>(-1, 3)), vec_t<2>(0, 0));
  EXPECT_EQ(segment_parameter(s, vec_t<2>(3, 7)), 1.5);
  EXPECT_EQ(line_distance(s, vec_t<2>(5, -2)), 2.0);

  const segment3_t point{{1, 1, 1}, {1, 1, 1}};
  EXPECT_EQ(segment_parameter(point, vec_t<3>(4, 5, 6)), 0.0);
  EXPECT_EQ(segment_closest_point(point, vec_t<3>(4, 5, 6)), vec_t<3>(1, 1, 1));
  const segment3_t s3{{0, 0, 0}, {0, 0, 4}};
  EXPECT_EQ(segment_distance(s3, vec_t<3>(3, 4, 2)), 5.0);
  EXPECT_EQ(line_distance(s3, vec_t<3>(3, 4, 9)), 5.0);
  EXPECT_EQ(segment_midpoint(s3), vec_t<3>(0, 0, 2));
}

TEST(Segment, ChebyshevDistance)
{
  EXPECT_EQ(segment_linf_distance({{1, -5}, {1, 5}}, {0, 0}), 1.0);
  EXPECT_EQ(segment_linf_distance({{2, 3}, {4, 3}}, {0, 0}), 3.0);
  EXPECT_EQ(segment_linf_distance({{-3, 1}, {3, 1}}, {0, 0}), 1.0);
  EXPECT_DOUBLE_EQ(segment_linf_distance({{0, 4}, {4, 0}}, {0, 0}), 2.0);  // the diagonal u = v
}

TEST(Segment, SameSideAndLineIntersection)
{
  EXPECT_TRUE(same_side({0, 1}, {5, 2}, {0, 0}, {1, 0}));
  EXPECT_FALSE(same_side({0, 1}, {5, -2}, {0, 0}, {1, 0}));
  EXPECT_TRUE(same_side({0, 0}, {5, -2}, {0, 0}, {1, 0}));  // on the line counts

  EXPECT_EQ(line_intersection(vec_t<2>(-1, 0), vec_t<2>(1, 0), vec_t<2>(0, -1), vec_t<2>(0, 1)), vec_t<2>(0, 0));
  using vecf = vec_t<2, float>;
  EXPECT_EQ(line_intersection(vecf(-1, 0), vecf(1, 0), vecf(0.5f, -1), vecf(0.5f, 1)), vecf(0.5f, 0));
  try {
    line_intersection(vec_t<2>(0, 0), vec_t<2>(1, 1), vec_t<2>(0, 1), vec_t<2>(2, 3));
    FAIL() << "parallel lines accepted";
  } catch (const degeneracy_error& e) {
    EXPECT_EQ(std::string(e.what()), "lines are parallel");
  }
}

TEST(Segment, SegmentAndLineDistancesIn3D)
{
  struct Case {
    segment3_t a, b;
    double distance;
  };
  const Case cases[] = {
    {{{0, 0, 0}, {2, 0, 0}}, {{1, -1, 1}, {1, 1, 1}}, 1.0},   // crossing over each other
    {{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}, 1.0},    // collinear, apart
    {{{0, 0, 0}, {1, 0, 0}}, {{0, 2, 0}, {1, 2, 0}}, 2.0},    // parallel
    {{{0, 0, 0}, {1, 0, 0}}, {{3, -1, 4}, {3, 1, 4}}, std::sqrt(20.0)},  // only b straddles
  };
  for (const Case& c : cases)
    EXPECT_NEAR(segment_segment_distance(c.a, c.b), c.distance, 1e-12) << c.a.p0 << c.b.p0;

  vec_t<3> direction;
  EXPECT_NEAR(line_line_distance({{0, 0, 0}, {1, 0, 0}}, {{5, -1, 3}, {5, 1, 3}}, &direction), 3.0, 1e-12);
  EXPECT_EQ(direction, vec_t<3>(0, 0, 2));  // as built, not normalised

  double ta, tb;
  vec_t<3> ca, cb;
  ASSERT_TRUE(line_line_closest_points({{0, 0, 0}, {2, 0, 0}}, {{5, -1, 3}, {5, 1, 3}}, ta, tb, ca, cb));
  EXPECT_NEAR(ta, 5, 1e-12);
  EXPECT_NEAR(tb, 1, 1e-12);
  EXPECT_NEAR(length(ca - vec_t<3>(5, 0, 0)), 0, 1e-12);
  EXPECT_NEAR(length(cb - vec_t<3>(5, 0, 3)), 0, 1e-12);
  EXPECT_FALSE(line_line_closest_points({{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {3, 1, 0}}, ta, tb, ca, cb));
}

TEST(Segment, RayBox)
{
  const box_t<3> unit({0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(ray_box_intersection({-1, 0.5, 0.5}, {0, 0.5, 0.5}, unit), std::make_pair(1.0, 2.0));
  const auto [enter, exit] = ray_box_intersection({-1, 3, 0.5}, {0, 3, 0.5}, unit);
  EXPECT_GT(enter, exit);
}

}  // namespace
}  // namespace kerfwork
