#include "kerfwork/geom/polygon_offset.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kerfwork {
namespace {

using test::same_cyclic;
using test::square;

TEST(PolygonOffset, Table)
{
  const poly_t unit = square(0, 0, 1, 1);
  const poly_t notched = {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}};  // a collinear extra point
  const vec_t<2> c(0.5, 0.5);
  struct Case {
    const char* name;
    poly_t poly;
    double distance;
    bool use_lines;
    poly_t expected;
  };
  const Case cases[] = {
    {"grow, vertex", unit, 0.1, false, square(-0.1, -0.1, 1.1, 1.1)},
    {"grow, lines", unit, 0.1, true, square(-0.1, -0.1, 1.1, 1.1)},
    {"shrink, vertex", unit, -0.1, false, square(0.1, 0.1, 0.9, 0.9)},
    {"shrink, lines", unit, -0.1, true, square(0.1, 0.1, 0.9, 0.9)},
    {"to the centre, lines", unit, -0.5, true, {c, c, c, c}},
    {"inside out, lines", unit, -0.6, true, {{0.6, 0.6}, {0.4, 0.6}, {0.4, 0.4}, {0.6, 0.4}}},
    {"collinear point, lines", notched, 0.1, true, square(-0.1, -0.1, 1.1, 1.1)},
    {"collinear point, vertex", notched, 0.1, false, {{-0.1, -0.1}, {0.5, -0.1}, {1.1, -0.1}, {1.1, 1.1}, {-0.1, 1.1}}},
    {"hole shrinks", test::reversed(unit), 0.1, false, test::reversed(square(0.1, 0.1, 0.9, 0.9))},
  };
  for (const Case& k : cases)
    EXPECT_TRUE(same_cyclic(polygon_offset(k.poly, k.distance, k.use_lines), k.expected, 1e-12)) << k.name;

  // Line mode starts with the corner at the start of the closing edge.
  EXPECT_EQ(polygon_offset(unit, 0.1, true)[0], vec_t<2>(-0.1, 1.1));
  EXPECT_EQ(polygon_offset(unit, 0.1, false)[0], vec_t<2>(-0.1, -0.1));
  EXPECT_THROW(polygon_offset({{0, 0}, {1, 0}}, 0.1, true), data_error);
  EXPECT_TRUE(polygon_offset({}, 0.1, false).empty());
}

TEST(PolygonOffset, SetsAndDegenerateEdges)
{
  const polys_t out = polygons_offset({square(0, 0, 1, 1), {}}, 0.1, false);
  ASSERT_EQ(out.size(), 1u);  // the empty result is dropped
  EXPECT_NEAR(poly_area(out[0]), 1.44, 1e-12);
  const polys_t shrunk = polygons_offset({square(0, 0, 4, 4), {{0, 0}, {1, 0}, {0, 1}}}, -0.6, true);
  ASSERT_EQ(shrunk.size(), 1u);  // the triangle folds down to fewer than three lines
  EXPECT_NEAR(signed_poly_area(shrunk[0]), 2.8 * 2.8, 1e-12);
  // Three collinear points: the closing edge's line is opposite its
  // neighbours and exactly parallel, which the 2 x 2 solve refuses.
  EXPECT_THROW(polygon_offset({{0, 0}, {1, 0}, {2, 0}}, 0.1, true), data_error);

  // A repeated point runs along (1, 0): vertex mode moves it by the parallel
  // rule, line mode gives its edge the normal (1, 0).
  const poly_t repeated = {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(polygon_offset(repeated, 0.1, false).size(), 5u);
  EXPECT_EQ(polygon_offset({{2, 3}}, 0.5, false), (poly_t{{2, 2.5}}));
}

TEST(PolygonOffset, FinelyDividedCircleKeepsItsShape)
{
  for (const int n : {1000, 10000, 50000}) {
    poly_t circle(n);
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      circle[i] = {std::cos(a), std::sin(a)};
    }
    const double inscribed = n * std::sin(2 * std::numbers::pi / n) / 2;  // area of the input
    const double grown = inscribed * 1.1 * 1.1;
    for (const bool use_lines : {true, false}) {
      const poly_t o = polygon_offset(circle, 0.1, use_lines);
      EXPECT_NEAR(signed_poly_area(o), grown, 1e-6 * grown) << n << (use_lines ? " lines" : " vertices");
      double spread = 0;
      for (const vec_t<2>& p : o)
        spread = std::max(spread, std::abs(length(p) - 1.1));
      EXPECT_LT(spread, 1e-6) << n << (use_lines ? " lines" : " vertices");
    }
  }
}

