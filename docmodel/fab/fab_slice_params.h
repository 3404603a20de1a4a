#pragma once
// voDMD::FabSliceParams: everything the user chooses about slicing (third
// attribute of a pipeline object), and its bridge to the slicer's engine
// parameters.

#include "docmodel/fab/fab_packets.h"
#include "docmodel/core/attribute.h"
#include "docmodel/core/value.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/point.h"

#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace kerfwork {
class prop_manager;
}

namespace voDMD {

class FabParams;

// Values (voDMD::Value, each set through its own
// voDMD::TypedMod<FabSliceParams> when no modification is given), defaults
// in brackets: frame (identity; z axis the slice normal, y axis the up
// vector, translation the radial centre and primary-plane origin),
// splitLargeParts (false), checkThinness (false), outline (true),
// filterArea (0), storedLimit (largest double; kept, never passed on),
// sliceOffset (0), sliceDepth (0.6), notchSmoothFactor (0.1),
// notchSmoothAngle (45), doDowels (false), dowelDiameter (0.25),
// dowelAreaTolerance (1.1), dowelBorderTolerance (0.01), biscuitDiameter
// (0.045), primaryDepths, secondaryDepths (empty, kept in the user's order),
// splinePoints (empty; relative to the frame's origin, primary_plane.h).
// Four plain integers, set only inside a live modification of the attribute
// (asserted) with undo: mode (0), distribution (1), relief (0), dowel (2).
// A clone copies every member.
//
// Lengths are inches, the pipeline's own unit, whatever the unit of the
// general parameters (voDMD::FabParams::units).
//
// Spacing rule: a delivered modification carrying sliceDepth below the
// owner's voDMD::FabParams::stockDepth (in inches) raises it to the stock
// depth through a modification of its own; equal or larger depths stay.
class FabSliceParams : public Attribute {
public:
  enum Mode : int { None = 0, Stacked = 1, LinearPath = 2, SplinePath = 3, RadialPath = 4 };
  enum Relief : int { Square = 0, Horizontal = 1, Vertical = 2, Tee = 3 };
  // Dowel shape index 0..5 (see addProperties).
  enum Dowel : int {};
  // Interpreted by the shell only.
  enum Distribution : int {};

  static FabSliceParams* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabSliceParams(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

  Value<zeLinear::AffineMatrix> frame{zeLinear::AffineMatrix()};
  Value<bool> splitLargeParts{false};
  Value<bool> checkThinness{false};
  Value<bool> outline{true};
  Value<double> filterArea{0.0};
  Value<double> storedLimit{std::numeric_limits<double>::max()};
  Value<double> sliceOffset{0.0};
  Value<double> sliceDepth{0.6};
  Value<double> notchSmoothFactor{0.1};
  Value<double> notchSmoothAngle{45.0};
  Value<bool> doDowels{false};
  Value<double> dowelDiameter{0.25};
  Value<double> dowelAreaTolerance{1.1};
  Value<double> dowelBorderTolerance{0.01};
  Value<double> biscuitDiameter{0.045};
  Value<std::vector<double>> primaryDepths;
  Value<std::vector<double>> secondaryDepths;
  Value<std::vector<zeLinear::Point2>> splinePoints;

  template <class Self>
  static auto valueList(Self& a)
  {
    return std::tie(a.frame, a.splitLargeParts, a.checkThinness, a.outline, a.filterArea, a.storedLimit,
                    a.sliceOffset, a.sliceDepth, a.notchSmoothFactor, a.notchSmoothAngle, a.doDowels,
                    a.dowelDiameter, a.dowelAreaTolerance, a.dowelBorderTolerance, a.biscuitDiameter,
                    a.primaryDepths, a.secondaryDepths, a.splinePoints);
  }

  Mode mode() const noexcept { return mode_; }
  void setMode(Mode mode);
  Distribution distribution() const noexcept { return distribution_; }
  void setDistribution(Distribution distribution);
  Relief relief() const noexcept { return relief_; }
  void setRelief(Relief relief);
  Dowel dowel() const noexcept { return dowel_; }
  void setDowel(Dowel dowel);

  bool isStackedMode() const noexcept { return mode_ == Stacked; }
  bool isInterlockedMode() const noexcept { return mode_ == LinearPath || mode_ == SplinePath || mode_ == RadialPath; }
  bool isLinearPath() const noexcept { return mode_ == LinearPath; }
  bool isSplinePath() const noexcept { return mode_ == SplinePath; }
  bool isRadialPath() const noexcept { return mode_ == RadialPath; }
  bool isSquareRelief() const noexcept { return relief_ == Square; }
  bool isHorizontalRelief() const noexcept { return relief_ == Horizontal; }
  bool isVerticalRelief() const noexcept { return relief_ == Vertical; }
  bool isTeeRelief() const noexcept { return relief_ == Tee; }

  // On a manager that already holds the general set
  // (voDMD::FabParams::createPropManager), declares the slicer's own set and
  // eight further keys, then sets the engine keys from the members: the slice
  // normal and up vector, "is_waffle" (interlocked modes), "split_large_parts"
  // (always true outside the interlocked modes), the filters, notch, biscuit
  // and dowel values, "min_point_spacing" (0.02 for a square relief with no
  // tool diameter, else 0), by mode the depth lists (sorted copies, interlocked
  // modes), "slice_depth" (stacked: the manager's "stock_depth"; straight path:
  // sliceDepth), "spline_points" (stored points plus computePlaneOffset(frame))
  // or the radial centre, count and offset, then the dogbone angle and length
  // of the relief and the dowel's "dowel_sides" code (index 0..5 to 4, 6, 16,
  // 12, 13, 14; any other index sets nothing).
  // Throws the manager's kerfwork::data_error for a key the manager lacks or
  // holds with another type or default, and kerfwork::data_error when the owner
  // holds no voDMD::FabParams.
  void addProperties(const std::shared_ptr<kerfwork::prop_manager>& manager) const;

protected:
  FabSliceParams(Creator& creator, voDMD::Object* owner);
  FabSliceParams(Creator& creator, CloneInfo& info);
  ~FabSliceParams() override;

  void onTransact(voTXN::Serializer& serializer) override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
  void onModified(const Modification& modification) override;

private:
  // The integer setters: inside a live modification, with undo.
  template <class T>
  void assign(T& member, T value);
  const FabParams& general() const;
  void installProperties(kerfwork::prop_manager& manager) const;
  void setProperties(kerfwork::prop_manager& manager) const;

  Mode mode_ = None;
  Distribution distribution_{1};
  Relief relief_ = Square;
  Dowel dowel_{2};
};

}  // namespace voDMD
