// weld_points: neighbours within the weld distance found through a uniform
// grid of cells (points sorted by cell), or through the point tree where the
// grid cannot be trusted to stay small and linear.
#include "kerfwork/mesh/point_weld.h"

#include "kerfwork/base/huge_pages.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/abb_tree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>

namespace kerfwork {

namespace {

// More points than this in one cell and the grid gives way to the tree.
constexpr std::size_t crowded_cell = 64;

// Per point, the other points within w (every coordinate), as lists.
struct neighbours_t {
  std::vector<int> start;  // per point, where its list begins; one more at the end
  std::vector<int> list;
};

struct cell_entry_t {
  std::uint64_t key;
  int point;
  bool alone_in_box;  // the point's query box lies in its own cell
};

// Sorts by key, keeping the order of equal keys (least significant digits
// first, 11 bits at a time up to the highest key bit).
void sort_by_key(std::vector<cell_entry_t>& entries, std::uint64_t max_key)
{
  std::vector<cell_entry_t> other;
  reserve_huge(other, entries.size());
  other.resize(entries.size());
  for (int shift = 0; shift < int(std::bit_width(max_key)); shift += 11) {
    std::vector<std::size_t> count(2049, 0);
    for (const cell_entry_t& e : entries)
      ++count[((e.key >> shift) & 2047) + 1];
    for (std::size_t d = 1; d < count.size(); ++d)
      count[d] += count[d - 1];
    for (const cell_entry_t& e : entries)
      other[count[(e.key >> shift) & 2047]++] = e;
    entries.swap(other);
  }
}

// The grid: cells about as wide as the points are apart and at least four
// times w, so that a query box seldom spans two; points sorted by cell, so a
// point alone in its cell with its box inside that cell needs no search.
// Nothing when a point or w is not finite, the grid would be too fine, or a
// cell holds too many points to stay linear.
std::optional<neighbours_t> grid_neighbours(const std::vector<vec_t<3>>& points, double w)
{
  if (!std::isfinite(w) || w < 0)
    return std::nullopt;
  if (points.empty())
    return neighbours_t{{0}, {}};
  vec_t<3> lo(DBL_MAX, DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
  for (const vec_t<3>& p : points) {
    if (!(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])))
      return std::nullopt;
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  }
  double extent = 0;
  for (int k = 0; k < 3; ++k)
    extent = std::max(extent, hi[k] - lo[k]);
  double size = std::max(4 * w, extent / std::sqrt(double(std::max<std::size_t>(points.size(), 1))));
  if (!std::isfinite(size) || !(size > 0))
    size = 1.0;
  std::array<std::int64_t, 3> cells{};
  for (int k = 0; k < 3; ++k) {
    const double n = std::floor((hi[k] - lo[k]) * (1.0 / size)) + 1;
    if (!(n >= 1 && n < double(1 << 20)))
      return std::nullopt;
    cells[k] = std::int64_t(n);
  }
  // The cell of a coordinate triple, clamped to the grid: clamping keeps
  // every point of a query box inside the cells it names, since all points
  // lie in the grid.
  // Scaling by a positive factor keeps the order of coordinates, which is
  // all the cell search needs.
  const double scale = 1.0 / size;
  const auto index = [&](const vec_t<3>& p) {
    std::array<std::int64_t, 3> i{};
    for (int k = 0; k < 3; ++k) {
      // Truncation is the floor above zero, and below it the cell is 0.
      const double c = (p[k] - lo[k]) * scale;
      i[k] = c <= 0 ? 0 : (c >= double(cells[k] - 1) ? cells[k] - 1 : std::int64_t(c));
    }
    return i;
  };
  const auto key = [&](const std::array<std::int64_t, 3>& i) {
    return std::uint64_t((i[0] * cells[1] + i[1]) * cells[2] + i[2]);
  };

  std::vector<cell_entry_t> sorted;
  reserve_huge(sorted, points.size());
  sorted.resize(points.size());
  const vec_t<3> reach(w, w, w);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::array<std::int64_t, 3> cell = index(points[i]);
    sorted[i] = {key(cell), int(i), index(points[i] - reach) == cell && index(points[i] + reach) == cell};
  }
  sort_by_key(sorted, std::uint64_t(cells[0] * cells[1] * cells[2] - 1));

