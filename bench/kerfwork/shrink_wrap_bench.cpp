// Shrink-wrapping against CGAL's 3D Alpha Wrapping on the same mesh in the
// same run: the torus of 10^5 triangles (8 units across) and the same torus
// scaled up 25 times (200 units across), wrapped at the preparation stage's
// fixed distance 0.5 and, on the small torus, at 0.2. CGAL gets alpha = the
// distance and the offset the engine's surface ends at (the margin m). Counters:
// faces, closed (and manifold), the least and greatest distance of a result
// vertex from the input (the engine's should be near m), the growth of
// resident memory. Peak memory: run one line alone under /usr/bin/time -v
// (a fresh process).

#include "bench/kerfwork/bench_meshes.h"
#include "bench/kerfwork/cgal_meshes.h"
#include "bench/quiet_stdout.h"
#include "kerfwork/base/log.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/repair/shrink_wrap.h"

#include <CGAL/alpha_wrap_3.h>
#include <benchmark/benchmark.h>

#include <limits>

namespace {

using kerfwork::mesh_t;
using kerfwork::vec_t;
namespace kb = kerfwork::bench;

double rss_mb() { return double(kerfwork::memory_usage()) / (1 << 20); }

// The torus of nu = 316 scaled by `scale`.
const mesh_t& torus(int scale)
{
  static std::map<int, mesh_t> made;
  auto [it, fresh] = made.try_emplace(scale);
  if (fresh) {
    it->second = kb::engine_mesh(kb::torus(316));
    kerfwork::scale_mesh(it->second, vec_t<3>(scale, scale, scale), vec_t<3>(0, 0, 0));
  }
  return it->second;
}

// range(0): the scale; range(1): the distance in hundredths.
double distance_of(const benchmark::State& state) { return double(state.range(1)) / 100; }

void report(benchmark::State& state, const mesh_t& result, double rss)
{
  const auto [least, most] = kb::distance_range(result, torus(int(state.range(0))));
  state.counters["faces"] = double(result.n_faces());
  state.counters["closed"] = kb::closed_manifold(result, 0);
  state.counters["min_distance"] = least;
  state.counters["max_distance"] = most;
  state.counters["margin"] = kerfwork::shrink_wrap_sizes(distance_of(state), 0, 1e300).margin;
  state.counters["rss_MB"] = rss;
}

void wrap_kerfwork(benchmark::State& state)
{
  mesh_t mesh;
  double before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mesh = torus(int(state.range(0)));
    before = rss_mb();
    state.ResumeTiming();
    bench::quiet_stdout quiet;
    kerfwork::shrink_wrap(mesh, distance_of(state), 0, std::numeric_limits<double>::max(), false);
    after = rss_mb();
  }
  report(state, mesh, after - before);
}

void wrap_cgal(benchmark::State& state)
{
  const double a = distance_of(state);
  const double offset = kerfwork::shrink_wrap_sizes(a, 0, 1e300).margin;
  kb::surface_mesh_t out;
  double before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const kb::surface_mesh_t input = kb::to_surface_mesh(torus(int(state.range(0))));
    out = kb::surface_mesh_t();
    before = rss_mb();
    state.ResumeTiming();
    CGAL::alpha_wrap_3(input, a, offset, out);
    after = rss_mb();
  }
  report(state, kb::to_engine_mesh(out), after - before);
}

void wrap_args(benchmark::internal::Benchmark* b)
{
  // Scales 6 and 12 have about 1/16 and 1/4 of the cells of scale 25, for
  // machines that cannot hold the larger one; they give the growth per
  // halved spacing to project with.
  b->Args({1, 20})->Args({1, 50})->Args({6, 50})->Args({12, 50})->Args({25, 50})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(wrap_kerfwork)->Apply(wrap_args);
BENCHMARK(wrap_cgal)->Apply(wrap_args);

}  // namespace
