/*
 * Schedules the fabrication stages (mesh preparation, construction, then layout and assembly) by
 * means of two bit sets, the enabled and the dirty stages. Changes to the watched objects reach
 * the handlers, which mark stages dirty and register update() as a response; update() then runs
 * what is enabled, dirty and has a clean predecessor. Before a stage function runs,
 * refuseIncompleteStage() checks its inputs and, if they do not suffice, marks the stage dirty
 * again and records errors on the data. The stage functions themselves come from
 * fabStageFunctions().
 */
#include "docmodel/alg/fab_pipeline.h"

#include "docmodel/alg/algorithm.h"
#include "docmodel/alg/stages.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_mesh.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_prep_params.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "docmodel/fab/stock_rules.h"
#include "txnkit/serialization.h"

#include <cassert>
#include <memory>
#include <optional>
#include <set>

namespace voDMA {

namespace {

using voSupport::Units::LengthUnits;

// Finds an attribute on the same object as `sibling`. A null sibling gives null, so lookups can be
// chained through parts that may be absent.
template <class A>
A* firstAttribute(const voDMD::Attribute* sibling)
{
  return sibling ? sibling->owner()->findAttribute<A>() : nullptr;
}

// Connects to the owning object's signal, not to the attribute: the handler also hears of changes
// to the object's other attributes, which is why most handlers compare getAttribute(). An
// attribute that is null at this moment gets no callback.
template <class Handler>
void listen(voTXN::Object& driver, voDMD::Attribute* attribute, Handler handler)
{
  if (!attribute) return;
  voDMD::Object* object = attribute->owner();
  driver.signalClient().addCallback(object->modified, handler);
}

// A stage in the data's mode (1 slices, 2 panels): whether it computes
// anything there, which stage it is, and the mode.
struct StageRole {
  bool computes, prep, construction, layout, assembly, slicing, paneling;
};

StageRole stageRole(int stage, int mode)
{
  const bool slicing = mode == 1, paneling = mode == 2;
  const bool prep = stage == FabPipeline::PrepMeshStage, assembly = stage == FabPipeline::AssemblyStage;
  // Preparation computes in any mode, construction and layout in modes 1 and 2, assembly in mode 1
  // alone. For assembly in mode 2 the first bracket is true, but the second is false, so it has
  // nothing to compute.
  const bool computes = (prep || slicing || paneling) && (!assembly || slicing);
  return {computes, prep, stage == FabPipeline::ConstructionStage, stage == FabPipeline::LayoutStage, assembly,
          slicing, paneling};
}

// How many of `unit` make one inch, such as 25.4 for millimetres: the factor from engine inches to
// a displayed number.
double inchInUnit(const voDMD::Value<int>& unit)
{
  const voSupport::Units::Length inch(1.0, voSupport::Units::Inches);
  return voSupport::Units::Length(inch, LengthUnits(unit.get())).value();
}

// The inverse factor, from a displayed number to inches: a millimetre gives 0.001 / 0.0254, about
// 0.03937. Inches answer exactly 1 without going through the division.
double unitInInches(const voDMD::Value<int>& unit)
{
  if (unit.get() == voSupport::Units::Inches) return 1.0;
  return voSupport::Units::metersPerUnit(LengthUnits(unit.get())) / 0.0254;
}

}  // namespace

// Gives the driver already attached to the data, or creates and attaches one, so repeated calls
// share the same scheduling state. `data` must not be null; the assert checks this only in builds
// that keep asserts.
FabPipeline* FabPipeline::acquire(voDMD::FabPipeline* data)
{
  assert(data);
  if (auto* existing = dynamic_cast<FabPipeline*>(data->algorithm())) return existing;
  auto* driver = new FabPipeline(data);
  voDMD::TypedMod<voDMD::FabPipeline> mod(data);
  data->setAlgorithm(driver);
  mod.send();
  return driver;
}

FabPipeline::FabPipeline(voDMD::FabPipeline* data) : voTXN::Object(algorithmTxnManager()), data_(data)
{
  // The parameter sets sit on the same object as data_, so this one connection covers them all.
  listen(*this, data_, zeRTB::bind(this, &FabPipeline::onParamsModified));
  listen(*this, originalMesh(), zeRTB::bind(this, &FabPipeline::onOriginalMeshModified));
  listen(*this, preppedMesh(), zeRTB::bind(this, &FabPipeline::onPrepMeshModified));
  listen(*this, slices(), zeRTB::bind(this, &FabPipeline::onSlicesModified));
  listen(*this, panels(), zeRTB::bind(this, &FabPipeline::onPanelsModified));
}

FabPipeline::~FabPipeline() = default;

// Passes the scheduling state through the transaction system. Code in this file that changes one
// of these three members calls transact() first; a new setter has to do the same.
void FabPipeline::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  voTXN::Object::onTransact(serializer);
  serializer.member(&enabled_, voTXN::memberOps<bool, voTXN::write, voTXN::read>);
  serializer.member(&enabledStages_, voTXN::memberOps<int, voTXN::write, voTXN::read>);
  serializer.member(&dirtyStages_, voTXN::memberOps<int, voTXN::write, voTXN::read>);
  serializer.endObject(this);
}

