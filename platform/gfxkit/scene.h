#pragma once
// voGR scenes, viewports and render targets: plain counted records that hold
// what their callers set, so that a renderer (or a test) can walk from a
// render target to its viewports, their cameras and scenes, and the items
// emitted into each scene.
//
// - DeviceContext: the draw system's opaque token; scenes made on it can find
//   the system's items while the system lives.
// - Scene: a debug string; getBoundingBox extends the box by the world
//   position of every mesh vertex of every item emitted into the scene (the
//   box is left as it was when there is none, or once the system is gone).
//   Default3DScene adds a scene type and draw settings; SimpleScene a flag.
// - Viewport: a copy of a camera, a scene, a name and a backing-store flag.
// - RenderTarget: a name, a colour, the viewports in the order added, and a
//   clear flag (true when made).

#include "platform/basekit/color.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/bounding_box.h"
#include "platform/geomkit/camera.h"

#include <memory>

namespace voGR {

struct ItemStore;

class DeviceContext {
public:
  explicit DeviceContext(std::weak_ptr<ItemStore> store) : store_(std::move(store)) {}
  const std::weak_ptr<ItemStore>& store() const noexcept { return store_; }

private:
  std::weak_ptr<ItemStore> store_;
};

struct DrawSettings {
  friend bool operator==(const DrawSettings&, const DrawSettings&) = default;
};

class Scene : public ze::ReferenceCount {
public:
  explicit Scene(DeviceContext* context);

  void setDebugString(const zeString::CString& text) { debugString_ = text; }
  const zeString::CString& getDebugString() const noexcept { return debugString_; }
  void getBoundingBox(zeGeom::BoundingBox& box) const;

private:
  std::weak_ptr<ItemStore> store_;
  zeString::CString debugString_;
};

class Default3DScene : public Scene {
public:
  Default3DScene(int type, DeviceContext* context, const DrawSettings& settings)
      : Scene(context), type_(type), settings_(settings)
  {
  }

  int getType() const noexcept { return type_; }
  void setDrawSettings(const DrawSettings& settings) { settings_ = settings; }
  const DrawSettings& getDrawSettings() const noexcept { return settings_; }

private:
  int type_;
  DrawSettings settings_;
};

class SimpleScene : public Scene {
public:
  SimpleScene(DeviceContext* context, bool flag) : Scene(context), flag_(flag) {}
  bool getFlag() const noexcept { return flag_; }

private:
  bool flag_;
};

class Viewport : public ze::ReferenceCount {
public:
  Viewport(const zeGeom::Camera& camera, const ze::Reference<Scene>& scene) : camera_(camera), scene_(scene) {}

  void setName(const zeString::CString& name) { name_ = name; }
  const zeString::CString& getName() const noexcept { return name_; }
  void setCamera(const zeGeom::Camera& camera) { camera_ = camera; }
  const zeGeom::Camera& getCamera() const noexcept { return camera_; }
  const ze::Reference<Scene>& getScene() const noexcept { return scene_; }
  void setBackingStore(bool on) { backingStore_ = on; }
  bool getBackingStore() const noexcept { return backingStore_; }

private:
  zeGeom::Camera camera_;
  ze::Reference<Scene> scene_;
  zeString::CString name_;
  bool backingStore_ = false;
};

class RenderTarget : public ze::ReferenceCount {
public:
  void setName(const zeString::CString& name) { name_ = name; }
  const zeString::CString& getName() const noexcept { return name_; }
  void setColor(const zeUtil::Color& color) { color_ = color; }
  const zeUtil::Color& getColor() const noexcept { return color_; }
  void setClear(bool on) { clear_ = on; }
  bool getClear() const noexcept { return clear_; }

  void addViewport(const ze::Reference<Viewport>& viewport) { viewports_.push_back(viewport); }
  // Removes the first entry of that viewport; nothing when it is not there.
  void removeViewport(const Viewport* viewport);
  const ze::vector<ze::Reference<Viewport>>& getViewports() const noexcept { return viewports_; }

private:
  zeString::CString name_;
  zeUtil::Color color_;
  ze::vector<ze::Reference<Viewport>> viewports_;
  bool clear_ = true;
};

}  // namespace voGR
