#pragma once
// The layout stage of slices mode (fabUpdateLayout, stages.h) and the check
// of a placed part against the stock.

#include "kerfwork/base/vec.h"
#include "kerfwork/layout/layout_info.h"

#include <memory>
#include <vector>

namespace kerfwork {
class part_t;
}

namespace voDMA {

class FabPipeline;

// fabUpdateLayout(driver), the stage, declared in stages.h beside the driver's
// table of stages: lays every part of the slices out on sheets with the
// slicer's layout (kerfwork::slicer::layout_slices) on a fresh engine parameter
// set (general and slicing sets, then the shell's engine options,
// engine_options.h), keeps the last frame, leaves out of it (and marks) the
// parts that leave the stock and stores the frame in the driver's layout(),
// then appends the layout's errors to the pipeline's (slicing errors stay). A
// false result from the layout prints "LAYOUT FAILED" on the Fabrication
// channel. Every part of the slices carries at most one part_too_large_error_t
// afterwards, and only when it leaves the stock in the new layout. An exception
// of the layout (too many pages, a failed engine check) stores an empty layout
// and appends an exceptional error "part layout: <what>"; so does one thrown
// while the layout is stored (by a listener of its send). No std::exception
// leaves the stage, so none leaves through the slices' send that runs it.

// The placed outline (first polygon) is drawn at margin + position + R(angle
// degrees) (p - box.min), where printing puts it (margin: the page's offset on
// the stock sheet, (stock - page) / 2); true when one of its points lies
// outside [0, stock.x] x [0, stock.y] by more than zeLinear::epsilonTol.
// False for a placement without a part or a part without polygons.
// Cost: O(outline points).
bool partOutsideStock(const kerfwork::LayoutInfo& placement, const kerfwork::vec_t<2>& margin,
                      const kerfwork::vec_t<2>& stock);

// Drops the too-large marks an earlier layout left on `parts`, then takes every
// part that leaves the stock (partOutsideStock) out of `layout`, with one
// part_too_large_error_t on the part, and drops the sheets left empty: a plan
// never draws a part off its sheet, and holds only what fits. Both layout
// stages use it.
// Cost: O(placed outline points).
void leaveOutPartsOutsideStock(const std::vector<std::shared_ptr<kerfwork::part_t>>& parts, kerfwork::layout_t& layout,
                               const kerfwork::vec_t<2>& margin, const kerfwork::vec_t<2>& stock);

// `layout` (taken over) into the driver's layout(), in one modification that is
// sent.
void fabStoreLayout(FabPipeline* driver, kerfwork::layout_t& layout);

}  // namespace voDMA
