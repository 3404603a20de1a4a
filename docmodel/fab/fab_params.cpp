/*
 * Holds the stock and tool settings and turns them into the engine's general property set.
 * createPropManager declares the properties with default values and then overwrites some of them
 * with the stored settings, converted from the user's unit to inches. The resulting manager is the
 * kind that FabPanelParams::addProperties extends. A change of the stock depth also reaches the
 * slice parameters of the same object, through onModified.
 */
#include "docmodel/fab/fab_params.h"

#include "corekit/units.h"
#include "docmodel/core/clone_info.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_values.h"
#include "kerfwork/base/prop_manager.h"

namespace voDMD {

namespace {

using voSupport::Units::Length;
using voSupport::Units::LengthUnits;

const char* const pageHelpWidth =
    "if specified, sets the width of a 'page,' a smaller unit into\nwhich parts will be arranged, that will be "
    "tiled\nonto a piece of stock";
const char* const pageHelpHeight =
    "if specified, sets the height of a 'page,' a smaller unit into\nwhich parts will be arranged, that will be "
    "tiled\nonto a piece of stock";

// Exact comparison; anything else is taken as inches.
LengthUnits lengthUnitOf(std::string_view text)
{
  if (text == "mm") return voSupport::Units::Millimeters;
  if (text == "ft") return voSupport::Units::Feet;
  if (text == "cm") return voSupport::Units::Centimeters;
  return voSupport::Units::Inches;
}

// A length declaration of the general set: level, unit, optional lower bound
// of 0, marker and help text.
void describe(kerfwork::prop_t<double>& prop, int level, const std::string& unit, bool atLeastZero, bool marked,
              const char* help)
{
  prop.level = level;
  prop.set_unit(unit);
  if (atLeastZero) prop.set_min(0.0);
  if (marked) prop.set_advanced(true);
  if (help) prop.set_help(help);
}

}  // namespace

FabParams* FabParams::create(Creator& creator, voDMD::Object* owner) { return new FabParams(creator, owner); }

FabParams::FabParams(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) { bindValues(*this); }

FabParams::FabParams(Creator& creator, CloneInfo& info) : Attribute(creator, info)
{
  copyValues(*this, static_cast<const FabParams&>(*info.getOriginal()));
}

FabParams::~FabParams() = default;

void FabParams::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  declareValues(*this, serializer);
  serializer.endObject(this);
}

Attribute* FabParams::onClone(Creator& creator, CloneInfo& info) const { return new FabParams(creator, info); }

void FabParams::onModified(const Modification& modification)
{
  Attribute::onModified(modification);
  // Other changes are ignored, and without an owner there is no object in which to look for the
  // slice parameters.
  if (!modification.hasValue(&stockDepth) || !owner()) return;
  FabSliceParams* slices = owner()->findAttribute<FabSliceParams>();
  // The slice depth is compared and set in inches, so the stock depth is converted first: 6.35
  // with unit "mm" becomes 0.25.
  const double depth = toInches(stockDepth.get());
  // Raises the slice depth and never lowers it. A stock depth of 0.25 in lifts a slice depth of
  // 0.155 to 0.25 but leaves one of 0.5 alone, and thinner stock changes nothing. An object
  // without slice parameters is skipped.
  if (slices && depth > slices->sliceDepth.get()) slices->sliceDepth.set(depth);
}

std::shared_ptr<kerfwork::prop_manager> FabParams::createPropManager() const
{
  auto manager = std::make_shared<kerfwork::prop_manager>();
  // Declaration comes first, because setProperties supplies values only and leaves types, units,
  // bounds and help to this step.
  installProperties(*manager);
  setProperties(*manager);
  return manager;
}

