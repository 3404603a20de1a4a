#include "kerfwork/slicer/notched_fragments.h"

#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace kerfwork::slicer {

namespace {

// The first pair (i, j), i < j, of points of the loop that are not
// neighbours and lie closer than `tolerance`; (0, 0) when there is none.
std::pair<std::size_t, std::size_t> touching_points(const poly_t& loop, double tolerance)
{
  const std::size_t n = loop.size();
  std::vector<std::size_t> by_x(n);
  std::iota(by_x.begin(), by_x.end(), 0);
  std::sort(by_x.begin(), by_x.end(), [&](std::size_t a, std::size_t b) { return loop[a].x() < loop[b].x(); });
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n && loop[by_x[b]].x() - loop[by_x[a]].x() < tolerance; ++b) {
      const std::size_t i = std::min(by_x[a], by_x[b]), j = std::max(by_x[a], by_x[b]);
      const bool neighbours = j - i < 2 || (i == 0 && j == n - 1);
      if (!neighbours && length(loop[i] - loop[j]) < tolerance)
        return {i, j};
    }
  return {0, 0};
}

// A point of the loop lying on one of its edges that is not next to it (within
// `tolerance`): the edge's first point (it runs to the next) and the point on
// it nearest the one found. Edge n means none.
struct on_edge_t {
  std::size_t point, edge;
  vec_t<2> at;
};

on_edge_t point_on_edge(const poly_t& loop, double tolerance)
{
  const std::size_t n = loop.size();
  std::vector<std::size_t> by_x(n);
  std::iota(by_x.begin(), by_x.end(), 0);
  std::sort(by_x.begin(), by_x.end(), [&](std::size_t a, std::size_t b) { return loop[a].x() < loop[b].x(); });
  // Each edge looks at the points in its span along x, in that order; a
  // point tree hands it only those near it across too (a point that lies
  // within the tolerance of an edge lies within twice it of the edge's span
  // across), so that a long edge does not look at every point beside it.
  std::vector<std::size_t> rank(n);
  for (std::size_t r = 0; r < n; ++r)
    rank[by_x[r]] = r;
  const abb_tree_t<2, 0> points(loop);
  std::vector<const abb_leaf_t<2, 0>*> near;
  std::vector<std::size_t> span;
  for (std::size_t e = 0; e < n; ++e) {
    const vec_t<2>& a = loop[e];
    const vec_t<2>& b = loop[(e + 1) % n];
    const double lo = std::min(a.x(), b.x()) - tolerance, hi = std::max(a.x(), b.x()) + tolerance;
    const double across = 2 * tolerance;
    near.clear();
    points.query_box(box_t<2>({lo, std::min(a.y(), b.y()) - across}, {hi, std::max(a.y(), b.y()) + across}), near);
    span.clear();
    for (const auto* leaf : near)
      span.push_back(rank[static_cast<std::size_t>(leaf->index)]);
    std::sort(span.begin(), span.end());
    for (const std::size_t r : span) {
      const std::size_t i = by_x[r];
      // The edge's own points and their neighbours meet it anyway.
      if (i == e || i == (e + 1) % n || i == (e + n - 1) % n || i == (e + 2) % n)
        continue;
      const vec_t<2> d = b - a;
      const double l2 = dot(d, d);
      const vec_t<2> at = a + (l2 > 0 ? std::clamp(dot(loop[i] - a, d) / l2, 0.0, 1.0) : 0.0) * d;
      if (length(loop[i] - at) < tolerance)
        return {i, e, at};
    }
  }
  return {0, n, {}};
}

// The loop starting half way round, away from the point where it was cut,
// which lies on the boundary of the loop on its other side.
poly_t starting_half_way(const poly_t& loop)
{
  poly_t out(loop.begin() + loop.size() / 2, loop.end());
  out.insert(out.end(), loop.begin(), loop.begin() + loop.size() / 2);
  return out;
}

// The pairs of points of a loop that lie closer than the tolerance (the
// pairs touching_points looks for, neighbours or not), as point numbers.
// Cutting a loop apart keeps its points and their distances, so the pairs
// of a piece are those of its loop with both points in it: they are found
// once per loop rather than sorted out again for every piece.
using close_pairs_t = std::vector<std::pair<int, int>>;

close_pairs_t find_close_pairs(const poly_t& loop, const std::vector<int>& id, double tolerance)
{
  const std::size_t n = loop.size();
  std::vector<std::size_t> by_x(n);
  std::iota(by_x.begin(), by_x.end(), 0);
  std::sort(by_x.begin(), by_x.end(), [&](std::size_t a, std::size_t b) { return loop[a].x() < loop[b].x(); });
  close_pairs_t pairs;
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n && loop[by_x[b]].x() - loop[by_x[a]].x() < tolerance; ++b)
      if (length(loop[by_x[a]] - loop[by_x[b]]) < tolerance)
        pairs.emplace_back(id[by_x[a]], id[by_x[b]]);
  return pairs;
}

// A piece of a loop on its way through the cutting: its points, each one's
// number (its place in the loop, or a new number for a point put into an
// edge) and the close pairs among them.
struct piece_t {
  poly_t points;
  std::vector<int> id;
  close_pairs_t pairs;
  bool was_cut = false;
};

