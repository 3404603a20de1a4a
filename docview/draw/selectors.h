#pragma once
// Selectors and views of a selection set, all short-lived stack objects.
// - SelectorBase brings the set's document draw up to date (so every object
//   has its draw) and holds the set's lock while it lives; the set reports
//   once, when the last lock goes.
// - ObjectSelector inserts whole-object or sub-object items (of a given set,
//   or of the SelectionSet service).
// - RawSelector turns hit records into items through the draws that emitted
//   them: records of the set's document draw identifier only; a record with
//   its sub-item flag gives the draw's sub-object item, else its whole-object
//   item; invalid items are skipped. remove erases every item of each hit
//   record's object; set replaces the contents under one lock.
// - SelectionBase brings the document draw up to date and does nothing else.
// A selector must not outlive its set.

#include "docview/draw/selection_set.h"
#include "platform/gfxkit/hit_test.h"

namespace voDMG {

class SelectorBase {
public:
  explicit SelectorBase(SelectionSet& set);
  SelectorBase(const SelectorBase&) = delete;
  SelectorBase& operator=(const SelectorBase&) = delete;
  ~SelectorBase() { set_.unlock(); }

  SelectionSet& set() noexcept { return set_; }
  void getIterators(SelectionSet::iterator& first, SelectionSet::iterator& last) { set_.getIterators(first, last); }
  void erase(SelectionSet::iterator at) { set_.erase(at); }
  void eraseAll(voDMD::Object* object) { set_.eraseAll(object); }
  void insert(const SelectionItem& item) { set_.insert(item); }
  void clear() { set_.lockedClear(); }

private:
  SelectionSet& set_;
};

class ObjectSelector {
public:
  ObjectSelector();
  explicit ObjectSelector(SelectionSet& set) : base_(set) {}

  void add(voDMD::Object* object) { base_.insert(SelectionItem(object)); }
  void add(const voDMD::SubObject& subObject) { base_.insert(SelectionItem(subObject)); }
  void add(const ze::vector<voDMD::Object*>& objects);

private:
  SelectorBase base_;
};

class RawSelector {
public:
  explicit RawSelector(SelectionSet& set) : base_(set) {}

  void add(const ze::vector<voGR::HitRecord>& records);
  void remove(const ze::vector<voGR::HitRecord>& records);
  void set(const ze::vector<voGR::HitRecord>& records);

private:
  SelectorBase base_;
};

class SelectionBase {
public:
  explicit SelectionBase(const SelectionSet& set);
};

}  // namespace voDMG
