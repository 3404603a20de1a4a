#pragma once
// A drawing session with fabrication objects built in code: slices (parts
// with components and engine errors, empty slices), panels (coloured line
// meshes, numbers, errors) and prepared meshes; and a scratch resource tree
// for "Fab.lua".

#include "docmodel/core/modification.h"
#include "docmodel/fab/fab_classes.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "docview/draw/tests/drawing_fixture.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/panel_set.h"
#include "kerfwork/slicer/slice.h"
#include "platform/reskit/resource_loader.h"
#include "testing/temp_folder.h"

#include <fstream>
#include <string>
#include <vector>

namespace fabdraw {

struct TestError : kerfwork::error_t {
  std::string message() const override { return "test error"; }
};

// One triangle in the z = 0 plane, without normals.
inline ze::Reference<zeGeom::CompactMesh> triangle(float x = 0)
{
  ze::Reference<zeGeom::CompactMesh> mesh = new zeGeom::CompactMesh(3);
  mesh->getVertices()[0] = {x, 0, 0};
  mesh->getVertices()[1] = {x + 1, 0, 0};
  mesh->getVertices()[2] = {x, 1, 0};
  mesh->resizeTriangles(1);
  mesh->getTriangle(0) = {0, 1, 2};
  return mesh;
}

// A mesh of one vertex colour (a line mesh of the panels).
inline ze::Reference<zeGeom::CompactMesh> coloured(const zeGeom::Rgba& colour, float x = 0)
{
  ze::Reference<zeGeom::CompactMesh> mesh = triangle(x);
  zeGeom::Rgba* colours = mesh->allocColours();
  for (int i = 0; i < 3; ++i) colours[i] = colour;
  return mesh;
}

// Panels stand in for the engine's: shared pointers that own an int, never
// dereferenced by the draws.
inline std::shared_ptr<kerfwork::panel_t> panelStandIn()
{
  auto owner = std::make_shared<int>(0);
  return std::shared_ptr<kerfwork::panel_t>(owner, reinterpret_cast<kerfwork::panel_t*>(owner.get()));
}

struct PartDesc {
  int component = 0;
  bool errors = false;
  int ribbons = 1;
};

struct SliceDesc {
  std::string prefix;
  double depth = 0;
  std::vector<PartDesc> parts;  // no parts: a slice without tessellations
};

struct PanelDesc {
  int number = 0;
  bool errors = false;
  bool tessellated = true;
  bool numbered = true;  // entered in the panel set's number map
};

class FabDrawTest : public drawfix::DrawingTest {
protected:
  // A slices object (with its pipeline, which holds the parameters) in the document.
  voDMD::FabSlices* addSlices(const std::vector<SliceDesc>& descs)
  {
    voDMD::FabSlices* slices = nullptr;
    session.transaction([&] {
      voDMD::FabPipeline* pipeline = voDMD::createFabPipeline();
      slices = voDMD::createFabSlices();
      document().addObject(pipeline->owner());
      slices->initialize(pipeline->owner()->findAttribute<voDMD::FabSliceParams>());
      document().addObject(slices->owner());
    });
    session.transaction([&] {
      voDMD::TypedMod<voDMD::FabSlices> mod(slices);
      voDMD::FabSlices::SliceList list;
      voDMD::FabSlices::PartList parts, biscuits;
      voDMD::FabSlices::PartToSlice partToSlice;
      for (const SliceDesc& desc : descs) {
        std::vector<std::shared_ptr<kerfwork::part_t>> own;
        for (const PartDesc& p : desc.parts) {
          own.push_back(std::make_shared<kerfwork::part_t>(1.0, 0.0));
          if (p.errors) own.back()->errors.push_back(std::make_shared<TestError>());
        }
        list.push_back(std::make_shared<kerfwork::slice_t>(desc.prefix, kerfwork::mat_t<3>::id(),
                                                           static_cast<int>(list.size()), desc.depth, own));
        for (const auto& part : own) {
          parts.push_back(part);
          partToSlice[part] = list.back();
        }
      }
      const voDMD::FabSlices::SliceList kept = list;
      slices->reset(list, parts, biscuits, partToSlice);
      for (std::size_t i = 0; i < descs.size(); ++i) {
        voDMD::FabSlices::Tessellations records;
        for (const PartDesc& p : descs[i].parts) {
          voDMD::MeshList caps{triangle()}, lines, ribbons;
          for (int r = 0; r < p.ribbons; ++r) ribbons.push_back(triangle(float(r)));
          records.push_back(voDMD::FabPartTessellation::create(caps, lines, ribbons));
          records.back()->setComponent(p.component);
        }
        slices->resetSliceTessellation(static_cast<int>(i), records);
      }
      mod.send();
    });
    return slices;
  }

