// Nearest points on cubic splines of 10 to 1000 spans for 1000 fixed query
// points around them, beside Open CASCADE's GeomAPI_ProjectPointOnCurve and
// SISL's s1957 on the same knots and points; and on bicubic surfaces of
// 4 x 4 to 100 x 100 control points for 100 fixed query points near them,
// beside GeomAPI_ProjectPointOnSurf and s1958 (the peers when installed:
// scripts/bench-peers). Surface runs report the mean distance found so the
// answers can be compared.

#include "bench/nurbs/clamped_surfaces.h"
#include "bench/nurbs/query_counters.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/surfaces/surface_eval.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <gp_Pnt.hxx>
#endif

#ifdef QUILLON_PEER_SISL
#include <sisl.h>
#endif

namespace {

// A benchmark fetches its Curve or Surface by size from a cache, converts it to one library's
// form, then answers the whole query set once per iteration. Fetching and conversion stay outside
// the timed loop. Answers are summed so that the work cannot be optimized away: curve runs sum
// parameters and do not report the total, surface runs sum distances and hand them to
// countQueries.
constexpr int kDegree = 3;
constexpr int kQueries = 1000;

// A clamped cubic along x with random heights, its distinct knots and the
// query points (fixed seeds).
struct Curve {
  std::vector<double> breaks;
  std::vector<double> points;
  std::vector<double> queries;

