#pragma once
// voDMG::FabPanelsDraw: the draw of a panels object (voDMD::FabPanelsClass).
// Two passes over the panels that have a display tessellation and a
// sub-object:
//   1. each panel's triangles (setMesh flag true), outer lines and inner
//      lines, in model space, each mesh in the colour of its first vertex —
//      or, when the part cut for the panel has engine errors, the fixed
//      error colours (0.5, 0, 0, 1), (1, 0.234375, 0, 1) and
//      (0.5, 0.4296875, 0, 0.08); pickable sub-items labelled with the panel
//      index (a hit gives FabPanels::subObject(label)), type 0, debug string
//      "FabPanels";
//   2. each panel's number from the panel set's number map (0 when the map
//      has none; looked up without inserting, so drawing never changes the
//      engine's panel set), in white with the label font at the
//      tessellation's label transform, type 2, not pickable; a number written
//      with the digits 6 and 9 only is first underlined by as many "_" as it
//      has digits.
// Selection and hover are not shown: the four primary outline colours of
// "Fab.lua" are read into the class's copies at construction, as the slices
// draw does, and left unused. No cache: every emission reads the
// tessellations again. Invisible panels emit nothing.
//
// voDMG::FabPanelsMeshIterator: the panels whose tessellation list is not
// empty, in order (the first tessellation of each). hasErrors(): the part
// cut for the panel has engine errors.
// voDMG::FabPanelsToMeshMap: engine panel -> tessellation and part cut for
// it -> tessellation, over every panel the iterator walks (later entries
// replace earlier ones), ordered by shared-pointer ownership; null for a
// pointer not in the map. For the shell.

#include "docmodel/fab/fab_panels.h"
#include "docmodel/core/sub_object.h"
#include "docview/draw/object_draw.h"
#include "platform/basekit/reference.h"

#include <map>
#include <memory>

namespace voDMG {

class FabPanelsDraw : public ObjectDraw {
public:
  FabPanelsDraw(DocumentDraw* documentDraw, voDMD::Object* object);
  ~FabPanelsDraw() override;

protected:
  void onDraw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
              ItemIterator candidateFirst, ItemIterator candidateLast,
              const ze::Reference<voGR::DrawPolicy>& policy) override;
  SelectionItem onGetSubObjectItem(const voGR::HitRecord& record) const override;
  void onObjectTxnModified() override {}
};

class FabPanelsMeshIterator {
public:
  explicit FabPanelsMeshIterator(const voDMD::FabPanels* panels);
  virtual ~FabPanelsMeshIterator();

  bool valid() const noexcept { return list_ != nullptr; }
  void advance();
  ze::Reference<voDMD::FabPanelTessellation> tessellation() const;
  int panelIndex() const noexcept { return panel_; }
  voDMD::SubObject subObject() const { return panels_->subObject(panel_); }
  bool hasErrors() const;

private:
  void skipEmptyPanels();

  const voDMD::FabPanels* panels_;
  int panel_ = 0;
  const voDMD::FabPanels::Tessellations* list_ = nullptr;
};

class FabPanelsToMeshMap {
public:
  explicit FabPanelsToMeshMap(const voDMD::FabPanels* panels);

  ze::Reference<voDMD::FabPanelTessellation> tessellation(const voDMD::FabPanels::PanelPtr& panel) const;
  ze::Reference<voDMD::FabPanelTessellation> tessellation(const voDMD::FabPanels::PartPtr& part) const;

private:
  template <class Ptr>
  using Map = std::map<Ptr, ze::Reference<voDMD::FabPanelTessellation>, std::owner_less<Ptr>>;

  const voDMD::FabPanels* panels_;
  Map<voDMD::FabPanels::PanelPtr> panelMap_;
  Map<voDMD::FabPanels::PartPtr> partMap_;
};

}  // namespace voDMG
