// Closest points on a whole surface: 1000 query points near a bicubic
// surface with 20 × 20 control points (a wavy height field), by the
// kernel's surface tree (a fresh tree per point, and one tree kept across
// all points), beside Open CASCADE's Extrema_ExtPS (initialised once,
// minimum only) and SISL's s1954 on the same knots, points and queries
// (when those peers are installed: scripts/bench-peers). The mean distance
// found is reported so the answers can be compared.

#include "bench/nurbs/clamped_surfaces.h"
#include "bench/nurbs/query_counters.h"
#include "nurbs/brep/surface_trees.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <Extrema_ExtPS.hxx>
#include <GeomAdaptor_Surface.hxx>
#endif

#ifdef QUILLON_PEER_SISL
#include <sisl.h>
#endif

namespace {

// Each benchmark reads one shared, lazily built Input, constructs its own library's surface from
// it before timing starts, and then times whole batches of queries. Inside a batch the found
// distances are added to a running sum, which goes to finish together with the state. The surface
// is released only after the timing loop. What is created inside the loop, such as a tree or an
// extrema object, counts towards the measured time.
constexpr int kDegree = 3, kCount = 20, kQueries = 1000;

struct Input {
  std::vector<double> breaks;   // distinct knots of both directions
  std::vector<double> points;   // kCount × kCount × 3, u fastest
  std::vector<double> queries;  // kQueries × 3

  // The order of the steps matters: one generator with a fixed seed makes first the field and then
  // the queries, so another draw in between would change every query. The kernel surface serves
  // only to place the queries and is released here.
  Input()
  {
    std::mt19937 random(20261218u);
    bench_nurbs::randomHeightField(kDegree, kCount - kDegree, random, breaks, points);
    nu_surface* s = bench_nurbs::kernelClampedSurface(kDegree, breaks, points);
    queries = bench_nurbs::nearSurfaceQueries(s, breaks, kQueries, random);
    nu_db_srf(&s);
  }

  // Repeats each end value kDegree more times to clamp the ends. With 17 spans there are 18
  // breaks, so the result has 3 + 18 + 3 = 24 knots, which equals 20 control points plus order 4.
  std::vector<double> fullKnots() const
  {
    std::vector<double> k(static_cast<std::size_t>(kDegree), breaks.front());
    k.insert(k.end(), breaks.begin(), breaks.end());
    k.insert(k.end(), static_cast<std::size_t>(kDegree), breaks.back());
    return k;
  }
};

const Input& input()
{
  // Built on the first call and then shared. Callers fetch it before their timing loop, so its
  // construction is not measured.
  static const Input in;
  return in;
}

void finish(benchmark::State& state, double sum) { bench_nurbs::countQueries(state, kQueries, sum); }

void BM_KernelFreshTree(benchmark::State& state)
{
  const Input& in = input();
  nu_surface* s = bench_nurbs::kernelClampedSurface(kDegree, in.breaks, in.points);
  double sum = 0.0;
  for (auto _ : state)
    for (int q = 0; q < kQueries; ++q) {
      double uv[2], d = 0.0;
      // Queries are packed as triples, so query 2 starts at index 6. No tree is handed in or out.
      wq_clsp_srf(s, &in.queries[static_cast<std::size_t>(3 * q)], 0, uv, 0, &d);
      sum += d;
    }
  nu_db_srf(&s);
  finish(state, sum);
}

void BM_KernelKeptTree(benchmark::State& state)
{
  const Input& in = input();
  nu_surface* s = bench_nurbs::kernelClampedSurface(kDegree, in.breaks, in.points);
  double sum = 0.0;
  for (auto _ : state) {
    // Starts null for every batch and is passed by address, so the queries of one batch share it.
    // Building and freeing it are therefore timed once per 1000 queries.
    wq_st* tree = nullptr;
    for (int q = 0; q < kQueries; ++q) {
      double uv[2], d = 0.0;
      wq_clsp_srf_tree(s, &in.queries[static_cast<std::size_t>(3 * q)], &d, &tree, 0, 1, uv);
      sum += d;
    }
    wq_db_st(&tree);
  }
  nu_db_srf(&s);
  finish(state, sum);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctExtremaPS(benchmark::State& state)
{
  const Input& in = input();
  Handle(Geom_BSplineSurface) surface = bench_nurbs::occtClampedSurface(kDegree, in.breaks, in.points);
  GeomAdaptor_Surface adaptor(surface);
  double sum = 0.0;
  for (auto _ : state) {
    Extrema_ExtPS extrema;
    extrema.SetFlag(Extrema_ExtFlag_MIN);
    // Both directions share the same breaks, hence the same range twice.
    extrema.Initialize(adaptor, in.breaks.front(), in.breaks.back(), in.breaks.front(), in.breaks.back(), 1e-9,
                       1e-9);
    for (int q = 0; q < kQueries; ++q) {
      const double* p = &in.queries[static_cast<std::size_t>(3 * q)];
      extrema.Perform(gp_Pnt(p[0], p[1], p[2]));
      double best = 1e300;
      // Extrema are numbered from 1 and give squared distances, so one root after the minimum is
      // enough.
      if (extrema.IsDone())
        for (int i = 1; i <= extrema.NbExt(); ++i) best = std::min(best, extrema.SquareDistance(i));
      sum += std::sqrt(best);
    }
  }
  finish(state, sum);
}
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1954(benchmark::State& state)
{
  const Input& in = input();
  // Local copies, because newSurf takes non-const pointers and the shared input is const.
  std::vector<double> knots = in.fullKnots();
  std::vector<double> coefficients = in.points;
  SISLSurf* surface = newSurf(kCount, kCount, kDegree + 1, kDegree + 1, knots.data(), knots.data(),
                              coefficients.data(), 1, 3, 1);
  double sum = 0.0;
  for (auto _ : state)
    for (int q = 0; q < kQueries; ++q) {
      double P[3] = {in.queries[static_cast<std::size_t>(3 * q)], in.queries[static_cast<std::size_t>(3 * q + 1)],
                     in.queries[static_cast<std::size_t>(3 * q + 2)]};
      int points = 0, curves = 0, status = 0;
      double* parameters = nullptr;
      SISLIntcurve** found = nullptr;
      // Yields parameter pairs, not distances, so each pair is evaluated below to measure its
      // distance.
      s1954(surface, P, 3, 0.0, 1e-9, &points, &parameters, &curves, &found, &status);
      double best = 1e300;
      for (int i = 0; i < points; ++i) {
        double S[3];
        int leftU = 0, leftV = 0, st = 0;
        s1424(surface, 0, 0, &parameters[2 * i], &leftU, &leftV, S, &st);
        best = std::min(best, std::sqrt((S[0] - P[0]) * (S[0] - P[0]) + (S[1] - P[1]) * (S[1] - P[1]) +
                                        (S[2] - P[2]) * (S[2] - P[2])));
      }
      // With no point found, best is still 1e300 and the query adds 0.
      sum += best < 1e300 ? best : 0.0;
      // The results are allocated anew for each query, so they must be freed inside the loop.
      if (parameters) std::free(parameters);
      if (found) freeIntcrvlist(found, curves);
    }
  freeSurf(surface);
  finish(state, sum);
}
#endif

}  // namespace

// Times are per batch: 5 ms means 5 microseconds a query.
BENCHMARK(BM_KernelFreshTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelKeptTree)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctExtremaPS)->Unit(benchmark::kMillisecond);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1954)->Unit(benchmark::kMillisecond);
#endif
