/*
 * Computes world boxes of a selection from the voDMD::BoundingBox attributes of its objects;
 * getOrientedBox handles the one-item case itself and otherwise wraps the result of
 * getBoundingBox.
 */
#include "docview/draw/selection_filter.h"

#include "docmodel/core/bounding_box.h"
#include "docmodel/core/document.h"
#include "docmodel/core/object.h"

#include "corekit/call_info.h"

namespace voDMG {

zeLinear::Range3d getBoundingBox(const SelectionSet& set)
{
  zeLinear::Range3d box;
  box.setUnbounded();
  // The first counted box replaces the unbounded start value, and later ones extend it: 0..1 and
  // 3..4 on an axis give 0..4. Items must have an object, as it is dereferenced unchecked.
  bool first = true;
  for (const SelectionItem& item : set.items()) {
    const voDMD::BoundingBox* bounds = item.getObject()->findAttribute<voDMD::BoundingBox>();
    if (!bounds) continue;
    const zeLinear::Range3d itemBox =
        item.isSubItem() ? bounds->getWorldSpace(item.getSubObject()) : bounds->getWorldSpace();
    if (first)
      box = itemBox;
    else
      box.include(itemBox);
    first = false;
  }
  return box;
}

zeGeom::OrientedBox getOrientedBox(const SelectionSet& set)
{
  if (set.items().size() == 1) {
    const SelectionItem& item = *set.items().begin();
    const voDMD::BoundingBox* bounds = item.getObject()->findAttribute<voDMD::BoundingBox>();
    const voDMD::Document* document = voSupport::ci().find<voDMD::Document>();
    if (bounds && document) {
      const voDMD::Tolerances& tolerances = document->getToleranceTable();
      // Reached only with both an attribute and a document.
      return item.isSubItem() ? bounds->getOrientedWorldSpace(tolerances, item.getSubObject())
                              : bounds->getOrientedWorldSpace(tolerances);
    }
  }
  return zeGeom::OrientedBox(getBoundingBox(set));
}

}  // namespace voDMG
