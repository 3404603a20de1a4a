/*
 * Holds the display meshes of one part, filled once by exchange in create, and a component index
 * that can change later. Only the index is declared for undo; the meshes count solely towards the
 * size the record reports.
 */
#include "docmodel/fab/fab_part_tessellation.h"

#include "corekit/txn_base_types.h"
#include "docmodel/core/txn_manager.h"

namespace voDMD {

ze::Reference<FabPartTessellation> FabPartTessellation::create(Meshes& caps, Meshes& lines, Meshes& ribbons)
{
  ze::Reference<FabPartTessellation> record(new FabPartTessellation(currentTxnManager()));
  record->caps_.swap(caps);
  record->lines_.swap(lines);
  record->ribbons_.swap(ribbons);
  return record;
}

FabPartTessellation::~FabPartTessellation() = default;

void FabPartTessellation::setComponent(int component)
{
  // transact() comes before the assignment so that undo records the old index, not the new one.
  transact();
  component_ = component;
}

void FabPartTessellation::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  voTXN::RefCountedObject::onTransact(serializer);
  serializer.member(&component_, voTXN::memberOps<int, voTXN::write, voTXN::read>);
  serializer.endObject(this);
}

void FabPartTessellation::onTxnGetSize(voTXN::ObjectSize& size) const
{
  size.raiseBase(sizeof(*this));
  voTXN::RefCountedObject::onTxnGetSize(size);
  size.add(meshListBytes({&caps_, &lines_, &ribbons_}));
}

}  // namespace voDMD
