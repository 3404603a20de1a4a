// Surface knot insertion: 200 single u knots, then 200 single v knots, at
// random parameters into a clamped bicubic surface with 20 × 20 or 60 × 60
// control points (the surface copied first in every run), beside Open
// CASCADE's Geom_BSplineSurface::InsertUKnot / InsertVKnot (one knot at a
// time, in place) on the same knots, points and parameters (when the peer
// is installed: scripts/bench-peers).

#include "bench/nurbs/clamped_surfaces.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/startup.h"
#include "nurbs/surfaces/surface_knots.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kDegree = 3;
constexpr int kInsertions = 200;  // in each direction

struct Input {
  int count;
  std::vector<double> breaks;  // distinct knots, the same in u and v
  std::vector<double> points;  // count × count × 3, v outer
  std::vector<double> us, vs;

  explicit Input(int n) : count(n)
  {
    std::mt19937 random(9157u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> gap(0.5, 1.5), coordinate(-10.0, 10.0);
    breaks.push_back(0.0);
    for (int i = 0; i < n - kDegree; ++i) breaks.push_back(breaks.back() + gap(random));
    for (int i = 0; i < 3 * n * n; ++i) points.push_back(coordinate(random));
    std::uniform_real_distribution<double> t(breaks.front() + 0.01, breaks.back() - 0.01);
    for (int i = 0; i < kInsertions; ++i) {
      us.push_back(t(random));
      vs.push_back(t(random));
    }
  }
};

const Input& input(int count)
{
  static Input small(20), large(60);
  return count == 20 ? small : large;
}

void finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * 2 * kInsertions); }

nu_surface* kernelSurface(const Input& in) { return bench_nurbs::kernelClampedSurface(kDegree, in.breaks, in.points); }

void BM_KernelSurfaceAddKnot(benchmark::State& state)
{
  nu_init();
  const Input& in = input(static_cast<int>(state.range(0)));
  nu_surface* source = kernelSurface(in);
  for (auto _ : state) {
    nu_ob* copy = nu_copy(reinterpret_cast<nu_ob*>(source));
    auto* s = copy ? reinterpret_cast<nu_surface*>(copy) : kernelSurface(in);
    for (double u : in.us) nu_srf_add_knu(u, 1, s, NU_tol_knot);
    for (double v : in.vs) nu_srf_add_knv(v, 1, s, NU_tol_knot);
    benchmark::DoNotOptimize(s->nu + s->nv);
    nu_ob* ob = reinterpret_cast<nu_ob*>(s);
    nu_delete(&ob);
  }
  nu_ob* ob = reinterpret_cast<nu_ob*>(source);
  nu_delete(&ob);
  finish(state);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctSurfaceInsertKnot(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)));
  Handle(Geom_BSplineSurface) source = bench_nurbs::occtClampedSurface(kDegree, in.breaks, in.points);
  for (auto _ : state) {
    Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(source->Copy());
    for (double u : in.us) s->InsertUKnot(u, 1, 1e-10);
    for (double v : in.vs) s->InsertVKnot(v, 1, 1e-10);
    benchmark::DoNotOptimize(s->NbUPoles() + s->NbVPoles());
  }
  finish(state);
}
#endif

void arguments(benchmark::internal::Benchmark* b)
{
  b->Arg(20)->Arg(60);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_KernelSurfaceAddKnot)->Apply(arguments);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctSurfaceInsertKnot)->Apply(arguments);
#endif
