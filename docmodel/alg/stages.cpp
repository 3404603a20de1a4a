/*
 * Keeps one table of stage functions that callers read by reference and that a scope object can
 * exchange and later put back.
 */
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

const FabStageFunctions& fabStageFunctions() { return stageTable(); }

ScopedFabStages::ScopedFabStages(FabStageFunctions stages) : previous_(std::exchange(stageTable(), std::move(stages)))
{
}

// Nested scopes must end innermost first, or a finished scope's table comes back.
ScopedFabStages::~ScopedFabStages() { stageTable() = std::move(previous_); }

}  // namespace voDMA
