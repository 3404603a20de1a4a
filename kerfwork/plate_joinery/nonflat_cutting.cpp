// The common driver of the joineries whose result is 3-D pieces: collect
// solid cutters per plate, then subtract them from each plate's prism.
#include "kerfwork/plate_joinery/dovetail_joinery.h"
#include "kerfwork/plate_joinery/join_geometry.h"
#include "kerfwork/plate_joinery/plate_growing.h"
#include "kerfwork/plate_joinery/polymesh_subtract.h"

namespace kerfwork::plate_joinery {

std::vector<polymesh_ptr> nonflat_joinery_t::cut() const
{
  // Cutters gather per plate across all corners and joins first, so each plate is subtracted from
  // once.
  meshes_t meshes;
  for (const plate_corner_ptr& corner : plate_set->corners)
    subtract(corner, meshes);
  // A join whose two ends are the same corner has no stretch of its own to cut.
  for (const plate_join_ptr& join : plate_set->joins)
    if (!join->is_single_corner())
      subtract(join, meshes);

  // Pieces follow the order of the plates; a plate without cutters gets an empty list and still
  // yields a piece.
  std::vector<polymesh_ptr> pieces;
  pieces.reserve(plate_set->plates.size());
  for (const plate_ptr& plate : plate_set->plates)
    pieces.push_back(subtract_polymeshes(plate->mesh(), meshes[plate]));
  return pieces;
}

void nonflat_joinery_t::half_lap(const plate_join_ptr& join, meshes_t& meshes) const
{
  const plate_ptr first = notch_start(join);
  const plate_ptr second = join->other(first.get());
  const double mid = join->box.center().x();
  // The cutter takes the plate's own plane and height, so it spans the full thickness.
  const auto lose = [&](const plate_ptr& plate, double lo, double hi) {
    const box_t<1> strip = join_strip(join, plate);
    const poly_t rect = rotated_box_polygon(normalized(join_direction(join, plate)),
                                            box_t<2>({lo, strip.min.x()}, {hi, strip.max.x()}));
    meshes[plate].push_back(plate_with_polygons(plate, {rect})->mesh());
  };
  // The plates lose opposite halves and meet at mid: for a box 0..10, the first loses 5..10 and
  // the second 0..5.
  lose(first, mid, join->box.max.x());
  lose(second, join->box.min.x(), mid);
}

}  // namespace kerfwork::plate_joinery
