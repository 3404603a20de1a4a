/*
 * Connects the core's two registration functions to the broadcaster and then runs a table of
 * start-up functions. Each connection has its own flag, so one can be renewed without the other,
 * while the NURBS flag is never set again. registerCoreClasses does its work later, when the
 * message arrives with the registry to fill.
 */
#include "docmodel/core/startup.h"

#include "docmodel/core/class_registry.h"
#include "docmodel/core/core_classes.h"
#include "docmodel/core/core_packets.h"
#include "docmodel/core/messages.h"
#include "docmodel/core/nurbs_init.h"
#include "docmodel/core/once_per_broadcaster.h"
#include "packetio/packet_interfaces.h"

#include <memory>

namespace voDMD {

namespace {

// Set again by the broadcaster when it ends.
bool coreClassesFirstTime = true;
bool corePacketsFirstTime = true;
// Once per process, whatever the broadcaster.
bool nurbsFirstTime = true;

void initNurbs()
{
  if (!nurbsFirstTime) return;
  nurbsFirstTime = false;
  nu_init();
}

using StartupEntry = void (*)();
// The closing nullptr ends the loop in initialize(), so a new entry must go before it.
constexpr StartupEntry startupList[] = {&initNurbs, nullptr};

}  // namespace

void initialize()
{
  subscribeOncePerBroadcaster(coreClassesFirstTime,
                              [](voSupport::Broadcaster& b) { b.connect(&registerCoreClasses, 0); });
  subscribeOncePerBroadcaster(corePacketsFirstTime,
                              [](voSupport::Broadcaster& b) { b.connect(&registerCorePackets, 0); });
  for (const StartupEntry* entry = startupList; *entry; ++entry) (*entry)();
}

void registerCoreClasses(RegisterClassesMsg& message)
{
  ClassRegistry& registry = message.registry();
  registry.add(std::make_unique<BlinnMaterialClass>());
  registry.add(std::make_unique<ImageClass>());
  registry.add(std::make_unique<LayeredMaterialClass>());
  registry.add(std::make_unique<PlanarProjMaterialClass>());
  registry.add(std::make_unique<CameraClass>());
  registry.add(std::make_unique<HistoryClass>());
  registry.add(std::make_unique<MeshClass>());
}

}  // namespace voDMD
