#include "docmodel/alg/pipeline_restore.h"

#include "docmodel/alg/document_services.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/pipeline_commands.h"
#include "docmodel/core/document.h"
#include "docmodel/core/messages.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_classes.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_pipeline.h"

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
  panels->initialize(pipelineObject->findAttribute<voDMD::FabPanelParams>());
}

void onDocumentRestored(voDMD::DocumentRestoredMsg&)
{
  ensurePanelsObject();
  FabPipeline* driver = fabFindPipeline();
  if (!driver) return;
  if (!isPrintableMode(driver)) driver->disableStages(FabPipeline::ConstructionStage);
  driver->enableUniformSlicing(false);
  driver->enable(true);
  driver->enableUniformSlicing(true);
}

}  // namespace voDMA
