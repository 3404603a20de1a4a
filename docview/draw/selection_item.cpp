/*
 * Defines the strict order that sets of selection items use for lookups and merges.
 */
#include "docview/draw/selection_item.h"

#include <functional>

namespace voDMG {

namespace {

template <class T>
int order(const T& a, const T& b)
{
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int SelectionItem::compare(const SelectionItem& other) const noexcept
{
  // std::less gives a total order even for pointers to unrelated objects, which the built-in <
  // does not promise.
  if (object_ != other.object_) return std::less<const voDMD::Object*>{}(object_, other.object_) ? -1 : 1;
  const bool sub = isSubItem(), otherSub = other.isSubItem();
  if (sub != otherSub) return sub ? 1 : -1;
  if (!sub) return 0;
  if (const int c = order(subObject_.data().data1, other.subObject_.data().data1)) return c;
  return order(subObject_.data().data2, other.subObject_.data().data2);
}

}  // namespace voDMG
