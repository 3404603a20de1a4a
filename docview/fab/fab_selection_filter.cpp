/*
 * Cuts a selection down to its first item by adding that item to a fresh set and swapping the two,
 * so the item is read before its set is replaced.
 */
#include "docview/fab/fab_selection_filter.h"

#include "docview/draw/selectors.h"

namespace voDMG {

FabSelectionFilter::~FabSelectionFilter() = default;

void FabSelectionFilter::filter(SelectionSet& set)
{
  SelectionSet first;
  if (!set.items().empty()) {
    const SelectionItem& item = *set.items().begin();
    ObjectSelector selector(first);
    if (item.isSubItem())
      selector.add(item.getSubObject());
    else
      selector.add(item.getObject());
  }
  set.swap(first);
}

}  // namespace voDMG
