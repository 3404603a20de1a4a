/*
 * Holds the slicing choices and translates them into engine properties. addProperties works on a
 * manager that already has the general set: it declares the slicer's own keys, then the extra
 * ones, and finally sets values that depend on mode, relief and dowel shape. Changes to the
 * choices are recorded for undo, and onModified keeps a changed slice depth from staying below the
 * stock depth in the owner's FabParams.
 */
#include "docmodel/fab/fab_slice_params.h"

#include "docmodel/core/clone_info.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_values.h"
#include "docmodel/fab/primary_plane.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/slicer/slicer_properties.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace voDMD {

namespace {

using kerfwork::vec_t;

vec_t<3> toVec(const zeLinear::Vector& v) { return vec_t<3>(v.x, v.y, v.z); }

// Takes the depths by value, so sorting leaves the stored list in the user's order.
std::vector<double> sorted(std::vector<double> depths)
{
  std::sort(depths.begin(), depths.end());
  return depths;
}

// The slicer's "dowel_sides" code of each dowel index.
constexpr int dowelSides[] = {4, 6, 16, 12, 13, 14};

// One of the eight extra slicing declarations.
template <class T>
void declare(kerfwork::prop_manager& m, const char* name, const T& value, bool emitting, int level, bool marked,
             const std::string& unit, bool atLeastZero, const char* help)
{
  auto prop = m.add_prop(name, value, emitting);
  prop->level = level;
  if (marked) prop->set_advanced(true);
  if (!unit.empty()) prop->set_unit(unit);
  // The type test keeps the numeric minimum out of the bool instantiation; atLeastZero therefore
  // has an effect for double values only.
  if constexpr (std::is_same_v<T, double>)
    if (atLeastZero) prop->set_min(0.0);
  if (help) prop->set_help(help);
}

// The help text of the biscuit stock sizes: `what` is "width", "height" or "depth".
std::string biscuitStock(const char* what)
{
  return std::string(what) + " of the stock for biscuits to be printed on,\nif is_save_biscuits is selected";
}

}  // namespace

FabSliceParams* FabSliceParams::create(Creator& creator, voDMD::Object* owner)
{
  return new FabSliceParams(creator, owner);
}

FabSliceParams::FabSliceParams(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner)
{
  bindValues(*this);
}

FabSliceParams::FabSliceParams(Creator& creator, CloneInfo& info) : Attribute(creator, info)
{
  const auto& original = static_cast<const FabSliceParams&>(*info.getOriginal());
  copyValues(*this, original);
  // These four integers are not part of valueList, so copyValues does not reach them. A further
  // plain member needs its own line here and in onTransact.
  mode_ = original.mode_;
  distribution_ = original.distribution_;
  relief_ = original.relief_;
  dowel_ = original.dowel_;
}

FabSliceParams::~FabSliceParams() = default;

void FabSliceParams::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  declareValues(*this, serializer);
  serializer.member(&mode_, voTXN::memberOps<Mode, voTXN::write, voTXN::read>);
  serializer.member(&distribution_, voTXN::memberOps<Distribution, voTXN::write, voTXN::read>);
  serializer.member(&relief_, voTXN::memberOps<Relief, voTXN::write, voTXN::read>);
  serializer.member(&dowel_, voTXN::memberOps<Dowel, voTXN::write, voTXN::read>);
  serializer.endObject(this);
}

Attribute* FabSliceParams::onClone(Creator& creator, CloneInfo& info) const
{
  return new FabSliceParams(creator, info);
}

template <class T>
void FabSliceParams::assign(T& member, T value)
{
  assert(assertModCount());
  // The old value is recorded before the write. There is no test for equality, so setting the same
  // value again is recorded too.
  transact();
  member = value;
}

void FabSliceParams::setMode(Mode mode) { assign(mode_, mode); }
void FabSliceParams::setDistribution(Distribution distribution) { assign(distribution_, distribution); }
void FabSliceParams::setRelief(Relief relief) { assign(relief_, relief); }
void FabSliceParams::setDowel(Dowel dowel) { assign(dowel_, dowel); }

void FabSliceParams::onModified(const Modification& modification)
{
  Attribute::onModified(modification);
  // Other modifications, and an attribute without an owner, are left alone.
  if (!modification.hasValue(&sliceDepth) || !owner()) return;
  const FabParams* params = owner()->findAttribute<FabParams>();
  const double stock = params ? params->toInches(params->stockDepth.get()) : 0.0;
  // With a stock of 25.4 mm, stock is 1.0, so a slice depth of 0.6 is raised to 1.0. The
  // modification sent by this set carries sliceDepth as well, but 1.0 is not greater than 1.0, so
  // the rule does not fire again.
  if (params && stock > sliceDepth.get()) sliceDepth.set(stock);
}

const FabParams& FabSliceParams::general() const
{
  const FabParams* params = owner() ? owner()->findAttribute<FabParams>() : nullptr;
  if (!params) throw kerfwork::data_error("slice parameters without general fabrication parameters");
  return *params;
}

