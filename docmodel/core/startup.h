#pragma once
// Start-up of the document model.
//
// initialize(): subscribes registerCoreClasses to voDMD::RegisterClassesMsg
// and registerCorePackets to voPF::RegisterPacketsMsg (priority 0, once per
// broadcaster, see once_per_broadcaster.h), then runs the start-up list:
// the NURBS kernel's one-time initialisation. The modules built on the core
// (the fabrication data model) are started by the layer above, the
// algorithm module's start-up (docmodel/alg/startup.h), right after this.
// May be called again: every entry keeps its own guard, so
// a second call with the same broadcaster changes nothing and a call after
// the broadcaster was replaced subscribes again. Needs the broadcaster in
// the locator (without one nothing is subscribed).
//
// registerCoreClasses(message): adds one instance of each core class to the
// message's registry, which owns them: Blinn material, image, layered
// material, planar projection material, camera, history, mesh.

namespace voDMD {

class RegisterClassesMsg;

void initialize();
void registerCoreClasses(RegisterClassesMsg& message);

}  // namespace voDMD
