/*
 * Holds a mesh's geometry as a list of immutable wrappers and makes changes to that list and to
 * the visibility flag undoable. Each mutator calls transact() first and then adds, swaps or
 * removes whole wrappers, leaving the geometry inside them alone. Cloning gives each entry new
 * geometry and a new wrapper, while reading a file wraps the geometry that the references lead to.
 */
#include "docmodel/core/mesh.h"

#include "corekit/txn_base_types.h"
#include "corekit/txn_sizes.h"
#include "docmodel/core/clone_info.h"
#include "docmodel/core/core_packets.h"
#include "docmodel/core/txn_manager.h"
#include "packetio/packet_interfaces.h"
#include "platform/geomkit/packet_file.h"
#include "txnkit/reference_member.h"

#include <cassert>
#include <cstdint>

namespace voDMD {

namespace {

using MeshRefs = ze::vector<ze::Reference<Mesh::MeshObject>>;

// A 32-bit count, then one wrapper pointer each; reading takes a reference
// on every wrapper read back.
void writeMeshRefs(voTXN::Writer& writer, const MeshRefs& refs)
{
  const auto count = static_cast<std::uint32_t>(refs.size());
  writer.writeData(&count, sizeof count);
  for (const auto& ref : refs) writer.writePtr(ref.get());
}

void readMeshRefs(voTXN::Reader& reader, MeshRefs& refs)
{
  std::uint32_t count = 0;
  reader.readData(&count, sizeof count);
  // The record holds the entire list, so the present entries have to go first; otherwise the
  // restored ones would be appended to them.
  refs.clear();
  for (std::uint32_t i = 0; i < count; ++i) refs.emplace_back(static_cast<Mesh::MeshObject*>(reader.readPtr()));
}

void clearMeshRefs(const voTXN::Clear&, MeshRefs& refs) { refs.clear(); }

inline constexpr const voTXN::MemberOps& meshRefsOps =
    voTXN::memberOps<MeshRefs, writeMeshRefs, readMeshRefs, clearMeshRefs>;

}  // namespace

Mesh* Mesh::create(Creator& creator, voDMD::Object* owner) { return new Mesh(creator, owner); }

Mesh::Mesh(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}

Mesh::Mesh(Creator& creator, CloneInfo& info) : Attribute(creator, info)
{
  const auto& original = static_cast<const Mesh&>(*info.getOriginal());
  subMeshes_.reserve(original.subMeshes_.size());
  for (int i = 0; i < original.numSubMeshes(); ++i) {
    ze::Reference<zeGeom::CompactMesh> copy(new zeGeom::CompactMesh);
    *copy = *original.getSubMesh(i);
    subMeshes_.push_back(createMeshObject(std::move(copy)));
  }
}

Mesh::~Mesh() = default;

Attribute* Mesh::onClone(Creator& creator, CloneInfo& info) const { return new Mesh(creator, info); }

// The wrapper is bound to the transaction manager current at the time of the call, whereas readPF
// uses the manager of the read.
ze::Reference<Mesh::MeshObject> Mesh::createMeshObject(ze::Reference<zeGeom::CompactMesh> mesh) const
{
  return ze::Reference<MeshObject>(new MeshObject(currentTxnManager(), std::move(mesh)));
}

void Mesh::addSubMesh(ze::Reference<zeGeom::CompactMesh> mesh)
{
  assert(assertModCount());
  transact();
  subMeshes_.push_back(createMeshObject(std::move(mesh)));
}

void Mesh::setSubMesh(int i, ze::Reference<zeGeom::CompactMesh> mesh)
{
  assert(assertModCount());
  transact();
  subMeshes_[static_cast<std::size_t>(i)] = createMeshObject(std::move(mesh));
}

// Later sub-meshes move down by one. Deleting index 1 of a, b, c leaves c at index 1, so a
// SubObject made earlier for index 1 now names c, and one for index 2 names nothing.
void Mesh::deleteSubMesh(int i)
{
  assert(assertModCount());
  transact();
  subMeshes_.erase(subMeshes_.begin() + i);
}

void Mesh::clearSubMeshes()
{
  assert(assertModCount());
  transact();
  subMeshes_.clear();
}

void Mesh::setVisible(bool visible)
{
  assert(assertModCount());
  transact();
  visible_ = visible;
}

SubObject Mesh::subObject(int i) const
{
  // The index is stored as the first integer, the one that index() reads back.
  return SubObject(const_cast<voDMD::Object*>(owner()), SubObject::Data::fromInts(i));
}

void Mesh::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  serializer.member(&subMeshes_, meshRefsOps);
  serializer.member(&visible_, voTXN::memberOps<bool, voTXN::write, voTXN::read>);
  serializer.endObject(this);
}

// --- file form (core_packets.h) ---------------------------------------------

Mesh::Mesh(voPF::ReadInterface& ri) : Attribute(ri) {}

void Mesh::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  writeBasePF(wi, *this);
  w.startSubPacket();
  w.startSubPacket();
  w.writeInt32(numSubMeshes());
  for (int i = 0; i < numSubMeshes(); ++i) {
    const zeGeom::CompactMesh* mesh = getSubMesh(i);
    // The geometry goes out ahead of the reference to it, the order readPF relies on.
    zeGeom::packetFile::writeMesh(w, *mesh, 1.0, true);
    w.writeReference(mesh);
  }
  w.endSubPacket();
  // The flag gets a chunk of its own behind the sub-mesh list, so readPF can test for its presence
  // separately.
  w.startChunk();
  w.writeBool(visible_);
  w.endSubPacket();
}

void Mesh::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  if (!r.startSubPacket()) return;
  if (r.startSubPacket()) {
    std::int32_t n = 0;
    r.readCount(n, 2);
    for (std::int32_t i = 0; i < n && r.isOK(); ++i) {
      // Geometry packets come just before their reference.
      zeGeom::CompactMesh* mesh = nullptr;
      if (r.readReference(mesh) && mesh)
        subMeshes_.emplace_back(new MeshObject(*ri.txnMgr(), ze::Reference<zeGeom::CompactMesh>(mesh)));
    }
    r.endSubPacket();
  }
  // Set before the chunk is looked for, so a packet without the flag gives a visible mesh.
  visible_ = true;
  if (r.nextChunk() && r.chunkHasData()) r.readBool(visible_);
  r.endSubPacket();
}

}  // namespace voDMD
