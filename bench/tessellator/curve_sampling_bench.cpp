// Adaptive sampling of 200-span cubic paths (the pipeline's slicing paths)
// under a maximum chord length and under a chordal deviation, beside Open
// CASCADE's GCPnts_TangentialDeflection (deviation) and GCPnts_UniformAbscissa
// (max chord) on the same curve (when installed: scripts/bench-peers). Each
// run reports its point count and the largest distance between the curve and
// its polyline (measured densely, outside the timing). The tangential
// deflection strays past the deflection it is given, so occt_deviation_equal
// gives it the deflection (found by bisection, outside the timing) at which it
// measures the deviation tess_deviation measures: compare that pair's times
// and points.

#include "tessellator/curve_sampling.h"
#include "tessellator/tessellation_properties.h"

#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_spline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <GCPnts_TangentialDeflection.hxx>
#include <GCPnts_UniformAbscissa.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#endif

namespace {

constexpr int spans = 200;
constexpr int degree = 3;

// A wavy planar path with seeded noise: control point i near (i, 3 sin 0.7i).
std::vector<zeLinear::Point> controlPoints()
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-0.4, 0.4);
  std::vector<zeLinear::Point> p;
  for (int i = 0; i < spans + degree; ++i) p.emplace_back(i + noise(random), 3 * std::sin(0.7 * i) + noise(random), 0);
  return p;
}

const zeNU::nuCompactSpline& path()
{
  static const zeNU::nuCompactSpline spline = [] {
    nu_init();
    zeNU::nuCompactSpline s(spans, degree, 0, 3, false);
    for (int i = -degree; i <= spans + degree; ++i) s.knot(i) = std::clamp(i, 0, spans);
    const std::vector<zeLinear::Point> p = controlPoints();
    for (int i = 0; i < spans + degree; ++i)
      for (int k = 0; k < 3; ++k) s.CV(i)[k] = p[static_cast<std::size_t>(i)][k];
    s.modified();
    return s;
  }();
  return spline;
}

zeLinear::Point at(double t)
{
  double p[3];
  path().eval(t, p);
  return {p[0], p[1], p[2]};
}

// The largest distance from the curve to the chord of each output piece.
double deviation(const std::vector<double>& params)
{
  double worst = 0;
  for (std::size_t i = 0; i + 1 < params.size(); ++i) {
    const zeLinear::Point a = at(params[i]), b = at(params[i + 1]);
    const zeLinear::Vector ab = b - a;
    for (int k = 1; k < 32; ++k) {
      const zeLinear::Point p = at(params[i] + (params[i + 1] - params[i]) * k / 32);
      const double s = ab.length2() > 0 ? std::clamp(dot(p - a, ab) / ab.length2(), 0.0, 1.0) : 0.0;
      worst = std::max(worst, zeLinear::distance(p, a + s * ab));
    }
  }
  return worst;
}

void report(benchmark::State& state, const std::vector<double>& params)
{
  state.counters["points"] = static_cast<double>(params.size());
  state.counters["deviation"] = deviation(params);
}

zeTess::TessellationProperties tessSettings(double maxChord, double chordalDeviation)
{
  zeTess::TessellationProperties settings(zeTess::tessellationMesh);
  settings.setMaxChordLength(maxChord);
  settings.setChordalDeviation(chordalDeviation);
  settings.setMaxSpanSubdivisions(0);
  return settings;
}

std::vector<double> tessParams(double maxChord, double chordalDeviation)
{
  ze::vector<zeLinear::Point> points;
  ze::vector<double> params, knots;
  ze::vector<int> mults;
  zeTess::tesselate_spline_adaptive(path(), tessSettings(maxChord, chordalDeviation), points, params, knots, mults);
  return params;
}

