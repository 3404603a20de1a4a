#include "docmodel/core/core_packets.h"

#include "docmodel/core/attribute.h"
#include "docmodel/core/blinn_material.h"
#include "docmodel/core/camera.h"
#include "docmodel/core/document.h"
#include "docmodel/core/history.h"
#include "docmodel/core/image.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/linear_packets.h"
#include "docmodel/core/material_data.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/mesh_bbox.h"
#include "docmodel/core/mesh_shading_data.h"
#include "docmodel/core/object.h"
#include "docmodel/core/planar_proj_material.h"
#include "docmodel/core/sub_object_packets.h"
#include "docmodel/core/transform.h"
#include "packetio/packet_registry.h"
#include "platform/geomkit/packet_file.h"

#include <cstdint>

namespace voDMD {

// --- interfaces ----------------------------------------------------------

bool WriteInterface::writeDocument(const Document* document)
{
  return document && wi().registry()->writeObject(document, wi());
}

bool WriteInterface::writeObject(const Object* object)
{
  if (!object) return false;
  if (context().isReferenceDefined(object)) return true;
  return wi().registry()->writeObject(object, wi());
}

bool WriteInterface::writeAttribute(const Attribute* attribute)
{
  return attribute && wi().registry()->writeObject(attribute, wi());
}

bool WriteInterface::writeMaterialData(const MaterialData* data)
{
  return data && wi().registry()->writeObject(data, wi());
}

bool WriteInterface::writeSubObject(const SubObject& subObject) { return writeSubObjectPF(wi(), subObject); }

ReadInterface::ReadInterface(voPF::ReadInterface& ri, zeGeom::packetFile::ReadInterface* geometry,
                             zeImage::packetFile::ReadInterface* images, voTXN::Manager& manager,
                             std::shared_ptr<ReadRecord> record)
    : voPF::BaseReadInterface(ri), geometry_(geometry), images_(images), manager_(manager), record_(std::move(record))
{
}

SubObject ReadInterface::readSubObject() { return readSubObjectPF(ri()); }

WriteInterface* dmdInterface(voPF::WriteInterface& wi) { return wi.findInterface<WriteInterface>(); }
ReadInterface* dmdInterface(voPF::ReadInterface& ri) { return ri.findInterface<ReadInterface>(); }

// --- the standard attributes' bodies ---------------------------------------

Camera::Camera(voPF::ReadInterface& ri) : Attribute(ri) {}

void Camera::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  writeBasePF(wi, *this);
  w.startSubPacket();
  zeGeom::packetFile::writeCamera(w, camera_);
  w.endSubPacket();
}

void Camera::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  ReadInterface* dmd = dmdInterface(ri);
  if (!r.startSubPacket()) return;
  if (dmd && dmd->geometry()) dmd->geometry()->readCamera(camera_);
  r.endSubPacket();
}

Transform::Transform(voPF::ReadInterface& ri) : Attribute(ri) {}

void Transform::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  writeBasePF(wi, *this);
  w.startSubPacket();
  writeLinear(w, objToWorld_);
  w.endSubPacket();
}

void Transform::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  if (!r.startSubPacket()) return;
  readLinear(r, objToWorld_);
  r.endSubPacket();
}

namespace {

// A sub-packet holding `part`, then one empty sub-packet: the form of the
// concrete transform and box packets.
template <class F>
void writeWrapped(voPF::WriteInterface& wi, F part)
{
  ioWriteContext& w = wi.context();
  w.startSubPacket();
  part();
  w.endSubPacket();
  w.startSubPacket();
  w.endSubPacket();
}

template <class F>
void readWrapped(voPF::ReadInterface& ri, F part)
{
  ioReadContext& r = ri.context();
  if (r.startSubPacket()) {
    part();
    r.endSubPacket();
  }
  if (r.startSubPacket()) r.endSubPacket();
}

}  // namespace

MeshTransform::MeshTransform(voPF::ReadInterface& ri) : Transform(ri) {}
void MeshTransform::writePF(voPF::WriteInterface& wi) const
{
  writeWrapped(wi, [&] { Transform::writePF(wi); });
}
void MeshTransform::readPF(voPF::ReadInterface& ri)
{
  readWrapped(ri, [&] { Transform::readPF(ri); });
}

BoundingBox::BoundingBox(voPF::ReadInterface& ri) : Attribute(ri) {}
void BoundingBox::writePF(voPF::WriteInterface& wi) const
{
  writeWrapped(wi, [&] { writeBasePF(wi, *this); });
}
void BoundingBox::readPF(voPF::ReadInterface& ri)
{
  readWrapped(ri, [&] { readBasePF(ri, *this); });
}

MeshBBox::MeshBBox(voPF::ReadInterface& ri) : BoundingBox(ri) {}
void MeshBBox::writePF(voPF::WriteInterface& wi) const
{
  writeWrapped(wi, [&] { BoundingBox::writePF(wi); });
}
void MeshBBox::readPF(voPF::ReadInterface& ri)
{
  readWrapped(ri, [&] { BoundingBox::readPF(ri); });
}

// --- registration ------------------------------------------------------------

namespace {

template <class T>
void add(voPF::PacketRegistry& registry, const char* identifier, void (T::*prepare)() = nullptr)
{
  registry.addType<T>(identifier, &T::readPF, &T::writePF, prepare);
}

void writeHistory(const History& history, voPF::WriteInterface& wi)
{
  writeBasePF(wi, history);
  history.writePF(wi);
}

void readHistory(History& history, voPF::ReadInterface& ri)
{
  readBasePF(ri, history);
  history.readPF(ri);
}

}  // namespace

void registerCorePackets(voPF::RegisterPacketsMsg& message)
{
  voPF::PacketRegistry& registry = message.registry();
  add<Document>(registry, "krvn.vo.dmd.document");
  add<Object>(registry, "krvn.vo.dmd.object");
  add<BlinnMaterial>(registry, "krvn.vo.dmd.blinnMaterial", &BlinnMaterial::preparePF);
  add<LayeredMaterial>(registry, "krvn.vo.dmd.layeredMaterial", &LayeredMaterial::preparePF);
  add<PlanarProjMaterial>(registry, "krvn.vo.dmd.planarProjMaterial", &PlanarProjMaterial::preparePF);
  add<MaterialData>(registry, "krvn.vo.dmd.materialData", &MaterialData::preparePF);
  add<Image>(registry, "krvn.vo.dmd.image");
  add<Camera>(registry, "krvn.vo.dmd.camera");
  registry.addType<History>("krvn.vo.dmd.history", &readHistory, &writeHistory);
  add<Mesh>(registry, "krvn.vo.dmd.mesh");
  add<MeshBBox>(registry, "krvn.vo.dmd.meshBBox");
  add<MeshShadingData>(registry, "krvn.vo.dmd.meshShadingData");
  add<MeshTransform>(registry, "krvn.vo.dmd.meshTransform");
}

}  // namespace voDMD
