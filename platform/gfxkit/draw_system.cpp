#include "platform/gfxkit/draw_system.h"

#include "platform/gfxkit/item_store.h"

#include <algorithm>

namespace voGR {

void ItemStore::replace(const void* owner, ze::vector<DrawItem> newItems)
{
  if (newItems.empty())
    items.erase(owner);
  else
    items[owner] = std::move(newItems);
  pruneMeshes();
}

void ItemStore::removeID(int id)
{
  for (auto it = items.begin(); it != items.end();) {
    std::erase_if(it->second, [id](const DrawItem& item) { return item.id == id; });
    it = it->second.empty() ? items.erase(it) : std::next(it);
  }
  pruneMeshes();
}

MeshCacheEntry& ItemStore::meshEntry(const zeGeom::CompactMesh* mesh)
{
  MeshCacheEntry& entry = meshes[mesh];
  if (!entry.mesh) {
    entry.mesh = mesh;
    entry.box = zeGeom::meshBoundingBox(*mesh);
  }
  return entry;
}

void ItemStore::pruneMeshes()
{
  std::erase_if(meshes, [](const auto& pair) { return pair.second.mesh->refCount() == 1; });
}

DrawData::~DrawData()
{
  if (const std::shared_ptr<ItemStore> store = store_.lock()) {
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
