#pragma once
// The parts a DXF cutting plan cuts, checked as a maker's cutter would meet
// them: the LINEs of the cut layer ("tool_path") chained end to end into
// outlines, grouped into parts (an outline with the outlines directly inside
// it as holes), and held to three rules:
//   - every outline is a closed loop that neither crosses nor touches itself
//     or another outline;
//   - no part (its outline's area less its holes') is smaller than a crumb;
//   - two parts stay at least a given gap apart, and as far from the sheet's
//     edge.
// The sheet's own border, an outline as large as the sheet, is no part and is
// left out. End points are matched as the plan prints them, so a cut that
// leaves a gap shows as an open outline.
//
// partOutlineProblems returns a description of the first problem found, ""
// when there is none. outlineTurnBack finds what a cut of no width looks
// like, an outline that turns back along itself; only panels cut such slits
// on purpose (a perforation's dash through the outline), so it is a check of
// its own, and so is outlineOfNoArea, a closed cut all of no width. Cost: the lines are bucketed on a grid, so a plan of n
// lines costs about n times the lines near each; the nesting of outlines costs
// outlines squared point-in-polygon tests.

#include "testing/dxf_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quillon::test {

namespace outlines_detail {

using point = kerfwork::vec_t<2>;

struct segment {
  point a, b;
  int loop = -1;
};

inline double cross(const point& o, const point& p, const point& q)
{
  return (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
}

inline double pointSegmentDistance(const point& p, const point& a, const point& b)
{
  const point d = b - a;
  const double l2 = dot(d, d);
  const double t = l2 > 0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
  return length(p - (a + t * d));
}

// Interiors that cross, or an end point of one lying on the other away from
// the ends they share.
inline bool meet(const segment& s, const segment& t, double tolerance)
{
  const bool shared = s.a == t.a || s.a == t.b || s.b == t.a || s.b == t.b;
  const double d1 = cross(s.a, s.b, t.a), d2 = cross(s.a, s.b, t.b);
  const double d3 = cross(t.a, t.b, s.a), d4 = cross(t.a, t.b, s.b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  if (shared)
    return false;
  return pointSegmentDistance(t.a, s.a, s.b) < tolerance || pointSegmentDistance(t.b, s.a, s.b) < tolerance ||
         pointSegmentDistance(s.a, t.a, t.b) < tolerance || pointSegmentDistance(s.b, t.a, t.b) < tolerance;
}

inline double segmentDistance(const segment& s, const segment& t)
{
  return std::min({pointSegmentDistance(t.a, s.a, s.b), pointSegmentDistance(t.b, s.a, s.b),
                   pointSegmentDistance(s.a, t.a, t.b), pointSegmentDistance(s.b, t.a, t.b)});
}

inline double signedArea(const std::vector<point>& loop)
{
  double area = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const point& p = loop[i];
    const point& q = loop[(i + 1) % loop.size()];
    area += p.x() * q.y() - q.x() * p.y();
  }
  return area / 2;
}

inline bool inside(const point& p, const std::vector<point>& loop)
{
  bool in = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
    if ((loop[i].y() > p.y()) != (loop[j].y() > p.y()) &&
        p.x() < (loop[j].x() - loop[i].x()) * (p.y() - loop[i].y()) / (loop[j].y() - loop[i].y()) + loop[i].x())
      in = !in;
  return in;
}

inline std::string where(const point& p)
{
  std::ostringstream out;
  out << "(" << p.x() << ", " << p.y() << ")";
  return out.str();
}

// The cut lines chained into loops; "" or the first end point where lines do
// not pair up (an open outline, or outlines meeting at a point).
inline std::string chainLoops(const std::vector<segment>& cuts, std::vector<std::vector<point>>& loops)
{
  std::map<std::pair<double, double>, std::vector<int>> at;
  const auto key = [](const point& p) { return std::make_pair(p.x(), p.y()); };
  for (int i = 0; i < int(cuts.size()); ++i) {
    at[key(cuts[i].a)].push_back(i);
    at[key(cuts[i].b)].push_back(i);
  }
  for (const auto& [p, ends] : at)
    if (ends.size() != 2)
      return std::to_string(ends.size()) + " cut line ends meet at " + where({p.first, p.second});
  std::vector<bool> used(cuts.size(), false);
  for (int start = 0; start < int(cuts.size()); ++start) {
    if (used[start])
      continue;
    std::vector<point> loop;
    int current = start;
    point next = cuts[start].a;
    while (!used[current]) {
      used[current] = true;
      loop.push_back(next);
      next = cuts[current].a == next ? cuts[current].b : cuts[current].a;
      const std::vector<int>& ends = at[key(next)];
      current = ends[0] == current ? ends[1] : ends[0];
    }
    loops.push_back(std::move(loop));
  }
  return "";
}

// The cut-layer outlines of the drawing chained end to end, none when some
// do not close.
inline std::vector<std::vector<point>> closedCutLoops(const kerfwork::test::dxf_drawing& drawing)
{
  std::vector<segment> cuts;
  for (const auto& line : drawing.lines)
    if (line.layer == "tool_path" && line.from != line.to)
      cuts.push_back({line.from, line.to});
  std::vector<std::vector<point>> loops;
  if (!chainLoops(cuts, loops).empty())
    return {};
  return loops;
}

// The loops' segments bucketed on a grid of `cell`, each in the cells its box
// grown by `reach` covers.
class Grid {
public:
  Grid(const std::vector<segment>& segments, double cell, double reach) : cell_(cell)
  {
    for (int i = 0; i < int(segments.size()); ++i)
      forCells(segments[i], reach, [&](long long k) { cells_[k].push_back(i); });
  }

  // Calls f(j) once for every segment j > i sharing a cell with segment i.
  template <class F>
  void near(const std::vector<segment>& segments, int i, std::vector<int>& seen, F&& f) const
  {
    forCells(segments[i], 0, [&](long long k) {
      const auto found = cells_.find(k);
      if (found == cells_.end())
        return;
      for (int j : found->second)
        if (j > i && seen[j] != i) {
          seen[j] = i;
          f(j);
        }
    });
  }

private:
  template <class F>
  void forCells(const segment& s, double reach, F&& f) const
  {
    const long long x0 = std::floor((std::min(s.a.x(), s.b.x()) - reach) / cell_);
    const long long x1 = std::floor((std::max(s.a.x(), s.b.x()) + reach) / cell_);
    const long long y0 = std::floor((std::min(s.a.y(), s.b.y()) - reach) / cell_);
    const long long y1 = std::floor((std::max(s.a.y(), s.b.y()) + reach) / cell_);
    for (long long x = x0; x <= x1; ++x)
      for (long long y = y0; y <= y1; ++y)
        f(x * 1000003LL + y);
  }

  double cell_;
  std::map<long long, std::vector<int>> cells_;
};

}  // namespace outlines_detail

// The rules above for the cut lines of `drawing`, on a sheet of sheetWidth x
// sheetHeight: parts smaller than minArea or closer than minGap to each
// other or to the sheet's edge (all in the plan's unit, with a hundred
// thousandth of the gap for the printed digits) are problems.
inline std::string partOutlineProblems(const kerfwork::test::dxf_drawing& drawing, double sheetWidth,
                                       double sheetHeight, double minArea, double minGap)
{
  using namespace outlines_detail;
  if (!drawing.error.empty())
    return "unreadable DXF: " + drawing.error;
  std::vector<segment> cuts;
  for (const auto& line : drawing.lines)
    if (line.layer == "tool_path" && line.from != line.to)
      cuts.push_back({line.from, line.to});
  std::vector<std::vector<point>> all;
  if (const std::string open = chainLoops(cuts, all); !open.empty())
    return open;

  // The sheet's border is no part.
  std::vector<std::vector<point>> loops;
  for (auto& loop : all) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const point& p : loop) {
      x0 = std::min(x0, p.x()), y0 = std::min(y0, p.y()), x1 = std::max(x1, p.x()), y1 = std::max(y1, p.y());
    }
    const double tol = 1e-4 * std::max(sheetWidth, sheetHeight);
    if (!(x0 < tol && y0 < tol && x1 > sheetWidth - tol && y1 > sheetHeight - tol))
      loops.push_back(std::move(loop));
  }

  // Nesting: a loop inside an even number of others is an outline, one inside
  // an odd number a hole of the smallest outline around it.
  const int n = int(loops.size());
  std::vector<double> area(n);
  for (int i = 0; i < n; ++i)
    area[i] = std::abs(signedArea(loops[i]));
  std::vector<int> depth(n, 0), part(n);
  std::vector<std::vector<int>> around(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (i != j && area[j] > area[i] && inside(loops[i][0], loops[j])) {
        ++depth[i];
        around[i].push_back(j);
      }
  std::vector<double> material(n, 0);
  for (int i = 0; i < n; ++i) {
    part[i] = i;
    if (depth[i] % 2 == 1) {
      double smallest = 1e300;
      for (int j : around[i])
        if (depth[j] == depth[i] - 1 && area[j] < smallest) {
          smallest = area[j];
          part[i] = j;
        }
    }
    material[part[i]] += depth[i] % 2 == 0 ? area[i] : -area[i];
  }
  const double slack = 1e-5 * minGap + 1e-6;
  for (const auto& loop : loops)
    for (const point& p : loop)
      if (std::min({p.x(), p.y(), sheetWidth - p.x(), sheetHeight - p.y()}) < minGap - slack)
        return "a part nearer than " + std::to_string(minGap) + " to the sheet's edge at " + where(p);

  std::vector<segment> segments;
  for (int i = 0; i < n; ++i)
    for (std::size_t k = 0; k < loops[i].size(); ++k)
      segments.push_back({loops[i][k], loops[i][(k + 1) % loops[i].size()], i});
  const double cell = std::max({minGap, 1e-3 * std::max(sheetWidth, sheetHeight)});
  const Grid grid(segments, cell, minGap);
  std::vector<int> seen(segments.size(), -1);
  std::string problem;
  for (int i = 0; i < int(segments.size()) && problem.empty(); ++i)
    grid.near(segments, i, seen, [&](int j) {
      const segment &s = segments[i], &t = segments[j];
      if (!problem.empty())
        return;
      if (meet(s, t, 1e-9))
        problem = (s.loop == t.loop ? "an outline crosses itself near " : "two outlines meet near ") + where(s.a) +
                  ": " + where(s.a) + "-" + where(s.b) + " and " + where(t.a) + "-" + where(t.b);
      else if (part[s.loop] != part[t.loop] && segmentDistance(s, t) < minGap - slack)
        problem = "two parts " + std::to_string(segmentDistance(s, t)) + " apart near " + where(s.a);
    });
  if (!problem.empty())
    return problem;
  for (int i = 0; i < n; ++i)
    if (depth[i] % 2 == 0 && material[i] < minArea)
      return "a part of area " + std::to_string(material[i]) + " at " + where(loops[i][0]);
  return "";
}

