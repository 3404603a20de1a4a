#pragma once
// The assembly order of a slices object (its last attribute): one
// voDMD::AssembledPart per step, the current step of the preview and the
// material it is shown in.
//
// voDMD::AssembledPart: the slice and part of one step, the slice's index,
// the part's running number and its count of still-open crossing slots;
// built and ordered before it enters an assembly, not part of undo.
//
// voDMD::FabAssembly:
// - Undo restores the list and the material name, never the step.
// - New and read attributes: empty list, step 1.0, material name
//   fabGetMaterialByIndex(0) (empty without a material file); a clone
//   copies only the material name.
// - setStep, nextStep, prevStep (inside a live modification, asserted): do
//   nothing at all on an empty list; setStep takes any value; nextStep goes
//   to min(count, trunc(step + 1)), prevStep to max(1, trunc(step - 1)).
// - partIndex(): trunc(step) - 1.
// - reset(list): takes the caller's list (left empty). The step: kept
//   exactly when the count is unchanged; from an empty list, the last step
//   (the new count); otherwise kept at the same fraction of the assembly,
//   step * new count / old count. Then clamped: below 1 to 1, then above
//   the new count to the new count (an emptied list leaves step 0).
// - setMaterialName: inside a live modification; not checked against the
//   material file.
//
// voDMD::TypedMod<FabAssembly> carries reason bits, returned by flags():
// 1 parts replaced, 2 material changed, 4 step changed, 8 (with 4) without
// animation.

#include "docmodel/fab/fab_packets.h"
#include "docmodel/core/attribute.h"
#include "docmodel/core/modification.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"
#include "txnkit/object.h"

#include <memory>

namespace kerfwork {
class part_t;
class slice_t;
}  // namespace kerfwork

namespace voDMD {

class AssembledPart : public voTXN::RefCountedObject {
public:
  static ze::Reference<AssembledPart> create(int sliceNum, int partNum, std::shared_ptr<kerfwork::part_t> part,
                                             std::shared_ptr<kerfwork::slice_t> slice, int emptyWaffles);

  int sliceNum() const noexcept { return sliceNum_; }
  int partNum() const noexcept { return partNum_; }
  std::shared_ptr<kerfwork::part_t> part() const { return part_; }
  std::shared_ptr<kerfwork::slice_t> slice() const { return slice_; }
  int emptyWaffles() const noexcept { return emptyWaffles_; }
  void decrementEmptyWaffles() noexcept { --emptyWaffles_; }
  void clearEmptyWaffles() noexcept { emptyWaffles_ = 0; }

protected:
  explicit AssembledPart(voTXN::Manager& manager) : voTXN::RefCountedObject(manager) {}
  ~AssembledPart() override;

private:
  std::shared_ptr<kerfwork::slice_t> slice_;
  std::shared_ptr<kerfwork::part_t> part_;
  int sliceNum_ = 0;
  int partNum_ = 0;
  int emptyWaffles_ = 0;
};

class FabAssembly : public Attribute {
public:
  using Parts = ze::vector<ze::Reference<AssembledPart>>;

  static FabAssembly* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabAssembly(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

  const Parts& assembledParts() const noexcept { return parts_; }
  int numParts() const noexcept { return static_cast<int>(parts_.size()); }
  double step() const noexcept { return step_; }
  int partIndex() const noexcept { return static_cast<int>(step_) - 1; }
  void setStep(double step);
  void nextStep();
  void prevStep();
  void reset(Parts& parts);

  const zeString::CString& materialName() const noexcept { return materialName_; }
  void setMaterialName(const zeString::CString& name);

protected:
  FabAssembly(Creator& creator, voDMD::Object* owner);
  FabAssembly(Creator& creator, CloneInfo& info);
  ~FabAssembly() override;

  void onTransact(voTXN::Serializer& serializer) override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;

private:
  Parts parts_;
  double step_ = 1.0;
  zeString::CString materialName_;
};

template <>
class TypedMod<FabAssembly> : public Modification {
public:
  TypedMod(FabAssembly* attribute, int flags) : Modification(attribute), flags_(flags) {}
  FabAssembly* get() const noexcept { return static_cast<FabAssembly*>(getAttribute()); }
  int flags() const noexcept { return flags_; }

private:
  int flags_;
};

}  // namespace voDMD
