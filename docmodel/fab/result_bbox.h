#pragma once
// voDMD::ResultBBox<Derived, Source>: the bounding-box attribute of an object
// whose extent comes from a result attribute (Source) of the same object. It
// caches the box and invalidates it when the result changes:
// - a delivered modification of the object's Source attribute queues a
//   response that, once that modification has been delivered, records undo,
//   marks the cache invalid and sends a voDMD::TypedMod<Derived> of the box,
//   so the box's own listeners learn of the change;
// - undo and redo of the box (onTxnModified) mark it invalid too.
// onGetObjectSpace() recomputes (Derived::computeBox) only when invalid.
// The cache is not part of undo and never stored. updateCount() tells how
// often the box was recomputed (diagnostics).

#include "docmodel/core/bounding_box.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"

#include <cstdint>

namespace voDMD {

template <class Derived, class Source>
class ResultBBox : public BoundingBox {
public:
  std::uint64_t updateCount() const noexcept { return updates_; }

protected:
  using BoundingBox::BoundingBox;

  const Source* source() const { return owner() ? owner()->template findAttribute<Source>() : nullptr; }

  virtual zeLinear::Range3d computeBox() const = 0;

  // The answer for a sub-object that names nothing measurable.
  static zeLinear::Range3d unbounded()
  {
    zeLinear::Range3d range;
    range.setUnbounded();
    return range;
  }

  zeLinear::Range3d onGetObjectSpace() const override
  {
    if (!valid_) {
      box_ = computeBox();
      valid_ = true;
      ++updates_;
    }
    return box_;
  }
  using BoundingBox::onGetObjectSpace;

  void onSiblingModified(const Modification& modification) override
  {
    BoundingBox::onSiblingModified(modification);
    if (source() && modification.getAttribute() == source())
      modification.addResponse(this, &ResultBBox::onResponse);
  }

  void onTxnModified() override
  {
    valid_ = false;
    BoundingBox::onTxnModified();
  }

private:
  void onResponse(const Modification&)
  {
    transact();
    valid_ = false;
    TypedMod<Derived> changed(static_cast<Derived*>(this));
    changed.send();
  }

  mutable bool valid_ = false;
  mutable zeLinear::Range3d box_;
  mutable std::uint64_t updates_ = 0;
};

}  // namespace voDMD
