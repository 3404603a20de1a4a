#pragma once
// Snap items for the tests: a point on the screen's x axis that takes hold
// within its distances, records the distance types it was asked about and
// draws a marker named after itself.

#include "docview/draw/snap_client.h"
#include "docview/draw/snap_item.h"

#include "platform/geomkit/mesh_builders.h"

#include <cmath>
#include <string>

namespace snapfix {

class ScreenPointItem : public voDMG::SnapItem {
public:
  ScreenPointItem(int priority, double x, std::string name = "item")
      : SnapItem(static_cast<voDMG::SnapPriority>(priority)), x(x), name(std::move(name))
  {
  }

  double x;
  std::string name;
  ze::vector<DistanceType> types;

protected:
  bool withinDistance(const zeLinear::Point2& cursor, int distance, DistanceType type) override
  {
    types.push_back(type);
    return std::abs(cursor.x - x) < distance;
  }
  ze::Reference<voDMG::SnapResult> onSnap(const zeLinear::Point2&) override { return {}; }
  void onDraw(voGR::DrawContext& context, const zeLinear::Point2&) override
  {
    voGR::Draw draw(context, this, true);
    draw.setDebugString(name.c_str());
    draw.setMesh(zeGeom::constructRectangle(zeLinear::Range1d(0, 1), zeLinear::Range1d(0, 1), 0.0f, 2, false));
    draw.emit();
  }
  voDMG::SelectionItem getCreator() const override { return {}; }
};

inline ze::Reference<ScreenPointItem> item(int priority, double x, std::string name = "item")
{
  return ze::Reference<ScreenPointItem>(new ScreenPointItem(priority, x, std::move(name)));
}

inline void offer(voDMG::SnapClient& client, const ze::Reference<ScreenPointItem>& item)
{
  client.addFactory(ze::Reference<voDMG::SnapItemFactory>(
      new voDMG::FixedSnapItemFactory(ze::Reference<voDMG::SnapItem>(item.get()))));
}

}  // namespace snapfix
