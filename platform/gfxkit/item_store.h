#pragma once
// The draw system's item store, shared by the draw system, draws, scenes and
// hit tests of this library (not part of its interface). DrawData, scenes and
// device contexts hold it weakly, so they go inert when the system goes.
//
// The mesh cache keeps, for each mesh that items reference, its box and (for
// large meshes) a ray index, built on first use. It holds a counted reference
// to the mesh, so a cached address is never reused by another mesh. The store
// counts the items that hold each mesh; an entry goes when that count drops
// to 0, and is rebuilt after its mesh is emitted again.

#include "platform/basekit/containers.h"
#include "platform/geomkit/bounding_box.h"
#include "platform/geomkit/mesh_ray.h"
#include "platform/gfxkit/draw_item.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace voGR {

class DrawData;

struct MeshCacheEntry {
  ze::Reference<const zeGeom::CompactMesh> mesh;
  zeGeom::BoundingBox box;
  std::unique_ptr<zeGeom::MeshRayIndex> index;  // made on first use, for large meshes only
};

struct ItemStore : std::enable_shared_from_this<ItemStore> {
  std::map<const void*, ze::vector<DrawItem>> items;
  std::uint64_t nextSequence = 1;
  int nextID = 1;
  std::set<int> freedIDs;
  int freeCount = 0;
  int freeErrors = 0;
  std::map<const void*, DrawData*> drawData;
  ze::Reference<Scene> activeScene;
  std::unordered_map<const zeGeom::CompactMesh*, MeshCacheEntry> meshes;
  std::unordered_map<const zeGeom::CompactMesh*, int> meshUses;  // items holding each mesh

  // Replaces the owner's items (none: the owner leaves the store).
  void replace(const void* owner, ze::vector<DrawItem> newItems);
  void removeID(int id);
  // The cache entry of a mesh, made with its box when missing.
  MeshCacheEntry& meshEntry(const zeGeom::CompactMesh* mesh);
  void forgetMesh(const zeGeom::CompactMesh* mesh) { meshes.erase(mesh); }
  void forgetMeshes(const ze::vector<const zeGeom::CompactMesh*>& unused);
  // Adds `change` to the item count of each mesh of the list; meshes whose
  // count reaches 0 are appended to `released`.
  void countMeshes(const ze::vector<DrawItem>& list, int change, ze::vector<const zeGeom::CompactMesh*>& released);
  template <class Pred>
  ze::vector<const DrawItem*> select(Pred pred) const;
};

template <class Pred>
ze::vector<const DrawItem*> ItemStore::select(Pred pred) const
{
  ze::vector<const DrawItem*> out;
  for (const auto& [owner, list] : items)
    for (const DrawItem& item : list)
      if (pred(item)) out.push_back(&item);
  std::sort(out.begin(), out.end(), [](const DrawItem* a, const DrawItem* b) { return a->sequence < b->sequence; });
  return out;
}

}  // namespace voGR
