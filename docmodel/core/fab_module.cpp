/*
 * Subscribes two empty registration handlers, one for classes and one for packet types, each
 * guarded by its own first-time flag.
 */
#include "docmodel/core/fab_module.h"

#include "docmodel/core/messages.h"
#include "docmodel/core/once_per_broadcaster.h"
#include "packetio/packet_interfaces.h"

namespace voDMD {

namespace {
// Set again by the broadcaster when it ends.
bool fabModuleFirstTime = true;
// Separate from the class flag, so that subscribing one handler does not block the other.
bool fabPacketsFirstTime = true;
}  // namespace

void initFabModule()
{
  subscribeOncePerBroadcaster(fabModuleFirstTime,
                              [](voSupport::Broadcaster& b) { b.connect(&registerFabClasses, 0); });
}

void initFabPackets()
{
  subscribeOncePerBroadcaster(fabPacketsFirstTime,
                              [](voSupport::Broadcaster& b) { b.connect(&registerFabPackets, 0); });
}

void registerFabClasses(RegisterClassesMsg&) {}

void registerFabPackets(voPF::RegisterPacketsMsg&) {}

}  // namespace voDMD
