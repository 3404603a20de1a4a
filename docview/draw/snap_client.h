#pragma once
// voDMG::SnapClient: the handle an interactive tool holds to snap its cursor.
// It carries the tool's hit-test configuration, its filters (push order) and
// its factories (insertion order). Making it registers it with the
// voDMG::SnapManager service, destroying it unregisters it (the service is
// looked up at every call and must be registered first). The calling order:
// beginSnap when an interaction starts, snap at each cursor move (a fresh
// result each time, or empty when no item holds the cursor or the item
// yields none), endSnap when it ends.

#include "docview/draw/snap_item.h"
#include "platform/gfxkit/hit_test.h"

namespace voDMG {

class SnapClient {
public:
  explicit SnapClient(voGR::HitTestConfig config);
  SnapClient(const SnapClient&) = delete;
  SnapClient& operator=(const SnapClient&) = delete;
  ~SnapClient();

  void beginSnap();
  ze::Reference<SnapResult> snap(const zeLinear::Point2& cursor);
  void endSnap();

  void pushFilter(const ze::Reference<SnapFilter>& filter) { filters_.push_back(filter); }
  // Removes the last filter; nothing on an empty list.
  void popFilter();
  void addFactory(const ze::Reference<SnapItemFactory>& factory) { factories_.push_back(factory); }
  // Removes the first entry holding `factory`, if any.
  void removeFactory(const ze::Reference<SnapItemFactory>& factory);

  const ze::vector<ze::Reference<SnapFilter>>& filters() const noexcept { return filters_; }
  const ze::list<ze::Reference<SnapItemFactory>>& factories() const noexcept { return factories_; }
  const voGR::HitTestConfig& hitTestConfig() const noexcept { return config_; }

private:
  ze::vector<ze::Reference<SnapFilter>> filters_;
  voGR::HitTestConfig config_;
  ze::list<ze::Reference<SnapItemFactory>> factories_;
};

}  // namespace voDMG
