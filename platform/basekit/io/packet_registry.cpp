/*
 * Copies packet types into a map by identifier; lookups return pointers into that map, or null.
 */
#include "platform/basekit/io/packet_registry.h"

void ioPacketRegistry::supportedType(const ioSimplePacketType& type)
{
  types_.insert_or_assign(type.identifier(), type);
}

const ioSimplePacketType* ioPacketRegistry::findType(std::string_view identifier) const
{
  auto at = types_.find(identifier);
  return at == types_.end() ? nullptr : &at->second;
}
