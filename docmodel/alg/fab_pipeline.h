#pragma once
// voDMA::FabPipeline: the recompute driver of one fabrication pipeline. It
// keeps the prepared mesh, the slices or panels, the sheet layout and the
// assembly order in step with the parameters and the model.

#include "corekit/units.h"
#include "docmodel/fab/parameter_ranges.h"
#include "txnkit/object.h"

#include <optional>
#include <string>
#include <vector>

namespace voDMD {
class FabAssembly;
class FabLayout;
class FabMesh;
class FabPanelParams;
class FabPanels;
class FabParams;
class FabPipeline;
class FabPrepParams;
class FabSliceParams;
class FabSlices;
class Mesh;
class Modification;
}  // namespace voDMD

namespace voDMA {

// Stages (bit, what it computes, predecessor; the data's mode() picks the
// function, see stages.h):
//   1 prepared mesh   (none)  fabUpdatePrepMesh in every mode
//   2 construction    (1)     mode 1 fabUpdateSlices, mode 2 fabUpdatePanels
//   4 layout          (2)     mode 1 fabUpdateLayout, mode 2 fabUpdatePanelLayout
//   8 assembly order  (2)     mode 1 fabUpdateAssembly
// In any other mode a runnable stage 2, 4 or 8 is only marked clean.
//
// State: enabled (false), enabled stages (1 | 2 | 4), dirty stages (all
// four); undo and redo restore these three together with the results they
// describe. The uniform-slicing flag (true) is not undone.
//
// Scheduling: the driver listens to the modified signals of the pipeline
// object, the model mesh, the prepared mesh, the slices and the panels
// objects. A relevant change marks stages dirty and queues update() as a
// response of that modification, so one user change runs the whole chain of
// dirty stages, depth first, before its send returns:
//   - a preparation-parameter change marks 1; a slice, panel or general
//     parameter change marks 2; any change of the model mesh object marks 1;
//   - a prepared-mesh modification with its geometry flag set, while
//     uniform slicing is on, queues fabSliceCreateSpline (spline-path mode
//     only) and fabSliceUniform, whose slice-parameter send then marks 2;
//     with uniform slicing off it marks 2 directly;
//   - a change of the slices attribute marks 4 and then 8 (two updates);
//     a change of the panels attribute marks 4.
//
// The driver lives in the document's undo history (voTXN::Object, bound to
// the voDMA::TxnManager of the locator); the data attribute holds it and
// destroys it with itself. It must be made (acquire) inside a transaction,
// and every switch but enableUniformSlicing records undo, so they too run
// inside one.
// Threads: single-threaded; everything runs inside modification sends.
class FabPipeline : public voTXN::Object {
public:
  enum Stage : int { PrepMeshStage = 1, ConstructionStage = 2, LayoutStage = 4, AssemblyStage = 8 };
  static constexpr int initialStages = PrepMeshStage | ConstructionStage | LayoutStage;
  static constexpr int allStages = initialStages | AssemblyStage;

  // The data's driver; a new one (stored in the data through a sent
  // modification) when it has none. The data's pipeline object, model mesh,
  // prepared mesh, slices and panels should exist; a missing one is simply
  // not listened to.
  static FabPipeline* acquire(voDMD::FabPipeline* data);

  void enable(bool on);
  bool isEnabled() const noexcept { return enabled_; }
  void enableStages(int bits);
  void disableStages(int bits);
  int getCurrentStages() const noexcept { return enabledStages_; }
  int getDirtyStages() const noexcept { return dirtyStages_; }
  void enableUniformSlicing(bool on) noexcept { uniformSlicing_ = on; }
  bool isUniformSlicing() const noexcept { return uniformSlicing_; }
  void setMode(int mode);
  int getMode() const;

