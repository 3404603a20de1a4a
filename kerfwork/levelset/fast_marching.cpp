// Fast marching on the sparse grid (Sethian's fast marching method with
// first-order upwind updates): values grow outward from fixed seeds in order
// of increasing distance. The front is a plain binary heap without
// decrease-key; an outdated entry is simply popped later and finds its cell
// already settled.

#include "kerfwork/base/assert.h"
#include "kerfwork/levelset/levelset.h"
#include "kerfwork/levelset/levelset_progress.h"

#include <algorithm>
#include <cmath>

namespace kerfwork {

using levelset_detail::progress;
using levelset_detail::range_text;

template <int sign>
double solve_two_sided(double h, double a, double b)
{
  if (h <= std::abs(a - b))
    return sign == 1 ? std::min(a, b) + h : std::max(a, b) - h;
  return (a + b + sign * std::sqrt(2 * h * h - (a - b) * (a - b))) / 2;
}

template <int sign>
double solve_three_sided(double h, const vec_t<3>& a)
{
  // Sorted by distance from zero in the marching direction: n0 and n1 the two
  // nearer values (in no particular order), far the farthest.
  const auto nearer = [](double x, double y) { return sign == 1 ? std::min(x, y) : std::max(x, y); };
  const auto farther = [](double x, double y) { return sign == 1 ? std::max(x, y) : std::min(x, y); };
  const double n0 = nearer(a[0], a[1]);
  const double n1 = nearer(a[2], farther(a[0], a[1]));
  const double far = farther(a[2], farther(a[0], a[1]));
  const double t = (n1 - far) * (n1 - far) + (n0 - n1) * (n0 - n1) + (far - n0) * (far - n0);
  // The three-sided solution would not go beyond the farthest neighbour.
  if (2 * ((n1 - far) * (far - n0) + h * h) < t)
    return solve_two_sided<sign>(h, n0, n1);
  return (n0 + n1 + far + sign * std::sqrt(3 * h * h - t)) / 3;
}

template double solve_two_sided<1>(double, double, double);
template double solve_two_sided<-1>(double, double, double);
template double solve_three_sided<1>(double, const vec_t<3>&);
template double solve_three_sided<-1>(double, const vec_t<3>&);

template <int sign>
vec_t<3> levelset_t::upwind_neighbours(const cell_t& c) const
{
  vec_t<3> result;
  for (int a = 0; a < 3; ++a) {
    double best = 1e50 * sign;
    for (int step : {-1, 1}) {
      cell_t n = c;
      n[a] += step;
      const auto it = grid.find(n);
      const double v = it == grid.end() ? 1e50 * sign : it->second;
      best = sign == 1 ? std::min(best, v) : std::max(best, v);
    }
    result[a] = best;
  }
  return result;
}

template <int sign>
double levelset_t::eikonal_update(const cell_t& c) const
{
  return solve_three_sided<sign>(grid_spacing, upwind_neighbours<sign>(c));
}

namespace {

struct front_entry_t {
  cell_t cell;
  double priority;
};

bool lower_priority(const front_entry_t& a, const front_entry_t& b) { return a.priority < b.priority; }

// v lies strictly on the near side of the limit.
template <int sign>
bool within(double v, double limit)
{
  return sign == 1 ? v < limit : v > limit;
}

// a is farther from zero than b in the marching direction.
template <int sign>
bool beyond(double a, double b)
{
  return sign == 1 ? a > b : a < b;
}

}  // namespace

template <int sign>
void levelset_t::march(const cell_set_t& seeds, double limit)
{
  // Clear the cells of the marching sign that are no seeds.
  std::vector<cell_t> stale;
  for (const auto& [cell, value] : grid)
    if (same_sign<sign>(value) && !seeds.count(cell))
      stale.push_back(cell);
  for (const cell_t& c : stale)
    grid.erase(c);

  progress(572, "marching<", sign, ">, grid size ", grid.size(), ", seed size ", seeds.size(), " up to max distance ",
           limit, " initial range ", range_text{value_range()});

  std::size_t updates = 0;
  std::vector<front_entry_t> front;
  for (const cell_t& s : seeds) {
    const auto git = grid.find(s);
    KERFWORK_ASSERT(git!=grid.end() && same_sign<sign>(git->second));
    for (int a = 0; a < 3; ++a)
      for (int step : {-1, 1}) {
        cell_t n = s;
        n[a] += step;
        if (grid.count(n))
          continue;
        const double v = eikonal_update<sign>(n);
        grid.emplace(n, v);
        ++updates;
        if (within<sign>(v, limit))
          front.push_back({n, -sign * v});
      }
  }
  if (front.size() > 1)
    std::make_heap(front.begin(), front.end(), lower_priority);
  progress(613, "initial front size: ", front.size());

  while (!front.empty()) {
    std::pop_heap(front.begin(), front.end(), lower_priority);
    const cell_t c = front.back().cell;
    front.pop_back();
    const double cur = grid.at(c);
    for (int a = 0; a < 3; ++a)
      for (int step : {-1, 1}) {
        cell_t n = c;
        n[a] += step;
        const auto it = grid.find(n);
        const bool stored = it != grid.end();
        if (stored && (!beyond<sign>(it->second, cur) || seeds.count(n)))
          continue;
        const double v = eikonal_update<sign>(n);
        if (stored && !beyond<sign>(it->second, v))
          continue;
        if (stored)
          it->second = v;
        else
          grid.emplace(n, v);
        ++updates;
        if (within<sign>(v, limit)) {
          front.push_back({n, -sign * v});
          std::push_heap(front.begin(), front.end(), lower_priority);
        }
      }
  }

  progress(668, "marched up to ", limit, " in ", updates, " updates, now ", grid.size(), " distance values, range ",
           range_text{value_range()});
}

template void levelset_t::march<1>(const cell_set_t&, double);
template void levelset_t::march<-1>(const cell_set_t&, double);
template double levelset_t::eikonal_update<1>(const cell_t&) const;
template double levelset_t::eikonal_update<-1>(const cell_t&) const;
template vec_t<3> levelset_t::upwind_neighbours<1>(const cell_t&) const;
template vec_t<3> levelset_t::upwind_neighbours<-1>(const cell_t&) const;

}  // namespace kerfwork
