#pragma once
// The stages of the recompute driver (fab_pipeline.h) and the slicing set-up
// it calls, each taking the driver as its only argument:
//
// | function               | runs                                            |
// | fabUpdatePrepMesh      | stage 1: the prepared mesh, both modes          |
// | fabUpdateSlices        | stage 2 in slices mode                          |
// | fabUpdatePanels        | stage 2 in panels mode                          |
// | fabUpdateLayout        | stage 4 in slices mode                          |
// | fabUpdatePanelLayout   | stage 4 in panels mode                          |
// | fabUpdateAssembly      | stage 8 in slices mode                          |
// | fabSliceUniform        | uniform slice depths after a new prepared mesh  |
// | fabSliceCreateSpline   | the default spline path (spline-path mode)      |
//
// The driver reaches them through fabStageFunctions(), a table that holds
// these functions. ScopedFabStages swaps the table for its own lifetime:
// tests put recording stages in place of the engine's, so the driver's
// schedule can be checked on its own. Single-threaded.

#include <functional>

namespace voDMA {

class FabPipeline;

void fabUpdatePrepMesh(FabPipeline* driver);
void fabUpdateSlices(FabPipeline* driver);
void fabUpdatePanels(FabPipeline* driver);
void fabUpdateLayout(FabPipeline* driver);
void fabUpdatePanelLayout(FabPipeline* driver);
void fabUpdateAssembly(FabPipeline* driver);
void fabSliceUniform(FabPipeline* driver);
void fabSliceCreateSpline(FabPipeline* driver);

struct FabStageFunctions {
  using Stage = std::function<void(FabPipeline*)>;
  Stage prepMesh, slices, panels, layout, panelLayout, assembly, sliceUniform, sliceCreateSpline;
};

const FabStageFunctions& fabStageFunctions();

class ScopedFabStages {
public:
  explicit ScopedFabStages(FabStageFunctions stages);
  ~ScopedFabStages();
  ScopedFabStages(const ScopedFabStages&) = delete;
  ScopedFabStages& operator=(const ScopedFabStages&) = delete;

private:
  FabStageFunctions previous_;
};

}  // namespace voDMA
