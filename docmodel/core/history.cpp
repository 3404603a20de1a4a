/*
 * Keeps a two-way mapping between keys and sub-objects, and a map from item keys to values, all
 * under keys handed out by one voHST::Manager. Methods that change the maps call transact() first,
 * so that onTransact can save the old state for undo. Retiring or modifying keys goes to the
 * manager first and ends in a sweep that drops the items the manager then reports as orphaned.
 * Merging renumbers the incoming keys through the manager before any entry is copied.
 */
#include "docmodel/core/history.h"

#include "docmodel/core/document.h"
#include "docmodel/core/merge_map.h"
#include "docmodel/core/object.h"
#include "packetio/packet_interfaces.h"
#include "txnkit/serialization.h"

#include <cassert>
#include <cstdint>

namespace voDMD {

namespace {

// Undo form of the maps: 32-bit count, then each entry's two parts.
void writePart(voTXN::Writer& w, const std::int32_t& key) { w.writeData(&key, sizeof key); }
void writePart(voTXN::Writer& w, const SubObject& s) { write(w, s); }
void writePart(voTXN::Writer& w, const HistoryValue& v) { write(w, v); }
void readPart(voTXN::Reader& r, std::int32_t& key) { r.readData(&key, sizeof key); }
void readPart(voTXN::Reader& r, SubObject& s) { read(r, s); }
void readPart(voTXN::Reader& r, HistoryValue& v) { read(r, v); }

template <class Map>
void writeMap(voTXN::Writer& w, const Map& map)
{
  const auto count = static_cast<std::uint32_t>(map.size());
  w.writeData(&count, sizeof count);
  for (const auto& [k, v] : map) {
    writePart(w, k);
    writePart(w, v);
  }
}

template <class Map>
void readMap(voTXN::Reader& r, Map& map)
{
  std::uint32_t count = 0;
  r.readData(&count, sizeof count);
  // The map still holds the state being replaced; entries left in it would mix with the restored
  // ones.
  map.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    typename Map::key_type k{};
    typename Map::mapped_type v{};
    readPart(r, k);
    readPart(r, v);
    // writeMap wrote the entries in key order, so each one belongs at the end and the hint spares
    // a search.
    map.emplace_hint(map.end(), std::move(k), std::move(v));
  }
}

template <class Map>
void clearMap(const voTXN::Clear&, Map& map)
{
  map.clear();
}

template <class Map>
inline constexpr const voTXN::MemberOps& mapOps = voTXN::memberOps<Map, writeMap<Map>, readMap<Map>, clearMap<Map>>;

// Only the pointer is recorded here; the manager's own contents are not part of this attribute's
// undo data.
void writeManagerPtr(voTXN::Writer& w, voHST::Manager* const& m) { w.writePtr(m); }
void readManagerPtr(voTXN::Reader& r, voHST::Manager*& m) { m = static_cast<voHST::Manager*>(r.readPtr()); }
void clearManagerPtr(const voTXN::Clear&, voHST::Manager*& m) { m = nullptr; }
inline constexpr const voTXN::MemberOps& managerPtrOps =
    voTXN::memberOps<voHST::Manager*, writeManagerPtr, readManagerPtr, clearManagerPtr>;

// The history of the document being merged in; null counts as empty.
const History* incomingHistory(const MergeMap& map)
{
  return map.source() ? map.source()->getHistory() : nullptr;
}

}  // namespace

History* History::create(Creator& creator, voDMD::Object* owner) { return new History(creator, owner); }

History::History(Creator& creator, voDMD::Object* owner)
    : Attribute(creator, owner), manager_(voHST::Manager::create(getTxnManager()))
{
}

History::History(voPF::ReadInterface& ri) : Attribute(ri) {}

// The manager goes through its transaction manager (onTxnDestroyed).
History::~History() = default;

History::Key History::allocKey(const SubObject& subObject)
{
  assert(assertModCount());
  transact();
  const Key key = manager_->allocKey();
  putSubObject(key, subObject);
  return key;
}

void History::putSubObject(Key key, const SubObject& subObject)
{
  // Both assignments overwrite. If s gets key 4 and later key 7, keySubObj_ holds 4 and 7, both
  // naming s, while subObjKey_ holds only s with 7.
  subObjKey_[subObject] = key;
  keySubObj_[key] = subObject;
}

History::Key History::allocItem(const HistoryValue& value)
{
  assert(assertModCount());
  transact();
  const Key key = manager_->allocKey();
  items_[key] = value;
  return key;
}

void History::setItem(Key key, const HistoryValue& value)
{
  assert(assertModCount());
  transact();
  items_[key] = value;
}

