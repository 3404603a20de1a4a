#pragma once
// voDMG::FabSelectionFilter: reduces a selection set to its first item (in
// the set's order), as it is: a whole-object item stays a whole-object item,
// a sub-object item its sub-object. The set reports the change (through a
// swap with a set holding that item). An empty set stays empty. The shell
// makes it; nothing in the library does. O(n).

#include "docview/draw/selection_filter.h"

namespace voDMG {

class FabSelectionFilter : public SelectionFilter {
public:
  FabSelectionFilter() = default;
  FabSelectionFilter(const FabSelectionFilter& other) : SelectionFilter(other) {}
  FabSelectionFilter& operator=(const FabSelectionFilter&) { return *this; }
  ~FabSelectionFilter() override;

protected:
  void filter(SelectionSet& set) override;
};

}  // namespace voDMG