  // A panels object in the document: panel i has one triangle mesh, one
  // outer-line and one inner-line mesh, coloured (0.1 i, 0.2, 0.3, 1),
  // (0, 1, 0, 1) and (0, 0, 1, 0.5), and its number in the panel set.
  voDMD::FabPanels* addPanels(const std::vector<PanelDesc>& descs)
  {
    voDMD::FabPanels* panels = nullptr;
    session.transaction([&] {
      panels = voDMD::createFabPanels();
      document().addObject(panels->owner());
    });
    session.transaction([&] {
      voDMD::TypedMod<voDMD::FabPanels> mod(panels);
      voDMD::FabPanels::PanelList list;
      voDMD::FabPanels::PartList parts;
      voDMD::FabPanels::PartToPanel partToPanel;
      voDMD::FabPanels::PanelToPart panelToPart;
      auto set = std::make_shared<kerfwork::panel_set_t>(nullptr, std::vector<kerfwork::panel_ptr>{},
                                                         [](const kerfwork::panel_ptr&) { return 1.0; }, 0);
      for (const PanelDesc& desc : descs) {
        list.push_back(panelStandIn());
        parts.push_back(std::make_shared<kerfwork::part_t>(1.0, 0.0));
        if (desc.errors) parts.back()->errors.push_back(std::make_shared<TestError>());
        partToPanel[parts.back()] = list.back();
        panelToPart[list.back()] = parts.back();
        if (desc.numbered) set->tour_numbers[list.back()] = desc.number;
      }
      panelSet = set;
      const voDMD::FabPanels::PanelList kept = list;
      voDMD::FabPanels::PanelSetPtr setPtr = set;
      panels->reset(list, setPtr, parts, partToPanel, panelToPart);
      for (std::size_t i = 0; i < descs.size(); ++i) {
        if (!descs[i].tessellated) continue;
        voDMD::MeshList tris{coloured({0.1f * float(i), 0.2f, 0.3f, 1})}, outer{coloured({0, 1, 0, 1})},
            inner{coloured({0, 0, 1, 0.5f})}, flat;
        voDMD::FabPanels::Tessellations records{voDMD::FabPanelTessellation::create(tris, outer, inner, flat)};
        zeLinear::AffineMatrix label;
        label.translate(double(i), 5, 0);
        records.front()->setLabelTransform(label);
        panels->resetPanelTessellation(static_cast<int>(i), records);
      }
      mod.send();
    });
    return panels;
  }

  // The items the object's draw emitted at the last draw().
  ze::vector<const voGR::DrawItem*> itemsOf(voDMD::Object* object)
  {
    return drawSystem().itemsOf(documentDraw().getDraw(object));
  }

  // Points the loader at a scratch tree whose "Fab.lua" holds `text`.
  void writeColorFile(const std::string& text)
  {
    std::filesystem::create_directories(resources.path() / "dmg");
    std::ofstream(resources.path() / "dmg" / "Fab.lua") << text;
    session.resourceLoader().setRoot(resources.path());
  }

  std::shared_ptr<kerfwork::panel_set_t> panelSet;
  quillon::test::TempFolder resources;
};

}  // namespace fabdraw
