#include "tessellator/constrained_triangulation.h"

#include "tessellator/tests/captured_output.h"
#include "tessellator/tests/triangulation_checks.h"
#include "testing/outline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace {

using tessTest::CapturedOutput;
using tessTest::expectCovers;
using zeLinear::Point2;
using zeTess::Tess2dConstrainedTriangulate;

struct Outline {
  std::vector<Point2> points;
  std::vector<int> indices, sizes;

  // Appends a closed loop through the given points (new indices).
  Outline& loop(std::initializer_list<Point2> corners) { return loop(std::vector<Point2>(corners)); }
  Outline& loop(const std::vector<Point2>& corners)
  {
    const int first = static_cast<int>(points.size());
    for (const Point2& c : corners) {
      indices.push_back(static_cast<int>(points.size()));
      points.push_back(c);
    }
    indices.push_back(first);
    sizes.push_back(static_cast<int>(corners.size()) + 1);
    return *this;
  }
  Outline& loose(std::initializer_list<Point2> extra)
  {
    points.insert(points.end(), extra);
    return *this;
  }
  Outline& chain(std::initializer_list<int> entries)
  {
    indices.insert(indices.end(), entries);
    sizes.push_back(static_cast<int>(entries.size()));
    return *this;
  }
};

bool run(const Outline& o, std::vector<int>& triangles, bool ccw = true, int leading = 0)
{
  Tess2dConstrainedTriangulate cdt;
  return cdt.triangulate(o.points, leading, o.indices, o.sizes, ccw, triangles);
}

TEST(ConstrainedTriangulation, ThreePointsGiveOneTriangleInInputOrder)
{
  std::vector<int> triangles;
  for (bool ccw : {true, false}) {
    Tess2dConstrainedTriangulate cdt;
    ASSERT_TRUE(cdt.triangulate({{0, 0}, {0, 1}, {1, 0}}, 0, {}, {}, ccw, triangles));
    EXPECT_EQ(triangles, (std::vector<int>{0, 1, 2}));
  }
  Tess2dConstrainedTriangulate cdt;
  EXPECT_FALSE(cdt.triangulate({{0, 0}, {1, 1}}, 0, {}, {}, true, triangles));
  EXPECT_TRUE(triangles.empty());
}

TEST(ConstrainedTriangulation, OutlinesKeepExactlyTheirRegion)
{
  struct Case {
    const char* name;
    Outline outline;
    std::size_t triangles;
  };
  const Case cases[] = {
      {"unit square", Outline().loop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 2},
      {"square with a square hole",
       Outline().loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}}).loop({{1, 1}, {1, 3}, {3, 3}, {3, 1}}), 8},
      {"L shape loses its notch", Outline().loop({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), 4},
      {"nested island in a hole",
       Outline()
           .loop({{0, 0}, {10, 0}, {10, 10}, {0, 10}})
           .loop({{2, 2}, {2, 8}, {8, 8}, {8, 2}})
           .loop({{4, 4}, {6, 4}, {6, 6}, {4, 6}}),
       10},
      // Loose points inside the hole and outside the outline make triangles
      // that touch no loop vertex: they must go as well.
      {"loose points in the hole and outside",
       Outline()
           .loop({{0, 0}, {6, 0}, {6, 6}, {0, 6}})
           .loop({{1, 1}, {1, 5}, {5, 5}, {5, 1}})
           .loose({{2, 2}, {4, 2}, {3, 4}, {2.5, 3}, {-3, -3}, {9, 9}, {9, -3}, {-3, 9}}),
       8},
      // The bottom side runs through a loose input point: it is split there.
      {"side through an input point", Outline().loop({{0, 0}, {2, 0}, {2, 2}, {0, 2}}).loose({{1, 0}}), 3},
      // A hole touching the outline at one of its sides (a T-junction).
      {"hole touching a side",
       Outline().loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}}).loop({{2, 0}, {1, 2}, {3, 2}}), 0},
      // Collinear points along every side of the loop itself.
      {"collinear loop points",
       Outline().loop({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}), 8},
      // The hole's corners are given again as separate points: merged.
      {"duplicate points",
       Outline()
           .loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}})
           .loose({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {0, 0}})
           .loop({{1, 1}, {1, 3}, {3, 3}, {3, 1}}),
       8},
      // The loop closes on a copy of its first point.
      {"closed by a copy", Outline().loose({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}, {5, 1}}).chain({0, 1, 2, 3, 4}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> triangles;
    ASSERT_TRUE(run(c.outline, triangles));
    expectCovers(c.outline.points, c.outline.indices, c.outline.sizes, triangles);
    if (c.triangles) {
      EXPECT_EQ(triangles.size(), 3 * c.triangles);
    }
    for (int i : triangles) EXPECT_TRUE(i >= 0 && i < static_cast<int>(c.outline.points.size()));

    // The mirror image with mirrored loops and clockwise output.
    Outline mirrored = c.outline;
    for (Point2& p : mirrored.points) p.x = -p.x;
    ASSERT_TRUE(run(mirrored, triangles, false));
    expectCovers(mirrored.points, mirrored.indices, mirrored.sizes, triangles, false);
    // Spreading the insertion of all points changes nothing covered.
    ASSERT_TRUE(run(c.outline, triangles, true, static_cast<int>(c.outline.points.size())));
    expectCovers(c.outline.points, c.outline.indices, c.outline.sizes, triangles);
  }
}

