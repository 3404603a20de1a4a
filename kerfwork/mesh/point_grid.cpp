// point_grid_t: the points' cells computed once, then sorted by cell key
// with a least-significant-digit radix sort (stable, so points of a cell stay
// in index order).
#include "kerfwork/mesh/point_grid.h"

#include "kerfwork/base/huge_pages.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <utility>

namespace kerfwork {

namespace {

// Sorts by key, keeping the order of equal keys: least significant digits
// first, 8 bits at a time up to the highest key bit, with the counts of every
// digit taken in one read of the entries.
void sort_by_key(std::vector<point_grid_t::entry_t>& entries, std::uint64_t max_key)
{
  const int passes = (int(std::bit_width(max_key)) + 7) / 8;
  std::vector<std::array<std::size_t, 256>> start(passes);
  for (auto& counts : start)
    counts.fill(0);
  for (const auto& e : entries)
    for (int pass = 0; pass < passes; ++pass)
      ++start[pass][(e.key >> (8 * pass)) & 255];
  for (auto& counts : start)
    for (std::size_t d = 0, sum = 0; d < 256; ++d)
      sum += std::exchange(counts[d], sum);
  std::vector<point_grid_t::entry_t> other;
  reserve_huge(other, entries.size());
  other.resize(entries.size());
  for (int pass = 0; pass < passes; ++pass) {
    std::array<std::size_t, 256>& next = start[pass];
    for (const auto& e : entries)
      other[next[(e.key >> (8 * pass)) & 255]++] = e;
    entries.swap(other);
  }
}

}  // namespace

std::optional<point_grid_t> point_grid_t::build(const std::vector<vec_t<3>>& points, double reach)
{
  if (!std::isfinite(reach) || reach < 0)
    return std::nullopt;
  point_grid_t grid;
  grid.points_ = &points;
  if (points.empty())
    return grid;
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
  double size = std::max(4 * reach, extent / std::sqrt(double(points.size())));
  if (!std::isfinite(size) || !(size > 0))
    size = 1.0;
  grid.lo_ = lo;
  grid.scale_ = 1.0 / size;
  for (int k = 0; k < 3; ++k) {
    const double n = std::floor((hi[k] - lo[k]) * grid.scale_) + 1;
    if (!(n >= 1 && n < double(1 << 20)))
      return std::nullopt;
    grid.cells_[k] = std::int64_t(n);
  }

  std::vector<entry_t>& sorted = grid.entries_;
  reserve_huge(sorted, points.size());
  sorted.resize(points.size());
  const vec_t<3> r(reach, reach, reach);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::array<std::int64_t, 3> cell = grid.index(points[i]);
    sorted[i] = {grid.key(cell), int(i), grid.index(points[i] - r) == cell && grid.index(points[i] + r) == cell};
  }
  sort_by_key(sorted, std::uint64_t(grid.cells_[0] * grid.cells_[1] * grid.cells_[2] - 1));
  for (std::size_t first = 0, last = 0; first < sorted.size(); first = last) {
    while (last < sorted.size() && sorted[last].key == sorted[first].key)
      ++last;
    if (last - first > crowded)
      return std::nullopt;
    if (last - first > 1)
      for (std::size_t r = first; r < last; ++r)
        sorted[r].alone = false;
  }
  return grid;
}

}  // namespace kerfwork
