#pragma once
// kerfwork::point_grid_t: finite points in a uniform grid of cells, sorted by
// cell, for closed-box queries that must find exactly the points inside.
//
// build(points, reach) lays cells about as wide as the points are apart and
// at least four times `reach`, so that a box of half-width `reach` round a
// point seldom spans two cells, and notes which points lie alone in their
// cell with such a box inside it (they have no neighbour within reach).
// It gives nothing when a point or `reach` is not finite or negative, the
// grid would be too fine, or a cell holds more than `crowded` points (a
// cluster that would make queries quadratic): the caller then uses a tree.
// for_each_in(lo, hi, f) calls f(i) for every point i inside [lo, hi], in no
// particular order. Costs: a radix sort of the points by cell to build; per
// query, a binary search per cell the box meets plus the points in those
// cells. `points` must outlive the grid.

#include "kerfwork/base/vec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kerfwork {

class point_grid_t {
public:
  static constexpr std::size_t crowded = 64;

  static std::optional<point_grid_t> build(const std::vector<vec_t<3>>& points, double reach);

  struct entry_t {
    std::uint64_t key;
    int point;
    bool alone;  // alone in its cell, its reach-box inside the cell
  };
  // The points by cell; equal keys (one cell) are neighbours.
  const std::vector<entry_t>& entries() const { return entries_; }

  template <typename F>
  void for_each_in(const vec_t<3>& lo, const vec_t<3>& hi, F&& take) const
  {
    const std::array<std::int64_t, 3> from = index(lo), to = index(hi);
    for (std::int64_t x = from[0]; x <= to[0]; ++x)
      for (std::int64_t y = from[1]; y <= to[1]; ++y)
        for (std::int64_t z = from[2]; z <= to[2]; ++z) {
          const std::uint64_t k = key({x, y, z});
          auto it = std::lower_bound(entries_.begin(), entries_.end(), k,
                                     [](const entry_t& e, std::uint64_t v) { return e.key < v; });
          for (; it != entries_.end() && it->key == k; ++it)
            if (const vec_t<3>& p = (*points_)[it->point]; lo[0] <= p[0] && p[0] <= hi[0] && lo[1] <= p[1] &&
                                                             p[1] <= hi[1] && lo[2] <= p[2] && p[2] <= hi[2])
              take(it->point);
        }
  }

  // The cell of a coordinate triple, clamped to the grid: clamping keeps
  // every point of a query box inside the cells it names, since all points
  // lie in the grid.
  std::array<std::int64_t, 3> index(const vec_t<3>& p) const
  {
    std::array<std::int64_t, 3> i{};
    for (int k = 0; k < 3; ++k) {
      // Scaling by a positive factor keeps the order of coordinates, which is
      // all the search needs; truncation is the floor above zero, and below
      // it the cell is 0.
      const double c = (p[k] - lo_[k]) * scale_;
      i[k] = c <= 0 ? 0 : (c >= double(cells_[k] - 1) ? cells_[k] - 1 : std::int64_t(c));
    }
    return i;
  }

  std::uint64_t key(const std::array<std::int64_t, 3>& i) const
  {
    return std::uint64_t((i[0] * cells_[1] + i[1]) * cells_[2] + i[2]);
  }

private:
  const std::vector<vec_t<3>>* points_ = nullptr;
  vec_t<3> lo_;
  double scale_ = 1.0;
  std::array<std::int64_t, 3> cells_{1, 1, 1};
  std::vector<entry_t> entries_;
};

}  // namespace kerfwork
