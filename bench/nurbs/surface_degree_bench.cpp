// Surface degree elevation: a clamped bicubic surface with 20 × 20 or
// 60 × 60 control points raised to degree 4 in u and v (a new surface each
// run), beside Open CASCADE's Geom_BSplineSurface::IncreaseDegree on a copy
// of the same surface (when the peer is installed: scripts/bench-peers).

#include "bench/nurbs/clamped_surfaces.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_degree_elevation.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kDegree = 3;

struct Input {
  std::vector<double> breaks, points;
  explicit Input(int n)
  {
    std::mt19937 random(4409u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> gap(0.5, 1.5), coordinate(-10.0, 10.0);
    breaks.push_back(0.0);
    for (int i = 0; i < n - kDegree; ++i) breaks.push_back(breaks.back() + gap(random));
    for (int i = 0; i < 3 * n * n; ++i) points.push_back(coordinate(random));
  }
};

const Input& input(int count)
{
  static Input small(20), large(60);
  return count == 20 ? small : large;
}

void BM_KernelSurfaceDegreeUp(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)));
  nu_surface* source = bench_nurbs::kernelClampedSurface(kDegree, in.breaks, in.points);
  for (auto _ : state) {
    nu_surface* raised = nu_srf_deg_up_uv(source);
    benchmark::DoNotOptimize(raised->nu + raised->nv);
    nu_db_srf(&raised);
  }
  nu_db_srf(&source);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctSurfaceIncreaseDegree(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)));
  Handle(Geom_BSplineSurface) source = bench_nurbs::occtClampedSurface(kDegree, in.breaks, in.points);
  for (auto _ : state) {
    Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(source->Copy());
    s->IncreaseDegree(kDegree + 1, kDegree + 1);
    benchmark::DoNotOptimize(s->NbUPoles() + s->NbVPoles());
  }
}
#endif

void arguments(benchmark::internal::Benchmark* b)
{
  b->Arg(20)->Arg(60);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_KernelSurfaceDegreeUp)->Apply(arguments);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctSurfaceIncreaseDegree)->Apply(arguments);
#endif
