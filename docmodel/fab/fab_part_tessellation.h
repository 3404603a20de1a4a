#pragma once
// voDMD::FabPartTessellation: the display meshes of one flat part of one
// slice: caps (its two faces, in slice coordinates), lines, ribbons (its side
// walls), and the index of the connected component the part belongs to.
//
// - create(caps, lines, ribbons): a record on the document's transaction
//   manager; the three lists are taken over by exchange, so the caller's
//   vectors end empty. The lists never change afterwards and are not part
//   of undo.
// - setComponent records undo for the record and assigns (0 at first).
// - Its size for the undo memory limit: the record's own, then every mesh's
//   (caps, lines, ribbons in that order).
// Held through ze::Reference; the last release goes through the transaction
// manager, so undo can bring a record back with its component.

#include "docmodel/fab/mesh_list.h"
#include "txnkit/object.h"

namespace voDMD {

class FabPartTessellation : public voTXN::RefCountedObject {
public:
  using Meshes = MeshList;

  static ze::Reference<FabPartTessellation> create(Meshes& caps, Meshes& lines, Meshes& ribbons);

  const Meshes& caps() const noexcept { return caps_; }
  const Meshes& lines() const noexcept { return lines_; }
  const Meshes& ribbons() const noexcept { return ribbons_; }
  int component() const noexcept { return component_; }
  void setComponent(int component);

protected:
  explicit FabPartTessellation(voTXN::Manager& manager) : voTXN::RefCountedObject(manager) {}
  ~FabPartTessellation() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnGetSize(voTXN::ObjectSize& size) const override;

private:
  Meshes caps_;
  Meshes lines_;
  Meshes ribbons_;
  int component_ = 0;
};

}  // namespace voDMD
