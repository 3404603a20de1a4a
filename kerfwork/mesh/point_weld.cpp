// weld_points: neighbours within the weld distance found through a uniform
// grid of cells (a flat hash of occupied cells, each holding a chain of its
// points), or through the point tree where the grid cannot be trusted to stay
// small and linear.
#include "kerfwork/mesh/point_weld.h"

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
constexpr int crowded_cell = 64;

class point_grid_t {
public:
  // Empty when the grid does not suit the points (see weld_points).
  static std::optional<point_grid_t> build(const std::vector<vec_t<3>>& points, double w)
  {
    point_grid_t grid;
    if (!std::isfinite(w) || w < 0 || !grid.lay_out(points, w))
      return std::nullopt;
    grid.next_.assign(points.size(), -1);
    grid.slots_.resize(std::bit_ceil(std::max<std::size_t>(16, 2 * points.size())));
    grid.mask_ = grid.slots_.size() - 1;
    for (std::size_t i = points.size(); i-- > 0;) {
      cell_t& cell = grid.insert(grid.key(grid.index(points[i])));
      grid.next_[i] = cell.head;
      cell.head = int(i);
      if (++cell.count > crowded_cell)
        return std::nullopt;
    }
    return grid;
  }

  // Every point inside the closed box [lo, hi], in no particular order.
  template <typename F>
  void for_each_in(const std::vector<vec_t<3>>& points, const vec_t<3>& lo, const vec_t<3>& hi, F&& take) const
  {
    const std::array<std::int64_t, 3> a = index(lo), b = index(hi);
    for (std::int64_t x = a[0]; x <= b[0]; ++x)
      for (std::int64_t y = a[1]; y <= b[1]; ++y)
        for (std::int64_t z = a[2]; z <= b[2]; ++z) {
          for (int i = head(key({x, y, z})); i >= 0; i = next_[i]) {
            const vec_t<3>& p = points[i];
            if (lo[0] <= p[0] && p[0] <= hi[0] && lo[1] <= p[1] && p[1] <= hi[1] && lo[2] <= p[2] && p[2] <= hi[2])
              take(i);
          }
        }
  }

private:
  struct cell_t {
    std::uint64_t key = ~std::uint64_t(0);
    int head = -1;
    int count = 0;
  };

  // Cells about as wide as the points are apart, and at least four times w
  // so that a query box rarely spans two; false for non-finite points.
  bool lay_out(const std::vector<vec_t<3>>& points, double w)
  {
    for (const vec_t<3>& p : points) {
      if (!(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])))
        return false;
      for (int k = 0; k < 3; ++k) {
        lo_[k] = std::min(lo_[k], p[k]);
        hi_[k] = std::max(hi_[k], p[k]);
      }
    }
    double extent = 0;
    for (int k = 0; k < 3; ++k)
      extent = std::max(extent, hi_[k] - lo_[k]);
    size_ = std::max(4 * w, extent / std::sqrt(double(std::max<std::size_t>(points.size(), 1))));
    if (!std::isfinite(size_) || !(size_ > 0))
      size_ = 1.0;
    for (int k = 0; k < 3; ++k) {
      const double cells = std::floor((hi_[k] - lo_[k]) / size_) + 1;
      if (!(cells < double(1 << 20)))
        return false;
      cells_[k] = std::int64_t(cells);
    }
    return true;
  }

  // The cell of a coordinate triple, clamped to the grid: clamping keeps every
  // point of a query box inside the cells it names, since all points lie in
  // the grid.
  std::array<std::int64_t, 3> index(const vec_t<3>& p) const
  {
    std::array<std::int64_t, 3> i{};
    for (int k = 0; k < 3; ++k) {
      const double c = std::floor((p[k] - lo_[k]) / size_);
      i[k] = c <= 0 ? 0 : (c >= double(cells_[k] - 1) ? cells_[k] - 1 : std::int64_t(c));
    }
    return i;
  }

  std::uint64_t key(const std::array<std::int64_t, 3>& i) const
  {
    return std::uint64_t((i[0] * cells_[1] + i[1]) * cells_[2] + i[2]);
  }

  std::uint64_t home(std::uint64_t k) const { return ((k + 1) * 0x9E3779B97F4A7C15ull >> 20) & mask_; }

  cell_t& insert(std::uint64_t k)
  {
    std::uint64_t s = home(k);
    for (; slots_[s].key != ~std::uint64_t(0); s = (s + 1) & mask_)
      if (slots_[s].key == k)
        return slots_[s];
    slots_[s].key = k;
    return slots_[s];
  }

  // The first point of the cell, -1 for an empty cell.
  int head(std::uint64_t k) const
  {
    for (std::uint64_t s = home(k); slots_[s].key != ~std::uint64_t(0); s = (s + 1) & mask_)
      if (slots_[s].key == k)
        return slots_[s].head;
    return -1;
  }

  vec_t<3> lo_{DBL_MAX, DBL_MAX, DBL_MAX}, hi_{-DBL_MAX, -DBL_MAX, -DBL_MAX};
  double size_ = 1.0;
  std::array<std::int64_t, 3> cells_{1, 1, 1};
  std::vector<cell_t> slots_;
  std::uint64_t mask_ = 0;
  std::vector<int> next_;
};

}  // namespace

weld_t weld_points(const std::vector<vec_t<3>>& points, const std::vector<char>& boundary,
                   const std::vector<int>& copies, double w)
{
  weld_t out;
  out.vertex.assign(points.size(), -1);
  const std::optional<point_grid_t> grid = point_grid_t::build(points, w);
  std::optional<abb_tree_t<3, 0>> tree;
  if (!grid)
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
    const vec_t<3> lo = points[i] - reach, hi = points[i] + reach;
    if (grid) {
      grid->for_each_in(points, lo, hi, take);
    } else {
      found.clear();
      tree->query_box(box_t<3>(lo, hi), found);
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
