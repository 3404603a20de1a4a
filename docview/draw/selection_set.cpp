/*
 * Keeps an ordered set of selection items and gathers its changes into reports. An edit made under
 * the lock updates items_, collects the affected items in changed_ and raises changedFlag_; the
 * unlock that brings the depth to zero emits both signals. Whole-set operations lock for
 * themselves, while the protected one-item edits rely on SelectorBase to hold the lock.
 */
#include "docview/draw/selection_set.h"

#include "docview/draw/document_draw.h"

#include "corekit/call_info.h"

#include <algorithm>
#include <iterator>

namespace voDMG {

SelectionSet::SelectionSet() : draw_(voSupport::ci().find<DocumentDraw>()) {}

SelectionSet::SelectionSet(const SelectionSet& other) : items_(other.items_), draw_(other.draw_) {}

SelectionSet::~SelectionSet() = default;

void SelectionSet::unlock()
{
  if (--lockDepth_ != 0 || !changedFlag_) return;
  // Cleared before emitting, so a listener that locks and unlocks without a change starts no
  // second report.
  changedFlag_ = false;
  sigModified.emit(*this);
  SelectionItems changed;
  // Moved to a local, so a listener that edits the set leaves the items being reported alone.
  changed.swap(changed_);
  sigItemsChanged.emit(changed);
}

void SelectionSet::lockedClear()
{
  if (items_.empty()) return;
  changed_ = items_;
  items_.clear();
  changedFlag_ = true;
}

void SelectionSet::getIterators(const_iterator& first, const_iterator& last) const
{
  first = items_.begin();
  last = items_.end();
}

void SelectionSet::getIterators(iterator& first, iterator& last)
{
  first = items_.begin();
  last = items_.end();
}

void SelectionSet::erase(iterator at)
{
  changed_.insert(*at);
  items_.erase(at);
  changedFlag_ = true;
}

void SelectionSet::eraseAll(voDMD::Object* object)
{
  // A whole-object item sorts before the sub-object items of its object, so this finds the
  // object's first entry even if only sub-items are present. The loop stops at the next object.
  auto it = items_.lower_bound(SelectionItem(object));
  bool any = false;
  while (it != items_.end() && it->getObject() == object) {
    changed_.insert(*it);
    it = items_.erase(it);
    any = true;
  }
  if (any) changedFlag_ = true;
}

void SelectionSet::insert(const SelectionItem& item)
{
  changed_.insert(item);
  items_.insert(item);
  changedFlag_ = true;
}

void SelectionSet::clear()
{
  lock();
  lockedClear();
  unlock();
}

void SelectionSet::add(const SelectionSet& other)
{
  lock();
  // Must run before items_ is merged, or nothing would count as new. Adding {2,3} to {1,2} reports
  // {3} and leaves {1,2,3}.
  setDifference(other.items_, items_, changed_);
  SelectionItems all;
  setUnion(items_, other.items_, all);
  items_.swap(all);
  changedFlag_ = true;
  unlock();
}

void SelectionSet::remove(const SelectionSet& other)
{
  lock();
  setIntersection(other.items_, items_, changed_);
  SelectionItems left;
  setDifference(items_, other.items_, left);
  items_.swap(left);
  changedFlag_ = true;
  unlock();
}

void SelectionSet::toggle(const SelectionSet& other)
{
  lock();
  changed_ = other.items_;
  SelectionItems result;
  setSymmetricDifference(items_, other.items_, result);
  items_.swap(result);
  changedFlag_ = true;
  unlock();
}

void SelectionSet::swap(SelectionSet& other)
{
  other.lock();
  lock();
  // Both sets stay locked until the exchange is complete, so listeners of either see finished
  // contents. Swapping {1,2} with {2,3} reports {1,3} on both.
  setSymmetricDifference(items_, other.items_, changed_);
  other.changed_ = changed_;
  items_.swap(other.items_);
  std::swap(draw_, other.draw_);
  changedFlag_ = true;
  other.changedFlag_ = true;
  unlock();
  other.unlock();
}

void SelectionSet::assign(const SelectionSet& other)
{
  // The temporary ends up with the old contents and has no listeners, so only this set's report is
  // heard.
  SelectionSet copy(other);
  swap(copy);
}

bool SelectionSet::equivalent(const SelectionSet& other) const
{
  // Sizes are compared first because std::equal reads as many items from other as this set holds.
  return items_.size() == other.items_.size() &&
         std::equal(items_.begin(), items_.end(), other.items_.begin(),
                    [](const SelectionItem& a, const SelectionItem& b) { return a.compare(b) == 0; });
}

bool SelectionSet::contains(const SelectionSet& other) const
{
  if (other.items_.empty() || other.items_.size() > items_.size()) return false;
  return std::includes(items_.begin(), items_.end(), other.items_.begin(), other.items_.end());
}

bool SelectionSet::intersects(const SelectionSet& other) const
{
  SelectionItems common;
  setIntersection(items_, other.items_, common);
  return !common.empty();
}

void SelectionSet::setUnion(const SelectionItems& a, const SelectionItems& b, SelectionItems& out)
{
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
}

void SelectionSet::setIntersection(const SelectionItems& a, const SelectionItems& b, SelectionItems& out)
{
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
}

void SelectionSet::setDifference(const SelectionItems& a, const SelectionItems& b, SelectionItems& out)
{
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
}

void SelectionSet::setSymmetricDifference(const SelectionItems& a, const SelectionItems& b, SelectionItems& out)
{
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
}

}  // namespace voDMG
