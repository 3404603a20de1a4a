#include "docmodel/alg/pipeline_commands.h"

#include "docmodel/alg/document_services.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/fab/fab_pipeline.h"

namespace voDMA {

FabPipeline* fabFindPipeline()
{
  voDMD::FabPipeline* data = firstDocumentAttribute<voDMD::FabPipeline>(currentDocument());
  return data ? FabPipeline::acquire(data) : nullptr;
}

}  // namespace voDMA
