/*
 * Turns a cursor position into at most one held snap item per client and draws the candidates
 * around it. A snap first rebuilds the candidate list from a hit test, the client's factories and
 * the items already held, sorted by priority; it then lets the client's held item tear, and
 * finally walks the list for a taker. The held items outlive the call and feed the next one, while
 * the candidates and the cursor are kept for drawing, so a draw shows the state of the latest
 * snap. Clients are plain pointer keys and are not owned here.
 */
#include "docview/draw/snap_manager.h"

#include "docview/draw/document_draw.h"
#include "docview/draw/object_draw.h"
#include "docview/draw/snap_client.h"
#include "docview/draw/snap_items.h"

#include "docmodel/core/camera.h"

#include "corekit/call_info.h"
#include "corekit/debug.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace voDMG {
namespace {

// The demangler allocates its result with malloc, hence the free, which is harmless on null. If
// demangling fails, the raw type name is used.
std::string className(const SnapItem& item)
{
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(item).name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : typeid(item).name();
  std::free(name);
  return text;
}

// The document draw's records with their object draws, in record order;
// records of other identifiers belong to other subsystems.
ze::vector<std::pair<ObjectDraw*, const voGR::HitRecord*>> documentRecords(const ze::vector<voGR::HitRecord>& hits)
{
  // The pairs point into `hits`, so that vector must outlive the result and stay unmodified while
  // it is used.
  ze::vector<std::pair<ObjectDraw*, const voGR::HitRecord*>> records;
  const DocumentDraw* documentDraw = voSupport::ci().find<DocumentDraw>();
  if (!documentDraw) return records;
  for (const voGR::HitRecord& record : hits)
    if (record.id == documentDraw->getID() && record.owner)
      records.emplace_back(static_cast<ObjectDraw*>(const_cast<void*>(record.owner)), &record);
  return records;
}

}  // namespace

SnapManager::~SnapManager()
{
  // -1 means no identifier was ever allocated, so there is nothing to give back.
  if (graphicsID_ == -1) return;
  if (voGR::DrawSystem* system = voSupport::ci().find<voGR::DrawSystem>()) system->freeID(graphicsID_);
}

// Adding a client again replaces its configuration.
void SnapManager::addClient(SnapClient* client, voGR::HitTestConfig config) { clients_[client] = std::move(config); }

void SnapManager::removeClient(SnapClient* client)
{
  clients_.erase(client);
  activeItems_.erase(client);
  candidates_.erase(client);
}

const ze::vector<ze::Reference<SnapItem>>& SnapManager::candidates(SnapClient* client) const
{
  // Shared empty list, so that a reference can be returned for a client without an entry.
  static const ItemList none;
  const auto it = candidates_.find(client);
  return it == candidates_.end() ? none : it->second;
}

int SnapManager::getGraphicsID()
{
  // Allocated on first use. Without a draw system the value stays -1 and the next call tries
  // again.
  if (graphicsID_ == -1)
    if (voGR::DrawSystem* system = voSupport::ci().find<voGR::DrawSystem>()) graphicsID_ = system->allocateID();
  return graphicsID_;
}

void SnapManager::hitTest(const zeLinear::Point2& cursor, const voGR::HitTestConfig& config,
                          ze::vector<voGR::HitRecord>& hits) const
{
  voGR::DrawSystem* system = voSupport::ci().find<voGR::DrawSystem>();
  const voDMD::Camera* camera = voSupport::ci().find<voDMD::Camera>();
  // Without a draw system or camera, `hits` stays as it was and the snap goes on with the other
  // sources.
  if (system && camera) voGR::visibilityTest(*system, camera->get(), cursor, config, hits);
}

void SnapManager::addSnapItems(SnapItemFactory& factory, ItemList& items)
{
  SnapItemSet set;
  factory.getItems(set);
  items.reserve(items.size() + set.size());
  items.insert(items.end(), set.begin(), set.end());
}

void SnapManager::addSnapItemsFromHitRecords(const ze::vector<voGR::HitRecord>& hits, ItemList& items) const
{
  for (const auto& [draw, record] : documentRecords(hits))
    if (ze::Reference<SnapItemFactory> factory = draw->createSnapItemFactory(*record)) addSnapItems(*factory, items);
}

void SnapManager::addObjectCenterSnapItems(const ze::vector<voGR::HitRecord>& hits, ItemList& items) const
{
  // Several records can name the same object, for instance through different sub-meshes; the set
  // reduces them to one centre item each.
  ze::set<voDMD::Object*> objects;
  for (const auto& [draw, record] : documentRecords(hits))
    if (draw->getObject()) objects.insert(draw->getObject());
  for (voDMD::Object* object : objects) {
    FixedSnapItemFactory factory(ze::Reference<SnapItem>(new ObjectCenterSnapItem(object)));
    addSnapItems(factory, items);
  }
}

