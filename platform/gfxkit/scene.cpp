/*
 * Collects a scene's world bounds from the weakly held item store and edits a render target's
 * viewport list.
 */
#include "platform/gfxkit/scene.h"

#include "platform/gfxkit/item_store.h"

#include <algorithm>

namespace voGR {

Scene::Scene(DeviceContext* context)
{
  if (context) store_ = context->store();
}

void Scene::getBoundingBox(zeGeom::BoundingBox& box) const
{
  const std::shared_ptr<ItemStore> store = store_.lock();
  if (!store) return;
  for (const auto& [owner, list] : store->items)
    for (const DrawItem& item : list) {
      // Scenes are matched by identity, and items without a mesh add nothing.
      if (item.scene.get() != this || !item.mesh) continue;
      const zeLinear::AffineMatrix world = item.worldMatrix();
      const zeLinear::PointFlt* vertices = item.mesh->getVertices();
      // Each vertex is placed as a Point and narrowed to PointFlt only afterwards.
      for (int i = 0; i < item.mesh->numVertices(); ++i)
        box.extend(zeLinear::PointFlt(vertices[i].toPoint() * world));
    }
}

void RenderTarget::removeViewport(const Viewport* viewport)
{
  // Erasing one found entry leaves later duplicates.
  const auto it = std::find_if(viewports_.begin(), viewports_.end(),
                               [&](const ze::Reference<Viewport>& v) { return v.get() == viewport; });
  if (it != viewports_.end()) viewports_.erase(it);
}

}  // namespace voGR
