#pragma once
// The flat helpers of the ball joinery: per ball a star cut from sheet stock
// whose centre is laid on the ball and whose arms, bent over its surface,
// point at the holes of the rods, with a drilling mark at each arm tip.

#include "kerfwork/base/vec.h"
#include "kerfwork/edge_joinery/ball_joinery.h"
#include "kerfwork/edge_joinery/int_pair_hash.h"
#include "kerfwork/geom/part.h"

#include <memory>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kerfwork::edge_joinery {

// A direction drawn uniformly from the unit sphere: x, y, z (in that order)
// uniform in [-1, 1) (uniform_draw), drawn again until 0 < x^2 + y^2 + z^2
// <= 1, then normalised. O(1) expected; never throws.
vec_t<3> random_unit_vector(std::mt19937& generator);

// Of 1000 random unit vectors c (random_unit_vector), the first of those
// keeping lo <= c . s <= hi for every direction s that spreads the
// directions best around it: the largest dot product of two directions'
// unit projections into the plane across c ((1, 0) for a zero projection;
// -1 for fewer than two directions) is the smallest. Always draws 1000
// times. Throws data_error "failed to find a decent center point, degree
// %d" (the number of directions) when no draw keeps the bounds.
// Cost: 1000 x (directions + squared directions).
vec_t<3> find_center_point(std::mt19937& generator, const std::vector<vec_t<3>>& directions, double lo, double hi);

struct ball_helper_sizes_t {
  double ball_diameter = 0;
  double radius = 0;           // of the centre disc and the tip discs; arms are twice as wide
  double tip_hole_radius = 0;  // 0 for none
  double label_size = 0;       // of the vertex and arm numbers
  double center_bound = 0;     // the largest cosine between a rod and the helper's centre
};

// The sizes from ball_diameter D and the manager's
// ball_helper_diameter_over_ball_diameter h and
// ball_helper_tip_hole_diameter_fraction: radius D h / 2, tip hole radius
// that times the fraction, label size 2 radius / sqrt(1 + wmax^2) with wmax
// the widest vertex number of the mesh (0 for none), centre bound
// cos(8 radius / D). Throws the manager's data_error for a missing key and
// data_error "ball helpers: sizes must be finite, not %g" for a size that is
// not a finite number. O(vertices).
ball_helper_sizes_t ball_helper_sizes(const ball_joinery_t& joinery);

// Edge k of `pairs` (the joinery's edge_pairs, the order of its cylinders)
// under both (i, n) and (n, i). O(edges).
using edge_labels_t = std::unordered_map<std::pair<int, int>, int, int_pair_hash>;
edge_labels_t ball_edge_labels(const std::vector<std::pair<int, int>>& pairs);

// One helper part per vertex, in index order: the centre disc and one arm
// per rod (a strip 2 radius wide reaching the rod's hole over the ball's
// surface, acos(c . s) D / 2 from the centre c that find_center_point
// chooses with the bounds -0.95 and center_bound, drawing from `generator`),
// united into one blue outline with the tip holes cut out; blue slits from
// the centre disc to the outline between neighbouring arms, the red centre
// ring, the vertex number at the centre and each rod's number near its tip.
// Throws find_center_point's data_error, the engine assertions
// "helper_radius < length" (an arm no longer than the disc) and
// "polygons.size() == 1" (an outline that falls apart), and what the region
// arithmetic throws. Cost: per vertex 1000 x squared degree, plus the union.
std::vector<std::shared_ptr<part_t>> ball_helper_parts(const ball_joinery_t& joinery, const edge_labels_t& labels,
                                                       const ball_helper_sizes_t& sizes, std::mt19937& generator);

}  // namespace kerfwork::edge_joinery
