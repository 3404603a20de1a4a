#pragma once
// voDMD::MeshBBox: the bounding box of a mesh object. It caches the
// object-space box of all sub-meshes of the owner's first voDMD::Mesh (hidden
// ones included) and stands after that mesh in the attribute list, so it
// hears of its changes.
//
// - A mesh modification queues a response; once the modification has been
//   delivered the response records undo (so undo and redo reach this
//   attribute), drops the cache and sends an empty TypedMod<MeshBBox> to tell
//   later siblings and listeners that the box changed.
// - getObjectSpace() fills the cache on demand (O(vertices)); after undo or
//   redo it is refilled at once. Per sub-mesh boxes are computed on every
//   call. The box of a mesh without sub-meshes is the empty range.
// - The cache is neither transacted nor stored; every constructor starts it
//   invalid. Transform changes leave it alone (it is object space).

#include "docmodel/core/bounding_box.h"
#include "docmodel/core/modification.h"

namespace voDMD {

class MeshBBox : public BoundingBox {
public:
  static MeshBBox* create(Creator& creator, voDMD::Object* owner);
  explicit MeshBBox(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

protected:
  MeshBBox(Creator& creator, voDMD::Object* owner);
  MeshBBox(Creator& creator, CloneInfo& info);
  ~MeshBBox() override;

  void onTxnModified() override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
  void onSiblingModified(const Modification& modification) override;
  zeLinear::Range3d onGetObjectSpace(const SubObject& subObject) const override;
  zeLinear::Range3d onGetObjectSpace() const override;

private:
  void onResponse(const Modification& modification);
  void updateBBox() const;

  mutable bool cacheValid_ = false;
  mutable zeLinear::Range3d cachedBox_;
};

}  // namespace voDMD
