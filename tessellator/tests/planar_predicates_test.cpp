/*
 * Checks the planar predicates on small figures whose answers can be worked out by hand. The first
 * case instead compares a predicate with itself under swapped edge ends, over points that differ
 * from the line by about rounding error. Segment intersection runs from a table, where one row
 * gives both segments and the type, points and parameters expected. The sweep over many sides is
 * checked last, on closed polylines and on separate segments. Several outputs are preset to values
 * far from the expected ones, so a call that writes nothing is noticed.
 */
#include "tessellator/planar_predicates.h"

#include <gtest/gtest.h>

namespace {

using zeLinear::Point2;
using namespace zeTess;

TEST(PlanarPredicates, DirectedEdgeAnswersMirrorForNearlyCollinearPoints)
{
  const Point2 a(0.1, 0.3), b(7.3, 2.9);
  // Counts the on-line answers, so that the loop cannot pass without having met that case.
  int on = 0;
  for (int i = -20; i <= 20; ++i)
    for (int j = -20; j <= 20; ++j) {
      // Runs from about -2.86 to 2.86, so points before a and beyond b are tried as well as those
      // between them.
      const double t = i / 7.0;
      const Point2 p(a.x + t * (b.x - a.x) + j * 1e-16, a.y + t * (b.y - a.y) - j * 3e-17);
      const auto ab = pointInRelationToDirectedEdge(p, a, b), ba = pointInRelationToDirectedEdge(p, b, a);
      if (ab == pointOnLine) ++on;
      // Swapping the ends must turn left into right and keep on-line as it is. A separately
      // rounded result for each direction could call one point left of both.
      EXPECT_EQ(ab == pointOnLine ? pointOnLine : (ab == pointLeftOfLine ? pointRightOfLine : pointLeftOfLine), ba);
    }
  EXPECT_GT(on, 0);
  EXPECT_EQ(pointInRelationToDirectedEdge({0, 1}, {0, 0}, {1, 0}), pointLeftOfLine);
  EXPECT_EQ(pointInRelationToDirectedEdge({0, -1}, {0, 0}, {1, 0}), pointRightOfLine);
}

TEST(PlanarPredicates, AreasBarycentricAndPointsOnSegments)
{
  EXPECT_EQ(area2d({0, 0}, {1, 0}, {0, 1}), 0.5);
  // The first point is repeated at the end here; the closing side of no length adds nothing to the
  // area.
  EXPECT_EQ(polygonArea({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}), 4);
  EXPECT_EQ(polygonArea({{0, 0}, {2, 0}}), 0);
  double u = 9, v = 9, w = 9;
  // The three corners are collinear, so there are no weights to give: the call returns false and u
  // keeps its preset 9.
  EXPECT_FALSE(barycentric2d({0, 0}, {1, 1}, {2, 2}, {1, 0}, &u, &v, &w));
  EXPECT_EQ(u, 9);
  // The weights belong to the corners in order: 0.5 * (0, 0) + 0.25 * (4, 0) + 0.25 * (0, 4) = (1,
  // 1).
  ASSERT_TRUE(barycentric2d({0, 0}, {4, 0}, {0, 4}, {1, 1}, &u, &v, &w));
  EXPECT_DOUBLE_EQ(u, 0.5);
  EXPECT_DOUBLE_EQ(v, 0.25);
  EXPECT_DOUBLE_EQ(w, 0.25);
  EXPECT_TRUE(isReflexive({1, -1}, {0, 0}, {2, 0}, false));
  EXPECT_FALSE(isReflexive({1, -1}, {0, 0}, {2, 0}, true));
  EXPECT_DOUBLE_EQ(reparametrize(0.5, 0, 1, 10, 20), 15);
  EXPECT_TRUE(isCollinear(Point2(0, 0), Point2(1, 1), Point2(3, 3 + 1e-9), 1e-6));

  EXPECT_TRUE(pointOnLineSegment({1, 1e-8}, {0, 0}, {2, 0}, 1e-6));
  EXPECT_FALSE(pointOnLineSegment({2 - 1e-7, 0}, {0, 0}, {2, 0}, 1e-6));  // within tol of an end
  EXPECT_TRUE(pointOnLineSegment({0, 1}, {0, 0}, {0, 2}, 1e-6));            // vertical: along y
  Point2 out(7, 7);
  EXPECT_TRUE(snapPointOntoEdge({1, 0.001}, {0, 0}, {2, 0}, out, 0.01));
  EXPECT_EQ(out, Point2(1, 0));
  // The point lies 0.001 beyond the end, within the tolerance 0.01, so it goes to the end itself
  // and not to its foot on the extended line. At 1 beyond, the last call refuses.
  EXPECT_TRUE(snapPointOntoEdge({2.001, 0}, {0, 0}, {2, 0}, out, 0.01));
  EXPECT_EQ(out, Point2(2, 0));
  EXPECT_FALSE(snapPointOntoEdge({3, 0}, {0, 0}, {2, 0}, out, 0.01));

  const zeLinear::Range2d box(Point2(0, 0), Point2(1, 1));
  EXPECT_TRUE(isIntersection(box, {-1, 0.5}, {2, 0.5}, 1e-6));
  EXPECT_FALSE(isIntersection(box, {-1, 2}, {2, 2}, 1e-6));
  EXPECT_FALSE(isIntersection(box, {-1, 1}, {2, 1}, 1e-6));  // along the edge of the shrunk box
}

TEST(PlanarPredicates, SegmentIntersectionTable)
{
  struct Case {
    const char* name;
    Point2 p1, p2, q1, q2;
    segmentIntersectionType type;
    Point2 r1, r2;
    double tA0, tB0;
  };
  // In the overlap row the second segment runs backwards: the shared piece from x = 1 to x = 2
  // starts at 0.5 on the first segment and at 1 on the second. In the snapping row the crossing is
  // 1e-8 from p1, so r1 and tA become that end while r2 stays on the other segment.
  const Case cases[] = {
      {"end to end on one line", {0, 0}, {1, 0}, {1, 0}, {3, 0}, segmentsTouch, {1, 0}, {1, 0}, 1, 0},
      {"overlap by a length", {0, 0}, {2, 0}, {3, 0}, {1, 0}, segmentsOverlap, {1, 0}, {2, 0}, 0.5, 1},
      {"cross at the end of one", {0, 0}, {2, 0}, {2, -1}, {2, 1}, segmentsCross, {2, 0}, {2, 0}, 1, 0.5},
      {"cross near an end snaps", {0, 0}, {2, 0}, {1e-8, -1}, {1e-8, 1}, segmentsCross, {0, 0}, {1e-8, 0}, 0, 0.5},
      {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, segmentsCross, {1, 1}, {1, 1}, 0.5, 0.5},
      {"lines cross outside", {0, 0}, {2, 2}, {0, 1.5}, {1, 1.6}, linesCrossOutside, {5 / 3., 5 / 3.}, {}, 5 / 6., 5 / 3.},
      {"boxes apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, segmentsDisjoint, {}, {}, 0, 0},
      {"degenerate", {0, 0}, {0, 0}, {0, 1}, {1, 1}, segmentDegenerate, {}, {}, 0, 0},
      {"parallel and apart", {0, 0}, {2, 0}, {0, 1e-3}, {2, 1e-3}, segmentsDisjoint, {}, {}, 0, 0},
      {"collinear and apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, segmentsDisjoint, {}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2 r1(-9, -9), r2(-9, -9);
    double tA[2] = {-9, -9}, tB[2] = {-9, -9};
    segmentIntersectionType type;
    lineSegmentIntersection(c.p1, c.p2, c.q1, c.q2, r1, r2, tA, tB, type, 1e-6);
    EXPECT_EQ(type, c.type);
    // These two types have no intersection point, so the row's remaining values are placeholders.
    if (type == segmentsDisjoint || type == segmentDegenerate) continue;
    EXPECT_NEAR(distance(r1, c.r1), 0, 1e-12);
    EXPECT_NEAR(tA[0], c.tA0, 1e-12);
    EXPECT_NEAR(tB[0], c.tB0, 1e-12);
    if (type == linesCrossOutside) continue;
    EXPECT_NEAR(distance(r2, c.r2), 0, 1e-12);
    if (type == segmentsOverlap) {
      // Index 0 of both parameter arrays names the overlap end nearer p1.
      for (int i = 0; i < 2; ++i) {
        // For the overlap row tB runs from 1 to 0.5 while tA runs from 0.5 to 1; evaluating both
        // segments at the same index must give the same point.
        const Point2 onP = c.p1 + tA[i] * (c.p2 - c.p1), onQ = c.q1 + tB[i] * (c.q2 - c.q1);
        EXPECT_NEAR(distance(onP, onQ), 0, 1e-12);
      }
    }
  }
}

TEST(PlanarPredicates, SelfIntersectionSweep)
{
  int first = -1, second = -1;
  bool degenerate = true;
  EXPECT_FALSE(isIntersection({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true, first, second, degenerate));
  EXPECT_FALSE(degenerate);
  // A bow-tie: sides 0->1... the sides (0,0)-(1,1) and (1,0)-(0,1) cross.
  EXPECT_TRUE(isIntersection({{0, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}}, true, first, second, degenerate));
  // The two sides may be reported in either order. Side i starts at point i, so the crossing pair
  // is 0 and 2.
  EXPECT_EQ(std::min(first, second), 0);
  EXPECT_EQ(std::max(first, second), 2);
  // The repeated (1, 0) makes a side of no length, which is reported through the flag and not as a
  // crossing.
  EXPECT_FALSE(isIntersection({{0, 0}, {1, 0}, {1, 0}, {0, 1}, {0, 0}}, true, first, second, degenerate));
  EXPECT_TRUE(degenerate);
  // Disjoint pairs: two crossing sticks, then two apart.
  EXPECT_TRUE(isIntersection({{0, 0}, {2, 2}, {0, 2}, {2, 0}}, false, first, second, degenerate));
  EXPECT_FALSE(isIntersection({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, false, first, second, degenerate));
  // A comb whose last tooth comes back across the first: only neighbours in the sweep are compared.
  std::vector<Point2> comb{{0, 0}};
  // Twenty teeth rise to y = 5 and come back to y = 0.
  for (int i = 0; i < 20; ++i) comb.insert(comb.end(), {{i + 0.25, 5.0}, {i + 0.5, 0.0}});
  comb.push_back({20, -1});
  comb.push_back({0.3, 4});
  comb.push_back({0, 0});
  EXPECT_TRUE(isIntersection(comb, true, first, second, degenerate));
  // The return path now runs below the teeth along y = -1, so the crossing is gone.
  comb[comb.size() - 2] = {-1, -1};
  EXPECT_FALSE(isIntersection(comb, true, first, second, degenerate));

  std::vector<double> values{0, 0.001, 0.5, 0.999, 1};
  removeCloseParameters(values, 0.01);
  // 0.001 goes because it is close to 0, and 0.999 goes in favour of the end value 1. Both end
  // values stay even when they are close to each other, as the next list shows.
  EXPECT_EQ(values, (std::vector<double>{0, 0.5, 1}));
  values = {0, 0.001};
  removeCloseParameters(values, 0.01);
  EXPECT_EQ(values.size(), 2u);
}

}  // namespace
