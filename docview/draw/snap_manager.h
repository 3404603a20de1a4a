#pragma once
// voDMG::SnapManager: decides, for one snap client at one cursor position,
// which snap item holds the cursor (the shell registers one as a service).
//
// snap(client, cursor) gathers candidates: the factories offered by the
// object draws of the document draw's hit records (the client's own hit-test
// configuration; records of other identifiers belong to other subsystems
// and are skipped), one object-centre item per distinct object hit, the
// client's factories, then the active items of all clients not yet gathered.
// They are sorted stably by priority, highest first. The client's active
// item is kept until it tears; the first candidate not refused by the
// client's filters, of at least the active item's priority, that snaps
// becomes the active item. Returns the active item after the call, or empty
// (always empty without registered clients). endSnap forgets the client's
// active item; removeClient drops all the manager holds for it.
// draw() draws the last candidates at or above the first active item's
// priority, under the manager's own draw identifier. Debug lines go to the
// Snapping channel. Costs: a hit test plus linear passes over the candidates.

#include "docview/draw/snap_item.h"
#include "platform/gfxkit/hit_test.h"

namespace voDMG {

class SnapClient;

class SnapManager {
public:
  SnapManager() = default;
  SnapManager(const SnapManager&) = delete;
  SnapManager& operator=(const SnapManager&) = delete;
  virtual ~SnapManager();

  void addClient(SnapClient* client, voGR::HitTestConfig config);
  void removeClient(SnapClient* client);
  void beginSnap(SnapClient*) {}
  ze::Reference<SnapItem> snap(SnapClient* client, const zeLinear::Point2& cursor);
  void endSnap(SnapClient* client) { activeItems_.erase(client); }
  void draw();
  int getGraphicsID();

  // The client's candidates of the last snap, highest priority first.
  const ze::vector<ze::Reference<SnapItem>>& candidates(SnapClient* client) const;

private:
  using ItemList = ze::vector<ze::Reference<SnapItem>>;

  bool enabled() const noexcept { return !clients_.empty(); }
  void hitTest(const zeLinear::Point2& cursor, const voGR::HitTestConfig& config,
               ze::vector<voGR::HitRecord>& hits) const;
  void createSnapItems(SnapClient* client, const zeLinear::Point2& cursor);
  void addSnapItemsFromHitRecords(const ze::vector<voGR::HitRecord>& hits, ItemList& items) const;
  void addObjectCenterSnapItems(const ze::vector<voGR::HitRecord>& hits, ItemList& items) const;
  void addStaticSnapItems(SnapClient* client, ItemList& items) const;
  void addSnapItemsFromFactories(SnapClient* client, ItemList& items) const;
  void addActiveSnapItems(ItemList& items) const;
  static void addSnapItems(SnapItemFactory& factory, ItemList& items);
  static bool reject(const SnapItem& item, const SnapClient* client);

  int graphicsID_ = -1;
  ze::hash_map<SnapClient*, ze::Reference<SnapItem>> activeItems_;
  ze::hash_map<SnapClient*, voGR::HitTestConfig> clients_;
  ze::map<SnapClient*, ItemList> candidates_;
  zeLinear::Point2 lastCursor_;
};

}  // namespace voDMG
