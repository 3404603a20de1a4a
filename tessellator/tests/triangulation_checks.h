#pragma once
// Invariants of a constrained triangulation checked by the tests: covered
// area, orientation of every triangle, constraint segments as unions of
// output edges, and triangle centroids inside the loops (even-odd rule).

#include "platform/basekit/linear/point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace tessTest {

using zeLinear::Point2;

inline double signedArea(const std::vector<Point2>& p, int a, int b, int c)
{
  return 0.5 * cross(p[b] - p[a], p[c] - p[a]);
}

// The loops of a loop list, each as its distinct indices.
inline std::vector<std::vector<int>> splitLoops(const std::vector<int>& indices, const std::vector<int>& sizes)
{
  std::vector<std::vector<int>> loops;
  std::size_t at = 0;
  for (int s : sizes) {
    loops.emplace_back(indices.begin() + at, indices.begin() + at + s);
    at += s;
  }
  return loops;
}

inline bool insideLoops(const std::vector<Point2>& p, const std::vector<std::vector<int>>& loops, const Point2& q)
{
  bool inside = false;
  for (const auto& loop : loops) {
    if (loop.size() < 4 || p[loop.front()] != p[loop.back()]) continue;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
      const Point2 &a = p[loop[i]], &b = p[loop[i + 1]];
      if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
    }
  }
  return inside;
}

inline double loopsArea(const std::vector<Point2>& p, const std::vector<std::vector<int>>& loops)
{
  double area = 0;
  for (const auto& loop : loops)
    if (loop.size() >= 4 && p[loop.front()] == p[loop.back()])
      for (std::size_t i = 0; i + 1 < loop.size(); ++i) area += 0.5 * cross(p[loop[i]] - Point2(), p[loop[i + 1]] - Point2());
  return area;
}

// Checks the output of a counter-clockwise (or mirrored) triangulation.
inline void expectCovers(const std::vector<Point2>& p, const std::vector<int>& indices, const std::vector<int>& sizes,
                         const std::vector<int>& triangles, bool counterClockwise = true)
{
  ASSERT_EQ(triangles.size() % 3, 0u);
  const auto loops = splitLoops(indices, sizes);
  const double sign = counterClockwise ? 1 : -1;
  double covered = 0;
  std::set<std::pair<int, int>> edges;
  for (std::size_t t = 0; t < triangles.size(); t += 3) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    const double area = sign * signedArea(p, a, b, c);
    EXPECT_GT(area, 0) << "triangle " << a << " " << b << " " << c;
    covered += area;
    const Point2 centroid((p[a].x + p[b].x + p[c].x) / 3, (p[a].y + p[b].y + p[c].y) / 3);
    EXPECT_TRUE(insideLoops(p, loops, centroid)) << "triangle " << a << " " << b << " " << c << " outside";
    for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) edges.insert(std::minmax(u, v));
  }
  EXPECT_NEAR(covered, sign * loopsArea(p, loops), 1e-9 * std::max(1.0, covered));
  // Every constraint segment is the chain of output edges through the input
  // points lying exactly on it (first index of coincident points); a segment
  // that two loops run in opposite directions bounds nothing and is skipped.
  const auto first = [&](int k) { return static_cast<int>(std::find(p.begin(), p.end(), p[k]) - p.begin()); };
  std::set<std::pair<int, int>> directed;
  for (const auto& loop : loops)
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) directed.emplace(first(loop[i]), first(loop[i + 1]));
  for (const auto& loop : loops)
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
      if (directed.count({first(loop[i + 1]), first(loop[i])})) continue;
      const Point2 a = p[loop[i]], b = p[loop[i + 1]];
      std::vector<std::pair<double, int>> on;
      for (std::size_t k = 0; k < p.size(); ++k) {
        if (std::find(p.begin(), p.begin() + k, p[k]) != p.begin() + k) continue;
        const double t = dot(p[k] - a, b - a) / (b - a).length2();
        if (cross(b - a, p[k] - a) == 0 && t >= 0 && t <= 1) on.emplace_back(t, static_cast<int>(k));
      }
      std::sort(on.begin(), on.end());
      for (std::size_t k = 0; k + 1 < on.size(); ++k)
        EXPECT_TRUE(edges.count(std::minmax(on[k].second, on[k + 1].second)))
            << "segment " << loop[i] << "-" << loop[i + 1] << " misses " << on[k].second << "-" << on[k + 1].second;
    }
}

}  // namespace tessTest
