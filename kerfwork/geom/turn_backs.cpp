#include "kerfwork/geom/turn_backs.h"

#include "kerfwork/geom/box.h"
#include "kerfwork/geom/segment.h"

#include <algorithm>

#include <cstddef>

namespace kerfwork {

namespace {

// Whether the loop turns back along itself at b, coming from a and going on
// to c.
bool turns_back(const vec_t<2>& a, const vec_t<2>& b, const vec_t<2>& c, double width)
{
  const vec_t<2> u = b - a, v = c - b;
  if (!(dot(u, v) < 0))
    return false;
  const bool a_nearer = dot(u, u) < dot(v, v);
  const vec_t<2>& near = a_nearer ? a : c;
  const vec_t<2>& far = a_nearer ? c : a;
  return segment_distance(seg_t<2>{b, far}, near) <= width;
}

}  // namespace

poly_t without_turn_backs(const poly_t& loop, double width)
{
  // Walked once with the corners kept so far on a stack: a corner that turns
  // back goes, and the corner before it is tried again with the next point.
  poly_t kept;
  kept.reserve(loop.size());
  for (const vec_t<2>& p : loop) {
    while (kept.size() >= 2 && turns_back(kept[kept.size() - 2], kept.back(), p, width))
      kept.pop_back();
    // A spike gone leaves the corner it started from twice.
    if (kept.empty() || p != kept.back())
      kept.push_back(p);
  }
  // Then the corners where the walk closed, at either end, until both hold.
  std::size_t first = 0;
  for (bool changed = true; changed && kept.size() - first >= 3;) {
    changed = false;
    const std::size_t n = kept.size();
    if (kept[n - 1] == kept[first] || turns_back(kept[n - 2], kept[n - 1], kept[first], width)) {
      kept.pop_back();
      changed = true;
    } else if (turns_back(kept[n - 1], kept[first], kept[first + 1], width)) {
      ++first;
      changed = true;
    }
  }
  if (kept.size() - first < 3)
    return {};
  return poly_t(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end());
}

poly_t without_close_points(const poly_t& loop, double width)
{
  poly_t merged;
  merged.reserve(loop.size());
  for (const vec_t<2>& p : loop)
    if (merged.empty() || length_squared(p - merged.back()) > width * width)
      merged.push_back(p);
  while (merged.size() > 1 && length_squared(merged.front() - merged.back()) <= width * width)
    merged.pop_back();
  return merged;
}

poly_t without_spikes(const poly_t& loop, double width)
{
  const poly_t merged = without_close_points(loop, width);
  poly_t kept = without_turn_backs(merged, width);
  if (kept.size() != merged.size())
    return kept;
  // No spike once the close points are one; but a step between two of them
  // can still run back along the edge after it (a corner a hair past its
  // place), which a plan that tells those points apart draws as a spike.
  return without_turn_backs(loop, width);
}

std::size_t turn_back_count(const poly_t& path, double width)
{
  const bool closed = path.size() > 2 && path.front() == path.back();
  const std::size_t n = closed ? path.size() - 1 : path.size();
  std::size_t count = 0;
  for (std::size_t k = closed ? 0 : 1; k + (closed ? 0 : 1) < n; ++k)
    count += turns_back(path[(k + n - 1) % n], path[k], path[(k + 1) % n], width);
  return count;
}

polys_t without_loops_of_no_area(const polys_t& loops, double width)
{
  polys_t kept;
  kept.reserve(loops.size());
  for (const poly_t& loop : loops)
    if (!without_turn_backs(loop, width).empty())
      kept.push_back(loop);
  return kept;
}

double spike_width(const poly_t& loop)
{
  const vec_t<2> size = bounding_box(loop).dims();
  return 1e-6 * std::max(size.x(), size.y());
}

}  // namespace kerfwork
