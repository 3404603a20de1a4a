#pragma once
// voDMD::MeshShadingData: the shading data of mesh objects: material data of
// its own for any sub-mesh (by index), on top of the default record. It
// stands after the object's voDMD::Mesh, so it hears of mesh changes.
//
// - The attribute owns its records: made with MaterialData::create, ended
//   with MaterialData::destroy (undoable). A sub-mesh without a record has no
//   entry; getData then answers the default record.
// - Every sent voDMD::TypedMod<Mesh> drops the records of indexes at or above
//   the new sub-mesh count, inside one TypedMod<ShadingData> sent at once;
//   when there is none nothing is sent. Lower indexes are never re-keyed:
//   deleting a sub-mesh from the middle leaves the later records under their
//   old indexes.
// - Indexes are taken as they come: createData makes a record for any
//   index, and it lasts until the next mesh modification is sent.
// - Cloning clones the default record and every entry under its index.
// - Undo and redo restore the map together with the records.
// - Files: the shading data part, then the entries (index, record packet,
//   reference to it). Entries whose reference does not read as a record are
//   skipped; after the read, entries that are not this attribute's own
//   records (or repeat one) are dropped.
// O(log n) per look-up in the n entries.

#include "docmodel/core/shading_data.h"
#include "platform/basekit/containers.h"

#include <cstdint>

namespace voDMD {

class MeshShadingData : public ShadingData {
public:
  using DataMap = ze::map<std::int32_t, MaterialData*>;

  static MeshShadingData* create(Creator& creator, voDMD::Object* owner);
  explicit MeshShadingData(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

  const DataMap& entries() const noexcept { return data_; }

protected:
  MeshShadingData(Creator& creator, voDMD::Object* owner);
  MeshShadingData(Creator& creator, CloneInfo& info);
  ~MeshShadingData() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnDestroyed() override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
  void onMerge(MergeMap& map) override;
  void onSiblingModified(const Modification& modification) override;

  bool onCanAssign(const SubObject& subObject) const override;
  bool onIsAssigned(const SubObject& subObject) const override;
  MaterialData* onCreateData(const SubObject& subObject) override;
  const MaterialData* onGetData(const SubObject& subObject) const override;
  void onRemoveData(const SubObject& subObject) override;
  void onRemoveAllData() override;
  bool onHolds(const MaterialData* data) const override;
  void onSettleRecords() override;

private:
  // Destroys the records from `first` on and erases their entries; the
  // caller has recorded undo.
  void destroyEntries(DataMap::iterator first);

  DataMap data_;
};

}  // namespace voDMD
