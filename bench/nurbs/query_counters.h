#pragma once
// The counters of the closest-point runs: queries per second and the mean
// distance found, so that the answers of the kernel and its peers can be
// compared as well as their speed.

#include <benchmark/benchmark.h>

namespace bench_nurbs {

inline void countQueries(benchmark::State& state, int queries, double distanceSum)
{
  state.SetItemsProcessed(state.iterations() * queries);
  state.counters["mean_distance"] = distanceSum / (static_cast<double>(state.iterations()) * queries);
}

}  // namespace bench_nurbs