void SnapManager::addSnapItemsFromFactories(SnapClient* client, ItemList& items) const
{
  for (const ze::Reference<SnapItemFactory>& factory : client->factories())
    if (factory) addSnapItems(*factory, items);
}

void SnapManager::addActiveSnapItems(ItemList& items) const
{
  for (const auto& [owner, item] : activeItems_)
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

void SnapManager::addStaticSnapItems(SnapClient* client, ItemList& items) const
{
  voSupport::DebugPrint print("voDMG::SnapManager::addStaticSnapItems", voSupport::DebugCode::Snapping);
  addSnapItemsFromFactories(client, items);
  addActiveSnapItems(items);
  print("  now have %d SnapItems", static_cast<int>(items.size()));
  // Stability lets gathering order decide ties: hit records, object centres, client factories,
  // then held items. Priorities gathered as 2, 6, 0, 1 become 6, 2, 1, 0.
  std::stable_sort(items.begin(), items.end(), [](const ze::Reference<SnapItem>& a, const ze::Reference<SnapItem>& b) {
    return a->priority() > b->priority();
  });
}

void SnapManager::createSnapItems(SnapClient* client, const zeLinear::Point2& cursor)
{
  // Empties the lists of all clients, not just this one, because draw() walks every list and would
  // otherwise show items from an earlier cursor.
  for (auto& [owner, list] : candidates_) list.clear();
  if (!enabled()) return;
  voSupport::DebugPrint print("voDMG::SnapManager::createSnapItems", voSupport::DebugCode::Snapping);
  print("SnapManager::createSnapItems");
  const auto registered = clients_.find(client);
  // A client that was not registered can still snap while another one is; its own configuration is
  // then used.
  const voGR::HitTestConfig config = registered != clients_.end() ? registered->second : client->hitTestConfig();
  ze::vector<voGR::HitRecord> hits;
  hitTest(cursor, config, hits);
  ItemList items;
  addSnapItemsFromHitRecords(hits, items);
  addObjectCenterSnapItems(hits, items);
  // Has to come last: it skips held items already in the list and sorts everything gathered so
  // far.
  addStaticSnapItems(client, items);
  candidates_[client] = std::move(items);
}

bool SnapManager::reject(const SnapItem& item, const SnapClient* client)
{
  // One refusal is enough; null filters are skipped, and a client without filters accepts every
  // item.
  for (const ze::Reference<SnapFilter>& filter : client->filters())
    if (filter && !filter->accept(item)) return true;
  return false;
}

ze::Reference<SnapItem> SnapManager::snap(SnapClient* client, const zeLinear::Point2& cursor)
{
  if (!enabled()) return {};
  createSnapItems(client, cursor);
  lastCursor_ = cursor;
  voSupport::DebugPrint print("voDMG::SnapManager::snap", voSupport::DebugCode::Snapping);
  print("SnapManager::snap( client = %p, cursorPos = (%g,%g) )", static_cast<void*>(client), cursor.x, cursor.y);
  ze::Reference<SnapItem> active;
  if (const auto it = activeItems_.find(client); it != activeItems_.end()) {
    active = it->second;
    // Tearing is decided before the search, so a torn item no longer bars lower priorities. It was
    // gathered above and remains a candidate.
    if (active->shouldTear(cursor)) {
      print("Active item (%p) priority=%d is tearing.", static_cast<void*>(active.get()),
            static_cast<int>(active->priority()));
      activeItems_.erase(it);
      active = ze::Reference<SnapItem>();
    }
  }
  for (const ze::Reference<SnapItem>& item : candidates_[client]) {
    if (reject(*item, client)) continue;
    // With an item of priority 2 held, candidates of 6 and 2 may take over, but 0 may not. If none
    // snaps, the held item stays: an axis item (15 / 45) at 30 px no longer snaps, yet has not
    // torn.
    if (active && item->priority() < active->priority()) continue;
    if (!item->shouldSnap(cursor)) continue;
    active = item;
    activeItems_[client] = item;
    print("  found a new item to snap (%p) priority=%d, type=%s", static_cast<void*>(item.get()),
          static_cast<int>(item->priority()), className(*item).c_str());
    // The list runs from the highest priority down, so the first taker is also the best one.
    break;
  }
  return active;
}

void SnapManager::draw()
{
  voGR::DrawSystem* system = voSupport::ci().find<voGR::DrawSystem>();
  if (!system) return;
  voGR::DrawContext context(*system, getGraphicsID());
  const SnapItem* active = activeItems_.empty() ? nullptr : activeItems_.begin()->second.get();
  // With an active priority of 6, a mesh item of priority 2 is left out; with no active item, all
  // candidates are drawn.
  for (auto& [owner, list] : candidates_)
    for (const ze::Reference<SnapItem>& item : list)
      if (!active || item->priority() >= active->priority()) item->draw(context, lastCursor_);
}

}  // namespace voDMG
