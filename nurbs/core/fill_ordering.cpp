// Multiple minimum degree ordering through boost's graph library, on the
// symmetric closure of the pattern without its diagonal.

#include "nurbs/core/fill_ordering.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/minimum_degree_ordering.hpp>

#include <algorithm>
#include <utility>

namespace {

// Every off-diagonal pair (i, j) of the pattern once, with i < j.
std::vector<std::pair<int, int>> symmetricPairs(int n, const std::vector<int>& rowStart, const std::vector<int>& columns)
{
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(columns.size());
  for (int i = 0; i < n; ++i)
    for (int k = rowStart[static_cast<std::size_t>(i)]; k < rowStart[static_cast<std::size_t>(i) + 1]; ++k) {
      const int j = columns[static_cast<std::size_t>(k)];
      if (j != i && j >= 0 && j < n) pairs.emplace_back(std::min(i, j), std::max(i, j));
    }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

}  // namespace

std::vector<int> nu__fill_reducing_order(int n, const std::vector<int>& rowStart, const std::vector<int>& columns)
{
  if (n <= 0) return {};
  // The ordering wants an undirected graph as a directed one with both
  // directions of every edge.
  using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;
  Graph graph(static_cast<std::size_t>(n));
  for (const auto& [i, j] : symmetricPairs(n, rowStart, columns)) {
    boost::add_edge(static_cast<std::size_t>(i), static_cast<std::size_t>(j), graph);
    boost::add_edge(static_cast<std::size_t>(j), static_cast<std::size_t>(i), graph);
  }
  const std::size_t size = static_cast<std::size_t>(n);
  std::vector<int> newPosition(size), oldOfNew(size), degree(size, 0), supernode(size, 1);
  const auto index = boost::get(boost::vertex_index, graph);
  boost::minimum_degree_ordering(graph, boost::make_iterator_property_map(degree.begin(), index),
                                 newPosition.data(), oldOfNew.data(),
                                 boost::make_iterator_property_map(supernode.begin(), index), 0, index);
  return newPosition;
}
