// Spline evaluation (point and two derivatives) of cubic and quintic
// splines with 10 to 1000 control points at 10^6 parameters, beside Open
// CASCADE's Geom_BSplineCurve::D2 and SISL's s1221 on the same knots and
// points (when those peers are installed: scripts/bench-peers).

#include "nurbs/core/form_flags.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#endif

#ifdef QUILLON_PEER_SISL
#include <sisl.h>
#endif

namespace {

// Times the point and first two derivatives at the same parameters through the kernel and through
// the peers that are compiled in. input() builds each data set on first request and hands the same
// object to every run, which converts the distinct breaks to its own library's knot form before
// the timed loop. The loops add one component of the point and of each derivative to a sum that is
// kept observable, so the evaluations cannot be optimized away.
constexpr int kParameters = 1000000;

// The shared input: a clamped spline of degree m with count control points
// in 3-D, interior knots at random gaps, and the parameters (fixed seeds).
struct Input {
  int m = 0;
  std::vector<double> breaks;  // distinct knots, domain start to end
  std::vector<double> points;  // count × 3
  std::vector<double> parameters;

  // A clamped spline has count - degree spans, so count must exceed degree; degree 3 with 10
  // points gives 7 spans and 8 breaks. Gaps of at least 0.5 keep the breaks strictly increasing.
  // The seed leaves out the sorted flag, so the sorted and random-order runs of one size use the
  // same spline and the same parameter values.
  Input(int degree, int count, bool sorted) : m(degree)
  {
    std::mt19937 random(20261217u + 31u * degree + count);
    std::uniform_real_distribution<double> gap(0.5, 1.5), coordinate(-10.0, 10.0);
    int spans = count - degree;
    breaks.push_back(0.0);
    for (int i = 0; i < spans; ++i) breaks.push_back(breaks.back() + gap(random));
    for (int i = 0; i < 3 * count; ++i) points.push_back(coordinate(random));
    std::uniform_real_distribution<double> t(breaks.front(), breaks.back());
    for (int i = 0; i < kParameters; ++i) parameters.push_back(t(random));
    if (sorted) std::sort(parameters.begin(), parameters.end());
  }

