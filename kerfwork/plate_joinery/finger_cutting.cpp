// Finger cutting: the cut every flat joinery kind shares, and the finger
// joinery's per-join layout of alternating fingers.
#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/line_fitting.h"
#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/plate_joinery/flat_joinery.h"
#include "kerfwork/plate_joinery/join_geometry.h"
#include "kerfwork/plate_joinery/plate_growing.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kerfwork::plate_joinery {

namespace {

// More fingers than this on one join is a runaway parameter, not a joint.
constexpr double max_fingers = 100000;

// The outline minus the shapes, grown a hair so that edges they share with
// the outline cut through instead of leaving slivers.
polys_t outline_without(const polys_t& outline, const polys_t& shapes)
{
  const box_t<2> box = bounding_box(outline);
  // An empty outline gives side 0 and hence no growth. For a 24 inch outline the growth is
  // 0.000024, less than the simplification tolerance.
  const double side = box.empty() ? 0.0 : std::max(box.dims().x(), box.dims().y());
  return simplify_polygons(polygon_difference(outline, polygons_offset(shapes, 1e-6 * side, false)), 0.0001);
}

// C++'s % keeps the sign of a negative operand, so -3 % 2 is -1; the shift turns that into 1.
int mod2(int x) { return ((x % 2) + 2) % 2; }

// The index (0 or 1) among `plates` of the owner of the corner; -1 without a
// corner or when neither plate owns it.
int end_owner(const finger_joinery_t& joinery, const plate_corner_t* corner, const std::vector<plate_ptr>& plates)
{
  if (!corner)
    return -1;
  const auto found = joinery.owner.find(corner);
  if (found == joinery.owner.end())
    return -1;
  for (int h = 0; h < 2; ++h)
    if (found->second == plates[h])
      return h;
  // A corner where more plates meet may belong to one outside this join; that end then puts no
  // demand on the finger order.
  return -1;
}

}  // namespace

void flat_joinery_t::cut()
{
  // No outline changes until all joins have been laid out, so each subtract sees the uncut plates
  // whatever the join order.
  cuts_t cuts;
  for (const plate_join_ptr& join : plate_set->joins)
    subtract(join, cuts);
  std::vector<std::pair<plate_ptr, polys_t>> outlines;
  for (const auto& [plate, shapes] : cuts)
    outlines.emplace_back(plate, outline_without(plate->polygons, shapes));
  for (auto& [plate, outline] : outlines)
    plate->polygons = std::move(outline);
}

void finger_joinery_t::subtract(const plate_join_ptr& join, cuts_t& cuts) const
{
  KERFWORK_ASSERT(supports(join));
  KERFWORK_ASSERT(!join->middles.size());
  const std::vector<plate_ptr> plates = join->unique_plates();
  KERFWORK_ASSERT(plates.size() > 1);

  const box_t<1> interval = join_interval(join);
  const double lo = interval.min.x();
  const double length = interval.empty() ? 0.0 : interval.max.x() - lo;

  const bool crossing = join->is_x();
  int n = 1;
  if (!join->is_single_corner()) {
    if (crossing) {
      n = 2;
    } else {
      if (finger_count == 0 && finger_width == 0.0)
        throw data_error("finger_joinery: one of finger_count and finger_width must be nonzero");
      // The width is divided by only when finger_count is 0, and then the check above has ruled
      // out a zero width. A length of 11 at width 3 gives floor(4.17) = 4 fingers.
      const double count = finger_count ? finger_count : std::floor(length / finger_width + 0.5);
      // Written as a negated comparison so that a NaN count is refused as well.
      if (!(count <= max_fingers))
        throw data_error("finger_joinery: too many fingers on a join");
      n = static_cast<int>(std::max(count, 3.0));
    }
  }

  const int owner0 = end_owner(*this, join->ends[0], plates);
  const int owner1 = end_owner(*this, join->ends[1], plates);
  int forced_start = 0;
  if (crossing) {
    KERFWORK_ASSERT(plates.size() == 2);
    forced_start = notch_start(join) != plates[0];
  }

  // Finger k goes to plate mod2(k + start), so start owns the first finger and mod2(start + n - 1)
  // the last. With n = 3, owner0 = 0 and owner1 = 1 the last finger would fall to plate 0, so n
  // becomes 4. With only owner1 = 0 known and n = 4, start is mod2(-3) = 1 and the last finger
  // falls to plate 0.
  int start = forced_start;
  if (owner0 >= 0) {
    start = owner0;
    KERFWORK_ASSERT(start % static_cast<int>(plates.size()) == owner0);
    if (owner1 >= 0 && mod2(start + n - 1) != owner1)
      ++n;
  } else if (owner1 >= 0) {
    start = mod2(owner1 - n + 1);
  }
  if (owner1 >= 0)
    KERFWORK_ASSERT((start + n - 1) % static_cast<int>(plates.size()) == owner1);
  // The owner table is public; owners that contradict the crossing's notch direction would change
  // n or start and stop here.
  if (crossing) {
    KERFWORK_ASSERT(n == 2);
    KERFWORK_ASSERT(start == forced_start);
  }
  if (join->is_single_corner())
    KERFWORK_ASSERT(n == 1);

  const double step = length / n;
  for (int k = 0; k < n; ++k) {
    // Inner borders use the same expression from both sides, so neighbouring fingers meet exactly.
    // With a box of 0 to 10, an interval of 0.75 to 9.25 and n = 4, the borders are 0, 2.875, 5,
    // 7.125 and 10.
    const double along_lo = k == 0 ? join->box.min.x() : lo + k * step;
    const double along_hi = k == n - 1 ? join->box.max.x() : lo + (k + 1) * step;
    const int keeper = mod2(k + start);
    for (int h = 0; h < 2; ++h) {
      if (h == keeper)
        continue;
      const plate_ptr& plate = plates[h];
      const vec_t<2> u = join_direction(join, plate);
      const box_t<1> across = join_strip(join, plate);
      const box_t<2> box({along_lo, across.min.x()}, {along_hi, across.max.x()});
      cuts[plate].push_back(rotated_box_polygon(u, extend_to_plate_ends(plate, u, box)));
    }
  }
}

}  // namespace kerfwork::plate_joinery
