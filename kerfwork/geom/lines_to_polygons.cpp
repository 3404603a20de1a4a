/*
 * Joins loose segments into loops or chains by pairing their ends and then walking the pairs. The
 * undirected functions share end_pairing_t: its constructor numbers the ends and builds the tree,
 * then pair_all or pair_within fills matches, and only then can the walk start, j ^ 1 crossing a
 * segment and matches leading into the next one. The parity function keeps tables of its own, next
 * and prev, because it joins ends to starts and ranks candidates by turn, not distance. In both
 * schemes a stack holds what has still to search, and whatever is displaced goes back on it.
 */
#include "kerfwork/geom/lines_to_polygons.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/abb_tree.h"

#include <algorithm>
#include <cfloat>

namespace kerfwork {

namespace {

// Stands for no partner yet, in squared distances as well as in turn scores, so any real candidate
// has to be below it to be accepted.
constexpr double unpaired = 1e30;

template <int D>
using point_tree_t = abb_tree_t<D, 0>;

template <int D>
box_t<D> box_around(const vec_t<D>& p, double r)
{
  return box_t<D>(p).thickened(r);
}

template <int D>
double largest_dimension(const box_t<D>& box)
{
  const vec_t<D> e = box.dims();
  double s = 0;
  for (int i = 0; i < D; ++i)
    s = std::max(s, e[i]);
  return s;
}

// End points 2k, 2k+1 of every segment, their tree and the mutual pairing.
template <int D>
struct end_pairing_t {
  std::vector<vec_t<D>> points;
  point_tree_t<D> tree;
  // Kept symmetric: matches[c] == g exactly when matches[g] == c, and -1 for an end without a
  // partner.
  std::vector<int> matches;
  // Squared distance to the partner, the same value at both ends of a pair.
  std::vector<double> distance;
  double size = 0;

  explicit end_pairing_t(const std::vector<seg_t<D>>& segments)
  {
    points.reserve(2 * segments.size());
    for (const seg_t<D>& s : segments) {
      points.push_back(s.p0);
      points.push_back(s.p1);
    }
    tree.init(points);
    size = largest_dimension(tree.bounding_box());
    matches.assign(points.size(), -1);
    distance.assign(points.size(), unpaired);
  }

  // Needs matches[c] >= 0. Only the partner's entries are reset and only the partner is queued;
  // those of c stay stale until the caller overwrites them with the new pair.
  void unpair(int c, std::vector<int>& stack)
  {
    const int partner = matches[c];
    matches[partner] = -1;
    distance[partner] = unpaired;
    stack.push_back(partner);
  }

  // One query of radius r around point c; a strictly closer candidate
  // displaces both current pairs.
  void search(int c, double r, std::vector<int>& stack, std::vector<const abb_leaf_t<D, 0>*>& near)
  {
    near.clear();
    tree.query_box(box_around(points[c], r), near);
    for (const abb_leaf_t<D, 0>* leaf : near) {
      const int g = leaf->index;
      // Leaves out c itself, which would win at distance 0, and the other end of its own segment,
      // which would close a segment on itself.
      if (g / 2 == c / 2)
        continue;
      const double d = length_squared(points[c] - points[g]);
      // Strictly closer than both present pairs: a tie keeps the pair that stands, so equally near
      // ends cannot displace one another forever.
      if (!(d < std::min(distance[c], distance[g])))
        continue;
      if (matches[c] >= 0)
        unpair(c, stack);
      if (matches[g] >= 0)
        unpair(g, stack);
      matches[c] = g;
      matches[g] = c;
      distance[c] = distance[g] = d;
    }
  }

  // Pairs each two points of different segments that lie exactly on one
  // another with no third point there: at distance 0 nothing displaces them,
  // so the search would pair them so, but it would first look at every point
  // within its reach, and where many cuts end within a hair of one point (a
  // plane passing that close to a vertex of many faces) that is all of them,
  // for each of them.
  void pair_coincident()
  {
    std::vector<int> order;
    order.reserve(points.size());
    // Non-finite points stay out, since a NaN coordinate would break the strict ordering that
    // std::sort requires.
    for (std::size_t i = 0; i < points.size(); ++i)
      if (is_finite(points[i]))
        order.push_back(static_cast<int>(i));
    const auto before = [&](int a, int b) {
      for (int i = 0; i < D; ++i)
        if (points[a][i] != points[b][i])
          return points[a][i] < points[b][i];
      return false;
    };
    std::sort(order.begin(), order.end(), before);
    for (std::size_t i = 0; i < order.size();) {
      std::size_t j = i + 1;
      while (j < order.size() && points[order[j]] == points[order[i]])
        ++j;
      // A run of one point gives b = a, which avoids reading past the end of order; the test for
      // exactly two below then rejects it.
      const int a = order[i], b = order[i + 1 < j ? i + 1 : i];
      if (j == i + 2 && a / 2 != b / 2) {
        matches[a] = b;
        matches[b] = a;
        distance[a] = distance[b] = 0;
      }
      i = j;
    }
  }

