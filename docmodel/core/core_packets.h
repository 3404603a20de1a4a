#pragma once
// The document model's side of packet files.
//
// registerCorePackets(message): the handler of voPF::RegisterPacketsMsg
// (subscribed by voDMD::initialize): registers, in order, the packet types
// of the document, the object, the Blinn, layered and planar-projection
// materials, the material data, the image, the camera, the history, the mesh, the mesh bounding box, the mesh
// shading data and the mesh transform, on every read and write. Materials
// and material data are prepared (their library material rebuilt) once the
// whole file was read.
//
// voDMD::WriteInterface (one file write): writeDocument, writeAttribute
// write the packet of a non-null pointer; writeObject also only once per
// file; writeMaterialData writes a record's packet; writeSubObject is writeSubObjectPF. Each finds the type's wrapper by
// the pointer's dynamic type and returns false for a type not registered.
//
// voDMD::ReadInterface (one file read): the geometry and image libraries'
// read interfaces and the transaction manager everything read binds to; it
// records in its ReadRecord every document, object and attribute made by the
// read (their reading constructors announce themselves) so that the reader
// can settle and end what a damaged or failed file left; refuse() marks the file as
// unusable (an unknown class name), which fails the restore or import.
// Stable slots (objectSlot, attributeSlot, materialDataSlot, materialSlot) hold list references that the
// read may patch after the whole file was read.
//
// writeBasePF / readBasePF: the attribute base part: a sub-packet holding a
// second one with references to the owner, the next and the previous
// instance. Reading resets the change counter.
//
// dmdInterface(ri or wi): the document model's companion interface among the
// packet interface's client interfaces, or null.

#include "docmodel/core/sub_object.h"
#include "packetio/packet_interfaces.h"
#include "platform/basekit/containers.h"

#include <deque>
#include <memory>

namespace zeGeom::packetFile {
class ReadInterface;
}
namespace zeImage::packetFile {
class ReadInterface;
}
namespace voTXN {
class Manager;
}
namespace voHST {
class Manager;
}

namespace voDMD {

class Attribute;
class Document;
class Material;
class MaterialData;
class Object;

// What one read made, kept by whoever made the read interface: it outlives
// the interface, which ends with the read.
struct ReadRecord {
  ze::vector<Document*> documents;
  ze::vector<Object*> objects;
  ze::vector<Attribute*> attributes;
  ze::vector<MaterialData*> materialData;
  // Packets of the history module, noted by the reader as they are read.
  ze::vector<voHST::Manager*> historyManagers;
  bool refused = false;
};

class WriteInterface : public voPF::BaseWriteInterface {
public:
  using voPF::BaseWriteInterface::BaseWriteInterface;

  bool writeDocument(const Document* document);
  bool writeObject(const Object* object);
  bool writeAttribute(const Attribute* attribute);
  bool writeMaterialData(const MaterialData* data);
  bool writeSubObject(const SubObject& subObject);
};

class ReadInterface : public voPF::BaseReadInterface {
public:
  ReadInterface(voPF::ReadInterface& ri, zeGeom::packetFile::ReadInterface* geometry,
                zeImage::packetFile::ReadInterface* images, voTXN::Manager& manager,
                std::shared_ptr<ReadRecord> record = std::make_shared<ReadRecord>());

  SubObject readSubObject();
  zeGeom::packetFile::ReadInterface* geometry() const noexcept { return geometry_; }
  zeImage::packetFile::ReadInterface* images() const noexcept { return images_; }
  voTXN::Manager& txnManager() const noexcept { return manager_; }

  Object*& objectSlot() { return objectSlots_.emplace_back(nullptr); }
  Attribute*& attributeSlot() { return attributeSlots_.emplace_back(nullptr); }
  MaterialData*& materialDataSlot() { return materialDataSlots_.emplace_back(nullptr); }
  Material*& materialSlot() { return materialSlots_.emplace_back(nullptr); }

  void noteRead(Document* document) { record_->documents.push_back(document); }
  void noteRead(Object* object) { record_->objects.push_back(object); }
  void noteRead(Attribute* attribute) { record_->attributes.push_back(attribute); }
  void noteRead(MaterialData* data) { record_->materialData.push_back(data); }
  const ReadRecord& record() const noexcept { return *record_; }

  void refuse() noexcept { record_->refused = true; }
  bool refused() const noexcept { return record_->refused; }

private:
  zeGeom::packetFile::ReadInterface* geometry_;
  zeImage::packetFile::ReadInterface* images_;
  voTXN::Manager& manager_;
  std::deque<Object*> objectSlots_;
  std::deque<Attribute*> attributeSlots_;
  std::deque<MaterialData*> materialDataSlots_;
  std::deque<Material*> materialSlots_;
  std::shared_ptr<ReadRecord> record_;
};

WriteInterface* dmdInterface(voPF::WriteInterface& wi);
ReadInterface* dmdInterface(voPF::ReadInterface& ri);

void writeBasePF(voPF::WriteInterface& wi, const Attribute& attribute);
void readBasePF(voPF::ReadInterface& ri, Attribute& attribute);

void registerCorePackets(voPF::RegisterPacketsMsg& message);

// After a read: every shading data read drops the records that are not its
// own, and records that no shading data holds are destroyed (and leave the
// record). False when a shading data is left without its default record.
bool settleRecordsAfterRead(ReadRecord& record);

// After a read: every history read claims the history manager it refers to;
// one with no manager, or with a manager another history claimed first, lets
// go of it. Managers no history claimed are ended (and leave the record).
// False when a history is left without a manager.
bool settleHistoriesAfterRead(ReadRecord& record);

}  // namespace voDMD
