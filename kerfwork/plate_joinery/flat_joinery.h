#pragma once
// Plate joinery whose result stays flat plate outlines, and the finger
// joinery's set-up: which plate owns each corner.
#include "kerfwork/geom/part.h"
#include "kerfwork/plate_joinery/assembly_steps.h"
#include "kerfwork/plate_joinery/joinery.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kerfwork::plate_joinery {

class flat_joinery_t : public joinery_t {
public:
  using joinery_t::joinery_t;

  // Whether this kind of joinery handles the join.
  virtual bool supports(const plate_join_ptr& join) const = 0;

  // One part per plate, in plate order: the outline grown by half the kerf,
  // labelled with the plate's place in the assembly order. Single-plate
  // steps are numbered from the last to the first (0, 1, ...); plates that
  // leave only in groups, or never, are numbered on after them in plate
  // order, so that no two parts share a number. The label is at least half
  // the plate's height (its stock thickness). data_error "flat_joinery_t::
  // parts: polygons are split into multiple components" when an outline
  // falls apart or vanishes. Cost: an offset and a grouping per plate.
  static std::vector<std::shared_ptr<part_t>> parts(const plates_t& plates, double kerf,
                                                    const std::vector<assembly_step_t>& steps);
};

class finger_joinery_t : public flat_joinery_t {
public:
  // Splits the set's joins at every corner on them and decides the owner of
  // each corner: at a crossing join's first end corner the plate whose notch
  // opens there (notch_start), at its second end the other plate; elsewhere
  // the corner's first plate. data_error "finger_joinery_t: multiple x joins
  // incident on a corner"; errors of split_joins and notch_start pass
  // through (the set stays split as far as it got).
  explicit finger_joinery_t(std::shared_ptr<plate_set_t> plate_set);

  // Every join that is not split (an opposite arm pair of two plates).
  bool supports(const plate_join_ptr& join) const override;

  int finger_count = 3;
  double finger_width = 0;
  std::unordered_map<const plate_corner_t*, plate_ptr> owner;
};

}  // namespace kerfwork::plate_joinery
