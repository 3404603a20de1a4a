/*
 * Measures sliced parts by merging the boxes of their tessellation caps, slice by slice. Both the
 * whole-object box and the box of one sub-object come from sliceBox(), so they agree on what
 * counts.
 */
#include "docmodel/fab/fab_slices_bbox.h"

#include "platform/geomkit/bounding_box.h"

namespace voDMD {

namespace {

zeLinear::Range3d sliceBox(const FabSlices& slices, int i)
{
  zeLinear::AffineMatrix toWorld;
  getSliceToWorld(slices.getSlice(i), toWorld);
  zeLinear::Range3d box;
  for (const auto& tessellation : slices.sliceTessellation(i))
    if (tessellation)
      for (const auto& cap : tessellation->caps())
        if (cap) box.include(zeGeom::meshBoundingBox(*cap).asRange3d() * toWorld);
  return box;
}

}  // namespace

FabSlicesBBox* FabSlicesBBox::create(Creator& creator, voDMD::Object* owner)
{
  return new FabSlicesBBox(creator, owner);
}

FabSlicesBBox::~FabSlicesBBox() = default;

Attribute* FabSlicesBBox::onClone(Creator& creator, CloneInfo& info) const
{
  return new FabSlicesBBox(creator, info);
}

zeLinear::Range3d FabSlicesBBox::computeBox() const
{
  zeLinear::Range3d box;
  if (const FabSlices* slices = source())
    for (int i = 0; i < slices->getNumSlices(); ++i) box.include(sliceBox(*slices, i));
  return box;
}

zeLinear::Range3d FabSlicesBBox::onGetObjectSpace(const SubObject& subObject) const
{
  const FabSlices* slices = source();
  // hasParts() guarantees that getSliceNum() is a valid index here, not -1.
  if (slices && slices->hasParts(subObject)) return sliceBox(*slices, slices->getSliceNum(subObject));
  return unbounded();
}

}  // namespace voDMD
