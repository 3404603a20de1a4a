/*
 * Settles the choices of the dovetail joinery before anything is cut: which tees go without a key
 * (skip), which plate of an L join carries the tails (tail_plates) and who keeps a corner block
 * (owner). The constructor's order matters: tees are skipped first, the tail choice reads the tees
 * that remain, and corners without a kept tee or a crossing are then given out by the tail choice.
 */
#include "kerfwork/plate_joinery/dovetail_joinery.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"

#include <algorithm>
#include <utility>

namespace kerfwork::plate_joinery {

namespace {

double join_length(const plate_join_t& join) { return join.box.empty() ? 0.0 : join.box.max.x() - join.box.min.x(); }

// The plate of a tee join that passes through.
plate_ptr through_plate(const plate_join_t& tee) { return tee.other(tee.t_base().get()); }

}  // namespace

dovetail_joinery_t::dovetail_joinery_t(std::shared_ptr<plate_set_t> set) : nonflat_joinery_t(std::move(set))
{
  plate_set_t::join_set_t whole;
  for (const plate_join_ptr& join : plate_set->joins)
    if (join->is_x() || join->is_t())
      whole.insert(join);
  // L joins must come out of this without interior corners, as subtract_l asserts; crossings and
  // tees are passed in to stay in one piece.
  plate_set->split_joins(whole);

  // classify_joins has room for a single crossing per corner; a second would overwrite the first.
  for (const plate_corner_ptr& corner : plate_set->corners)
    if (std::count_if(corner->joins.begin(), corner->joins.end(), [](const plate_join_ptr& j) { return j->is_x(); }) > 1)
      throw data_error("dovetail_joinery_t: multiple x joins incident on a corner");
  // crossing_owner tells just two ends apart, so a corner in the middle of a crossing would have
  // no rule of its own.
  for (const plate_join_ptr& join : plate_set->joins)
    if (whole.count(join) && join->is_x() && !join->middles.empty())
      throw data_error("dovetail_joinery_t: x join has an interior corner");

  // Corners with a crossing decide first: their tees depend on the notch.
  std::vector<plate_corner_ptr> ordered;
  for (bool crossing : {true, false})
    for (const plate_corner_ptr& corner : plate_set->corners) {
      plate_join_ptr x;
      std::vector<plate_join_ptr> tees, others;
      classify_joins(corner->joins, x, tees, others);
      if (!!x == crossing)
        ordered.push_back(corner);
    }
  skip_extra_tees(ordered);

  for (const plate_corner_ptr& corner : plate_set->corners) {
    plate_join_ptr x;
    std::vector<plate_join_ptr> tees, others;
    classify_joins(corner->joins, x, tees, others);
    // A kept tee owns the corner even where there is also a crossing; a corner with neither waits
    // for the tail plates.
    if (tees.empty()) {
      if (x)
        owner[corner.get()] = crossing_owner(corner.get(), x);
      continue;
    }
    KERFWORK_ASSERT(tees.size() == 1);
    owner[corner.get()] = tees[0];
  }
  choose_tail_plates();
  for (const plate_corner_ptr& corner : plate_set->corners)
    if (!owner.count(corner.get()))
      own_by_females(corner);
}

bool dovetail_joinery_t::supports(const plate_join_ptr&) const { return true; }

// Skipped joins land in none of the outputs. x is written only when a crossing is found, so
// callers pass it in null.
void dovetail_joinery_t::classify_joins(const std::vector<plate_join_ptr>& joins, plate_join_ptr& x,
                                        std::vector<plate_join_ptr>& tees, std::vector<plate_join_ptr>& others) const
{
  for (const plate_join_ptr& join : joins) {
    if (skip.count(join.get()))
      continue;
    if (join->is_x())
      x = join;
    else if (join->is_t())
      tees.push_back(join);
    else
      others.push_back(join);
  }
}

// The plate whose notch opens at the corner: notch_start at the crossing's
// first end, the other plate elsewhere.
plate_ptr dovetail_joinery_t::crossing_owner(const plate_corner_t* corner, const plate_join_ptr& x) const
{
  const plate_ptr start = notch_start(x);
  return x->ends[0] == corner ? start : x->other(start.get());
}

// Leaves at most one keyed tee per corner. Joins are classified afresh at each corner because skip
// grows on the way.
void dovetail_joinery_t::skip_extra_tees(const std::vector<plate_corner_ptr>& corners)
{
  for (const plate_corner_ptr& corner : corners) {
    plate_join_ptr x;
    std::vector<plate_join_ptr> tees, others;
    classify_joins(corner->joins, x, tees, others);
    if (x) {
      const plate_ptr start = crossing_owner(corner.get(), x);
      if (tees.size() < 2)
        continue;
      KERFWORK_ASSERT(tees.size() == 2);
      // Exactly one of the two tees must include the plate that owns the corner; that tee stays.
      KERFWORK_ASSERT(tees[0]->plates.contains(start.get()) + tees[1]->plates.contains(start.get()) == 1);
      skip.insert(tees[tees[0]->plates.contains(start.get()) ? 1 : 0].get());
      continue;
    }
    if (tees.empty())
      continue;
    // Only a strictly longer tee takes over, so with lengths 80, 120, 120 the second stays and the
    // others are skipped.
    const plate_join_ptr* longest = &tees[0];
    for (const plate_join_ptr& tee : tees)
      if (join_length(*tee) > join_length(**longest))
        longest = &tee;
    for (const plate_join_ptr& tee : tees)
      if (&tee != longest)
        skip.insert(tee.get());
  }
}

void dovetail_joinery_t::choose_tail_plates()
{
  // The lower score carries the tails. Passing through a kept tee adds 10000: of ids 3 and 7 plate
  // 3 is chosen, but once it passes through a tee it scores 10003 and plate 7 is chosen instead.
  std::unordered_map<const plate_t*, int> score;
  for (const plate_ptr& plate : plate_set->plates)
    score[plate.get()] = plate->id;
  for (const plate_join_ptr& join : plate_set->joins)
    if (join->is_t() && !skip.count(join.get()))
      score[through_plate(*join).get()] += 10000;

  for (const plate_join_ptr& join : plate_set->joins) {
    if (!join->is_l())
      continue;
    const std::vector<plate_ptr> plates = join->unique_plates();
    KERFWORK_ASSERT(plates.size() == 2);
    plate_ptr tails;
    // A kept tee at an end of the join overrides the scores: the plate passing through it becomes
    // the female. The first end with such a tee decides, and a null end is passed over.
    for (const plate_corner_t* end : join->ends) {
      if (!end || tails)
        continue;
      for (const plate_join_ptr& tee : end->joins) {
        if (!tee->is_t() || skip.count(tee.get()))
          continue;
        const plate_ptr through = through_plate(*tee);
        if (through == plates[0] || through == plates[1]) {
          tails = through == plates[0] ? plates[1] : plates[0];
          break;
        }
      }
    }
    if (!tails)
      tails = score[plates[1].get()] < score[plates[0].get()] ? plates[1] : plates[0];
    tail_plates[join.get()] = tails;
  }
}

// The plate that is female (does not carry the tails) in most of the
// corner's L joins; the first counted wins a tie.
void dovetail_joinery_t::own_by_females(const plate_corner_ptr& corner)
{
  // A vector in order of counting, because max_element returns the first of equal counts: females
  // P, Q, Q, P give 2 each, and P gets the corner.
  std::vector<std::pair<plate_ptr, int>> females;
  for (const plate_join_ptr& join : corner->joins) {
    if (!join->is_l())
      continue;
    const plate_ptr female = join->other(tail_plates.at(join.get()).get());
    const auto counted = std::find_if(females.begin(), females.end(), [&](const auto& f) { return f.first == female; });
    if (counted == females.end())
      females.emplace_back(female, 1);
    else
      ++counted->second;
  }
  KERFWORK_ASSERT(females.size());
  const auto most = std::max_element(females.begin(), females.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  owner[corner.get()] = most->first;
}

}  // namespace kerfwork::plate_joinery
