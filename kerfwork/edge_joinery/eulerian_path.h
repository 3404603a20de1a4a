#pragma once
// A walk that uses every edge of an undirected multigraph once (Hierholzer's
// method).

#include "kerfwork/edge_joinery/graph_search.h"

#include <vector>

namespace kerfwork {

// The vertices of a walk from `start` over every edge reachable from it, in
// walking order. The graph lists each edge at both ends (graph_search.h); the
// k-th occurrence of w in v's list and the k-th of v in w's list are one edge,
// and an entry without such a partner is an edge walkable from its own end only.
// Each walk leaves a vertex by its first unused edge in list order; detours are
// spliced into the path where they start.
// Result: for a connected graph whose vertices all have even degree, or with
// two odd vertices and `start` one of them, (edges + 1) entries walking each
// edge once; a vertex without edges gives just { start }.
// Throws: a start or entry outside the graph, data_error as in graph_search.h;
// a detour that cannot close (the start is not where an Euler walk can begin)
// fails the engine's assertion with the condition "*i == *j".
// Cost: O(vertices + entries) time and memory, plus sorting each list's
// entries towards lower vertices to pair the two ends of the edges.
std::vector<int> eulerian_path(const graph_t& graph, int start);

}  // namespace kerfwork
