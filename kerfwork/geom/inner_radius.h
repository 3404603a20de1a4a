#pragma once
// How thick a region is at its thickest: the radius of the largest disc that
// fits inside it, centred at the region's deepest point (the point farthest
// from its boundary).
//
// The search covers the region's box with square cells and always splits
// the cell whose centre could lie deepest (its centre's depth plus half its
// diagonal), so cells that cannot beat the deepest point found so far by more
// than the precision are never split. Inside and depth are those of
// polygon_signed_distance (crossing parity over the whole set). Cost: one
// distance to every edge per cell looked at; a region much thicker than
// `enough` stops after the first cells.

#include "kerfwork/geom/poly.h"

#include <limits>

namespace kerfwork {

// The depth of the deepest point of the region, within `precision` (> 0)
// below the true one; the search ends early, returning a depth of at least
// `enough`, once a point that deep is found. 0 for a region without inside.
double inner_radius(const polys_t& region, double precision,
                    double enough = std::numeric_limits<double>::infinity());

}  // namespace kerfwork
