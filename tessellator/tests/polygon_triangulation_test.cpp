/*
 * Checks two polygon triangulators: Tess2dTriangulate, which works on plane points and is told the
 * orientation, and TessGreedyTriangulate, which also takes the space points and prefers short
 * diagonals there. Both return corner indices in threes. Small cases compare these indices
 * directly; larger polygons go through expectCoversPolygon, which accepts any valid triangulation
 * and so does not depend on the order of cutting. The remaining cases cover failures, copying and
 * the drawing of triangles into a file.
 */
#include "tessellator/polygon_triangulation.h"

#include "tessellator/planar_predicates.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <set>
#include <vector>

namespace {

using namespace zeTess;
using zeLinear::Point;
using zeLinear::Point2;
using Indices = std::vector<std::int32_t>;

// With z = 0 the lengths in space equal those in the plane, so lifting alone does not favour a
// diagonal.
std::vector<Point> lift(const std::vector<Point2>& p)
{
  std::vector<Point> out;
  for (const Point2& q : p) out.emplace_back(q.x, q.y, 0.0);
  return out;
}

bool strictlyInside(const Point2& p, const Point2& a, const Point2& b, const Point2& c)
{
  // Brings the triangle to a positive turn, so the test works for clockwise triangles too. The
  // tolerance keeps points on a side out; a triangle's own corners give zero areas and are out as
  // well.
  const double s = area2d(a, b, c) > 0 ? 1 : -1;
  const double tol = 1e-9;
  return s * area2d(p, a, b) > tol && s * area2d(p, b, c) > tol && s * area2d(p, c, a) > tol;
}

// Crossing-rule test of a point against the open polygon p.
bool insidePolygon(const std::vector<Point2>& p, const Point2& q)
{
  bool inside = false;
  // j trails i by one and starts at the last point, so the closing side is included. The first
  // condition skips horizontal sides, which also keeps the division from having a zero divisor.
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < p[i].x + (q.y - p[i].y) / (p[j].y - p[i].y) * (p[j].x - p[i].x))
      inside = !inside;
  return inside;
}

// The triangles cover the polygon exactly: n - 2 of them, each turning the
// polygon's way, their areas summing to the polygon's, each centroid inside
// it, and no polygon point strictly inside any of them.
void expectCoversPolygon(const std::vector<Point2>& p, const Indices& t)
{
  // A failed ASSERT leaves this function but not the calling test; here it keeps the loop below
  // from reading past the end of t.
  ASSERT_EQ(t.size() % 3, 0u);
  EXPECT_EQ(t.size() / 3, p.size() - 2);
  const double polygon = polygonArea(p);
  double sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 3) {
    const Point2 &a = p[t[i]], &b = p[t[i + 1]], &c = p[t[i + 2]];
    const double area = area2d(a, b, c);
    // The product is positive when both turn the same way, and zero for a flat triangle, which
    // fails. With one sign throughout, areas cannot cancel in the sum.
    EXPECT_GT(area * polygon, 0) << "triangle " << i / 3 << " turns against the polygon";
    sum += area;
    EXPECT_TRUE(insidePolygon(p, Point2((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3))) << "triangle " << i / 3;
    for (const Point2& q : p) EXPECT_FALSE(strictlyInside(q, a, b, c)) << "triangle " << i / 3 << " covers a corner";
  }
  EXPECT_NEAR(sum, polygon, 1e-12 * (1 + std::abs(polygon)));
}

// Takes its argument by value, so the shared constant stays as it is. Reversing the order turns a
// counter-clockwise polygon clockwise.
std::vector<Point2> reversed(std::vector<Point2> p)
{
  std::reverse(p.begin(), p.end());
  return p;
}

const std::vector<Point2> kNotched = {{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}};          // notch at (2, 1)
const std::vector<Point2> kComb = {{0, 0}, {6, 0}, {6, 4}, {5, 4}, {5, 1}, {4, 1}, {4, 4},
                                   {2, 4}, {2, 1}, {1, 1}, {1, 4}, {0, 4}};              // two slots
