/*
 * Keeps the list of assembly steps, the preview's position in it and the display material. The
 * setters change state inside a modification that the caller has opened and sends itself; nothing
 * here sends one. They call transact() before touching a member, and onTransact decides which
 * members that covers.
 */
#include "docmodel/fab/fab_assembly.h"

#include "docmodel/core/clone_info.h"
#include "docmodel/core/txn_manager.h"
#include "docmodel/fab/fab_materials.h"
#include "docmodel/fab/result_members.h"

#include <algorithm>
#include <cassert>

namespace voDMD {

using namespace resultMembers;

ze::Reference<AssembledPart> AssembledPart::create(int sliceNum, int partNum, std::shared_ptr<kerfwork::part_t> part,
                                                   std::shared_ptr<kerfwork::slice_t> slice, int emptyWaffles)
{
  // The fields are filled in directly, without transact(), because AssembledPart declares no
  // members for undo; they belong to the building phase before the step enters an assembly.
  ze::Reference<AssembledPart> step(new AssembledPart(currentTxnManager()));
  step->sliceNum_ = sliceNum;
  step->partNum_ = partNum;
  step->part_ = std::move(part);
  step->slice_ = std::move(slice);
  step->emptyWaffles_ = emptyWaffles;
  return step;
}

AssembledPart::~AssembledPart() = default;

FabAssembly* FabAssembly::create(Creator& creator, voDMD::Object* owner) { return new FabAssembly(creator, owner); }

FabAssembly::FabAssembly(Creator& creator, voDMD::Object* owner)
    : Attribute(creator, owner), materialName_(fabGetMaterialByIndex(0))
{
}

// The cast relies on onClone, which passes on the info of a FabAssembly being cloned. parts_ and
// step_ are not copied and keep their member defaults.
FabAssembly::FabAssembly(Creator& creator, CloneInfo& info)
    : Attribute(creator, info), materialName_(static_cast<const FabAssembly&>(*info.getOriginal()).materialName_)
{
}

FabAssembly::~FabAssembly() = default;

// A member that undo must restore has to be declared here, between beginObject and endObject;
// step_ is left out.
void FabAssembly::onTransact(voTXN::Serializer& s)
{
  s.beginObject(this, nullptr);
  Attribute::onTransact(s);
  s.member(&parts_, listOps<Parts>);
  s.member(&materialName_, voTXN::memberOps<zeString::CString, voTXN::write, voTXN::read>);
  s.endObject(this);
}

Attribute* FabAssembly::onClone(Creator& creator, CloneInfo& info) const { return new FabAssembly(creator, info); }

void FabAssembly::setStep(double step)
{
  // Stands before the empty check, so a direct call asserts even on an empty list, while nextStep
  // and prevStep return before reaching it.
  assert(assertModCount());
  if (parts_.empty()) return;
  transact();
  step_ = step;
}

void FabAssembly::nextStep()
{
  if (parts_.empty()) return;
  // The cast drops a fraction: from 2.5 in a list of 5 the next step is 3, and from 5 it stays 5.
  setStep(std::min(numParts(), static_cast<int>(step_ + 1)));
}

void FabAssembly::prevStep()
{
  if (parts_.empty()) return;
  // From 2.5 this gives 1, since 1.5 is truncated; from 1 it stays 1.
  setStep(std::max(1, static_cast<int>(step_ - 1)));
}

void FabAssembly::reset(Parts& parts)
{
  assert(assertModCount());
  transact();
  // Must be read before parts_ is cleared, as the old count scales the step below.
  const int before = numParts();
  parts_.clear();
  parts_.swap(parts);
  const int after = numParts();
  if (after == before) return;
  // Computed in double, so fractions survive: step 3 of 4 becomes 7.5 of 10. The test for 0 also
  // keeps the division defined. Step 1 of 8 scaled to 2 parts gives 0.25, which is raised to 1.
  // The upper clamp has to come last, so that an emptied list ends at 0 and not 1.
  double step = before == 0 ? after : step_ * after / before;
  if (step < 1) step = 1;
  if (step > after) step = after;
  step_ = step;
}

void FabAssembly::setMaterialName(const zeString::CString& name)
{
  assert(assertModCount());
  transact();
  materialName_ = name;
}

}  // namespace voDMD
