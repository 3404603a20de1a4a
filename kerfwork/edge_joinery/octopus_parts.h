#pragma once
// The flat connectors of the octopus joinery: each the connector's core
// polygon with one tab per tube, pushed into the tube's end and bent along a
// hinge at its root; every tab labelled with its tube and bend, every
// connector with its vertex.

#include "kerfwork/edge_joinery/octopus_joinery.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/poly.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery {

// The largest factor s for which the rectangle s width x s height centred
// at the origin, its width along (cos angle, sin angle), meets no edge of
// the polygons (each closed, last point to first): the smallest Chebyshev
// distance of an edge once x is mapped to ((2 / width) x . (cos, sin),
// (2 / height) x . (-sin, cos)). +infinity without edges. O(points).
double label_clearance(const polys_t& polygons, double width, double height, double angle);

// The number of the cylinder of edge {v, n} and the bend (radians) of its
// end at v out of v's connector plane, positive when it rises along the
// vertex axis. Fail the engine assertion "it != cylinder_map.end()" (or
// throw std::out_of_range) for a pair that is not an edge. O(1).
int tube_number(const octopus_joinery_t& joinery, int v, int n);
double tube_bend(const octopus_joinery_t& joinery, int v, int n);

struct octopus_part_sizes_t {
  double spider_width = 0;     // w: the length of an arm's side
  double spider_length = 0;    // L: the length of a tab
  double tab_width = 0;        // T = sqrt(inner_diameter^2 - stock_depth^2) / 2
  double free_width = 0;       // f = (w - T) / 2, on each side of a tab
  double flexure_width = 0;    // of the hinge slots; 0 for fold lines only
  double flexure_fraction = 0;
};

// The sizes from the joinery's spider_width, spider_length, inner_diameter
// and the manager's stock_depth, flexure_width_over_depth and
// flexure_fraction. Throws data_error "octopus joinery: stock depth %g >=
// inner diameter %g" when the tab would not fit the tube, data_error
// "octopus connectors: sizes must be finite, not %g" for a size that is not
// a finite number, and the manager's data_error for a missing key. O(1).
octopus_part_sizes_t octopus_part_sizes(const octopus_joinery_t& joinery);

// The label of each tab, per vertex in neighbour order: the tube's number, a
// blank, "U" or "D" for a tube end bent up or down out of the connector's
// plane (nothing when it rounds to 0 degrees), the bend in whole degrees and
// the degree glyph 0xA7. Fails the engine assertion "it != cylinder_map.end()"
// for a neighbour that has no cylinder (before compute()). O(edges).
std::vector<std::vector<std::string>> octopus_arm_labels(const octopus_joinery_t& joinery);

// One part per vertex with tubes, in vertex index order: the core walked
// side by side from the connector's arms with a tab of T x L on each side,
// along the tube's direction in the plane, folded at its root (add_hinge),
// its label on it; blue outline with the slots cut out; then turned to the
// 10-degree step that gives its vertex number the most room, which is
// written at the centre as large as fits. Vertices without tubes have
// nothing to cut and get no part. Throws what the region arithmetic throws.
// O(edges) plus the region arithmetic.
std::vector<std::shared_ptr<part_t>> octopus_parts(const octopus_joinery_t& joinery,
                                                   const octopus_part_sizes_t& sizes);

}  // namespace kerfwork::edge_joinery
