/*
 * Stores a sub-object as a reference to its owner followed by data that only the owner's primary
 * attribute can write and read. The reader must therefore resolve the owner before it can read the
 * rest. The slots that receive owner references belong to the read interface, not to the function
 * that asks for them.
 */
#include "docmodel/core/sub_object_packets.h"

#include "docmodel/core/attribute.h"
#include "docmodel/core/object.h"
#include "packetio/packet_interfaces.h"
#include "packetio/packet_registry.h"

#include <deque>
#include <memory>

namespace voDMD {

namespace {

voDMD::Attribute* primaryOf(const voDMD::Object* owner)
{
  return owner && !owner->getAttributes().empty() ? owner->getPrimaryAttribute() : nullptr;
}

// Slots for owner references, alive until the read ends: a reference to a
// later packet is written into its slot only when the whole file was read.
class OwnerSlots : public voPF::BaseReadInterface {
public:
  using voPF::BaseReadInterface::BaseReadInterface;

  static voDMD::Object*& next(voPF::ReadInterface& ri)
  {
    auto* slots = ri.findInterface<OwnerSlots>();
    if (!slots) {
      auto made = std::make_unique<OwnerSlots>(ri);
      // The raw pointer is taken first, because the move leaves made empty.
      slots = made.get();
      ri.addInterface(std::move(made));
    }
    // A deque keeps references to its elements valid when it grows at the end, so slots handed out
    // earlier can still be filled.
    return slots->slots_.emplace_back(nullptr);
  }

private:
  std::deque<voDMD::Object*> slots_;
};

}  // namespace

bool writeSubObjectPF(voPF::WriteInterface& wi, const SubObject& subObject)
{
  ioWriteContext& w = wi.context();
  voDMD::Object* owner = subObject.owner();
  const voDMD::Attribute* primary = primaryOf(owner);
  if (primary && !w.isReferenceDefined(owner)) wi.registry()->writeObject(owner, wi);
  w.startSubPacket();
  w.writeReference(primary ? owner : nullptr);
  if (primary) primary->writeSubObject(wi, subObject);
  w.endSubPacket();
  return w.isOK();
}

SubObject readSubObjectPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  SubObject subObject;
  if (!r.startSubPacket()) return subObject;
  voDMD::Object*& owner = OwnerSlots::next(ri);
  if (r.readReference(owner))
    if (voDMD::Attribute* primary = primaryOf(owner)) subObject = primary->readSubObject(ri);
  // Runs also when no owner was found, so the caller continues after the sub-packet.
  r.endSubPacket();
  return subObject;
}

}  // namespace voDMD
