#pragma once
// A session with a document and a fabrication pipeline of five objects (the
// pipeline object, the model mesh, the prepared mesh, the slices and the
// panels, all linked), and recording stages in place of the engine's: each
// writes its name to the log and sends what the real stage sends (the
// prepared mesh with its geometry flag, the slice depths, the slices, the
// panels), so the driver's schedule runs as it does for real.

#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/stages.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/core_class_names.h"
#include "docmodel/core/document.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_classes.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_prep_params.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "platform/appshell/session.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace algtest {

using Log = std::vector<std::string>;

// The recording stages, installed for the fixture's lifetime.
class RecordingStages {
public:
  RecordingStages() : scope_(stages()) {}

  Log log;
  // The driver's dirty stages as each stage saw them when it started.
  std::vector<int> dirtyAtStart;
  std::vector<double> depthsToStore{1.0, 2.0};

private:
  voDMA::FabStageFunctions stages()
  {
    const auto note = [this](const char* name, voDMA::FabPipeline* driver) {
      log.push_back(name);
      dirtyAtStart.push_back(driver->getDirtyStages());
    };
    voDMA::FabStageFunctions s;
    s.prepMesh = [=](voDMA::FabPipeline* d) {
      note("prep", d);
      voDMD::TypedMod<voDMD::Mesh> mod(d->preppedMesh());
      mod.setGeometry(true);
      mod.send();
    };
    s.sliceUniform = [=, this](voDMA::FabPipeline* d) {
      note("depths", d);
      voDMD::TypedMod<voDMD::FabSliceParams> mod(d->sliceParams());
      d->sliceParams()->primaryDepths.set(depthsToStore, &mod);
      mod.send();
    };
    s.sliceCreateSpline = [=](voDMA::FabPipeline* d) { note("spline", d); };
    s.slices = [=](voDMA::FabPipeline* d) {
      note("slices", d);
      voDMD::TypedMod<voDMD::FabSlices> mod(d->slices());
      mod.send();
    };
    s.panels = [=](voDMA::FabPipeline* d) {
      note("panels", d);
      voDMD::TypedMod<voDMD::FabPanels> mod(d->panels());
      mod.send();
    };
    s.layout = [=](voDMA::FabPipeline* d) { note("layout", d); };
    s.panelLayout = [=](voDMA::FabPipeline* d) { note("panelLayout", d); };
    s.assembly = [=](voDMA::FabPipeline* d) { note("assembly", d); };
    return s;
  }

  voDMA::ScopedFabStages scope_;
};

class PipelineTest : public ::testing::Test {
public:
  PipelineTest() { session.newDocument(); }

  voDMD::Document& doc() { return *session.document(); }

  // The five linked objects of a pipeline in `mode` (1 slices, 2 panels),
  // made from `pipelineClass` (the full pipeline class by default).
  void build(int mode = 1, const char* pipelineClass = voDMD::fabClassNames::pipeline, bool withPanels = true)
  {
    session.transaction([&] {
      data = session.classRegistry().find(pipelineClass)->create()->findAttribute<voDMD::FabPipeline>();
      model = session.classRegistry().find(voDMD::classNames::mesh)->create()->findAttribute<voDMD::Mesh>();
      prepared = voDMD::createFabPrepMesh();
      slices = voDMD::createFabSlices();
      panels = withPanels ? voDMD::createFabPanels() : nullptr;
      for (voDMD::Attribute* a : std::initializer_list<voDMD::Attribute*>{data, model, prepared, slices, panels})
        if (a) doc().addObject(a->owner());
      voDMD::TypedMod<voDMD::FabPipeline> mod(data);
      data->setOriginalMesh(model);
      data->setPreppedMesh(prepared);
      data->setSlices(slices);
      data->setPanels(panels);
      data->setMode(mode);
      mod.send();
      // As fabCreate does: the slices read the stock depth through these.
      slices->initialize(data->owner()->findAttribute<voDMD::FabSliceParams>());
    });
  }

  // build() and the driver, disabled, in its own undo step.
  voDMA::FabPipeline* buildDriver(int mode = 1)
  {
    build(mode);
    session.transaction([&] { driver = voDMA::FabPipeline::acquire(data); });
    return driver;
  }

  // A driver in panels mode run on `mesh`, its panel mode moved off the
  // initial "none chosen" so that the layout prints.
  void runPanels(ze::Reference<zeGeom::CompactMesh> mesh)
  {
    buildDriver(2);
    auto* params = param<voDMD::FabPanelParams>();
    modify(params, [&](auto&) { params->setMode(voDMD::FabPanelParams::Mode(0)); });
    modify(model, [&](auto&) { model->addSubMesh(mesh); });
    step([&] {
      driver->enableUniformSlicing(false);
      driver->enable(true);
    });
  }

  template <class F>
  void step(F&& change)
  {
    session.transaction(std::forward<F>(change));
  }

  // One undo step: a modification of `attribute` with change(mod) inside.
  template <class A, class F>
  void modify(A* attribute, F&& change)
  {
    session.transaction([&] {
      voDMD::TypedMod<A> mod(attribute);
      change(mod);
      mod.send();
    });
  }

  template <class A>
  A* param() const
  {
    return data->owner()->findAttribute<A>();
  }

  voQUI::Session session;
  voDMD::FabPipeline* data = nullptr;
  voDMD::Mesh* model = nullptr;
  voDMD::Mesh* prepared = nullptr;
  voDMD::FabSlices* slices = nullptr;
  voDMD::FabPanels* panels = nullptr;
  voDMA::FabPipeline* driver = nullptr;
};

}  // namespace algtest
