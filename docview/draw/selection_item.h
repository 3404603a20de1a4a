#pragma once
// voDMG::SelectionItem: a whole document object or one sub-object of it, as
// selection sets hold them. An item without an object is invalid.
//
// Order (compare: -1, 0, 1): by object address; for one object the
// whole-object item first; sub-object items by their first, then second data
// word as unsigned machine words (the full width, so that two different
// words never compare equal). All items of one object therefore lie together.

#include "docmodel/core/sub_object.h"

namespace voDMD {
class Object;
}

namespace voDMG {

class SelectionItem {
public:
  SelectionItem() = default;
  explicit SelectionItem(voDMD::Object* object) : object_(object) {}
  explicit SelectionItem(const voDMD::SubObject& subObject) : object_(subObject.owner()), subObject_(subObject) {}

  bool valid() const noexcept { return object_ != nullptr; }
  voDMD::Object* getObject() const noexcept { return object_; }
  const voDMD::SubObject& getSubObject() const noexcept { return subObject_; }
  bool isSubItem() const noexcept { return subObject_.owner() != nullptr; }

  int compare(const SelectionItem& other) const noexcept;
  friend bool operator<(const SelectionItem& a, const SelectionItem& b) noexcept { return a.compare(b) < 0; }
  friend bool operator==(const SelectionItem& a, const SelectionItem& b) noexcept { return a.compare(b) == 0; }

private:
  voDMD::Object* object_ = nullptr;
  voDMD::SubObject subObject_;
};

}  // namespace voDMG
