/*
 * Carries the mesh preparation settings through creation, cloning and undo, leaving the work on
 * the single values to shared helpers.
 */
#include "docmodel/fab/fab_prep_params.h"

#include "docmodel/core/clone_info.h"
#include "docmodel/fab/fab_values.h"

namespace voDMD {

FabPrepParams* FabPrepParams::create(Creator& creator, voDMD::Object* owner)
{
  return new FabPrepParams(creator, owner);
}

FabPrepParams::FabPrepParams(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner)
{
  bindValues(*this);
}

FabPrepParams::FabPrepParams(Creator& creator, CloneInfo& info) : Attribute(creator, info)
{
  // The cast is unchecked, so the original must be a FabPrepParams; that holds when the clone is
  // made by onClone, which runs on the original itself.
  copyValues(*this, static_cast<const FabPrepParams&>(*info.getOriginal()));
}

FabPrepParams::~FabPrepParams() = default;

void FabPrepParams::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  declareValues(*this, serializer);
  serializer.endObject(this);
}

Attribute* FabPrepParams::onClone(Creator& creator, CloneInfo& info) const
{
  return new FabPrepParams(creator, info);
}

}  // namespace voDMD
