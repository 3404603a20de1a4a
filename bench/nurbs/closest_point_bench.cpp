// Nearest points on cubic splines of 10 to 1000 spans for 1000 fixed query
// points around them, beside Open CASCADE's GeomAPI_ProjectPointOnCurve on
// the same knots and points (when that peer is installed:
// scripts/bench-peers).

#include "nurbs/core/form_flags.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/closest_curve_points.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#endif

namespace {

constexpr int kDegree = 3;
constexpr int kQueries = 1000;

// A clamped cubic along x with random heights, its distinct knots and the
// query points (fixed seeds).
struct Curve {
  std::vector<double> breaks;
  std::vector<double> points;
  std::vector<double> queries;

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
    std::uniform_real_distribution<double> x(-1.0, breaks.back() + 1.0), off(-5.0, 5.0);
    for (int i = 0; i < kQueries; ++i) {
      queries.push_back(x(random));
      queries.push_back(off(random));
      queries.push_back(off(random));
    }
  }
};

const Curve& curve(int spans)
{
  static std::vector<std::pair<int, Curve>> made;
  for (const auto& [n, c] : made)
    if (n == spans) return c;
  made.emplace_back(spans, Curve(spans));
  return made.back().second;
}

void BM_KernelClosestPoint(benchmark::State& state)
{
  const Curve& c = curve(static_cast<int>(state.range(0)));
  nu_init();
  std::vector<double> knots(kDegree - 1, c.breaks.front());
  knots.insert(knots.end(), c.breaks.begin(), c.breaks.end());
  knots.insert(knots.end(), kDegree - 1, c.breaks.back());
  const int spans = static_cast<int>(c.breaks.size()) - 1;
  int status = 0;
  nu_spline* bs = nu_bs_array(kDegree, spans, knots.data(), 0, c.points.data(), 3, 0, &status);
  nu_get_form_bs(bs);
  double sum = 0;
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
    mults.SetValue(i + 1, i == 0 || i == nk - 1 ? kDegree + 1 : 1);
  }
  Handle(Geom_BSplineCurve) spline = new Geom_BSplineCurve(poles, knots, mults, kDegree);
  GeomAPI_ProjectPointOnCurve projector;
  double sum = 0;
  for (auto _ : state)
    for (int i = 0; i < kQueries; ++i) {
      projector.Init(gp_Pnt(c.queries[3 * i], c.queries[3 * i + 1], c.queries[3 * i + 2]), spline);
      if (projector.NbPoints() > 0) sum += projector.LowerDistanceParameter();
    }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_OcctProjectPointOnCurve)->Arg(10)->Arg(100)->Arg(1000);
#endif

}  // namespace
