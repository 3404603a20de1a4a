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

// Where the lines k = 0 ... count - 1 (in index units along `axis`) cross
// every edge; the line gets the edge's other coordinate. The lower end of an
// edge is excluded and the upper included, so a shared vertex counts once.
void scan_crossings(const polys_t& region, const grid_map_t<2>& grid, int axis,
                    std::vector<std::vector<double>>& lines)
{
  const int other = 1 - axis;
  const int count = grid.counts[axis];
  for (const poly_t& poly : region)
    for (std::size_t o = 0; o < poly.size(); ++o) {
      vec_t<2> lo = poly[o], hi = poly[(o + 1) % poly.size()];
      if (hi[axis] < lo[axis])
        std::swap(lo, hi);
      const double l = (lo[axis] - grid.box.min[axis]) * grid.inv_spacing - 0.5;
      const double h = (hi[axis] - grid.box.min[axis]) * grid.inv_spacing - 0.5;
      const int first = clamped_floor(l + 1, 0, count);
      const int end = clamped_floor(h + 1, 0, count);
      for (int k = first; k < end; ++k) {
        const double t = (k - l) / (h - l);
        lines[k].push_back(lo[other] + t * (hi[other] - lo[other]));
      }
    }
}

// Signed clearances of the samples s_m = s0 + m spacing along one line with
// sorted crossings: inside after an odd number of crossings.
std::vector<double> line_clearances(const std::vector<double>& crossings, double s0, double spacing, int count)
{
  std::vector<double> values(count);
  double previous = -1e8;
  bool inside = false;
  int m = 0;
  for (double c : crossings) {
    const int stop = std::min(clamped_floor(std::ceil((c - s0) / spacing), 0, count), count);
    for (; m < stop; ++m) {
      const double s = s0 + m * spacing;
      values[m] = inside ? std::min(c - s, s - previous) : -std::min(s - previous, c - s);
    }
    inside = !inside;
    previous = c;
  }
  for (; m < count; ++m) {
    const double s = s0 + m * spacing;
    values[m] = inside ? s - previous : previous - s;
  }
  return values;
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

void fits_map_t::fill_clearances(const polys_t& region)
{
  const int nx = grid.counts[0], ny = grid.counts[1];
  std::vector<std::vector<double>> columns(nx), rows(ny);
  scan_crossings(region, grid, 0, columns);
  scan_crossings(region, grid, 1, rows);
  const double half = 0.5 * grid.spacing;
  for (int i = 0; i < nx; ++i) {
    std::sort(columns[i].begin(), columns[i].end());
    const std::vector<double> hy = line_clearances(columns[i], grid.box.min[1] + half, grid.spacing, ny);
    for (int j = 0; j < ny; ++j)
      fits(i, j)[1] = hy[j];
  }
  for (int j = 0; j < ny; ++j) {
    std::sort(rows[j].begin(), rows[j].end());
    const std::vector<double> hx = line_clearances(rows[j], grid.box.min[0] + half, grid.spacing, nx);
    for (int i = 0; i < nx; ++i)
      fits(i, j)[0] = hx[i];
  }
}

vec_t<2> fits_map_t::clearance(int i, int j) const { return grid.valid(i, j) ? fits(i, j) : vec_t<2>(); }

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
  for (int j = 0; j < grid.counts[1]; ++j)
    for (int i = 0; i < grid.counts[0]; ++i) {
      const vec_t<2> h = fits(i, j);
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
    if (row < 0 || row >= ny || dy * dy >= best)
      return;
    for (int i = 0; i < nx; ++i) {
      const vec_t<2> h = fits(i, row);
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
