#include "kerfwork/geom/plane.h"

#include "kerfwork/base/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kerfwork {
namespace {

const plane_t xy{{0, 0, 0}, {0, 0, 2}};  // z = 0, normal not of unit length

void expect_near(const vec_t<3>& a, const vec_t<3>& b, double tol = 1e-12)
{
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(a[i], b[i], tol) << a << " vs " << b;
}

TEST(Plane, DistancesAndProjection)
{
  EXPECT_EQ(plane_signed_distance({0, 0, 3}, xy), -3.0);
  EXPECT_EQ(plane_signed_distance({0, 0, -3}, xy), 3.0);
  EXPECT_EQ(plane_distance({5, 1, 3}, xy), 3.0);
  EXPECT_EQ(project_onto_plane(xy, {1, 2, 3}), vec_t<3>(1, 2, 0));
}

TEST(Plane, SegmentCrossings)
{
  const plane_t z0{{0, 0, 0}, {0, 0, 1}};
  const vec_t<3> untouched(7, 7, 7);
  struct Case {
    vec_t<3> p0, p1;
    int answer;
    vec_t<3> point;  // `untouched` when nothing is written
  };
  const Case cases[] = {
    {{0, 0, -1}, {0, 0, 1}, 1, {0, 0, 0}},
    {{0, 0, 1}, {0, 0, 2}, 0, {0, 0, 0}},  // beyond the segment: the carrying line's crossing
    {{0, 0, 0}, {1, 0, 0}, 2, untouched},  // in the plane
    {{0, 0, 1}, {1, 0, 1}, 0, untouched},  // parallel, off the plane
    {{0, 0, 2}, {0, 0, 0}, 1, {0, 0, 0}},  // ends on the plane
  };
  for (const Case& c : cases) {
    vec_t<3> out = untouched;
    EXPECT_EQ(intersect_segment_plane(&out, c.p0, c.p1, z0), c.answer) << c.p0 << c.p1;
    EXPECT_EQ(out, c.point) << c.p0 << c.p1;
    EXPECT_EQ(intersect_segment_plane(nullptr, c.p0, c.p1, z0), c.answer);
  }
}

TEST(Plane, LineCrossingMarksParallelLines)
{
  const plane_t z0{{0, 0, 0}, {0, 0, 1}};
  EXPECT_EQ(line_plane_intersection(z0, {1, 2, 1}, {1, 2, 2}), vec_t<3>(1, 2, 0));  // behind both points
  const vec_t<3> in_plane = line_plane_intersection(z0, {0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(std::isinf(in_plane[0]) && in_plane[0] > 0);
  // Parallel and off the plane: no point, and not mistaken for the origin.
  const vec_t<3> parallel = line_plane_intersection(z0, {0, 0, 1}, {1, 0, 1});
  EXPECT_TRUE(std::isnan(parallel[0]) && std::isnan(parallel[1]) && std::isnan(parallel[2]));
}

TEST(Plane, TriangleCutOrientationFollowsTheLoneCorner)
{
  const plane_t z0{{0, 0, 0}, {0, 0, 1}};
  // Signed distances (1, -1, -2): p0 is alone.
  const triangle_t tri{{{0, 0, -1}, {2, 0, 1}, {0, 2, 2}}};
  segment3_t cut;
  ASSERT_TRUE(is_intersect_triangle_plane(tri, z0, cut));
  expect_near(cut.p0, {1, 0, 0});
  expect_near(cut.p1, {0, 2.0 / 3.0, 0});

  struct Case {
    triangle_t tri;
    vec_t<3> first, second;
  };
  const Case lone[] = {
    {{{{0, 0, 1}, {1, 0, -1}, {0, 1, -1}}}, {0.5, 0, 0}, {0, 0.5, 0}},   // p0 alone
    {{{{1, 0, -1}, {0, 0, 1}, {0, 1, -1}}}, {0.5, 0, 0}, {0, 0.5, 0}},   // p1 alone: (p1,p0), (p1,p2)
    {{{{1, 0, -1}, {0, 1, -1}, {0, 0, 1}}}, {0.5, 0, 0}, {0, 0.5, 0}},   // p2 alone: (p2,p0), (p2,p1)
  };
  for (const Case& c : lone) {
    ASSERT_TRUE(is_intersect_triangle_plane(c.tri, z0, cut));
    expect_near(cut.p0, c.first);
    expect_near(cut.p1, c.second);
  }
  EXPECT_FALSE(is_intersect_triangle_plane(triangle_t{{{0, 0, 1}, {1, 0, 2}, {0, 1, 3}}}, z0, cut));
  EXPECT_FALSE(is_intersect_triangle_plane(triangle_t{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, z0, cut));
}

TEST(Plane, TriangleCornerOnThePlaneThrowsWithTheDistances)
{
  const plane_t z0{{0, 0, 0}, {0, 0, 1}};
  segment3_t cut;
  try {
    is_intersect_triangle_plane(triangle_t{{{0, 0, 0}, {1, 0, 1}, {0, 1, -2}}}, z0, cut);
    FAIL() << "no degeneracy reported";
  } catch (const degeneracy_error& e) {
    EXPECT_EQ(std::string(e.what()), "is_intersect_triangle_plane: degenerate triangle/plane intersection: 0 -1 2");
  }
}

TEST(Plane, SliverTriangleStillCuts)
{
  // Edges far shorter than the segment test's 1e-8 parallel tolerance.
  const plane_t z0{{0, 0, 0}, {0, 0, 1}};
  const triangle_t sliver{{{0, 0, -1e-10}, {1e-10, 0, 1e-10}, {0, 1e-10, 1e-10}}};
  segment3_t cut;
  ASSERT_TRUE(is_intersect_triangle_plane(sliver, z0, cut));
  EXPECT_NEAR(cut.p0.z(), 0.0, 1e-20);
  EXPECT_NEAR(cut.p0.x(), 0.5e-10, 1e-20);
  EXPECT_NEAR(cut.p1.y(), 0.5e-10, 1e-20);
}

TEST(Plane, LeastSquaresPoint)
{
  double product = 0;
  const vec_t<3> corner = least_squares_point(
    {{{1, 2, 3}, {1, 0, 0}}, {{1, 2, 3}, {0, 1, 0}}, {{1, 2, 3}, {0, 0, 1}}}, 1e-10, &product);
  expect_near(corner, {1, 2, 3});
  EXPECT_NEAR(product, 1.0, 1e-12);

  // z is free: it stays at the mean of the plane points.
  expect_near(least_squares_point({{{1, 0, 5}, {1, 0, 0}}, {{0, 2, 7}, {0, 1, 0}}}, 1e-10), {1, 2, 6});
  expect_near(least_squares_point({{{4, 5, 6}, {0, 0, 3}}}, 1e-10), {4, 5, 6});

  // Many planes (a tall matrix) through one point, some repeated.
  std::vector<plane_t> many;
  for (int i = 0; i < 60; ++i) {
    const double a = 0.1 * i;
    many.push_back({{-1, 0.5, 2}, {std::cos(a), std::sin(a), 0.3 * (i % 5) - 0.6}});
  }
  expect_near(least_squares_point(many, 1e-10, &product), {-1, 0.5, 2}, 1e-9);
  EXPECT_GT(product, 0);

  expect_near(least_squares_point({}, 1e-10, &product), {0, 0, 0});
  EXPECT_EQ(product, 1.0);
}

}  // namespace
}  // namespace kerfwork
