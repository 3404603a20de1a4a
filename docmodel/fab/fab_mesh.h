#pragma once
// voDMD::FabMesh: the engine's form of the prepared model (last attribute of
// a prepared-mesh object): the prepared triangle mesh, its decimated copy for
// the paneler, and the triangle tree the slicer cuts with.
//
// - Each result sits in its own immutable holder, replaced whole by its
//   setter inside a live voDMD::TypedMod<FabMesh> (asserted), so undo and
//   redo bring back the earlier three together, as the same objects.
// - Before any set, the getters give empty pointers and the counts 0; an
//   empty pointer given to a setter counts 0 as well.
// - setTree takes ownership of the tree (freed with its holder).
// - A mesh or the tree may also be set as its maker, a function run on the
//   first read (from any thread; once, unless it throws, when the read throws
//   the same and the next read tries again): the results that only some runs
//   read (the decimated copy, read by panelling alone; the tree, read by
//   slicing alone) cost nothing in the others.
// - Sizes for the undo memory limit: a mesh holder reports estimateMeshBytes
//   of its mesh, or, for a maker, the estimate given with it; the tree holder
//   the estimate of the attribute's mesh holder at the moment the tree is set
//   (0 without one).
// New, cloned and read attributes are empty (results are recomputed).
//
// estimateMeshBytes: 71 V + 16 H + 32 E + 4 F over the mesh's element arrays
// (deleted elements included), clamped to 32 bits; from counts, the same for
// a closed mesh of V vertices and F faces (H = 3F, E = 3F / 2). O(1).

#include "docmodel/fab/fab_packets.h"
#include "docmodel/core/attribute.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/mesh/mesh.h"
#include "platform/basekit/reference.h"
#include "txnkit/immutable.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace voDMD {

std::uint32_t estimateMeshBytes(const kerfwork::mesh_t& mesh);
std::uint32_t estimateMeshBytes(std::uint64_t vertices, std::uint64_t faces);

class FabMesh : public Attribute {
public:
  using MeshPtr = std::shared_ptr<kerfwork::mesh_t>;
  using MeshMaker = std::function<MeshPtr()>;
  using Tree = kerfwork::abb_tree_t<3, 2>;
  using TreeMaker = std::function<std::unique_ptr<Tree>()>;

  static FabMesh* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabMesh(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

  // Reading a result set by its maker makes it (and throws what the maker
  // throws).
  MeshPtr mesh() const;
  MeshPtr decimatedMesh() const;
  // Whether the decimated copy, the tree, exists yet (false before any set);
  // makes nothing.
  bool decimatedMeshMade() const;
  bool treeMade() const;
  const Tree* tree() const;
  int meshVertexCount() const;
  int decimatedMeshVertexCount() const;
  int decimatedMeshFaceCount() const;

  void setMesh(MeshPtr mesh);
  void setMesh(MeshMaker make, std::uint32_t bytes);
  void setDecimatedMesh(MeshPtr mesh);
  void setDecimatedMesh(MeshMaker make, std::uint32_t bytes);
  void setTree(Tree* tree);
  void setTree(TreeMaker make);

  // The bytes each holder adds to the undo memory accounting (0 for none).
  std::uint32_t meshBytes() const;
  std::uint32_t decimatedMeshBytes() const;
  std::uint32_t treeBytes() const;

protected:
  FabMesh(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}
  FabMesh(Creator& creator, CloneInfo& info) : Attribute(creator, info) {}
  ~FabMesh() override;

  void onTransact(voTXN::Serializer& serializer) override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;

private:
  using MeshHolder = voTXN::DeferredValue<MeshPtr>;
  using TreeHolder = voTXN::DeferredValue<std::unique_ptr<Tree>>;

  ze::Reference<MeshHolder> mesh_;
  ze::Reference<MeshHolder> decimated_;
  ze::Reference<TreeHolder> tree_;
};

}  // namespace voDMD
