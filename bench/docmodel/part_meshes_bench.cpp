// TessellatePart on a wavy outline with two holes: loop simplification, caps
// (constrained triangulation and strips) and ribbons, for 10^3 to 5*10^4
// outline points.

#include "docmodel/alg/part_meshes.h"
#include "kerfwork/geom/part.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// The radius swings between 0.9 r and 1.1 r in 37 waves. The first point is not repeated at the
// end. With n = 4 the clockwise angles are 2π, 3π/2, π and π/2.
kerfwork::poly_t wavy(double cx, double cy, double r, int n, bool clockwise)
{
  kerfwork::poly_t p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * (clockwise ? n - i : i) / n;
    const double radius = r * (1 + 0.1 * std::sin(37 * a));
    p.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
  return p;
}

void TessellatePart(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  auto part = std::make_shared<kerfwork::part_t>(0.0, 0.0);
  part->install_polygon(wavy(0, 0, 10, n, false), {0, 0, 1}, 0);
  // The holes wind against the outline. They reach at most 4 + 2.2 = 6.2 from the origin, inside
  // the outline's smallest radius of 9, and stay at least 3.6 apart.
  part->install_polygon(wavy(-4, 0, 2, n / 10, true), {0, 1, 0}, 0);
  part->install_polygon(wavy(4, 0, 2, n / 10, true), {0, 1, 0}, 0);
  for (auto _ : state) {
    const voDMA::TessellatePart t(part, 1e-5);
    voDMA::MeshRefs meshes;
    t.computeCapsWithBoundaries(meshes);
    t.computeRibbons(0.25, meshes);
    benchmark::DoNotOptimize(meshes.data());
  }
  // Only the n outline points count as items, not the n / 5 of the holes.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(TessellatePart)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
