#include "kerfwork/geom/fits_map.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kerfwork {

namespace {

constexpr int max_count = 9999;

// floor(x) as an int, limited to [lo, hi] first so that no huge or
// non-finite value reaches the conversion (NaN gives lo).
int clamped_floor(double x, int lo, int hi)
{
  if (!(x >= lo))
    return lo;
  if (x >= hi)
    return hi;
  return int(std::floor(x));
}

// Where the lines k = from ... from + lines.size() - 1 (in index units along
// `axis`) cross every edge; line k - from gets the edge's other coordinate.
// The lower end of an edge is excluded and the upper included, so a shared
// vertex counts once.
void scan_crossings(const polys_t& region, const grid_map_t<2>& grid, int axis, int from,
                    std::vector<std::vector<double>>& lines)
{
  const int other = 1 - axis;
  const int count = grid.counts[axis], to = from + static_cast<int>(lines.size());
  for (const poly_t& poly : region)
    for (std::size_t o = 0; o < poly.size(); ++o) {
      vec_t<2> lo = poly[o], hi = poly[(o + 1) % poly.size()];
      if (hi[axis] < lo[axis])
        std::swap(lo, hi);
      const double l = (lo[axis] - grid.box.min[axis]) * grid.inv_spacing - 0.5;
      const double h = (hi[axis] - grid.box.min[axis]) * grid.inv_spacing - 0.5;
      const int first = std::max(clamped_floor(l + 1, 0, count), from);
      const int end = std::min(clamped_floor(h + 1, 0, count), to);
      for (int k = first; k < end; ++k) {
        const double t = (k - l) / (h - l);
        lines[k - from].push_back(lo[other] + t * (hi[other] - lo[other]));
      }
    }
}

// Signed clearances of the samples s_m = s0 + m spacing, m = from ... to - 1
// of the count - 1 on one line, with sorted crossings (inside after an odd number of
// crossings); values[m - from] is sample m's.
std::vector<double> line_clearances(const std::vector<double>& crossings, double s0, double spacing, int from,
                                    int to, int count)
{
  std::vector<double> values(to - from);
  double previous = -1e8;
  bool inside = false;
  int m = from;
  for (double c : crossings) {
    const int stop = std::min(clamped_floor(std::ceil((c - s0) / spacing), 0, count), to);
    for (; m < stop; ++m) {
      const double s = s0 + m * spacing;
      values[m - from] = inside ? std::min(c - s, s - previous) : -std::min(s - previous, c - s);
    }
    inside = !inside;
    previous = c;
  }
  for (; m < to; ++m) {
    const double s = s0 + m * spacing;
    values[m - from] = inside ? s - previous : previous - s;
  }
  return values;
}

// The cells [lo, hi) along the axis whose centres lie within the box, and two
// more on either side.
void cells_over(const grid_map_t<2>& grid, const box_t<2>& within, int axis, int& lo, int& hi)
{
  const int count = grid.counts[axis];
  if (within.empty()) {
    lo = hi = 0;
    return;
  }
  lo = clamped_floor((within.min[axis] - grid.box.min[axis]) * grid.inv_spacing - 0.5, 0, count);
  hi = clamped_floor((within.max[axis] - grid.box.min[axis]) * grid.inv_spacing - 0.5, 0, count);
  lo = std::max(lo - 2, 0);
  hi = std::min(hi + 3, count);
  hi = std::max(hi, lo);
}

}  // namespace

fits_map_t::fits_map_t(double spacing, const box_t<2>& box, const polys_t& region) : grid(spacing, box)
{
  const int nx = grid.counts[0], ny = grid.counts[1];
  if (std::min(nx, ny) < 0 || std::max(nx, ny) > max_count)
    throw data_error(format("invalid fits map size %d by %d", nx, ny));
  fits.resize({nx, ny});
  fill_clearances(region);
}

fits_map_t::fits_map_t(double spacing, const box_t<2>& box, const polys_t& region, const box_t<2>& within)
  : grid(spacing, box)
{
  const int nx = grid.counts[0], ny = grid.counts[1];
  if (std::min(nx, ny) < 0 || std::max(nx, ny) > max_count)
    throw data_error(format("invalid fits map size %d by %d", nx, ny));
  int hi[2];
  for (int axis = 0; axis < 2; ++axis)
    cells_over(grid, within, axis, first[axis], hi[axis]);
  fits.resize({hi[0] - first[0], hi[1] - first[1]});
  fill_clearances(region);
}

void fits_map_t::fill_clearances(const polys_t& region)
{
  const int nx = grid.counts[0], ny = grid.counts[1];
  const int i0 = first[0], j0 = first[1], i1 = i0 + fits.dims()[0], j1 = j0 + fits.dims()[1];
  std::vector<std::vector<double>> columns(i1 - i0), rows(j1 - j0);
  scan_crossings(region, grid, 0, i0, columns);
  scan_crossings(region, grid, 1, j0, rows);
  const double half = 0.5 * grid.spacing;
  for (int i = i0; i < i1; ++i) {
    std::vector<double>& column = columns[i - i0];
    std::sort(column.begin(), column.end());
    const std::vector<double> hy = line_clearances(column, grid.box.min[1] + half, grid.spacing, j0, j1, ny);
    for (int j = j0; j < j1; ++j)
      fits(i - i0, j - j0)[1] = hy[j - j0];
  }
  for (int j = j0; j < j1; ++j) {
    std::vector<double>& row = rows[j - j0];
    std::sort(row.begin(), row.end());
    const std::vector<double> hx = line_clearances(row, grid.box.min[0] + half, grid.spacing, i0, i1, nx);
    for (int i = i0; i < i1; ++i)
      fits(i - i0, j - j0)[0] = hx[i - i0];
  }
}

