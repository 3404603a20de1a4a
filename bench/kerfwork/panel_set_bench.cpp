// Merging a torus's triangles into one panel: the whole run, and the mean
// time of one merge step (each step scans every edge of the mesh once and
// builds the merged panels of the new candidate edges).
// No Debian package grows panels this way, so there is no side-by-side run.

#include "bench/kerfwork/bench_meshes.h"
#include "kerfwork/paneler/panel_set.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace kerfwork;

// Rounder panels are cheaper, as in the paneler's own cost.
double roundness_cost(const panel_ptr& p) { return 1.0 / p->compactness(); }

void BM_MergeToOneTour(benchmark::State& state)
{
  const mesh_cptr mesh = std::make_shared<const mesh_t>(bench::engine_mesh(bench::torus(static_cast<int>(state.range(0)))));
  std::size_t steps = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    panel_set_t set(mesh, roundness_cost, 7);
    steps = 0;
    while (set.step_merge_tours())
      ++steps;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(set.tours.size());
  }
  state.counters["faces"] = double(mesh->n_faces());
  state.counters["steps"] = double(steps);
  state.counters["us/step"] = 1e6 * seconds / double(std::max<std::size_t>(steps, 1));
}

// torus(nu) has nu² faces: 1024, 10000 and 50176.
BENCHMARK(BM_MergeToOneTour)->Arg(32)->Arg(100)->Arg(224)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
