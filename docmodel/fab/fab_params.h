#pragma once
// voDMD::FabParams: the general fabrication parameters of a pipeline object
// (its last attribute): the unit of the stored lengths, the stock sheet, the
// cutting tool and the page size, and the engine property manager built
// from them before every computation.
//
// Values (voDMD::Value, each set through its own voDMD::TypedMod<FabParams>
// when no modification is given): units "in" (one of "in", "mm", "ft",
// "cm"), kerf 0, toolDiameter 0, stockWidth 16, stockHeight 12, stockDepth
// 0.155, pageWidth -1 and pageHeight -1 (-1: not specified). Lengths are in
// `units`, the unit of the run; everything else of the pipeline is in
// inches. Undo restores all of them. Stored values are not validated here;
// the engine's ranges clamp what they must.
//
// createPropManager(): a new manager holding the general engine set (19
// declarations with their defaults, levels, ranges, units, markers and help
// texts), then overwritten from the values: "units", and in inches, the
// engine's length, "kerf", "tool_diameter", the three stock sizes, and
// "page_width"/"page_height" = stock size less 5 mm on every side.
// "unit_conversion" keeps 72, PostScript points per inch. The stored page
// sizes never reach the engine. A `units` text that is none of the four
// counts as inches; the "units" choice property, declared with it as
// default, refuses to set it with a line on standard output. The manager
// belongs to the caller and
// does not follow later changes of the attribute. Throws only what the
// manager throws (std::bad_alloc).
//
// Stock depth and slice depth: when a delivered modification carries
// stockDepth and the owner's voDMD::FabSliceParams has a smaller sliceDepth
// (inches, as every slicing length), the slice depth is raised to the stock
// depth in inches by a modification of its own,
// sent inside this delivery (the slice parameters apply the same rule from
// their side).

#include "docmodel/fab/fab_packets.h"
#include "docmodel/core/attribute.h"
#include "docmodel/core/value.h"
#include "platform/basekit/cstring.h"

#include <memory>
#include <string_view>
#include <tuple>

namespace kerfwork {
class prop_manager;
}

namespace voDMD {

class FabParams : public Attribute {
public:
  static FabParams* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabParams(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

  Value<zeString::CString> units{"in"};
  Value<double> kerf{0.0};
  Value<double> toolDiameter{0.0};
  Value<double> stockWidth{16.0};
  Value<double> stockHeight{12.0};
  Value<double> stockDepth{0.155};
  Value<double> pageWidth{-1.0};
  Value<double> pageHeight{-1.0};
  // True when the model's placement and the slicing positions of the
  // document are inches, the pipeline's unit: always for a document of this
  // version. A file written before (its packet without the chunk) reads
  // false: its lengths were in `units`, and the pipeline converts them when
  // the document is restored (pipeline_restore.h).
  Value<bool> lengthsInInches{true};

  // The values in the order undo declares them.
  template <class Self>
  static auto valueList(Self& a)
  {
    return std::tie(a.units, a.kerf, a.stockWidth, a.stockHeight, a.stockDepth, a.pageWidth, a.pageHeight,
                    a.toolDiameter, a.lengthsInInches);
  }

  std::shared_ptr<kerfwork::prop_manager> createPropManager() const;
  // A length in `units` (the attribute's, or the one given) in inches, the
  // engine's unit: divided by 25.4 (mm) or 2.54 (cm), times 12 (ft), as it
  // is for "in" and for a text that is none of the four.
  double toInches(double length) const;
  static double toInches(double length, std::string_view units);

protected:
  FabParams(Creator& creator, voDMD::Object* owner);
  FabParams(Creator& creator, CloneInfo& info);
  ~FabParams() override;

  void onTransact(voTXN::Serializer& serializer) override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
  void onModified(const Modification& modification) override;

private:
  void installProperties(kerfwork::prop_manager& manager) const;
  void setProperties(kerfwork::prop_manager& manager) const;
};

}  // namespace voDMD
