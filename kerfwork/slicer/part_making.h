#pragma once
// Part making: slices to finished parts. In order, over all slices: the area
// filter (or, with a page budget, the check of the total part area against
// the pages; without one, stacked slices drop their pieces below the cut
// floor and loops of no area here (part_checks.h, parts named afresh), every
// construction again after splitting and at the end, after the slots of
// biscuits and dowels and the kerf compensation, and the log says "DROPPED
// <n> PIECES with area < <crumb>" and "DROPPED <n> PIECES narrower than
// <width>" once each), notching (interlocked), splitting (`split_large_parts`), the
// thinness check, the outlines of the next layer and the biscuits or dowel
// holes (stacked), the dowel pieces, the labels, and finally every part
// collected into one list, with one parted_at_necks_error_t naming the parts
// that the slices parted at necks (slice_t::parted_at_necks) still on them. Each phase runs guarded: an exception becomes one
// exceptional_error_t "<context>: <what>" and make_parts returns false at
// once, leaving later phases unrun; but without a budget a part whose split
// is refused stays whole, its refusal one "splitting error: <what>", and the
// phases go on (the layout leaves it off the sheets as too large). Splitting
// runs slice by slice on all cores (parallel_for.h), with the parts, errors
// and log of one thread.

#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/mesh/mesh.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <vector>

namespace kerfwork::slicer {

// Phases and their contexts: "filtering error" (prints "filtering",
// "FILTERED OUT <n> PARTS with area < <filter_area>"), "notching error"
// (when `is_waffle`; prints "notching"), "splitting error" (when
// `split_large_parts`), and without a budget "thinness check error" (when
// `is_check_thinness`, parts without errors only; prints "checking thinness"
// and "checking thinness - done"), "outline error" (stacked, `is_outline`;
// prints "outlining"), "biscuit error" (stacked, `biscuit`; fills
// `biscuits`), then "dowel error" (`do_dowels` with `dowel_sides` 12, 13 or
// 14: appends the dowel slice), "kerf compensation error" (stacked, without
// a budget, `kerf` above 0: compensate_kerf over the slices and the
// biscuits; the splitting then cuts without the kerf, for a page the kerf
// smaller) and "labeling error" (without a budget and with
// `is_label_parts`, per slice; labels no smaller than
// smallest_label_size(`stock_depth`), their room searched for every part on
// all cores and the labels put on in order; the parts left without one are
// named in one unlabelled_parts_error_t). Parts go to `all_parts` slice by slice;
// a labeling failure leaves those of the slices before. With budget > 0:
// too_many_pages_t when page width x height x budget is below the parts'
// total area (uncaught), and no filter, thinness check, outlines, biscuits
// or labels. `mesh` is held for the call only.
// Kerf compensation of stacked parts: every cut line of every part (and
// biscuit) moved kerf / 2 into the side cut away (part_t::offset_polygons),
// so a cut `kerf` wide leaves outlines, holes, split connectors and their
// sockets at their size; a biscuit slot or dowel hole, made the kerf wider
// than its piece, comes out so; the spikes of no width the offset leaves (a
// channel a cut wide closes to one) go. Interlocked parts are not passed through it:
// their notches carry the kerf themselves and their outlines stay as the
// model gives them. Costs the Booleans of one offset per part.
void compensate_kerf(const std::vector<std::shared_ptr<slice_t>>& slices,
                     const std::vector<std::shared_ptr<part_t>>& biscuits, double kerf);

bool make_parts(const std::shared_ptr<mesh_t>& mesh, prop_manager& props, std::vector<std::shared_ptr<slice_t>>& slices,
                std::vector<std::shared_ptr<part_t>>& biscuits, std::vector<std::shared_ptr<part_t>>& all_parts,
                errors_t& errors, int budget);

}  // namespace kerfwork::slicer
