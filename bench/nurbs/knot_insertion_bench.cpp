// Knot insertion: 1000 single knots at random parameters into a clamped
// cubic with 100 or 1000 control points (the spline copied first in every
// run), beside Open CASCADE's Geom_BSplineCurve::InsertKnot (one knot at a
// time, in place) and SISL's s1018 (all knots in one call), on the same
// knots, points and parameters (when the peers are installed:
// scripts/bench-peers).

#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/knot_insertion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#endif

#ifdef QUILLON_PEER_SISL
#include <sisl.h>
#endif

namespace {

// Times the insertion of the same 1000 knots into one cubic spline by the kernel and, where they
// are built in, by two other libraries. input() makes the breaks, control points and parameters of
// both sizes once from fixed seeds, and the benchmarks only read them. Each benchmark turns them
// into its library's knot layout before the timed loop, inserts the knots inside it and reports
// its rate through finish().
constexpr int kDegree = 3;
constexpr int kInsertions = 1000;

struct Input {
  std::vector<double> breaks;  // distinct knots
  std::vector<double> points;  // count × 3
  std::vector<double> parameters;

  // All values come from one generator in a fixed order, so adding or moving a draw changes
  // everything drawn after it. A clamped cubic of count points has count - 3 spans: 100 points
  // give 97 spans and 98 breaks.
  explicit Input(int count)
  {
    std::mt19937 random(7741u + static_cast<unsigned>(count));
    std::uniform_real_distribution<double> gap(0.5, 1.5), coordinate(-10.0, 10.0);
    breaks.push_back(0.0);
    // Gaps of at least 0.5 keep the breaks strictly increasing, so every interior knot starts out
    // simple.
    for (int i = 0; i < count - kDegree; ++i) breaks.push_back(breaks.back() + gap(random));
    for (int i = 0; i < 3 * count; ++i) points.push_back(coordinate(random));
    // The margin of 0.01 keeps new knots off the end knots, which already have the full
    // multiplicity of 4.
    std::uniform_real_distribution<double> t(breaks.front() + 0.01, breaks.back() - 0.01);
    for (int i = 0; i < kInsertions; ++i) parameters.push_back(t(random));
  }

  // The clamped knot vector with multiplicity m + 1 at the ends.
  std::vector<double> fullKnots() const
  {
    // breaks holds each end once already, so three more copies make four: 100 points give 3 + 98 +
    // 3 = 104 knots, count plus order.
    std::vector<double> k(kDegree, breaks.front());
    k.insert(k.end(), breaks.begin(), breaks.end());
    k.insert(k.end(), kDegree, breaks.back());
    return k;
  }
};

// The first call builds both sizes, before any timed loop. Every count but 100 gets the large
// data, so a further size in arguments() needs its own Input here.
const Input& input(int count)
{
  static Input small(100), large(1000);
  return count == 100 ? small : large;
}

// Counts knots instead of runs, so the items per second are knots inserted per second.
void finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kInsertions); }

void BM_KernelAddKnot(benchmark::State& state)
{
  nu_init();
  const Input& in = input(static_cast<int>(state.range(0)));
  const int n = static_cast<int>(in.breaks.size()) - 1;
  std::vector<double> k = in.fullKnots();
  // The kernel's array goes without the outermost knot at either end: 102 of the 104 for 100
  // points, with n = 97 spans.
  std::vector<double> knots(k.begin() + 1, k.end() - 1);
  int status = 0;
  nu_spline* source = nu_bs_array(kDegree, n, knots.data(), 0, in.points.data(), 3, 0, &status);
  for (auto _ : state) {
    // Insertion changes the spline in place, so each run needs a fresh copy; copying and deleting
    // it are part of the time.
    nu_ob* copy = nu_copy(reinterpret_cast<nu_ob*>(source));
    auto* bs = reinterpret_cast<nu_spline*>(copy);
    for (double u : in.parameters) nu_bs_add_kn_eps(u, 1, bs, NU_tol_knot);
    benchmark::DoNotOptimize(bs->n);
    nu_delete(&copy);
  }
  nu_db_bs(&source);
  finish(state);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctInsertKnot(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)));
  const int count = static_cast<int>(state.range(0));
  const int nk = static_cast<int>(in.breaks.size());
  TColgp_Array1OfPnt poles(1, count);
  for (int i = 0; i < count; ++i)
    poles.SetValue(i + 1, gp_Pnt(in.points[3 * i], in.points[3 * i + 1], in.points[3 * i + 2]));
  TColStd_Array1OfReal knots(1, nk);
  TColStd_Array1OfInteger mults(1, nk);
  // Distinct knots with multiplicities, indexed from 1. The multiplicities must add up to poles +
  // degree + 1: 4 + 96 + 4 = 104 for 100 poles.
  for (int i = 0; i < nk; ++i) {
    knots.SetValue(i + 1, in.breaks[static_cast<std::size_t>(i)]);
    mults.SetValue(i + 1, i == 0 || i == nk - 1 ? kDegree + 1 : 1);
  }
  Handle(Geom_BSplineCurve) source = new Geom_BSplineCurve(poles, knots, mults, kDegree);
  for (auto _ : state) {
    Handle(Geom_BSplineCurve) curve = Handle(Geom_BSplineCurve)::DownCast(source->Copy());
    for (double u : in.parameters) curve->InsertKnot(u, 1, 1e-10);
    benchmark::DoNotOptimize(curve->NbPoles());
  }
  finish(state);
}
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1018(benchmark::State& state)
{
  const Input& in = input(static_cast<int>(state.range(0)));
  const int count = static_cast<int>(state.range(0));
  std::vector<double> knots = in.fullKnots();  // count + order values, as SISL takes them
  std::vector<double> coefficients = in.points;
  // SISL takes the order, 4, where the others take the degree. The final 1 makes the curve copy
  // both arrays.
  SISLCurve* source = newCurve(count, kDegree + 1, knots.data(), coefficients.data(), 1, 3, 1);
  std::vector<double> parameters = in.parameters;  // s1018 takes them in order
  // Sorted before the loop, so the cost of sorting is not in the time.
  std::sort(parameters.begin(), parameters.end());
  for (auto _ : state) {
    SISLCurve* result = nullptr;
    int status = 0;
    // The result is a new curve and source stays as it was, so no copy is made first, but each run
    // has to free its result.
    s1018(source, parameters.data(), static_cast<int>(parameters.size()), &result, &status);
    benchmark::DoNotOptimize(result);
    if (result) freeCurve(result);
  }
  freeCurve(source);
  finish(state);
}
#endif

void arguments(benchmark::internal::Benchmark* b)
{
  b->Arg(100)->Arg(1000);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_KernelAddKnot)->Apply(arguments);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctInsertKnot)->Apply(arguments);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1018)->Apply(arguments);
#endif
