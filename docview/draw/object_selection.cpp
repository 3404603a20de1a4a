/*
 * Answers queries about a selection set by reading its ordered items at the time of the call, with
 * no cached results. Whole-object items and sub-items are told apart by isSubItem. Removing
 * duplicates relies on the items of one object being neighbours, so comparing with the previous
 * object is enough.
 */
#include "docview/draw/object_selection.h"

#include "corekit/call_info.h"

#include <stdexcept>

namespace voDMG {

namespace {

const SelectionSet& selectionService()
{
  const SelectionSet* set = voSupport::ci().find<SelectionSet>();
  if (!set) throw std::logic_error("no selection set is registered");
  return *set;
}

// Appends each object once, in the order first met (items of one object lie together).
void appendOnce(voDMD::Object* object, ze::vector<voDMD::Object*>& out)
{
  if (out.empty() || out.back() != object) out.push_back(object);
}

}  // namespace

// The reference is taken once, so the registered set must outlive this view.
ObjectSelection::ObjectSelection() : set_(selectionService()) {}

int ObjectSelection::numObjects() const
{
  int n = 0;
  for (const SelectionItem& item : set_.items()) n += !item.isSubItem();
  return n;
}

// Counts an object whether it is selected whole or through sub-items: for A, two sub-items of A
// and one of B this gives 2, while numObjects gives 1.
int ObjectSelection::numUniqueObjects() const
{
  int n = 0;
  const voDMD::Object* last = nullptr;
  for (const SelectionItem& item : set_.items())
    if (n == 0 || item.getObject() != last) {
      ++n;
      last = item.getObject();
    }
  return n;
}

voDMD::Object* ObjectSelection::firstObject() const
{
  for (const SelectionItem& item : set_.items())
    if (!item.isSubItem()) return item.getObject();
  return nullptr;
}

void ObjectSelection::objects(ze::vector<voDMD::Object*>& out) const
{
  for (const SelectionItem& item : set_.items())
    if (!item.isSubItem()) out.push_back(item.getObject());
}

void ObjectSelection::uniqueObjects(ze::vector<voDMD::Object*>& out) const
{
  // Collected apart from out, because appendOnce compares with the last element: an object the
  // caller already had at the end must not hide the first one found here.
  ze::vector<voDMD::Object*> found;
  for (const SelectionItem& item : set_.items())
    if (!item.isSubItem()) appendOnce(item.getObject(), found);
  out.insert(out.end(), found.begin(), found.end());
}

void ObjectSelection::subObjectOwners(ze::vector<voDMD::Object*>& out) const
{
  ze::vector<voDMD::Object*> found;
  for (const SelectionItem& item : set_.items())
    if (item.isSubItem()) appendOnce(item.getObject(), found);
  out.insert(out.end(), found.begin(), found.end());
}

void ObjectSelection::subObjects(voDMD::Object* object, ze::vector<voDMD::SubObject>& out) const
{
  // The search starts at the key of the whole-object item, which must not sort after the object's
  // sub-items, and stops at the next object.
  for (auto it = set_.items().lower_bound(SelectionItem(object));
       it != set_.items().end() && it->getObject() == object; ++it)
    if (it->isSubItem()) out.push_back(it->getSubObject());
}

}  // namespace voDMG
