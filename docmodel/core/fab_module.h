#pragma once
// The fabrication data model's entries in the document model's start-up
// list, and the handlers they subscribe (priority 0, once per broadcaster,
// see once_per_broadcaster.h).
//
// - initFabModule(): subscribes registerFabClasses to
//   voDMD::RegisterClassesMsg.
// - initFabPackets(): subscribes registerFabPackets to
//   voPF::RegisterPacketsMsg.
// Neither reports a failure; without a broadcaster in the locator they do
// nothing and a later call tries again.
//
// The handlers are empty until the fabrication data model exists: it fills
// registerFabClasses with its classes and registerFabPackets with its packet
// types ("krvn.vo.dmd.fab." ...), and adds the handler of the resource
// library's read-resource-files message ("FabDMD.lua") to initFabModule once
// reskit has that message.

namespace voPF {
class RegisterPacketsMsg;
}

namespace voDMD {

class RegisterClassesMsg;

void initFabModule();
void initFabPackets();

void registerFabClasses(RegisterClassesMsg& message);
void registerFabPackets(voPF::RegisterPacketsMsg& message);

}  // namespace voDMD
