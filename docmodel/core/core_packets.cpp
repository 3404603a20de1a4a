#include "docmodel/core/core_packets.h"

#include "packetio/packet_interfaces.h"

namespace voDMD {

void registerCorePackets(voPF::RegisterPacketsMsg&) {}

}  // namespace voDMD
