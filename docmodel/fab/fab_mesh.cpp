/*
 * Holds three results of mesh preparation as replaceable holders and estimates what they weigh in
 * the undo memory. The estimate goes into a holder when it is created, so asking for bytes never
 * runs a maker, while the mesh, tree and count getters may run one. The setters follow one order:
 * assert the open modification, call transact(), then swap in a new holder. The tree is charged
 * with the mesh's estimate, so the mesh should be set first.
 */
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
  // The subtraction is unsigned, so own must not exceed the size the holder reports.
  return holder ? holder->txnGetSize() - own : 0;
}

}  // namespace

namespace {

std::uint32_t estimateBytes(std::uint64_t vertices, std::uint64_t halfedges, std::uint64_t edges, std::uint64_t faces)
{
  // Summed in 64 bits so that the clamp sees the true total: 100 million vertices alone give
  // 7,100,000,000, which is returned as 4,294,967,295 and not as a wrapped small number.
  const std::uint64_t bytes = 71 * vertices + 16 * halfedges + 32 * edges + 4 * faces;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

std::uint32_t estimateMeshBytes(const kerfwork::mesh_t& mesh)
{
  return estimateBytes(mesh.n_vertices(), mesh.n_halfedges(), mesh.n_edges(), mesh.n_faces());
}

std::uint32_t estimateMeshBytes(std::uint64_t vertices, std::uint64_t faces)
{
  // For a cube of 8 vertices and 12 triangles this passes 36 halfedges and 18 edges: 568 + 576 +
  // 576 + 48 = 1768 bytes.
  return estimateBytes(vertices, 3 * faces, 3 * faces / 2, faces);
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

bool FabMesh::decimatedMeshMade() const { return decimated_ && decimated_->made(); }

bool FabMesh::treeMade() const { return tree_ && tree_->made(); }

// The pointer is lent by the holder, so it must not be kept beyond the holder's life.
const FabMesh::Tree* FabMesh::tree() const { return tree_ ? tree_->get().get() : nullptr; }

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

namespace {

template <class Holder>
Holder* madeAlready(voTXN::Manager& manager, FabMesh::MeshPtr mesh)
{
  // Measured in a statement of its own, before the move below leaves mesh empty.
  const std::uint32_t bytes = mesh ? estimateMeshBytes(*mesh) : 0;
  return new Holder(manager, std::in_place, std::move(mesh), bytes);
}

}  // namespace

void FabMesh::setMesh(MeshPtr mesh)
{
  assert(assertModCount());
  transact();
  mesh_ = madeAlready<MeshHolder>(getTxnManager(), std::move(mesh));
}

void FabMesh::setMesh(MeshMaker make, std::uint32_t bytes)
{
  assert(assertModCount());
  transact();
  mesh_ = new MeshHolder(getTxnManager(), std::move(make), bytes);
}

void FabMesh::setDecimatedMesh(MeshPtr mesh)
{
  assert(assertModCount());
  transact();
  decimated_ = madeAlready<MeshHolder>(getTxnManager(), std::move(mesh));
}

void FabMesh::setDecimatedMesh(MeshMaker make, std::uint32_t bytes)
{
  assert(assertModCount());
  transact();
  decimated_ = new MeshHolder(getTxnManager(), std::move(make), bytes);
}

void FabMesh::setTree(Tree* tree)
{
  assert(assertModCount());
  // Takes ownership before anything that can throw, so the tree is freed if transact() or the
  // allocation fails.
  std::unique_ptr<Tree> owned(tree);
  transact();
  // The mesh holder's estimate: a mesh still to be made is not made for it.
  tree_ = new TreeHolder(getTxnManager(), std::in_place, std::move(owned), mesh_ ? mesh_->bytes() : 0);
}

void FabMesh::setTree(TreeMaker make)
{
  assert(assertModCount());
  transact();
  tree_ = new TreeHolder(getTxnManager(), std::move(make), mesh_ ? mesh_->bytes() : 0);
}

std::uint32_t FabMesh::meshBytes() const { return extraBytes(mesh_.get(), sizeof(MeshHolder)); }

std::uint32_t FabMesh::decimatedMeshBytes() const { return extraBytes(decimated_.get(), sizeof(MeshHolder)); }

std::uint32_t FabMesh::treeBytes() const { return extraBytes(tree_.get(), sizeof(TreeHolder)); }

}  // namespace voDMD
