/*
 * Copies adjacency lists into a LEMON graph once, then reads Euler walks off it as vertex indices.
 */
#include "lemon_euler_runner.h"

#include <lemon/euler.h>
#include <lemon/smart_graph.h>

namespace bench {

struct lemon_euler_graph::impl {
  lemon::SmartGraph graph;
  int edges = 0;
};

lemon_euler_graph::lemon_euler_graph(const std::vector<std::vector<int>>& lists) : impl_(new impl)
{
  lemon::SmartGraph& g = impl_->graph;
  g.reserveNode(static_cast<int>(lists.size()));
  // Ids count up from 0 as nodes are added, so list indices serve as node ids.
  for (std::size_t v = 0; v < lists.size(); ++v)
    g.addNode();
  for (int v = 0; v < static_cast<int>(lists.size()); ++v)
    for (int w : lists[v])
      if (v < w) {
        g.addEdge(g.nodeFromId(v), g.nodeFromId(w));
        ++impl_->edges;
      }
}

// Deleting impl needs its full type, so this is defined here.
lemon_euler_graph::~lemon_euler_graph() = default;

std::vector<int> lemon_euler_graph::walk(int start) const
{
  const lemon::SmartGraph& g = impl_->graph;
  std::vector<int> vertices{start};
  // A closed walk of E edges has E + 1 vertices: a triangle gives 4, the start twice.
  vertices.reserve(static_cast<std::size_t>(impl_->edges) + 1);
  for (lemon::EulerIt<lemon::SmartGraph> e(g, g.nodeFromId(start)); e != lemon::INVALID; ++e)
    vertices.push_back(g.id(g.target(e)));
  return vertices;
}

}  // namespace bench
