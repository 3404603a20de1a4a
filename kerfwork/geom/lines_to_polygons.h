#pragma once
// Pairing an unordered soup of segments into closed polygons or polylines.
//
// Segment k contributes point 2k (its start) and 2k+1 (its end). End points
// are paired with the nearest end point of another segment, found through a
// point tree with a search box that starts at 1e-6 of the model size and
// doubles up to the size; a closer candidate displaces an existing pair (the
// displaced point searches again). Two end points of different segments that
// lie exactly on one another, with no third there, are paired before any
// search (no candidate can displace them), so a crowd of ends within the
// search box of each other costs no search among itself. Results are listed
// in the order of their lowest-numbered segment, with no repeated closing
// point.
//
// lines_to_polygons: one point per segment (where the walk enters it); each
//   loop starts at the start of its lowest segment and follows its direction.
//   Throws data_error "lines_to_polygons: failed to pair up points; input mesh
//   must be nonmanifold or have a boundary" for an end point left alone
//   (also for a soup of zero extent).
// lines_to_polygons_oriented: as lines_to_polygons, each loop then turned to
//   run the way the greater length of its segments runs, so that loops of
//   directed segments keep their direction when a few segments in them point
//   the other way.
// lines_to_polygons_parity: directed: a segment's end joins the start of a
//   segment that starts near it; at a junction the sharpest right turn wins.
//   The search stops at the shortest half segment, so a zero-length segment
//   fails. Throws "lines_to_polygons_parity: failed to pair up points; ...".
// lines_to_polylines: one fixed search radius (size * tolerance), open ends
//   allowed; a closed chain holds both ends of its first segment.
//
// Cost: O(S log S) for S segments plus the displacements; an end point that
// meets no exact partner looks at every point within its search box. An
// empty input gives an empty result.

#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/poly.h"

#include <vector>

namespace kerfwork {

polys_t lines_to_polygons(const std::vector<segment_t>& segments);
std::vector<std::vector<vec_t<3>>> lines_to_polygons(const std::vector<segment3_t>& segments);

polys_t lines_to_polygons_oriented(const std::vector<segment_t>& segments);

polys_t lines_to_polygons_parity(const std::vector<segment_t>& segments);

std::vector<poly_t> lines_to_polylines(const std::vector<segment_t>& segments, double tolerance);
std::vector<std::vector<vec_t<3>>> lines_to_polylines(const std::vector<segment3_t>& segments, double tolerance);

}  // namespace kerfwork
