// Greedy convex decomposition with pockets: take the largest convex fan
// from edge (0, 1) that stays inside the outline, recurse on what it skips.
// Method: a greedy convex partition by inner diagonals, using only the
// outline's own vertices (the family of partitions in J. O'Rourke,
// "Computational Geometry in C", 2nd ed., 1998, section 2.5). Like the
// Hertel-Mehlhorn partition treated there it is not minimal; it is simple,
// and its pieces never overlap, which the coverage check relies on.

#include "kerfwork/layout/convex_decomposition.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/line_fitting.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/split_polygons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerfwork {

namespace {

constexpr int piece_limit = 8;

double cross2(const vec_t<2>& a, const vec_t<2>& b) { return a.x() * b.y() - a.y() * b.x(); }

int wrap(int i, int n) { return ((i % n) + n) % n; }

const vec_t<2>& at(const poly_t& poly, int i) { return poly[wrap(i, int(poly.size()))]; }

double turning_angle(const poly_t& poly, int i)
{
  const vec_t<2> a = at(poly, i) - at(poly, i - 1), b = at(poly, i + 1) - at(poly, i);
  return std::atan2(cross2(a, b), dot(a, b));
}

void erase_vertex(poly_t& poly, int i) { poly.erase(poly.begin() + wrap(i, int(poly.size()))); }

// Deletes the shallowest notches while their doubled triangle areas add up
// to less than a tenth of the area.
void fill_shallow_notches(poly_t& poly)
{
  double budget = 0.1 * std::abs(signed_poly_area(poly));
  while (poly.size() > 3) {
    const int n = int(poly.size());
    int best = -1;
    double best_h = 0;
    for (int i = 0; i < n; ++i) {
      const vec_t<2> a = at(poly, i) - at(poly, i - 1), b = at(poly, i + 1) - at(poly, i);
      const double h = -cross2(a, b);
      if (h >= 0 && h < budget && (best < 0 || h < best_h)) {
        best = i;
        best_h = h;
      }
    }
    if (best < 0)
      return;
    erase_vertex(poly, best);
    budget -= best_h;
  }
}

// Replaces the short edge b-c between two left turns by the corner where
// the lines a-b and c-d meet, the edge with the smallest detour first. The
// corner must lie ahead of b on the way from a and before c on the way to d:
// where the two turns add up to more than a half turn (the edge between the
// long sides of a thin wedge) the lines meet behind the edge, and that point
// would fold the outline over itself.
void restore_corners(poly_t& poly)
{
  while (poly.size() >= 4) {
    const int n = int(poly.size());
    double best_ratio = std::hypot(1.0, 0.2);
    int best = -1;
    vec_t<2> corner;
    for (int j = 0; j < n; ++j) {
      const vec_t<2>&a = at(poly, j), &b = at(poly, j + 1), &c = at(poly, j + 2), &d = at(poly, j + 3);
      if (cross2(b - a, c - b) < 0 || cross2(c - b, d - c) < 0)
        continue;
      vec_t<2> p;
      try {
        p = line_intersection(a, b, c, d);
      } catch (const degeneracy_error&) {
        continue;
      }
      if (dot(p - b, b - a) < 0 || dot(c - p, d - c) < 0)
        continue;
      const double ratio = (length(p - b) + length(c - p)) / length(c - b);
      if (ratio < best_ratio) {
        best_ratio = ratio;
        best = j;
        corner = p;
      }
    }
    if (best < 0)
      return;
    poly[wrap(best + 1, n)] = corner;
    erase_vertex(poly, best + 2);
  }
}

// The vertices of `poly` that the greedy convex piece from edge (0, 1)
// takes, in order.
std::vector<int> greedy_piece(const poly_t& poly)
{
  const int n = int(poly.size());
  std::vector<int> cur_list = {0, 1};
  for (int m = 2; m < n; ++m) {
    const int o = cur_list.back(), w = cur_list[cur_list.size() - 2];
    const vec_t<2>&qo = poly[o], &qw = poly[w], &qm = poly[m];
    if (cross2(qo - qw, qm - qo) >= 0 && cross2(qm - qo, poly[0] - qm) >= 0 &&
        cross2(poly[0] - qm, poly[1] - poly[0]) >= 0 && segment_inside_polygon(poly, o, m) &&
        segment_inside_polygon(poly, m, 0))
      cur_list.push_back(m);
  }
  KERFWORK_ASSERT(cur_list.size() >= 3);
  return cur_list;
}

// The piece without the vertices simplify_polygon(1e-4) drops. Its
// tolerance is relative to the piece's larger side, so on a thin piece (a
// strip of a thin part, a fan sliver of a noisy one) it drops vertices that
// carry a good share of the area, or a whole side: such a piece keeps its
// vertices, only exact repeats dropped, so the pieces still cover the
// outline.
poly_t clean_piece(const poly_t& piece)
{
  poly_t cleaned = simplify_polygon(piece, 1e-4);
  if (cleaned.size() >= 3 && signed_poly_area(cleaned) >= (1 - 1e-4) * signed_poly_area(piece))
    return cleaned;
  cleaned.clear();
  for (const vec_t<2>& p : piece)
    if (cleaned.empty() || !(p == cleaned.back()))
      cleaned.push_back(p);
  while (cleaned.size() > 1 && cleaned.front() == cleaned.back())
    cleaned.pop_back();
  return cleaned;
}

}  // namespace

