/*
 * Compares kerf and slice positions with the stock thickness and words the refusal.
 * conflictWithStock picks the rules that apply to the slicing mode and converts units for the
 * position rule; an empty text from a rule means it is kept, and the first other text is returned
 * with its subject put in front.
 */
#include "docmodel/fab/stock_rules.h"

#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/parameter_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace voDMD {

std::string kerfAboveHalfStock(double kerf, double thickness, std::string_view unit)
{
  // A kerf of exactly half passes. With kerf 2 and thickness 3 the notch is drawn 1.5 wide and cut
  // 3.5.
  if (!(kerf > thickness / 2)) return "";
  const std::string u = " " + std::string(unit);
  return numberText(kerf) + u + " is more than half the stock thickness " + numberText(thickness) + u +
         ": notches are drawn the kerf narrower than the stock and at least half as wide as it, so they would be cut " +
         numberText(thickness / 2 + kerf) + u + " wide; use a kerf of at most " + numberText(thickness / 2) + u +
         " or thicker stock";
}

std::string slicesBelowStock(std::vector<double> positions, double thickness, double toUnit, std::string_view unit)
{
  if (positions.size() < 2) return "";
  std::sort(positions.begin(), positions.end());
  double gap = positions[1] - positions[0];
  for (std::size_t i = 2; i < positions.size(); ++i) gap = std::min(gap, positions[i] - positions[i - 1]);
  if (!(gap < thickness * (1 - 1e-9))) return "";
  const double count = static_cast<double>(positions.size());
  // Takes gap times count as the room to share: 12 slices 0.1 apart in stock of 0.25 give 4.8, so
  // 4. The small factor keeps a quotient just under a whole number from losing a slice, and
  // duplicates (gap 0) still give 1.
  const int most = std::max(1, static_cast<int>(std::floor(gap * count / thickness * (1 + 1e-9))));
  const std::string u(unit);
  char text[400];
  std::snprintf(text, sizeof text,
                "%.0f slices of one family would be %.4g %s apart, below the stock thickness (%g %s): neighbouring "
                "slices would stand in each other's wood; at most %d %s in that family keep them apart",
                count, gap * toUnit, u.c_str(), thickness * toUnit, u.c_str(), most, most == 1 ? "slice" : "slices");
  return text;
}

std::optional<std::string> conflictWithStock(const FabParams& general, const FabSliceParams& slicing)
{
  const std::string unit = general.units.get().str();
  // Kerf and stock depth are both in the document's unit, so neither is converted.
  if (slicing.isInterlockedMode())
    if (std::string reason = kerfAboveHalfStock(general.kerf.get(), general.stockDepth.get(), unit); !reason.empty())
      return "kerf " + reason;
  if (!slicing.isLinearPath() && !slicing.isRadialPath()) return std::nullopt;
  // Positions are kept in inches, the stock in the document's unit.
  const double thickness = general.toInches(general.stockDepth.get());
  // Units per inch: 25.4 for a document in mm.
  const double toUnit = 1 / general.toInches(1.0);
  std::string reason = slicesBelowStock(slicing.primaryDepths.get(), thickness, toUnit, unit);
  if (reason.empty() && slicing.isLinearPath())
    reason = slicesBelowStock(slicing.secondaryDepths.get(), thickness, toUnit, unit);
  if (reason.empty()) return std::nullopt;
  return "slice positions: " + reason;
}

}  // namespace voDMD
