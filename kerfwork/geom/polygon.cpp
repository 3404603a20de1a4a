/*
 * Measures polygons by walking their edges, mostly through edge(poly, j), which ends at point j,
 * so that edge 0 is the closing one. Areas and centroids sum signed cross products, which lets
 * clockwise holes subtract by themselves. Inside tests keep the parity of crossings towards a far
 * point, and the signed distances turn that parity into a sign. The self-crossing tests draw
 * candidate pairs from a segment tree and rely on its leaf numbers matching the order of
 * polygon_edges. No state is kept between calls.
 */
#include "kerfwork/geom/polygon.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/segment.h"

#include <algorithm>
#include <cmath>

namespace kerfwork {

namespace {

// Start value of the distance minima, hence also the answer when there is no edge.
constexpr double far_distance = 1e10;

// The point count without a repeated closing point.
template <typename Poly>
std::size_t open_size(const Poly& poly)
{
  const std::size_t n = poly.size();
  // The n > 1 test keeps a lone point, which would otherwise equal itself and count as its own
  // repeat.
  return n > 1 && poly[n - 1] == poly[0] ? n - 1 : n;
}

// Crossing count parity of the segment a-b with the edges of one polygon.
bool odd_crossings(const poly_t& poly, const vec_t<2>& a, const vec_t<2>& b)
{
  bool odd = false;
  const std::size_t n = poly.size();
  for (std::size_t j = 0; j < n; ++j) {
    vec_t<2> x;
    // Only the answer 1 flips the parity; the self-intersection test below also accepts other
    // non-zero answers.
    if (segment_intersection(a, b, poly[j], poly[(j + n - 1) % n], x) == 1)
      odd = !odd;
  }
  return odd;
}

// Edge j of a polygon: (p[j-1], p[j]), the closing edge first.
template <typename Poly>
auto edge(const Poly& poly, std::size_t j)
{
  // Adding n before subtracting 1 keeps the unsigned index from wrapping at j = 0. A one-point
  // polygon yields a single zero-length edge.
  const std::size_t n = poly.size();
  return seg_t<Poly::value_type::size()>{poly[(j + n - 1) % n], poly[j]};
}

// Serves 2-D and 3-D loops alike, as edge takes the dimension from the point type.
template <typename Poly>
double distance_to_edges(const Poly& poly, const typename Poly::value_type& p)
{
  double best = far_distance;
  for (std::size_t j = 0; j < poly.size(); ++j)
    best = std::min(best, segment_distance(edge(poly, j), p));
  return best;
}

template <typename Polys, typename Point>
double distance_to_sets(const Polys& polys, const Point& p)
{
  double best = far_distance;
  for (const auto& poly : polys)
    best = std::min(best, point_polygon_distance(poly, p));
  return best;
}

// Replaces `best` by the closest point of the polygon's edges when that is
// strictly nearer than best_d2.
void closer_point(const poly_t& poly, const vec_t<2>& p, vec_t<2>& best, double& best_d2)
{
  for (std::size_t j = 0; j < poly.size(); ++j) {
    const vec_t<2> q = segment_closest_point(edge(poly, j), p);
    const double d2 = length_squared(q - p);
    // The strict test keeps the earlier edge on a tie. Because best and best_d2 belong to the
    // caller, the search can carry on from one polygon to the next.
    if (d2 < best_d2) {
      best_d2 = d2;
      best = q;
    }
  }
}

// The nearest pair between the points of `from` and the edges of `to`; writes
// the segment (from side first when from_first) when strictly nearer.
void nearest_vertex_edge(const poly_t& from, std::size_t nf, const poly_t& to, std::size_t nt, bool from_first,
                         double& best, segment_t& segment)
{
  for (std::size_t j = 0; j < nt; ++j) {
    // The modulus is the open count nt, not to.size(), so a repeated closing point adds no
    // zero-length edge.
    const segment_t e{to[(j + nt - 1) % nt], to[j]};
    for (std::size_t i = 0; i < nf; ++i) {
      const double d = segment_distance(e, from[i]);
      if (d < best) {
        best = d;
        const vec_t<2> q = segment_closest_point(e, from[i]);
        segment = from_first ? segment_t{from[i], q} : segment_t{q, from[i]};
      }
    }
  }
}

}  // namespace

double signed_poly_area(const poly_t& poly)
{
  const std::size_t n = poly.size();
  if (n == 0)
    return 0.0;
  const std::size_t m = open_size(poly);
  double sum = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    const vec_t<2>& a = poly[i];
    // Wraps by n while i stops at m: with a repeated closing point the last step ends on that
    // point, without one it returns to poly[0]. The unit square (0,0), (1,0), (1,1), (0,1) sums 0
    // + 1 + 1 + 0 = 2, area 1.
    const vec_t<2>& b = poly[(i + 1) % n];
    sum += a.x() * b.y() - a.y() * b.x();
  }
  return sum / 2;
}

