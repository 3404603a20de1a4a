#pragma once
// The layout stage of slices mode (fabUpdateLayout, stages.h) and the check
// of a placed part against the stock.
//
// fabUpdateLayout(driver): lays every part of the slices out on sheets with
// the slicer's layout (kerfwork::slicer::layout_slices) on a fresh engine
// parameter set (general and slicing sets, then the shell's engine options,
// engine_options.h), keeps the last frame, marks the parts that leave the stock
// and stores the frame in the driver's layout(), then appends the layout's
// errors to the pipeline's (slicing errors stay). A false result from the
// layout prints "LAYOUT FAILED" on the Fabrication channel. Every part of
// the slices carries at most one part_too_large_error_t afterwards, and only
// when it leaves the stock in the new layout. An exception of the layout (too
// many pages, a failed engine check) stores an empty layout and appends an
// exceptional error "part layout: <what>"; so does one thrown while the
// layout is stored (by a listener of its send). No std::exception leaves the
// stage, so none leaves through the slices' send that runs it.
//
// partOutsideStock(placement, margin, stock): the placed outline (first
// polygon) is drawn at margin + position + R(angle degrees) (p - box.min),
// where printing puts it (margin: the page's offset on the stock sheet,
// (stock - page) / 2); true when one of its points lies outside
// [0, stock.x] x [0, stock.y] by more than zeLinear::epsilonTol. False for a
// placement without a part or a part without polygons. O(outline points).
//
// markPartsOutsideStock(parts, layout, margin, stock): drops the too-large
// marks an earlier layout left on `parts`, then gives every part of `layout`
// that leaves the stock (partOutsideStock) one part_too_large_error_t.
// Both layout stages use it.
//
// fabStoreLayout(driver, layout): `layout` (taken over) into the driver's
// layout(), in one modification that is sent.

#include "kerfwork/base/vec.h"
#include "kerfwork/layout/layout_info.h"

#include <memory>
#include <vector>

namespace kerfwork {
class part_t;
}

namespace voDMA {

class FabPipeline;

bool partOutsideStock(const kerfwork::LayoutInfo& placement, const kerfwork::vec_t<2>& margin,
                      const kerfwork::vec_t<2>& stock);
void markPartsOutsideStock(const std::vector<std::shared_ptr<kerfwork::part_t>>& parts,
                           const kerfwork::layout_t& layout, const kerfwork::vec_t<2>& margin,
                           const kerfwork::vec_t<2>& stock);
void fabStoreLayout(FabPipeline* driver, kerfwork::layout_t& layout);

}  // namespace voDMA
