#pragma once
// voDMD::FabPrepParams: the preparation parameters of a pipeline object (its
// second attribute). A change of any of them makes the recompute driver
// prepare the mesh again.
//
// Values (voDMD::Value, each set through its own
// voDMD::TypedMod<FabPrepParams> when no modification is given):
// - shrinkWrap (false): shrink-wrap the transformed model mesh first;
// - prepFlag2, prepFlag3 (false): flags of the shell, read by no stage;
// - decimationTarget (110): vertex count of the decimated copy of the
//   prepared mesh (the copy stays undecimated when the mesh has no more).
// Undo restores all four; a clone copies them.

#include "docmodel/fab/fab_packets.h"
#include "docmodel/core/attribute.h"
#include "docmodel/core/value.h"

#include <tuple>

namespace voDMD {

class FabPrepParams : public Attribute {
public:
  static FabPrepParams* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabPrepParams(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

  Value<bool> shrinkWrap{false};
  Value<bool> prepFlag2{false};
  Value<bool> prepFlag3{false};
  Value<int> decimationTarget{110};

  template <class Self>
  static auto valueList(Self& a)
  {
    return std::tie(a.shrinkWrap, a.prepFlag2, a.prepFlag3, a.decimationTarget);
  }

protected:
  FabPrepParams(Creator& creator, voDMD::Object* owner);
  FabPrepParams(Creator& creator, CloneInfo& info);
  ~FabPrepParams() override;

  void onTransact(voTXN::Serializer& serializer) override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
};

}  // namespace voDMD
