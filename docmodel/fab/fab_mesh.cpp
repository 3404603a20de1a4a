#include "docmodel/fab/fab_mesh.h"

#include "txnkit/reference_member.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace voDMD {

namespace {

// What a holder adds beyond its own size.
std::uint32_t extraBytes(const voTXN::Object* holder, std::uint32_t own)
{
  return holder ? holder->txnGetSize() - own : 0;
}

}  // namespace

std::uint32_t estimateMeshBytes(const kerfwork::mesh_t& mesh)
{
  const std::uint64_t bytes = 71ull * mesh.n_vertices() + 16ull * mesh.n_halfedges() + 32ull * mesh.n_edges() +
                              4ull * mesh.n_faces();
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

FabMesh* FabMesh::create(Creator& creator, voDMD::Object* owner) { return new FabMesh(creator, owner); }

FabMesh::~FabMesh() = default;

void FabMesh::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  serializer.member(&mesh_, voTXN::referenceOps<MeshHolder>);
  serializer.member(&decimated_, voTXN::referenceOps<MeshHolder>);
  serializer.member(&tree_, voTXN::referenceOps<TreeHolder>);
  serializer.endObject(this);
}

Attribute* FabMesh::onClone(Creator& creator, CloneInfo& info) const { return new FabMesh(creator, info); }

FabMesh::MeshPtr FabMesh::mesh() const { return mesh_ ? mesh_->get() : nullptr; }

FabMesh::MeshPtr FabMesh::decimatedMesh() const { return decimated_ ? decimated_->get() : nullptr; }

const FabMesh::Tree* FabMesh::tree() const { return tree_ ? tree_->get() : nullptr; }

int FabMesh::meshVertexCount() const
{
  const MeshPtr m = mesh();
  return m ? static_cast<int>(m->n_vertices()) : 0;
}

int FabMesh::decimatedMeshVertexCount() const
{
  const MeshPtr m = decimatedMesh();
  return m ? static_cast<int>(m->n_vertices()) : 0;
}

int FabMesh::decimatedMeshFaceCount() const
{
  const MeshPtr m = decimatedMesh();
  return m ? static_cast<int>(m->n_faces()) : 0;
}

void FabMesh::setMesh(MeshPtr mesh)
{
  assert(assertModCount());
  transact();
  const std::uint32_t bytes = mesh ? estimateMeshBytes(*mesh) : 0;
  mesh_ = new MeshHolder(getTxnManager(), std::move(mesh), bytes);
}

void FabMesh::setDecimatedMesh(MeshPtr mesh)
{
  assert(assertModCount());
  transact();
  const std::uint32_t bytes = mesh ? estimateMeshBytes(*mesh) : 0;
  decimated_ = new MeshHolder(getTxnManager(), std::move(mesh), bytes);
}

void FabMesh::setTree(Tree* tree)
{
  assert(assertModCount());
  std::unique_ptr<Tree> owned(tree);
  transact();
  const MeshPtr current = mesh();
  tree_ = new TreeHolder(getTxnManager(), std::move(owned), current ? estimateMeshBytes(*current) : 0);
}

std::uint32_t FabMesh::meshBytes() const { return extraBytes(mesh_.get(), sizeof(MeshHolder)); }

std::uint32_t FabMesh::decimatedMeshBytes() const { return extraBytes(decimated_.get(), sizeof(MeshHolder)); }

std::uint32_t FabMesh::treeBytes() const { return extraBytes(tree_.get(), sizeof(TreeHolder)); }

}  // namespace voDMD
