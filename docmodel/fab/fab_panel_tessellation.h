#pragma once
// voDMD::FabPanelTessellation: the display meshes of one panel: its
// triangles as placed on the model, its outline and inner lines, the
// triangles of the flattened part, and the placement of its label.
//
// - create(tris, outerLines, innerLines, flatTris): a record on the
//   document's transaction manager; the four lists are taken over by
//   exchange (the caller's vectors end empty) and never change afterwards.
// - The label transform is the identity at first; setLabelTransform records
//   undo and copies the matrix (undo restores it).
// - Its size for the undo memory limit: the record's own plus every mesh's.
// Held through ze::Reference; the last release goes through the transaction
// manager, so undo can bring a record back.

#include "docmodel/fab/mesh_list.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "txnkit/object.h"

namespace voDMD {

class FabPanelTessellation : public voTXN::RefCountedObject {
public:
  using Meshes = MeshList;

  static ze::Reference<FabPanelTessellation> create(Meshes& tris, Meshes& outerLines, Meshes& innerLines,
                                                    Meshes& flatTris);

  const Meshes& tris() const noexcept { return tris_; }
  const Meshes& outerLines() const noexcept { return outerLines_; }
  const Meshes& innerLines() const noexcept { return innerLines_; }
  const Meshes& flatTris() const noexcept { return flatTris_; }
  const zeLinear::AffineMatrix& getLabelTransform() const noexcept { return labelTransform_; }
  void setLabelTransform(const zeLinear::AffineMatrix& transform);

protected:
  explicit FabPanelTessellation(voTXN::Manager& manager) : voTXN::RefCountedObject(manager) {}
  ~FabPanelTessellation() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnGetSize(voTXN::ObjectSize& size) const override;

private:
  Meshes tris_;
  Meshes outerLines_;
  Meshes innerLines_;
  Meshes flatTris_;
  zeLinear::AffineMatrix labelTransform_;
};

}  // namespace voDMD