// Switches ------------------------------------------------------------------

void FabPipeline::enable(bool on)
{
  transact();
  enabled_ = on;
  // Stages marked dirty while the driver was off kept their bits, so switching on catches up with
  // them.
  if (on) update();
}

void FabPipeline::enableStages(int bits)
{
  transact();
  enabledStages_ |= bits;
  // A newly enabled stage may already be dirty, or may be the predecessor another stage was
  // waiting for.
  update();
}

void FabPipeline::disableStages(int bits)
{
  transact();
  // No update is needed, as clearing bits cannot make a stage runnable. It also holds back the
  // stages that follow, since canRunStage() wants the predecessor enabled.
  enabledStages_ &= ~bits;
}

void FabPipeline::setMode(int mode) { data_->setMode(mode); }

int FabPipeline::getMode() const { return data_->mode(); }

// Scheduling ----------------------------------------------------------------

bool FabPipeline::canRunStage(int stage, int predecessor) const noexcept
{
  // The stage has to be in both sets. With preparation and construction both dirty, construction
  // waits: its own bit passes here, but the predecessor's dirty bit fails the last test.
  if (!(stage & enabledStages_ & dirtyStages_)) return false;
  if (predecessor == 0) return true;
  return (predecessor & enabledStages_) && !(predecessor & dirtyStages_);
}

// Runs the first stage that is ready, and returns after preparation or construction instead of
// going on. The chain continues through the handlers: when the prepared mesh's geometry or the
// slices change, they mark the next stage dirty and register another update().
void FabPipeline::update()
{
  if (!enabled_) return;
  const int mode = data_->mode();
  const FabStageFunctions& stage = fabStageFunctions();
  using Stage = FabStageFunctions::Stage;
  // Modes other than 1 and 2 yield no function, so an accepted stage is just marked clean there.
  const auto byMode = [mode](const Stage* slicesRun, const Stage* panelsRun) {
    return mode == 1 ? slicesRun : mode == 2 ? panelsRun : nullptr;
  };
  // Clears the stage's bit, then runs its function (none: only marked clean)
  // when the stage has all it needs.
  const auto run = [this](int bit, const Stage* function) {
    transact();
    // Cleared before the function runs, so that a mark set by a change during the run survives and
    // the stage is run again. refuseIncompleteStage() may set the bit again, hence its place after
    // this line.
    dirtyStages_ &= ~bit;
    if (!refuseIncompleteStage(bit) && function && *function) (*function)(this);
  };
  if (canRunStage(PrepMeshStage, 0)) {
    run(PrepMeshStage, &stage.prepMesh);
    return;
  }
  if (canRunStage(ConstructionStage, PrepMeshStage)) {
    run(ConstructionStage, byMode(&stage.slices, &stage.panels));
    return;
  }
  if (canRunStage(LayoutStage, ConstructionStage)) run(LayoutStage, byMode(&stage.layout, &stage.panelLayout));
  // Layout and assembly depend on construction but not on each other, so one pass can run both.
  // The test is made afresh after the layout has run, in case that marked construction dirty. In
  // panels mode there is no assembly function and only the bit is cleared.
  if (canRunStage(AssemblyStage, ConstructionStage)) run(AssemblyStage, byMode(&stage.assembly, nullptr));
}

