// The volume fill of a closed mesh with cubic lattice nodes (one jittered ray
// per column of nodes) and the surface fill (conservative voxelisation by the
// triangle/box overlap test of Schwarz and Seidel).

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/uniform_draw.h"
#include "kerfwork/lattice/crystal.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>

namespace kerfwork {

namespace {

[[noreturn]] void fail_too_fine()
{
  throw data_error(format("grid resolution is too fine, exceeded %d nodes", max_fill_nodes));
}

void check_spacing(const cubic_crystal_t& lattice)
{
  if (lattice.spacing == 0 || !std::isfinite(lattice.spacing) || !std::isfinite(lattice.inv_spacing))
    throw data_error(format("lattice fill: spacing %g is 0 or not finite", lattice.spacing));
}

void check_corners_finite(const std::vector<triangle_t>& triangles)
{
  for (const triangle_t& t : triangles)
    for (const vec_t<3>& p : t)
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        throw data_error("lattice fill: a mesh corner is not finite");
}

// The grid index of a coordinate already in node steps, or the node-limit
// failure when it lies so far out that the index (with a margin for the
// rays' end points) would not fit in int.
int grid_index(double steps)
{
  if (!(std::abs(steps) < double(INT_MAX - 4)))
    fail_too_fine();
  return int(steps);
}

// Inserts (i, j, k) for k in [k0, k1], failing first when the set would grow
// beyond the node limit.
void insert_run(node_set& nodes, int i, int j, int k0, int k1)
{
  if (k1 < k0)
    return;
  if (std::int64_t(nodes.size()) + std::int64_t(k1) - k0 + 1 > max_fill_nodes)
    fail_too_fine();
  for (int k = k0; k <= k1; ++k)
    nodes.insert(vec_t<3, int>(i, j, k));
}

}  // namespace

node_set cubic_crystal_t::fill(const std::vector<triangle_t>& triangles) const
{
  node_set nodes;
  if (triangles.empty())
    return nodes;
  check_spacing(*this);
  check_corners_finite(triangles);

  const abb_tree_t<3, 2> tree(triangles);
  const box_t<3>& box = tree.bounding_box();
  std::mt19937 generator(5489);
  const double eps = spacing * 1e-5;

  vec_t<3, int> lo, hi;
  for (int a = 0; a < 3; ++a) {
    lo[a] = grid_index(std::ceil((box.min[a] - origin[a]) * inv_spacing));
    hi[a] = grid_index(std::floor((box.max[a] - origin[a]) * inv_spacing));
  }
  if (lo[0] > hi[0] || lo[1] > hi[1])
    return nodes;
  // Every column costs a ray whether or not it holds a node: bound the rays too.
  if ((std::int64_t(hi[0]) - lo[0] + 1) * (std::int64_t(hi[1]) - lo[1] + 1) > max_fill_nodes)
    fail_too_fine();

  std::vector<abb_hit_t<3, 2>> hits;
  for (int i = lo[0]; i <= hi[0]; ++i)
    for (int j = lo[1]; j <= hi[1]; ++j) {
      for (int attempt = 0;; ++attempt) {
        vec_t<3> p0 = node_position(i, j, lo[2] - 2), p1 = node_position(i, j, hi[2] + 2);
        for (int a = 0; a < 3; ++a) {
          p0[a] += uniform_draw(generator, -eps, eps);
          p1[a] += uniform_draw(generator, -eps, eps);
        }
        hits.clear();
        tree.intersect_segment(p0, p1, hits);
        if (hits.size() % 2 == 0)
          break;
        if (attempt + 1 >= 100)
          throw data_error("uneven number of intersections through object, mesh is open or non-manifold.");
      }
      std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
      for (std::size_t h = 0; h + 1 < hits.size(); h += 2) {
        const double k0 = std::ceil((hits[h].point[2] - origin[2]) * inv_spacing);
        const double k1 = std::floor((hits[h + 1].point[2] - origin[2]) * inv_spacing);
        insert_run(nodes, i, j, grid_index(k0), grid_index(k1));
      }
    }
  return nodes;
}

namespace {

// The box/triangle overlap test (separating plane, then the three edge-normal
// projections) for unit cells in grid coordinates,
// with the plane and edge-normal constants of one triangle prepared once.
struct cell_overlap_t {
  vec_t<3> n;
  double d1, d2;
  // Per projection (dropping axis 0, 1, 2) and edge: the edge normal and d_m.
  double en_u[3][3], en_w[3][3], d[3][3];

  explicit cell_overlap_t(const triangle_t& g)
  {
    n = normalized(cross(g[1] - g[0], g[2] - g[0]));
    vec_t<3> c;
    for (int a = 0; a < 3; ++a)
      c[a] = n[a] > 0 ? 1.0 : 0.0;
    d1 = dot(n, c - g[0]);
    d2 = dot(n, vec_t<3>(1, 1, 1) - c - g[0]);
    for (int drop = 0; drop < 3; ++drop) {
      const int u = (drop + 1) % 3, w = (drop + 2) % 3;
      const double s = n[drop] >= 0 ? 1.0 : -1.0;
      for (int m = 0; m < 3; ++m) {
        const vec_t<3> e = g[(m + 1) % 3] - g[m];
        en_u[drop][m] = -s * e[w];
        en_w[drop][m] = s * e[u];
        d[drop][m] = -(en_u[drop][m] * g[m][u] + en_w[drop][m] * g[m][w]) + std::max(0.0, en_u[drop][m]) +
                     std::max(0.0, en_w[drop][m]);
      }
    }
  }

