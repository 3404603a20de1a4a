#pragma once
// registerCorePackets(message): the document model's handler of
// voPF::RegisterPacketsMsg (subscribed by voDMD::initialize): registers the
// packet types of the core types it stores, on every file read and write.

namespace voPF {
class RegisterPacketsMsg;
}

namespace voDMD {

void registerCorePackets(voPF::RegisterPacketsMsg& message);

}  // namespace voDMD