  // Searches from every point with a doubling radius; false when one stays
  // alone.
  bool pair_all()
  {
    pair_coincident();
    std::vector<int> stack;
    stack.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
      if (!(distance[i] == 0))
        stack.push_back(static_cast<int>(i));
    std::vector<const abb_leaf_t<D, 0>*> near;
    const double r0 = size * 1e-6;
    while (!stack.empty()) {
      const int c = stack.back();
      stack.pop_back();
      // With zero extent no search is made, so an end that is still alone makes the pairing fail.
      if (r0 < size)
        for (double r = r0; r < size; r *= 2) {
          search(c, r, stack, near);
          // A point paired meanwhile by another's search still gets one query at r0, which may
          // find it something closer, and then stops here.
          if (matches[c] >= 0)
            break;
        }
      if (matches[c] < 0)
        return false;
    }
    return true;
  }

  // Searches once from every point with the fixed radius r.
  void pair_within(double r)
  {
    // All points are queued, and displaced ones are pushed again. Ends that find nothing keep -1
    // and become the open ends of the polylines.
    std::vector<int> stack(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
      stack[i] = static_cast<int>(i);
    std::vector<const abb_leaf_t<D, 0>*> near;
    while (!stack.empty()) {
      const int c = stack.back();
      stack.pop_back();
      search(c, r, stack, near);
    }
  }
};

// The loops of the paired segments; with `agreement`, for each loop the
// length of its segments walked from p0 to p1 less the length walked back.
template <int D>
std::vector<std::vector<vec_t<D>>> pair_into_polygons(const std::vector<seg_t<D>>& segments,
                                                      std::vector<double>* agreement = nullptr)
{
  std::vector<std::vector<vec_t<D>>> result;
  if (segments.empty())
    return result;
  end_pairing_t<D> pairing(segments);
  if (!pairing.pair_all())
    throw data_error(
      "lines_to_polygons: failed to pair up points; input mesh must be nonmanifold or have a boundary");

  const std::vector<int>& matches = pairing.matches;
  std::vector<bool> visited(matches.size(), false);
  for (int start = 0; start < static_cast<int>(matches.size()); ++start) {
    KERFWORK_ASSERT(matches[start] >= 0);
    if (visited[start])
      continue;
    // Each walk marks both ends of every segment it passes, so the lowest unvisited index is
    // always a segment's p0.
    KERFWORK_ASSERT((start&1)==0);
    std::vector<vec_t<D>>& poly = result.emplace_back();
    double along = 0;
    visited[start] = true;
    poly.push_back(pairing.points[start]);
    // For A-B, C-B, C-A the ends 0 to 5 are A B C B C A, paired 1-3, 2-4 and 5-0. From 0 the walk
    // enters at 3 and then at 4, giving A, B, C, and 5 leads back to 0. The second segment is
    // entered at its odd end, so its length is subtracted from along.
    for (int j = start;;) {
      visited[j ^ 1] = true;
      if (agreement) {
        const seg_t<D>& s = segments[j / 2];
        along += (j & 1 ? -1 : 1) * length(s.p1 - s.p0);
      }
      j = matches[j ^ 1];
      visited[j] = true;
      if (j == start)
        break;
      poly.push_back(pairing.points[j]);
    }
    if (agreement)
      agreement->push_back(along);
  }
  return result;
}

template <int D>
std::vector<std::vector<vec_t<D>>> pair_into_polylines(const std::vector<seg_t<D>>& segments, double tolerance)
{
  std::vector<std::vector<vec_t<D>>> result;
  if (segments.empty())
    return result;
  end_pairing_t<D> pairing(segments);
  pairing.pair_within(pairing.size * tolerance);

  const std::vector<int>& matches = pairing.matches;
  const std::vector<vec_t<D>>& p = pairing.points;
  std::vector<bool> visited(matches.size(), false);
  for (int t = 0; t < static_cast<int>(matches.size()); ++t) {
    if (visited[t])
      continue;
    std::vector<vec_t<D>>& line = result.emplace_back();
    line.push_back(p[t]);
    visited[t] = true;
    bool open = false;
    for (int i = t;;) {
      visited[i ^ 1] = true;
      // Only the far end of each segment is added; the end it is entered at, which may lie
      // slightly off the previous point, is dropped.
      line.push_back(p[i ^ 1]);
      i = matches[i ^ 1];
      if (i == -1) {
        open = true;
        break;
      }
      visited[i] = true;
      if (i == t)
        break;
    }
    if (!open)
      continue;
    // Grow the chain from t's side as well.
    std::reverse(line.begin(), line.end());
    // After the reversal the line ends at p[t]. For B-C and A-B it was B, C, is now C, B, and
    // gains A here. The chain is already known to be open, so this walk must reach a -1.
    for (int j = matches[t]; j != -1; j = matches[j ^ 1]) {
      visited[j] = visited[j ^ 1] = true;
      line.push_back(p[j ^ 1]);
    }
  }
  return result;
}

// How far f turns into c: -1 full right, 1 straight on, 3 full left.
double turn_score(const segment_t& f, const segment_t& c)
{
  const vec_t<2> df = normalized(f.p1 - f.p0), dc = normalized(c.p1 - c.p0);
  const double d = dot(df, dc);
  // Heading along +x, a turn to -y scores 0, straight on 1 and a turn to +y 2. An exact reversal
  // has cross 0 and scores -1, so it ranks as the sharpest right.
  return cross(df, dc) > 0 ? 2 - d : d;
}

}  // namespace

polys_t lines_to_polygons(const std::vector<segment_t>& segments) { return pair_into_polygons(segments); }

std::vector<std::vector<vec_t<3>>> lines_to_polygons(const std::vector<segment3_t>& segments)
{
  return pair_into_polygons(segments);
}

polys_t lines_to_polygons_oriented(const std::vector<segment_t>& segments)
{
  std::vector<double> agreement;
  polys_t loops = pair_into_polygons(segments, &agreement);
  // Segments of length 3 walked forward and 4 and 5 walked back sum to -6, so the loop is
  // reversed; a sum of 0 leaves it alone. A reversed loop no longer begins at its lowest segment's
  // start.
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (agreement[i] < 0)
      std::reverse(loops[i].begin(), loops[i].end());
  return loops;
}

std::vector<poly_t> lines_to_polylines(const std::vector<segment_t>& segments, double tolerance)
{
  return pair_into_polylines(segments, tolerance);
}

std::vector<std::vector<vec_t<3>>> lines_to_polylines(const std::vector<segment3_t>& segments, double tolerance)
{
  return pair_into_polylines(segments, tolerance);
}

polys_t lines_to_polygons_parity(const std::vector<segment_t>& segments)
{
  polys_t result;
  const int count = static_cast<int>(segments.size());
  if (count == 0)
    return result;

  std::vector<vec_t<2>> starts(segments.size());
  double h_min = DBL_MAX;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    starts[k] = segments[k].p0;
    h_min = std::min(h_min, length(segments[k].p1 - segments[k].p0) / 2);
  }
  // Holds starts only, so a leaf's index is a segment number and an end can never be joined to
  // another end.
  const point_tree_t<2> tree(starts);
  const double r0 = std::min(largest_dimension(tree.bounding_box()) * 1e-6, h_min);

