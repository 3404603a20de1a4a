/*
 * Prepares a reloaded pipeline in a fixed order: the panels object is supplied first, then old
 * lengths are scaled, and only then is the driver enabled. The first two steps edit stored data,
 * so they come before the enabling that recomputes from it. Each checks the document before it
 * changes anything, so a second run finds the panels or the set flag and leaves them alone.
 */
#include "docmodel/alg/pipeline_restore.h"

#include "docmodel/alg/document_services.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/pipeline_commands.h"
#include "docmodel/core/document.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/messages.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_classes.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"

#include <vector>

namespace voDMA {

void ensurePanelsObject()
{
  voDMD::Document& document = currentDocument();
  voDMD::FabPipeline* data = firstDocumentAttribute<voDMD::FabPipeline>(document);
  if (!data || data->panels()) return;
  voDMD::FabPanels* panels = voDMD::createFabPanels();
  document.addObject(panels->owner());
  {
    voDMD::TypedMod<voDMD::FabPipeline> mod(data);
    data->setPanels(panels);
    mod.send();
  }
  voDMD::Object* pipelineObject = data->owner();
  // A pipeline object that already holds the newer attributes keeps them:
  // adding them twice would leave two panel parameter sets.
  if (!pipelineObject->findAttribute<voDMD::FabPanelParams>()) voDMD::addNewAttribs(pipelineObject);
  // Comes after addNewAttribs, which gives an old pipeline object the parameters looked up here.
  panels->initialize(pipelineObject->findAttribute<voDMD::FabPanelParams>());
}

void convertLengthsToInches(FabPipeline* driver)
{
  voDMD::FabParams* general = driver->fabParams();
  if (!general || general->lengthsInInches.get()) return;
  // Inches in one general unit: with millimetres f is 1/25.4, so a stored depth of 50.8 becomes 2.
  const double f = general->toInches(1.0);
  if (f != 1.0) {
    voDMD::Mesh* model = driver->originalMesh();
    if (auto* transform = model ? model->owner()->findAttribute<voDMD::Transform>() : nullptr) {
      voDMD::TypedMod<voDMD::Transform> mod(transform);
      transform->apply(zeLinear::AffineMatrix(f));
      mod.send();
    }
    if (voDMD::FabSliceParams* slicing = driver->sliceParams()) {
      const auto scaled = [f](std::vector<double> list) {
        for (double& v : list) v *= f;
        return list;
      };
      voDMD::TypedMod<voDMD::FabSliceParams> mod(slicing);
      slicing->sliceDepth.set(slicing->sliceDepth.get() * f, &mod);
      slicing->sliceOffset.set(slicing->sliceOffset.get() * f, &mod);
      slicing->primaryDepths.set(scaled(slicing->primaryDepths.get()), &mod);
      // Radial positions are angles.
      if (!slicing->isRadialPath()) slicing->secondaryDepths.set(scaled(slicing->secondaryDepths.get()), &mod);
      std::vector<zeLinear::Point2> points = slicing->splinePoints.get();
      for (zeLinear::Point2& p : points) p = zeLinear::Point2(p.x * f, p.y * f);
      slicing->splinePoints.set(points, &mod);
      zeLinear::AffineMatrix frame = slicing->frame.get();
      // Only the origin is a length; scaling the whole matrix would stretch the frame's axes too.
      frame.setTranslation(frame.getTranslation() * f);
      slicing->frame.set(frame, &mod);
      mod.send();
    }
  }
  // Set even when f is 1, so that later calls return at the check above instead of scaling again.
  general->lengthsInInches.set(true);
}

void onDocumentRestored(voDMD::DocumentRestoredMsg&)
{
  ensurePanelsObject();
  FabPipeline* driver = fabFindPipeline();
  if (!driver) return;
  convertLengthsToInches(driver);
  if (!isPrintableMode(driver)) driver->disableStages(FabPipeline::ConstructionStage);
  // These three calls depend on their order: the recompute starts with enable, while uniform
  // slicing is off.
  driver->enableUniformSlicing(false);
  driver->enable(true);
  driver->enableUniformSlicing(true);
}

}  // namespace voDMA
