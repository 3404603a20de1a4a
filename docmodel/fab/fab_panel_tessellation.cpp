/*
 * Builds the display record of one panel and keeps its label placement under undo. create fills
 * the four mesh lists once, before anyone else holds the record, and setLabelTransform is the one
 * later change.
 */
#include "docmodel/fab/fab_panel_tessellation.h"

#include "corekit/txn_base_types.h"
#include "docmodel/core/txn_manager.h"

namespace voDMD {

ze::Reference<FabPanelTessellation> FabPanelTessellation::create(Meshes& tris, Meshes& outerLines,
                                                                 Meshes& innerLines, Meshes& flatTris)
{
  ze::Reference<FabPanelTessellation> record(new FabPanelTessellation(currentTxnManager()));
  record->tris_.swap(tris);
  record->outerLines_.swap(outerLines);
  record->innerLines_.swap(innerLines);
  record->flatTris_.swap(flatTris);
  return record;
}

FabPanelTessellation::~FabPanelTessellation() = default;

void FabPanelTessellation::setLabelTransform(const zeLinear::AffineMatrix& transform)
{
  transact();
  labelTransform_ = transform;
}

void FabPanelTessellation::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  voTXN::RefCountedObject::onTransact(serializer);
  // The mesh lists are not declared, since no method changes them after create; a setter for them
  // would have to add them here.
  serializer.member(&labelTransform_, voTXN::memberOps<zeLinear::AffineMatrix, voTXN::write, voTXN::read>);
  serializer.endObject(this);
}

void FabPanelTessellation::onTxnGetSize(voTXN::ObjectSize& size) const
{
  size.raiseBase(sizeof(*this));
  voTXN::RefCountedObject::onTxnGetSize(size);
  // The meshes count towards the size although undo does not record them, because a record kept
  // alive for undo keeps them in memory too.
  size.add(meshListBytes({&tris_, &outerLines_, &innerLines_, &flatTris_}));
}

}  // namespace voDMD
