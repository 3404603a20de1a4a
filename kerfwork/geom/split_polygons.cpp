#include "kerfwork/geom/split_polygons.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/lines_to_polygons.h"
#include "kerfwork/geom/polygon.h"

#include <algorithm>
#include <random>

namespace kerfwork {

namespace {

using tree_t = abb_tree_t<2, 1>;
using hit_t = tree_t::hit_t;

// Moves every coordinate, polygon by polygon, x before y, by a value in
// [-eps, eps). The draw is written out rather than taken from a standard
// distribution, whose algorithm the library may change.
void jitter(polys_t& polys, double eps)
{
  std::mt19937 generator(5489u);
  const auto draw = [&] {
    double value;
    do
      value = -eps + (generator() / 4294967296.0) * 2 * eps;
    while (!(value < eps));
    return value;
  };
  for (poly_t& poly : polys)
    for (vec_t<2>& p : poly) {
      p.x() += draw();
      p.y() += draw();
    }
}

// The jittered copy with the polygons that enclose nothing left out, so that
// edge numbers follow the running point counts.
struct split_input_t {
  polys_t polys;
  std::vector<int> offset;
  std::shared_ptr<tree_t> tree;
  double ray_length = 0;

  split_input_t(polys_t&& input, double size)
  {
    jitter(input, size * 1e-9);
    for (poly_t& poly : input)
      if (poly.size() >= 3)
        polys.push_back(std::move(poly));
    offset.assign(polys.size() + 1, 0);
    for (std::size_t j = 0; j < polys.size(); ++j)
      offset[j + 1] = offset[j] + static_cast<int>(polys[j].size());
    tree = polygon_segment_tree(polys);
    // Long enough to leave the model from any of its points.
    ray_length = std::max(1e10, 4 * size);
  }

  // The parity walk emits at least one piece per edge and the depth walk
  // rarely many more: a first capacity that spares most regrowth.
  std::size_t edge_count() const { return static_cast<std::size_t>(offset.back()); }

  // Edge number of the edge of polygon j that ends at point i (cyclic i).
  int edge_number(std::size_t j, std::size_t i) const
  {
    const std::size_t n = polys[j].size();
    return offset[j] + static_cast<int>((i + n) % n);
  }

  // The ray from the last point of polygon j to the right-hand side of its
  // corner, and the hits on it except the corner's own two edges.
  std::vector<hit_t> start_ray(std::size_t j, vec_t<2>& direction) const
  {
    const poly_t& p = polys[j];
    const std::size_t n = p.size();
    const vec_t<2> d_in = normalized(p[n - 1] - p[n - 2]);
    const vec_t<2> d_out = normalized(p[0] - p[n - 1]);
    const vec_t<2> mean = d_in + d_out;
    direction = normalized(vec_t<2>(mean.y(), -mean.x()));
    std::vector<hit_t> hits;
    tree->intersect_segment(p[n - 1], p[n - 1] + ray_length * direction, hits);
    const int before = edge_number(j, n - 1), after = edge_number(j, 0);
    std::erase_if(hits, [&](const hit_t& h) { return h.leaf->index == before || h.leaf->index == after; });
    return hits;
  }