  // Ten spans give 11 breaks and 13 control points. x is spaced evenly from 0 to the last break,
  // while y and z are random within 3 of the axis. With at least one span, count - 1 is 3 or more,
  // so the division below is defined.
  explicit Curve(int spans)
  {
    std::mt19937 random(20261218u + spans);
    std::uniform_real_distribution<double> gap(0.5, 1.5), height(-3.0, 3.0);
    breaks.push_back(0.0);
    for (int i = 0; i < spans; ++i) breaks.push_back(breaks.back() + gap(random));
    const int count = spans + kDegree;
    for (int i = 0; i < count; ++i) {
      points.push_back(breaks.back() * i / (count - 1));
      points.push_back(height(random));
      points.push_back(height(random));
    }
    // Queries reach 1 beyond both ends in x and up to 5 from the axis in y and z, so some lie
    // outside the curve's extent and may have an end point as their nearest point.
    std::uniform_real_distribution<double> x(-1.0, breaks.back() + 1.0), off(-5.0, 5.0);
    for (int i = 0; i < kQueries; ++i) {
      queries.push_back(x(random));
      queries.push_back(off(random));
      queries.push_back(off(random));
    }
  }
};

// One input per size, made on first use (a deque keeps references valid).
template <class Input>
const Input& made(int size)
{
  // Each Input type gets its own list, so a curve and a surface of equal size do not collide.
  // Entries live until the program ends, and the benchmarks of all the libraries share them, as do
  // the repeated calls Google Benchmark makes while it settles on an iteration count.
  static std::deque<std::pair<int, Input>> inputs;
  for (const auto& [n, in] : inputs)
    if (n == size) return in;
  inputs.emplace_back(size, Input(size));
  return inputs.back().second;
}

const Curve& curve(int spans) { return made<Curve>(spans); }

void BM_KernelClosestPoint(benchmark::State& state)
{
  const Curve& c = curve(static_cast<int>(state.range(0)));
  nu_init();
  // Two extra copies at each end, one fewer than in the full clamped vector: 10 spans give 2 + 11
  // + 2 = 15 knots.
  std::vector<double> knots(kDegree - 1, c.breaks.front());
  knots.insert(knots.end(), c.breaks.begin(), c.breaks.end());
  knots.insert(knots.end(), kDegree - 1, c.breaks.back());
  const int spans = static_cast<int>(c.breaks.size()) - 1;
  int status = 0;
  nu_spline* bs = nu_bs_array(kDegree, spans, knots.data(), 0, c.points.data(), 3, 0, &status);
  // Called once ahead of the loop, so its cost is not part of the query time.
  nu_get_form_bs(bs);
  double sum = 0;
  // One iteration answers all 1000 queries, so the reported time is for the whole set;
  // SetItemsProcessed adds the rate in single queries.
  for (auto _ : state)
    for (int i = 0; i < kQueries; ++i) {
      double t = 0;
      nu_cls_pt_bs(bs, &c.queries[3 * i], &t, &status);
      sum += t;
    }
  benchmark::DoNotOptimize(sum);
  nu_db_bs(&bs);
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_KernelClosestPoint)->Arg(10)->Arg(100)->Arg(1000);

#ifdef QUILLON_PEER_OCCT
void BM_OcctProjectPointOnCurve(benchmark::State& state)
{
  const Curve& c = curve(static_cast<int>(state.range(0)));
  const int count = static_cast<int>(c.points.size()) / 3, nk = static_cast<int>(c.breaks.size());
  TColgp_Array1OfPnt poles(1, count);
  for (int i = 0; i < count; ++i) poles.SetValue(i + 1, gp_Pnt(c.points[3 * i], c.points[3 * i + 1], c.points[3 * i + 2]));
  TColStd_Array1OfReal knots(1, nk);
  TColStd_Array1OfInteger mults(1, nk);
  for (int i = 0; i < nk; ++i) {
    knots.SetValue(i + 1, c.breaks[static_cast<std::size_t>(i)]);
    // Multiplicity 4 at the ends and 1 inside: with 10 spans that is 4 + 9 + 4 = 17, matching 13
    // poles + degree 3 + 1.
    mults.SetValue(i + 1, i == 0 || i == nk - 1 ? kDegree + 1 : 1);
  }
  Handle(Geom_BSplineCurve) spline = new Geom_BSplineCurve(poles, knots, mults, kDegree);
  GeomAPI_ProjectPointOnCurve projector;
  double sum = 0;
  for (auto _ : state)
    for (int i = 0; i < kQueries; ++i) {
      projector.Init(gp_Pnt(c.queries[3 * i], c.queries[3 * i + 1], c.queries[3 * i + 2]), spline);
      // Open CASCADE looks for perpendicular projections, so a query past an end may have none,
      // and LowerDistanceParameter needs at least one. Such a query adds nothing to the sum.
      if (projector.NbPoints() > 0) sum += projector.LowerDistanceParameter();
    }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_OcctProjectPointOnCurve)->Arg(10)->Arg(100)->Arg(1000);
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1957(benchmark::State& state)
{
  const Curve& c = curve(static_cast<int>(state.range(0)));
  const int count = static_cast<int>(c.points.size()) / 3;
  std::vector<double> knots(kDegree, c.breaks.front());
  knots.insert(knots.end(), c.breaks.begin(), c.breaks.end());
  knots.insert(knots.end(), kDegree, c.breaks.back());
  // newCurve takes a non-const pointer while the cached input is const, so the coefficients go
  // through a local copy.
  std::vector<double> coefficients = c.points;
  SISLCurve* spline = newCurve(count, kDegree + 1, knots.data(), coefficients.data(), 1, 3, 1);
  double sum = 0;
  for (auto _ : state)
    for (int i = 0; i < kQueries; ++i) {
      double P[3] = {c.queries[3 * i], c.queries[3 * i + 1], c.queries[3 * i + 2]}, t = 0, d = 0;
      int status = 0;
      s1957(spline, P, 3, 0.0, 1e-9, &t, &d, &status);
      sum += t;
    }
  benchmark::DoNotOptimize(sum);
  freeCurve(spline);
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_SislS1957)->Arg(10)->Arg(100)->Arg(1000);
#endif

constexpr int kSurfaceQueries = 100;

// A clamped bicubic height field over count x count control points (u
// fastest), its distinct knots and query points within 0.6 of it (fixed
// seeds).
struct Surface {
  std::vector<double> breaks;
  std::vector<double> points;
  std::vector<double> queries;

  // count is the number of control points per direction, not of spans, and must be at least
  // kDegree + 1: 4 gives a single span with two breaks, 100 gives 97 spans.
  explicit Surface(int count)
  {
    std::mt19937 random(20261217u + count);
    std::uniform_real_distribution<double> gap(0.5, 1.5), height(-1.0, 1.0), offset(-0.6, 0.6);
    breaks.push_back(0.0);
    for (int i = 0; i < count - kDegree; ++i) breaks.push_back(breaks.back() + gap(random));
    for (int j = 0; j < count; ++j)
      for (int i = 0; i < count; ++i) points.insert(points.end(), {double(i), double(j), height(random)});
    // This surface serves only to place the queries and is released below; the benchmarks build
    // their own from breaks and points. The helper calls nu_init itself, so no separate call is
    // needed here.
    nu_surface* s = bench_nurbs::kernelClampedSurface(kDegree, breaks, points);
    std::uniform_real_distribution<double> t(breaks.front(), breaks.back());
    for (int q = 0; q < kSurfaceQueries; ++q) {
      double S[3];
      nu_eval_srf_0(t(random), t(random), s, S);
      // The offset applies per coordinate, so a query may be up to 0.6 times the square root of 3,
      // about 1.04, from the surface point it started from.
      queries.insert(queries.end(), {S[0] + offset(random), S[1] + offset(random), S[2] + offset(random)});
    }
    nu_db_srf(&s);
  }