  std::vector<int> next(segments.size(), -1), prev(segments.size(), -1);
  std::vector<double> score(segments.size(), unpaired);
  std::vector<int> stack(segments.size());
  for (int k = 0; k < count; ++k)
    stack[k] = k;
  std::vector<const abb_leaf_t<2, 0>*> near;
  while (!stack.empty()) {
    const int f = stack.back();
    stack.pop_back();
    // False for r0 = 0, where doubling would never get past h_min and the loop would not end; the
    // segment then fails below.
    if (2 * r0 != r0)
      for (double r = r0; r <= h_min; r *= 2) {
        near.clear();
        tree.query_box(box_around(segments[f].p1, r), near);
        for (const abb_leaf_t<2, 0>* leaf : near) {
          const int c = leaf->index;
          if (c == f)
            continue;
          const double s = turn_score(segments[f], segments[c]);
          const int q = prev[c];
          // The candidate must beat both the successor f has and the claim of q, which holds c
          // now; an equal score changes nothing.
          if (!(s < std::min(score[f], q >= 0 ? score[q] : unpaired)))
            continue;
          // Within one scan f may move on to a better start. The one it gives up becomes free
          // again, and a segment it was taken from is already on the stack to search anew.
          if (next[f] >= 0)
            prev[next[f]] = -1;
          if (q >= 0) {
            next[q] = -1;
            score[q] = unpaired;
            stack.push_back(q);
          }
          next[f] = c;
          prev[c] = f;
          score[f] = s;
        }
        if (next[f] >= 0)
          break;
      }
    if (next[f] < 0)
      throw data_error(
        "lines_to_polygons_parity: failed to pair up points; input mesh must be nonmanifold or have a boundary");
  }

  const std::vector<int>& matches = next;
  std::vector<bool> visited(segments.size(), false);
  for (int start = 0; start < count; ++start) {
    KERFWORK_ASSERT(matches[start] >= 0);
    if (visited[start])
      continue;
    poly_t& poly = result.emplace_back();
    // Every segment has one successor and no two share one, so next is a permutation and the first
    // visited segment met is start itself.
    for (int k = start; !visited[k]; k = matches[k]) {
      visited[k] = true;
      poly.push_back(segments[k].p0);
    }
  }
  return result;
}

}  // namespace kerfwork