double signed_area(const polys_t& polys)
{
  double sum = 0.0;
  for (const poly_t& poly : polys)
    sum += signed_poly_area(poly);
  return sum;
}

double poly_area(const poly_t& poly) { return std::abs(signed_poly_area(poly)); }

double polys_area(const polys_t& polys) { return std::abs(signed_area(polys)); }

namespace {

// Adds the centroid moments of one polygon.
void centroid_sums(const poly_t& poly, double& cx, double& cy)
{
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const segment_t e = edge(poly, i);
    // Twice the signed area of the triangle from the origin to this edge; it is 0 for a
    // zero-length edge, so a repeated closing point does no harm here.
    const double k = e.p0.x() * e.p1.y() - e.p1.x() * e.p0.y();
    cx += k * (e.p0.x() + e.p1.x());
    cy += k * (e.p0.y() + e.p1.y());
  }
}

}  // namespace

vec_t<2> poly_centroid(const poly_t& poly)
{
  double cx = 0, cy = 0;
  centroid_sums(poly, cx, cy);
  // The sign of the area cancels the sign of the sums, so either orientation gives the same
  // centroid. For the unit square cx = 2 + 1 = 3 and a6 = 6, giving x = 0.5.
  const double a6 = 6 * signed_poly_area(poly);
  return {cx / a6, cy / a6};
}

vec_t<2> polys_centroid(const polys_t& polys)
{
  double cx = 0, cy = 0;
  // Sums over the whole set come before the one division, which weights each polygon by its signed
  // area.
  for (const poly_t& poly : polys)
    centroid_sums(poly, cx, cy);
  const double a6 = 6 * signed_area(polys);
  return {cx / a6, cy / a6};
}

double poly_perimeter(const poly_t& poly)
{
  double sum = 0.0;
  // A two-point polygon counts its length twice, out and back.
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const segment_t e = edge(poly, i);
    sum += length(e.p1 - e.p0);
  }
  return sum;
}

double polys_perimeter(const polys_t& polys)
{
  double sum = 0.0;
  for (const poly_t& poly : polys)
    sum += poly_perimeter(poly);
  return sum;
}

bool point_inside_polygon(const poly_t& poly, const vec_t<2>& p)
{
  return odd_crossings(poly, p, p + vec_t<2>(1e10, 1e11));
}

bool inside_polygons(const polys_t& polys, const vec_t<2>& p)
{
  const vec_t<2> far = p + vec_t<2>(1e10, 1e11);
  bool odd = false;
  // One parity runs over all loops: a point in a hole crosses outline and hole an odd number of
  // times each, which cancels to outside. Orientation plays no part.
  for (const poly_t& poly : polys)
    odd ^= odd_crossings(poly, p, far);
  return odd;
}

