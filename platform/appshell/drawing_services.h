#pragma once
// voQUI::DrawingServices: what the shell sets up to draw and pick one open
// document, as one object (and the drawing tests' fixture). It runs the
// drawing library's start-up with its modules (voDMG::initialize with the
// fabrication draws' initFabModule, once per broadcaster) and
// broadcasts voRES::ReadResourceFilesMsg again for its modules; it registers, in
// the session's locator, the recording voGR::DrawSystem and the
// voDMG::DocumentHitTester, makes the voDMG::DocumentDraw of the session's
// current document (registered, then announced with RegisterObjectDrawMsg),
// and registers the current selection (voDMG::SelectionSet) and the hover
// candidates (voDMG::CandidateSet, announced with InitializeCandidateSetMsg);
// both sets' item changes mark the document draw, and the
// voDMG::SnapManager. usePickCamera gives the
// document camera a known view: looking down -z from (0, 0, 10) at a 10 x 10
// window (orthographic, depth 1 to 50) on a 100 x 100 viewport, so pixel
// (50 + 10x, 50 + 10y) sees the world point (x, y). Make it after the
// document and let it go before the session; when it ends it takes every
// service it registered out of the locator again, and the document draw is
// destroyed with it.

#include "docview/draw/candidate_set.h"
#include "docview/draw/document_draw.h"
#include "docview/draw/document_hit_tester.h"
#include "docview/draw/selection_set.h"
#include "docview/draw/snap_manager.h"
#include "platform/gfxkit/draw_system.h"

#include <memory>

namespace voQUI {

class Session;

class DrawingServices {
public:
  explicit DrawingServices(Session& session);
  DrawingServices(const DrawingServices&) = delete;
  DrawingServices& operator=(const DrawingServices&) = delete;
  ~DrawingServices();

  voGR::DrawSystem& drawSystem() noexcept { return system_; }
  voDMG::DocumentDraw& documentDraw() noexcept { return *documentDraw_; }
  voDMG::DocumentHitTester& hitTester() noexcept { return hitTester_; }
  voDMG::SelectionSet& selection() noexcept { return *selection_; }
  voDMG::CandidateSet& candidates() noexcept { return *candidates_; }
  voDMG::SnapManager& snapManager() noexcept { return *snapManager_; }
  void usePickCamera();

private:
  Session& session_;
  voGR::DrawSystem system_;
  voDMG::DocumentHitTester hitTester_;
  voDMG::DocumentDraw* documentDraw_ = nullptr;
  std::unique_ptr<voDMG::SelectionSet> selection_;
  std::unique_ptr<voDMG::CandidateSet> candidates_;
  std::unique_ptr<voDMG::SnapManager> snapManager_;
  zeRTB::SignalBase connections_;
};

}  // namespace voQUI
