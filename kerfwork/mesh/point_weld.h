#pragma once
// kerfwork::weld_points: the vertex weld of triangle_soup_t. Points are taken
// in order; each point not yet welded becomes a new vertex and, when it is a
// boundary point, takes every boundary point V whose coordinates all lie
// within w of its own (the closed box [p - w, p + w], itself included) that
// has no vertex yet. A V found that already has one keeps it, and
// "while welding, vertex neighborhoods not symmetric at delta = <w>" goes to
// the log's error stream once for each of the copies[V] input vertices V
// stands for. Interior points are never merged. A point that no box holds
// (NaN coordinates) still gets a vertex of its own.
//
// Returns, per point, its vertex, and per vertex, the point it was made from
// (vertices are numbered in the order they are made). The result depends on
// the points only, never on how neighbours are found: a uniform grid when
// all points and w are finite and no cell grows crowded, else a point tree.
// Costs: O(n) expected with the grid, O(n log n) with the tree, plus the
// pairs found.

#include "kerfwork/base/vec.h"

#include <vector>

namespace kerfwork {

struct weld_t {
  std::vector<int> vertex;  // per point
  std::vector<int> first;   // per vertex
};

weld_t weld_points(const std::vector<vec_t<3>>& points, const std::vector<char>& boundary,
                   const std::vector<int>& copies, double w);

}  // namespace kerfwork