// Names the absent parts the stage would read, in table order; empty means it can run as far as
// parts go. Assembly in slices mode, for example, asks for the slicing parameters, the slices and
// the assembly order. A stage that computes nothing in the current mode misses nothing. A stage
// function that starts reading another part needs a row here.
std::vector<std::string> FabPipeline::missingParts(int stage) const
{
  const StageRole role = stageRole(stage, data_->mode());
  if (!role.computes) return {};
  const bool slicing = role.slicing, paneling = role.paneling, prep = role.prep, construction = role.construction;
  const bool layoutStage = role.layout, assemblyStage = role.assembly;
  // Each part with the stages that read it; the stages fetch nothing else.
  const struct {
    const char* name;
    // The engine mesh is found through the prepared mesh, so it counts as needed only if that mesh
    // exists; otherwise one absence would be reported twice.
    bool needed;
    bool present;
  } parts[] = {
      {"model mesh", prep, originalMesh() != nullptr},
      {"prepared mesh", prep || construction, preppedMesh() != nullptr},
      {"prepared engine mesh", (prep || construction) && preppedMesh(), fabMesh() != nullptr},
      {"preparation parameters", prep, prepParams() != nullptr},
      {"general parameters", construction || layoutStage, fabParams() != nullptr},
      {"slicing parameters", slicing && (construction || layoutStage || assemblyStage), sliceParams() != nullptr},
      {"panel parameters", paneling && (construction || layoutStage), panelParams() != nullptr},
      {"slices", slicing && (construction || layoutStage || assemblyStage), slices() != nullptr},
      {"panels", paneling && (construction || layoutStage), panels() != nullptr},
      {"sheet layout", layoutStage, layout() != nullptr},
      {"assembly order", assemblyStage, assembly() != nullptr},
  };
  std::vector<std::string> missing;
  for (const auto& part : parts)
    if (part.needed && !part.present) missing.emplace_back(part.name);
  return missing;
}

std::vector<voDMD::ValueOutOfRange> FabPipeline::outOfRangeValues(int stage) const
{
  // A mode of no construction leaves nothing to build the slices or panels
  // by: said where they would be computed.
  const int mode = data_->mode();
  // Mode 3, for instance, is reported for construction only: preparation does not depend on the
  // mode, and layout and assembly compute nothing in it. Mode 0 is in range and falls through to
  // the empty answer below.
  if (stage == ConstructionStage && (mode < 0 || mode > 2))
    return {{"pipeline mode", std::to_string(mode), "0 (none chosen), 1 (slices) or 2 (panels)"}};
  const StageRole role = stageRole(stage, mode);
  if (!role.computes) return {};
  const bool slicing = role.slicing, paneling = role.paneling, prep = role.prep, construction = role.construction;
  const bool layoutStage = role.layout;
  std::vector<voDMD::ValueOutOfRange> found;
  // An absent attribute is passed over here because missingParts() names it where it is needed.
  // Each attribute contributes at most one value per try.
  const auto check = [&found](bool reads, const auto* attribute) {
    if (!reads || !attribute) return;
    if (std::optional<voDMD::ValueOutOfRange> value = voDMD::outOfRange(*attribute)) found.push_back(*value);
  };
  check(prep, data_);
  check(prep, originalMesh());
  check(prep, prepParams());
  check(construction || layoutStage, fabParams());
  // Slicing parameters are read by all stages after preparation. The role's slicing flag follows
  // the mode alone and is set for preparation too, so that stage has to be excluded.
  check(slicing && !prep, sliceParams());
  check(paneling && (construction || layoutStage), panelParams());
  return found;
}

// Checks the slicing parameters against the stock, for construction in slices mode only. Absent
// parameter sets give no conflict, which keeps the dereferences below valid whatever the caller
// checked before.
std::optional<std::string> FabPipeline::conflictingValues(int stage) const
{
  const StageRole role = stageRole(stage, data_->mode());
  if (!role.computes || !role.slicing || !role.construction) return std::nullopt;
  if (!fabParams() || !sliceParams()) return std::nullopt;
  return voDMD::conflictWithStock(*fabParams(), *sliceParams());
}

