#pragma once
// Plate joinery whose result is 3-D pieces, and the dovetail joinery's
// set-up: which tee joins get no dovetail, which plate or tee owns each
// corner, and which plate of each L join carries the tails.
#include "kerfwork/plate_joinery/joinery.h"
#include "kerfwork/plate_joinery/polymesh.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kerfwork::plate_joinery {

class nonflat_joinery_t : public joinery_t {
public:
  using joinery_t::joinery_t;
  // The solids to take away from each plate; a plate gets an entry with its
  // first cutter (or when cut looks it up).
  using meshes_t = std::unordered_map<plate_ptr, std::vector<polymesh_ptr>>;

  // Whether this kind of joinery handles the join.
  virtual bool supports(const plate_join_ptr& join) const = 0;
  // Adds the cutters of one corner (who keeps the block where three plates
  // meet) and of one join to `meshes`.
  virtual void subtract(const plate_corner_ptr& corner, meshes_t& meshes) const = 0;
  virtual void subtract(const plate_join_ptr& join, meshes_t& meshes) const = 0;

  // One closed piece per plate of the set, in plate order, tagged with the
  // plate's id: the plate's prism minus the cutters of every corner and of
  // every join that is not a single corner (subtract_polymeshes; a plate
  // without cutters keeps its plain prism). Changes nothing. Throws the
  // subtracts' and the mesh subtraction's data_error. Cost: one mesh
  // subtraction per plate.
  std::vector<polymesh_ptr> cut() const;

protected:
  // A crossing's half-lap: notch_start's plate loses the upper half of the
  // crossing along the axis, the other plate the lower half, each over the
  // other plate's strip.
  void half_lap(const plate_join_ptr& join, meshes_t& meshes) const;
};

class dovetail_joinery_t : public nonflat_joinery_t {
public:
  // Splits the set's joins at their corners (crossing and tee joins stay
  // whole) and takes the decisions: at a corner with a crossing, the tee
  // that does not hold the crossing's notch plate is skipped; at a corner of
  // several tees only the longest keeps its dovetail; a corner belongs to its
  // remaining tee, else to its crossing's notch plate, else to the plate
  // that is female in most of its L joins. An L join's tails go to the plate
  // that is not the through plate of a neighbouring tee, else to the plate of
  // lower score (its id, plus 10000 per tee it passes through). data_error
  // "dovetail_joinery_t: multiple x joins incident on a corner" and
  // "dovetail_joinery_t: x join has an interior corner"; assertions
  // "tees.size() == 2", "tees[0]->plates.contains(start) +
  // tees[1]->plates.contains(start) == 1", "tees.size() == 1",
  // "plates.size() == 2" and "females.size()" for corners the rules cannot
  // decide. The set stays split as far as it got.
  explicit dovetail_joinery_t(std::shared_ptr<plate_set_t> plate_set);

  // Every join.
  bool supports(const plate_join_ptr& join) const override;
  // Every plate of the corner that does not keep its block (the owner plate,
  // or both plates of the owner tee) loses the corner's square. Assertions
  // "owner", "!skip.count(join)" and "keep.back()".
  void subtract(const plate_corner_ptr& corner, meshes_t& meshes) const override;
  // L join: through dovetails, tail_count tails on the tail plate and their
  // sockets in the other (assertion "!join->middles.size()"). Tee: a sliding
  // key over the whole join, cut as a groove into the through plate and kept
  // by the stem, or a plain housing for a skipped tee; data_error
  // "dovetail_joinery_t: T join doesn't reach the end of both plates in at
  // least one direction" when the key could not slide out either way.
  // Crossing: a half-lap (assertion "join->is_x()" for any other join).
  // Errors of the join geometry pass through.
  void subtract(const plate_join_ptr& join, meshes_t& meshes) const override;

  // The corner's crossing join (the last one met), its tees and its other
  // joins, in list order; joins in `skip` are left out.
  void classify_joins(const std::vector<plate_join_ptr>& joins, plate_join_ptr& x, std::vector<plate_join_ptr>& tees,
                      std::vector<plate_join_ptr>& others) const;

  int tail_count = 2;
  double tail_slope = 7.0;
  double tail_width = 0.7;
  double min_neck_width = 0.3;
  double tail_depth = 1.0;
  double t_tail_depth = 0.5;
  // A corner's owner: a plate or a tee join.
  std::unordered_map<const plate_corner_t*, std::shared_ptr<plate_or_join_t>> owner;
  std::unordered_map<const plate_join_t*, plate_ptr> tail_plates;
  std::unordered_set<const plate_join_t*> skip;

private:
  void subtract_l(const plate_join_ptr& join, meshes_t& meshes) const;
  void subtract_t(const plate_join_ptr& join, meshes_t& meshes) const;
  plate_ptr crossing_owner(const plate_corner_t* corner, const plate_join_ptr& x) const;
  void skip_extra_tees(const std::vector<plate_corner_ptr>& corners);
  void choose_tail_plates();
  void own_by_females(const plate_corner_ptr& corner);
};

}  // namespace kerfwork::plate_joinery