History::Key History::duplicateItemKey(Key key)
{
  assert(assertModCount());
  transact();
  // Looked up before a key is allocated: at() throws for an unknown key, and no new key has been
  // taken from the manager by then.
  const HistoryValue copy = items_.at(key);
  const Key duplicate = manager_->allocKey();
  items_[duplicate] = copy;
  return duplicate;
}

void History::lockKeys(const KeySet& keys)
{
  assert(assertModCount());
  manager_->requestLock(keys);
}

// The manager must process the deletion before the sweep, since the sweep asks it which keys are
// orphaned now.
void History::retireKeys(const KeySet& keys)
{
  assert(assertModCount());
  transact();
  manager_->requestDeletion(keys);
  onKeysRetired(keys);
  sweepOrphans();
}

void History::retireKeys(voDMD::Object* object)
{
  assert(assertModCount());
  // Collected into a set first, because retiring erases from keySubObj_, which must not happen
  // while this loop walks it.
  KeySet keys;
  for (const auto& [key, subObject] : keySubObj_)
    if (subObject.owner() == object) keys.insert(key);
  retireKeys(keys);
}

void History::markKeysModified(const KeySet& keys, voHST::ModificationBase* modification)
{
  assert(assertModCount());
  transact();
  manager_->requestModification(keys, modification);
  sweepOrphans();
}

void History::onKeysRetired(const KeySet& keys)
{
  transact();
  for (Key key : keys) {
    auto named = keySubObj_.find(key);
    if (named != keySubObj_.end()) {
      subObjKey_.erase(named->second);
      keySubObj_.erase(named);
    } else {
      // A key that names no sub-object is taken for an item key; if it is in neither map, the
      // erase does nothing.
      items_.erase(key);
    }
  }
}

void History::sweepOrphans()
{
  KeySet orphans;
  manager_->findOrphanedKeys(orphans);
  retireOrphanedItemKeys(orphans);
}

void History::retireOrphanedItemKeys(const KeySet& orphans)
{
  transact();
  for (Key key : orphans) {
    // Skips keys that name a sub-object and keys without an item here. For orphans {3, 5, 9},
    // where 3 names a sub-object, 5 an item and 9 nothing, only 5 is erased and given back to the
    // manager.
    if (keySubObj_.count(key) || !items_.erase(key)) continue;
    manager_->removeKey(key);
  }
}

void History::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  serializer.member(&manager_, managerPtrOps);
  serializer.member(&keySubObj_, mapOps<KeySubObjMap>);
  serializer.member(&subObjKey_, mapOps<SubObjKeyMap>);
  serializer.member(&items_, mapOps<ItemMap>);
  serializer.endObject(this);
}

void History::onTxnDestroyed()
{
  // A history made by the reading constructor has no manager until one is read. The keys are given
  // back while the manager still exists, so txnDestroy has to come after both loops.
  if (manager_) {
    for (const auto& entry : keySubObj_) manager_->removeKey(entry.first);
    for (const auto& entry : items_) manager_->removeKey(entry.first);
    manager_->txnDestroy();
  }
  Attribute::onTxnDestroyed();
}

void History::onMerge(MergeMap& map)
{
  Attribute::onMerge(map);
  const History* incoming = incomingHistory(map);
  if (!incoming || incoming == this || !manager_) return;
  transact();
  voHST::KeyMap keyMap;
  manager_->merge(incoming->manager_, keyMap);
  const Document* here = owner() ? owner()->getDocument() : nullptr;
  for (const auto& [key, subObject] : incoming->keySubObj_) {
    const Key mapped = keyMap[key];
    if (mapped == 0) continue;  // the key space ran out
    voDMD::Object* from = subObject.owner();
    // Document::merge has moved its objects before the classes merge, so an owner that already
    // reports this document is kept. An owner left behind is replaced by its equal from the map.
    // If a moved over, b has the equal b2 here and c has none, then a stays a, b becomes b2, and
    // c's new key is given back. A sub-object without an owner is copied with a null owner.
    voDMD::Object* to = (from && from->getDocument() != here) ? map.find(from) : from;
    if (from && !to) {
      // Its object goes with the incoming document.
      manager_->removeKey(mapped);
      continue;
    }
    putSubObject(mapped, SubObject(to, subObject.data()));
  }
  // Items refer to no object, so their values are copied as they are; an item whose key got no new
  // number is left out.
  for (const auto& [key, value] : incoming->items_)
    if (const Key mapped = keyMap[key]) items_[mapped] = value;
}

}  // namespace voDMD
