#pragma once
// Dowel holes: the registration joints of stacked slices when dowels are
// asked for. For each seed part a seeded random search of positions inside
// it finds the hole that passes through the longest run of parts up and
// down the stack; the hole is cut into all of them and its centre recorded
// in their joint points, where the dowel stage finds it.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/slicer/connectivity.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace kerfwork::slicer {

// The region's triangles (corner points) after a constrained triangulation
// of its jittered outline (at most 1e-6 of its size, drawn from `random`),
// with one hole point just outside every outer boundary and inside every
// hole; `area_sum` receives the running sum of the triangle areas.
std::vector<std::array<vec_t<2>, 3>> triangulate_polygons(const polys_t& region, std::mt19937& random,
                                                          std::vector<double>& area_sum);

// From list position `from` stepping by `step` (-1 or +1) while inside the
// list: the first part of each slice that contains the box, until a slice
// has none.
void walk_slices(const std::vector<std::shared_ptr<slice_t>>& slices, int from, int step, const box_t<2>& box,
                 std::set<std::pair<int, int>>& reached);

// The area centroid of a polygon set.
vec_t<2> polygons_centroid(const polys_t& polys);

// The dowel mode of the stacked joints: seeds in ascending slice and part
// order, generator std::mt19937 seeded 1023, up to 32 candidates each (the
// centroid first); a seed too small for the hole prints "part <name>too
// small; skipping", one that reaches no other slice "missed <name>". Holes:
// `dowel_sides` 4 square, 13 S x W, 14 W x S, 12 a cross (with relief
// corners for the tool), any other n the n-gon on radius S / 2 (S the
// diameter, 0.2756 for shape 6, plus the kerf; W the stock depth plus the
// kerf). Every joint goes into `graph`.
void add_dowel_holes(const std::vector<std::shared_ptr<slice_t>>& slices, const prop_manager& props,
                     partner_graph_t& graph);

}  // namespace kerfwork::slicer
