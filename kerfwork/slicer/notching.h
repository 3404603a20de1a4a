#pragma once
// Notching of interlocked slices. Where a part of one slice family crosses a
// part of the other, each is slotted over half of their overlap along the
// line where the two planes meet, from opposite ends, so the two slide into
// each other and end flush. Each notch is labelled with the number of the
// crossing slice; every joint goes into the partner graph, whose connectivity
// check reports a model that would fall apart. Parts that cannot be notched
// cleanly get an error of their own and the run goes on.

#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <utility>
#include <vector>

namespace kerfwork::slicer {

// The line where slice2's plane cuts slice1's, in slice1's 2-D coordinates:
// (base, axis) with axis the 2-D image of the unit direction d and base the
// line's point nearest the slice origin. Fails the engine assertions
// "abs(dot(slice1->frame.transpose().xy().transpose()*base +
// slice1->depth*slice1->normal(), slice2->normal()) - slice2->depth) < 1e-8"
// and "abs(dot(base,axis)) <= 1e-10*len(base)" when the planes do not cross
// along d.
std::pair<vec_t<2>, vec_t<2>> notch_base_and_axis(const slice_t& slice1, const slice_t& slice2, const vec_t<3>& d);

// Notches every pair of crossing slices in list order (pairs whose normals
// are within |n_i x n_j|^2 < 1e-4 are parallel and skipped). Reads
// `radial_slices`, `stock_depth`, `kerf` (at most stock_depth / 2),
// `notch_smooth_factor`, `notch_smooth_angle`, `dogbone_angle`,
// `dogbone_length`, `max_label_size`, `tool_diameter`, `filter_area` and
// `flipped_parts` (parts so named get their flipped flag).
//
// A pair of crossing parts is notched from the ends their flips ask for,
// unless a slot would open into a hole of either part there and not at the
// other ends. With holes at both ends, the pair is notched at the ends from
// which the one part slides into the other along their crossing line over
// the length of their longest overlap without running through material (its
// slot opening into a hole the partner comes through); where neither does,
// the pair is neither notched nor joined, and both parts get a
// notch_intersects_hole_error_t naming the other's slice. A pair that
// overlaps along several intervals is notched once per interval, and both
// parts get a multiple_notches_error_t when a slot runs on over the next
// interval or the parts do not slide together. Crossing
// slices of one family get two_spline_parts_intersect_t and no notches,
// except radial slices, which only meet when a part reaches nearer to their
// common axis than the clearance their angle needs.
//
// Parts below the cut floor (part_checks.h: at most (stock_depth / 4)^2, or
// narrower than the kerf, the tool and a quarter of the stock) are taken out
// of their slices, before notching and after. What the notches leave of a
// part is cut into pieces (loops that meet themselves at a point are cut
// apart there); the largest stays the part unless it is below the floor,
// every other piece larger than the filter area and not below the floor
// becomes a part of its own at the end of its slice, the others are dropped,
// and a slice whose parts changed is named afresh; the parts whose every
// piece was dropped are named in one notched_away_parts_error_t in `errors`.
// Labels are fitted against the outlines before notching and go with the
// piece they lie on. Parts, and the pieces their notches reach, are joined
// in the partner graph and in each other's `neighbors`; the connectivity
// check's error goes to `errors`. Prints "DROPPED <n> PIECES with area <
// <size>" and "DROPPED <n> PIECES narrower than <width>" when anything was
// dropped.
//
// Throws data_error on a broken invariant (a crossing of two families that is
// not perpendicular, a first colour other than blue "part->colors[0]==
// vec_t<3>(0,0,1)", a notch without area). Costs, per crossing pair of
// slices, line intervals through every part of both.
void notch(const std::vector<std::shared_ptr<slice_t>>& slices, const prop_manager& props, errors_t& errors);

}  // namespace kerfwork::slicer
