/*
 * Decides which of two crossing plates comes first at a notch join. Where the plates end settles
 * it if either continues past the join; otherwise a comparison against a fixed direction does, so
 * the answer is repeatable.
 */
#include "kerfwork/plate_joinery/joinery.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/plate_joinery/join_geometry.h"

#include <utility>

namespace kerfwork::plate_joinery {

namespace {

int sign(double x) { return (x > 0) - (x < 0); }

}  // namespace

// No component of the direction is zero, so its dot product with a coordinate axis never vanishes.
joinery_t::joinery_t(std::shared_ptr<plate_set_t> plate_set)
    : plate_set(std::move(plate_set)), generic_direction(11, 13, 17)
{
}

plate_ptr joinery_t::notch_start(const plate_join_ptr& join) const
{
  KERFWORK_ASSERT(!join->is_split() && join->is_x());
  const std::vector<plate_ptr> plates = join->unique_plates();
  KERFWORK_ASSERT(plates.size() == 2);

  // ends[j][k]: plate j ends at the join's low (k = 0) or high (k = 1) end.
  bool ends[2][2];
  for (int j = 0; j < 2; ++j) {
    const box_t<1> strip = join_strip(join, plates[j]);
    const box_t<2> box({join->box.min.x(), strip.min.x()}, {join->box.max.x(), strip.max.x()});
    const vec_t<2> d = join_direction(join, plates[j]);
    ends[j][0] = plate_ends(plates[j], d, box, vec_t<2, int>(-1, 0));
    ends[j][1] = plate_ends(plates[j], d, box, vec_t<2, int>(1, 0));
    if (!ends[j][0] && !ends[j][1])
      throw data_error("joinery_t::notch_start: plate continues on both sides of notch join");
  }
  for (int k = 0; k < 2; ++k)
    if (!ends[0][k] && !ends[1][k])
      throw data_error("joinery_t::notch_start: both plates continue on the same side of notch join");
  // A plate continuing past the low end is returned itself; one continuing past the high end
  // yields the other plate. After the checks above, two continuing plates give the same answer.
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k)
      if (!ends[j][k])
        return plates[j ^ k];

  // Normals are turned to g's side, so their stored sign has no effect. Reversing the join axis
  // leaves both values alone but flips h, which swaps the chosen plate along with the ends.
  const vec_t<3>& g = generic_direction;
  const int h = sign(dot(join->axis, g));
  double value[2];
  for (int j = 0; j < 2; ++j) {
    const vec_t<3>& n = plates[j]->plane.n;
    value[j] = dot(cross(static_cast<double>(sign(dot(n, g))) * n, g), static_cast<double>(h) * join->axis);
  }
  return plates[(h < 0) ^ (value[1] > value[0])];
}

}  // namespace kerfwork::plate_joinery
