#pragma once
// Selection filters: counted editors of a selection set, applied in place
// (candidate sets run lists of them). ObjectFilter removes the items of its
// own copy of a set from the filtered set (with remove, so the filtered set
// reports what left it). Selection boxes: getBoundingBox is the world box of
// the items' objects (sub-object boxes for sub-object items; objects without
// a bounding-box attribute are skipped; unbounded when nothing counts);
// getOrientedBox is the one item's own oriented box (with the Document
// service's tolerances), else the oriented box of getBoundingBox.

#include "docview/draw/selection_set.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/oriented_box.h"

namespace voDMG {

class SelectionFilter : public ze::ReferenceCount {
public:
  void operator()(SelectionSet& set) { filter(set); }

protected:
  virtual void filter(SelectionSet& set) = 0;
};

class ObjectFilter : public SelectionFilter {
public:
  explicit ObjectFilter(const SelectionSet& set) : set_(set) {}
  ObjectFilter(const ObjectFilter& other) : SelectionFilter(other), set_(other.set_) {}

protected:
  void filter(SelectionSet& set) override { set.remove(set_); }

private:
  SelectionSet set_;
};

zeLinear::Range3d getBoundingBox(const SelectionSet& set);
zeGeom::OrientedBox getOrientedBox(const SelectionSet& set);

}  // namespace voDMG