std::vector<polys_t> region_pieces(const polys_t& region)
{
  std::vector<std::size_t> outlines;
  for (std::size_t i = 0; i < region.size(); ++i)
    if (signed_poly_area(region[i]) > 0)
      outlines.push_back(i);
  std::vector<polys_t> pieces;
  // pieces[k] belongs to outlines[k]; the hole search below uses one index for both.
  for (const std::size_t o : outlines)
    pieces.push_back({region[o]});
  for (const poly_t& loop : region) {
    // The empty test must come first, as loop.front() is read below. Loops of zero area pass on
    // and are placed like holes.
    if (loop.empty() || signed_poly_area(loop) > 0)
      continue;
    // outlines.size() stands for "no outline found yet".
    std::size_t best = outlines.size();
    // The smallest containing outline wins, so islands keep their own holes: with outlines of area
    // 100 and 16 both around a hole, the hole goes to the one of 16.
    for (std::size_t k = 0; k < outlines.size(); ++k)
      if (point_inside_polygon(region[outlines[k]], loop.front()) &&
          (best == outlines.size() || poly_area(region[outlines[k]]) < poly_area(region[outlines[best]])))
        best = k;
    if (best < outlines.size())
      pieces[best].push_back(loop);
  }
  return pieces;
}

bool inside_polygon(const poly_t& a, const poly_t& b)
{
  if (a.empty())
    return false;
  const vec_t<2> far = a[0] + vec_t<2>(std::sin(1.0) * 1e6, std::cos(1.0) * 1e6);
  bool odd = false;
  const std::size_t n = b.size();
  for (std::size_t i = 0; i < n; ++i) {
    vec_t<2> x;
    if (segment_intersection(a[0], far, b[i], b[(i + 1) % n], x) == 1)
      odd = !odd;
  }
  return odd;
}

bool poly_self_intersects(const poly_t& poly)
{
  // With three edges or fewer, every pair is adjacent.
  const std::size_t n = poly.size();
  if (n < 4)
    return false;
  // Every non-adjacent pair of edges, found through the tree instead of the
  // quadratic double loop: part outlines run to tens of thousands of points.
  const std::vector<segment_t> edges = polygon_edges({poly});
  const abb_tree_t<2, 1> tree(edges);
  std::vector<const abb_leaf_t<2, 1>*> near;
  for (std::size_t b = 0; b < n; ++b) {
    near.clear();
    tree.query_box(bounding_box(edges[b]), near);
    for (const abb_leaf_t<2, 1>* leaf : near) {
      const std::size_t i = static_cast<std::size_t>(leaf->index);
      // Drops the edge itself, its successor and all earlier edges, so each pair is tested once,
      // from its lower index. Edges 0 and n - 1 share point n - 1 and are adjacent too.
      if (i < b + 2 || (b == 0 && i == n - 1))
        continue;
      vec_t<2> x;
      if (segment_intersection(edges[b].p0, edges[b].p1, edges[i].p0, edges[i].p1, x) != 0)
        return true;
    }
  }
  return false;
}

std::vector<std::pair<std::size_t, std::size_t>> poly_self_crossings(const poly_t& poly, double tolerance)
{
  std::vector<std::pair<std::size_t, std::size_t>> out;
  const std::size_t n = poly.size();
  if (n < 4)
    return out;
  const std::vector<segment_t> edges = polygon_edges({poly});
  const abb_tree_t<2, 1> tree(edges);
  std::vector<const abb_leaf_t<2, 1>*> near;
  const vec_t<2> reach(tolerance, tolerance);
  for (std::size_t b = 0; b < n; ++b) {
    near.clear();
    const box_t<2> box = bounding_box(edges[b]);
    // The box grows by the tolerance on every side; otherwise edges that are near but whose boxes
    // do not overlap would never become candidates.
    tree.query_box(box_t<2>(box.min - reach, box.max + reach), near);
    for (const abb_leaf_t<2, 1>* leaf : near) {
      const std::size_t i = static_cast<std::size_t>(leaf->index);
      if (i < b + 2 || (b == 0 && i == n - 1))
        continue;
      // Edge k runs from point k - 1 to point k.
      if (segments_meet(edges[b], edges[i], tolerance))
        out.emplace_back(std::minmax((b + n - 1) % n, (i + n - 1) % n));
    }
  }
  // Needed because candidates come in tree order, and because b = 0 is renumbered to n - 1: for n
  // = 6, b = 0 and i = 3 become 5 and 2, stored as (2, 5).
  std::sort(out.begin(), out.end());
  return out;
}

