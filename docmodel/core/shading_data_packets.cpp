// Material data records and mesh shading data in document files, and the
// settling of the records a file read left (see core_packets.h).

#include "docmodel/core/blinn_material.h"
#include "docmodel/core/core_packets.h"
#include "docmodel/core/document.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/material_data.h"
#include "docmodel/core/mesh_shading_data.h"
#include "docmodel/core/object.h"

#include <algorithm>
#include <cstdint>

namespace voDMD {

namespace {

// An entry is at least an index and a reference.
constexpr std::size_t minEntryBytes = 3;

// The packet of a material's object, unless written already, so that a
// reference to the material always finds its packet in the file.
void writeOwner(voPF::WriteInterface& wi, const Attribute* attribute)
{
  WriteInterface* dmd = dmdInterface(wi);
  if (dmd && attribute && attribute->owner()) dmd->writeObject(attribute->owner());
}

}  // namespace

// --- material data -----------------------------------------------------------

MaterialData::MaterialData(voPF::ReadInterface& ri)
    : voTXN::Object(*ri.txnMgr()), shadingData_(nullptr), layered_(new voMAT::Layered)
{
  // Makes the new record known to the file's reader, which matters because settling works on the
  // records gathered in ReadRecord and not only on those an attribute points to.
  if (ReadInterface* dmd = dmdInterface(ri)) dmd->noteRead(this);
}

// Both materials' objects are written before the sub-packet opens, so their packets stand ahead of
// this record's body and not inside it. The three references then follow in the order in which
// readPF takes them.
void MaterialData::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  writeOwner(wi, base_);
  writeOwner(wi, stamps_);
  w.startSubPacket();
  w.writeReference(shadingData_);
  w.writeReference(base_);
  w.writeReference(stamps_);
  w.endSubPacket();
}

void MaterialData::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  // Without a sub-packet the members keep their constructed values. shadingData_ is then null, so
  // settleRecordsAfterRead counts the record as unheld and destroys it.
  if (!r.startSubPacket()) return;
  r.readReference(shadingData_);
  r.readReference(base_);
  r.readReference(stamps_);
  r.endSubPacket();
}

// Follows the chain from record to shading data, owner object and document, and keeps a material
// only if that document lists it. The layered material is updated last, so it is built from the
// pointers that are left.
void MaterialData::settleAfterRead()
{
  const voDMD::Object* holder = shadingData_ ? shadingData_->owner() : nullptr;
  const Document* document = holder ? holder->getDocument() : nullptr;
  if (!Material::listedIn(document, base_)) base_ = nullptr;
  if (!Material::listedIn(document, stamps_)) stamps_ = nullptr;
  updateLayeredMaterial();
}

// --- shading data --------------------------------------------------------------

ShadingData::ShadingData(voPF::ReadInterface& ri) : Attribute(ri) {}

void ShadingData::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  writeBasePF(wi, *this);
  w.startSubPacket();
  // The record's packet goes ahead of the reference to it, so the reference has a packet to point
  // to when it is read.
  if (WriteInterface* dmd = dmdInterface(wi)) dmd->writeMaterialData(default_);
  w.writeReference(default_);
  w.endSubPacket();
}

void ShadingData::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  if (!r.startSubPacket()) return;
  r.readReference(default_);
  r.endSubPacket();
}

bool ShadingData::settleRecordsAfterRead()
{
  // The default record is settled before onSettleRecords, because the mesh version starts its list
  // of seen records with getDefault(). Only the pointer is dropped here; the record itself is
  // destroyed later, if nothing holds it.
  if (default_ && default_->getShadingData() != this) default_ = nullptr;
  onSettleRecords();
  return default_ != nullptr;
}

MeshShadingData::MeshShadingData(voPF::ReadInterface& ri) : ShadingData(ri) {}

// Writes two sub-packets side by side, the common part and then the entries, so that readPF can
// close the first and go on to the second.
void MeshShadingData::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  WriteInterface* dmd = dmdInterface(wi);
  w.startSubPacket();
  ShadingData::writePF(wi);
  w.endSubPacket();
  w.startSubPacket();
  w.writeInt32(static_cast<std::int32_t>(data_.size()));
  for (const auto& [index, data] : data_) {
    w.writeInt32(index);
    if (dmd) dmd->writeMaterialData(data);
    w.writeReference(data);
  }
  w.endSubPacket();
}

void MeshShadingData::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  ReadInterface* dmd = dmdInterface(ri);
  if (r.startSubPacket()) {
    ShadingData::readPF(ri);
    r.endSubPacket();
  }
  // The null test comes first, so without the document interface the sub-packet is never opened
  // and no endSubPacket is owed.
  if (!dmd || !r.startSubPacket()) return;
  std::int32_t n = 0;
  r.readCount(n, minEntryBytes);
  for (std::int32_t i = 0; i < n && r.isOK(); ++i) {
    std::int32_t index = 0;
    r.readInt32(index);
    // The record's packet comes just before its reference; the slot outlives
    // the read in case the reference is patched later.
    MaterialData*& slot = dmd->materialDataSlot();
    // An entry whose reference is null or not yet resolved is left out. Each pointer in data_ is
    // thus non-null, and onSettleRecords relies on that when it follows it->second.
    if (r.readReference(slot) && slot) data_.emplace(index, slot);
  }
  r.endSubPacket();
}

bool MeshShadingData::onHolds(const MaterialData* data) const
{
  return std::any_of(data_.begin(), data_.end(), [data](const auto& entry) { return entry.second == data; });
}

void MeshShadingData::onSettleRecords()
{
  // Starting with the default record means that an entry sharing it is dropped too. If the entries
  // 4 to A, 7 to A and 9 to the default record are met in that order, only 4 to A stays.
  ze::vector<const MaterialData*> seen{getDefault()};
  for (auto it = data_.begin(); it != data_.end();) {
    const bool own = it->second->getShadingData() == this;
    if (own && std::find(seen.begin(), seen.end(), it->second) == seen.end()) {
      seen.push_back(it->second);
      ++it;
    } else {
      // erase gives the entry after the removed one, so the iterator is stepped by hand only in
      // the branch that keeps an entry.
      it = data_.erase(it);
    }
  }
}

// --- settling a read -------------------------------------------------------------

bool settleRecordsAfterRead(ReadRecord& record)
{
  // The attribute's own call stands to the left of && below, so each shading data is settled even
  // after an earlier one has lost its default record.
  bool complete = true;
  for (Attribute* attribute : record.attributes)
    if (auto* shading = dynamic_cast<ShadingData*>(attribute)) complete = shading->settleRecordsAfterRead() && complete;
  auto& records = record.materialData;
  // Gives a right answer only once the attributes are settled, since holds looks at the pointers
  // they have kept.
  const auto unheld = [](MaterialData* data) {
    const ShadingData* shading = data->getShadingData();
    return !shading || !shading->holds(data);
  };
  // Moves the unheld records to the end and keeps the order of the others: A, B, C with B unheld
  // becomes A, C, B. B is then destroyed before its pointer is erased from the list.
  const auto firstUnheld = std::stable_partition(records.begin(), records.end(), [&](MaterialData* d) { return !unheld(d); });
  for (auto it = firstUnheld; it != records.end(); ++it) (*it)->destroy();
  records.erase(firstUnheld, records.end());
  return complete;
}

}  // namespace voDMD