void FabParams::installProperties(kerfwork::prop_manager& m) const
{
  using kerfwork::vec_t;
  const std::string unit = units.get().str();

  m.add_prop("prograname", "plystack", true);
  m.add_prop("output_dir", "", false);
  m.add_prop("filename", "", false)->level = 1;
  m.add_prop("scale", 1.0, true)->level = 2;
  auto dims = m.add_prop("dims", vec_t<3>(0.0, 0.0, 0.0), true);
  dims->level = 2;
  dims->set_unit(unit);
  m.add_prop("decimation", 0.0, true)->set_range(0.0, 1.0).level = 1;
  // The initial choice is the user's unit, whereas most other declarations start from fixed
  // defaults.
  m.add_enum_prop("units", {"in", "ft", "mm", "cm"}, units.get().asChar(), true)->level = 2;
  m.add_prop("unit_conversion", 72.0, true)->level = 1;
  m.add_prop("set_dims", vec_t<3>(-1.0, -1.0, -1.0), true);
  m.add_enum_prop("format", {"eps", "pdf", "dxf", "none"}, "eps", false)->level = 4;
  // No lower bound of 0 for the two page sizes, since it would exclude their default of -1.
  describe(*m.add_prop("page_width", -1.0, true), 4, unit, false, true, pageHelpWidth);
  describe(*m.add_prop("page_height", -1.0, true), 4, unit, false, true, pageHelpHeight);
  describe(*m.add_prop("part_offset", 0.0625, true), 4, "in", false, true,
           "sets the minimum distance of any part to the stock boundary, and half the minimum distance between "
           "parts");
  auto label = m.add_prop("is_label_parts", true, true);
  label->level = 4;
  label->set_help("label parts with part numbers in output");
  // Kerf, stock and tool lengths are declared in "in" whatever the user's unit is, because
  // setProperties converts them before setting them. Their defaults here are inches as well, and
  // the bound of 0 admits a kerf or tool diameter of zero.
  describe(*m.add_prop("kerf", 0.002, true), 3, "in", true, false,
           "full width of the cutting tool;\nall outputs are adjusted to accomodate");
  describe(*m.add_prop("stock_width", 48.0, true), 3, "in", true, false,
           "width of each piece of stock out of which the parts will be cut");
  describe(*m.add_prop("stock_height", 24.0, true), 3, "in", true, false,
           "height of each piece of stock out of which the parts will be cut");
  describe(*m.add_prop("stock_depth", 0.155, true), 3, "in", true, false,
           "depth of each piece of stock out of which the parts will be cut;\nmajor determining property for "
           "determination of slices");
  describe(*m.add_prop("tool_diameter", 0.0, true), 2, "in", true, true, "tool diameter)");
}

// Uses the unit stored in this attribute, so the same number means another length once the unit
// changes: 12 gives 12 with "in" and 144 with "ft".
double FabParams::toInches(double length) const { return toInches(length, units.get().view()); }

double FabParams::toInches(double length, std::string_view units)
{
  // Dividing by the exact count per inch keeps the lengths users give in
  // round millimetres round in inches (6.35 mm is 0.25 in, not a hair less).
  switch (lengthUnitOf(units)) {
  case voSupport::Units::Millimeters: return length / 25.4;
  case voSupport::Units::Centimeters: return length / 2.54;
  case voSupport::Units::Feet: return length * 12;
  // Inches and any unknown unit text end here, with the length unchanged.
  default: return length;
  }
}

void FabParams::setProperties(kerfwork::prop_manager& m) const
{
  // The engine computes in inches: the stored lengths are converted here, and
  // "unit_conversion" (points per engine length) keeps its 72.
  m.set("units", units.get().str());
  // Each length is converted on its own from the current unit; with "mm", a kerf of 0.254 is set
  // as 0.01.
  m.set("kerf", toInches(kerf.get()));
  m.set("tool_diameter", toInches(toolDiameter.get()));
  m.set("stock_width", toInches(stockWidth.get()));
  m.set("stock_height", toInches(stockHeight.get()));
  m.set("stock_depth", toInches(stockDepth.get()));
  // A margin of 5 mm expressed in inches, about 0.197, to match the converted stock sizes it is
  // subtracted from.
  const double margin = Length(Length(5.0, voSupport::Units::Millimeters), voSupport::Units::Inches).value();
  // The page is the stock less one margin on each of two opposite sides: stock 48 in wide gives a
  // page of about 47.61 in. This replaces the declared -1, so a manager from createPropManager
  // carries a page size derived from the stock.
  m.set("page_width", toInches(stockWidth.get()) - 2 * margin);
  m.set("page_height", toInches(stockHeight.get()) - 2 * margin);
}

}  // namespace voDMD