void FabSliceParams::addProperties(const std::shared_ptr<kerfwork::prop_manager>& manager) const
{
  // Declarations must come before values, because setting a key the manager lacks throws. If
  // general() throws in installProperties, the slicer's own set has already been added to the
  // manager.
  kerfwork::slicer::add_properties(*manager);
  installProperties(*manager);
  setProperties(*manager);
}

void FabSliceParams::installProperties(kerfwork::prop_manager& m) const
{
  const std::string u = general().units.get().str();
  declare(m, "is_save_biscuits", false, false, 4, false, "", false, "export biscuits with output");
  declare(m, "is_fine_split", false, true, 4, true, "", false, nullptr);
  declare(m, "biscuit_tab_size", 0.025, true, 4, true, u, false, nullptr);
  declare(m, "part_offset", 0.0625, true, 4, true, "in", false,
          "sets the minimum distance of any part to the stock boundary, and half the minimum distance between "
          "parts");
  // The default must stay a double literal: a plain 6 would make the property an int and drop the
  // minimum of zero.
  declare(m, "biscuit_stock_width", 6.0, true, 3, true, u, true, biscuitStock("width").c_str());
  declare(m, "biscuit_stock_height", 6.0, true, 3, true, u, true, biscuitStock("height").c_str());
  declare(m, "biscuit_stock_depth", 0.057, true, 3, true, u, true, biscuitStock("depth").c_str());
  declare(m, "biscuit_diameter", 0.045, true, 3, true, u, true, nullptr);
}

void FabSliceParams::setProperties(kerfwork::prop_manager& m) const
{
  const zeLinear::AffineMatrix& f = frame.get();
  m.set("slice_normal", toVec(f.getZ()));
  m.set("slice_up", toVec(f.getY()));
  m.set("is_waffle", isInterlockedMode());
  // Stacked and None send true whatever the user stored; the interlocked modes send the stored
  // choice.
  m.set("split_large_parts", splitLargeParts.get() || !isInterlockedMode());
  m.set("is_check_thinness", checkThinness.get());
  m.set("is_outline", outline.get());
  m.set("filter_area", filterArea.get());
  m.set("max_connector_size", 1.0);
  m.set("slice_offset", sliceOffset.get());
  m.set("biscuit_diameter", biscuitDiameter.get());
  m.set("notch_smooth_factor", notchSmoothFactor.get());
  m.set("notch_smooth_angle", notchSmoothAngle.get());
  m.set("do_dowels", doDowels.get());
  m.set("dowel_diameter", dowelDiameter.get());
  m.set("dowel_area_tolerance", dowelAreaTolerance.get());
  m.set("dowel_border_tolerance", dowelBorderTolerance.get());
  // Read back from the manager, where the general set has already put it in inches. A diameter
  // within a millionth of zero counts as no tool, so a square relief then gets 0.02, while a tool
  // of 0.125 gives 0.0.
  const double tool = m.get<double>("tool_diameter");
  m.set("min_point_spacing", isSquareRelief() && tool > -1e-6 && tool < 1e-6 ? 0.02 : 0.0);
  if (isInterlockedMode()) {
    m.set("depths1", sorted(primaryDepths.get()));
    m.set("depths2", sorted(secondaryDepths.get()));
  }
  switch (mode_) {
  case Stacked:
    // Layers take the thickness of the material, so the stored sliceDepth has no influence in this
    // mode.
    m.set("slice_depth", m.get<double>("stock_depth"));
    break;
  case LinearPath:
    m.set("slice_depth", sliceDepth.get());
    break;
  case SplinePath: {
    // The offset is the same for the whole path, so it is computed once. With an offset of (3,
    // -1), a stored point (1, 2) is sent as (4, 1).
    const zeLinear::Point2 offset = computePlaneOffset(f);
    std::vector<vec_t<2>> points;
    points.reserve(splinePoints.get().size());
    for (const zeLinear::Point2& p : splinePoints.get()) points.emplace_back(p.x + offset.x, p.y + offset.y);
    m.set("spline_points", points);
    break;
  }
  case RadialPath:
    m.set("radial_center", toVec(f.getTranslation()));
    // Here the length of the secondary list gives the number of radial slices: three depths make
    // 3. The depths themselves have already gone out as "depths2".
    m.set("radial_slices", static_cast<int>(secondaryDepths.get().size()));
    m.set("radial_offset", 0.0);
    break;
  default:
    break;
  }
  switch (relief_) {
  case Square:
    m.set("dogbone_angle", 0.0);
    m.set("dogbone_length", 0.0);
    break;
  case Horizontal:
    m.set("dogbone_angle", 0.0);
    m.set("dogbone_length", 1.0);
    break;
  case Vertical:
    m.set("dogbone_angle", 90.0);
    m.set("dogbone_length", 1.0);
    break;
  case Tee:
    m.set("dogbone_angle", 45.0);
    // About 0.414, the amount by which the diagonal of a unit square exceeds its side.
    m.set("dogbone_length", std::sqrt(2.0) - 1.0);
    break;
  default:
    break;
  }
  // The enum can hold any int, so the range test guards the array access. The initial index 2
  // sends 16; an index such as 6 leaves the key as the manager has it.
  if (dowel_ >= 0 && dowel_ < static_cast<int>(std::size(dowelSides))) m.set("dowel_sides", dowelSides[dowel_]);
}

}  // namespace voDMD