// The first corner of a cut-layer outline where it turns back along itself,
// as "(x, y)", "" when there is none: the corner turns by more than a right
// angle and its nearer neighbour lies within 2e-6 of the other edge (twice
// the last of the six decimals a plan prints: a spur of no width, rounded).
// Outlines that do not close are left out (partOutlineProblems tells of
// them). Cost: linear in the lines.
inline std::string outlineTurnBack(const kerfwork::test::dxf_drawing& drawing)
{
  using namespace outlines_detail;
  const std::vector<std::vector<point>> loops = closedCutLoops(drawing);
  const double width = 2e-6;
  for (const auto& loop : loops)
    for (std::size_t k = 0; k < loop.size() && loop.size() >= 3; ++k) {
      const point& a = loop[(k + loop.size() - 1) % loop.size()];
      const point& b = loop[k];
      const point& c = loop[(k + 1) % loop.size()];
      if (!(dot(b - a, c - b) < 0))
        continue;
      const bool aNearer = dot(b - a, b - a) < dot(c - b, c - b);
      if (pointSegmentDistance(aNearer ? a : c, b, aNearer ? c : a) <= width)
        return where(b);
    }
  return "";
}

// The first closed cut-layer outline that encloses no area, as "(x, y)" at
// its first point, "" when there is none: fewer than three points, or
// narrower on average (twice its area over its length) than 5e-6 (five of
// the last of the six decimals a plan prints, an eighth of a micrometre in
// inches): a cut out and back, which cuts nothing and is made for nothing.
// Outlines that do not close are left out (partOutlineProblems tells of
// them). Cost: linear in the lines.
inline std::string outlineOfNoArea(const kerfwork::test::dxf_drawing& drawing)
{
  using namespace outlines_detail;
  const std::vector<std::vector<point>> loops = closedCutLoops(drawing);
  for (const auto& loop : loops) {
    double perimeter = 0;
    for (std::size_t k = 0; k < loop.size(); ++k)
      perimeter += length(loop[(k + 1) % loop.size()] - loop[k]);
    if (loop.size() < 3 || 2 * std::abs(signedArea(loop)) < 5e-6 * perimeter)
      return where(loop.front());
  }
  return "";
}

}  // namespace quillon::test
