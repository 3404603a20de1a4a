#pragma once
// voDMD::FabPanelsBBox: the bounding box of a panels object (its second
// attribute), cached until the object's voDMD::FabPanels changes
// (result_bbox.h).
//
// - Whole object: the union of the boxes of every panel's tessellation
//   triangles (tris), in panel order. Empty without panels.
// - One sub-object: the box of the panel it names, computed afresh (empty for
//   a panel without tessellations); an unbounded range when it names none.
// Costs: O(triangle vertices) per recomputation.

#include "docmodel/fab/fab_packets.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/result_bbox.h"

namespace voDMD {

class FabPanelsBBox : public ResultBBox<FabPanelsBBox, FabPanels> {
public:
  static FabPanelsBBox* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabPanelsBBox(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

protected:
  FabPanelsBBox(Creator& creator, voDMD::Object* owner) : ResultBBox(creator, owner) {}
  FabPanelsBBox(Creator& creator, CloneInfo& info) : ResultBBox(creator, info) {}
  ~FabPanelsBBox() override;

  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
  zeLinear::Range3d computeBox() const override;
  zeLinear::Range3d onGetObjectSpace(const SubObject& subObject) const override;
  using ResultBBox::onGetObjectSpace;
};

}  // namespace voDMD
