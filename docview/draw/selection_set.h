#pragma once
// voDMG::SelectionSet: an ordered set of selection items (what is selected,
// or what the cursor hovers over) with set algebra, reporting each outermost
// change once through sigModified (the set) and sigItemsChanged (the items
// that changed).
//
// Changes are made by whole-set operations, which lock the set around their
// work, or by selectors (selectors.h), which hold the lock while they insert
// and erase items one by one; the report happens at the outermost unlock and
// only when something set the changed flag. What is reported:
// - add(other): other's items that were not yet in the set (possibly none);
// - remove(other): other's items that were in the set (possibly none);
// - toggle(other): all of other's items;
// - swap(other): the symmetric difference, on both sets (items and document
//   draws are exchanged);
// - assign(other): the symmetric difference; the set ends as a copy of other;
// - clear(): every item, when there were any;
// - insert (selectors): the item, even when it was already there.
// Queries: equivalent (same items in the same order), contains (false for an
// empty argument; true when the argument adds nothing), intersects.
// A set made by default takes the DocumentDraw service as its document draw;
// a copy takes the items and the document draw, no listeners, no lock.
// Set operations are ordered merges, O(n + m). Shell thread only.

#include "docview/draw/selection_item.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/signals.h"

namespace voDMG {

class DocumentDraw;
class SelectorBase;

using SelectionItems = ze::set<SelectionItem>;

class SelectionSet {
public:
  using const_iterator = SelectionItems::const_iterator;
  using iterator = SelectionItems::iterator;

  SelectionSet();
  SelectionSet(const SelectionSet& other);
  SelectionSet& operator=(const SelectionSet&) = delete;
  virtual ~SelectionSet();

  const SelectionItems& items() const noexcept { return items_; }
  DocumentDraw* getDraw() const noexcept { return draw_; }
  bool empty() const noexcept { return items_.empty(); }

  void clear();
  void add(const SelectionSet& other);
  void remove(const SelectionSet& other);
  void toggle(const SelectionSet& other);
  void assign(const SelectionSet& other);
  void swap(SelectionSet& other);

  bool equivalent(const SelectionSet& other) const;
  bool contains(const SelectionSet& other) const;
  bool intersects(const SelectionSet& other) const;

  zeRTB::Signal1<SelectionSet&> sigModified;
  zeRTB::Signal1<const SelectionItems&> sigItemsChanged;

protected:
  friend class SelectorBase;

  void lock() { ++lockDepth_; }
  void unlock();
  void lockedClear();
  void getIterators(const_iterator& first, const_iterator& last) const;
  void getIterators(iterator& first, iterator& last);
  void erase(iterator at);
  void eraseAll(voDMD::Object* object);
  void insert(const SelectionItem& item);

private:
  static void setUnion(const SelectionItems& a, const SelectionItems& b, SelectionItems& out);
  static void setIntersection(const SelectionItems& a, const SelectionItems& b, SelectionItems& out);
  static void setDifference(const SelectionItems& a, const SelectionItems& b, SelectionItems& out);
  static void setSymmetricDifference(const SelectionItems& a, const SelectionItems& b, SelectionItems& out);

  SelectionItems items_;
  SelectionItems changed_;
  DocumentDraw* draw_ = nullptr;
  int lockDepth_ = 0;
  bool changedFlag_ = false;
};

}  // namespace voDMG
