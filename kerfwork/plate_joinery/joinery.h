#pragma once
// The base of the plate joinery kinds: the plate set being joined and the
// fixed direction that decides symmetric cases.
#include "kerfwork/base/vec.h"
#include "kerfwork/plate_joinery/plate.h"

#include <memory>

namespace kerfwork::plate_joinery {

class joinery_t {
public:
  // Joins the plates of `plate_set` (shared: the kinds change its plates in
  // place and the caller reads the set afterwards).
  explicit joinery_t(std::shared_ptr<plate_set_t> plate_set);
  virtual ~joinery_t() = default;

  // The plate of a crossing join whose notch opens at the join's first end:
  // the plate that continues past an end notches from the other side; when
  // both plates end at both ends, generic_direction decides, the same way
  // every time. Assertions "!join->is_split() && join->is_x()" and
  // "plates.size() == 2"; data_error "joinery_t::notch_start: plate
  // continues on both sides of notch join" and "joinery_t::notch_start: both
  // plates continue on the same side of notch join".
  plate_ptr notch_start(const plate_join_ptr& join) const;

  std::shared_ptr<plate_set_t> plate_set;
  vec_t<3> generic_direction;
};

}  // namespace kerfwork::plate_joinery