// What touching_points answers for the piece, from its close pairs: the sort
// along x meets first the point of smallest x that has a partner which is not
// its neighbour, and pairs it with that partner of smallest x. Where either
// is tied along x the order of the sort decides, and the sort itself is run.
// `at` holds each point's place in the piece, by number.
std::pair<std::size_t, std::size_t> touching_pair(const piece_t& piece, std::vector<std::size_t>& at,
                                                  double tolerance)
{
  const std::size_t n = piece.points.size();
  for (std::size_t k = 0; k < n; ++k)
    at[static_cast<std::size_t>(piece.id[k])] = k;
  const auto place = [&](int id) { return at[static_cast<std::size_t>(id)]; };
  const auto apart = [&](std::size_t p, std::size_t q) {
    const std::size_t i = std::min(p, q), j = std::max(p, q);
    return !(j - i < 2 || (i == 0 && j == n - 1));
  };
  // The first point along x.
  std::size_t first = n;
  bool tied = false;
  for (const auto& [u, v] : piece.pairs) {
    const std::size_t p = place(u), q = place(v);
    if (!apart(p, q))
      continue;
    for (const std::size_t r : {p, q}) {
      if (first == n || piece.points[r].x() < piece.points[first].x()) {
        first = r;
        tied = false;
      } else if (r != first && piece.points[r].x() == piece.points[first].x()) {
        tied = true;
      }
    }
  }
  if (first == n)
    return {0, 0};
  if (tied)
    return touching_points(piece.points, tolerance);
  // Its partner first along x.
  std::size_t partner = n;
  for (const auto& [u, v] : piece.pairs) {
    const std::size_t p = place(u), q = place(v);
    if ((p != first && q != first) || !apart(p, q))
      continue;
    const std::size_t r = p == first ? q : p;
    if (partner == n || piece.points[r].x() < piece.points[partner].x()) {
      partner = r;
      tied = false;
    } else if (r != partner && piece.points[r].x() == piece.points[partner].x()) {
      tied = true;
    }
  }
  if (tied)
    return touching_points(piece.points, tolerance);
  return {std::min(first, partner), std::max(first, partner)};
}

// The piece's points [from, to) (cyclically: to may pass n) as a piece of
// their own, with the close pairs that have both points in it.
piece_t sub_piece(const piece_t& piece, const std::vector<std::size_t>& at, std::size_t from, std::size_t to)
{
  const std::size_t n = piece.points.size();
  piece_t out;
  out.was_cut = true;
  out.points.reserve(to - from);
  out.id.reserve(to - from);
  for (std::size_t k = from; k < to; ++k) {
    out.points.push_back(piece.points[k % n]);
    out.id.push_back(piece.id[k % n]);
  }
  const auto inside = [&](int id) {
    const std::size_t k = at[static_cast<std::size_t>(id)];
    return (k >= from && k < to) || k + n < to;
  };
  for (const auto& pair : piece.pairs)
    if (inside(pair.first) && inside(pair.second))
      out.pairs.push_back(pair);
  return out;
}

// Whether the loop is narrower on average (twice its area over its length
// round) than `tolerance`: a spike out and back whose sides lie nearer than
// that everywhere, though its tip has points farther apart. In a loop of
// three or four points every point is next to every edge, so the search for
// a point on an edge does not cut such a spike down to nothing.
bool encloses_nothing(const poly_t& loop, double tolerance)
{
  return 2 * std::abs(signed_poly_area(loop)) <= tolerance * poly_perimeter(loop);
}

// Appends the fragments of one loop, cutting it where it meets itself.
bool cut_loop(const poly_t& loop, double tolerance, polys_t& out)
{
  bool cut = false;
  std::vector<int> numbers(loop.size());
  std::iota(numbers.begin(), numbers.end(), 0);
  std::vector<std::size_t> at(loop.size());
  std::vector<piece_t> pending;
  pending.push_back({loop, numbers, {}, false});
  pending.back().pairs = find_close_pairs(loop, numbers, tolerance);
  while (!pending.empty()) {
    piece_t piece = std::move(pending.back());
    pending.pop_back();
    poly_t& fragment = piece.points;
    if (fragment.size() < 3)
      continue;
    const auto [i, j] = touching_pair(piece, at, tolerance);
    if (i == j) {
      // A point on an edge touches the edge's point nearest it: put that
      // point into the edge, and the loop meets itself at two points.
      const on_edge_t touch = point_on_edge(fragment, tolerance);
      if (touch.edge < fragment.size()) {
        cut = true;
        fragment.insert(fragment.begin() + touch.edge + 1, touch.at);
        piece.id.insert(piece.id.begin() + touch.edge + 1, static_cast<int>(at.size()));
        at.push_back(0);
        piece.pairs = find_close_pairs(fragment, piece.id, tolerance);
        piece.was_cut = true;
        pending.push_back(std::move(piece));
        continue;
      }
      if (!piece.was_cut)
        out.push_back(std::move(fragment));
      else if (!encloses_nothing(fragment, tolerance))
        out.push_back(starting_half_way(fragment));
      continue;
    }
    cut = true;
    const std::size_t n = fragment.size();
    pending.push_back(sub_piece(piece, at, j, n + i));
    pending.push_back(sub_piece(piece, at, i, j));
  }
  return cut;
}

}  // namespace

polys_t cut_touching_loops(const polys_t& polys, double tolerance)
{
  polys_t out;
  bool cut = false;
  for (const poly_t& poly : polys)
    cut = cut_loop(poly, tolerance, out) || cut;
  return cut ? out : polys;
}

std::vector<polys_t> material_fragments(const polys_t& polys, double min_area, double tolerance)
{
  std::vector<std::pair<double, polys_t>> fragments;
  for (const auto& part : polygons_to_parts(cut_touching_loops(polys, tolerance), 0, 0, 0)) {
    const double area = signed_area(part->polygons);
    if (area > min_area)
      fragments.emplace_back(area, std::move(part->polygons));
  }
  std::stable_sort(fragments.begin(), fragments.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<polys_t> out;
  for (auto& fragment : fragments)
    out.push_back(std::move(fragment.second));
  return out;
}

}  // namespace kerfwork::slicer