TEST(PolygonOffset, MiterLimit)
{
  // A right angle moves by distance * sqrt 2 even with limit 1.
  const poly_t unit = square(0, 0, 1, 1);
  EXPECT_TRUE(same_cyclic(miter_offset_polygon(unit, 0.1, 1), square(-0.1, -0.1, 1.1, 1.1), 1e-12));
  // A spike of 2 * atan(0.05): its tip would move about 20 times the distance.
  const poly_t spike = {{0, 0}, {10, -0.5}, {10, 0.5}};
  const poly_t plain = polygon_offset(spike, 0.1, false);
  EXPECT_GT(length(plain[0] - spike[0]), 1.5);
  for (const double limit : {1.0, 4.0}) {
    const poly_t m = miter_offset_polygon(spike, 0.1, limit);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_NEAR(length(m[0] - spike[0]), 0.1 * std::max(std::sqrt(2.0), limit), 1e-12) << limit;
    EXPECT_NEAR(m[0].y(), 0, 1e-12);
  }
  EXPECT_EQ(miter_offset_polygons({spike, {}}, 0.1, 2).size(), 1u);
}

TEST(PolygonOffset, MiterDropsSpurs)
{
  // A step whose concave corner has a point on the line after it, nearer
  // than the distance: the point's plain move lands behind the corner's
  // mitre, and the outline would run out to it and back.
  const poly_t step = {{-1, -1}, {0, -1}, {0, 0}, {0.02, 0}, {1, 0}, {1, 1}, {-1, 1}};
  const poly_t grown = {{-1.1, -1.1}, {0.1, -1.1}, {0.1, -0.1}, {1.1, -0.1}, {1.1, 1.1}, {-1.1, 1.1}};
  EXPECT_TRUE(same_cyclic(miter_offset_polygon(step, 0.1, 2), grown, 1e-12));
  // The same point beyond the mitre stays.
  const poly_t wide = {{-1, -1}, {0, -1}, {0, 0}, {0.2, 0}, {1, 0}, {1, 1}, {-1, 1}};
  EXPECT_EQ(miter_offset_polygon(wide, 0.1, 2).size(), 7u);
  // A point a ten-millionth off the line counts as on it; the
  // corner moves to where its side's offset meets the far edge's.
  const poly_t off = {{-1, -1}, {0, -1}, {0, 0}, {0.02, 1e-7}, {1, 0}, {1, 1}, {-1, 1}};
  const poly_t m = miter_offset_polygon(off, 0.1, 2);
  ASSERT_EQ(m.size(), 6u);
  const vec_t<2> corner = m[2];
  EXPECT_NEAR(corner.x(), 0.1, 1e-12);
  // On the offset line of (0.02, 1e-7) -> (1, 0).
  const vec_t<2> d = normalized(vec_t<2>(1, 0) - vec_t<2>(0.02, 1e-7));
  EXPECT_NEAR(dot(corner - vec_t<2>(0.02, 1e-7), vec_t<2>(d.y(), -d.x())), 0.1, 1e-12);
  // A hole (clockwise) shrinks past the same point alike.
  EXPECT_EQ(miter_offset_polygon(test::reversed(step), -0.1, 2).size(), 6u);
  EXPECT_EQ(miter_offset_polygons({step, test::reversed(step)}, 0.1, 2)[1].size(), 7u);
}

TEST(PolygonOffset, OpenPolyline)
{
  const poly_t l = open_polygon_offset({{0, 0}, {1, 0}, {1, 1}}, 0.1);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], vec_t<2>(0, -0.1));
  EXPECT_NEAR(l[1].x(), 1.1, 1e-15);
  EXPECT_NEAR(l[1].y(), -0.1, 1e-15);
  EXPECT_EQ(l[2], vec_t<2>(1.1, 1));
  EXPECT_THROW(open_polygon_offset({{0, 0}}, 0.1), data_error);
}

}  // namespace
}  // namespace kerfwork
