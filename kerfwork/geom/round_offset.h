#pragma once
// The offset a cutter's disc makes: every point of a region within
// |distance| of its boundary taken away (an inward offset, distance < 0) or
// added (outward, distance > 0), arcs drawn as chords between points on the
// circle. Where a mitred offset reaches past a sharp corner by up to its
// limit, this one reaches exactly as far as the disc.

#include "kerfwork/geom/poly.h"

namespace kerfwork {

// The region (counter-clockwise outlines and the clockwise holes inside
// them, in any order; loops that cross or touch are first made one clean
// region by split_polygons) offset by `distance`, each full circle drawn
// with `circle_points` chords (at least 8), so an arc's chords stay within
// |distance| * (1 - cos(pi / circle_points)) of it. Returns one clean
// region: outlines counter-clockwise, holes clockwise, none closed by a
// repeated point; empty where an inward offset leaves nothing. Where the
// buffer's result has an area no offset by that distance has (it meets a
// degeneracy), the distance a ten-thousandth either side is tried. Throws
// data_error when the region arithmetic cannot take the loops, or no try
// is plausible; changes nothing then. Cost: the clean-up and up to three
// of Boost.Geometry's buffers, about O(m log m) for the m points of the
// loops and their arcs (more where arcs collapse as they grow).
polys_t round_offset_region(const polys_t& region, double distance, int circle_points = 72);

// round_offset_region of a region already clean (as split_polygons leaves
// it, or a piece of one: region_pieces), without the clean-up.
polys_t round_offset_clean_region(const polys_t& clean, double distance, int circle_points = 72);

}  // namespace kerfwork
