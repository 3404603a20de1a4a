#pragma once
// The slicer's collected errors (kerfwork::error_t, never thrown). A problem
// of one part goes into that part's `errors`; a failing phase or a model that
// falls apart goes into the errors list the caller of part making passes.
// References to slices and parts are weak: an error never keeps them alive.
//
// The three notch errors carry the crossing slice (and, for a pair of
// crossing parts, the other part) and the end points, two per line interval,
// of the intervals that caused them, in the plane of the part that holds the
// error; `transform` moves those points with the part.

#include "kerfwork/base/error.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kerfwork::slicer {

// A failing step: "<context>: <what()>". The same class as the engine's, so
// whoever looks for the engine's exceptional errors finds the slicer's too.
class exceptional_error_t : public kerfwork::exceptional_error_t {
public:
  using kerfwork::exceptional_error_t::exceptional_error_t;
};

// "part is smaller than filter area."
class part_too_small_error_t : public error_t {
public:
  std::string message() const override;
};

// Common data of the errors notching reports.
class notch_error_t : public error_t {
public:
  void transform(const mat_t<3, 3, double>& m) override;

  std::weak_ptr<slice_t> crossing_slice;
  std::vector<vec_t<2>> points;
  // The crossing part, when the error concerns one (a notch into a hole, a
  // second crossing with a part); empty when it concerns the part's own
  // crossing line.
  std::weak_ptr<part_t> crossing_part;
};

// "notch intersects hole in part"
class notch_intersects_hole_error_t : public notch_error_t {
public:
  std::string message() const override;
};

// "two spline parts intersect (notching occurs only between spline parts and
// non-spline parts)"
class two_spline_parts_intersect_t : public notch_error_t {
public:
  std::string message() const override;
};

// "multiple notches against slice <index of the crossing slice>"; when that
// slice no longer exists, "multiple notches against another slice".
class multiple_notches_error_t : public notch_error_t {
public:
  std::string message() const override;
};

// "<narrow> of <slots> biscuit slots are narrower than the tool and are cut
// without relief for it; larger biscuits (-- -biscuit_diameter) leave it
// room": slots a tool of that diameter cannot route.
class narrow_slots_error_t : public error_t {
public:
  narrow_slots_error_t(int narrow, int slots) : narrow(narrow), slots(slots) {}
  std::string message() const override;

  int narrow = 0;
  int slots = 0;
};

// "<n> biscuits are left out where the tool's relief leaves them no room:
// between <A> and <B>, <C> and <D> (2), ..." ("1 biscuit is left out where the
// tool's relief leaves it no room: between <A> and <B>"), the first twelve
// pairs (with their count where more than one) and then " and <m> more":
// biscuits that would have fitted between the two parts had the slots before
// them been cut without relief for the tool.
class relief_crowded_biscuits_error_t : public error_t {
public:
  std::string message() const override;
  // Counts one more biscuit left out between the pair "<A> and <B>".
  void add(const std::string& pair);

  int biscuits = 0;
  std::vector<std::pair<std::string, int>> pairs;  // in the order met
};

// "biscuit error: the <biscuits> biscuits between slices <first> and <second>
// are cut without marks": the pair would need more mark numbers than there
// are (255), so none of its biscuits is numbered and the pairs around it
// keep every number.
class unmarked_biscuits_error_t : public error_t {
public:
  unmarked_biscuits_error_t(int first, int second, int biscuits) : first(first), second(second), biscuits(biscuits) {}
  std::string message() const override;

  int first = 0;
  int second = 0;
  int biscuits = 0;
};

// "<n> parts have no room for their label: <names joined by ', '>", the
// first twelve names and then " and <m> more": parts that go unlabelled.
class unlabelled_parts_error_t : public error_t {
public:
  explicit unlabelled_parts_error_t(std::vector<std::string> names) : names(std::move(names)) {}
  std::string message() const override;

  std::vector<std::string> names;
};

// "<n> notch numbers have no room beside their notch and are left off, on
// parts <names joined by ', '>" ("1 notch number has no room beside its notch
// and is left off, on part <name>"), the first twelve names and then " and <m>
// more": the assembly numbers a maker will not find on the plans.
class unnumbered_notches_error_t : public error_t {
public:
  std::string message() const override;

  int numbers = 0;
  std::vector<std::string> parts;  // each part once, in the order met
};

// "<n> parts are left out: their notches leave no piece of them larger than
// a crumb of the stock, on parts <names joined by ', '>" ("1 part is left
// out: its notches leave no piece of it larger than a crumb of the stock, on
// part <name>"), the first twelve names and then " and <m> more": parts the
// plans would otherwise lose without a word.
class notched_away_parts_error_t : public error_t {
public:
  explicit notched_away_parts_error_t(std::vector<std::string> parts) : parts(std::move(parts)) {}
  std::string message() const override;

  std::vector<std::string> parts;  // in the order met
};

// "<n> labels of split pieces have no room on their piece and are left off,
// on parts <names joined by ', '>" ("1 label of a split piece has no room on
// its piece and is left off, on part <name>"), the first twelve names and
// then " and <m> more": the connector names, and the numbers the part
// carried, that no piece of a split part holds whole on its material.
class split_labels_left_off_error_t : public error_t {
public:
  std::string message() const override;

  int labels = 0;
  std::vector<std::string> parts;  // each part split once, in the order met
};

// "parts fall into multiple connected components; model will fall
// apart\ncomponents =" then " [<names joined by ','>]" per group.
class multiple_components_error_t : public error_t {
public:
  explicit multiple_components_error_t(std::vector<std::vector<std::shared_ptr<part_t>>> groups = {});
  std::string message() const override;

  std::vector<std::vector<std::shared_ptr<part_t>>> components;
};

}  // namespace kerfwork::slicer
