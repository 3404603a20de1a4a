/*
 * Owns the default material record and leaves records of single sub-objects to the derived class's
 * hooks. Look-ups ask the hook first and fall back to the default; removals need a live
 * modification and then go to the hook.
 */
#include "docmodel/core/shading_data.h"

#include "docmodel/core/clone_info.h"
#include "docmodel/core/material_data.h"
#include "docmodel/core/object.h"
#include "docmodel/core/pointer_list_ops.h"
#include "txnkit/manager.h"

#include <cassert>

namespace voDMD {

ShadingData::ShadingData(Creator& creator, voDMD::Object* owner)
    : Attribute(creator, owner), default_(MaterialData::create(this))
{
}

ShadingData::ShadingData(Creator& creator, CloneInfo& info)
    : Attribute(creator, info),
      default_(static_cast<const ShadingData&>(*info.getOriginal()).default_->clone(this))
{
}

ShadingData::~ShadingData() = default;

const MaterialData* ShadingData::getData(const SubObject& subObject) const
{
  const MaterialData* data = onGetData(subObject);
  return data ? data : default_;
}

void ShadingData::removeData(const SubObject& subObject)
{
  assert(assertModCount());
  onRemoveData(subObject);
}

void ShadingData::removeAllData()
{
  assert(assertModCount());
  onRemoveAllData();
}

bool ShadingData::isReplaying() const { return getTxnManager().isRolling(); }

void ShadingData::dataModified(MaterialData*) { assert(assertModCount()); }

void ShadingData::dataTxnModified(MaterialData*)
{
  // Passes a record's undo or redo on to the object's observers; without an owner nobody is told.
  if (voDMD::Object* object = owner()) object->txnModified.emit(object);
}

void ShadingData::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  serializer.member(&default_, detail::pointerOps<MaterialData>);
  serializer.endObject(this);
}

void ShadingData::onTxnDestroyed()
{
  Attribute::onTxnDestroyed();
  // A replay handles the record itself. The null test matters because pointerOps can clear
  // default_.
  if (!isReplaying() && default_) default_->destroy();
}

void ShadingData::onMerge(MergeMap& map)
{
  Attribute::onMerge(map);
  if (default_) default_->merge(map);
}

}  // namespace voDMD
