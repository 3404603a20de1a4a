/*
 * Keeps a sorted map from sub-mesh index to an owned MaterialData record and serves the look-up,
 * create and remove hooks of ShadingData from it. Changes call transact() before they touch the
 * map, so undo has the old entries. Removing everything, shrinking the mesh and destroying the
 * attribute all end in destroyEntries(), which relies on that earlier transact().
 */
#include "docmodel/core/mesh_shading_data.h"

#include "docmodel/core/clone_info.h"
#include "docmodel/core/material_data.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"

#include <cassert>

namespace voDMD {

namespace {

using DataMap = MeshShadingData::DataMap;

// A 32-bit count, then per entry in index order the index and the record.
void writeEntries(voTXN::Writer& writer, const DataMap& map)
{
  const auto count = static_cast<std::uint32_t>(map.size());
  writer.writeData(&count, sizeof count);
  for (const auto& [index, data] : map) {
    writer.writeData(&index, sizeof index);
    writer.writePtr(data);
  }
}

void readEntries(voTXN::Reader& reader, DataMap& map)
{
  std::uint32_t count = 0;
  reader.readData(&count, sizeof count);
  // The entries read replace the current ones; without the clear, emplace would keep the old
  // record of an index already present.
  map.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t index = 0;
    reader.readData(&index, sizeof index);
    map.emplace(index, static_cast<MaterialData*>(reader.readPtr()));
  }
}

// Only lets go of the pointers; the records themselves are ended through destroy().
void clearEntries(const voTXN::Clear&, DataMap& map) { map.clear(); }

inline constexpr const voTXN::MemberOps& entriesOps = voTXN::memberOps<DataMap, writeEntries, readEntries, clearEntries>;

std::int32_t indexOf(const SubObject& subObject) { return static_cast<std::int32_t>(Mesh::index(subObject)); }

}  // namespace

MeshShadingData* MeshShadingData::create(Creator& creator, voDMD::Object* owner)
{
  return new MeshShadingData(creator, owner);
}

MeshShadingData::MeshShadingData(Creator& creator, voDMD::Object* owner) : ShadingData(creator, owner) {}

MeshShadingData::MeshShadingData(Creator& creator, CloneInfo& info) : ShadingData(creator, info)
{
  // The base constructor has already cloned the default record, so only the entries are left to
  // copy.
  for (const auto& [index, data] : static_cast<const MeshShadingData&>(*info.getOriginal()).data_)
    data_.emplace(index, data->clone(this));
}

MeshShadingData::~MeshShadingData() = default;

Attribute* MeshShadingData::onClone(Creator& creator, CloneInfo& info) const
{
  return new MeshShadingData(creator, info);
}

void MeshShadingData::destroyEntries(DataMap::iterator first)
{
  for (auto it = first; it != data_.end(); ++it) it->second->destroy();
  data_.erase(first, data_.end());
}

void MeshShadingData::onSiblingModified(const Modification& modification)
{
  ShadingData::onSiblingModified(modification);
  if (!dynamic_cast<const TypedMod<Mesh>*>(&modification)) return;
  const Mesh* mesh = owner() ? owner()->findAttribute<Mesh>() : nullptr;
  // Without an owner or a mesh the count is 0, so every record from index 0 up goes. With records
  // at 0, 2 and 5 and a count of 3, lower_bound(3) finds 5 and only that one is dropped.
  const int count = mesh ? mesh->numSubMeshes() : 0;
  const auto first = data_.lower_bound(count);
  if (first == data_.end()) return;
  // Made before the records go, so a modification is live while they are destroyed, and sent once
  // the map is already trimmed.
  TypedMod<ShadingData> dropped(this);
  transact();
  destroyEntries(first);
  dropped.send();
}

bool MeshShadingData::onCanAssign(const SubObject&) const { return true; }

bool MeshShadingData::onIsAssigned(const SubObject& subObject) const { return data_.count(indexOf(subObject)) != 0; }

MaterialData* MeshShadingData::onCreateData(const SubObject& subObject)
{
  const std::int32_t index = indexOf(subObject);
  // Asking again for the same sub-mesh returns its record and adds nothing to undo.
  if (auto found = data_.find(index); found != data_.end()) return found->second;
  transact();
  MaterialData* data = MaterialData::create(this);
  data_.emplace(index, data);
  return data;
}

const MaterialData* MeshShadingData::onGetData(const SubObject& subObject) const
{
  const auto found = data_.find(indexOf(subObject));
  return found == data_.end() ? nullptr : found->second;
}

void MeshShadingData::onRemoveData(const SubObject& subObject)
{
  assert(assertModCount());
  const auto found = data_.find(indexOf(subObject));
  if (found == data_.end()) return;
  // Comes after the look-up, so removing an absent record leaves undo untouched.
  transact();
  found->second->destroy();
  data_.erase(found);
}

void MeshShadingData::onRemoveAllData()
{
  assert(assertModCount());
  transact();
  destroyEntries(data_.begin());
}

void MeshShadingData::onTxnDestroyed()
{
  ShadingData::onTxnDestroyed();
  // During undo or redo the replay restores the records itself, so they must not be destroyed here
  // too.
  if (isReplaying()) return;
  transact();
  destroyEntries(data_.begin());
}

void MeshShadingData::onMerge(MergeMap& map)
{
  ShadingData::onMerge(map);
  for (const auto& [index, data] : data_) data->merge(map);
}

void MeshShadingData::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  ShadingData::onTransact(serializer);
  serializer.member(&data_, entriesOps);
  serializer.endObject(this);
}

}  // namespace voDMD
