/*
 * Writes and reads the history manager's packet body and hooks both functions up to the packet
 * registry. The reader takes the integers in the order the writer puts them, but filters the keys
 * and corrects the counter, so that addKey can rely on the counter being above every key held.
 */
#include "platform/histkit/manager_packets.h"

#include "packetio/packet_registry.h"
#include "platform/histkit/manager.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace voHST {

namespace {

enum KeyFlags : std::int32_t { Locked = 1, Deleted = 2 };

// Each key takes two integers of at least two bytes each.
constexpr std::size_t minKeyBytes = 4;
constexpr Key topKey = std::numeric_limits<Key>::max();

}  // namespace

void Manager::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  w.writeInt32(nextKey_);
  w.writeInt32(static_cast<std::int32_t>(keys_.size()));
  for (const auto& [key, state] : keys_) {
    w.writeInt32(key);
    // A key both locked and deleted is written as 1 | 2 = 3.
    w.writeInt32((state.locked ? Locked : 0) | (state.deleted ? Deleted : 0));
  }
}

void Manager::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  std::int32_t next = 1;
  std::int32_t count = 0;
  r.readInt32(next);
  if (r.readCount(count, minKeyBytes)) {
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t key = 0;
      std::int32_t flags = 0;
      // A failed read ends only the loop; the counter is still set below to suit the keys already
      // kept.
      if (!r.readInt32(key) || !r.readInt32(flags)) break;
      if (key < 1 || key == topKey) continue;
      keys_.emplace(key, KeyState{(flags & Locked) != 0, (flags & Deleted) != 0});
    }
  }
  nextKey_ = std::max(next, 1);
  // The last entry has the highest key: a stored counter of 1 with key 7 becomes 8. The addition
  // cannot overflow, since topKey was skipped above.
  if (!keys_.empty()) nextKey_ = std::max(nextKey_, keys_.rbegin()->first + 1);
}

bool WriteInterface::writeManager(const Manager* manager)
{
  if (!manager) return false;
  ioWriteContext& context = wi().context();
  // A second holder of the same manager finds the reference defined and writes no second packet.
  if (!context.isReferenceDefined(manager)) wi().registry()->writeObject(manager, wi());
  return context.isOK() && context.isReferenceDefined(manager);
}

WriteInterface* hstInterface(const voPF::WriteInterface& wi) { return wi.findInterface<WriteInterface>(); }

void registerPackets(voPF::RegisterPacketsMsg& message)
{
  message.registry().addType<Manager>(managerPacketType, &Manager::readPF, &Manager::writePF);
  if (message.isWriting()) message.wi()->addInterface(std::make_unique<WriteInterface>(*message.wi()));
}

}  // namespace voHST
