#pragma once
// voDMD::ShadingData: the abstract attribute that maps sub-objects of its
// owner to material data records (voDMD::MaterialData). Every shading data
// holds a default record, made with it (a new mesh thus shows the document's
// active Blinn material over its stamps); getData falls back to it for a
// sub-object without a record of its own. The concrete class keeps the
// per-sub-object records (voDMD::MeshShadingData for meshes).
//
// - canAssign, isAssigned, createData, getData: the slots' answers (getData:
//   the default record when the slot has none).
// - removeData, removeAllData: inside a modification of the attribute
//   (assertModCount), then the slots.
// - Changes of records run inside a voDMD::TypedMod<ShadingData> of this
//   attribute; after undo or redo a record fires the owner object's
//   txnModified signal (dataTxnModified) so its drawing is refreshed.
// - Destroying the attribute (not undo replaying it) destroys its default
//   record too; undo brings both back.
// - onMerge: the default record follows the merge map.
// - Files: writePF/readPF are the shading data part of a concrete shading
//   data's packet (the attribute base part, the default record's packet and
//   a reference to it). settleRecordsAfterRead drops the records that are
//   not this attribute's own (a damaged file) and answers whether the default
//   record is left; holds tells whether a record is one of this attribute's.

#include "docmodel/core/attribute.h"

namespace voDMD {

class MaterialData;

class ShadingData : public Attribute {
public:
  MaterialData* getDefault() noexcept { return default_; }
  const MaterialData* getDefault() const noexcept { return default_; }

  bool canAssign(const SubObject& subObject) const { return onCanAssign(subObject); }
  bool isAssigned(const SubObject& subObject) const { return onIsAssigned(subObject); }
  MaterialData* createData(const SubObject& subObject) { return onCreateData(subObject); }
  const MaterialData* getData(const SubObject& subObject) const;
  void removeData(const SubObject& subObject);
  void removeAllData();

  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);
  bool settleRecordsAfterRead();
  bool holds(const MaterialData* data) const { return data && (data == default_ || onHolds(data)); }

protected:
  ShadingData(Creator& creator, voDMD::Object* owner);
  ShadingData(Creator& creator, CloneInfo& info);
  explicit ShadingData(voPF::ReadInterface& ri);
  ~ShadingData() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnDestroyed() override;
  void onMerge(MergeMap& map) override;

  virtual bool onCanAssign(const SubObject& subObject) const = 0;
  virtual bool onIsAssigned(const SubObject& subObject) const = 0;
  virtual MaterialData* onCreateData(const SubObject& subObject) = 0;
  virtual const MaterialData* onGetData(const SubObject& subObject) const = 0;
  virtual void onRemoveData(const SubObject& subObject) = 0;
  virtual void onRemoveAllData() = 0;
  // Per-sub-object records: whether `data` is one, and dropping those of a
  // read that are not this attribute's own.
  virtual bool onHolds(const MaterialData* data) const = 0;
  virtual void onSettleRecords() = 0;

  // True while undo or redo replays destructions (the records come back or
  // go by their own records then).
  bool isReplaying() const;

private:
  friend class MaterialData;

  void dataModified(MaterialData* data);
  void dataTxnModified(MaterialData* data);

  MaterialData* default_ = nullptr;
};

}  // namespace voDMD
