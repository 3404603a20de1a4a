/*
 * Turns each join that is not a crossing into a dowelled butt joint by collecting cutter solids
 * per plate, which the base class's cut then takes away. Construction splits the joins and settles
 * one owner per corner; the corner subtract later reads that table. The join subtract chooses a
 * female and a male plate and hands them to drill, which trims the female and gives one shared row
 * of cylinders to both. Dowel settings are read at each subtract, so they may change after
 * construction.
 */
#include "kerfwork/plate_joinery/dowel_joinery.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/plate_joinery/join_geometry.h"
#include "kerfwork/plate_joinery/plate_growing.h"

#include <cmath>
#include <numbers>
#include <ostream>

namespace kerfwork::plate_joinery {

namespace {

// Bounds that keep a dowel row and its cylinders finite in size.
constexpr double max_dowels = 100000;
constexpr int max_resolution = 100000;

box_t<1> faces_along(const plate_t& plate, const vec_t<3>& d)
{
  // Sorting the two face positions makes this work for either sign of d: min is the face met first
  // when moving along d.
  const double a = dot(plate.plane.o, d), b = dot(plate.plane.o + plate.height * plate.plane.n, d);
  return box_t<1>(std::min(a, b), std::max(a, b));
}

}  // namespace

polymesh_ptr dowel_t::mesh() const
{
  // The smallest axis component picks the helper vector, so the helper is never parallel to a unit
  // axis and the cross product cannot vanish. For axis (0, 0, 1) the tie goes to the later index:
  // e is (0, 1, 0), e1 is (-1, 0, 0) and e2 is (0, 1, 0).
  int smallest = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(axis[i]) <= std::abs(axis[smallest]))
      smallest = i;
  vec_t<3> e;
  e[smallest] = 1;
  const vec_t<3> e1 = normalized(cross(axis, e)), e2 = cross(e1, axis);
  const vec_t<2> middle(dot(center, e2), dot(center, e1));
  poly_t section;
  for (int i = 0; i < resolution; ++i) {
    // The section's corners lie on the circle, so its flats run slightly inside it: with 20 sides
    // they come within 0.988 of the radius.
    const double a = 2 * std::numbers::pi * i / resolution;
    section.push_back(middle + radius * vec_t<2>(std::cos(a), std::sin(a)));
  }
  // The columns keep the (e2, e1) order used for middle. Since e2 x e1 = axis, swapping them would
  // mirror the section against the plane's normal.
  mat_t<3, 2> axes;
  for (int i = 0; i < 3; ++i) {
    axes(i, 0) = e2[i];
    axes(i, 1) = e1[i];
  }
  // The base plane lies half a length behind center, which puts center in the middle of the prism.
  return plate_t(index, plane_t{center - length / 2 * axis, axis}, axes, length, {section}).mesh();
}

dowel_joinery_t::dowel_joinery_t(std::shared_ptr<plate_set_t> set) : nonflat_joinery_t(std::move(set))
{
  // Splitting has to come first, because choose_owner compares each crossing's ends with the
  // corner.
  plate_set->split_joins();
  for (const plate_corner_ptr& corner : plate_set->corners)
    choose_owner(corner);
}

void dowel_joinery_t::choose_owner(const plate_corner_ptr& corner)
{
  plate_join_ptr x;
  std::vector<plate_join_ptr> tees;
  for (const plate_join_ptr& join : corner->joins) {
    if (join->is_x()) {
      if (x)
        throw data_error("finger_joinery_t: multiple x joins incident on a corner");
      x = join;
    } else if (join->is_t())
      tees.push_back(join);
  }
  plate_ptr excluded;
  if (x) {
    const plate_ptr start = notch_start(x);
    excluded = x->ends[0] == corner.get() ? x->other(start.get()) : start;
  }
  plate_ptr best;
  // The excluded plate's -2 stays below this start value, so it can never win. Otherwise tees
  // outweigh ids: with plates 3 and 5 and one tee whose base is 3, plate 3 scores 200000 - 3 -
  // 10000 = 189997 and plate 5 scores 200000 - 5 + 2000 = 201995, so 5 owns the corner.
  double best_score = -1;
  for (const plate_ptr& plate : corner->plates) {
    double score = -2;
    if (plate != excluded) {
      score = 200000.0 - plate->id;
      for (const plate_join_ptr& tee : tees)
        score += tee->t_base() == plate ? -10000 : 2000;
    }
    if (score > best_score) {
      best_score = score;
      best = plate;
    }
  }
  owner[corner.get()] = best;
}

bool dowel_joinery_t::supports(const plate_join_ptr& join) const { return !join->is_split(); }

void dowel_joinery_t::subtract(const plate_corner_ptr& corner, meshes_t& meshes) const
{
  const auto found = owner.find(corner.get());
  // A corner without an entry has no keeper, so all its plates lose the square.
  const plate_ptr keeper = found == owner.end() ? nullptr : found->second;
  for (const plate_ptr& plate : corner->plates)
    if (plate != keeper)
      meshes[plate].push_back(plate_with_polygons(plate, {corner_box(corner, plate)})->mesh());
}

void dowel_joinery_t::subtract(const plate_join_ptr& join, meshes_t& meshes) const
{
  KERFWORK_ASSERT(supports(join));
  if (join->is_x()) {
    half_lap(join, meshes);
    return;
  }
  const std::vector<plate_ptr> plates = join->unique_plates();
  KERFWORK_ASSERT(plates.size() == 2);
  plate_ptr female;
  if (join->is_t())
    female = join->t_base();
  else
    female = plates[1]->id > plates[0]->id ? plates[1] : plates[0];
  const plate_ptr male = join->other(female.get());
  KERFWORK_ASSERT(!join->middles.size());
  drill(join, female, male, meshes);
}

