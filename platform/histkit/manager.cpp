/*
 * Implements the history manager as an ordered key table plus a counter that allocation only moves
 * upwards, so removing a key does not free its number. Allocation and merging both take keys from
 * addKey, while the lock and deletion requests share setFlag. Each changing method calls
 * transact() before it touches either member, and addKey relies on its callers for that.
 * onTransact then declares both members, the table through writeTable and readTable.
 */
#include "platform/histkit/manager.h"

#include "corekit/txn_base_types.h"
#include "packetio/packet_interfaces.h"
#include "txnkit/manager.h"
#include "txnkit/serialization.h"

#include <limits>

namespace voHST {

namespace {

// The counter value that means no key is left.
constexpr Key exhausted = std::numeric_limits<Key>::max();

// Transaction form of the key table: 32-bit count, then per key the key and
// its two flags.
void writeTable(voTXN::Writer& writer, const Manager::KeyTable& table)
{
  voTXN::write(writer, static_cast<std::uint32_t>(table.size()));
  for (const auto& [key, state] : table) {
    voTXN::write(writer, key);
    voTXN::write(writer, state.locked);
    voTXN::write(writer, state.deleted);
  }
}

void readTable(voTXN::Reader& reader, Manager::KeyTable& table)
{
  table.clear();
  std::uint32_t count = 0;
  voTXN::read(reader, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Key key = 0;
    Manager::KeyState state;
    voTXN::read(reader, key);
    voTXN::read(reader, state.locked);
    voTXN::read(reader, state.deleted);
    // The table was written in ascending key order, so each entry belongs at the end and the hint
    // holds.
    table.emplace_hint(table.end(), key, state);
  }
}

constexpr const voTXN::MemberOps& keyOps = voTXN::memberOps<Key, voTXN::write, voTXN::read>;
constexpr const voTXN::MemberOps& tableOps = voTXN::memberOps<Manager::KeyTable, writeTable, readTable>;

}  // namespace

ModificationBase::~ModificationBase() = default;

Manager* Manager::create(voTXN::Manager& txnManager) { return new Manager(txnManager); }

Manager::Manager(voTXN::Manager& txnManager) : voTXN::Object(txnManager) {}

Manager::Manager(voPF::ReadInterface& ri) : voTXN::Object(*ri.txnMgr()) {}

Manager::~Manager() = default;

Key Manager::addKey(KeyState state)
{
  // Stopping at 2147483647 keeps the increment below from overflowing; the last key handed out is
  // 2147483646.
  if (nextKey_ >= exhausted) return 0;
  const Key key = nextKey_++;
  // The counter is above every key held, so a new key always sorts last.
  keys_.emplace_hint(keys_.end(), key, state);
  return key;
}

Key Manager::allocKey()
{
  transact();
  return addKey(KeyState{});
}

void Manager::removeKey(Key key)
{
  auto at = keys_.find(key);
  if (at == keys_.end()) return;
  // Called only once the key is found, so removing an unknown key records no change.
  transact();
  keys_.erase(at);
}

void Manager::merge(const Manager* incoming, KeyMap& keyMap)
{
  keyMap.clear();
  if (!incoming) return;
  transact();
  // Merging a manager into itself must not walk the table it grows.
  const KeyTable taken = incoming->keys_;
  // With keys 1 and 3 incoming and the counter here at 5, the map becomes 1 to 5 and 3 to 6; gaps
  // are not carried over.
  for (const auto& [key, state] : taken) keyMap.emplace_hint(keyMap.end(), key, addKey(state));
}

void Manager::findOrphanedKeys(KeySet& orphans) const
{
  for (const auto& [key, state] : keys_)
    if (state.deleted) orphans.insert(key);
}

bool Manager::allLive(const KeySet& keys) const
{
  for (Key key : keys) {
    auto at = keys_.find(key);
    if (at == keys_.end() || at->second.deleted) return false;
  }
  // An empty set gets here too and counts as live.
  return true;
}

bool Manager::setFlag(const KeySet& keys, bool KeyState::*flag)
{
  // Must be read before the flags change: a deletion request would otherwise find its own keys
  // deleted and return false.
  const bool live = allLive(keys);
  transact();
  for (Key key : keys) {
    auto at = keys_.find(key);
    if (at != keys_.end()) at->second.*flag = true;
  }
  return live;
}

bool Manager::requestDeletion(const KeySet& keys) { return setFlag(keys, &KeyState::deleted); }

bool Manager::requestLock(const KeySet& keys) { return setFlag(keys, &KeyState::locked); }

bool Manager::requestModification(const KeySet& keys, ModificationBase*) const { return allLive(keys); }

void Manager::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  voTXN::Object::onTransact(serializer);
  // The counter is restored along with the table, so undoing an allocation also takes back its
  // number.
  serializer.member(&nextKey_, keyOps);
  serializer.member(&keys_, tableOps);
  serializer.endObject(this);
}

void Manager::onTxnGetSize(voTXN::ObjectSize& size) const
{
  voTXN::Object::onTxnGetSize(size);
  size.raiseBase(sizeof(Manager));
  // A tree node: the entry, three links and the colour.
  constexpr std::size_t nodeBytes = sizeof(KeyTable::value_type) + 4 * sizeof(void*);
  size.add(static_cast<std::uint32_t>(keys_.size() * nodeBytes));
}

}  // namespace voHST
