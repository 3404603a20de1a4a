// weld_points: neighbours within the weld distance found through a uniform
// grid of cells (points sorted by cell), or through the point tree where the
// grid cannot be trusted to stay small and linear.
#include "kerfwork/mesh/point_weld.h"

#include "kerfwork/base/log.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/mesh/point_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>

namespace kerfwork {

namespace {

// Per point, the other points within w (every coordinate), as lists.
struct neighbours_t {
  std::vector<int> start;  // per point, where its list begins; one more at the end
  std::vector<int> list;
};

std::optional<neighbours_t> grid_neighbours(const std::vector<vec_t<3>>& points, double w)
{
  const std::optional<point_grid_t> grid = point_grid_t::build(points, w);
  if (!grid)
    return std::nullopt;
  std::vector<std::pair<int, int>> pairs;
  const vec_t<3> reach(w, w, w);
  for (const point_grid_t::entry_t& e : grid->entries()) {
    // A point alone in its cell, its box inside the cell, has no neighbour.
    if (e.alone)
      continue;
    const int i = e.point;
    grid->for_each_in(points[i] - reach, points[i] + reach, [&](int V) {
      if (V != i)
        pairs.emplace_back(i, V);
    });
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
  out.first.reserve(points.size());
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
