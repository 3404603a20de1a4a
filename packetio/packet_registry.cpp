#include "packetio/packet_registry.h"

namespace voPF {

void PacketRegistry::Wrapper::readObject()
{
  void* object = nullptr;
  const std::type_info* type = nullptr;
  onReadObject(object, type);
  if (object && type) objectRead_.emit(ze::TypeInfo(*type), object);
}

PacketRegistry::PacketRegistry(ioSimplePacketRegistry& registry, ReadInterface* ri) : registry_(registry), ri_(ri)
{
}

PacketRegistry::~PacketRegistry()
{
  wrappers_.clear();
  replaced_.clear();
  prepareList_.clear();
}

void PacketRegistry::store(const std::type_info& type, std::unique_ptr<Wrapper> wrapper)
{
  auto& slot = wrappers_[ze::TypeInfo(type)];
  if (slot) replaced_.push_back(std::move(slot));
  slot = std::move(wrapper);
}

PacketRegistry::Wrapper* PacketRegistry::find(const std::type_info& type) const
{
  auto at = wrappers_.find(ze::TypeInfo(type));
  return at == wrappers_.end() ? nullptr : at->second.get();
}

void PacketRegistry::prepare()
{
  for (auto entry = prepareList_.rbegin(); entry != prepareList_.rend(); ++entry) (*entry)->invoke();
}

}  // namespace voPF