void simplify_outline(poly_t& poly)
{
  fill_shallow_notches(poly);
  restore_corners(poly);
}

void convexDecompExperimental(const poly_t& outline, polys_t& out)
{
  const polys_t base = polygon_union(polys_t{outline});
  polys_t work = base;
  polys_t pieces;
  while (!work.empty()) {
    const poly_t poly = std::move(work.back());
    work.pop_back();
    KERFWORK_ASSERT(poly.size() >= 3);
    if (signed_poly_area(poly) <= 0)
      continue;
    const int n = int(poly.size());
    const std::vector<int> cur_list = greedy_piece(poly);
    poly_t piece;
    for (int i : cur_list)
      piece.push_back(poly[i]);
    pieces.push_back(std::move(piece));
    for (std::size_t k = 0; k < cur_list.size(); ++k) {
      const int i = cur_list[k], prev = k == 0 ? cur_list.back() : cur_list[k - 1];
      const int gap = wrap(i - prev, n);
      if (gap <= 1)
        continue;
      poly_t pocket;
      for (int j = 0; j <= gap; ++j)
        pocket.push_back(at(poly, prev + j));
      work.push_back(std::move(pocket));
    }
  }

  const std::size_t first_new = out.size();
  for (const poly_t& piece : pieces)
    for (poly_t& part : split_convex_polygon(piece, piece_limit))
      out.push_back(clean_piece(part));

  // The pieces are made of the outline's own vertices, cut along diagonals
  // that stay inside it, so they do not overlap and what they leave
  // uncovered is the difference of the areas. (A Boolean difference of
  // thousands of pieces that share their edges exactly is both slow and
  // fragile.)
  const polys_t made(out.begin() + std::ptrdiff_t(first_new), out.end());
  const double area = signed_area(base);
  const double uncovered = area - signed_area(made);
  for (const poly_t& c : made)
    KERFWORK_ASSERT(is_convex(c));
  KERFWORK_ASSERT(uncovered <= 1e-3*area);
}

polys_t split_convex_polygon(const poly_t& poly, int limit)
{
  KERFWORK_ASSERT(limit >= 3);
  const int n = int(poly.size());
  KERFWORK_ASSERT(n >= 3);
  const int count = (n + limit - 5) / (limit - 2);
  const int size = (count + n - 3) / count + 1;
  KERFWORK_ASSERT(size < limit);
  const int small = (size - 1) * count - n + 2;
  KERFWORK_ASSERT(0 <= small && small < count);
  polys_t pieces;
  int start = 1;
  for (int i = 0; i < count; ++i) {
    const int k = size + (i >= small ? 1 : 0);
    poly_t piece = {poly[0]};
    for (int j = 0; j <= k - 2; ++j)
      piece.push_back(poly[start + j]);
    pieces.push_back(std::move(piece));
    start += k - 2;
  }
  KERFWORK_ASSERT(start == n-1);
  return pieces;
}

bool segment_inside_polygon(const poly_t& poly, int k0, int k1)
{
  using std::max;
  using std::min;
  const int n = int(poly.size());
  KERFWORK_ASSERT(0 <= min(k0,k1) && max(k0,k1) < n);
  if (k1 == wrap(k0 + 1, n) || k0 == wrap(k1 + 1, n))
    return true;
  const vec_t<2> a = poly[k0] - at(poly, k0 - 1), b = at(poly, k0 + 1) - poly[k0], c = poly[k1] - poly[k0];
  if (std::atan2(cross2(a, c), dot(a, c)) <= std::atan2(cross2(a, b), dot(a, b)))
    return false;
  for (int i = 0; i < n; ++i) {
    const int j = wrap(i - 1, n);
    if (i == k0 || i == k1 || j == k0 || j == k1)
      continue;
    vec_t<2> hit;
    if (segment_intersection(poly[k0], poly[k1], poly[j], poly[i], hit) != 0)
      return false;
  }
  return true;
}

bool is_convex(const poly_t& poly)
{
  for (int i = 1; i <= int(poly.size()); ++i)
    if (turning_angle(poly, i) < -1e-6)
      return false;
  return true;
}

double min_turning_angle(const poly_t& poly)
{
  double least = 2 * std::numbers::pi;
  for (int i = 1; i <= int(poly.size()); ++i)
    least = std::min(least, turning_angle(poly, i));
  return least;
}

void print_points(std::ostream& out, poly_t::const_iterator first, poly_t::const_iterator last, char open,
                  char close, const char* separator)
{
  out << open;
  for (auto p = first; p != last; ++p)
    out << (p == first ? "" : separator) << *p;
  out << close;
}

void print_polygon_list(std::ostream& out, polys_t::const_iterator first, polys_t::const_iterator last, char open,
                        char close, const char* separator)
{
  out << open;
  for (auto poly = first; poly != last; ++poly) {
    if (poly != first)
      out << separator;
    print_points(out, poly->begin(), poly->end(), '[', ']', ", ");
  }
  out << close;
}

void print_box(std::ostream& out, const box_t<2>& box) { out << "BOX " << box.min << " " << box.max; }

}  // namespace kerfwork