  std::vector<std::pair<int, int>> pairs;
  const auto inside = [](const vec_t<3>& p, const vec_t<3>& a, const vec_t<3>& b) {
    return a[0] <= p[0] && p[0] <= b[0] && a[1] <= p[1] && p[1] <= b[1] && a[2] <= p[2] && p[2] <= b[2];
  };
  for (std::size_t first = 0, last = 0; first < sorted.size(); first = last) {
    while (last < sorted.size() && sorted[last].key == sorted[first].key)
      ++last;
    if (last - first > crowded_cell)
      return std::nullopt;
    // A point alone in its cell, its box inside the cell, has no neighbour.
    if (last - first == 1 && sorted[first].alone_in_box)
      continue;
    for (std::size_t r = first; r < last; ++r) {
      const int i = sorted[r].point;
      const vec_t<3> a = points[i] - reach, b = points[i] + reach;
      const std::array<std::int64_t, 3> from = index(a), to = index(b);
      for (std::int64_t x = from[0]; x <= to[0]; ++x)
        for (std::int64_t y = from[1]; y <= to[1]; ++y)
          for (std::int64_t z = from[2]; z <= to[2]; ++z) {
            const std::uint64_t k = key({x, y, z});
            std::size_t g = first, h = last;
            if (k != sorted[first].key) {
              const auto below = [](const cell_entry_t& e, std::uint64_t v) { return e.key < v; };
              g = std::size_t(std::lower_bound(sorted.begin(), sorted.end(), k, below) - sorted.begin());
              h = g;
              while (h < sorted.size() && sorted[h].key == k)
                ++h;
            }
            for (std::size_t t = g; t < h; ++t)
              if (const int V = sorted[t].point; V != i && inside(points[V], a, b))
                pairs.emplace_back(i, V);
          }
    }
  }

  neighbours_t out;
  out.start.assign(points.size() + 1, 0);
  for (const auto& [i, V] : pairs)
    ++out.start[i + 1];
  for (std::size_t i = 0; i < points.size(); ++i)
    out.start[i + 1] += out.start[i];
  out.list.resize(pairs.size());
  std::vector<int> fill(out.start.begin(), out.start.end() - 1);
  for (const auto& [i, V] : pairs)
    out.list[fill[i]++] = V;
  return out;
}

}  // namespace

weld_t weld_points(const std::vector<vec_t<3>>& points, const std::vector<char>& boundary,
                   const std::vector<int>& copies, double w)
{
  weld_t out;
  out.vertex.assign(points.size(), -1);
  const std::optional<neighbours_t> near = grid_neighbours(points, w);
  std::optional<abb_tree_t<3, 0>> tree;
  if (!near)
    tree.emplace(points);
  std::vector<const abb_tree_t<3, 0>::leaf_t*> found;
  const vec_t<3> reach(w, w, w);

  for (std::size_t i = 0; i < points.size(); ++i) {
    if (out.vertex[i] != -1)
      continue;
    const int p = int(out.first.size());
    out.first.push_back(int(i));
    if (!boundary[i]) {
      out.vertex[i] = p;  // interior vertices are never merged
      continue;
    }
    const auto take = [&](int V) {
      if (!boundary[V])
        return;
      if (out.vertex[V] != -1) {
        for (int copy = 0; copy < copies[V]; ++copy)
          log_err() << "while welding, vertex neighborhoods not symmetric at delta = " << w << std::endl;
        return;
      }
      out.vertex[V] = p;
    };
    if (near) {
      take(int(i));  // a finite point lies in its own box
      for (int k = near->start[i]; k < near->start[i + 1]; ++k)
        take(near->list[k]);
    } else {
      found.clear();
      tree->query_box(box_t<3>(points[i] - reach, points[i] + reach), found);
      for (const auto* leaf : found)
        take(leaf->index);
    }
    // A point that no box contains (NaN coordinates) still gets its vertex.
    if (out.vertex[i] == -1)
      out.vertex[i] = p;
  }
  return out;
}

}  // namespace kerfwork
