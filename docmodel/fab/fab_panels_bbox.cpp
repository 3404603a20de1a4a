/*
 * Computes boxes from the placed triangles of the panels, for the whole object or for the one
 * panel a sub-object names. Both paths go through panelBox, so they agree on what counts as a
 * panel's extent; outlines and flattened parts do not enter it.
 */
#include "docmodel/fab/fab_panels_bbox.h"

#include "platform/geomkit/bounding_box.h"

namespace voDMD {

namespace {

zeLinear::Range3d panelBox(const FabPanels& panels, int i)
{
  zeGeom::BoundingBox box;
  // Null records and null meshes are skipped; if nothing is left, the box stays empty.
  for (const auto& tessellation : panels.panelTessellation(i))
    if (tessellation)
      for (const auto& mesh : tessellation->tris())
        if (mesh) box.extend(zeGeom::meshBoundingBox(*mesh));
  return box.asRange3d();
}

}  // namespace

FabPanelsBBox* FabPanelsBBox::create(Creator& creator, voDMD::Object* owner)
{
  return new FabPanelsBBox(creator, owner);
}

FabPanelsBBox::~FabPanelsBBox() = default;

Attribute* FabPanelsBBox::onClone(Creator& creator, CloneInfo& info) const
{
  return new FabPanelsBBox(creator, info);
}

zeLinear::Range3d FabPanelsBBox::computeBox() const
{
  zeLinear::Range3d box;
  if (const FabPanels* panels = source())
    for (int i = 0; i < panels->getNumPanels(); ++i) box.include(panelBox(*panels, i));
  return box;
}

zeLinear::Range3d FabPanelsBBox::onGetObjectSpace(const SubObject& subObject) const
{
  const FabPanels* panels = source();
  // hasPanel has to be asked first: getPanelNum gives -1 for no panel, and panelBox would turn
  // that into an empty box instead of the unbounded range.
  if (panels && panels->hasPanel(subObject)) return panelBox(*panels, panels->getPanelNum(subObject));
  return unbounded();
}

}  // namespace voDMD
