// Closest points on a surface from a start (u, v) near the answer, the way
// callers that carry a parameter along use it: 1000 query points near a
// bicubic surface of 20 × 20 control points (a wavy height field), each
// with the (u, v) it was generated from moved by a small step as the
// start. The kernel's start-and-clean-up search runs beside Open CASCADE's
// local extremum search from the same start and SISL's s1958 (when those
// peers are installed: scripts/bench-peers). The mean distance found is
// reported so the answers can be compared.

#include "bench/nurbs/clamped_surfaces.h"
#include "bench/nurbs/query_counters.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/seam_closest_points.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <Extrema_GenLocateExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#endif

#ifdef QUILLON_PEER_SISL
#include <sisl.h>
#endif

namespace {

constexpr int kDegree = 3, kCount = 20, kQueries = 1000;

struct Input {
  std::vector<double> breaks;
  std::vector<double> points;   // kCount × kCount × 3, u fastest
  std::vector<double> queries;  // kQueries × 3
  std::vector<double> starts;   // kQueries × 2

  Input()
  {
    std::mt19937 random(20261219u);
    std::uniform_real_distribution<double> gap(0.5, 1.5), height(-1.0, 1.0), offset(-0.05, 0.05), nudge(-0.1, 0.1);
    breaks.push_back(0.0);
    for (int i = 0; i < kCount - kDegree; ++i) breaks.push_back(breaks.back() + gap(random));
    for (int j = 0; j < kCount; ++j)
      for (int i = 0; i < kCount; ++i) points.insert(points.end(), {double(i), double(j), height(random)});
    nu_surface* s = bench_nurbs::kernelClampedSurface(kDegree, breaks, points);
    std::uniform_real_distribution<double> t(breaks.front() + 0.2, breaks.back() - 0.2);
    for (int q = 0; q < kQueries; ++q) {
      const double u = t(random), v = t(random);
      double S[3];
      nu_eval2_0(u, v, reinterpret_cast<nu_ob*>(s), S);
      queries.insert(queries.end(), {S[0] + offset(random), S[1] + offset(random), S[2] + offset(random)});
      starts.insert(starts.end(), {u + nudge(random), v + nudge(random)});
    }
    nu_db_srf(&s);
  }
};

const Input& input()
{
  static const Input in;
  return in;
}

void finish(benchmark::State& state, double sum) { bench_nurbs::countQueries(state, kQueries, sum); }

double distanceAt(nu_surface* s, const double* P, const double* uv)
{
  double S[3];
  nu_eval2_0(uv[0], uv[1], reinterpret_cast<nu_ob*>(s), S);
  return std::sqrt((S[0] - P[0]) * (S[0] - P[0]) + (S[1] - P[1]) * (S[1] - P[1]) + (S[2] - P[2]) * (S[2] - P[2]));
}

void BM_KernelFromStart(benchmark::State& state)
{
  const Input& in = input();
  nu_surface* s = bench_nurbs::kernelClampedSurface(kDegree, in.breaks, in.points);
  double sum = 0.0;
  for (auto _ : state)
    for (int q = 0; q < kQueries; ++q) {
      const double* P = &in.queries[static_cast<std::size_t>(3 * q)];
      double uv[2] = {in.starts[static_cast<std::size_t>(2 * q)], in.starts[static_cast<std::size_t>(2 * q + 1)]};
      if (jxw_clspt_srf(s, P, 10, uv) >= 0) sum += distanceAt(s, P, uv);
    }
  nu_db_srf(&s);
  finish(state, sum);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctLocateFromStart(benchmark::State& state)
{
  const Input& in = input();
  Handle(Geom_BSplineSurface) surface = bench_nurbs::occtClampedSurface(kDegree, in.breaks, in.points);
  GeomAdaptor_Surface adaptor(surface);
  double sum = 0.0;
  for (auto _ : state)
    for (int q = 0; q < kQueries; ++q) {
      const double* p = &in.queries[static_cast<std::size_t>(3 * q)];
      Extrema_GenLocateExtPS locate(adaptor, 1e-9, 1e-9);
      locate.Perform(gp_Pnt(p[0], p[1], p[2]), in.starts[static_cast<std::size_t>(2 * q)],
                     in.starts[static_cast<std::size_t>(2 * q + 1)], Standard_True);
      if (locate.IsDone()) sum += std::sqrt(locate.SquareDistance());
    }
  finish(state, sum);
}
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1958(benchmark::State& state)
{
  const Input& in = input();
  std::vector<double> knots = bench_nurbs::fullClampedKnots(kDegree, in.breaks);
  std::vector<double> coefficients = in.points;
  SISLSurf* surface = newSurf(kCount, kCount, kDegree + 1, kDegree + 1, knots.data(), knots.data(),
                              coefficients.data(), 1, 3, 1);
  double sum = 0.0;
  for (auto _ : state)
    for (int q = 0; q < kQueries; ++q) {
      double P[3] = {in.queries[static_cast<std::size_t>(3 * q)], in.queries[static_cast<std::size_t>(3 * q + 1)],
                     in.queries[static_cast<std::size_t>(3 * q + 2)]};
      double parameters[2] = {0.0, 0.0}, distance = 0.0;
      int status = 0;
      s1958(surface, P, 3, 0.0, 1e-9, parameters, &distance, &status);
      if (status >= 0) sum += distance;
    }
  freeSurf(surface);
  finish(state, sum);
}
#endif

}  // namespace

BENCHMARK(BM_KernelFromStart)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctLocateFromStart)->Unit(benchmark::kMillisecond);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1958)->Unit(benchmark::kMillisecond);
#endif
