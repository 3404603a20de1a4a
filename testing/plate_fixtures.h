#pragma once
// Small plate solids for the plate tests: plates made from axis-aligned
// boxes, and polygon meshes of prisms extruded from a profile.
#include "kerfwork/geom/polygon.h"
#include "kerfwork/plate_joinery/plate.h"
#include "kerfwork/plate_joinery/plate_finding.h"
#include "testing/polymesh_fixtures.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kerfwork::test {

inline vec_t<3> unit_axis(int axis)
{
  vec_t<3> e;
  e[axis] = 1;
  return e;
}

// The rectangle of the box [lo, hi] across `axis`, in the plate's frame,
// counter-clockwise.
inline poly_t box_outline(const plate_t& plate, const vec_t<3>& lo, const vec_t<3>& hi, int axis)
{
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  poly_t outline;
  for (auto [a, b] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
    vec_t<3> p = lo;
    p[i] = a ? hi[i] : lo[i];
    p[j] = b ? hi[j] : lo[j];
    outline.push_back(plate.to_frame(p));
  }
  if (signed_poly_area(outline) < 0)
    std::reverse(outline.begin(), outline.end());
  return outline;
}

// The plate filling the box [lo, hi] whose thin direction is `axis`:
// normal +e_axis, bottom face at lo[axis].
inline plate_ptr box_plate(int id, const vec_t<3>& lo, const vec_t<3>& hi, int axis)
{
  const vec_t<3> n = unit_axis(axis);
  auto plate = std::make_shared<plate_t>(id, plane_t{lo, n}, plane_axes(n), hi[axis] - lo[axis], polys_t{});
  plate->polygons = {box_outline(*plate, lo, hi, axis)};
  return plate;
}

// The closed box [0, 10]^3 of six walls 1 thick, each reaching the full 10
// so that every two neighbours overlap at their edge; ids 0..5, walls of
// normal x, then y, then z.
inline plates_t box_walls()
{
  plates_t walls;
  for (int axis = 0; axis < 3; ++axis)
    for (double at : {0.0, 9.0}) {
      vec_t<3> lo(0, 0, 0), hi(10, 10, 10);
      lo[axis] = at;
      hi[axis] = at + 1;
      walls.push_back(box_plate(static_cast<int>(walls.size()), lo, hi, axis));
    }
  return walls;
}

// The prism of the counter-clockwise (x, z) profile from y = 0 to y = depth,
// outward oriented: the face y = 0, the face y = depth, then one side per
// profile edge.
inline solid_t extruded(const poly_t& profile, double depth)
{
  solid_t s;
  const int n = static_cast<int>(profile.size());
  for (double y : {0.0, depth})
    for (const vec_t<2>& p : profile)
      s.points.push_back({p.x(), y, p.y()});
  std::vector<int> front, back;
  for (int i = 0; i < n; ++i) {
    front.push_back(i);
    back.push_back(2 * n - 1 - i);
  }
  s.faces = {{front}, {back}};
  for (int i = 0; i < n; ++i) {
    const int next = (i + 1) % n;
    s.faces.push_back({{next, i, n + i, n + next}});
  }
  return s;
}

// A cuboid [0, x] x [0, y] x [0, z].
inline solid_t cuboid(double x, double y, double z) { return extruded({{0, 0}, {x, 0}, {x, z}, {0, z}}, y); }

// The L of a horizontal slab (x in [0, 10], z in [0, 1]) and a vertical slab
// standing on its left end (x in [0, 1], z in [1, 10]), 10 deep.
inline solid_t l_solid() { return extruded({{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 10}, {0, 10}}, 10); }

}  // namespace kerfwork::test
