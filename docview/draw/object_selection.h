#pragma once
// voDMG::ObjectSelection: a read-only view that counts and lists the objects
// of a selection set (a given one, or the SelectionSet service). Lists are
// appended to the caller's vector in item order; "unique" lists name each
// object once. O(items) each.

#include "docview/draw/selection_set.h"

namespace voDMG {

class ObjectSelection {
public:
  ObjectSelection();
  explicit ObjectSelection(const SelectionSet& set) : set_(set) {}

  int numItems() const { return static_cast<int>(set_.items().size()); }
  int numObjects() const;
  int numUniqueObjects() const;
  // The object of the first whole-object item, or null.
  voDMD::Object* firstObject() const;
  void objects(ze::vector<voDMD::Object*>& out) const;
  void uniqueObjects(ze::vector<voDMD::Object*>& out) const;
  void subObjectOwners(ze::vector<voDMD::Object*>& out) const;
  void subObjects(voDMD::Object* object, ze::vector<voDMD::SubObject>& out) const;

private:
  const SelectionSet& set_;
};

}  // namespace voDMG
