// Closest points on a curve from a start parameter: 1000 query points near
// a clamped cubic of 500 spans that wanders like a slicing path, each
// searched from a start a fraction of a span away from its foot, by the
// kernel's span walk (wq_clsp_crv_it), beside Open CASCADE's
// Extrema_LocateExtPC and SISL's s1774 (both local searches from a start)
// on the same knots, points, queries and starts (when those peers are
// installed: scripts/bench-peers). The mean distance found is reported so
// the answers can be compared.

#include "bench/nurbs/query_counters.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/fillet_curve_closest.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <Extrema_LocateExtPC.hxx>
#include <Geom_BSplineCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#endif

#ifdef QUILLON_PEER_SISL
#include <sisl.h>
#endif

namespace {

// Times local closest-point searches on one shared cubic whose data come from a fixed seed. The
// first call to input() builds the curve, the queries and the starts, and the benchmarks then read
// the same constant object. Each one converts that data to its own library's curve before the
// timed loop, runs all the queries per iteration, and hands the summed distances to finish().
// Input needs the kernel itself, because the query points are offsets from points evaluated on the
// kernel's spline.
constexpr int kSpans = 500, kQueries = 1000;

struct Input {
  std::vector<double> breaks;   // distinct knots
  std::vector<double> points;   // (kSpans + 3) × 3
  std::vector<double> queries;  // kQueries × 3
  std::vector<double> starts;   // kQueries

  // Order matters here: kernelSpline() reads breaks and points, so both must be filled before it
  // is called. Another draw from the generator, or a changed order of draws, shifts all later
  // values and so changes the problem being timed.
  Input()
  {
    std::mt19937 random(20261218u + 17u);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    for (int i = 0; i <= kSpans; ++i) breaks.push_back(i);
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < kSpans + 3; ++i) {
      x += 1.0 + 0.3 * step(random);
      y += step(random);
      z += 0.2 * step(random);
      points.insert(points.end(), {x, y, z});
    }
    nu_spline* bs = kernelSpline();
    std::uniform_real_distribution<double> t(0.0, kSpans), offset(-0.3, 0.3);
    for (int q = 0; q < kQueries; ++q) {
      const double foot = t(random);
      double X[3];
      nu_eval1_0(foot, reinterpret_cast<nu_ob*>(bs), X);
      // Each coordinate moves by at most 0.3, so a query lies within about 0.52 (0.3 times the
      // root of 3) of the curve. Braced lists evaluate left to right, which keeps the order of the
      // three draws defined.
      queries.insert(queries.end(), {X[0] + offset(random), X[1] + offset(random), X[2] + offset(random)});
      // The clamp keeps the start inside the knot range: a foot of 499.9 with an offset of 0.25
      // gives 500.15, which becomes 500.
      starts.push_back(std::min(std::max(foot + offset(random), 0.0), double(kSpans)));
    }
    nu_db_bs(&bs);
  }

  // The breaks already hold each end once, so three more copies make the multiplicity 4 that a
  // clamped cubic needs: 3 + 501 + 3 = 507 knots for 503 control points of order 4.
  std::vector<double> fullKnots() const
  {
    std::vector<double> k(3, breaks.front());
    k.insert(k.end(), breaks.begin(), breaks.end());
    k.insert(k.end(), 3, breaks.back());
    return k;
  }

  nu_spline* kernelSpline() const
  {
    nu_init();
    std::vector<double> k = fullKnots();
    // The kernel's array form leaves out the outermost knot at each end, so 505 of the 507 knots
    // are passed and each end value appears three times.
    std::vector<double> knots(k.begin() + 1, k.end() - 1);
    int status = 0;
    return nu_bs_array(3, kSpans, knots.data(), 0, points.data(), 3, 0, &status);
  }
};

const Input& input()
{
  static const Input in;
  return in;
}

void finish(benchmark::State& state, double sum) { bench_nurbs::countQueries(state, kQueries, sum); }

