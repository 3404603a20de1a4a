/*
 * Keeps items in a map from owner to list, beside a use count and a cache entry for each mesh
 * address. Changes to the lists go through replace or removeID, which adjust the counts and then
 * drop the cache entries of meshes that no item uses. DrawSystem forwards most calls to this
 * shared store, while DrawData holds it weakly.
 */
#include "platform/gfxkit/draw_system.h"

#include "platform/gfxkit/item_store.h"

#include <algorithm>

namespace voGR {

// Adds change, here +1 or -1, once per item, so a mesh drawn by three items counts three. Meshes
// that reach zero are only collected; the caller drops their cache entries after the lists are
// settled.
void ItemStore::countMeshes(const ze::vector<DrawItem>& list, int change,
                            ze::vector<const zeGeom::CompactMesh*>& released)
{
  for (const DrawItem& item : list) {
    if (!item.mesh) continue;
    int& uses = meshUses[item.mesh.get()];
    uses += change;
    if (uses == 0) {
      meshUses.erase(item.mesh.get());
      released.push_back(item.mesh.get());
    }
  }
}

void ItemStore::replace(const void* owner, ze::vector<DrawItem> newItems)
{
  ze::vector<const zeGeom::CompactMesh*> released;
  // New items are counted before the old ones are uncounted. A mesh in both lists then goes 1, 2,
  // 1 and is not released; the other order would pass through 0 and drop its cache entry.
  countMeshes(newItems, +1, released);
  const auto it = items.find(owner);
  if (it != items.end()) {
    countMeshes(it->second, -1, released);
    if (newItems.empty())
      items.erase(it);
    else
      it->second = std::move(newItems);
  } else if (!newItems.empty()) {
    items.emplace(owner, std::move(newItems));
  }
  forgetMeshes(released);
}

void ItemStore::removeID(int id)
{
  ze::vector<const zeGeom::CompactMesh*> released;
  for (auto it = items.begin(); it != items.end();) {
    ze::vector<DrawItem>& list = it->second;
    // The stable partition keeps the surviving items in emission order and gathers the removed
    // ones at the tail.
    const auto gone = std::stable_partition(list.begin(), list.end(), [id](const DrawItem& item) { return item.id != id; });
    // The removed items move into a temporary that holds their mesh references while they are
    // counted. The tail left behind is moved-from and must not be read for its meshes.
    countMeshes(ze::vector<DrawItem>(std::make_move_iterator(gone), std::make_move_iterator(list.end())), -1, released);
    list.erase(gone, list.end());
    it = list.empty() ? items.erase(it) : std::next(it);
  }
  forgetMeshes(released);
}

MeshCacheEntry& ItemStore::meshEntry(const zeGeom::CompactMesh* mesh)
{
  // A first request creates a blank entry and fills in the box; later requests reuse it until the
  // mesh is forgotten. The mesh must not be null, as it is dereferenced here.
  MeshCacheEntry& entry = meshes[mesh];
  if (!entry.mesh) {
    entry.mesh = mesh;
    entry.box = zeGeom::meshBoundingBox(*mesh);
  }
  return entry;
}

void ItemStore::forgetMeshes(const ze::vector<const zeGeom::CompactMesh*>& unused)
{
  for (const zeGeom::CompactMesh* mesh : unused) meshes.erase(mesh);
}

DrawData::~DrawData()
{
  if (const std::shared_ptr<ItemStore> store = store_.lock()) {
    // The map entry goes too, so that a later getDrawData for this owner makes a new object
    // instead of returning a deleted one.
    store->drawData.erase(owner_);
    store->replace(owner_, {});
  }
}

void DrawData::clear()
{
  if (const std::shared_ptr<ItemStore> store = store_.lock()) store->replace(owner_, {});
}

DrawSystem::DrawSystem() : store_(std::make_shared<ItemStore>()), context_(store_) {}

DrawSystem::~DrawSystem() = default;

int DrawSystem::allocateID() { return store_->nextID++; }

void DrawSystem::freeID(int id)
{
  // With nextID at 4, identifiers 1 to 3 have been handed out: 0 and 4 are errors, and 3 can be
  // freed once, because the second insert reports it as already present.
  if (id < 1 || id >= store_->nextID || !store_->freedIDs.insert(id).second) {
    ++store_->freeErrors;
    return;
  }
  ++store_->freeCount;
  store_->removeID(id);
}

DrawData* DrawSystem::getDrawData(const void* owner, bool create)
{
  const auto it = store_->drawData.find(owner);
  if (it != store_->drawData.end()) return it->second;
  if (!create) return nullptr;
  DrawData* data = new DrawData(store_, owner);
  store_->drawData.emplace(owner, data);
  return data;
}

ze::Reference<RenderTarget> DrawSystem::createRenderTarget() { return new RenderTarget(); }

void DrawSystem::attachRenderTarget(const ze::Reference<RenderTarget>& target, bool)
{
  if (target && std::find(targets_.begin(), targets_.end(), target) == targets_.end()) targets_.push_back(target);
}

void DrawSystem::detachRenderTarget(const RenderTarget* target)
{
  std::erase_if(targets_, [target](const ze::Reference<RenderTarget>& t) { return t.get() == target; });
}

Scene* DrawSystem::getActiveScene() const noexcept { return store_->activeScene.get(); }

void DrawSystem::setActiveScene(Scene* scene) { store_->activeScene = scene; }

ze::vector<const DrawItem*> DrawSystem::items() const
{
  return store_->select([](const DrawItem&) { return true; });
}

ze::vector<const DrawItem*> DrawSystem::itemsOf(const void* owner) const
{
  return store_->select([owner](const DrawItem& item) { return item.owner == owner; });
}

ze::vector<const DrawItem*> DrawSystem::itemsWithID(int id) const
{
  return store_->select([id](const DrawItem& item) { return item.id == id; });
}

ze::vector<const DrawItem*> DrawSystem::itemsWithDebugString(const zeString::CString& text) const
{
  return store_->select([&text](const DrawItem& item) { return item.debugString == text; });
}

int DrawSystem::allocateCount() const noexcept { return store_->nextID - 1; }
int DrawSystem::freeCount() const noexcept { return store_->freeCount; }
int DrawSystem::freeErrors() const noexcept { return store_->freeErrors; }

}  // namespace voGR
