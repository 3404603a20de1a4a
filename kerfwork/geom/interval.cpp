/*
 * Does set arithmetic on lists of 1-D intervals and converts them to and from points on a line.
 * Union, intersection, difference and dilation all end in one sweep, which sorts interval ends as
 * +1 and -1 events and tracks how many intervals cover the current parameter. The depth at which
 * the sweep records boundaries selects the operation.
 */
#include "kerfwork/geom/interval.h"

#include "kerfwork/base/assert.h"

#include <algorithm>
#include <utility>

namespace kerfwork {

namespace {

double lo(const box_t<1>& i) { return i.min[0]; }
double hi(const box_t<1>& i) { return i.max[0]; }

// (parameter, change) events of every interval, sorted with ends first at
// equal parameters so that touching intervals stay apart.
std::vector<std::pair<double, int>> events_of(const intervals_t& a, const intervals_t& b)
{
  std::vector<std::pair<double, int>> events;
  events.reserve(2 * (a.size() + b.size()));
  for (const intervals_t* list : {&a, &b})
    for (const box_t<1>& i : *list) {
      events.emplace_back(lo(i), +1);
      events.emplace_back(hi(i), -1);
    }
  std::sort(events.begin(), events.end());
  return events;
}

}  // namespace

// Sorted parameters are paired in turn, so 5, 1, 3, 2 become [1, 2] and [3, 5]; an odd count would
// leave one without a partner.
intervals_t points_to_intervals(const std::vector<vec_t<2>>& points, const vec_t<2>& origin,
                                const vec_t<2>& direction)
{
  KERFWORK_ASSERT(!(points.size() & 1));
  std::vector<double> t(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    t[i] = dot(points[i] - origin, direction);
  std::sort(t.begin(), t.end());
  intervals_t result;
  result.reserve(t.size() / 2);
  for (std::size_t i = 0; i < t.size(); i += 2)
    result.emplace_back(t[i], t[i + 1]);
  return result;
}

// Keeps the stretches covered by more than depth_contour intervals. With contour 1, [0, 4] and [2,
// 6] take depth from -1 through 0 to 1 at 2 and back to 0 at 4, giving [2, 4].
intervals_t intervals_csg(const intervals_t& a, const intervals_t& b, int depth_contour)
{
  std::vector<double> boundaries;
  int depth = -depth_contour;
  for (const auto& [t, change] : events_of(a, b)) {
    if ((depth == 0 && change == 1) || (depth == 1 && change == -1))
      boundaries.push_back(t);
    depth += change;
  }
  const int count = static_cast<int>(boundaries.size());
  KERFWORK_ASSERT(!(count & 1));
  // Each interval adds one +1 and one -1, so the sweep must end at its starting depth.
  KERFWORK_ASSERT(depth == -depth_contour);
  intervals_t result;
  result.reserve(boundaries.size() / 2);
  for (std::size_t i = 0; i + 1 < boundaries.size(); i += 2)
    result.emplace_back(boundaries[i], boundaries[i + 1]);
  KERFWORK_ASSERT(count == 2*(int)result.size());
  return result;
}

intervals_t intervals_union(const intervals_t& a) { return intervals_csg(a, {}, 0); }

intervals_t intervals_union(const intervals_t& a, const intervals_t& b) { return intervals_csg(a, b, 0); }

// Coverage is counted over both lists together, so each list must be free of overlaps: [0, 2] and
// [1, 3] in a alone would yield [1, 2].
intervals_t intervals_intersection(const intervals_t& a, const intervals_t& b) { return intervals_csg(a, b, 1); }

// Intersects a with the gaps of b, which must be ascending and disjoint. For a = [0, 10] and b =
// [3, 4] the gaps are [-10, 3] and [4, 20], leaving [0, 3] and [4, 10].
intervals_t intervals_difference(const intervals_t& a, const intervals_t& b)
{
  if (a.empty())
    return a;
  const double span = hi(a.back()) - lo(a.front());
  intervals_t complement;
  complement.reserve(b.size() + 1);
  double from = lo(a.front()) - span;
  for (const box_t<1>& i : b) {
    complement.emplace_back(from, lo(i));
    from = hi(i);
  }
  complement.emplace_back(from, hi(a.back()) + span);
  return intervals_intersection(a, complement);
}

intervals_t intervals_negate(const intervals_t& a)
{
  intervals_t result;
  result.reserve(a.size());
  // Negation reverses order on the line, so walking backwards keeps an ascending list ascending.
  for (auto i = a.rbegin(); i != a.rend(); ++i)
    result.push_back(-*i);
  return result;
}

intervals_t intervals_dilate(const intervals_t& a, double x)
{
  intervals_t grown;
  grown.reserve(a.size());
  for (const box_t<1>& i : a)
    grown.emplace_back(lo(i) - x, hi(i) + x);
  // The union merges intervals that now overlap. A negative x can turn an interval inside out;
  // standing alone, its end then comes first and the sweep drops it.
  return intervals_union(grown);
}

double intervals_length(const intervals_t& a)
{
  double sum = 0;
  for (const box_t<1>& i : a)
    if (hi(i) >= lo(i))
      sum += hi(i) - lo(i);
  return sum;
}

// Undoes points_to_intervals for points on the line only if direction has unit length, since the
// parameters there are plain dot products.
std::vector<vec_t<2>> intervals_to_segments(const intervals_t& a, const vec_t<2>& origin,
                                            const vec_t<2>& direction)
{
  std::vector<vec_t<2>> points;
  points.reserve(2 * a.size());
  for (const box_t<1>& i : a) {
    points.push_back(origin + lo(i) * direction);
    points.push_back(origin + hi(i) * direction);
  }
  return points;
}

}  // namespace kerfwork
