#pragma once
// Breadth- and depth-first walks over a graph given as adjacency lists.
//
// A graph is std::vector<std::vector<int>>: entry v lists the vertices that
// edges from v lead to, in a significant order (ties below follow it).
// Undirected graphs list every edge at both ends. Vertices are 0 to n - 1.
// Every function here is linear in vertices plus list entries (the walks keep
// one bit per vertex for their visited flags) and runs on the caller's thread.
// A start, source or target outside 0..n - 1, or a list entry outside it,
// throws data_error "graph: vertex %d is not in a graph of %d vertices"
// (graphs from callers outside the engine are checked, not trusted).

#include <climits>
#include <vector>

namespace kerfwork {

using graph_t = std::vector<std::vector<int>>;

// Distance given to a vertex that the source does not reach.
constexpr int unreachable_distance = INT_MAX;

// Every vertex reachable from the starts, in breadth-first order: each start
// in turn that is not yet reached is emitted and grows layer by layer, a
// layer's vertices adding their unreached neighbours in list order. Starts may
// be empty (the result is then empty) and may repeat.
std::vector<int> bfs_order(const graph_t& graph, const std::vector<int>& starts);
// The same with one start.
std::vector<int> bfs_order(const graph_t& graph, int start);

// The vertices reachable from start in the order they leave a stack onto which
// each vertex is pushed (and marked) once, neighbours in list order.
std::vector<int> dfs_order(const graph_t& graph, int start);

// True when every vertex is reached from vertex 0; a graph without vertices is
// connected.
bool is_connected(const graph_t& graph);

// Hop count from source to every vertex; unreachable_distance where none.
std::vector<int> bfs_distances(const graph_t& graph, int source);

// A shortest path source, ..., target read back from the distances of the
// source (bfs_distances): from the target, each step goes to the first
// neighbour in list order one hop nearer. `vertex` is not read (kept for its
// callers). An unreachable target throws data_error
// "shortest_path_between: target %d is not reachable"; distances that are not
// those of a breadth-first search of this graph fail the engine's assertion
// (condition "false").
std::vector<int> shortest_path_between(const graph_t& graph, int vertex,
                                       const std::vector<int>& distances, int target);

}  // namespace kerfwork
