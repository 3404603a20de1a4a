#pragma once
// Numbering the intersection curves after insertion: every curve walked from
// its lowest unvisited crossing record (kind 0) gets the next loop number,
// which every record on it receives in `loops`.
//
// intersection_loops(mesh, records): one intersection_loop_t per curve, in
// loop-number order. A curve is walked one way until it returns to its start
// (closed), or reaches a loop vertex or an open end, and then the other way
// from its start. Kind-1 and kind-2 records never start a loop. A walk in one
// direction ends after as many steps as there are records (only a branching
// curve, from degenerate input, gets that far) and that end counts as an
// open end, so every call ends. The mesh is not changed. Cost: each record
// entered once per loop through it, plus a scan for the next start per loop.

#include "kerfwork/intersect/intersection.h"

#include <vector>

namespace kerfwork {

struct intersection_loop_t {
  bool closed = false;
  int loop_vertex_count = 0;  // loop vertices reached: 0, 1 or 2
  int length = 0;             // records visited, the start included
  bool inverted = false;
};

std::vector<intersection_loop_t> intersection_loops(const mesh_t& mesh, intersections_t& records);

}  // namespace kerfwork