  // Stage is enabled and dirty, and the predecessor is 0, or enabled and clean.
  bool canRunStage(int stage, int predecessor) const noexcept;
  // Nothing while disabled; else runs stage 1 if it can and stops, else stage 2
  // if it can and stops, else stage 4 if it can and then, in the same call,
  // stage 8 if it can. A stage's dirty bit is cleared before it runs, so a
  // failing stage is not retried until a change marks it again.
  // A stage whose parts are not all there (missingParts) does not run: it
  // stays dirty, which holds back the stages after it, and the data's errors
  // name each missing part (voDMD::missing_part_error_t), once however often
  // the stage is tried; a stage before it that clears the errors when it runs
  // sees them named again at once. Likewise a stage that would read a value
  // out of its range (outOfRangeValues): the errors name the value
  // (voDMD::value_out_of_range_error_t); and one whose values, each in its
  // range, break a rule that ties them to the stock (conflictingValues):
  // the errors give the rule (voDMD::values_in_conflict_error_t).
  void update();
  // The parts of the pipeline that `stage` (one bit) needs in the data's
  // current mode and that are not there, by name, in this order: "model
  // mesh", "prepared mesh", "prepared engine mesh", "preparation parameters",
  // "general parameters", "slicing parameters", "panel parameters", "slices",
  // "panels", "sheet layout", "assembly order". A pipeline made by fabCreate
  // has them all; a document read from a damaged file may lack any of them
  // (a record the reader skipped leaves its reference or attribute null).
  // Empty for a stage that computes nothing in the mode. O(attributes).
  std::vector<std::string> missingParts(int stage) const;
  // The first value out of range (voDMD::outOfRange) of each attribute that
  // `stage` reads and the data holds, in the order pipeline data, model mesh,
  // preparation, general, slicing, panel parameters: the preparation stage
  // reads the data, the model mesh (with its transform) and the preparation
  // parameters; construction and layout the general parameters and those of
  // the mode (the assembly, slicing's). The construction stage of a mode
  // that is none of 0, 1 and 2 names the mode alone. Empty for a stage that
  // computes nothing in the mode. O(values).
  std::vector<voDMD::ValueOutOfRange> outOfRangeValues(int stage) const;
  // The construction stage of slices: the first rule of voDMD::conflictWithStock
  // that the general and slicing parameters break, or nothing (and nothing
  // for every other stage and mode). O(slice positions).
  std::optional<std::string> conflictingValues(int stage) const;

  voDMD::FabPipeline* pipelineData() const noexcept { return data_; }
  voDMD::Mesh* originalMesh() const;
  voDMD::Mesh* preppedMesh() const;
  voDMD::FabSlices* slices() const;
  voDMD::FabPanels* panels() const;
  voDMD::FabPrepParams* prepParams() const;
  voDMD::FabSliceParams* sliceParams() const;
  voDMD::FabPanelParams* panelParams() const;
  voDMD::FabParams* fabParams() const;
  voDMD::FabMesh* fabMesh() const;
  // Of the slices object, in panels mode too.
  voDMD::FabLayout* layout() const;
  voDMD::FabAssembly* assembly() const;

  // Every length inside the pipeline is in inches.
  static voSupport::Units::LengthUnits internalUnits() noexcept { return voSupport::Units::Inches; }
  // to...: one inch in the display unit; from...: one display unit in
  // inches (exactly 1 for the inch). A unit number outside the table gives
  // NaN.
  double toModelDisplayUnit() const;
  double fromModelDisplayUnit() const;
  double toStockDisplayUnit() const;
  double fromStockDisplayUnit() const;
  double toKerfDisplayUnit() const;
  double fromKerfDisplayUnit() const;
  double toToolDiameterDisplayUnit() const;
  double fromToolDiameterDisplayUnit() const;
  double toJointDisplayUnit() const;
  double fromJointDisplayUnit() const;

protected:
  ~FabPipeline() override;
  void onTransact(voTXN::Serializer& serializer) override;

private:
  explicit FabPipeline(voDMD::FabPipeline* data);

  void onParamsModified(const voDMD::Modification& mod);
  void onOriginalMeshModified(const voDMD::Modification& mod);
  void onPrepMeshModified(const voDMD::Modification& mod);
  void onSlicesModified(const voDMD::Modification& mod);
  void onPanelsModified(const voDMD::Modification& mod);

  void setDirty(int bits, const voDMD::Modification& mod);
  // True (the stage left dirty, the errors appended) when
  // missingParts(stage) is not empty.
  bool refuseIncompleteStage(int stage);
  void response(const voDMD::Modification& mod);
  void updateSliceDepths(const voDMD::Modification& mod);
  void createSplinePath(const voDMD::Modification& mod);

  voDMD::FabPipeline* data_;
  bool enabled_ = false;
  bool uniformSlicing_ = true;
  int enabledStages_ = initialStages;
  int dirtyStages_ = allStages;
};

// The driver's layout holds at least one sheet.
bool hasSheets(const FabPipeline* driver);
// False only before a construction technique was chosen: slicing mode 0 and
// panel mode 6 (a missing parameter attribute counts as its initial mode).
bool isPrintableMode(const FabPipeline* driver);

}  // namespace voDMA
