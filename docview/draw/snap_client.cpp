/*
 * Connects a tool to the SnapManager service, which picks the snap item; the client then asks that
 * item for the result.
 */
#include "docview/draw/snap_client.h"

#include "docview/draw/snap_manager.h"

#include "corekit/call_info.h"

#include <algorithm>
#include <stdexcept>

namespace voDMG {
namespace {

SnapManager& snapManager()
{
  SnapManager* manager = voSupport::ci().find<SnapManager>();
  if (!manager) throw std::logic_error("no snap manager is registered");
  return *manager;
}

}  // namespace

SnapClient::SnapClient(voGR::HitTestConfig config) : config_(std::move(config))
{
  // Throws without a manager; the object then never existed and its destructor does not run.
  snapManager().addClient(this, config_);
}

SnapClient::~SnapClient()
{
  // Looks the service up without throwing, since an exception leaving a destructor would end the
  // program.
  if (SnapManager* manager = voSupport::ci().find<SnapManager>()) manager->removeClient(this);
}

void SnapClient::beginSnap() { snapManager().beginSnap(this); }

ze::Reference<SnapResult> SnapClient::snap(const zeLinear::Point2& cursor)
{
  const ze::Reference<SnapItem> item = snapManager().snap(this, cursor);
  return item ? item->snap(cursor) : ze::Reference<SnapResult>();
}

void SnapClient::endSnap() { snapManager().endSnap(this); }

void SnapClient::popFilter()
{
  if (!filters_.empty()) filters_.pop_back();
}

void SnapClient::removeFactory(const ze::Reference<SnapItemFactory>& factory)
{
  // A factory added twice needs two removals.
  const auto it = std::find(factories_.begin(), factories_.end(), factory);
  if (it != factories_.end()) factories_.erase(it);
}

}  // namespace voDMG