// Answers true when the stage must not run. It then restores the dirty bit that update() has just
// cleared and adds the reasons to the data's errors.
bool FabPipeline::refuseIncompleteStage(int stage)
{
  const std::vector<std::string> missing = missingParts(stage);
  const std::vector<voDMD::ValueOutOfRange> outOfRange = outOfRangeValues(stage);
  // Values are judged together only once each is in its own range.
  const std::optional<std::string> conflict =
    missing.empty() && outOfRange.empty() ? conflictingValues(stage) : std::nullopt;
  if (missing.empty() && outOfRange.empty() && !conflict) return false;
  // Still dirty, it holds back the stages after it and is tried again at the
  // next update.
  transact();
  dirtyStages_ |= stage;
  const bool slicing = data_->mode() == 1;
  const bool paneling = data_->mode() == 2;
  const char* result = stage == PrepMeshStage       ? "the prepared mesh"
                       : stage == ConstructionStage ? (slicing    ? "the slices"
                                                       : paneling ? "the panels"
                                                                  : "the slices or panels")
                       : stage == LayoutStage       ? "the sheet layout"
                                                    : "the assembly order";
  // Each missing part and each value is named once, however often the stage
  // is tried.
  std::set<std::string> named;
  // The data's own error list serves as the memory between tries, with the message text as key.
  // Only the three kinds raised here are collected, so an unrelated error with the same text
  // suppresses nothing.
  for (int i = 0; i < data_->getNumErrors(); ++i)
    if (dynamic_cast<const voDMD::missing_part_error_t*>(data_->getError(i).get()) ||
        dynamic_cast<const voDMD::value_out_of_range_error_t*>(data_->getError(i).get()) ||
        dynamic_cast<const voDMD::values_in_conflict_error_t*>(data_->getError(i).get()))
      named.insert(data_->getError(i)->message());
  kerfwork::errors_t errors;
  const auto name = [&](std::shared_ptr<kerfwork::error_t> error) {
    // insert() reports false for a text already known, and the error is dropped. On a repeated try
    // the list can therefore stay empty while the stage is still refused.
    if (named.insert(error->message()).second) errors.push_back(std::move(error));
  };
  for (const std::string& part : missing) name(std::make_shared<voDMD::missing_part_error_t>(part, result));
  for (const voDMD::ValueOutOfRange& value : outOfRange)
    name(std::make_shared<voDMD::value_out_of_range_error_t>(value, result));
  if (conflict) name(std::make_shared<voDMD::values_in_conflict_error_t>(*conflict, result));
  data_->appendErrors(errors);
  return true;
}

// Change handlers -----------------------------------------------------------

void FabPipeline::setDirty(int bits, const voDMD::Modification& mod)
{
  transact();
  dirtyStages_ |= bits;
  mod.addResponse(this, &FabPipeline::response);
}

void FabPipeline::response(const voDMD::Modification&) { update(); }

void FabPipeline::updateSliceDepths(const voDMD::Modification&)
{
  // The function is optional: an empty slot does nothing. The unused modification parameter gives
  // the method the form that addResponse() takes.
  if (const auto& run = fabStageFunctions().sliceUniform) run(this);
}

void FabPipeline::createSplinePath(const voDMD::Modification&)
{
  if (const auto& run = fabStageFunctions().sliceCreateSpline) run(this);
}

void FabPipeline::onParamsModified(const voDMD::Modification& mod)
{
  const voDMD::Attribute* changed = mod.getAttribute();
  // The null test has to come first: an absent parameter set is null as well and would compare
  // equal to a null `changed`. A change reported on data_ itself marks no stage.
  if (!changed || changed == data_) return;
  if (changed == prepParams())
    setDirty(PrepMeshStage, mod);
  else if (changed == sliceParams() || changed == panelParams() || changed == fabParams())
    setDirty(ConstructionStage, mod);
}

// Not filtered by attribute: any modification of the model mesh's object makes the preparation
// dirty.
void FabPipeline::onOriginalMeshModified(const voDMD::Modification& mod) { setDirty(PrepMeshStage, mod); }

void FabPipeline::onPrepMeshModified(const voDMD::Modification& mod)
{
  if (!mod.getAttribute() || mod.getAttribute() != preppedMesh()) return;
  const auto* meshMod = dynamic_cast<const voDMD::TypedMod<voDMD::Mesh>*>(&mod);
  // Modifications that leave the geometry alone, or are not mesh modifications, cause no new
  // construction.
  if (!meshMod || !meshMod->geometry()) return;
  if (!uniformSlicing_) {
    setDirty(ConstructionStage, mod);
    return;
  }
  const voDMD::FabSliceParams* params = sliceParams();
  // With uniform slicing, construction is not marked here. The spline path, where one is used, is
  // registered ahead of the slice depths; should these functions change the slicing parameters,
  // onParamsModified() marks construction dirty.
  if (params && params->mode() == voDMD::FabSliceParams::SplinePath)
    mod.addResponse(this, &FabPipeline::createSplinePath);
  mod.addResponse(this, &FabPipeline::updateSliceDepths);
}