  // The full clamped knot vector with multiplicity m + 1 at the ends.
  std::vector<double> fullKnots() const
  {
    // The breaks already hold each end once, so m further copies give the m + 1. Degree 3 with 8
    // breaks yields 3 + 8 + 3 = 14 values, which is count + degree + 1.
    std::vector<double> k(static_cast<std::size_t>(m), breaks.front());
    k.insert(k.end(), breaks.begin(), breaks.end());
    k.insert(k.end(), static_cast<std::size_t>(m), breaks.back());
    return k;
  }
};

const Input& input(int degree, int count, bool sorted)
{
  // Entries are held by pointer so that a reference already returned stays valid when the vector
  // grows.
  static std::vector<std::pair<std::array<int, 3>, Input*>> cache;
  for (auto& [key, value] : cache)
    if (key == std::array<int, 3>{degree, count, sorted ? 1 : 0}) return *value;
  cache.push_back({{degree, count, sorted ? 1 : 0}, new Input(degree, count, sorted)});
  return *cache.back().second;
}

nu_spline* kernelSpline(const Input& in)
{
  nu_init();
  // The number of spans, not of control points.
  int n = static_cast<int>(in.breaks.size()) - 1;
  std::vector<double> k = in.fullKnots();
  // One knot is dropped at each end: for degree 3 and 7 spans, 14 values become 7 + 6 - 1 = 12.
  std::vector<double> knots(k.begin() + 1, k.end() - 1);  // the kernel keeps n + 2m - 1
  int status = 0;
  nu_spline* bs = nu_bs_array(in.m, n, knots.data(), 0, in.points.data(), 3, 0, &status);
  nu_get_form_bs(bs);
  return bs;
}

void setUp(benchmark::State& state, int& degree, int& count, bool& sorted)
{
  // The order must match the triples registered in arguments(): degree, count, sorted flag.
  degree = static_cast<int>(state.range(0));
  count = static_cast<int>(state.range(1));
  sorted = state.range(2) != 0;
}

void finish(benchmark::State& state)
{
  // Counts single evaluations, so the reported rate is parameters per second.
  state.SetItemsProcessed(state.iterations() * kParameters);
}

void BM_KernelEval2(benchmark::State& state)
{
  int degree, count;
  bool sorted;
  setUp(state, degree, count, sorted);
  const Input& in = input(degree, count, sorted);
  nu_spline* bs = kernelSpline(in);
  nu_ob* ob = reinterpret_cast<nu_ob*>(bs);
  double p[3], d1[3], d2[3], sum = 0.0;
  for (auto _ : state) {
    for (double t : in.parameters) {
      nu_eval1_2(t, ob, p, d1, d2);
      sum += p[0] + d1[1] + d2[2];
    }
  }
  benchmark::DoNotOptimize(sum);
  nu_db_bs(&bs);
  finish(state);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctD2(benchmark::State& state)
{
  int degree, count;
  bool sorted;
  setUp(state, degree, count, sorted);
  const Input& in = input(degree, count, sorted);
  int nk = static_cast<int>(in.breaks.size());
  TColgp_Array1OfPnt poles(1, count);
  for (int i = 0; i < count; ++i)
    poles.SetValue(i + 1, gp_Pnt(in.points[3 * i], in.points[3 * i + 1], in.points[3 * i + 2]));
  TColStd_Array1OfReal knots(1, nk);
  TColStd_Array1OfInteger mults(1, nk);
  for (int i = 0; i < nk; ++i) {
    knots.SetValue(i + 1, in.breaks[static_cast<std::size_t>(i)]);
    // The multiplicities must add up to count + degree + 1: for degree 3 and 8 breaks, 4 + 6 + 4 =
    // 14.
    mults.SetValue(i + 1, i == 0 || i == nk - 1 ? degree + 1 : 1);
  }
  Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(poles, knots, mults, degree);
  gp_Pnt p;
  gp_Vec d1, d2;
  double sum = 0.0;
  for (auto _ : state) {
    for (double t : in.parameters) {
      curve->D2(t, p, d1, d2);
      sum += p.X() + d1.Y() + d2.Z();
    }
  }
  benchmark::DoNotOptimize(sum);
  finish(state);
}
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1221(benchmark::State& state)
{
  int degree, count;
  bool sorted;
  setUp(state, degree, count, sorted);
  const Input& in = input(degree, count, sorted);
  std::vector<double> knots = in.fullKnots();  // count + order values, as SISL takes them
  std::vector<double> coefficients = in.points;
  SISLCurve* curve = newCurve(count, degree + 1, knots.data(), coefficients.data(), 1, 3, 1);
  double derive[9], sum = 0.0;
  // Kept outside the loop because s1221 takes the last knot interval as a hint for the next
  // search.
  int left = 0, status = 0;
  for (auto _ : state) {
    for (double t : in.parameters) {
      s1221(curve, 2, t, &left, derive, &status);
      // The results lie as three consecutive triples, so 0, 4 and 8 are the point's x, the first
      // derivative's y and the second's z, as in the other loops.
      sum += derive[0] + derive[4] + derive[8];
    }
  }
  benchmark::DoNotOptimize(sum);
  freeCurve(curve);
  finish(state);
}
#endif

void arguments(benchmark::internal::Benchmark* b)
{
  for (int degree : {3, 5})
    for (int count : {10, 100, 1000}) b->Args({degree, count, 1});
  b->Args({3, 1000, 0});  // random order: every lookup starts far from its hint
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_KernelEval2)->Apply(arguments);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctD2)->Apply(arguments);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1221)->Apply(arguments);
#endif
