#pragma once
// voDMG::GraphicsPipeline: the document layer of one draw system: the render
// target "Document" (grey 0.7) with the viewport "Document" on the scene
// "Data Model", which it makes the active scene and attaches. The overdraw
// layer (beginOverdraw ... endOverdraw) adds a simple scene "Overdraw Scene"
// with its viewport "Overdraw Viewport" on the document camera (the
// voDMD::Camera service), drawn over the document viewport's backing store;
// pushOverdrawScene routes later emits into it until popOverdrawScene (a pop
// without a push leaves no scene active). The destructor detaches the
// render target. The draw system must outlive the pipeline.

#include "platform/basekit/reference.h"
#include "platform/geomkit/bounding_box.h"
#include "platform/geomkit/camera.h"
#include "platform/gfxkit/draw_system.h"
#include "platform/gfxkit/scene.h"

namespace voDMG {

class GraphicsPipeline {
public:
  explicit GraphicsPipeline(voGR::DrawSystem& system);
  GraphicsPipeline(const GraphicsPipeline&) = delete;
  GraphicsPipeline& operator=(const GraphicsPipeline&) = delete;
  virtual ~GraphicsPipeline();

  void setCamera(const zeGeom::Camera& camera) { viewport_->setCamera(camera); }
  void getBoundingBox(zeGeom::BoundingBox& box) const;
  void setDrawSettings(const voGR::DrawSettings& settings) { scene_->setDrawSettings(settings); }
  const voGR::DrawSettings& getDrawSettings() const { return scene_->getDrawSettings(); }
  void beginOverdraw();
  void endOverdraw();
  void pushOverdrawScene();
  void popOverdrawScene();

  const ze::Reference<voGR::RenderTarget>& renderTarget() const noexcept { return target_; }
  const ze::Reference<voGR::Default3DScene>& documentScene() const noexcept { return scene_; }
  const ze::Reference<voGR::Viewport>& documentViewport() const noexcept { return viewport_; }
  const ze::Reference<voGR::SimpleScene>& overdrawScene() const noexcept { return overdrawScene_; }

private:
  voGR::DrawSystem& system_;
  ze::Reference<voGR::Default3DScene> scene_;
  ze::Reference<voGR::RenderTarget> target_;
  ze::Reference<voGR::Viewport> viewport_;
  ze::Reference<voGR::SimpleScene> overdrawScene_;
  ze::Reference<voGR::Viewport> overdrawViewport_;
  ze::Reference<voGR::Scene> savedScene_;
};

}  // namespace voDMG
