/*
 * Builds the snap item base, whose draw data stays null when no draw system is registered.
 */
#include "docview/draw/snap_item.h"

#include "corekit/call_info.h"

namespace voDMG {

SnapItem::SnapItem(SnapPriority priority) : priority_(priority)
{
  if (voGR::DrawSystem* system = voSupport::ci().find<voGR::DrawSystem>())
    drawData_.reset(system->getDrawData(this, true));
}

SnapItem::~SnapItem() = default;

}  // namespace voDMG