  bool overlaps(const vec_t<3>& p) const
  {
    const double np = dot(n, p);
    if ((np + d1) * (np + d2) > 0)
      return false;
    for (int drop = 0; drop < 3; ++drop) {
      const int u = (drop + 1) % 3, w = (drop + 2) % 3;
      for (int m = 0; m < 3; ++m)
        if (en_u[drop][m] * p[u] + en_w[drop][m] * p[w] + d[drop][m] < 0)
          return false;
    }
    return true;
  }
};

// Bounds on where a triangle can meet cells, so that only cells near it are
// tested instead of its whole box: a triangle that runs diagonally through a
// large box touches a thin sheet of its cells.
struct cell_scan_t {
  const triangle_t& g;
  int a, b, c;  // the two scanned axes and the axis along the normal's largest component
  static constexpr double slack = 1e-7;

  // The range of axis b over the part of the triangle with axis a in [x0, x1].
  std::pair<double, double> strip_range(double x0, double x1) const
  {
    double lo = DBL_MAX, hi = -DBL_MAX;
    const auto take = [&](double v) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    };
    for (int m = 0; m < 3; ++m) {
      const vec_t<3>& p = g[m];
      const vec_t<3>& q = g[(m + 1) % 3];
      if (p[a] >= x0 && p[a] <= x1)
        take(p[b]);
      for (const double x : {x0, x1})
        if ((p[a] - x) * (q[a] - x) < 0)
          take(p[b] + (q[b] - p[b]) * (x - p[a]) / (q[a] - p[a]));
    }
    return {lo, hi};
  }

  // The range of axis c of the triangle's plane over the square
  // [x0, x0 + 1] x [y0, y0 + 1] of the scanned axes.
  std::pair<double, double> column_range(const vec_t<3>& n, double x0, double y0) const
  {
    const double base = dot(n, g[0]);
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (const double x : {x0, x0 + 1})
      for (const double y : {y0, y0 + 1}) {
        const double z = (base - n[a] * x - n[b] * y) / n[c];
        lo = std::min(lo, z);
        hi = std::max(hi, z);
      }
    return {lo, hi};
  }
};

// The first and last cell index, within [first, last], that can meet the
// closed interval [lo, hi]; a cell [m, m + 1] meets it when m <= hi and m + 1 >= lo.
// An empty interval (lo > hi) gives an empty range (first > last).
std::pair<int, int> cells_meeting(double lo, double hi, int first, int last)
{
  const double from = std::max(double(first), std::ceil(lo - cell_scan_t::slack) - 1);
  const double to = std::min(double(last), std::floor(hi + cell_scan_t::slack));
  if (!(from <= to))
    return {1, 0};
  return {int(from), int(to)};
}

}  // namespace

node_set cubic_crystal_t::surface_nodes(const std::vector<triangle_t>& triangles) const
{
  node_set nodes;
  if (triangles.empty())
    return nodes;
  check_spacing(*this);
  check_corners_finite(triangles);
  const vec_t<3> corner = origin - (spacing / 2) * vec_t<3>(1, 1, 1);

  for (const triangle_t& t : triangles) {
    triangle_t g;
    vec_t<3, int> first, last;
    for (int m = 0; m < 3; ++m)
      g[m] = (t[m] - corner) * inv_spacing;
    for (int a = 0; a < 3; ++a) {
      first[a] = grid_index(std::floor(std::min({g[0][a], g[1][a], g[2][a]})));
      last[a] = grid_index(std::floor(std::max({g[0][a], g[1][a], g[2][a]})));
    }
    const cell_overlap_t test(g);
    // Scan the two axes across the normal's largest component: along the
    // third the plane climbs at most one cell per cell stepped.
    int c = 0;
    for (int a = 1; a < 3; ++a)
      if (std::abs(test.n[a]) > std::abs(test.n[c]))
        c = a;
    const cell_scan_t scan{g, (c + 1) % 3, (c + 2) % 3, c};
    for (int x = first[scan.a]; x <= last[scan.a]; ++x) {
      const auto [blo, bhi] = scan.strip_range(x, x + 1.0);
      const auto [y0, y1] = cells_meeting(blo, bhi, first[scan.b], last[scan.b]);
      for (int y = y0; y <= y1; ++y) {
        const auto [clo, chi] = scan.column_range(test.n, x, y);
        const auto [z0, z1] = cells_meeting(clo, chi, first[c], last[c]);
        for (int z = z0; z <= z1; ++z) {
          vec_t<3> p;
          p[scan.a] = x;
          p[scan.b] = y;
          p[c] = z;
          if (!test.overlaps(p))
            continue;
          nodes.insert(vec_t<3, int>(int(p[0]), int(p[1]), int(p[2])));
          if (nodes.size() > std::size_t(max_fill_nodes))
            fail_too_fine();
        }
      }
    }
  }
  return nodes;
}

}  // namespace kerfwork
