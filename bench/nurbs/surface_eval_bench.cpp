// Surface evaluation (point, first partials and unit normal) of a bicubic
// surface with 20 × 20 control points and a biquintic one with 12 × 12, at
// 10^6 random (u, v), by the kernel and by its compact copy on one
// evaluator (the tessellator's way), beside Open CASCADE's Geom_BSplineSurface::D1 (with
// the normal formed from the partials) and SISL's s1421 on the same knots
// and points (when those peers are installed: scripts/bench-peers).

#include "bench/nurbs/clamped_surfaces.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/surface_evaluator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <gp_Vec.hxx>
#endif

#ifdef QUILLON_PEER_SISL
#include <sisl.h>
#endif

namespace {

constexpr int kParameters = 1000000;

// The shared input: a clamped surface of degree m in both directions with
// count × count control points (a wavy height field), knots at random gaps,
// and the parameters (fixed seeds).
struct Input {
  int m = 0, count = 0;
  std::vector<double> breaks;  // distinct knots of both directions
  std::vector<double> points;  // count × count × 3, u fastest
  std::vector<double> parameters;

  Input(int degree, int n) : m(degree), count(n)
  {
    std::mt19937 random(20261217u + 7u * degree + n);
    std::uniform_real_distribution<double> gap(0.5, 1.5), height(-1.0, 1.0);
    breaks.push_back(0.0);
    for (int i = 0; i < count - degree; ++i) breaks.push_back(breaks.back() + gap(random));
    for (int j = 0; j < count; ++j)
      for (int i = 0; i < count; ++i) points.insert(points.end(), {double(i), double(j), height(random)});
    std::uniform_real_distribution<double> t(breaks.front(), breaks.back());
    for (int i = 0; i < 2 * kParameters; ++i) parameters.push_back(t(random));
  }
  std::vector<double> fullKnots() const
  {
    std::vector<double> k(static_cast<std::size_t>(m), breaks.front());
    k.insert(k.end(), breaks.begin(), breaks.end());
    k.insert(k.end(), static_cast<std::size_t>(m), breaks.back());
    return k;
  }
};

const Input& input(int degree, int count)
{
  static std::vector<std::pair<std::array<int, 2>, Input*>> cache;
  for (auto& [key, value] : cache)
    if (key == std::array<int, 2>{degree, count}) return *value;
  cache.push_back({{degree, count}, new Input(degree, count)});
  return *cache.back().second;
}

nu_surface* kernelSurface(const Input& in) { return bench_nurbs::kernelClampedSurface(in.m, in.breaks, in.points); }

void finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kParameters); }

void BM_KernelPointNormal(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  nu_surface* s = kernelSurface(in);
  double P[3], N[3], sum = 0.0;
  for (auto _ : state)
    for (std::size_t i = 0; i < in.parameters.size(); i += 2) {
      nu_eval_srf_0_n(in.parameters[i], in.parameters[i + 1], s, P, N);
      sum += P[0] + N[2];
    }
  benchmark::DoNotOptimize(sum);
  nu_db_srf(&s);
  finish(state);
}

void BM_CompactPointNormal(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  nu_surface* s = kernelSurface(in);
  const zeNU::nuCompactSurface compact(s);
  nu_db_srf(&s);
  zeNU::nuCompactSurfaceEval* e = zeNU::getSurfaceEvalCtx(&compact);
  double P[3], N[3], sum = 0.0;
  for (auto _ : state)
    for (std::size_t i = 0; i < in.parameters.size(); i += 2) {
      compact.evalNormal(*e, in.parameters[i], in.parameters[i + 1], P, N);
      sum += P[0] + N[2];
    }
  benchmark::DoNotOptimize(sum);
  zeNU::returnSurfaceEvalCtx(e);
  finish(state);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctD1Normal(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Handle(Geom_BSplineSurface) surface = bench_nurbs::occtClampedSurface(in.m, in.breaks, in.points);
  gp_Pnt P;
  gp_Vec du, dv;
  double sum = 0.0;
  for (auto _ : state)
    for (std::size_t i = 0; i < in.parameters.size(); i += 2) {
      surface->D1(in.parameters[i], in.parameters[i + 1], P, du, dv);
      gp_Vec n = du.Crossed(dv);
      const double length = n.Magnitude();
      if (length > 0.0) n /= length;
      sum += P.X() + n.Z();
    }
  benchmark::DoNotOptimize(sum);
  finish(state);
}
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1421(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<double> knots = in.fullKnots();  // count + order values, as SISL takes them
  std::vector<double> coefficients = in.points;
  SISLSurf* surface = newSurf(in.count, in.count, in.m + 1, in.m + 1, knots.data(), knots.data(),
                              coefficients.data(), 1, 3, 1);
  double derive[9], normal[3], sum = 0.0;
  int leftU = 0, leftV = 0, status = 0;
  for (auto _ : state)
    for (std::size_t i = 0; i < in.parameters.size(); i += 2) {
      double uv[2] = {in.parameters[i], in.parameters[i + 1]};
      s1421(surface, 1, uv, &leftU, &leftV, derive, normal, &status);
      const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
      sum += derive[0] + (length > 0.0 ? normal[2] / length : 0.0);
    }
  benchmark::DoNotOptimize(sum);
  freeSurf(surface);
  finish(state);
}
#endif

void arguments(benchmark::internal::Benchmark* b)
{
  b->Args({3, 20});
  b->Args({5, 12});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_KernelPointNormal)->Apply(arguments);
BENCHMARK(BM_CompactPointNormal)->Apply(arguments);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctD1Normal)->Apply(arguments);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1421)->Apply(arguments);
#endif
