/*
 * Pairs a base material with stamps and derives from them the layered library material that is
 * drawn. The two pointers are the transacted state, and layered_ follows from them, so each path
 * that changes them here, whether setter, clone, merge, undo or redo, ends in
 * updateLayeredMaterial. The setters first announce the change to the owning ShadingData, then
 * record undo, then store.
 */
#include "docmodel/core/material_data.h"

#include "corekit/call_info.h"
#include "docmodel/core/blinn_material.h"
#include "docmodel/core/document.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/merge_redirect.h"
#include "docmodel/core/pointer_list_ops.h"
#include "docmodel/core/shading_data.h"
#include "docmodel/core/txn_manager.h"

namespace voDMD {

MaterialData* MaterialData::create(ShadingData* shadingData)
{
  auto* data = new MaterialData(currentTxnManager(), shadingData);
  if (const Document* document = voSupport::ci().find<Document>()) {
    data->base_ = dynamic_cast<BlinnMaterial*>(document->getActiveMaterial());
    data->stamps_ = document->getStamps();
  }
  data->updateLayeredMaterial();
  return data;
}

MaterialData* MaterialData::clone(ShadingData* shadingData) const
{
  // create fills in the current document's material and stamps; these are overwritten next, so the
  // layers have to be built a second time.
  MaterialData* data = create(shadingData);
  data->base_ = base_;
  data->stamps_ = stamps_;
  data->updateLayeredMaterial();
  return data;
}

MaterialData::MaterialData(voTXN::Manager& manager, ShadingData* shadingData)
    : voTXN::Object(manager), shadingData_(shadingData), layered_(new voMAT::Layered)
{
}

MaterialData::~MaterialData() = default;

void MaterialData::set(const MaterialData& other)
{
  shadingData_->dataModified(this);
  transact();
  base_ = other.base_;
  stamps_ = other.stamps_;
  updateLayeredMaterial();
}

void MaterialData::setBase(BlinnMaterial* base)
{
  shadingData_->dataModified(this);
  transact();
  base_ = base;
  updateLayeredMaterial();
}

void MaterialData::setStamps(LayeredMaterial* stamps)
{
  shadingData_->dataModified(this);
  transact();
  stamps_ = stamps;
  updateLayeredMaterial();
}

void MaterialData::merge(const MergeMap& map)
{
  // Both tests come before transact(), so a merge that touches neither pointer records no undo.
  const bool base = isMapped(base_, map);
  const bool stamps = isMapped(stamps_, map);
  if (!base && !stamps) return;
  transact();
  if (base) base_ = mappedAttribute<BlinnMaterial>(base_, map);
  if (stamps) stamps_ = mappedAttribute<LayeredMaterial>(stamps_, map);
  updateLayeredMaterial();
}

void MaterialData::updateLayeredMaterial()
{
  // A new Layered replaces the old one, so a reference handed out earlier by asLayeredMaterial
  // keeps its former layers.
  layered_ = new voMAT::Layered;
  if (base_) layered_->addLayer(base_->constMaterial());
  if (stamps_) layered_->addLayer(stamps_->constMaterial());
}

void MaterialData::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  voTXN::Object::onTransact(serializer);
  serializer.member(&base_, detail::pointerOps<BlinnMaterial>);
  serializer.member(&stamps_, detail::pointerOps<LayeredMaterial>);
  serializer.endObject(this);
}

void MaterialData::onTxnModified()
{
  voTXN::Object::onTxnModified();
  // The rebuild precedes the notice, so the shading data already finds the new layers.
  updateLayeredMaterial();
  if (shadingData_) shadingData_->dataTxnModified(this);
}

}  // namespace voDMD