void BM_KernelSpanWalk(benchmark::State& state)
{
  const Input& in = input();
  nu_curve* crv = nu_crv_bs(in.kernelSpline());
  double sum = 0.0;
  for (auto _ : state)
    for (int q = 0; q < kQueries; ++q) {
      // The search gets the address of t, so the start is copied to a local and the shared input
      // stays the same for the next iteration.
      double t = in.starts[static_cast<std::size_t>(q)], d = 0.0;
      wq_clsp_crv_it(&in.queries[static_cast<std::size_t>(3 * q)], crv, &t, &d);
      sum += d;
    }
  nu_db_crv(&crv);
  finish(state, sum);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctLocateExtPC(benchmark::State& state)
{
  const Input& in = input();
  const int count = kSpans + 3;
  TColgp_Array1OfPnt poles(1, count);
  for (int i = 0; i < count; ++i) poles.SetValue(i + 1, gp_Pnt(in.points[3 * i], in.points[3 * i + 1], in.points[3 * i + 2]));
  TColStd_Array1OfReal knots(1, kSpans + 1);
  TColStd_Array1OfInteger mults(1, kSpans + 1);
  for (int i = 0; i <= kSpans; ++i) {
    knots.SetValue(i + 1, in.breaks[static_cast<std::size_t>(i)]);
    // End knots count four times and inner ones once: 4 + 499 + 4 = 507, matching fullKnots().
    mults.SetValue(i + 1, i == 0 || i == kSpans ? 4 : 1);
  }
  Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(poles, knots, mults, 3);
  GeomAdaptor_Curve adaptor(curve);
  double sum = 0.0;
  for (auto _ : state) {
    Extrema_LocateExtPC extrema;
    // Set up once per iteration and reused for the 1000 queries, so its cost is timed but spread
    // over them.
    extrema.Initialize(adaptor, 0.0, kSpans, 1e-9);
    for (int q = 0; q < kQueries; ++q) {
      const double* p = &in.queries[static_cast<std::size_t>(3 * q)];
      extrema.Perform(gp_Pnt(p[0], p[1], p[2]), in.starts[static_cast<std::size_t>(q)]);
      // The library returns a squared distance, hence the root; a search that is not done adds 0
      // to the sum.
      sum += extrema.IsDone() ? std::sqrt(extrema.SquareDistance()) : 0.0;
    }
  }
  finish(state, sum);
}
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1774(benchmark::State& state)
{
  const Input& in = input();
  std::vector<double> knots = in.fullKnots();
  std::vector<double> coefficients = in.points;
  // Order 4 means degree 3; the last argument makes SISL copy both arrays, and freeCurve releases
  // those copies.
  SISLCurve* curve = newCurve(kSpans + 3, 4, knots.data(), coefficients.data(), 1, 3, 1);
  double sum = 0.0;
  for (auto _ : state)
    for (int q = 0; q < kQueries; ++q) {
      double P[3] = {in.queries[static_cast<std::size_t>(3 * q)], in.queries[static_cast<std::size_t>(3 * q + 1)],
                     in.queries[static_cast<std::size_t>(3 * q + 2)]};
      double t = 0.0, X[3];
      int status = 0, left = 0;
      s1774(curve, P, 3, 1e-9, 0.0, kSpans, in.starts[static_cast<std::size_t>(q)], &t, &status);
      // s1774 yields only a parameter, so the point is evaluated here to get the distance, and
      // that evaluation is part of the timing.
      s1221(curve, 0, t, &left, X, &status);
      sum += std::sqrt((X[0] - P[0]) * (X[0] - P[0]) + (X[1] - P[1]) * (X[1] - P[1]) + (X[2] - P[2]) * (X[2] - P[2]));
    }
  freeCurve(curve);
  finish(state, sum);
}
#endif

}  // namespace

BENCHMARK(BM_KernelSpanWalk)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctLocateExtPC)->Unit(benchmark::kMillisecond);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1774)->Unit(benchmark::kMillisecond);
#endif