  const double* query(int q) const { return &queries[static_cast<std::size_t>(3 * q)]; }
};

const Surface& surface(int count) { return made<Surface>(count); }

void BM_KernelSurfaceClosestPoint(benchmark::State& state)
{
  const Surface& in = surface(static_cast<int>(state.range(0)));
  nu_surface* s = bench_nurbs::kernelClampedSurface(kDegree, in.breaks, in.points);
  double sum = 0;
  for (auto _ : state)
    for (int q = 0; q < kSurfaceQueries; ++q) {
      double uv[2] = {0, 0}, S[3];
      int status = 0;
      nu_cls_pt_srf(s, in.query(q), uv, &status);
      // The search gives back only parameters, so the point must be evaluated to get a distance.
      // This evaluation is inside the timed loop, whereas the other two libraries hand over the
      // distance themselves.
      nu_eval_srf_0(uv[0], uv[1], s, S);
      sum += nu_v_dist(S, in.query(q), 3);
    }
  nu_db_srf(&s);
  // sum runs over all iterations, while kSurfaceQueries is the number of queries in one.
  bench_nurbs::countQueries(state, kSurfaceQueries, sum);
}
BENCHMARK(BM_KernelSurfaceClosestPoint)->Arg(4)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

#ifdef QUILLON_PEER_OCCT
void BM_OcctProjectPointOnSurf(benchmark::State& state)
{
  const Surface& in = surface(static_cast<int>(state.range(0)));
  Handle(Geom_BSplineSurface) s = bench_nurbs::occtClampedSurface(kDegree, in.breaks, in.points);
  GeomAPI_ProjectPointOnSurf projector;
  double sum = 0;
  for (auto _ : state)
    for (int q = 0; q < kSurfaceQueries; ++q) {
      const double* P = in.query(q);
      projector.Init(gp_Pnt(P[0], P[1], P[2]), s);
      if (projector.NbPoints() > 0) sum += projector.LowerDistance();
    }
  bench_nurbs::countQueries(state, kSurfaceQueries, sum);
}
BENCHMARK(BM_OcctProjectPointOnSurf)->Arg(4)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1958(benchmark::State& state)
{
  const Surface& in = surface(static_cast<int>(state.range(0)));
  // Recovers the control points per direction from the breaks: 2 breaks give 2 - 1 + 3 = 4.
  const int count = static_cast<int>(in.breaks.size()) - 1 + kDegree;
  std::vector<double> knots(kDegree, in.breaks.front());
  knots.insert(knots.end(), in.breaks.begin(), in.breaks.end());
  knots.insert(knots.end(), kDegree, in.breaks.back());
  std::vector<double> coefficients = in.points;
  // One knot vector serves both directions. The orders are 4, kind 1 is a polynomial B-spline, 3
  // is the dimension, and the last 1 makes SISL copy the arrays, so freeSurf leaves the local
  // vectors alone.
  SISLSurf* s = newSurf(count, count, kDegree + 1, kDegree + 1, knots.data(), knots.data(), coefficients.data(), 1,
                        3, 1);
  double sum = 0;
  for (auto _ : state)
    for (int q = 0; q < kSurfaceQueries; ++q) {
      double P[3] = {in.query(q)[0], in.query(q)[1], in.query(q)[2]}, uv[2] = {0, 0}, d = 0;
      int status = 0;
      s1958(s, P, 3, 0.0, 1e-9, uv, &d, &status);
      sum += d;
    }
  freeSurf(s);
  bench_nurbs::countQueries(state, kSurfaceQueries, sum);
}
BENCHMARK(BM_SislS1958)->Arg(4)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
