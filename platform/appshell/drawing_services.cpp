/*
 * Builds the drawing and picking services around a session's open document and lends them to the
 * session's locator for as long as the object lives. The constructor starts the drawing modules,
 * registers each service and broadcasts to the modules where they have something to add, then
 * links both item sets to the document draw. The destructor undoes this: out of the locator, links
 * cut, objects ended. The order matters because the locator and the links hold plain pointers to
 * what this object owns.
 */
#include "platform/appshell/drawing_services.h"

#include "platform/appshell/session.h"

#include "docview/fab/fab_module.h"

#include "docmodel/core/camera.h"
#include "docmodel/core/document.h"

#include "platform/reskit/resource_loader.h"

#include "corekit/broadcaster.h"
#include "corekit/call_info.h"

#include <stdexcept>

namespace voQUI {

namespace {

// The drawing library's modules, started in this order.
constexpr voDMG::ModuleStart drawingModules[] = {&voDMG::initFabModule};

}  // namespace

DrawingServices::DrawingServices(Session& session) : session_(session)
{
  voDMD::Document* document = session.document();
  // Thrown before anything is registered: the destructor does not run for a constructor that
  // throws, so nothing would take a service out again.
  if (!document) throw std::logic_error("drawing needs an open document");
  // The drawing library's modules subscribe (once per broadcaster), then get
  // the resource files read so far.
  voDMG::initialize(drawingModules);
  voRES::ReadResourceFilesMsg readResources(session.resourceLoader());
  session.broadcaster().broadcast(readResources);
  voSupport::CallInfo& locator = session.callInfo();
  locator.add<voGR::DrawSystem>(&system_);
  locator.add<voDMG::DocumentHitTester>(&hitTester_);
  // Held by a plain pointer and ended through destroy() in the destructor, not by a unique_ptr
  // like the sets.
  documentDraw_ = new voDMG::DocumentDraw(document);
  locator.add<voDMG::DocumentDraw>(documentDraw_);
  voDMG::RegisterObjectDrawMsg registerDraws(*documentDraw_);
  session.broadcaster().broadcast(registerDraws);
  selection_ = std::make_unique<voDMG::SelectionSet>();
  locator.add<voDMG::SelectionSet>(selection_.get());
  candidates_ = std::make_unique<voDMG::CandidateSet>();
  locator.add<voDMG::CandidateSet>(candidates_.get());
  voDMG::InitializeCandidateSetMsg initializeCandidates(*candidates_);
  session.broadcaster().broadcast(initializeCandidates);
  snapManager_ = std::make_unique<voDMG::SnapManager>();
  locator.add<voDMG::SnapManager>(snapManager_.get());
  // The cast gives both list elements one type, which the braced list needs. The callbacks copy
  // the raw document draw pointer, so they must be removed before it is destroyed.
  for (voDMG::SelectionSet* set : {selection_.get(), static_cast<voDMG::SelectionSet*>(candidates_.get())})
    connections_.addCallback(set->sigItemsChanged, [draw = documentDraw_](const voDMG::SelectionItems& items) {
      draw->onSelectionModified(items);
    });
}

DrawingServices::~DrawingServices()
{
  // Out of the locator first, so nothing finds a service while it ends.
  voSupport::CallInfo& locator = session_.callInfo();
  locator.remove<voDMG::SnapManager>(snapManager_.get());
  locator.remove<voDMG::CandidateSet>(candidates_.get());
  locator.remove<voDMG::SelectionSet>(selection_.get());
  locator.remove<voDMG::DocumentDraw>(documentDraw_);
  locator.remove<voDMG::DocumentHitTester>(&hitTester_);
  locator.remove<voGR::DrawSystem>(&system_);
  // Cut before the sets go, so no change signalled while they end can reach the document draw,
  // which is destroyed last.
  connections_.removeAllCallbacks();
  snapManager_.reset();
  candidates_.reset();
  selection_.reset();
  documentDraw_->destroy();
}

void DrawingServices::usePickCamera()
{
  // Without a camera in the locator the call does nothing.
  voDMD::Camera* camera = session_.callInfo().find<voDMD::Camera>();
  if (!camera) return;
  zeGeom::Camera& view = camera->modifyCameraDirectly();
  view.setWorldToEye(zeLinear::Point(0, 0, 0), zeLinear::Point(0, 0, 10), zeLinear::Normal(0, 1, 0));
  // Ten world units over 100 pixels make 10 pixels a unit, so world (2, -1) falls on pixel (70,
  // 40). Depths 1 to 50 from the eye at z = 10 cover world z from 9 down to -40.
  view.setFrustum(zeGeom::EyeSpaceFrustum({{-5, -5}, {5, 5}}, {1, 50}, false));
  view.setViewport({0, 0, 100, 100});
}

}  // namespace voQUI
