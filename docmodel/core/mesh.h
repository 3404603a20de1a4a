#pragma once
// voDMD::Mesh: the triangle geometry of a mesh object: an ordered list of
// sub-meshes (geomkit compact meshes) and a visibility flag, true when made.
//
// - A sub-mesh is never changed in place: setSubMesh swaps its immutable
//   wrapper, so undo puts back the very mesh object it replaced. Undo records
//   hold wrapper pointers only; a wrapper counts its mesh's bytes.
// - The mutators (add, set, delete, clear, setVisible) run only inside a
//   voDMD::TypedMod<Mesh> of this attribute (assertModCount) and record undo.
// - Indexes are not checked: callers keep them in [0, numSubMeshes()).
// - getSubMesh: the mesh stays owned by the attribute; the caller takes no
//   reference.
// - A sub-mesh is named from outside by the sub-object (owner, data1 = index).
// - Cloning deep-copies every sub-mesh (clones never share geometry); a clone
//   is visible whatever the source was.
//
// voDMD::TypedMod<Mesh>: the modification of a mesh, with the `geometry`
// flag (true when made) for listeners that skip non-geometric changes.

#include "docmodel/core/attribute.h"
#include "docmodel/core/modification.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"
#include "txnkit/immutable.h"

namespace voDMD {

class Mesh : public Attribute {
public:
  using MeshObject = voTXN::ImmutableReference<zeGeom::CompactMesh>;

  static Mesh* create(Creator& creator, voDMD::Object* owner);
  // Reading constructor: empty and visible until readPF. Sub-meshes whose
  // references read as null (damaged geometry) are skipped.
  explicit Mesh(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

  int numSubMeshes() const noexcept { return static_cast<int>(subMeshes_.size()); }
  zeGeom::CompactMesh* getSubMesh(int i) const { return subMeshes_[static_cast<std::size_t>(i)]->get().get(); }

  void addSubMesh(ze::Reference<zeGeom::CompactMesh> mesh);
  void setSubMesh(int i, ze::Reference<zeGeom::CompactMesh> mesh);
  void deleteSubMesh(int i);
  void clearSubMeshes();

  void setVisible(bool visible);
  bool visible() const noexcept { return visible_; }

  SubObject subObject(int i) const;
  static int index(const SubObject& subObject) noexcept { return static_cast<int>(subObject.data1Int()); }

protected:
  Mesh(Creator& creator, voDMD::Object* owner);
  Mesh(Creator& creator, CloneInfo& info);
  ~Mesh() override;

  void onTransact(voTXN::Serializer& serializer) override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;

private:
  ze::Reference<MeshObject> createMeshObject(ze::Reference<zeGeom::CompactMesh> mesh) const;

  ze::vector<ze::Reference<MeshObject>> subMeshes_;
  bool visible_ = true;
};

template <>
class TypedMod<Mesh> : public Modification {
public:
  explicit TypedMod(Mesh* mesh) : Modification(mesh) {}
  Mesh* get() const noexcept { return static_cast<Mesh*>(getAttribute()); }
  void setGeometry(bool geometry) noexcept { geometry_ = geometry; }
  bool geometry() const noexcept { return geometry_; }

private:
  bool geometry_ = true;
};

}  // namespace voDMD
