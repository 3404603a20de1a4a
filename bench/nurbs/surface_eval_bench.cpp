// Surface evaluation (point, first partials and unit normal) of a bicubic
// surface with 20 × 20 control points and a biquintic one with 12 × 12, at
// 10^6 random (u, v), beside Open CASCADE's Geom_BSplineSurface::D1 (with
// the normal formed from the partials) and SISL's s1421 on the same knots
// and points (when those peers are installed: scripts/bench-peers).

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_eval.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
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

nu_surface* kernelSurface(const Input& in)
{
  nu_init();
  const int n = static_cast<int>(in.breaks.size()) - 1;
  nu_surface* s = nu_bld_srf(3, 0, in.m, in.m, n, n, 0, 0, 0, 0);
  std::vector<double> k = in.fullKnots();
  nu_snode* first = nu_srf_first_node(s);
  std::size_t index = 1;  // the kernel keeps n + 2m - 1 knots
  for (nu_snode* col = first; col; col = col->unext, ++index) {
    if (col->uprev && k[index] == k[index - 1]) {
      for (nu_snode* x = col; x; x = x->vnext) x->u = col->uprev->u;
    } else {
      nu_snode_bld_u(col, k[index]);
      for (nu_snode* x = col->vnext; x; x = x->vnext) x->u = col->u;
    }
  }
  index = 1;
  for (nu_snode* row = first; row; row = row->vnext, ++index) {
    if (row->vprev && k[index] == k[index - 1]) {
      for (nu_snode* x = row; x; x = x->unext) x->v = row->vprev->v;
    } else {
      nu_snode_bld_v(row, k[index]);
      for (nu_snode* x = row->unext; x; x = x->unext) x->v = row->v;
    }
  }
  const double* p = in.points.data();
  for (nu_snode* row = s->node0; row; row = row->vnext)
    for (nu_snode* x = row; x; x = x->unext, p += 3)
      for (int c = 0; c < 3; ++c) x->Pw[c] = p[c];
  return s;
}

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

#ifdef QUILLON_PEER_OCCT
void BM_OcctD1Normal(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const int degree = in.m, count = in.count, nk = static_cast<int>(in.breaks.size());
  TColgp_Array2OfPnt poles(1, count, 1, count);
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < count; ++i) {
      const double* p = &in.points[static_cast<std::size_t>((j * count + i) * 3)];
      poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
    }
  TColStd_Array1OfReal knots(1, nk);
  TColStd_Array1OfInteger mults(1, nk);
  for (int i = 0; i < nk; ++i) {
    knots.SetValue(i + 1, in.breaks[static_cast<std::size_t>(i)]);
    mults.SetValue(i + 1, i == 0 || i == nk - 1 ? degree + 1 : 1);
  }
  Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, knots, knots, mults, mults, degree, degree);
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
  std::vector<double> knots = in.fullKnots();
  knots.insert(knots.begin(), knots.front());
  knots.push_back(knots.back());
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
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctD1Normal)->Apply(arguments);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1421)->Apply(arguments);
#endif
