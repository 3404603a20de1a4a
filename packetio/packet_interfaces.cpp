#include "packetio/packet_interfaces.h"

#include "corekit/call_info.h"
#include "packetio/packet_registry.h"

#include <functional>

namespace voPF {
namespace {

voSupport::Broadcaster* broadcaster()
{
  try {
    return voSupport::ci().find<voSupport::Broadcaster>();
  } catch (const std::bad_function_call&) {
    return nullptr;  // no locator installed: nobody to register types
  }
}

// Makes the registry of one read or write and asks the modules for types.
template <class Interface>
std::unique_ptr<PacketRegistry> registerTypes(Interface* self, ReadInterface* ri, ioSimplePacketRegistry& registry,
                                              std::unique_ptr<PacketRegistry>& slot)
{
  auto made = std::make_unique<PacketRegistry>(registry, ri);
  std::unique_ptr<PacketRegistry> old = std::exchange(slot, std::move(made));
  RegisterPacketsMsg message(self, *slot);
  if (voSupport::Broadcaster* b = broadcaster()) b->broadcast(message);
  return old;
}

}  // namespace

BaseWriteInterface::BaseWriteInterface(WriteInterface& wi) : ioClientWriteContext(wi.context()), wi_(wi) {}

BaseReadInterface::BaseReadInterface(ReadInterface& ri) : ioClientReadContext(ri.context()), ri_(ri) {}

WriteInterface::WriteInterface(ioWriteContext& context) : ioClientWriteContext(context) {}

WriteInterface::~WriteInterface()
{
  companions_.clear();
  registry_.reset();
}

void WriteInterface::registerAllTypes(ioSimplePacketRegistry& registry)
{
  registerTypes(this, nullptr, registry, registry_);
}

ReadInterface::ReadInterface(ioReadContext& context) : ioClientReadContext(context) {}

ReadInterface::~ReadInterface()
{
  companions_.clear();
  registry_.reset();
}

void ReadInterface::registerAllTypes(ioSimplePacketRegistry& registry)
{
  registerTypes(this, this, registry, registry_);
}

}  // namespace voPF
