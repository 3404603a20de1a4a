/*
 * Walks adjacency lists breadth first or depth first and reads shortest paths back from hop
 * counts. The walks check list entries and starting vertices up front, so their loops index
 * without further tests. A vertex is marked when it is discovered, not when it is expanded, which
 * keeps it from being queued twice. shortest_path_between() expects the result of bfs_distances()
 * for the same graph.
 */
#include "kerfwork/edge_joinery/graph_search.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/edge_joinery/graph_check.h"

#include <utility>

namespace kerfwork {

using graph_detail::check_lists;
using graph_detail::check_vertex;

std::vector<int> bfs_order(const graph_t& graph, const std::vector<int>& starts)
{
  check_lists(graph);
  for (int s : starts)
    check_vertex(s, graph.size());
  std::vector<bool> visited(graph.size(), false);
  std::vector<int> result;
  std::vector<int> layer;
  std::vector<int> frontier;
  for (int s : starts) {
    // Skips repeated starts and those already reached from an earlier start.
    if (visited[s])
      continue;
    visited[s] = true;
    result.push_back(s);
    frontier.assign(1, s);
    while (!frontier.empty()) {
      // Swapping reuses both buffers; the clear then drops the finished layer, so new vertices are
      // never added to the list being read.
      std::swap(layer, frontier);
      frontier.clear();
      for (int r : layer)
        for (int g : graph[r])
          if (!visited[g]) {
            visited[g] = true;
            result.push_back(g);
            frontier.push_back(g);
          }
    }
  }
  return result;
}

std::vector<int> bfs_order(const graph_t& graph, int start)
{
  return bfs_order(graph, std::vector<int>{start});
}

std::vector<int> dfs_order(const graph_t& graph, int start)
{
  check_lists(graph);
  check_vertex(start, graph.size());
  std::vector<bool> visited(graph.size(), false);
  std::vector<int> result;
  std::vector<int> stack{start};
  visited[start] = true;
  while (!stack.empty()) {
    const int l = stack.back();
    stack.pop_back();
    result.push_back(l);
    for (int w : graph[l])
      if (!visited[w]) {
        visited[w] = true;
        // The last neighbour pushed is expanded first: with lists 0: {1, 2} and 1: {2}, the order
        // is 0, 2, 1.
        stack.push_back(w);
      }
  }
  return result;
}

bool is_connected(const graph_t& graph)
{
  // Without this test, vertex 0 would fail the range check in an empty graph.
  if (graph.empty())
    return true;
  return dfs_order(graph, 0).size() == graph.size();
}

std::vector<int> bfs_distances(const graph_t& graph, int source)
{
  check_lists(graph);
  check_vertex(source, graph.size());
  std::vector<int> distances(graph.size(), unreachable_distance);
  distances[source] = 0;
  std::vector<int> layer;
  std::vector<int> frontier{source};
  for (int level = 1; !frontier.empty(); ++level) {
    std::swap(layer, frontier);
    frontier.clear();
    for (int r : layer)
      for (int g : graph[r])
        if (distances[g] == unreachable_distance) {
          distances[g] = level;
          frontier.push_back(g);
        }
  }
  return distances;
}

std::vector<int> shortest_path_between(const graph_t& graph, int /*vertex*/,
                                       const std::vector<int>& distances, int target)
{
  check_lists(graph);
  check_vertex(target, graph.size());
  KERFWORK_ASSERT_AS(distances.size() == graph.size(), "false");
  const int k = distances[target];
  if (k == unreachable_distance)
    throw data_error(format("shortest_path_between: target %d is not reachable", target));
  KERFWORK_ASSERT_AS(k >= 0, "false");
  std::vector<int> path(static_cast<std::size_t>(k) + 1);
  path[k] = target;
  // Steps follow the lists of the vertex nearer the target, so edges must be listed at both ends.
  // With distances {0, 1, 1, 2}, target 3 and its list {2, 1}, the path is 0, 2, 3.
  for (int v = target, d = k; d > 0; --d) {
    int next = -1;
    for (int u : graph[v])
      if (distances[u] == d - 1) {
        next = u;
        break;
      }
    KERFWORK_ASSERT_AS(next >= 0, "false");
    path[d - 1] = next;
    v = next;
  }
  return path;
}

}  // namespace kerfwork
