#pragma once
// Range checks shared by the graph walks (graph_search.h and its siblings).

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#include <vector>

namespace kerfwork::graph_detail {

// Throws data_error "graph: vertex %d is not in a graph of %d vertices"
// unless 0 <= v < n.
inline void check_vertex(int v, std::size_t n)
{
  if (v < 0 || static_cast<std::size_t>(v) >= n)
    throw data_error(format("graph: vertex %d is not in a graph of %d vertices", v, static_cast<int>(n)));
}

// Checks every list entry of the graph.
inline void check_lists(const std::vector<std::vector<int>>& graph)
{
  for (const auto& list : graph)
    for (int w : list)
      check_vertex(w, graph.size());
}

}  // namespace kerfwork::graph_detail