TEST(ConstrainedTriangulation, BridgesBecomeEdgesOrAreReported)
{
  // Points above and below the bridge's middle would make the Delaunay
  // triangulation join them instead.
  Outline o;
  o.loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}}).loose({{1, 2}, {3, 2}, {2, 1.9}, {2, 2.1}});
  o.chain({4, 5});
  std::vector<int> triangles;
  CapturedOutput captured;
  Tess2dConstrainedTriangulate cdt;
  ASSERT_TRUE(cdt.triangulate(o.points, 0, o.indices, o.sizes, true, triangles));
  // The bridge passes through nothing, so (2, 1.9) and (2, 2.1) cannot be
  // joined: it is an edge of the output.
  std::set<std::pair<int, int>> edges;
  for (std::size_t t = 0; t < triangles.size(); t += 3)
    for (int k = 0; k < 3; ++k) edges.insert(std::minmax(triangles[t + k], triangles[t + (k + 1) % 3]));
  EXPECT_TRUE(edges.count({4, 5}));
  EXPECT_FALSE(edges.count({6, 7}));
  expectCovers(o.points, o.indices, o.sizes, triangles);

  // A bridge crossing a boundary segment cannot be forced: left out, reported.
  Outline crossing;
  crossing.loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}}).loose({{2, 2}, {2, -2}});
  crossing.chain({4, 5});
  ASSERT_TRUE(cdt.triangulate(crossing.points, 0, crossing.indices, crossing.sizes, true, triangles));
  EXPECT_EQ(cdt.failedConstraints(), 1);
  EXPECT_NE(captured.text.find(" Warning: Failed inserting interior Quad(Bridge) edge as a constrained edge in "
                               "Triangulation \n   edge: (2.000000 2.000000) (2.000000 -2.000000)\n"),
            std::string::npos);
  EXPECT_NE(captured.text.find("CDT insert constrained edges failed on [1] edges.\n"), std::string::npos);
}

