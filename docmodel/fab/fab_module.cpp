/*
 * Connects the fabrication classes, resource script and packet types to the start-up messages.
 * Each init function has its own first-time flag, so subscribing one leaves the other still to be
 * done.
 */
#include "docmodel/fab/fab_module.h"

#include "docmodel/core/messages.h"
#include "docmodel/core/once_per_broadcaster.h"
#include "docmodel/fab/fab_classes.h"
#include "docmodel/fab/fab_packets.h"
#include "packetio/packet_interfaces.h"
#include "platform/reskit/resource_loader.h"

namespace voDMD {

namespace {
// Set again by the broadcaster when it ends.
bool fabModuleFirstTime = true;
bool fabPacketsFirstTime = true;
}  // namespace

void initFabModule()
{
  subscribeOncePerBroadcaster(fabModuleFirstTime, [](voSupport::Broadcaster& b) {
    // No message is named here: it follows from the handler's parameter type, so changing that
    // parameter changes what is listened to.
    b.connect(&registerFabClasses, 0);
    b.connect(&readFabResourceFiles, 0);
  });
}

void initFabPackets()
{
  subscribeOncePerBroadcaster(fabPacketsFirstTime,
                              [](voSupport::Broadcaster& b) { b.connect(&registerFabPackets, 0); });
}

void readFabResourceFiles(voRES::ReadResourceFilesMsg& message)
{
  voRES::Loader& loader = message.loader();
  loader.parseLuaFile(loader.getDMDResourcePath().file("FabDMD.lua"));
}

}  // namespace voDMD