void dowel_joinery_t::drill(const plate_join_ptr& join, const plate_ptr& female, const plate_ptr& male,
                            meshes_t& meshes) const
{
  const box_t<1> interval = join_interval(join);
  // d is turned to the side on which the female does not end, so it runs from the male into the
  // female's body.
  vec_t<3> d = male->plane.n;
  if (plate_ends(join, female, d))
    d = -d;

  const box_t<1> strip = join_strip(join, female);
  const poly_t back = rotated_box_polygon(normalized(join_direction(join, female)),
                                          box_t<2>({interval.min.x(), strip.min.x()},
                                                   {interval.max.x(), strip.max.x()}));
  // This trim is recorded before the room for dowels is known, which is why a join without dowels
  // still becomes a butt joint.
  meshes[female].push_back(plate_with_polygons(female, {back})->mesh());

  // Checked before any arithmetic: a NaN density would otherwise fail the wanted > 0 test and pass
  // for a join without room.
  for (double v : {dowel_length, dowel_diameter, dowel_density, dowel_depth})
    if (!std::isfinite(v))
      throw data_error("dowel_joinery_t: dowel settings must be finite numbers");
  const double len = std::max(interval.max.x() - interval.min.x(), 0.0);
  const double e_good = 2.5 * dowel_diameter;
  // At dowel_depth 0 this is the dowel's reach beyond the male with 5% to spare, plus one radius.
  // With the default settings and a male 0.75 high it is 0.0625 + 1.05 * 1.25 = 1.375, well above
  // e_good = 0.3125.
  const double e_coll = 0.5 * dowel_diameter + 1.05 * (dowel_length - male->height);
  const double margin = std::max(e_good, e_coll);
  const double lo = interval.min.x() + margin, hi = interval.max.x() - margin;
  const double usable = hi > lo ? hi - lo : 0.0;
  const double wanted = std::ceil(usable * dowel_density);
  // A density of zero or less ends here too.
  if (!(wanted > 0)) {
    log_out() << "warning: dowel_joinery_t: join has no room for any dowels\n"
              << format("  join has length %g\n", len)
              << format("  dowel centers should be at least 2.5*(dowel_diameter %g) = %g from the ends for good "
                        "measure\n",
                        dowel_diameter, e_good)
              << format("  dowel centers should be at least .5*(dowel_diameter %g) + 1.05*(dowel_length %g - "
                        "male_height %g) = %g away from the ends to avoid collisions\n",
                        dowel_diameter, dowel_length, male->height, e_coll)
              << format("  length remaining for dowels = %g", len - 2 * margin) << std::endl;
    return;
  }
  // The row runs through the middle of the female's thickness, so this limit leaves at least one
  // diameter of wood on either side.
  if (3 * dowel_diameter > female->height)
    throw data_error(format("dowel_joinery_t: plate is too thin for dowels: female height %g < %g = "
                            "3*(dowel_diameter %g)",
                            female->height, 3 * dowel_diameter, dowel_diameter));
  // Keeps at least a fifth of the dowel's length in the female: a 2 inch dowel at depth 0 allows a
  // male up to 1.6 high.
  if (dowel_depth + 0.8 * dowel_length < male->height)
    throw data_error(format("dowel_joinery_t: plate is too thick for dowels: %g = dowel_depth %g + "
                            ".8*(dowel_length %g) < %g",
                            dowel_depth + 0.8 * dowel_length, dowel_depth, dowel_length, male->height));
  // Must precede the cast below, since converting a double beyond int's range is undefined.
  if (!(wanted <= max_dowels))
    throw data_error("dowel_joinery_t: too many dowels on a join");
  if (dowel_resolution < 3 || dowel_resolution > max_resolution)
    throw data_error("dowel_joinery_t: dowel_resolution must be between 3 and 100000");

  const int n = static_cast<int>(wanted);
  // Two or more dowels run from lo to hi inclusive. An interval of 10 with margin 1.375 has 7.25
  // usable, so density 1 gives 8 dowels spaced 7.25 / 7 = 1.036 apart.
  const double first = n == 1 ? (lo + hi) / 2 : lo;
  const double spacing = n >= 2 ? usable / (n - 1) : 0.0;
  const vec_t<3> n_f = female->plane.n;
  const double c_f = faces_along(*female, n_f).center().x();
  // The dowel starts dowel_depth inside the male's far face and runs along d into the female.
  const double c_d = faces_along(*male, d).min.x() + dowel_depth + dowel_length / 2;
  const vec_t<3> axis = normalized(join->axis);
  auto row = std::make_shared<polymesh_t>();
  for (int i = 0; i < n; ++i) {
    dowel_t dowel;
    dowel.index = dowel_count++;
    // Adding the three coordinates like this relies on the join axis and both plate normals being
    // mutually perpendicular.
    dowel.center = (first + i * spacing) * axis + c_f * n_f + c_d * d;
    dowel.axis = d;
    dowel.length = dowel_length;
    dowel.radius = dowel_diameter / 2;
    dowel.resolution = dowel_resolution;
    row->merge(*dowel.mesh());
  }
  // Both lists hold the same mesh, so the holes line up; changing it in place would alter both
  // plates' cutters.
  meshes[male].push_back(row);
  meshes[female].push_back(row);
}

}  // namespace kerfwork::plate_joinery
