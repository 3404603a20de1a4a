#pragma once
// voGR::DrawSystem: the graphics library's root. It hands out draw
// identifiers, keeps every item that draws emitted (grouped by owner), the
// active scene and the attached render targets, and answers hit tests
// (hit_test.h). It draws no pixels.
//
// - allocateID: 1, 2, 3 ... in this system, never -1 and never handed out
//   twice. freeID removes every item of the identifier; freeing an
//   identifier twice, or one never handed out, removes nothing and counts an
//   error (freeErrors).
// - getDrawData(owner, create): the owner's one DrawData, made when `create`
//   is true and there is none (null otherwise). The owner deletes it; its
//   deletion or clear() removes every item of the owner. A DrawData that
//   outlives its system does nothing.
// - Draw sessions (draw.h) replace an owner's items when they close; owners
//   need no DrawData to draw.
// - getActiveScene / setActiveScene (null allowed): emits go to the active
//   scene; the system holds a reference to it.
// - attachRenderTarget(target, flag) appends the target unless it is already
//   attached; detachRenderTarget removes it.
// - Inspection: items() lists every item in emission order; itemsOf,
//   itemsWithID and itemsWithDebugString select by owner, identifier or debug
//   string. The pointers stay valid until the items are next changed.
// Costs: an emit is O(1); replacing an owner's items O(items of the owner);
// freeID and the listings O(all items).

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"
#include "platform/gfxkit/draw_item.h"
#include "platform/gfxkit/scene.h"

#include <memory>

namespace voGR {

struct ItemStore;

class DrawData {
public:
  DrawData(const DrawData&) = delete;
  DrawData& operator=(const DrawData&) = delete;
  ~DrawData();

  void clear();
  const void* getOwner() const noexcept { return owner_; }

private:
  friend class DrawSystem;
  DrawData(std::weak_ptr<ItemStore> store, const void* owner) : store_(std::move(store)), owner_(owner) {}

  std::weak_ptr<ItemStore> store_;
  const void* owner_;
};

class DrawSystem {
public:
  DrawSystem();
  DrawSystem(const DrawSystem&) = delete;
  DrawSystem& operator=(const DrawSystem&) = delete;
  ~DrawSystem();

  int allocateID();
  void freeID(int id);

  DrawData* getDrawData(const void* owner, bool create);

  DeviceContext* getDeviceContext() noexcept { return &context_; }
  ze::Reference<RenderTarget> createRenderTarget();
  void attachRenderTarget(const ze::Reference<RenderTarget>& target, bool flag);
  void detachRenderTarget(const RenderTarget* target);
  const ze::vector<ze::Reference<RenderTarget>>& getAttachedRenderTargets() const noexcept { return targets_; }

  Scene* getActiveScene() const noexcept;
  void setActiveScene(Scene* scene);

  ze::vector<const DrawItem*> items() const;
  ze::vector<const DrawItem*> itemsOf(const void* owner) const;
  ze::vector<const DrawItem*> itemsWithID(int id) const;
  ze::vector<const DrawItem*> itemsWithDebugString(const zeString::CString& text) const;
  int allocateCount() const noexcept;
  int freeCount() const noexcept;
  int freeErrors() const noexcept;

  // The library's own store, shared with the draws, scenes and hit tests.
  ItemStore& store() noexcept { return *store_; }

private:
  std::shared_ptr<ItemStore> store_;
  DeviceContext context_;
  ze::vector<ze::Reference<RenderTarget>> targets_;
};

}  // namespace voGR
