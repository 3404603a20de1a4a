#pragma once
// A session whose document holds a pipeline-like object (the test class
// "test.fabParams": the pipeline attribute and the four parameter attributes
// in the pipeline's order), and whose registry makes slices-like objects
// ("test.fabSlices": slices, slices box, layout), panels-like objects
// ("test.fabPanels": panels, panels box, layout) and prepared meshes
// ("test.fabPrepMesh": the prepared mesh attribute). Helpers to reach them, to record the
// modifications an object sends, and to look into an engine property
// manager.

#include "docmodel/core/tests/attr_fixture.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_mesh.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_panels_bbox.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_prep_params.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "docmodel/fab/fab_slices_bbox.h"
#include "kerfwork/base/prop_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

namespace fabtest {

inline constexpr const char* paramsClassName = "test.fabParams";
inline constexpr const char* slicesClassName = "test.fabSlices";
inline constexpr const char* panelsClassName = "test.fabPanels";
inline constexpr const char* prepMeshClassName = "test.fabPrepMesh";

// The attribute classes of every modification an object delivers, in order.
class ModRecorder {
public:
  explicit ModRecorder(voDMD::Object* object)
      : connection_(object->modified.connect([this](const voDMD::Modification& m) {
          seen.push_back(&typeid(*m.getAttribute()));
          slice.push_back(dynamic_cast<const voDMD::TypedMod<voDMD::FabSliceParams>*>(&m) != nullptr);
        }))
  {
  }
  ~ModRecorder() { connection_->disconnect(); }
  ModRecorder(const ModRecorder&) = delete;
  ModRecorder& operator=(const ModRecorder&) = delete;

  std::vector<const std::type_info*> seen;
  std::vector<bool> slice;  // the modification was a TypedMod<FabSliceParams>

private:
  zeRTB::ConnectionRef connection_;
};

class FabTest : public dmtest::AttrTest {
public:
  FabTest()
  {
    using F = voDMD::Class::AttrFactory;
    session.classRegistry().add(std::make_unique<dmtest::TestClass>(
        paramsClassName,
        std::vector<F>{&voDMD::FabPipeline::create, &voDMD::FabPrepParams::create, &voDMD::FabSliceParams::create,
                       &voDMD::FabPanelParams::create, &voDMD::FabParams::create}));
    session.classRegistry().add(std::make_unique<dmtest::TestClass>(
        slicesClassName,
        std::vector<F>{&voDMD::FabSlices::create, &voDMD::FabSlicesBBox::create, &voDMD::FabLayout::create}));
    session.classRegistry().add(std::make_unique<dmtest::TestClass>(
        panelsClassName,
        std::vector<F>{&voDMD::FabPanels::create, &voDMD::FabPanelsBBox::create, &voDMD::FabLayout::create}));
    session.classRegistry().add(
        std::make_unique<dmtest::TestClass>(prepMeshClassName, std::vector<F>{&voDMD::FabMesh::create}));
    object = make(paramsClassName);
    pipeline = object->findAttribute<voDMD::FabPipeline>();
    prep = object->findAttribute<voDMD::FabPrepParams>();
    slice = object->findAttribute<voDMD::FabSliceParams>();
    panel = object->findAttribute<voDMD::FabPanelParams>();
    general = object->findAttribute<voDMD::FabParams>();
  }

  // One undo step: a modification of `attribute`, change(attribute, mod), send.
  template <class A, class F>
  void modifyWith(A* attribute, F&& change)
  {
    session.transaction([&] {
      voDMD::TypedMod<A> mod(attribute);
      change(*attribute, mod);
      mod.send();
    });
  }

  // The slice bridge on a fresh manager made from the general parameters.
  std::shared_ptr<kerfwork::prop_manager> sliceManager() const
  {
    auto manager = general->createPropManager();
    slice->addProperties(manager);
    return manager;
  }
  std::shared_ptr<kerfwork::prop_manager> panelManager() const
  {
    auto manager = general->createPropManager();
    panel->addProperties(manager);
    return manager;
  }

  voDMD::Object* object;
  voDMD::FabPipeline* pipeline;
  voDMD::FabPrepParams* prep;
  voDMD::FabSliceParams* slice;
  voDMD::FabPanelParams* panel;
  voDMD::FabParams* general;
};

template <class T>
const kerfwork::prop_t<T>& prop(const kerfwork::prop_manager& m, const char* name)
{
  return *m.get_prop<T>(name);
}

}  // namespace fabtest
