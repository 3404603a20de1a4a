#pragma once
// Loops of planar outlines shared by the triangulation tests and benchmarks
// (no test framework here): the corners of one loop, in loop order.

#include "platform/basekit/linear/point.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tessTest {

// n points on a wavy circle of radius about r around c; counter-clockwise
// unless reversed.
inline std::vector<zeLinear::Point2> wavyLoop(zeLinear::Point2 c, double r, int n, bool reversed)
{
  std::vector<zeLinear::Point2> loop;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * (reversed ? n - i : i) / n;
    const double rr = r * (1 + 0.05 * std::sin(7 * a) + 0.01 * std::sin(31 * a + 0.3));
    loop.emplace_back(c.x + rr * std::cos(a), c.y + rr * std::sin(a));
  }
  return loop;
}

// Every integer point of the sides of the rectangle [x0, x1] x [y0, y1];
// counter-clockwise unless reversed.
inline std::vector<zeLinear::Point2> rectangleLoop(int x0, int y0, int x1, int y1, bool reversed)
{
  std::vector<zeLinear::Point2> loop;
  for (int x = x0; x < x1; ++x) loop.emplace_back(x, y0);
  for (int y = y0; y < y1; ++y) loop.emplace_back(x1, y);
  for (int x = x1; x > x0; --x) loop.emplace_back(x, y1);
  for (int y = y1; y > y0; --y) loop.emplace_back(x0, y);
  if (reversed) std::reverse(loop.begin(), loop.end());
  return loop;
}

}  // namespace tessTest
