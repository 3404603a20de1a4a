#pragma once
// voDMD::FabPanelParams: the user's panelling choices (fourth attribute of a
// pipeline object), and their bridge to the paneler's engine parameters.
//
// Values (voDMD::Value, each set through its own
// voDMD::TypedMod<FabPanelParams> when no modification is given), defaults
// in brackets: costType (0; 1 convexity, 2 compactness, else perimeter),
// symmetric (false), jointType (0, a JointTypes), holeRadius (0.0625),
// tickRadius (0.0625), seamToothRadius (0.1), seamRadius (0.1),
// seamOuterToothScale (0.1), jointSpacing (1), seamTickSpacing (1),
// multitabFraction (0.45), perforate (false). The panel mode (6 = no
// panelling chosen) is a plain integer set only inside a live modification
// (asserted) with undo. A clone copies every value and the mode.
//
// addProperties(manager): on a manager that holds the general set, declares
// the paneler's set and then the panel joinery's set
// (kerfwork::paneler::add_properties, kerfwork::panel_joinery::add_properties),
// then sets "symmetric", the two cost flags, "joinery" (the kind's name; an
// empty name for a jointType outside 0..9, which the engine's choice
// property refuses, keeping its value), the eight lengths and fractions,
// "is_use_tick_radius", "perforate", and the fixed "perforation_spacing" 0.5
// and "perforation_fraction" 0.2. Throws the manager's kerfwork::data_error
// for a declaration that disagrees with an earlier one.

#include "docmodel/fab/fab_packets.h"
#include "docmodel/core/attribute.h"
#include "docmodel/core/value.h"

#include <memory>
#include <string>
#include <tuple>

namespace kerfwork {
class prop_manager;
}

namespace voDMD {

class FabPanelParams : public Attribute {
public:
  enum JointTypes : int { Diamond, Gear, Laced, Multitab, Puzzle, Rivet, Seam, Tab, Ticked, Tongue };
  // Only 6 (the initial value) has a meaning here.
  enum Mode : int {};

  static FabPanelParams* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabPanelParams(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

  Value<int> costType{0};
  Value<bool> symmetric{false};
  Value<int> jointType{Diamond};
  Value<double> holeRadius{0.0625};
  Value<double> tickRadius{0.0625};
  Value<double> seamToothRadius{0.1};
  Value<double> seamRadius{0.1};
  Value<double> seamOuterToothScale{0.1};
  Value<double> jointSpacing{1.0};
  Value<double> seamTickSpacing{1.0};
  Value<double> multitabFraction{0.45};
  Value<bool> perforate{false};

  // In the order undo declares them (after the mode).
  template <class Self>
  static auto valueList(Self& a)
  {
    return std::tie(a.costType, a.symmetric, a.jointType, a.holeRadius, a.tickRadius, a.seamToothRadius,
                    a.seamRadius, a.seamOuterToothScale, a.jointSpacing, a.seamTickSpacing, a.multitabFraction,
                    a.perforate);
  }

  Mode mode() const noexcept { return mode_; }
  void setMode(Mode mode);

  // The engine name of a joinery kind; empty outside 0..9.
  static std::string jointTypeToString(JointTypes type);
  // True for diamond, multitab, tab and tongue.
  static bool enableTickRadiusFlag(JointTypes type);

  void addProperties(const std::shared_ptr<kerfwork::prop_manager>& manager) const;
  void installProperties(kerfwork::prop_manager& manager) const;
  void setProperties(kerfwork::prop_manager& manager) const;

protected:
  FabPanelParams(Creator& creator, voDMD::Object* owner);
  FabPanelParams(Creator& creator, CloneInfo& info);
  ~FabPanelParams() override;

  void onTransact(voTXN::Serializer& serializer) override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;

private:
  Mode mode_{6};
};

}  // namespace voDMD
