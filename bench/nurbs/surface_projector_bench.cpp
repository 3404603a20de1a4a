// Projecting points onto a compact surface: 1000 query points near a wavy
// bicubic height field of 10 × 10, 30 × 30 and 100 × 100 spans, by the
// compact surface point projector (one projector kept across all points, as
// the tessellator uses it), beside Open CASCADE's GeomAPI_ProjectPointOnSurf
// (initialised once per surface) on the same knots, control points and
// queries from a fixed seed (when that peer is installed:
// scripts/bench-peers). The mean distance found is reported so the answers
// can be compared as well as the speed.

#include "bench/nurbs/clamped_surfaces.h"
#include "bench/nurbs/query_counters.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/surface_point_projector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <GeomAPI_ProjectPointOnSurf.hxx>
#endif

namespace {

constexpr int kDegree = 3, kQueries = 1000;

struct Input {
  std::vector<double> breaks;   // distinct knots of both directions
  std::vector<double> points;   // count × count × 3, u fastest
  std::vector<double> queries;  // kQueries × 3

  explicit Input(int spans)
  {
    std::mt19937 random(20261218u + static_cast<unsigned>(spans));
    bench_nurbs::randomHeightField(kDegree, spans, random, breaks, points);
    nu_surface* s = bench_nurbs::kernelClampedSurface(kDegree, breaks, points);
    queries = bench_nurbs::nearSurfaceQueries(s, breaks, kQueries, random);
    nu_db_srf(&s);
  }

  zeLinear::Point query(int q) const
  {
    const double* p = &queries[static_cast<std::size_t>(3 * q)];
    return {p[0], p[1], p[2]};
  }
};

const Input& input(int spans)
{
  static std::map<int, Input> inputs;
  auto found = inputs.find(spans);
  if (found == inputs.end()) found = inputs.emplace(spans, Input(spans)).first;
  return found->second;
}

void BM_CompactProjector(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)));
  nu_surface* kernel = bench_nurbs::kernelClampedSurface(kDegree, in.breaks, in.points);
  const zeNU::nuCompactSurface surface(kernel);
  nu_db_srf(&kernel);
  double sum = 0.0;
  for (auto _ : state) {
    zeNU::nuCompactSurfacePointProjector projector(surface);
    for (int q = 0; q < kQueries; ++q) {
      double u = 0.0, v = 0.0, S[3];
      const zeLinear::Point P = in.query(q);
      if (!projector.project(P, u, v)) continue;
      surface.eval(u, v, S);
      sum += zeLinear::distance(zeLinear::Point(S[0], S[1], S[2]), P);
    }
  }
  bench_nurbs::countQueries(state, kQueries, sum);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctProjectOnHeightField(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)));
  Handle(Geom_BSplineSurface) surface = bench_nurbs::occtClampedSurface(kDegree, in.breaks, in.points);
  double sum = 0.0;
  for (auto _ : state) {
    GeomAPI_ProjectPointOnSurf projector;
    projector.Init(surface, in.breaks.front(), in.breaks.back(), in.breaks.front(), in.breaks.back());
    for (int q = 0; q < kQueries; ++q) {
      const zeLinear::Point P = in.query(q);
      projector.Perform(gp_Pnt(P.x, P.y, P.z));
      if (projector.NbPoints() > 0) sum += projector.LowerDistance();
    }
  }
  bench_nurbs::countQueries(state, kQueries, sum);
}
#endif

}  // namespace

BENCHMARK(BM_CompactProjector)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctProjectOnHeightField)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
#endif
