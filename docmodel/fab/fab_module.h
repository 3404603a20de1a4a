#pragma once
// The fabrication data model's entries in the document model's start-up
// list, and the handlers they subscribe (priority 0, once per broadcaster,
// see once_per_broadcaster.h).
//
// - initFabModule(): subscribes registerFabClasses (fab_classes.h) to
//   voDMD::RegisterClassesMsg and readFabResourceFiles to
//   voRES::ReadResourceFilesMsg.
// - initFabPackets(): subscribes registerFabPackets (fab_packets.h) to
//   voPF::RegisterPacketsMsg.
// Neither reports a failure; without a broadcaster in the locator they do
// nothing and a later call tries again.
//
// readFabResourceFiles(message): has the message's loader parse "FabDMD.lua"
// in its document-model resource folder; the library reference it returns
// is let go at once (what the script defines stays in the loader).

namespace voRES {
class ReadResourceFilesMsg;
}

namespace voDMD {

void initFabModule();
void initFabPackets();

void readFabResourceFiles(voRES::ReadResourceFilesMsg& message);

}  // namespace voDMD
