#pragma once
// Necks: material joined by less than a cut. A cut `width` wide runs along
// every loop of a part; where two stretches of the part's boundary that are
// not neighbours along it come nearer than that, the cut takes the material
// between them, and the part falls apart there (two lobes joined at a point,
// an ear hanging by a hair, a hole whose corner touches the outline). Such a
// piece is one whose inward offset by half the width falls into several
// pieces or opens one of its holes.

#include "kerfwork/geom/poly.h"

namespace kerfwork {

// Whether a cut `width` wide parts `piece` (counter-clockwise outlines with
// the clockwise holes inside them; one outline, as polygons_to_parts groups
// them, for the surest answer): its inward mitred offset by width / 2 holds
// more outlines than it, or as many and fewer holes; an offset that leaves
// nothing of an outline (material narrower than the cut all over) parts
// nothing. Loops of the offset enclosing at most a
// millionth of width squared are rounding and do not count. False for a
// width that is not positive. Cost: one offset and its union. Safe on
// untrusted input (loops that cross themselves are taken as the union takes
// them).
bool parted_by_cut(const polys_t& piece, double width);

// The piece as a cut `width` wide leaves it: where parted_by_cut holds, less
// the material narrower than the width (what an inward, then outward offset
// by half of it takes) at each place whose removal changes how many
// outlines or holes the piece has (a neck, or a web between a hole and
// another loop), and unchanged elsewhere (a spike or a sharp corner keeps
// its tip, which the cut makes what it makes of it); when no single such
// place parts it, the whole opening. Otherwise the piece as it is. Returns
// loops with material on their left, several outlines where the piece is
// parted. Cost: parted_by_cut, and for a parted piece one union per thin
// place.
polys_t parted_at_necks(const polys_t& piece, double width);

}  // namespace kerfwork
