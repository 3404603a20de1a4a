/*
 * Collects a session's items in a local list and hands them to the store in one step at the end,
 * so the owner's earlier items stay listed while new ones are being emitted. The store is held
 * weakly, so each use locks it first and gives up when it is gone.
 */
#include "platform/gfxkit/draw.h"

#include "platform/gfxkit/draw_system.h"
#include "platform/gfxkit/item_store.h"

namespace voGR {

Draw::Draw(DrawContext& context, const void* owner, bool flag)
    : store_(context.getDrawSystem().store().weak_from_this()), transforms_(1)
{
  state_.id = context.getID();
  state_.owner = owner;
  state_.drawFlag = flag;
}

Draw::~Draw()
{
  const std::shared_ptr<ItemStore> store = store_.lock();
  if (!store) return;
  // A mesh emitted again may have changed since its ray index was built.
  for (const DrawItem& item : emitted_)
    if (item.mesh) store->forgetMesh(item.mesh.get());
  store->replace(state_.owner, std::move(emitted_));
}

void Draw::setMesh(const ze::Reference<const zeGeom::CompactMesh>& mesh, bool flag)
{
  state_.mesh = mesh;
  state_.meshFlag = flag;
}

void Draw::pushTransform() { transforms_.push_back(transforms_.back()); }

void Draw::popTransform()
{
  if (transforms_.size() > 1) transforms_.pop_back();
}

DrawItem Draw::snapshot() const
{
  DrawItem item = state_;
  item.matrix = transforms_.back();
  return item;
}

void Draw::record(DrawItem item)
{
  const std::shared_ptr<ItemStore> store = store_.lock();
  if (!store) return;
  // Scene and number are read at each emit, so switching the active scene halfway through a
  // session affects only the later items.
  item.scene = store->activeScene;
  item.sequence = store->nextSequence++;
  emitted_.push_back(std::move(item));
}

void Draw::emit() { record(snapshot()); }

}  // namespace voGR
