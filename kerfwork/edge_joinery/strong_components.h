#pragma once
// Strongly connected components of a directed graph (Tarjan's method) and the
// components that no edge leaves.

#include "kerfwork/edge_joinery/graph_search.h"

#include <vector>

namespace kerfwork {

// The strongly connected components, reading each list entry as a directed
// edge. Searches start at the unvisited vertices in ascending order and visit
// neighbours in list order; components come out as they complete (a component
// before any that reaches it), each listing its vertices in the order they
// leave the search stack. An empty graph gives no components.
// Throws data_error (graph_search.h) for an entry outside the graph.
// Cost: O(vertices + entries); the search keeps its own stack, so deep graphs
// need no call-stack depth.
std::vector<std::vector<int>> strongly_connected_components(const graph_t& graph);

// The components of strongly_connected_components with no edge to another
// component; all of them when there are fewer than two. Dropping a component
// moves the last remaining one into its place (components are examined from
// the last to the first), and the result keeps that order.
// Throws and costs as strongly_connected_components.
std::vector<std::vector<int>> sink_components(const graph_t& graph);

}  // namespace kerfwork
