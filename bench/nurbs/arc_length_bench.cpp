// Arc length of cubic slicing-path splines (5 to 500 spans) and random
// rational cubics at tolerance 0.001, beside Open CASCADE's
// GCPnts_AbscissaPoint::Length and SISL's s1240 on the same knots and
// points (when those peers are installed: scripts/bench-peers). Each
// kernel run drops the spline's length cache first.

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/arc_length.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <GCPnts_AbscissaPoint.hxx>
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

// Each benchmark turns the same seeded Input into one library's own knot and weight layout, then
// times repeated length calls that share this tolerance. The conversion is done before the timing
// loop, so only the length call and, for the kernel, the cache reset are measured. Each run
// publishes its length as a counter so that the results can be compared.
constexpr double kTol = 0.001;

// A clamped cubic through a wandering path (fixed seed): unit knot gaps,
// points stepping like a slicing path, weights when rational.
struct Input {
  int spans;
  bool rational;
  std::vector<double> breaks, points, weights;
  // The seed depends on size and kind, so every benchmark that asks for the same pair gets
  // identical numbers. n spans give n + 1 breaks and n + 3 control points; x grows by 0.7 to 1.3
  // per point, so the path never turns back along x.
  Input(int n, bool rat) : spans(n), rational(rat)
  {
    std::mt19937 random(20261217u + 7u * n + (rat ? 1u : 0u));
    std::uniform_real_distribution<double> step(-1.0, 1.0), weight(0.5, 2.0);
    for (int i = 0; i <= n; ++i) breaks.push_back(i);
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < n + 3; ++i) {
      x += 1.0 + 0.3 * step(random);
      y += step(random);
      z += 0.2 * step(random);
      points.insert(points.end(), {x, y, z});
      weights.push_back(rat ? weight(random) : 1.0);
    }
  }
  int count() const { return spans + 3; }
  // Puts three more copies of the end breaks around the list, giving the multiplicity of 4 that
  // clamps a cubic. Five spans give 0 0 0 0 1 2 3 4 5 5 5 5: 12 knots for 8 points.
  std::vector<double> fullKnots() const
  {
    std::vector<double> k(3, breaks.front());
    k.insert(k.end(), breaks.begin(), breaks.end());
    k.insert(k.end(), 3, breaks.back());
    return k;
  }
};

nu_spline* kernelSpline(const Input& in)
{
  nu_init();
  std::vector<double> k = in.fullKnots();
  // The kernel is given one knot fewer at each end than the full vector, so five spans pass 10
  // knots instead of 12.
  std::vector<double> knots(k.begin() + 1, k.end() - 1);
  std::vector<double> points;
  for (int i = 0; i < in.count(); ++i) {
    points.insert(points.end(), in.points.begin() + 3 * i, in.points.begin() + 3 * i + 3);
    // Rational points take four doubles, with x, y, z not multiplied by the weight, unlike the
    // SISL coefficients below.
    if (in.rational) points.push_back(in.weights[static_cast<std::size_t>(i)]);
  }
  int status = 0;
  return nu_bs_array(3, in.spans, knots.data(), 0, points.data(), 3, in.rational ? 1 : 0, &status);
}

void BM_KernelLength(benchmark::State& state)
{
  const Input in(static_cast<int>(state.range(0)), state.range(1) != 0);
  nu_spline* bs = kernelSpline(in);
  double sum = 0.0;
  for (auto _ : state) {
    nu_sub_str_clr(&bs->sub);
    int count = 0;
    sum += nu_len_bs(bs, kTol, &count);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["length"] = nu_len_bs(bs, kTol, nullptr);
  nu_db_bs(&bs);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctLength(benchmark::State& state)
{
  const Input in(static_cast<int>(state.range(0)), state.range(1) != 0);
  TColgp_Array1OfPnt poles(1, in.count());
  TColStd_Array1OfReal weights(1, in.count());
  for (int i = 0; i < in.count(); ++i) {
    poles.SetValue(i + 1, gp_Pnt(in.points[3 * i], in.points[3 * i + 1], in.points[3 * i + 2]));
    weights.SetValue(i + 1, in.weights[static_cast<std::size_t>(i)]);
  }
  const int nk = in.spans + 1;
  TColStd_Array1OfReal knots(1, nk);
  TColStd_Array1OfInteger mults(1, nk);
  for (int i = 0; i < nk; ++i) {
    knots.SetValue(i + 1, in.breaks[static_cast<std::size_t>(i)]);
    // End knots count 4 times and inner ones once; for five spans that sums to 12, the 8 poles
    // plus degree plus 1 that Geom_BSplineCurve requires.
    mults.SetValue(i + 1, i == 0 || i == nk - 1 ? 4 : 1);
  }
  Handle(Geom_BSplineCurve) curve = in.rational ? new Geom_BSplineCurve(poles, weights, knots, mults, 3)
                                                : new Geom_BSplineCurve(poles, knots, mults, 3);
  GeomAdaptor_Curve adaptor(curve);
  double sum = 0.0, length = 0.0;
  for (auto _ : state) {
    length = GCPnts_AbscissaPoint::Length(adaptor, kTol);
    sum += length;
  }
  benchmark::DoNotOptimize(sum);
  state.counters["length"] = length;
}
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1240(benchmark::State& state)
{
  const Input in(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::vector<double> knots = in.fullKnots();  // count + 4 knots for order 4
  std::vector<double> coefficients;
  for (int i = 0; i < in.count(); ++i) {
    const double w = in.weights[static_cast<std::size_t>(i)];
    // SISL expects rational coefficients in homogeneous form: a point (2, 1, 0) with weight 0.5 is
    // stored as 1, 0.5, 0, 0.5.
    for (int k = 0; k < 3; ++k) coefficients.push_back(in.points[static_cast<std::size_t>(3 * i + k)] * (in.rational ? w : 1.0));
    if (in.rational) coefficients.push_back(w);
  }
  // Kind 2 is a rational B-spline, 1 a polynomial one. The dimension is 3 in both cases because
  // the weight is not counted, and the last 1 makes SISL copy the arrays, so freeCurve does not
  // touch the vectors.
  SISLCurve* curve = newCurve(in.count(), 4, knots.data(), coefficients.data(), in.rational ? 2 : 1, 3, 1);
  double sum = 0.0, length = 0.0;
  int status = 0;
  for (auto _ : state) {
    s1240(curve, kTol, &length, &status);
    sum += length;
  }
  benchmark::DoNotOptimize(sum);
  state.counters["length"] = length;
  freeCurve(curve);
}
#endif

void arguments(benchmark::internal::Benchmark* b)
{
  for (int spans : {5, 50, 500}) b->Args({spans, 0});
  // The second number turns the weights on, so only the 50-span size also runs as a rational
  // curve.
  b->Args({50, 1});
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_KernelLength)->Apply(arguments);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctLength)->Apply(arguments);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1240)->Apply(arguments);
#endif
