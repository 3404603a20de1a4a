// Strand building on a solid block of cubic lattice nodes, about 10^3 and
// 10^4 nodes, for the tetrahedral and the cubic loops. Every splice rebuilds
// the candidate list, so the cost grows about as N^2 L; no peer tool builds
// the same strands, so the figures stand alone. Counters: nodes, the strands
// left and the elements of the longest.

#include "bench/quiet_stdout.h"
#include "kerfwork/lattice/strand_building.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using kerfwork::node_set;

// A block of side x side x (nodes / side^2) nodes.
node_set block(int side, int layers)
{
  node_set nodes;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      for (int k = 0; k < layers; ++k)
        nodes.insert(kerfwork::lattice_node_t(i, j, k));
  return nodes;
}

template <typename S>
void merge_block(benchmark::State& state)
{
  const node_set nodes = block(int(state.range(0)), int(state.range(1)));
  std::size_t left = 0, longest = 0;
  for (auto _ : state) {
    bench::quiet_stdout quiet;
    const std::vector<S> strands = kerfwork::merge_strands<S>(nodes);
    left = strands.size();
    longest = 0;
    for (const S& s : strands)
      longest = std::max(longest, s.elements.size());
    benchmark::DoNotOptimize(strands.data());
  }
  state.counters["nodes"] = double(nodes.size());
  state.counters["strands"] = double(left);
  state.counters["longest"] = double(longest);
}

void sizes(benchmark::internal::Benchmark* b)
{
  b->Args({10, 10})->Args({22, 21})->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(merge_block<kerfwork::tet_strand_t>)->Apply(sizes);
BENCHMARK(merge_block<kerfwork::cubic_strand_t>)->Apply(sizes);

}  // namespace
