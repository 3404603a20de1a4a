/*
 * Answers box queries for a mesh object from a cache that is filled when first needed. A change to
 * the mesh leads through onSiblingModified to onResponse, which marks the cache invalid, and the
 * next whole-object query runs updateBBox to join the sub-mesh boxes again.
 */
#include "docmodel/core/mesh_bbox.h"

#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"
#include "platform/geomkit/bounding_box.h"

namespace voDMD {

namespace {

zeGeom::BoundingBox subMeshBox(const Mesh& mesh, int i)
{
  return zeGeom::meshBoundingBox(*mesh.getSubMesh(i));
}

}  // namespace

MeshBBox* MeshBBox::create(Creator& creator, voDMD::Object* owner) { return new MeshBBox(creator, owner); }

MeshBBox::MeshBBox(Creator& creator, voDMD::Object* owner) : BoundingBox(creator, owner) {}
MeshBBox::MeshBBox(Creator& creator, CloneInfo& info) : BoundingBox(creator, info) {}
MeshBBox::~MeshBBox() = default;

Attribute* MeshBBox::onClone(Creator& creator, CloneInfo& info) const { return new MeshBBox(creator, info); }

void MeshBBox::onSiblingModified(const Modification& modification)
{
  BoundingBox::onSiblingModified(modification);
  // Only the owner's first Mesh counts, the same one updateBBox measures; changes to other
  // siblings leave the cache valid.
  if (owner() && modification.getAttribute() == owner()->findAttribute<Mesh>())
    modification.addResponse(this, &MeshBBox::onResponse);
}

void MeshBBox::onResponse(const Modification&)
{
  transact();
  // Must come before send(): a listener that asks for the box during delivery would otherwise get
  // the old one.
  cacheValid_ = false;
  TypedMod<MeshBBox> changed(this);
  changed.send();
}

void MeshBBox::onTxnModified()
{
  updateBBox();
  BoundingBox::onTxnModified();
}

zeLinear::Range3d MeshBBox::onGetObjectSpace() const
{
  if (!cacheValid_) updateBBox();
  return cachedBox_;
}

zeLinear::Range3d MeshBBox::onGetObjectSpace(const SubObject& subObject) const
{
  const Mesh* mesh = owner() ? owner()->findAttribute<Mesh>() : nullptr;
  zeGeom::BoundingBox box;
  if (mesh) box.extend(subMeshBox(*mesh, Mesh::index(subObject)));
  return box.asRange3d();
}

void MeshBBox::updateBBox() const
{
  zeGeom::BoundingBox box;
  if (const Mesh* mesh = owner() ? owner()->findAttribute<Mesh>() : nullptr)
    for (int i = 0; i < mesh->numSubMeshes(); ++i) box.extend(subMeshBox(*mesh, i));
  cachedBox_ = box.asRange3d();
  // Set even when there is no owner or mesh, so the empty result is cached as well.
  cacheValid_ = true;
}

}  // namespace voDMD
