// The strings of the cores tool: a flood fill over the 2-D lattice nodes
// whose lines along the plane normal meet the mesh's bounding box.

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/lattice/cores.h"
#include "kerfwork/lattice/crystal.h"

#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <utility>

namespace kerfwork {

namespace {

using node_t = std::pair<int, int>;

std::uint64_t node_key(const node_t& n)
{
  return (std::uint64_t(std::uint32_t(n.first)) << 32) | std::uint32_t(n.second);
}

std::string too_many_strings()
{
  return format("core_strings: more than %d strings", max_fill_nodes);
}

// The part of v across the unit normal.
vec_t<3> across(const vec_t<3>& v, const vec_t<3>& unit_normal) { return v - dot(v, unit_normal) * unit_normal; }

// The fill would never end (every node's line meets the box when the lattice
// has no extent across the normal) or would outgrow the node limit: refuse
// both before anything is allocated. The box's shadow along the normal over
// the lattice cell's area is about the number of strings.
void check_lattice(const plane_t& plane, const box_t<3>& box, const vec_t<3>& a, const vec_t<3>& b)
{
  if (!is_finite(plane.o) || !is_finite(plane.n) || !is_finite(a) || !is_finite(b) || !is_finite(box.min) ||
      !is_finite(box.max))
    throw data_error("core_strings: the box, the plane and the lattice vectors must be finite");
  const vec_t<3> n = normalized(plane.n);
  const double cell = length(cross(across(a, n), across(b, n)));
  const vec_t<3> d = box.dims();
  const double shadow =
      d.y() * d.z() * std::abs(n.x()) + d.x() * d.z() * std::abs(n.y()) + d.x() * d.y() * std::abs(n.z());
  if (plane.n == vec_t<3>() || !(cell > 0))
    throw data_error("core_strings: the lattice vectors span no area across the plane normal");
  if (!(shadow / cell <= max_fill_nodes))
    throw data_error(too_many_strings());
}

}  // namespace

std::vector<segment3_t> core_strings(const plane_t& plane, const box_t<3>& box, const vec_t<3>& a,
                                     const vec_t<3>& b)
{
  std::vector<segment3_t> strings;
  if (box.empty())
    return strings;
  check_lattice(plane, box, a, b);
  const vec_t<3> origin = project_onto_plane(plane, box.center());
  const double e = 1e-6 * length(box.dims());
  std::unordered_set<std::uint64_t> visited;
  std::vector<node_t> stack{{0, 0}};
  while (!stack.empty()) {
    const auto [i, j] = stack.back();
    stack.pop_back();
    for (const node_t& next : {node_t(i + 1, j), node_t(i - 1, j), node_t(i, j + 1), node_t(i, j - 1)}) {
      if (visited.count(node_key(next)))
        continue;
      const vec_t<3> p = origin + double(next.first) * a + double(next.second) * b;
      const auto [t0, t1] = ray_box_intersection(p, p + plane.n, box);
      // A line along a face of the box gives no range (NaN): count it a miss.
      if (!(t0 <= t1))
        continue;
      if (strings.size() >= std::size_t(max_fill_nodes))
        throw data_error(too_many_strings());
      visited.insert(node_key(next));
      stack.push_back(next);
      strings.push_back({p + (t0 - e) * plane.n, p + (t1 + e) * plane.n});
    }
  }
  return strings;
}

}  // namespace kerfwork