const std::vector<Point2> kStar = [] {
  std::vector<Point2> p;
  for (int i = 0; i < 10; ++i) {
    // Tips at radius 1 alternate with inner corners at 0.4. The line between two neighbouring tips
    // passes at cos(36 degrees), about 0.81, so the five inner corners are reflex.
    const double r = i % 2 ? 0.4 : 1.0, a = i * 3.14159265358979 / 5;
    p.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return p;
}();

TEST(Tess2dTriangulateTest, TriangleAndConvexFan)
{
  Tess2dTriangulate ears;
  Indices t;
  EXPECT_TRUE(ears.triangulate({{0, 0}, {1, 0}, {0, 1}}, true, false, t));
  EXPECT_EQ(t, (Indices{0, 1, 2}));
  std::vector<Point2> hexagon;
  for (int i = 0; i < 6; ++i) hexagon.emplace_back(std::cos(i * 1.0471975512), std::sin(i * 1.0471975512));
  EXPECT_TRUE(ears.triangulate(hexagon, true, true, t));
  // Six corners give four triangles, all starting at corner 0.
  EXPECT_EQ(t, (Indices{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}));
  expectCoversPolygon(hexagon, t);
}

TEST(Tess2dTriangulateTest, ClockwiseSquareCalledCounterClockwiseIsFanned)
{
  Tess2dTriangulate ears;
  Indices t;
  // The flag says counter-clockwise but the points run clockwise. The call still succeeds, and the
  // triangles keep the clockwise order of the input.
  EXPECT_TRUE(ears.triangulate({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true, false, t));
  EXPECT_EQ(t, (Indices{0, 1, 2, 0, 2, 3}));
}

TEST(Tess2dTriangulateTest, SimplePolygonsCoveredExactlyInBothOrientations)
{
  for (const auto* polygon : {&kNotched, &kComb, &kStar}) {
    Tess2dTriangulate ears;
    Indices t;
    EXPECT_TRUE(ears.triangulate(*polygon, true, false, t));
    expectCoversPolygon(*polygon, t);
    const auto clockwise = reversed(*polygon);
    // The second argument must follow the reversal: it is true for counter-clockwise points and
    // false for clockwise ones.
    EXPECT_TRUE(ears.triangulate(clockwise, false, false, t));
    expectCoversPolygon(clockwise, t);
  }
}

TEST(Tess2dTriangulateTest, CollinearCornerIsNoEar)
{
  // (1, 0) lies on the side from (0, 0) to (2, 0): never an ear of its own.
  const std::vector<Point2> p = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};
  Tess2dTriangulate ears;
  Indices t;
  EXPECT_TRUE(ears.triangulate(p, true, false, t));
  // Cutting (1, 0) off as an ear would give the triangle 0, 1, 2 with area 0, which fails here.
  for (std::size_t i = 0; i < t.size(); i += 3) EXPECT_GT(std::abs(area2d(p[t[i]], p[t[i + 1]], p[t[i + 2]])), 1e-9);
  expectCoversPolygon(p, t);
}

TEST(TessGreedyTriangulateTest, TriangleAndFailures)
{
  TessGreedyTriangulate greedy;
  Indices t;
  const std::vector<Point2> tri = {{0, 0}, {1, 0}, {0, 1}};
  EXPECT_TRUE(greedy.triangulate(lift(tri), tri, t));
  EXPECT_EQ(t, (Indices{0, 1, 2}));
  EXPECT_FALSE(greedy.triangulate(lift({{0, 0}, {1, 0}}), {{0, 0}, {1, 0}}, t));
  // t still held the triangle of the successful call, so a failing call has to clear it.
  EXPECT_TRUE(t.empty());
  EXPECT_FALSE(greedy.triangulate(lift(tri), {{0, 0}, {1, 0}}, t));  // sizes differ
}

TEST(TessGreedyTriangulateTest, ShorterThreeDimensionalDiagonalIsTaken)
{
  // The same square in the plane; lifted, either diagonal can be the shorter.
  const std::vector<Point2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  TessGreedyTriangulate greedy;
  Indices t;
  // Corner 2 raised: diagonal (1, 3) is shorter in space.
  EXPECT_TRUE(greedy.triangulate({{0, 0, 0}, {1, 0, 0}, {1, 1, 3}, {0, 1, 0}}, square, t));
  // Sets of sets compare the triangles without regard to their order or to the corner each one
  // starts from.
  std::set<std::set<int>> got;
  for (std::size_t i = 0; i < t.size(); i += 3) got.insert({t[i], t[i + 1], t[i + 2]});
  // Diagonal (1, 3) has length sqrt(2), about 1.41, against sqrt(1 + 1 + 9), about 3.32, for (0,
  // 2).
  EXPECT_EQ(got, (std::set<std::set<int>>{{0, 1, 3}, {1, 2, 3}}));
  expectCoversPolygon(square, t);
  // Corner 1 raised: diagonal (0, 2).
  EXPECT_TRUE(greedy.triangulate({{0, 0, 0}, {1, 0, 3}, {1, 1, 0}, {0, 1, 0}}, square, t));
  // The set only collects, so the first result has to go before the second is gathered.
  got.clear();
  for (std::size_t i = 0; i < t.size(); i += 3) got.insert({t[i], t[i + 1], t[i + 2]});
  EXPECT_EQ(got, (std::set<std::set<int>>{{0, 1, 2}, {0, 2, 3}}));
  expectCoversPolygon(square, t);
}

TEST(TessGreedyTriangulateTest, SimplePolygonsCoveredExactlyInBothOrientations)
{
  for (const auto* polygon : {&kNotched, &kComb, &kStar}) {
    TessGreedyTriangulate greedy;
    Indices t;
    // No orientation is passed here, so the triangulator has to cope with both turns from the
    // points alone.
    EXPECT_TRUE(greedy.triangulate(lift(*polygon), *polygon, t));
    expectCoversPolygon(*polygon, t);
    const auto clockwise = reversed(*polygon);
    EXPECT_TRUE(greedy.triangulate(lift(clockwise), clockwise, t));
    expectCoversPolygon(clockwise, t);
  }
}

TEST(TessGreedyTriangulateTest, EqualSpacePointsAreNeverJoined)
{
  // A square whose corners 0 and 2 meet in space (a folded sheet): the only
  // diagonal left is (1, 3).
  const std::vector<Point2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  TessGreedyTriangulate greedy;
  Indices t;
  EXPECT_TRUE(greedy.triangulate({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}}, square, t));
  // By length alone the diagonal (0, 2) would win, since it measures 0 in space; it has to be
  // excluded before lengths are compared.
  for (std::size_t i = 0; i < t.size(); i += 3) {
    const std::set<int> tri = {t[i], t[i + 1], t[i + 2]};
    EXPECT_FALSE(tri.count(0) && tri.count(2));
  }
  // A dart whose only diagonal joins two equal space points fails.
  const std::vector<Point2> dart = {{0, 0}, {2, 1}, {4, 0}, {2, 3}};
  // Corner 1 is reflex, so (0, 2) runs outside the dart and (1, 3) is the diagonal left. Both its
  // ends lie at (2, 1, 0) in space, so no triangulation remains.
  EXPECT_FALSE(greedy.triangulate({{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {2, 1, 0}}, dart, t));
}

TEST(PolygonTriangulatorsTest, CopiesAreIndependent)
{
  Tess2dTriangulate ears;
  // Set before copying, so the copy takes over a changed option as well.
  ears.useImproved(true);
  Tess2dTriangulate copy = ears;
  Indices a, b;
  EXPECT_TRUE(copy.triangulate(kNotched, true, false, a));
  EXPECT_TRUE(ears.triangulate(kNotched, true, false, b));
  EXPECT_EQ(a, b);
  TessGreedyTriangulate greedy, other;
  EXPECT_TRUE(greedy.triangulate(lift(kComb), kComb, a));
  // Assigned after a run, so whatever that run left behind must not affect the next result.
  other = greedy;
  EXPECT_TRUE(other.triangulate(lift(kComb), kComb, b));
  EXPECT_EQ(a, b);
}

// The using-declaration makes drawTriangles callable from the test.
class DrawingGreedy : public TessGreedyTriangulate {
public:
  using TessGreedyTriangulate::drawTriangles;
};

TEST(TessGreedyTriangulateTest, DrawsTrianglesAsClosedOutlines)
{
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("greedy_draw_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const char* old = std::getenv("TMPDIR");
  // Copied because setenv may invalidate the text that getenv points to. Later, old serves only to
  // tell whether the variable was set.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", folder.c_str(), 1);
  const fs::path file = folder / "greedyTriangulation.tt";

  DrawingGreedy greedy;
  // An empty triangle list must not even create the file.
  greedy.drawTriangles(lift(kNotched), {});
  EXPECT_FALSE(fs::exists(file));
  greedy.drawTriangles(lift(kNotched), {0, 1, 2, 0, 2, 3});
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // One closed outline of four points per triangle.
  const std::string dump = text.str();
  std::size_t blocks = 0;
  for (std::size_t at = dump.find("size { 4 }"); at != std::string::npos; at = dump.find("size { 4 }", at + 1)) ++blocks;
  // Each outline repeats its first corner to close, so a triangle is written as four points.
  EXPECT_EQ(blocks, 2u);
  // The notch corner, index 3, belongs to the second triangle; its presence shows that coordinates
  // are written and not indices.
  EXPECT_NE(dump.find("2.000000 1.000000 0.000000"), std::string::npos);

  // A variable that was not set before is removed again, since an empty value would not be the
  // same as none.
  if (old) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
  fs::remove_all(folder);
}

}  // namespace
