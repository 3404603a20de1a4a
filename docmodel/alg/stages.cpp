#include "docmodel/alg/stages.h"

#include <utility>

namespace voDMA {

namespace {

FabStageFunctions& stageTable()
{
  static FabStageFunctions table{&fabUpdatePrepMesh,    &fabUpdateSlices,   &fabUpdatePanels,
                                 &fabUpdateLayout,      &fabUpdatePanelLayout, &fabUpdateAssembly,
                                 &fabSliceUniform,      &fabSliceCreateSpline};
  return table;
}

}  // namespace

// The engine-backed stages arrive with their own files; until then a stage
// computes nothing and the driver's bookkeeping is all that happens.
void fabUpdatePanels(FabPipeline*) {}
void fabUpdatePanelLayout(FabPipeline*) {}

const FabStageFunctions& fabStageFunctions() { return stageTable(); }

ScopedFabStages::ScopedFabStages(FabStageFunctions stages) : previous_(std::exchange(stageTable(), std::move(stages)))
{
}

ScopedFabStages::~ScopedFabStages() { stageTable() = std::move(previous_); }

}  // namespace voDMA
