// The dovetail joinery's cutters: who keeps each corner block, through
// dovetails at L joins, sliding dovetail keys at tees, half-laps at
// crossings.
#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/plate_joinery/dovetail_joinery.h"
#include "kerfwork/plate_joinery/join_geometry.h"
#include "kerfwork/plate_joinery/plate_growing.h"

#include <cmath>

namespace kerfwork::plate_joinery {

namespace {

// Swaps the ends as well as the signs so that min stays below max: [2, 5] becomes [-5, -2].
box_t<1> negated(const box_t<1>& box) { return box_t<1>(-box.max.x(), -box.min.x()); }

double box_length(const box_t<1>& box) { return box.empty() ? 0.0 : box.max.x() - box.min.x(); }

box_t<2> box_of(const box_t<1>& along, const box_t<1>& across)
{
  return box_t<2>({along.min.x(), across.min.x()}, {along.max.x(), across.max.x()});
}

// The region (in the x, y frame) extruded along `axis` over [lo, hi].
polymesh_ptr extrusion(const vec_t<3>& axis, const vec_t<3>& x, const vec_t<3>& y, const box_t<1>& span,
                       const polys_t& region)
{
  mat_t<3, 2> axes;
  for (int i = 0; i < 3; ++i) {
    axes(i, 0) = x[i];
    axes(i, 1) = y[i];
  }
  // The slab's origin lies on the line through the world origin along `axis`, so region
  // coordinates are plain dot products with x and y, the same measure thickness_along returns.
  // `axis` must be a unit vector for `span` to hold.
  const plate_t slab(0, plane_t{span.min.x() * axis, axis}, axes, span.max.x() - span.min.x(), region);
  return slab.mesh();
}

poly_t rectangle(const box_t<1>& xs, const box_t<1>& ys)
{
  return {{xs.min.x(), ys.min.x()}, {xs.max.x(), ys.min.x()}, {xs.max.x(), ys.max.x()}, {xs.min.x(), ys.max.x()}};
}

// The range of p . d over the plate's two faces (at its frame origin).
box_t<1> thickness_along(const plate_t& plate, const vec_t<3>& d)
{
  // Min and max are needed because d may run against the normal: offset 10 and height 3 then give
  // 10 and 7, returned as [7, 10].
  const double a = dot(plate.plane.o, d), b = dot(plate.plane.o + plate.height * plate.plane.n, d);
  return box_t<1>(std::min(a, b), std::max(a, b));
}

}  // namespace

// Cuts the corner block from the plates that don't keep it. With a join as owner both its plates
// keep the block, which leaves its shape to that join's own cut.
void dovetail_joinery_t::subtract(const plate_corner_ptr& corner, meshes_t& meshes) const
{
  const auto found = owner.find(corner.get());
  const std::shared_ptr<plate_or_join_t> who = found == owner.end() ? nullptr : found->second;
  KERFWORK_ASSERT(who);
  std::vector<plate_ptr> keep;
  if (const auto join = std::dynamic_pointer_cast<plate_join_t>(who)) {
    KERFWORK_ASSERT(!skip.count(join.get()));
    keep = join->unique_plates();
  } else {
    keep.push_back(std::dynamic_pointer_cast<plate_t>(who));
    KERFWORK_ASSERT(keep.back());
  }
  for (const plate_ptr& plate : corner->plates)
    if (std::find(keep.begin(), keep.end(), plate) == keep.end())
      meshes[plate].push_back(plate_with_polygons(plate, {corner_box(corner, plate)})->mesh());
}

void dovetail_joinery_t::subtract(const plate_join_ptr& join, meshes_t& meshes) const
{
  if (join->is_l())
    subtract_l(join, meshes);
  else if (join->is_t())
    subtract_t(join, meshes);
  else {
    KERFWORK_ASSERT(join->is_x());
    half_lap(join, meshes);
  }
}

// Plate b loses the tail shapes and plate a loses the overlap around them. Both cutters are built
// on plate a, so tails and sockets come from the same polygons.
void dovetail_joinery_t::subtract_l(const plate_join_ptr& join, meshes_t& meshes) const
{
  const double growth = 1e-6 * box_length(join->box);
  const plate_ptr a = tail_plates.at(join.get());
  const plate_ptr b = join->other(a.get());
  vec_t<2> u = normalized(join_direction(join, a));
  box_t<1> across = join_strip(join, a);
  KERFWORK_ASSERT(!join->middles.size());
  box_t<1> along = join_interval(join);
  // Tails start narrow at the side facing away from A's body.
  if (plate_ends(a, u, box_of(along, across), vec_t<2, int>(0, -1))) {
    // A half turn: negating u reverses both coordinates, so both ranges are negated to cover the
    // same region as before.
    u = -u;
    along = negated(along);
    across = negated(across);
  }

  const double slot = box_length(along) / tail_count;
  polys_t tails;
  for (int k = 0; k < tail_count; ++k) {
    const box_t<1> stretch(along.min.x() + k * slot, along.min.x() + (k + 1) * slot);
    tails.push_back(dovetail_tail(u, stretch, across, tail_slope, tail_width, min_neck_width, tail_depth));
  }
  meshes[b].push_back(plate_with_polygons(a, tails)->mesh());
  const polys_t overlap{rotated_box_polygon(u, box_of(along, across))};
  // The offset keeps the waste cut from a from sharing its outline with the sockets cut from b;
  // for a join 300 long it is 0.0003.
  meshes[a].push_back(
    plate_with_polygons(a, polygon_difference(overlap, polygons_offset(tails, growth, false)))->mesh());
}

void dovetail_joinery_t::subtract_t(const plate_join_ptr& join, meshes_t& meshes) const
{
  const double growth = 1e-6 * box_length(join->box);
  // The key has one cross-section over its whole length and goes in by sliding along the axis, so
  // both plates must end at the same end of the join. The check comes before the skipped case and
  // so binds those tees too.
  bool low = true, high = true;
  for (const plate_ptr& p : join->unique_plates()) {
    const vec_t<2> d = normalized(join_direction(join, p));
    const box_t<2> reach = box_of(join->box, join_strip(join, p));
    low = low && plate_ends(p, d, reach, vec_t<2, int>(-1, 0));
    high = high && plate_ends(p, d, reach, vec_t<2, int>(1, 0));
  }
  if (!low && !high)
    throw data_error("dovetail_joinery_t: T join doesn't reach the end of both plates in at least one direction");

  const plate_ptr stem = join->t_base();
  const plate_ptr through = join->other(stem.get());
  vec_t<3> z = normalized(join->axis);
  const vec_t<3> y = stem->plane.n;
  vec_t<3> x = cross(y, z);
  // As x was just computed from this product, the dot is its squared length: 1 only if the stem's
  // normal is perpendicular to the join's axis.
  KERFWORK_ASSERT(std::abs(dot(x, cross(y, z)) - 1) < 1e-8);
  box_t<1> box = join->box;
  std::vector<box_t<1>> sections = join_segments(join);
  // Turn the frame so that the stem's body lies on its +x side.
  if (plate_ends(stem, normalized(join_direction(join, stem)), box_of(join->box, join_strip(join, stem)),
                 vec_t<2, int>(0, 1))) {
    // A half turn about y keeps the frame right-handed; the ranges along z must change sign with
    // it.
    z = -z;
    x = -x;
    box = negated(box);
    for (box_t<1>& section : sections)
      section = negated(section);
  }
  const box_t<1> xs = thickness_along(*through, x), ys = thickness_along(*stem, y);
  const poly_t overlap = rectangle(xs, ys);

  // Without a key the stem is cut back over the full overlap and the through plate is left as it
  // is, a plain butt joint.
  if (skip.count(join.get())) {
    for (const box_t<1>& section : sections)
      meshes[stem].push_back(extrusion(z, x, y, section, {overlap}));
    return;
  }
  // The tail's base runs along y, whose left-hand perpendicular is -x, hence the negated xs: [5,
  // 8] goes in as [-8, -5].
  const poly_t key = dovetail_tail(vec_t<2>(0, 1), ys, negated(xs), tail_slope, tail_width, min_neck_width,
                                   t_tail_depth);
  meshes[through].push_back(extrusion(z, x, y, box, {key}));
  meshes[stem].push_back(
    extrusion(z, x, y, box, polygon_difference({overlap}, polygons_offset({key}, growth, false))));
}

}  // namespace kerfwork::plate_joinery