vec_t<2> fits_map_t::clearance(int i, int j) const
{
  const int x = i - first[0], y = j - first[1];
  return 0 <= x && x < fits.dims()[0] && 0 <= y && y < fits.dims()[1] ? fits(x, y) : vec_t<2>();
}

// Grows a rectangle of aspect r = b / a about cell (i, j) one cell of
// half-height at a time, up to `limit`: the rows above and below must leave
// room for the half-width along the cell's column, the columns beside it room
// for the half-height along the cell's row.
fits_map_t::growth_t fits_map_t::grow(int i, int j, double r, int limit) const
{
  growth_t g;
  g.extent = clearance(i, j);
  int reach = 0;
  for (int k = 1; k <= limit; ++k) {
    g.extent[0] = std::min({g.extent[0], clearance(i, j - k).x(), clearance(i, j + k).x()});
    if (g.extent[0] < k * grid.spacing / r)
      return g;
    const int columns = clamped_floor(k / r, 0, grid.counts[0]);
    for (int p = reach + 1; p <= columns; ++p)
      g.extent[1] = std::min({g.extent[1], clearance(i - p, j).y(), clearance(i + p, j).y()});
    reach = std::max(reach, columns);
    if (g.extent[1] < k * grid.spacing)
      return g;
    g.cells = k;
  }
  return g;
}

bool fits_map_t::largest_fit(double a, double b, vec_t<2>& centre, double& scale) const
{
  centre = grid.center(0, 0);
  scale = 0;
  if (!(a > 0 && b > 0))
    return false;
  const double r = b / a;
  const int most = std::max(grid.counts[0], grid.counts[1]);
  int best_n = 0;
  double best_product = 0;
  bool found = false;
  for (int j = first[1]; j < first[1] + fits.dims()[1]; ++j)
    for (int i = first[0]; i < first[0] + fits.dims()[0]; ++i) {
      const vec_t<2> h = clearance(i, j);
      if (!(h.x() > 0))
        continue;
      const int n = clamped_floor(std::min(h.x() * r, h.y()) * grid.inv_spacing + 0.5, 0, most);
      if (n == 0 || n < best_n)
        continue;
      // A cell that cannot hold the best size so far at its extremes cannot
      // beat it; this spares most of the growing.
      const int w = int(best_n / r);
      if (clearance(i, j - best_n).x() < best_n * grid.spacing / r ||
          clearance(i, j + best_n).x() < best_n * grid.spacing / r ||
          clearance(i - w, j).y() < best_n * grid.spacing || clearance(i + w, j).y() < best_n * grid.spacing)
        continue;
      const growth_t g = grow(i, j, r, n);
      best_n = std::max(best_n, g.cells);
      const double s = g.cells * grid.spacing / b;
      const double product = g.extent.x() * g.extent.y();
      if (s > 0 && (s > scale || (s == scale && product > best_product))) {
        scale = s;
        best_product = product;
        centre = grid.center(i, j);
        found = true;
      }
    }
  return found;
}

bool fits_map_t::nearest_fit(double a, double b, const vec_t<2>& target, vec_t<2>& centre) const
{
  centre = grid.center(0, 0);
  if (!(a > 0 && b > 0) || grid.counts[0] == 0 || grid.counts[1] == 0)
    return false;
  const double r = b / a;
  const int nx = grid.counts[0], ny = grid.counts[1];
  // The target cell may lie off the grid; limited well beyond it so that
  // distances stay exact.
  const int tx = clamped_floor((target.x() - grid.box.min[0]) * grid.inv_spacing + 0.5, -2 * nx, 2 * nx);
  const int ty = clamped_floor((target.y() - grid.box.min[1]) * grid.inv_spacing + 0.5, -2 * ny, 2 * ny);
  const int start = std::clamp(ty, 0, ny - 1);
  const int n = clamped_floor(b * grid.inv_spacing + 0.5, 0, std::max(nx, ny));
  double best = 1e8;
  bool found = false;
  auto try_row = [&](int row) {
    const double dy = row - ty;
    if (row < first[1] || row >= first[1] + fits.dims()[1] || dy * dy >= best)
      return;
    for (int i = first[0]; i < first[0] + fits.dims()[0]; ++i) {
      const vec_t<2> h = clearance(i, row);
      const double dx = i - tx;
      const double d2 = dx * dx + dy * dy;
      if (!(h.x() > 0) || d2 >= best || std::min(h.x() * r, h.y()) < b)
        continue;
      const vec_t<2> e = grow(i, row, r, n).extent;
      if (e.x() >= a && e.y() >= b) {
        best = d2;
        centre = grid.center(i, row);
        found = true;
      }
    }
  };
  for (int ring = 0; ring < ny; ++ring) {
    try_row(start - ring);
    if (ring > 0)
      try_row(start + ring);
  }
  return found;
}

}  // namespace kerfwork
