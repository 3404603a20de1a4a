#pragma once
// The assembly order of slices mode: in which order the user puts the parts
// together. fabUpdateAssembly (stages.h) stores it in the driver's
// assembly() through a modification with reason 1 (parts replaced). A
// std::exception while it arranges or stores the order (a listener of the
// send included) is appended to the pipeline's errors as "assembly error:
// <what>", the order then as it was; none leaves the stage.
//
// fabArrangeAssembly(slices, out, mode) appends one voDMD::AssembledPart per
// part of the slices to `out`, each part exactly once; part numbers run over
// all slices in slice order, then part order, from 0.
// - Stacked (mode 1): slice order, empty-waffle counts 0.
// - Interlocked (any other mode): every part starts with its count of
//   interlocking partners (part_t::neighbors). Repeatedly the part with the
//   most open partners comes next, then its unplaced partners: in mode 2
//   gathered and ordered by slice (lower slice index first, within a slice
//   the larger open count first); in the other modes each partner straight
//   after it, and a partner on the second axis ("Y") is followed at once by
//   its own unplaced partners in slice order. Parts without partners come
//   last. Every sort is stable, so equal inputs give equal orders.
// Partners that are gone or are not parts of the slices are skipped.
// Cost: O(P^2 log P) for P parts in the worst case (one sort per round).

#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_slice_params.h"

namespace voDMD {
class FabSlices;
}

namespace voDMA {

void fabArrangeAssembly(voDMD::FabSlices* slices, voDMD::FabAssembly::Parts& out, voDMD::FabSliceParams::Mode mode);

}  // namespace voDMA
