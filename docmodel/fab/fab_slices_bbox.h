#pragma once
// voDMD::FabSlicesBBox: the bounding box of a slices object (its second
// attribute), cached until the object's voDMD::FabSlices changes
// (result_bbox.h).
//
// - Whole object: the union over every slice of the boxes of its part
//   tessellations' caps, each carried into world space by the slice's
//   getSliceToWorld. Ribbons and lines are not measured. Empty without
//   slices.
// - One sub-object: the box of the slice its generator cut, computed afresh;
//   an unbounded range when the sub-object names no slice.
// Costs: O(cap vertices) per recomputation.

#include "docmodel/fab/fab_packets.h"
#include "docmodel/fab/fab_slices.h"
#include "docmodel/fab/result_bbox.h"

namespace voDMD {

class FabSlicesBBox : public ResultBBox<FabSlicesBBox, FabSlices> {
public:
  static FabSlicesBBox* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabSlicesBBox(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

protected:
  FabSlicesBBox(Creator& creator, voDMD::Object* owner) : ResultBBox(creator, owner) {}
  FabSlicesBBox(Creator& creator, CloneInfo& info) : ResultBBox(creator, info) {}
  ~FabSlicesBBox() override;

  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
  zeLinear::Range3d computeBox() const override;
  zeLinear::Range3d onGetObjectSpace(const SubObject& subObject) const override;
  using ResultBBox::onGetObjectSpace;
};

}  // namespace voDMD
