#pragma once
// The history manager in document files.
//
// registerPackets(message): histkit's handler of voPF::RegisterPacketsMsg
// (subscribed by voHST::initialize). On every read and write it registers
// the manager's packet type, managerPacketType; when writing it also appends
// a voHST::WriteInterface to the write interface's client interfaces.
//
// voHST::WriteInterface::writeManager(manager): writes the manager's packet
// unless the pointer is null or the packet was written already in this file
// (so a caller may write it where it needs it and then refer to it). True
// when the packet is in the file now. Found by hstInterface(write interface),
// null when histkit did not take part in the write.
//
// Manager packet body (one sub-packet): integer, the next key to hand out;
// integer n; n times: integer key, integer flags (1 locked, 2 deleted).
// Reading makes the manager with its reading constructor (bound to the read's
// transaction manager) and keeps a sound table whatever the file says: keys
// below 1 or at the top of the key space are dropped, a repeated key keeps
// its first entry, unknown flag bits are ignored, and the next key is raised
// above every key read. A reference to the packet resolves to that manager,
// which then belongs to whoever holds the reference; a reader that drops what
// a failed read made catches managers through the registry's object-read
// signal (type voHST::Manager) and ends with txnDestroy those nobody holds.

#include "packetio/packet_interfaces.h"

namespace voHST {

class Manager;

inline constexpr const char* managerPacketType = "krvn.vo.hst.manager";

class WriteInterface : public voPF::BaseWriteInterface {
public:
  explicit WriteInterface(voPF::WriteInterface& wi) : voPF::BaseWriteInterface(wi) {}
  bool writeManager(const Manager* manager);
};

WriteInterface* hstInterface(const voPF::WriteInterface& wi);

void registerPackets(voPF::RegisterPacketsMsg& message);

}  // namespace voHST