void tess(benchmark::State& state, double maxChord, double chordalDeviation)
{
  const zeTess::TessellationProperties settings = tessSettings(maxChord, chordalDeviation);
  ze::vector<zeLinear::Point> points;
  ze::vector<double> params, knots;
  ze::vector<int> mults;
  for (auto _ : state) {
    zeTess::tesselate_spline_adaptive(path(), settings, points, params, knots, mults);
    benchmark::DoNotOptimize(points.data());
  }
  report(state, params);
}

void tess_max_chord(benchmark::State& state) { tess(state, 0.25, -1); }
void tess_deviation(benchmark::State& state) { tess(state, -1, 1e-3); }
BENCHMARK(tess_max_chord)->Unit(benchmark::kMicrosecond);
BENCHMARK(tess_deviation)->Unit(benchmark::kMicrosecond);

#ifdef QUILLON_PEER_OCCT
Handle(Geom_BSplineCurve) occtPath()
{
  const std::vector<zeLinear::Point> p = controlPoints();
  TColgp_Array1OfPnt poles(1, static_cast<int>(p.size()));
  for (std::size_t i = 0; i < p.size(); ++i) poles(static_cast<int>(i) + 1) = gp_Pnt(p[i].x, p[i].y, p[i].z);
  TColStd_Array1OfReal knots(1, spans + 1);
  TColStd_Array1OfInteger mults(1, spans + 1);
  for (int i = 0; i <= spans; ++i) {
    knots(i + 1) = i;
    mults(i + 1) = (i == 0 || i == spans) ? degree + 1 : 1;
  }
  return new Geom_BSplineCurve(poles, knots, mults, degree);
}

std::vector<double> occtDeflection(const GeomAdaptor_Curve& curve, double deflection)
{
  // The angular deflection loose enough not to add points of its own.
  GCPnts_TangentialDeflection sampler(curve, 1.0, deflection, 2);
  std::vector<double> params;
  for (int i = 1; i <= sampler.NbPoints(); ++i) params.push_back(sampler.Parameter(i));
  return params;
}

void occt(benchmark::State& state, double deflection)
{
  GeomAdaptor_Curve curve(occtPath());
  std::vector<double> params;
  for (auto _ : state) {
    GCPnts_TangentialDeflection sampler(curve, 1.0, deflection, 2);
    benchmark::DoNotOptimize(sampler.NbPoints());
    if (params.empty())
      for (int i = 1; i <= sampler.NbPoints(); ++i) params.push_back(sampler.Parameter(i));
  }
  report(state, params);
  state.counters["asked"] = deflection;
}

// The curvature deflection as the chordal deviation.
void occt_deviation(benchmark::State& state) { occt(state, 1e-3); }

// The largest deflection at which the tangential deflection measures no more
// than tess_deviation does.
double equalDeflection()
{
  const double target = deviation(tessParams(-1, 1e-3));
  GeomAdaptor_Curve curve(occtPath());
  double lo = 0.5 * target, hi = target;
  for (int i = 0; i < 20; ++i) {
    const double mid = 0.5 * (lo + hi);
    (deviation(occtDeflection(curve, mid)) <= target ? lo : hi) = mid;
  }
  return lo;
}

void occt_deviation_equal(benchmark::State& state)
{
  static const double deflection = equalDeflection();
  occt(state, deflection);
}

// The tangential deflection has no longest chord; the nearest peer of a
// 0.25 max chord is Open CASCADE's even spacing by arc length 0.25.
void occt_max_chord(benchmark::State& state)
{
  GeomAdaptor_Curve curve(occtPath());
  std::vector<double> params;
  for (auto _ : state) {
    GCPnts_UniformAbscissa sampler(curve, 0.25);
    benchmark::DoNotOptimize(sampler.NbPoints());
    if (params.empty())
      for (int i = 1; i <= sampler.NbPoints(); ++i) params.push_back(sampler.Parameter(i));
  }
  report(state, params);
}
BENCHMARK(occt_max_chord)->Unit(benchmark::kMicrosecond);
BENCHMARK(occt_deviation)->Unit(benchmark::kMicrosecond);
BENCHMARK(occt_deviation_equal)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
