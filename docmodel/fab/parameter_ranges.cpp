/*
 * Each outOfRange overload passes the values of one attribute in turn to a RangeCheck made for
 * that call, and returns what the check kept. A RangeCheck holds one optional finding; once it is
 * set, later checks leave it alone, so the order of the calls decides which value is told. Names
 * and range texts given here are copied into that finding, numbers being written by numberText.
 */
#include "docmodel/fab/parameter_ranges.h"

#include "corekit/units.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_materials.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_prep_params.h"
#include "docmodel/fab/fab_slice_params.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/geomkit/compact_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace voDMD {

// "%g" writes at most six significant digits, a sign and an exponent, which fits the 32
// characters: 0.1550001 comes out as "0.155".
std::string numberText(double v)
{
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

namespace {

// Checks values in order and keeps the first one out of range.
class RangeCheck {
public:
  void finite(const char* name, double v) { check(name, v, std::isfinite(v), "a finite number"); }
  void above0(const char* name, double v) { check(name, v, std::isfinite(v) && v > 0, "a number above 0"); }
  void atLeast0(const char* name, double v) { check(name, v, std::isfinite(v) && v >= 0, "a number of 0 or more"); }
  void pageSize(const char* name, double v)
  {
    // Compared exactly: -1 passes, while 0, -0.5 and NaN are out of range.
    check(name, v, v == -1 || (std::isfinite(v) && v > 0), "-1 (not given) or a number above 0");
  }
  void finiteList(const char* name, const std::vector<double>& list)
  {
    // finite() repeats the test that just failed, so it records the value; the return then ends
    // the walk at the first such element. An empty list passes.
    for (const double v : list)
      if (!std::isfinite(v)) return finite(name, v);
  }
  void finitePoints(const char* name, const std::vector<zeLinear::Point2>& points)
  {
    for (const zeLinear::Point2& p : points) {
      if (!std::isfinite(p.x)) return finite(name, p.x);
      if (!std::isfinite(p.y)) return finite(name, p.y);
    }
  }
  void finiteFrame(const char* name, const zeLinear::AffineMatrix& frame)
  {
    for (int i = 0; i < 12; ++i)
      if (!std::isfinite(frame[i])) return finite(name, frame[i]);
  }
  // A transform that flattens space (its axes, each taken at length 1, span
  // no volume) places the model on a plane, a line or a point, where nothing
  // is cut. Each axis is normalised first, so that the test is the same at
  // every scale.
  void invertible(const char* name, const zeLinear::AffineMatrix& frame)
  {
    // Call this after finiteFrame: flat() keeps an earlier finding, so a frame holding NaN is told
    // by that number and not as singular.
    zeLinear::Vector axes[3] = {frame.getX(), frame.getY(), frame.getZ()};
    for (zeLinear::Vector& a : axes) {
      // hypot does not overflow on the squares: an axis of (1e200, 0, 0) still gets length 1e200.
      const double length = std::hypot(a.x, a.y, a.z);
      // A zero axis has no direction to normalise and would divide by 0. Written as a negation so
      // that a NaN length also ends here.
      if (!(length > 0)) return flat(name);
      a = {a.x / length, a.y / length, a.z / length};
    }
    const zeLinear::Vector &x = axes[0], &y = axes[1], &z = axes[2];
    // The triple product of unit axes: 1 or -1 when they are at right angles (a mirroring
    // transform passes through fabs), 0 when they lie in one plane, as (1, 0, 0), (0, 1, 0) and
    // (1, 1, 0) do. A uniform scale of 0.001 gives 1 here; without the normalising it would give
    // 1e-9 and count as flat.
    const double volume = x.x * (y.y * z.z - y.z * z.y) - x.y * (y.x * z.z - y.z * z.x) + x.z * (y.x * z.y - y.y * z.x);
    if (!(std::fabs(volume) > 1e-9)) flat(name);
  }
  // Whole numbers are told as whole numbers ("2147483648", not "2.14748e+09").
  void oneOf(const char* name, long long v, long long first, long long last, const char* range)
  {
    // Both ends are inclusive.
    if (!found_ && !(v >= first && v <= last)) found_ = ValueOutOfRange{name, std::to_string(v), range};
  }
  void lengthUnit(const char* name, int v)
  {
    // The bound follows numLengthUnits but the text spells out its numbers, so a change to the
    // units must change both.
    oneOf(name, v, 0, voSupport::Units::numLengthUnits - 1, "a unit of length (0 to 8)");
  }
  // A text told in quotes, so that an empty one shows.
  void oneOfTexts(const char* name, const std::string& v, const std::vector<std::string>& texts, const char* range)
  {
    // The match is exact and case counts: "MM" is not "mm".
    if (!found_ && std::find(texts.begin(), texts.end(), v) == texts.end())
      found_ = ValueOutOfRange{name, "'" + v + "'", range};
  }
  // A frame axis the slicer and the slice positions both read as a
  // direction: of length 1, and at right angles to `across` when given.
  // Positions are measured along the axis as stored while the slicer
  // normalises it, so any other length would put the slices elsewhere.
  void direction(const char* name, const zeLinear::Vector& v, const zeLinear::Vector* across, const char* range)
  {
    // Applied to the squared length, so it allows about half as much on the length itself:
    // 1.000001 squares to about 1.000002 and is refused.
    constexpr double tolerance = 1e-6;
    const bool unit = std::fabs(v.x * v.x + v.y * v.y + v.z * v.z - 1) <= tolerance;
    // With both vectors of length 1 this is the cosine of the angle between them, so the tolerance
    // lets it stray from a right angle by about a millionth of a radian.
    const bool square = !across || std::fabs(v.x * across->x + v.y * across->y + v.z * across->z) <= tolerance;
    if (found_ || (unit && square)) return;
    found_ = ValueOutOfRange{name, "(" + numberText(v.x) + ", " + numberText(v.y) + ", " + numberText(v.z) + ")",
                             range};
  }

  // Points of single precision, as meshes keep them: each coordinate, and
  // each carried by `toWorld` (double precision, then single again, as the
  // prepared mesh is made), finite.
  void meshPoints(const char* name, const char* placedName, const zeGeom::CompactMesh& mesh,
                  const zeLinear::AffineMatrix& toWorld)
  {
    const zeLinear::PointFlt* points = mesh.getVertices();
    // The test of found_ also skips the whole mesh when the transform has already been found out
    // of range.
    for (int i = 0; i < mesh.numVertices() && !found_; ++i) {
      const zeLinear::PointFlt& p = points[i];
      for (const float v : {p.x, p.y, p.z})
        if (!std::isfinite(v)) return finite(name, v);
      const zeLinear::Point world = p.toPoint() * toWorld;
      // The limit is the largest float, not the largest double: a coordinate placed at 1e39 is
      // finite here but would not be in single precision. It is told as "1e+39"; an infinite or
      // NaN one is told as "inf", whatever its sign.
      for (const double v : {world.x, world.y, world.z})
        if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
          return check(placedName, std::isfinite(v) ? v : std::numeric_limits<double>::infinity(), false,
                       "a finite number");
    }
  }

  const std::optional<ValueOutOfRange>& result() const { return found_; }

private:
  void flat(const char* name)
  {
    if (!found_) found_ = ValueOutOfRange{name, "singular (it flattens the model)", "an invertible transform"};
  }
  // The caller decides inRange, which lets meshPoints report a finite number as out of range.
  void check(const char* name, double v, bool inRange, const char* range)
  {
    if (!found_ && !inRange) found_ = ValueOutOfRange{name, numberText(v), range};
  }

  // Set at most once; each writer tests it first.
  std::optional<ValueOutOfRange> found_;
};

}  // namespace

std::optional<ValueOutOfRange> outOfRange(const FabParams& general)
{
  RangeCheck c;
  c.oneOfTexts("length unit", general.units.get().str(), {"in", "mm", "cm", "ft"}, "one of in, mm, cm and ft");
  c.atLeast0("kerf", general.kerf.get());
  c.atLeast0("tool diameter", general.toolDiameter.get());
  c.above0("stock width", general.stockWidth.get());
  c.above0("stock height", general.stockHeight.get());
  c.above0("stock depth", general.stockDepth.get());
  c.pageSize("page width", general.pageWidth.get());
  c.pageSize("page height", general.pageHeight.get());
  return c.result();
}

std::optional<ValueOutOfRange> outOfRange(const FabPipeline& pipeline)
{
  RangeCheck c;
  c.lengthUnit("model unit", pipeline.modelUnits().get());
  c.lengthUnit("stock unit", pipeline.stockUnits().get());
  c.lengthUnit("kerf unit", pipeline.kerfUnits().get());
  c.lengthUnit("tool diameter unit", pipeline.toolDiameterUnits().get());
  c.lengthUnit("joint unit", pipeline.jointUnits().get());
  // originalSize fills all three. They share one name, so the message gives the extent but not its
  // axis; 0 passes, as for a flat model.
  double x = 0, y = 0, z = 0;
  pipeline.originalSize(x, y, z);
  for (const double extent : {x, y, z}) c.atLeast0("model size", extent);
  return c.result();
}

std::optional<ValueOutOfRange> outOfRange(const Mesh& model)
{
  RangeCheck c;
  // Stays in use when the model has no owner or the owner has no Transform; the points are then
  // tested where they are.
  zeLinear::AffineMatrix toWorld(1.0);
  if (const auto* transform = model.owner() ? model.owner()->findAttribute<Transform>() : nullptr) {
    toWorld = transform->getObjToWorld();
    c.finiteFrame("model transform", toWorld);
    c.invertible("model transform", toWorld);
  }
  // A model without sub-meshes, or with a null first one, is judged by its transform alone.
  if (model.numSubMeshes() > 0 && model.getSubMesh(0))
    c.meshPoints("model mesh point", "model mesh point placed by the model transform", *model.getSubMesh(0), toWorld);
  return c.result();
}

std::optional<ValueOutOfRange> outOfRange(const FabPrepParams& preparation)
{
  RangeCheck c;
  // The upper end is the largest int, so 2147483648 is out of range although the text names only
  // the lower end.
  c.oneOf("decimation target", preparation.decimationTarget.get(), 0, std::numeric_limits<int>::max(),
          "a count of 0 or more");
  return c.result();
}

std::optional<ValueOutOfRange> outOfRange(const FabSliceParams& slicing)
{
  RangeCheck c;
  // Comes before the direction tests, so an axis holding NaN is told as the frame's number and not
  // as a wrong direction.
  c.finiteFrame("slice frame", slicing.frame.get());
  // Kept in a variable because the up vector's test below takes its address.
  const zeLinear::Vector normal = slicing.frame.get().getZ();
  c.direction("slice normal", normal, nullptr, "a direction of length 1");
  c.direction("slice up vector", slicing.frame.get().getY(), &normal,
              "a direction of length 1 at right angles to the slice normal");
  c.atLeast0("filter area", slicing.filterArea.get());
  c.finite("stored limit", slicing.storedLimit.get());
  c.finite("slice offset", slicing.sliceOffset.get());
  c.above0("slice depth", slicing.sliceDepth.get());
  c.finite("notch smoothing factor", slicing.notchSmoothFactor.get());
  c.finite("notch smoothing angle", slicing.notchSmoothAngle.get());
  c.atLeast0("dowel diameter", slicing.dowelDiameter.get());
  c.finite("dowel area tolerance", slicing.dowelAreaTolerance.get());
  c.finite("dowel border tolerance", slicing.dowelBorderTolerance.get());
  c.atLeast0("biscuit diameter", slicing.biscuitDiameter.get());
  c.finiteList("first slice positions", slicing.primaryDepths.get());
  c.finiteList("second slice positions", slicing.secondaryDepths.get());
  c.finitePoints("spline points", slicing.splinePoints.get());
  // Here and for the notch relief the bounds are enumerators while the text gives numbers: a value
  // added past the last one needs both changed.
  c.oneOf("slicing mode", slicing.mode(), FabSliceParams::None, FabSliceParams::RadialPath, "one of 0 to 4");
  c.oneOf("slice distribution", slicing.distribution(), 0, 3, "one of 0 to 3");
  c.oneOf("notch relief", slicing.relief(), FabSliceParams::Square, FabSliceParams::Tee, "one of 0 to 3");
  c.oneOf("dowel kind", slicing.dowel(), 0, 5, "one of 0 to 5");
  return c.result();
}

std::optional<ValueOutOfRange> outOfRange(const FabPanelParams& panels)
{
  RangeCheck c;
  // 6 is in range: a document where no panel mode was chosen yet passes.
  c.oneOf("panel mode", panels.mode(), 0, 6, "one of 0 to 6 (6: none chosen)");
  c.oneOf("panel cost type", panels.costType.get(), 0, 2,
          "0 (perimeter), 1 (convexity) or 2 (compactness)");
  c.oneOf("joint type", panels.jointType.get(), FabPanelParams::Diamond, FabPanelParams::Tongue, "one of 0 to 9");
  c.finite("hole radius", panels.holeRadius.get());
  c.atLeast0("tick radius", panels.tickRadius.get());
  // The list holds pointers, so no member is copied. The first pair fixes the type of the others,
  // so a member of another type needs its own call. These may be negative; they need only be
  // finite.
  for (const auto& [name, value] : {std::pair{"seam tooth radius", &panels.seamToothRadius}, {"seam radius", &panels.seamRadius},
                                    {"seam outer tooth scale", &panels.seamOuterToothScale},
                                    {"joint spacing", &panels.jointSpacing},
                                    {"seam tick spacing", &panels.seamTickSpacing},
                                    {"multitab fraction", &panels.multitabFraction}})
    c.finite(name, value->get());
  return c.result();
}

std::optional<ValueOutOfRange> outOfRange(const FabAssembly& assembly)
{
  const ze::vector<zeString::CString> names = fabGetMaterialNames();
  std::vector<std::string> texts;
  std::string range = "one of the materials";
  // The texts to match and the message are built together, giving "one of the materials A B" for
  // names A and B.
  for (const zeString::CString& name : names) {
    texts.push_back(name.str());
    range += " " + name.str();
  }
  // Without this return an empty list would match nothing and refuse every name.
  if (texts.empty()) return std::nullopt;
  RangeCheck c;
  // range need only outlive this call, since the finding keeps its own copy.
  c.oneOfTexts("material", assembly.materialName().str(), texts, range.c_str());
  return c.result();
}

}  // namespace voDMD