TEST(ConstrainedTriangulation, UnforcibleLoopsAndBadInputFail)
{
  std::vector<int> triangles;
  // A hole crossing the outline: one of the two loops cannot be kept whole.
  const Outline crossing = Outline().loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}}).loop({{2, -1}, {3, 2}, {1, 2}});
  EXPECT_FALSE(run(crossing, triangles));
  // A self-intersecting (bow-tie) outline.
  EXPECT_FALSE(run(Outline().loop({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), triangles));
  // All points on one line: nothing can be triangulated.
  EXPECT_FALSE(run(Outline().loop({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), triangles));

  Tess2dConstrainedTriangulate cdt;
  const std::vector<Point2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_FALSE(cdt.triangulate(square, 0, {0, 1, 2, 9, 0}, {5}, true, triangles));  // index out of range
  EXPECT_FALSE(cdt.triangulate(square, 0, {0, 1, 2, 3, 0}, {7}, true, triangles));  // sizes do not add up
  EXPECT_FALSE(cdt.triangulate(square, 5, {0, 1, 2, 3, 0}, {5}, true, triangles));  // leadingCount > n
  EXPECT_FALSE(cdt.triangulate({{0, 0}, {1, 0}, {1, NAN}, {0, 1}}, 0, {}, {}, true, triangles));
  EXPECT_TRUE(triangles.empty());
  // The object serves the next call.
  ASSERT_TRUE(cdt.triangulate(square, 0, {0, 1, 2, 3, 0}, {5}, true, triangles));
  EXPECT_EQ(triangles.size(), 6u);
}

// A wavy outline of n points around 16 wavy holes of m points each.
Outline wavyOutlineWithHoles(int n, int m)
{
  Outline o;
  o.loop(tessTest::wavyLoop({0, 0}, 100, n, false));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) o.loop(tessTest::wavyLoop({-45 + 30.0 * i, -45 + 30.0 * j}, 10, m, true));
  return o;
}

// Every integer point of a 20 x 12 rectangle's sides and of two rectangular
// holes' sides, integer points inside and a bridge: cocircular points
// everywhere, so the tie-breaking of the flips shows.
Outline integerGrid()
{
  Outline o;
  o.loop(tessTest::rectangleLoop(0, 0, 20, 12, false));
  o.loop(tessTest::rectangleLoop(3, 3, 6, 8, true));
  o.loop(tessTest::rectangleLoop(12, 2, 17, 5, true));
  const int loose = static_cast<int>(o.points.size());
  for (int x = 1; x < 20; x += 2)
    for (int y = 1; y < 12; y += 3)
      if (!(x >= 3 && x <= 6 && y >= 3 && y <= 8) && !(x >= 12 && x <= 17 && y >= 2 && y <= 5)) o.points.emplace_back(x, y);
  o.chain({loose, loose + 5});
  return o;
}

// A round face: its boundary first (spread by the leading count), then a
// jittered grid of interior samples.
Outline roundFace()
{
  Outline o;
  for (int i = 0; i < 240; ++i) {
    const double a = 2 * std::numbers::pi * i / 240;
    o.points.emplace_back(std::cos(a), std::sin(a));
    o.indices.push_back(i);
  }
  o.indices.push_back(0);
  o.sizes.push_back(241);
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 30; ++j) {
      const Point2 p(-0.95 + 1.9 * i / 29 + 0.01 * std::sin(7.0 * i * j), -0.95 + 1.9 * j / 29 + 0.01 * std::cos(3.0 * i + j));
      if (std::hypot(p.x, p.y) < 0.97) o.points.push_back(p);
    }
  return o;
}

std::uint64_t digest(const std::vector<int>& values)
{
  std::uint64_t h = 14695981039346656037ull;
  for (int v : values) h = (h ^ static_cast<std::uint32_t>(v)) * 1099511628211ull;
  return h;
}

// The triangles, in their order and with their first corners, of inputs that
// exercise insertion, flips with ties, forcing and the outside removal (what
// the output must be is checked above; this keeps it from moving).
TEST(ConstrainedTriangulation, OutputIsPinned)
{
  struct Case {
    const char* name;
    Outline outline;
    bool counterClockwise;
    int leading;
    std::size_t triangles;
    std::uint64_t digest;
  };
  Outline mirrored = wavyOutlineWithHoles(1000, 60);
  for (Point2& p : mirrored.points) p.x = -p.x;
  const int all = static_cast<int>(mirrored.points.size());
  const Case cases[] = {
      {"wavy outline with holes", wavyOutlineWithHoles(1000, 60), true, 0, 1990, 17148536593526660493ull},
      {"20000 points", wavyOutlineWithHoles(10000, 625), true, 0, 20030, 9066572827799766619ull},
      {"mirrored, every point spread", mirrored, false, all, 1990, 10077077394144117874ull},
      {"integer grid", integerGrid(), true, 0, 164, 14676514987889557197ull},
      {"round face, boundary spread", roundFace(), true, 240, 1616, 2862779712100821458ull},
  };
  for (const Case& c : cases) {
    std::vector<int> triangles;
    ASSERT_TRUE(run(c.outline, triangles, c.counterClockwise, c.leading)) << c.name;
    EXPECT_EQ(triangles.size() / 3, c.triangles) << c.name;
    EXPECT_EQ(digest(triangles), c.digest) << c.name;
  }
}

