// Random outlines with holes and islands, checked against invariants and
// against CGAL's constrained Delaunay triangulation of the same input.
#include "tessellator/constrained_triangulation.h"
#include "tessellator/tests/triangulation_checks.h"
#include "testing/outline_fixtures.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <gtest/gtest.h>

#include <numbers>
#include <random>

namespace {

using zeLinear::Point2;

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalCdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel>;

// Loops share one point array and are stored as runs of indices. A triangle added first gives the
// indices 0, 1, 2, 0 and the size 4.
struct Input {
  std::vector<Point2> points;
  std::vector<int> indices, sizes;

  void addLoop(const std::vector<Point2>& corners)
  {
    const int first = static_cast<int>(points.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
      indices.push_back(first + static_cast<int>(i));
      points.push_back(corners[i]);
    }
    // Repeating the first index closes the loop. The inside and area checks pass over loops whose
    // ends do not meet, so the repeat has to be counted in the size too.
    indices.push_back(first);
    sizes.push_back(static_cast<int>(corners.size()) + 1);
  }
};

// A star-shaped loop around c: counter-clockwise unless reversed. With n >= 4
// the angular gaps stay below 3/2 of 2 pi / n, so the loop holds the disk of
// radius rmin cos(3 pi / 2n) around c.
std::vector<Point2> starLoop(std::mt19937& rng, Point2 c, double rmin, double rmax, int n, bool reversed)
{
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> angles(n);
  // The random shift stays below half a slot, so the angles come out ascending and need no
  // sorting.
  for (int i = 0; i < n; ++i) angles[i] = 2 * std::numbers::pi * (i + 0.5 * unit(rng)) / n;
  std::vector<Point2> loop;
  for (double a : angles) {
    const double r = rmin + (rmax - rmin) * unit(rng);
    loop.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
  }
  if (reversed) std::reverse(loop.begin(), loop.end());
  return loop;
}

Input randomStarOutline(std::mt19937& rng)
{
  std::uniform_real_distribution<double> unit(0, 1);
  Input in;
  in.addLoop(starLoop(rng, {0, 0}, 8, 10, 8 + static_cast<int>(unit(rng) * 60), false));  // holds r < 6.6
  for (double x : {-4.5, -1.5, 1.5, 4.5})
    for (double y : {-4.5, -1.5, 1.5, 4.5}) {
      // Drops the four corner centres at distance 6.36. The farthest kept ones are at 4.74, and
      // with a hole radius of up to 1.4 they reach 6.14, inside the disk of 6.6. Centres 3 apart
      // also keep two holes of 1.4 from touching.
      if (std::hypot(x, y) > 5 || unit(rng) > 0.45) continue;
      in.addLoop(starLoop(rng, {x, y}, 0.8, 1.4, 6 + static_cast<int>(unit(rng) * 10), true));  // holds r < 0.56
      // An island reaches 0.5 at most and so fits in the hole's inner disk; the even-odd rule
      // makes it filled again.
      if (unit(rng) < 0.3) in.addLoop(starLoop(rng, {x, y}, 0.2, 0.5, 4 + static_cast<int>(unit(rng) * 6), false));
    }
  const int loose = static_cast<int>(unit(rng) * 30);
  for (int i = 0; i < loose; ++i) {
    // The square root spreads the points evenly over the disk. Its radius 11 exceeds the outline's
    // 10, so some may fall outside.
    const double a = 2 * std::numbers::pi * unit(rng), r = 11 * std::sqrt(unit(rng));
    in.points.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return in;
}

// A rectangle and rectangular holes with every integer point of their sides,
// and loose integer points: collinear and cocircular points everywhere.
Input randomGridOutline(std::mt19937& rng)
{
  std::uniform_int_distribution<int> size(6, 14);
  const int w = size(rng), h = size(rng);
  Input in;
  const auto rectangle = tessTest::rectangleLoop;
  in.addLoop(rectangle(0, 0, w, h, false));
  // Holes in separate columns; one may touch the outline's bottom side.
  for (int x = 1; x + 2 < w; x += 3) {
    if (rng() % 2) continue;
    const int y0 = rng() % 5 == 0 ? 0 : 1 + static_cast<int>(rng() % 2);
    // Columns start 3 apart and holes are 1 or 2 wide, so neighbours never touch. The top is
    // capped at h - 1: with h = 6 and y0 = 2, a top of 6 becomes 5.
    in.addLoop(rectangle(x, y0, x + 1 + static_cast<int>(rng() % 2 ? 1 : 0), std::min(h - 1, y0 + 2 + static_cast<int>(rng() % 3)), true));
  }
  // Coordinates run from -1 to one past the rectangle, so points may lie outside, on a side or on
  // another point. The cast comes before the subtraction because the generator's values are
  // unsigned.
  for (int i = 0; i < 20; ++i) in.points.emplace_back(static_cast<int>(rng() % (w + 3)) - 1, static_cast<int>(rng() % (h + 3)) - 1);
  return in;
}

std::size_t cgalTriangleCount(const Input& in)
{
  CgalCdt cdt;
  std::vector<CgalCdt::Vertex_handle> handles;
  // Coincident points get the same vertex handle, which is why equal handles are skipped as
  // constraints below.
  for (const Point2& p : in.points) handles.push_back(cdt.insert(Kernel::Point_2(p.x, p.y)));
  const auto loops = tessTest::splitLoops(in.indices, in.sizes);
  for (const auto& loop : loops)
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
      if (handles[loop[i]] != handles[loop[i + 1]]) cdt.insert_constraint(handles[loop[i]], handles[loop[i + 1]]);
  std::size_t count = 0;
  // The triangulation fills the convex hull of the points, so faces in holes or outside the
  // outline are sorted out by centroid.
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    const Kernel::Point_2 c = CGAL::centroid(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point());
    count += tessTest::insideLoops(in.points, loops, Point2(c.x(), c.y()));
  }
  return count;
}

TEST(TriangulationOracle, RandomOutlinesAreCoveredExactlyAsByCgal)
{
  std::mt19937 rng(20261217);
  // One triangulator serves all rounds, so state left over from an earlier input would show up in
  // a later one.
  zeTess::Tess2dConstrainedTriangulate cdt;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const Input in = round % 3 == 2 ? randomGridOutline(rng) : randomStarOutline(rng);
    std::vector<int> triangles;
    // Odd rounds pass the number of points and even rounds 0. Both are held to the count from
    // CGAL, which takes in all points.
    const int leading = round % 2 ? static_cast<int>(in.points.size()) : 0;
    ASSERT_TRUE(cdt.triangulate(in.points, leading, in.indices, in.sizes, true, triangles));
    tessTest::expectCovers(in.points, in.indices, in.sizes, triangles);
    // Only counts are compared: cocircular points allow different diagonals, but the number of
    // triangles is fixed by the region and its vertices.
    EXPECT_EQ(triangles.size() / 3, cgalTriangleCount(in));
    if (HasFailure()) break;
  }
}

}  // namespace
