// The history's own part of its packet ("krvn.vo.dmd.history"; the
// attribute base part comes before it), one sub-packet:
// 1. the manager: its packet through histkit's write interface, unless the
//    file holds it already, then a reference to it;
// 2. integer n, then n times: integer key, sub-object (sub_object_packets.h),
//    ascending by key;
// 3. integer n, then n times: sub-object, integer key, ascending by
//    sub-object;
// 4. integer n, then n times: integer key, then a sub-packet holding the
//    integer tag and the payload of that tag (bool, integer, double, or the
//    linear type, linear_packets.h; nothing for tag 0), ascending by key.
// A history that has no manager, or a write without histkit, leaves a
// reference that the file cannot resolve, so the write fails rather than
// losing the keys.
//
// Reading keeps sound maps whatever the file says: entries whose sub-object
// reads empty are dropped, a repeated key or sub-object keeps its first
// entry, a sub-object-to-key entry whose key does not name that sub-object
// is dropped, and a value whose tag is not 1 to 8 reads as tag 0 without
// reading the rest of its sub-packet. Counts are checked against the bytes
// left before any entry is read. Which manager a history keeps is settled
// once the whole file was read (settleHistoriesAfterRead): a damaged file
// may leave one without its manager, or two pointing at one manager.

#include "docmodel/core/history.h"

#include "docmodel/core/core_packets.h"
#include "docmodel/core/linear_packets.h"
#include "docmodel/core/sub_object_packets.h"
#include "packetio/packet_interfaces.h"
#include "platform/histkit/manager_packets.h"

#include <algorithm>
#include <cstdint>

namespace voDMD {

namespace {

// The fewest bytes an entry of each list takes in the file (an integer and
// a sub-packet's frame).
constexpr std::size_t minEntryBytes = 4;

bool writeValue(ioWriteContext& w, bool v) { return w.writeBool(v); }
bool writeValue(ioWriteContext& w, std::int32_t v) { return w.writeInt32(v); }
bool writeValue(ioWriteContext& w, double v) { return w.writeDouble(v); }
template <class T>
bool writeValue(ioWriteContext& w, const T& v)
{
  return writeLinear(w, v);
}

bool readValue(ioReadContext& r, bool& v) { return r.readBool(v); }
bool readValue(ioReadContext& r, std::int32_t& v) { return r.readInt32(v); }
bool readValue(ioReadContext& r, double& v) { return r.readDouble(v); }
template <class T>
bool readValue(ioReadContext& r, T& v)
{
  return readLinear(r, v);
}

void writeHistoryValue(ioWriteContext& w, const HistoryValue& value)
{
  w.startSubPacket();
  w.writeInt32(value.tag());
  std::visit(
      [&w](const auto& payload) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(payload)>, std::monostate>) writeValue(w, payload);
      },
      value.payload());
  w.endSubPacket();
}

HistoryValue readHistoryValue(ioReadContext& r)
{
  HistoryValue value;
  std::int32_t tag = 0;
  if (r.startSubPacket() && r.readInt32(tag))
    value.readPayload(tag, [&r](auto& payload) { readValue(r, payload); });
  r.endSubPacket();
  return value;
}

std::int32_t readEntryCount(ioReadContext& r)
{
  std::int32_t count = 0;
  return r.readCount(count, minEntryBytes) ? count : 0;
}

}  // namespace

void History::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  w.startSubPacket();
  if (voHST::WriteInterface* hst = voHST::hstInterface(wi)) hst->writeManager(manager_);
  w.writeReference(manager_);

  w.writeInt32(static_cast<std::int32_t>(keySubObj_.size()));
  for (const auto& [key, subObject] : keySubObj_) {
    w.writeInt32(key);
    writeSubObjectPF(wi, subObject);
  }
  w.writeInt32(static_cast<std::int32_t>(subObjKey_.size()));
  for (const auto& [subObject, key] : subObjKey_) {
    writeSubObjectPF(wi, subObject);
    w.writeInt32(key);
  }
  w.writeInt32(static_cast<std::int32_t>(items_.size()));
  for (const auto& [key, value] : items_) {
    w.writeInt32(key);
    writeHistoryValue(w, value);
  }
  w.endSubPacket();
}

void History::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  if (!r.startSubPacket()) return;
  // The member stays put until the file's references are resolved.
  r.readReference(manager_);

  for (std::int32_t i = 0, n = readEntryCount(r); i < n && r.isOK(); ++i) {
    Key key = 0;
    r.readInt32(key);
    const SubObject subObject = readSubObjectPF(ri);
    if (subObject.valid() && key > 0) keySubObj_.emplace(key, subObject);
  }
  for (std::int32_t i = 0, n = readEntryCount(r); i < n && r.isOK(); ++i) {
    const SubObject subObject = readSubObjectPF(ri);
    Key key = 0;
    r.readInt32(key);
    auto named = keySubObj_.find(key);
    if (named != keySubObj_.end() && !(named->second < subObject) && !(subObject < named->second))
      subObjKey_.emplace(subObject, key);
  }
  for (std::int32_t i = 0, n = readEntryCount(r); i < n && r.isOK(); ++i) {
    Key key = 0;
    r.readInt32(key);
    const HistoryValue value = readHistoryValue(r);
    if (key > 0) items_.emplace(key, value);
  }
  r.endSubPacket();
}

bool History::claimManagerAfterRead(ze::vector<voHST::Manager*>& claimed)
{
  if (manager_ && std::find(claimed.begin(), claimed.end(), manager_) == claimed.end()) {
    claimed.push_back(manager_);
    return true;
  }
  manager_ = nullptr;
  return false;
}

bool settleHistoriesAfterRead(ReadRecord& record)
{
  bool complete = true;
  ze::vector<voHST::Manager*> claimed;
  for (Attribute* attribute : record.attributes)
    if (auto* history = dynamic_cast<History*>(attribute))
      complete = history->claimManagerAfterRead(claimed) && complete;
  for (voHST::Manager* manager : record.historyManagers)
    if (std::find(claimed.begin(), claimed.end(), manager) == claimed.end()) manager->txnDestroy();
  record.historyManagers.clear();
  return complete;
}

}  // namespace voDMD