TEST(ConstrainedTriangulation, InsertionOrderSpreadsLeadingPoints)
{
  EXPECT_EQ(Tess2dConstrainedTriangulate::insertionOrder(7, 0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Tess2dConstrainedTriangulate::insertionOrder(7, 7), (std::vector<int>{0, 5, 1, 2, 3, 4, 6}));
  EXPECT_EQ(Tess2dConstrainedTriangulate::insertionOrder(7, 2), (std::vector<int>{2, 3, 4, 5, 6, 0, 1}));
  EXPECT_EQ(Tess2dConstrainedTriangulate::insertionOrder(12, 12),
            (std::vector<int>{0, 5, 10, 1, 2, 3, 4, 6, 7, 8, 9, 11}));
}

TEST(ConstrainedTriangulation, CircumCircleTestByOppositeAngles)
{
  const Point2 a(0, 0), b(2, 0), c(1, 1);
  EXPECT_TRUE(Tess2dConstrainedTriangulate::circumCircleTest(a, b, c, {1, -0.5}));
  EXPECT_FALSE(Tess2dConstrainedTriangulate::circumCircleTest(a, b, c, {1, -1.5}));
  EXPECT_FALSE(Tess2dConstrainedTriangulate::circumCircleTest(a, b, {1, 3}, {1, -3}));
}

TEST(ConstrainedTriangulation, PlanarPolygonIn3dEitherDirection)
{
  // An L-shaped outline with a hole on a tilted plane.
  const std::vector<Point2> flat{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}, {0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}};
  const zeLinear::Vector u = zeLinear::Vector(1, 1, 0) / std::sqrt(2.0), v = zeLinear::Vector(-0.6, 0.6, 0.8) / std::sqrt(1.36);
  std::vector<zeLinear::Point> points;
  for (const Point2& p : flat) points.push_back(zeLinear::Point(5, -1, 2) + p.x * u + p.y * v);
  const double expected = 12 - 1;
  for (bool reversed : {false, true}) {
    std::vector<int> outer{0, 1, 2, 3, 4, 5, 0}, hole{6, 7, 8, 9, 6};
    if (reversed) {
      std::reverse(outer.begin(), outer.end());
      std::reverse(hole.begin(), hole.end());
    }
    std::vector<int> loops = outer;
    loops.insert(loops.end(), hole.begin(), hole.end());
    std::vector<int> triangles;
    ASSERT_TRUE(zeTess::triangulate(points, loops, {7, 5}, triangles));
    double area = 0;
    zeLinear::Vector normalSum;
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
      const zeLinear::Vector n = cross(points[triangles[t + 1]] - points[triangles[t]],
                                       points[triangles[t + 2]] - points[triangles[t]]);
      area += n.length() / 2;
      normalSum += n;
    }
    EXPECT_NEAR(area, expected, 1e-9);
    EXPECT_NEAR(normalSum.length() / 2, expected, 1e-9);  // all triangles turn one way
  }
  std::vector<int> triangles;
  EXPECT_FALSE(zeTess::triangulate({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 1, 2, 0}, {4}, triangles));

  EXPECT_TRUE(zeTess::splitPolygonToTriangles({4, 7, 9, 2}, triangles));
  EXPECT_EQ(triangles, (std::vector<int>{4, 7, 9, 4, 9, 2}));
  EXPECT_FALSE(zeTess::splitPolygonToTriangles({4, 7}, triangles));
}

}  // namespace
