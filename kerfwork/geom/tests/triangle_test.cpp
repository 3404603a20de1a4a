#include "kerfwork/geom/triangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace kerfwork {
namespace {

const triangle_t unit_tri{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};

void expect_near(const vec_t<3>& a, const vec_t<3>& b, double tol = 1e-12)
{
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(a[i], b[i], tol) << a << " vs " << b;
}

TEST(Triangle, AreaBarycentricIncentreAspect)
{
  EXPECT_EQ(triangle_area(unit_tri), 0.5);
  EXPECT_EQ(triangle_area(tri_t<2>{{{0, 0}, {0, 2}, {2, 0}}}), 2.0);
  EXPECT_EQ(triangle_barycentric(unit_tri, {0, 0, 0}, 1e-20), vec_t<3>(1, 0, 0));
  EXPECT_LT(triangle_barycentric(unit_tri, {1, 1, 0}, 1e-20)[0], 0);
  // Collinear corners: q is projected onto the longer side p0-p2.
  expect_near(triangle_barycentric(tri_t<2>{{{0, 0}, {1, 0}, {2, 0}}}, {1.5, 1}, 1e-20), {0.25, 0, 0.75});
  // Coincident p0, p1 (l = 0): onto p1-p2.
  expect_near(triangle_barycentric(tri_t<2>{{{0, 0}, {0, 0}, {2, 0}}}, {0.5, 3}, 1e-20), {0, 0.75, 0.25});

  const vec_t<2> inc = triangle_incenter(tri_t<2>{{{0, 0}, {3, 0}, {0, 4}}});
  EXPECT_NEAR(inc.x(), 1, 1e-12);
  EXPECT_NEAR(inc.y(), 1, 1e-12);
  EXPECT_DOUBLE_EQ(triangle_aspect_ratio(tri_t<2>{{{0, 0}, {1, 0}, {0, 1}}}), 1 / std::sqrt(2.0));
  EXPECT_EQ(triangle_aspect_ratio(tri_t<2>{{{1, 1}, {1, 1}, {1, 1}}}), 0.0);
}

TEST(Triangle, QualityOfEquilateralRightAndDegenerate)
{
  EXPECT_NEAR(triangle_quality({0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}), 1.0, 1e-15);
  // Right isosceles: area 1/2 over squared lengths 1 + 1 + 2.
  EXPECT_DOUBLE_EQ(triangle_quality({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), std::sqrt(3.0) / 2);
  EXPECT_EQ(triangle_quality({0, 0, 0}, {0, 0, 0}, {0, 1, 0}), 0.0);
  EXPECT_EQ(triangle_quality({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 0.0);
}

TEST(Triangle, ClosestPointByRegion)
{
  struct Case {
    vec_t<3> q;
    vec_t<3> point, weights;
  };
  const Case cases[] = {
    {{0.2, 0.2, 3}, {0.2, 0.2, 0}, {0.6, 0.2, 0.2}},    // inside
    {{0.5, -1, 2}, {0.5, 0, 0}, {0.5, 0.5, 0}},         // beyond p0-p1
    {{-1, 0.5, 0}, {0, 0.5, 0}, {0.5, 0, 0.5}},         // beyond p0-p2
    {{-1, 2, 0}, {0, 1, 0}, {0, 0, 1}},                 // beyond p2 from p0-p2
    {{-1, -1, 0}, {0, 0, 0}, {1, 0, 0}},                // beyond p0
    {{2, 2, 5}, {0.5, 0.5, 0}, {0, 0.5, 0.5}},          // beyond p1-p2
    {{0.2, 1.5, 0}, {0, 1, 0}, {0, 0, 1}},              // beyond p2 from p1-p2, w1 >= 0
    {{-0.5, 2, 0}, {0, 1, 0}, {0, 0, 1}},               // beyond p2, w1 < 0
    {{1.5, 0.2, 0}, {1, 0, 0}, {0, 1, 0}},              // beyond p1, w2 >= 0
    {{2, -0.5, 0}, {1, 0, 0}, {0, 1, 0}},               // beyond p1, w2 < 0
  };
  for (const Case& c : cases) {
    vec_t<3> w;
    expect_near(triangle_closest_point(c.q, unit_tri, &w), c.point);
    expect_near(w, c.weights);
  }
  EXPECT_EQ(triangle_closest_point(vec_t<3>(-1, -1, 0), unit_tri), unit_tri[0]);
  EXPECT_DOUBLE_EQ(triangle_distance({0.2, 0.2, 3}, unit_tri), 3.0);

  // Collinear triangle: the fallback weights lead to the nearest point of the
  // segment it spans.
  vec_t<3> w;
  const vec_t<2> p = triangle_closest_point(vec_t<2>(1.5, 1), tri_t<2>{{{0, 0}, {1, 0}, {2, 0}}}, &w);
  EXPECT_NEAR(p.x(), 1.5, 1e-12);
  EXPECT_NEAR(p.y(), 0, 1e-12);
  expect_near(w, {0.25, 0, 0.75});
}

TEST(Triangle, RayCrossings)
{
  vec_t<3> point, normal;
  double t = -1, w1 = -1, w2 = -1;
  EXPECT_EQ(ray_triangle_intersection({0.2, 0.2, 1}, {0.2, 0.2, 0.5}, unit_tri, point, normal, t, w1, w2), 1);
  expect_near(point, {0.2, 0.2, 0});
  EXPECT_EQ(normal, vec_t<3>(0, 0, 1));
  EXPECT_DOUBLE_EQ(t, 2.0);  // beyond a1 still counts
  EXPECT_DOUBLE_EQ(w1, 0.2);
  EXPECT_DOUBLE_EQ(w2, 0.2);

  EXPECT_EQ(ray_triangle_intersection({0.2, 0.2, 1}, {0.2, 0.2, 2}, unit_tri, point), 0);  // behind
  EXPECT_EQ(ray_triangle_intersection({2, 2, 1}, {2, 2, 0}, unit_tri, point), 0);          // outside
  EXPECT_EQ(ray_triangle_intersection({0.5, 0.5, 1}, {0.5, 0.5, 0}, unit_tri, point), 1);  // on the edge
  EXPECT_EQ(ray_triangle_intersection({-1, 0.2, 0}, {1, 0.2, 0}, unit_tri, point), 2);     // in the plane
  // Parallel to the plane and off it, passing right over the triangle: a miss.
  EXPECT_EQ(ray_triangle_intersection({-1, 0.2, 1}, {1, 0.2, 1}, unit_tri, point), 0);
  EXPECT_EQ(ray_triangle_intersection({0.1, 0.1, 1}, {0.2, 0.1, 1}, unit_tri, point), 0);
}

TEST(Triangle, LineCrossingWeights)
{
  line_triangle_crossing_t c;
  ASSERT_TRUE(line_triangle_intersection({0.25, 0.5, 2}, {0, 0, -1}, unit_tri, c));
  expect_near(c.point, {0.25, 0.5, 0});
  expect_near(c.bary, {0.25, 0.25, 0.5});
  EXPECT_DOUBLE_EQ(c.lambda, 2.0);
  EXPECT_GT(c.den, 0);  // running against the normal (0, 0, 1)
  EXPECT_FALSE(line_triangle_intersection({2, 2, 2}, {0, 0, -1}, unit_tri, c));
  EXPECT_FALSE(line_triangle_intersection({0.2, 0.2, 2}, {1, 0, 0}, unit_tri, c));  // parallel
  EXPECT_FALSE(line_triangle_intersection({0, 0, 1}, {0, 0, -1}, triangle_t{{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}}, c));
}

TEST(Triangle, PointInTriangleAndOverlaps)
{
  const tri_t<2> t2{{{0, 0}, {2, 0}, {0, 2}}};
  EXPECT_TRUE(point_in_triangle(t2, {0.5, 0.5}));
  EXPECT_TRUE(point_in_triangle(t2, {1, 1}));  // boundary
  EXPECT_FALSE(point_in_triangle(t2, {1.5, 1}));

  EXPECT_EQ(triangle_interval(unit_tri, {1, 2, 0}), std::make_pair(0.0, 2.0));
  EXPECT_TRUE(triangle_box_overlap(unit_tri, box_t<3>({0.2, 0.2, -1}, {0.3, 0.3, 1})));
  EXPECT_FALSE(triangle_box_overlap(unit_tri, box_t<3>({0.6, 0.6, -1}, {1, 1, 1})));  // only beyond the hypotenuse
  EXPECT_FALSE(triangle_box_overlap(unit_tri, box_t<3>({0, 0, 0.1}, {1, 1, 1})));

  EXPECT_TRUE(triangles_overlap(unit_tri, triangle_t{{{0.2, 0.2, -1}, {0.3, 0.2, 1}, {0.2, 0.3, 1}}}));
  EXPECT_FALSE(triangles_overlap(unit_tri, triangle_t{{{2, 2, -1}, {3, 2, 1}, {2, 3, 1}}}));
  EXPECT_TRUE(triangles_overlap(unit_tri, triangle_t{{{0.5, 0, 0}, {1.5, 0, 0}, {0.5, 1, 0}}}));   // coplanar
  EXPECT_FALSE(triangles_overlap(unit_tri, triangle_t{{{0.6, 0.6, 0}, {2, 0.6, 0}, {0.6, 2, 0}}})); // coplanar, apart
}

TEST(Triangle, TextForm)
{
  std::ostringstream out;
  out << unit_tri;
  EXPECT_EQ(out.str(), "tri<[0,0,0],[1,0,0],[0,1,0]>");
}

}  // namespace
}  // namespace kerfwork
