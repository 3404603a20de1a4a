#pragma once
// Plate joinery whose result stays flat plate outlines: the cut of every
// join, the face offsets that make cut plates grip, and the finger joinery's
// set-up (which plate owns each corner) and fingers. The finger cut is
// defined in finger_cutting.cpp, the offsets in flat_joinery_offset.cpp.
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

  // The shapes to take away from each plate, in the plate's frame; a plate
  // gets an entry with its first shape.
  using cuts_t = std::unordered_map<plate_ptr, polys_t>;

  // Cuts every join of the plate set (subtract, in the set's join order),
  // then replaces the outline of every plate that received shapes by the
  // outline minus the shapes (grown by 1e-6 of the outline's larger box
  // side so that shared edges cut cleanly), simplified at 1e-4. Plates
  // without shapes keep their outlines exactly. Every new outline is made
  // before the first is stored, so a throw (errors of subtract and of the
  // polygon operations) leaves every plate as it was. Cost: the subtracts,
  // then one polygon difference per plate.
  virtual void cut();

  // Whether this kind of joinery handles the join.
  virtual bool supports(const plate_join_ptr& join) const = 0;

  // Adds the shapes that cutting one join takes from its plates to `cuts`.
  virtual void subtract(const plate_join_ptr& join, cuts_t& cuts) const = 0;

  // Moves the side faces of the cut plates: faces that must grip (one plate
  // held in a slot of the other, found by rays from the contact) share
  // `fit_overlap` so that they overlap by it (a negative value leaves a
  // gap), faces resting on a top or bottom face stay, side faces touching
  // nothing move out by `free_face_offset`; then every plate's outline
  // becomes its moved top face. Lengths in inches. Deterministic (its own
  // generator, seeded 4719 at each call). Throws data_error: "flat_joinery_t::
  // offset: unable to find globally consistent set of offsets to get desired
  // overlap" for conflicting contacts, "flat_joinery_t::offset: intersection
  // region is not a box\n  region = ..." for a contact that is not made of
  // rectangles, "flat_joinery_t::offset: offsets must be finite numbers", and the assertions "d < 1e-3 || d > 1-1e-3", "box_area > 0",
  // "box.contains(v)", "ray_in.leaf", "goals[i]", "!factors.count(contacts[i]
  // [j])" and "face"; errors of the plate meshes pass through. On any throw
  // every plate keeps its outline. Cost: quadratic in the plates and in the
  // faces of each touching pair (the contacts), nine rays per contact
  // rectangle at most.
  void offset(double fit_overlap, double free_face_offset);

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

  // Divides the join's stretch between its end corners into alternating
  // fingers and records, for each finger, the rectangle that the plate not
  // owning it loses (across: the other plate's strip; stretched 1e-3 of the
  // height through the plate's edges). The end fingers also cover the end
  // corners and belong to the corners' owners. Count: one on a join whose
  // both ends are one corner, two halves on a crossing (the first for
  // notch_start's plate), otherwise finger_count, or the stretch over
  // finger_width rounded when finger_count is 0, at least 3, raised by one
  // when the end owners need it. data_error "finger_joinery: one of
  // finger_count and finger_width must be nonzero", "finger_joinery: too
  // many fingers on a join" beyond 100000 fingers (or for a width that gives
  // no number); assertions "supports(join)", "!join->middles.size()",
  // "plates.size() > 1", "plates.size() == 2", "n == 2", "start ==
  // forced_start", "n == 1" and the ones of the start rule. Cost: linear in
  // the fingers; `cuts` gains one rectangle per finger.
  void subtract(const plate_join_ptr& join, cuts_t& cuts) const override;

  int finger_count = 3;
  double finger_width = 0;
  std::unordered_map<const plate_corner_t*, plate_ptr> owner;
};

}  // namespace kerfwork::plate_joinery
