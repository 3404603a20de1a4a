#pragma once
// voDMD::MaterialData: what one sub-object of an object is drawn with: a
// base Blinn material and the document's stamps (a layered material), and
// the library layered material of the two (base first, then stamps), which
// is what is drawn (asLayeredMaterial). A transacted record owned by one
// voDMD::ShadingData; it is not an attribute.
//
// - create(D): bound to the locator's transaction manager; base = the
//   current document's active material when that is a Blinn material,
//   stamps = its stamps (neither without a current document).
// - clone(D'): a record for D' with this record's base and stamps.
// - setBase, setStamps, set(other): only inside a modification of the
//   shading data (checked by it), record undo, store, rebuild the drawn
//   material.
// - Undo and redo restore base and stamps, rebuild the drawn material and
//   fire the shading data's owner's txnModified signal.
// - merge(map): a base or stamps whose object has an equal in this document
//   is redirected to that object's first Blinn, or layered, material.
// - destroy(): the undoable destruction (the manager keeps the record while
//   undo may bring it back).
// - operator==: same base and same stamps.
// - Files: the reading constructor starts empty (bound to the read's
//   transaction manager); preparePF rebuilds the drawn material once the
//   file was read; settleAfterRead drops a base or stamps whose object the
//   shading data's document does not list.

#include "platform/basekit/reference.h"
#include "matkit/layered.h"
#include "txnkit/object.h"

namespace voPF {
class ReadInterface;
class WriteInterface;
class RegisterPacketsMsg;
}  // namespace voPF

namespace voDMD {

class BlinnMaterial;
class LayeredMaterial;
class MergeMap;
class ShadingData;

class MaterialData : public voTXN::Object {
public:
  static MaterialData* create(ShadingData* shadingData);
  explicit MaterialData(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);
  void settleAfterRead();
  MaterialData* clone(ShadingData* shadingData) const;

  void set(const MaterialData& other);
  void setBase(BlinnMaterial* base);
  void setStamps(LayeredMaterial* stamps);
  BlinnMaterial* getBase() const noexcept { return base_; }
  LayeredMaterial* getStamps() const noexcept { return stamps_; }
  ShadingData* getShadingData() const noexcept { return shadingData_; }
  ze::Reference<const voMAT::Layered> asLayeredMaterial() const { return layered_; }

  bool operator==(const MaterialData& other) const
  {
    return base_ == other.base_ && stamps_ == other.stamps_;
  }

  void merge(const MergeMap& map);
  void destroy() { txnDestroy(); }

protected:
  MaterialData(voTXN::Manager& manager, ShadingData* shadingData);
  ~MaterialData() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnModified() override;

private:
  friend void registerCorePackets(voPF::RegisterPacketsMsg& message);
  void preparePF() { updateLayeredMaterial(); }
  void updateLayeredMaterial();

  ShadingData* shadingData_;
  BlinnMaterial* base_ = nullptr;
  LayeredMaterial* stamps_ = nullptr;
  ze::Reference<voMAT::Layered> layered_;
};

}  // namespace voDMD