bool box_inside_polygons(const polys_t& polys, const box_t<2>& box)
{
  if (!inside_polygons(polys, box.min))
    return false;
  // The first corner is repeated at the end so that sides[s + 1] is valid for s = 3.
  const vec_t<2> sides[5] = {box.min, {box.max.x(), box.min.y()}, box.max, {box.min.x(), box.max.y()}, box.min};
  for (const poly_t& poly : polys)
    for (std::size_t u = 0; u < poly.size(); ++u) {
      const segment_t e = edge(poly, u);
      if (!bounding_box(e).intersects(box))
        continue;
      // Catches edges wholly inside the box, such as those of a small hole, which cross none of
      // its sides.
      if (box.contains(e.p0) || box.contains(e.p1))
        return false;
      for (int s = 0; s < 4; ++s) {
        vec_t<2> x;
        if (segment_intersection(e.p1, e.p0, sides[s], sides[s + 1], x) == 1)
          return false;
      }
    }
  return true;
}

double point_polygon_distance(const poly_t& poly, const vec_t<2>& p) { return distance_to_edges(poly, p); }

double point_polygon_distance(const std::vector<vec_t<3>>& poly, const vec_t<3>& p)
{
  return distance_to_edges(poly, p);
}

double point_polygons_distance(const polys_t& polys, const vec_t<2>& p) { return distance_to_sets(polys, p); }

double point_polygons_distance(const std::vector<std::vector<vec_t<3>>>& polys, const vec_t<3>& p)
{
  return distance_to_sets(polys, p);
}

double polygon_signed_distance(const poly_t& poly, const vec_t<2>& p)
{
  const double d = point_polygon_distance(poly, p);
  // With no edges the parity is even, so the result is the positive cap.
  return point_inside_polygon(poly, p) ? -d : d;
}

double polygon_signed_distance(const polys_t& polys, const vec_t<2>& p)
{
  const double d = point_polygons_distance(polys, p);
  // Inside a hole the parity is even, so the distance to the hole's edge is positive.
  return inside_polygons(polys, p) ? -d : d;
}

vec_t<2> polygon_closest_point(const poly_t& poly, const vec_t<2>& p)
{
  KERFWORK_ASSERT(poly.size() > 1);
  vec_t<2> best;
  // A squared distance, so the search reaches 1e5.
  double best_d2 = 1e10;
  closer_point(poly, p, best, best_d2);
  return best;
}

vec_t<2> polygons_closest_point(const polys_t& polys, const vec_t<2>& p)
{
  vec_t<2> best;
  double best_d2 = 1e10;
  for (const poly_t& poly : polys)
    closer_point(poly, p, best, best_d2);
  return best;
}

double polygon_distance(const poly_t& pa, const poly_t& pb, segment_t& segment)
{
  KERFWORK_ASSERT(pa.size() && pb.size());
  const std::size_t na = open_size(pa), nb = open_size(pb);
  double best = 1e20;
  // Boundaries that do not cross are nearest at a vertex of one of them, so vertices against
  // edges, both ways round, suffice. The second pass continues from the first one's best and
  // replaces it only when strictly nearer; the flag keeps the segment running from pa to pb.
  nearest_vertex_edge(pa, na, pb, nb, true, best, segment);
  nearest_vertex_edge(pb, nb, pa, na, false, best, segment);
  return best;
}

std::vector<segment_t> polygon_edges(const polys_t& polys)
{
  std::size_t count = 0;
  // Counts by the same rule as the loop below, so the reserve is exact.
  for (const poly_t& poly : polys)
    count += poly.size() >= 2 ? poly.size() : 0;
  std::vector<segment_t> edges;
  edges.reserve(count);
  for (const poly_t& poly : polys)
    if (poly.size() >= 2)
      for (std::size_t i = 0; i < poly.size(); ++i)
        edges.push_back(edge(poly, i));
  return edges;
}

std::shared_ptr<abb_tree_t<2, 1>> polygon_segment_tree(const polys_t& polys)
{
  // Leaves are numbered by position in polygon_edges, not by polygon and point.
  return std::make_shared<abb_tree_t<2, 1>>(polygon_edges(polys));
}

}  // namespace kerfwork
