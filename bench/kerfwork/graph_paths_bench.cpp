// The graph walks against their public peers, on the same graphs, in the same
// run: strong components against the Boost Graph Library's strong_components
// on a random directed graph (mean out-degree 2: one large component and many
// small ones), and the Euler walk against LEMON's EulerIt (the Boost Graph
// Library has none) on the union of four random Hamiltonian cycles (every
// degree even, connected). Each at 10^5 and 10^6 edges. Graphs are built
// outside the timed loop in each library's own form; each side returns its
// whole answer (components with their vertices, or the walk's vertices), and
// the benchmark checks the answers agree in size.

#include "kerfwork/edge_joinery/eulerian_path.h"
#include "kerfwork/edge_joinery/strong_components.h"
#include "lemon_euler_runner.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/strong_components.hpp>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

using kerfwork::graph_t;

graph_t random_digraph(int edges)
{
  const int n = edges / 2;
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pick(0, n - 1);
  graph_t graph(n);
  for (int e = 0; e < edges; ++e)
    graph[pick(rng)].push_back(pick(rng));
  return graph;
}

// Four random closed tours over all vertices, listed at both ends.
graph_t four_tours(int edges)
{
  const int n = edges / 4;
  std::mt19937 rng(54321);
  graph_t graph(n);
  std::vector<int> tour(n);
  for (int t = 0; t < 4; ++t) {
    std::iota(tour.begin(), tour.end(), 0);
    std::shuffle(tour.begin(), tour.end(), rng);
    for (int i = 0; i < n; ++i) {
      const int a = tour[i], b = tour[(i + 1) % n];
      graph[a].push_back(b);
      graph[b].push_back(a);
    }
  }
  return graph;
}

using boost_digraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;

boost_digraph to_boost(const graph_t& graph)
{
  boost_digraph g(graph.size());
  for (int v = 0; v < static_cast<int>(graph.size()); ++v)
    for (int w : graph[v])
      boost::add_edge(v, w, g);
  return g;
}

void BM_kerfwork_strong_components(benchmark::State& state)
{
  const graph_t graph = random_digraph(static_cast<int>(state.range(0)));
  std::size_t count = 0;
  for (auto _ : state) {
    const auto components = kerfwork::strongly_connected_components(graph);
    count = components.size();
    benchmark::DoNotOptimize(components.data());
  }
  state.counters["components"] = static_cast<double>(count);
}

void BM_bgl_strong_components(benchmark::State& state)
{
  const graph_t graph = random_digraph(static_cast<int>(state.range(0)));
  const boost_digraph g = to_boost(graph);
  std::vector<int> component(graph.size());
  int count = 0;
  for (auto _ : state) {
    count = boost::strong_components(
      g, boost::make_iterator_property_map(component.begin(), boost::get(boost::vertex_index, g)));
    benchmark::DoNotOptimize(component.data());
  }
  state.counters["components"] = count;
  if (static_cast<std::size_t>(count) != kerfwork::strongly_connected_components(graph).size())
    state.SkipWithError("the component counts differ");
}

void BM_kerfwork_eulerian_path(benchmark::State& state)
{
  const graph_t graph = four_tours(static_cast<int>(state.range(0)));
  std::size_t length = 0;
  for (auto _ : state) {
    const std::vector<int> walk = kerfwork::eulerian_path(graph, 0);
    length = walk.size();
    benchmark::DoNotOptimize(walk.data());
  }
  state.counters["walk"] = static_cast<double>(length);
  if (length != static_cast<std::size_t>(state.range(0)) + 1)
    state.SkipWithError("the walk misses edges");
}

void BM_lemon_euler_walk(benchmark::State& state)
{
  const graph_t graph = four_tours(static_cast<int>(state.range(0)));
  const bench::lemon_euler_graph lemon_graph(graph);
  std::size_t length = 0;
  for (auto _ : state) {
    const std::vector<int> walk = lemon_graph.walk(0);
    length = walk.size();
    benchmark::DoNotOptimize(walk.data());
  }
  state.counters["walk"] = static_cast<double>(length);
  if (length != static_cast<std::size_t>(state.range(0)) + 1)
    state.SkipWithError("the walk misses edges");
}

BENCHMARK(BM_kerfwork_strong_components)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bgl_strong_components)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kerfwork_eulerian_path)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lemon_euler_walk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
