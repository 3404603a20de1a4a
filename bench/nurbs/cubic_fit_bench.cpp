// Cubic fitting of a point list within a tolerance: the kernel's
// interpolant-guided fit beside Open CASCADE's GeomAPI_PointsToBSpline
// (degree 3, C2, the same 3-D tolerance) on points of a wavy space curve,
// 10^2 to 5·10^3 points at 1e-3 and 1e-5. Counters: the control points of
// the result, and the largest distance of a data point from it (measured
// once, outside the timing, with Open CASCADE's point projection when it is
// there) so the two sides are compared at equal tolerance.

#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/cubic_tolerance_fitting.h"
#include "nurbs/curves/curve_eval.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#endif

namespace {

// count points of a wavy helix-like curve (fixed, no randomness).
std::vector<std::array<double, 3>> curvePoints(int count)
{
  std::vector<std::array<double, 3>> P;
  for (int i = 0; i < count; ++i) {
    const double s = 6.0 * i / (count - 1);
    P.push_back({std::cos(s) * (2 + 0.3 * std::sin(5 * s)), std::sin(s) * (2 + 0.3 * std::sin(5 * s)),
                 0.5 * s + 0.2 * std::cos(3 * s)});
  }
  return P;
}

nu_cp_list* pointList(const std::vector<std::array<double, 3>>& P)
{
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, static_cast<int>(P.size()), 3);
  nu_cpoint* p = list->cp1;
  for (const auto& X : P) {
    std::copy(X.begin(), X.end(), p->P);
    p = p->next;
  }
  return list;
}

#ifdef QUILLON_PEER_OCCT
double worstDistance(const Handle(Geom_BSplineCurve) & c, const std::vector<std::array<double, 3>>& P)
{
  double worst = 0;
  for (const auto& X : P) {
    GeomAPI_ProjectPointOnCurve proj(gp_Pnt(X[0], X[1], X[2]), c);
    if (proj.NbPoints() > 0) worst = std::max(worst, proj.LowerDistance());
  }
  return worst;
}

Handle(Geom_BSplineCurve) asOcct(const nu_spline* bs)
{
  TColgp_Array1OfPnt poles(1, bs->n + 3);
  int i = 1;
  for (const nu_cnode* c = bs->node0; c && i <= bs->n + 3; c = c->next, ++i)
    poles.SetValue(i, gp_Pnt(c->Pw[0], c->Pw[1], c->Pw[2]));
  std::vector<double> knots;
  std::vector<int> mults;
  for (const nu_cnode* c = bs->node0;; c = c->next) {
    knots.push_back(*c->t);
    mults.push_back(c == bs->node0 || c == bs->noden ? 4 : 1);
    if (c == bs->noden) break;
  }
  TColStd_Array1OfReal k(1, static_cast<int>(knots.size()));
  TColStd_Array1OfInteger m(1, static_cast<int>(mults.size()));
  for (std::size_t j = 0; j < knots.size(); ++j) {
    k.SetValue(static_cast<int>(j) + 1, knots[j]);
    m.SetValue(static_cast<int>(j) + 1, mults[j]);
  }
  return new Geom_BSplineCurve(poles, k, m, 3);
}
#endif

double toleranceOf(const benchmark::State& state) { return std::pow(10.0, -static_cast<double>(state.range(1))); }

void BM_KernelCubicFit(benchmark::State& state)
{
  nu_init();
  const auto P = curvePoints(static_cast<int>(state.range(0)));
  const double tol = toleranceOf(state);
  nu_cp_list* list = pointList(P);
  int poles = 0;
  for (auto _ : state) {
    int status = 0;
    nu_spline* fit = nu_bs_cub_fit_pts(list, tol, nullptr, 0, nullptr, 0, &status);
    if (!fit) {
      state.SkipWithError("no fit");
      break;
    }
    poles = fit->n + 3;
    nu_db_bs(&fit);
  }
  state.counters["poles"] = poles;
#ifdef QUILLON_PEER_OCCT
  int status = 0;
  nu_spline* fit = nu_bs_cub_fit_pts(list, tol, nullptr, 0, nullptr, 0, &status);
  if (fit) state.counters["max_dev"] = worstDistance(asOcct(fit), P);
  nu_db_bs(&fit);
#endif
  nu_db_cpl(&list);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctPointsToBSpline(benchmark::State& state)
{
  const auto P = curvePoints(static_cast<int>(state.range(0)));
  const double tol = toleranceOf(state);
  TColgp_Array1OfPnt points(1, static_cast<int>(P.size()));
  for (std::size_t i = 0; i < P.size(); ++i) points.SetValue(static_cast<int>(i) + 1, gp_Pnt(P[i][0], P[i][1], P[i][2]));
  Handle(Geom_BSplineCurve) last;
  for (auto _ : state) {
    GeomAPI_PointsToBSpline fit(points, 3, 3, GeomAbs_C2, tol);
    if (!fit.IsDone()) {
      state.SkipWithError("no fit");
      break;
    }
    last = fit.Curve();
  }
  if (!last.IsNull()) {
    state.counters["poles"] = last->NbPoles();
    state.counters["max_dev"] = worstDistance(last, P);
  }
}
#endif

void fitSizes(benchmark::internal::Benchmark* b)
{
  for (int tolExp : {3, 5})
    for (int count : {100, 500, 1000, 5000}) b->Args({count, tolExp});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_KernelCubicFit)->Apply(fitSizes);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctPointsToBSpline)->Apply(fitSizes);
#endif
