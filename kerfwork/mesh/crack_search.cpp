/*
 * Gathers candidates near an edge from a grid or a tree and puts each through the same test, which
 * keeps the best so far. The tree path reuses one result buffer between calls, so calls on one
 * object must not overlap.
 */
#include "kerfwork/mesh/crack_search.h"

#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/mesh/point_grid.h"

#include <algorithm>
#include <optional>

namespace kerfwork {

struct crack_search_t::state_t {
  std::optional<point_grid_t> grid;
  std::optional<abb_tree_t<3, 0>> tree;
  std::vector<const abb_tree_t<3, 0>::leaf_t*> found;
};

crack_search_t::crack_search_t(const std::vector<vec_t<3>>& points, double d, bool tree_order)
  : points_(points), state_(std::make_unique<state_t>())
{
  if (!tree_order)
    state_->grid = point_grid_t::build(points, d);
  // Also reached when the grid build gives nothing, so exactly one of the two exists afterwards.
  if (!state_->grid)
    state_->tree.emplace(points);
}

crack_search_t::~crack_search_t() = default;

int crack_search_t::find(int a, int b, const std::array<int, 3>& face, double d)
{
  const vec_t<3> p0 = points_[a], p1 = points_[b];
  const vec_t<3> reach(d, d, d);
  box_t<3> query(p0);
  query.extend(p1);

  int best = -1;
  double best_s = 0.0;
  const vec_t<3> dir = p1 - p0;
  const double dd = length_squared(dir);
  const auto consider = [&](int D) {
    if (D == face[0] || D == face[1] || D == face[2])
      return;
    // An edge of zero length takes t = 0, so distance is measured from p0 without dividing by
    // zero.
    const double t = dd > 0.0 ? dot(points_[D] - p0, dir) / dd : 0.0;
    const double s = length(points_[D] - (p0 + std::clamp(t, 0.0, 1.0) * dir));
    // The unclamped t is tested: on an edge from x = 0 to 10, a point at 10.5 has t = 1.05 and is
    // refused even when d = 1.
    if (s <= d && t >= -0.0001 && t <= 1.0001 && (best == -1 || s <= best_s)) {
      best = D;
      best_s = s;
    }
  };
  if (state_->grid) {
    state_->grid->for_each_in(query.min - reach, query.max + reach, consider);
  } else {
    state_->found.clear();
    state_->tree->query_box(box_t<3>(query.min - reach, query.max + reach), state_->found);
    for (const auto* leaf : state_->found)
      consider(leaf->index);
  }
  return best;
}

}  // namespace kerfwork