void FabPipeline::onSlicesModified(const voDMD::Modification& mod)
{
  if (!mod.getAttribute() || mod.getAttribute() != slices()) return;
  // Both stages work from the slices, so neither result outlives a change to them.
  setDirty(LayoutStage, mod);
  setDirty(AssemblyStage, mod);
}

void FabPipeline::onPanelsModified(const voDMD::Modification& mod)
{
  if (!mod.getAttribute() || mod.getAttribute() != panels()) return;
  // Assembly computes nothing in panels mode, so only the layout is marked.
  setDirty(LayoutStage, mod);
}

// Accessors -----------------------------------------------------------------

voDMD::Mesh* FabPipeline::originalMesh() const { return data_->originalMesh(); }
voDMD::Mesh* FabPipeline::preppedMesh() const { return data_->preppedMesh(); }
voDMD::FabSlices* FabPipeline::slices() const { return data_->slices(); }
voDMD::FabPanels* FabPipeline::panels() const { return data_->panels(); }
// The parameter sets are looked up on data_'s own object at each call and not cached, so one that
// is added or replaced is seen at once. Callers must expect null.
voDMD::FabPrepParams* FabPipeline::prepParams() const { return firstAttribute<voDMD::FabPrepParams>(data_); }
voDMD::FabSliceParams* FabPipeline::sliceParams() const { return firstAttribute<voDMD::FabSliceParams>(data_); }
voDMD::FabPanelParams* FabPipeline::panelParams() const { return firstAttribute<voDMD::FabPanelParams>(data_); }
voDMD::FabParams* FabPipeline::fabParams() const { return firstAttribute<voDMD::FabParams>(data_); }
// Reached through the prepared mesh: null when that mesh is absent or its object carries no engine
// mesh.
voDMD::FabMesh* FabPipeline::fabMesh() const { return firstAttribute<voDMD::FabMesh>(preppedMesh()); }
// The layout and the assembly order are attributes of the slices' object, so without slices both
// are null.
voDMD::FabLayout* FabPipeline::layout() const { return firstAttribute<voDMD::FabLayout>(slices()); }
voDMD::FabAssembly* FabPipeline::assembly() const { return firstAttribute<voDMD::FabAssembly>(slices()); }

// Units ---------------------------------------------------------------------

double FabPipeline::toModelDisplayUnit() const { return inchInUnit(data_->modelUnits()); }
// The to... and from... functions are reciprocal factors, and each pair reads its own unit
// setting. With millimetres, 300 times the from factor is about 11.81 inches, and 11.81 times the
// to factor is about 300 again.
double FabPipeline::fromModelDisplayUnit() const { return unitInInches(data_->modelUnits()); }
double FabPipeline::toStockDisplayUnit() const { return inchInUnit(data_->stockUnits()); }
double FabPipeline::fromStockDisplayUnit() const { return unitInInches(data_->stockUnits()); }
double FabPipeline::toKerfDisplayUnit() const { return inchInUnit(data_->kerfUnits()); }
double FabPipeline::fromKerfDisplayUnit() const { return unitInInches(data_->kerfUnits()); }
double FabPipeline::toToolDiameterDisplayUnit() const { return inchInUnit(data_->toolDiameterUnits()); }
double FabPipeline::fromToolDiameterDisplayUnit() const { return unitInInches(data_->toolDiameterUnits()); }
double FabPipeline::toJointDisplayUnit() const { return inchInUnit(data_->jointUnits()); }
double FabPipeline::fromJointDisplayUnit() const { return unitInInches(data_->jointUnits()); }

// Free functions ------------------------------------------------------------

bool hasSheets(const FabPipeline* driver)
{
  // A null driver is accepted and counts as having no sheets.
  const voDMD::FabLayout* layout = driver ? driver->layout() : nullptr;
  return layout && layout->getNumSheets() > 0;
}

// Unlike hasSheets(), this needs a non-null driver. It looks at the modes of the parameter sets,
// not at the pipeline's mode.
bool isPrintableMode(const FabPipeline* driver)
{
  const voDMD::FabSliceParams* slice = driver->sliceParams();
  const voDMD::FabPanelParams* panel = driver->panelParams();
  // An absent set takes the value that the last line treats as not printable, so a driver with
  // neither set answers false. One differing mode is enough: slice mode 0 with panel mode 2
  // answers true.
  const int sliceMode = slice ? int(slice->mode()) : 0;
  const int panelMode = panel ? int(panel->mode()) : 6;
  return !(sliceMode == 0 && panelMode == 6);
}

}  // namespace voDMA