  // The hits on edge k of polygon j (from p[k-1] to p[k]) in order along it,
  // without the edge itself and its two neighbours.
  void edge_hits(std::size_t j, std::size_t k, std::vector<hit_t>& hits) const
  {
    const poly_t& p = polys[j];
    const std::size_t n = p.size();
    hits.clear();
    tree->intersect_segment(p[(k + n - 1) % n], p[k], hits);
    const int self = edge_number(j, k), before = edge_number(j, k + n - 1), after = edge_number(j, k + 1);
    std::erase_if(hits, [&](const hit_t& h) {
      const int e = h.leaf->index;
      return e == self || e == before || e == after;
    });
    std::sort(hits.begin(), hits.end(), [](const hit_t& a, const hit_t& b) { return a.t < b.t; });
  }
};

vec_t<2> direction_of(const segment_t& s) { return s.p1 - s.p0; }

// +1 when `along` crosses `edge` from its right to its left, -1 the other way.
int crossing_sign(const vec_t<2>& edge, const vec_t<2>& along)
{
  const double delta = cross(edge, along);
  KERFWORK_ASSERT(delta);
  return delta > 0 ? 1 : -1;
}

double model_size(const polys_t& polys)
{
  const vec_t<2> e = bounding_box(polys).dims();
  return std::max(e.x(), e.y());
}

// The pieces of every boundary with winding `depth` on their right and
// depth + 1 on their left.
std::vector<segment_t> pieces_at_depth(const split_input_t& in, int depth)
{
  std::vector<segment_t> kept;
  kept.reserve(in.edge_count());
  std::vector<hit_t> hits;
  for (std::size_t j = 0; j < in.polys.size(); ++j) {
    const poly_t& p = in.polys[j];
    const std::size_t n = p.size();
    vec_t<2> ray;
    int start_winding = 0;
    for (const hit_t& h : in.start_ray(j, ray))
      start_winding -= crossing_sign(direction_of(h.leaf->element), ray);

    int winding = start_winding;
    vec_t<2> c = p[n - 1];
    for (std::size_t k = 0; k < n; ++k) {
      const vec_t<2> e = p[k] - c;
      in.edge_hits(j, k, hits);
      for (const hit_t& h : hits) {
        if (winding == depth)
          kept.push_back({c, h.point});
        c = h.point;
        winding += crossing_sign(direction_of(h.leaf->element), e);
      }
      if (winding == depth)
        kept.push_back({c, p[k]});
      c = p[k];
    }
    KERFWORK_ASSERT(winding == start_winding);
  }
  return kept;
}

// Every piece of every boundary, turned so that the region covered an odd
// number of times lies on its left.
std::vector<segment_t> pieces_by_parity(const split_input_t& in)
{
  std::vector<segment_t> pieces;
  pieces.reserve(in.edge_count());
  std::vector<hit_t> hits;
  for (std::size_t j = 0; j < in.polys.size(); ++j) {
    const poly_t& p = in.polys[j];
    const std::size_t n = p.size();
    vec_t<2> ray;
    const int start_winding = static_cast<int>(in.start_ray(j, ray).size());
    int winding = start_winding;
    vec_t<2> c = p[n - 1];
    const auto emit = [&](const vec_t<2>& end) {
      pieces.push_back((winding & 1) ? segment_t{end, c} : segment_t{c, end});
      c = end;
    };
    for (std::size_t k = 0; k < n; ++k) {
      in.edge_hits(j, k, hits);
      for (const hit_t& h : hits) {
        emit(h.point);
        ++winding;
      }
      emit(p[k]);
    }
    KERFWORK_ASSERT((winding&1) == (start_winding&1));
  }
  return pieces;
}

polys_t joined(const polys_t& a, const polys_t& b)
{
  polys_t all;
  all.reserve(a.size() + b.size());
  all.insert(all.end(), a.begin(), a.end());
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

}  // namespace

polys_t split_polygons(polys_t polys, int depth)
{
  const double size = model_size(polys);
  // Without extent there is no area, and no jitter could separate anything.
  if (!(size > 0))
    return {};
  const split_input_t in(std::move(polys), size);
  return lines_to_polygons(pieces_at_depth(in, depth));
}

polys_t split_polygons_parity(polys_t polys, int /*depth*/)
{
  const double size = model_size(polys);
  if (!(size > 0))
    return {};
  const split_input_t in(std::move(polys), size);
  return lines_to_polygons_parity(pieces_by_parity(in));
}

polys_t polygon_union(const polys_t& polys) { return split_polygons(polys, 0); }

polys_t polygon_union(const polys_t& a, const polys_t& b) { return split_polygons(joined(a, b), 0); }

polys_t polygon_union_parity(const polys_t& polys) { return split_polygons_parity(polys, 0); }

polys_t polygon_intersection(const polys_t& a, const polys_t& b)
{
  if (a.empty() || b.empty())
    return {};
  return split_polygons(joined(a, b), 1);
}

polys_t polygon_difference(const polys_t& a, const polys_t& b)
{
  polys_t all = joined(a, b);
  for (std::size_t i = a.size(); i < all.size(); ++i)
    std::reverse(all[i].begin(), all[i].end());
  return split_polygons(std::move(all), 0);
}

}  // namespace kerfwork
