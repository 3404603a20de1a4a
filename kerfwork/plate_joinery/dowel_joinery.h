#pragma once
// Dowel joinery: butt joints held by rows of cylindrical dowels. At every
// join one plate (the female) is cut back to the face of the other (the
// male), and the dowels drill through the male into the female's end;
// crossings get a half-lap. The pieces come from nonflat_joinery_t::cut.
#include "kerfwork/plate_joinery/dovetail_joinery.h"

#include <memory>
#include <unordered_map>

namespace kerfwork::plate_joinery {

// One dowel: a cylinder of `resolution` sides about `axis` (unit) through
// `center`; lengths in inches.
struct dowel_t {
  int index = 0;
  vec_t<3> center;
  vec_t<3> axis;
  double length = 0;
  double radius = 0;
  int resolution = 0;

  // The cylinder as a closed prism tagged with `index`. Throws what the
  // polygon-mesh constructor throws (fewer than three sides).
  polymesh_ptr mesh() const;
};
using dowel_ptr = std::shared_ptr<dowel_t>;

class dowel_joinery_t : public nonflat_joinery_t {
public:
  // Splits every join of the set at its corners and chooses each corner's
  // owner (the plate that keeps the corner block): never the plate a
  // crossing's notch excludes at that end, preferably not the stem of the
  // corner's tees, then the lower id. data_error "finger_joinery_t: multiple
  // x joins incident on a corner"; errors of split_joins and notch_start
  // pass through.
  explicit dowel_joinery_t(std::shared_ptr<plate_set_t> plate_set);

  // Every join that is not split.
  bool supports(const plate_join_ptr& join) const override;
  // Every plate of the corner but its owner loses the corner's square.
  void subtract(const plate_corner_ptr& corner, meshes_t& meshes) const override;
  // Crossing: a half-lap. Otherwise the female (the stem of a tee, the
  // higher id of an L join) is cut back to the male's face, and
  // ceil(usable length x dowel_density) dowels, evenly spread between end
  // margins (one sits in the middle), drill both plates. A join without
  // room writes a warning of five lines to log_out() and stays a butt
  // joint. data_error "dowel_joinery_t: plate is too thin for dowels: ...",
  // "dowel_joinery_t: plate is too thick for dowels: ...", "dowel_joinery_t:
  // dowel settings must be finite numbers", "dowel_joinery_t: too many
  // dowels on a join" (beyond 100000) and "dowel_joinery_t: dowel_resolution
  // must be between 3 and 100000"; assertions "supports(join)",
  // "plates.size() == 2" and "!join->middles.size()". Numbers the dowels
  // on from the joinery's counter. Cost: linear in the dowels.
  void subtract(const plate_join_ptr& join, meshes_t& meshes) const override;

  double dowel_length = 2.0;
  double dowel_diameter = 0.125;
  double dowel_density = 1.0;
  double dowel_depth = 0.0;
  int dowel_resolution = 20;
  // Numbers the dowels in creation order; grows with every subtract.
  mutable int dowel_count = 0;
  std::unordered_map<const plate_corner_t*, plate_ptr> owner;

private:
  void choose_owner(const plate_corner_ptr& corner);
  void drill(const plate_join_ptr& join, const plate_ptr& female, const plate_ptr& male, meshes_t& meshes) const;
};

}  // namespace kerfwork::plate_joinery
