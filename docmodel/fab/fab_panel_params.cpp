/*
 * Keeps the panelling choices under undo and hands them to the engine as named properties. Cloning
 * copies the values and the mode, and onTransact declares both for undo. addProperties works in
 * two steps, first declaring the engine's properties on the manager and then filling them from the
 * current values. A caller that uses setProperties by itself must have run installProperties on
 * that manager before.
 */
#include "docmodel/fab/fab_panel_params.h"

#include "docmodel/core/clone_info.h"
#include "docmodel/fab/fab_values.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/paneler/panel_joinery_properties.h"
#include "kerfwork/paneler/paneler_properties.h"

#include <cassert>

namespace voDMD {

namespace {

// Indexed by JointTypes.
constexpr const char* jointNames[] = {"diamond", "gear",  "laced", "multitab", "puzzle",
                                      "rivet",   "seam",  "tab",   "ticked",   "tongue"};
// Taken from the table, so the range check in jointTypeToString follows when a name is added. The
// table order must stay that of the enum, because the value is the index: Multitab is 3 and picks
// "multitab".
constexpr int numJointTypes = static_cast<int>(std::size(jointNames));

}  // namespace

FabPanelParams* FabPanelParams::create(Creator& creator, voDMD::Object* owner)
{
  return new FabPanelParams(creator, owner);
}

FabPanelParams::FabPanelParams(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner)
{
  bindValues(*this);
}

FabPanelParams::FabPanelParams(Creator& creator, CloneInfo& info) : Attribute(creator, info)
{
  const auto& original = static_cast<const FabPanelParams&>(*info.getOriginal());
  copyValues(*this, original);
  // The mode is not part of valueList, so it needs its own copy here.
  mode_ = original.mode_;
}

FabPanelParams::~FabPanelParams() = default;

void FabPanelParams::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  // Declared by itself because valueList leaves the mode out; without this line an undo would not
  // bring back the earlier mode.
  serializer.member(&mode_, voTXN::memberOps<Mode, voTXN::write, voTXN::read>);
  declareValues(*this, serializer);
  serializer.endObject(this);
}

Attribute* FabPanelParams::onClone(Creator& creator, CloneInfo& info) const
{
  return new FabPanelParams(creator, info);
}

void FabPanelParams::setMode(Mode mode)
{
  assert(assertModCount());
  // Must come before the assignment, so that the state recorded for undo still holds the old mode.
  transact();
  mode_ = mode;
}

std::string FabPanelParams::jointTypeToString(JointTypes type)
{
  // The argument can be any stored integer cast to the enum, so both ends are checked: 9 gives
  // "tongue", while 10 or -1 gives an empty name instead of a read outside the table.
  return type >= 0 && type < numJointTypes ? jointNames[type] : "";
}

bool FabPanelParams::enableTickRadiusFlag(JointTypes type)
{
  return type == Diamond || type == Multitab || type == Tab || type == Tongue;
}

void FabPanelParams::addProperties(const std::shared_ptr<kerfwork::prop_manager>& manager) const
{
  installProperties(*manager);
  setProperties(*manager);
}

void FabPanelParams::installProperties(kerfwork::prop_manager& manager) const
{
  kerfwork::paneler::add_properties(manager);
  kerfwork::panel_joinery::add_properties(manager);
}

void FabPanelParams::setProperties(kerfwork::prop_manager& m) const
{
  // The cast checks nothing. A number outside the enum passes through to an empty joinery name and
  // a false "is_use_tick_radius".
  const auto joint = static_cast<JointTypes>(jointType.get());
  m.set("symmetric", symmetric.get());
  // At most one of the two cost flags is true: costType 2 gives false and true, and costType 0
  // gives false for both.
  m.set("is_convexity_cost", costType.get() == 1);
  m.set("is_compactness_cost", costType.get() == 2);
  m.set("joinery", jointTypeToString(joint));
  m.set("tick_radius", tickRadius.get());
  m.set("hole_radius", holeRadius.get());
  m.set("seam_tooth_radius", seamToothRadius.get());
  m.set("seam_radius", seamRadius.get());
  m.set("seam_outer_tooth_scale", seamOuterToothScale.get());
  m.set("joint_spacing", jointSpacing.get());
  m.set("seam_tick_spacing", seamTickSpacing.get());
  m.set("multitab_fraction", multitabFraction.get());
  m.set("is_use_tick_radius", enableTickRadiusFlag(joint));
  m.set("perforate", perforate.get());
  m.set("perforation_spacing", 0.5);
  m.set("perforation_fraction", 0.2);
}

}  // namespace voDMD
