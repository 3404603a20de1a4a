/*
 * Cuts closed loops of uv samples into runs and checks the runs' end indices, their boxes and the
 * point-in-polygon answers computed from them. Each test builds its loop with loopThrough, passes
 * the vector's address to build and then queries the groups. The vector stays alive through those
 * queries, and in the second test they must reflect samples inserted after build without a second
 * call to it.
 */
#include "tessellator/boundary_point_groups.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zeLinear::Point2;
using zeTess::BoundaryUVPoint;
using zeTess::BoundaryUVPointRef;

// A closed loop of samples through the uv points (the first repeated).
ze::vector<BoundaryUVPointRef> loopThrough(const std::vector<Point2>& uvs)
{
  ze::vector<BoundaryUVPointRef> points;
  for (const Point2& uv : uvs) {
    BoundaryUVPointRef s(new BoundaryUVPoint(nullptr));
    s->setUVVertex(new zeTess::tessMeshVertexUV(uv));
    points.push_back(s);
  }
  // The closing entry is the same sample object as the first, not a copy, so n points give n + 1
  // entries; the check keeps front() off an empty list.
  if (!points.empty()) points.push_back(points.front());
  return points;
}

// The second coordinate alternates between 0 and 1 while the first rises: n = 4 gives (0, 0), (1,
// 1), (2, 0), (3, 1).
std::vector<Point2> pointsOnALine(int n)
{
  std::vector<Point2> uvs;
  for (int i = 0; i < n; ++i) uvs.emplace_back(i, i % 2);
  return uvs;
}

TEST(BoundaryPointGroups, RunsShareTheirEndPoints)
{
  struct Case {
    int points;  // with the closing repeat
    std::vector<std::pair<int, int>> runs;
  } cases[] = {
      {9, {{0, 7}, {7, 8}}},
      {8, {{0, 7}}},
      {4, {{0, 3}}},
      {15, {{0, 7}, {7, 14}}},
      {16, {{0, 7}, {7, 14}, {14, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const auto points = loopThrough(pointsOnALine(c.points - 1));
    // With eight points to a run and the end point shared, each run starts 7 after the one before:
    // 16 points give 0-7, 7-14 and the remainder 14-15, while 15 points leave no remainder.
    zeTess::BoundaryUVPointGroup groups(8);
    groups.build(&points);
    ASSERT_EQ(groups.getCount(), int(c.runs.size()));
    for (int g = 0; g < groups.getCount(); ++g) {
      EXPECT_EQ(groups.firstIndex(g), c.runs[std::size_t(g)].first);
      EXPECT_EQ(groups.lastIndex(g), c.runs[std::size_t(g)].second);
      // Each run's box covers exactly its own points.
      zeLinear::Range2d box;
      for (int i = c.runs[std::size_t(g)].first; i <= c.runs[std::size_t(g)].second; ++i)
        box.include(points[std::size_t(i)]->getUV());
      EXPECT_EQ(groups.getGroupBox(g), box);
    }
  }
  zeTess::BoundaryUVPointGroup empty(8);
  const ze::vector<BoundaryUVPointRef> none;
  empty.build(&none);
  EXPECT_EQ(empty.getCount(), 0);
}

TEST(BoundaryPointGroups, IndicesFollowPointsInsertedAfterTheBuild)
{
  auto points = loopThrough(pointsOnALine(15));  // 16 points: runs 0-7, 7-14, 14-15
  zeTess::BoundaryUVPointGroup groups(8);
  groups.build(&points);
  BoundaryUVPointRef extra(new BoundaryUVPoint(nullptr));
  extra->setUVVertex(new zeTess::tessMeshVertexUV(Point2(9.5, 0.5)));
  points.insert(points.begin() + 10, extra);  // inside the second run
  EXPECT_EQ(groups.firstIndex(0), 0);
  EXPECT_EQ(groups.lastIndex(0), 7);
  EXPECT_EQ(groups.firstIndex(1), 7);
  EXPECT_EQ(groups.lastIndex(1), 15);
  EXPECT_EQ(groups.firstIndex(2), 15);
  // The last run ends on the closing entry, which is the same sample as index 0, so the answer
  // must be 16 and not 0.
  EXPECT_EQ(groups.lastIndex(2), 16);
  // A point inserted before a run moves all of it and every later run.
  points.insert(points.begin() + 2, extra);
  EXPECT_EQ(groups.firstIndex(2), 16);
  EXPECT_EQ(groups.lastIndex(2), 17);
  EXPECT_EQ(groups.firstIndex(1), 8);
  EXPECT_EQ(groups.lastIndex(1), 16);
}

TEST(BoundaryPointGroups, PointInLoopCountsVerticesOnTheRayOnce)
{
  // A bump touching y = 1 from below at (2, 1), a corner the side passes
  // through at (7, 2), a notch touching y = 3 from above at (3, 3); more
  // than one run, so crossings fall in different runs.
  const auto points = loopThrough(
      {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {6, 0}, {7, 2}, {6, 4}, {4, 4}, {3, 3}, {2, 4}, {0, 4}});
  zeTess::BoundaryUVPointGroup groups(8);
  groups.build(&points);
  // Eleven corners and the closing repeat make 12 entries, hence runs 0-7 and 7-11.
  ASSERT_EQ(groups.getCount(), 2);
  using zeGeom::insidePolygon, zeGeom::onPolygonBoundary, zeGeom::outsidePolygon;
  struct Case {
    const char* name;
    Point2 p;
    // The two answers differ only for (4.5, 5e-7), which is within 1e-6 of the level side from (3,
    // 0) to (6, 0): the first function reports the boundary, the second inside. The slanted side
    // passes through (6.5, 1), 4e-7 from its query point, and there both report the boundary.
    zeGeom::pointPolygonRelation withBoundary, crossingsOnly;
  } cases[] = {
      {"level with a vertex touched from below", {0.5, 1}, insidePolygon, insidePolygon},
      {"left of it, outside", {-1, 1}, outsidePolygon, outsidePolygon},
      {"level with a vertex passed through", {1, 2}, insidePolygon, insidePolygon},
      {"right of it, outside", {8, 2}, outsidePolygon, outsidePolygon},
      {"level with a vertex touched from above", {1, 3}, insidePolygon, insidePolygon},
      {"left of it, outside", {-1, 3}, outsidePolygon, outsidePolygon},
      {"inside the notch", {3, 3.5}, outsidePolygon, outsidePolygon},
      {"on a vertex", {7, 2}, onPolygonBoundary, onPolygonBoundary},
      {"on the notch's vertex", {3, 3}, onPolygonBoundary, onPolygonBoundary},
      {"within tol of a level side", {4.5, 5e-7}, onPolygonBoundary, insidePolygon},
      {"within tol of a slanted side", {6.5 - 4e-7, 1}, onPolygonBoundary, onPolygonBoundary},
      {"just beyond tol of a side", {4.5, -2e-6}, outsidePolygon, outsidePolygon},
      {"on an upright side", {0, 2}, onPolygonBoundary, onPolygonBoundary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(zeTess::isPointInPolygon(c.p, groups, 1e-6), c.withBoundary);
    EXPECT_EQ(zeTess::isPointInButNotOnPolygon(c.p, groups, 1e-6), c.crossingsOnly);
  }
}

}  // namespace
