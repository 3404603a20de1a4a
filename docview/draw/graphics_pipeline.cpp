/*
 * Sets up the document's render target, viewport and scene once in the constructor and adds a
 * second, temporary layer on request. The calls go in the order beginOverdraw, pushOverdrawScene,
 * popOverdrawScene, endOverdraw. Push and pop only swap the draw system's active scene, while
 * begin and end create and release the layer itself.
 */
#include "docview/draw/graphics_pipeline.h"

#include "docmodel/core/camera.h"

#include "corekit/call_info.h"

namespace voDMG {

GraphicsPipeline::GraphicsPipeline(voGR::DrawSystem& system) : system_(system)
{
  target_ = system.createRenderTarget();
  target_->setName("Document");
  target_->setColor({0.7f, 0.7f, 0.7f, 1.0f});
  scene_ = new voGR::Default3DScene(0, system.getDeviceContext(), voGR::DrawSettings());
  scene_->setDebugString("Data Model");
  viewport_ = new voGR::Viewport(zeGeom::Camera(), scene_);
  viewport_->setName("Document");
  target_->addViewport(viewport_);
  system.setActiveScene(scene_.get());
  system.attachRenderTarget(target_, true);
}

GraphicsPipeline::~GraphicsPipeline() { system_.detachRenderTarget(target_.get()); }

void GraphicsPipeline::getBoundingBox(zeGeom::BoundingBox& box) const
{
  // Measures whichever scene is active, so between push and pop that is the overdraw scene. With
  // no active scene the box is left untouched.
  if (voGR::Scene* active = system_.getActiveScene()) active->getBoundingBox(box);
}

void GraphicsPipeline::beginOverdraw()
{
  viewport_->setBackingStore(true);
  overdrawScene_ = new voGR::SimpleScene(system_.getDeviceContext(), true);
  overdrawScene_->setDebugString("Overdraw Scene");
  const voDMD::Camera* camera = voSupport::ci().find<voDMD::Camera>();
  overdrawViewport_ = new voGR::Viewport(camera ? camera->get() : zeGeom::Camera(), overdrawScene_);
  overdrawViewport_->setName("Overdraw Viewport");
  target_->addViewport(overdrawViewport_);
  target_->setClear(false);
}

void GraphicsPipeline::endOverdraw()
{
  viewport_->setBackingStore(false);
  target_->removeViewport(overdrawViewport_.get());
  target_->setClear(true);
  overdrawViewport_.reset();
  overdrawScene_.reset();
}

void GraphicsPipeline::pushOverdrawScene()
{
  // A single slot holds the interrupted scene, so pushes must not nest: a second push before the
  // pop would save the overdraw scene over the document's.
  savedScene_ = system_.getActiveScene();
  system_.setActiveScene(overdrawScene_.get());
}

void GraphicsPipeline::popOverdrawScene()
{
  system_.setActiveScene(savedScene_.get());
  savedScene_.reset();
}

}  // namespace voDMG
