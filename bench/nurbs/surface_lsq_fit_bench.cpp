// Least-squares fit of a bicubic surface to 5000 scattered samples of a
// wavy height field at 1e-3: the kernel's point-set fit (one soft set with
// the samples' parameters, from a bicubic Bezier start, spans refined until
// every sample is within tolerance) beside Open CASCADE's
// GeomAPI_PointsToBSplineSurface (degree 3, C2, the same 3-D tolerance),
// which takes a grid, here 71 x 71 points of the same field. Counters: the
// control points of the result and the largest distance of a data point
// from it, measured once outside the timing (Open CASCADE's point
// projection when it is there, else the kernel's normal-line foot).

#include "nurbs/brep/point_set_surfaces.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/normal_iterations.h"
#include "nurbs/surfaces/point_set.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#endif

namespace {

constexpr int kSamples = 5000, kGrid = 71;
constexpr double kTol = 1e-3;

double height(double x, double y) { return 0.2 * std::sin(3.0 * x) * std::cos(2.0 * y) + 0.1 * x * y; }

// Scattered samples over the unit square (a fixed linear congruential
// sequence), their parameters the square's coordinates.
struct Scattered {
  std::vector<std::array<double, 3>> P;
  std::vector<std::array<double, 2>> uv;
  Scattered()
  {
    std::uint64_t s = 12345;
    const auto next = [&s] {
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < kSamples; ++i) {
      const double x = next(), y = next();
      P.push_back({x, y, height(x, y)});
      uv.push_back({x, y});
    }
  }
};

nu_surface* fitKernel(const Scattered& d)
{
  std::vector<double*> pts, uv;
  for (const auto& p : d.P) pts.push_back(const_cast<double*>(p.data()));
  for (const auto& t : d.uv) uv.push_back(const_cast<double*>(t.data()));
  nu_pnt_set* set = nu_bld_pnt_set(kSamples, pts.data(), nullptr, uv.data(), 1.0, kTol, 0.001745, 1.0);
  nu_surface* start = nu_bld_srf_Bez(3, 0, 3, 3, 0, 0, 0, 0);
  double dist = -1;
  int accepted = 0;
  nu_surface* out = nullptr;
  nu_srf_from_psets_uv(1, set, 0.0, nullptr, start, nullptr, nullptr, &dist, &accepted, &out);
  nu_db_srf(&start);
  return out;
}

int controlPoints(const nu_surface* s) { return (s->nu + s->mu) * (s->nv + s->mv); }

// The largest distance of the samples from the surface: the normal-line
// foot from each sample's parameters.
[[maybe_unused]] double kernelDeviation(nu_surface* s, const Scattered& d)
{
  double worst = 0;
  for (std::size_t i = 0; i < d.P.size(); ++i) {
    double u = d.uv[i][0], v = d.uv[i][1], F[3];
    nu_pt_nrm_srf_it2(s, d.P[i].data(), &u, &v, F);
    worst = std::max(worst, std::hypot(F[0] - d.P[i][0], F[1] - d.P[i][1], F[2] - d.P[i][2]));
  }
  return worst;
}

#ifdef QUILLON_PEER_OCCT
template <typename Points>
double occtDeviation(const Handle(Geom_Surface) & s, const Points& P)
{
  double worst = 0;
  for (const auto& X : P) {
    GeomAPI_ProjectPointOnSurf proj(gp_Pnt(X[0], X[1], X[2]), s);
    if (proj.NbPoints() > 0) worst = std::max(worst, proj.LowerDistance());
  }
  return worst;
}

// The kernel's result as an Open CASCADE surface, for measuring both sides
// alike.
Handle(Geom_BSplineSurface) asOcct(const nu_surface* s)
{
  const int cu = s->nu + s->mu, cv = s->nv + s->mv;
  TColgp_Array2OfPnt poles(1, cu, 1, cv);
  int j = 1;
  for (nu_snode* row = s->node0; row && j <= cv; row = row->vnext, ++j) {
    int i = 1;
    for (nu_snode* n = row; n && i <= cu; n = n->unext, ++i) poles.SetValue(i, j, gp_Pnt(n->Pw[0], n->Pw[1], n->Pw[2]));
  }
  const auto knots = [](const nu_surface* srf, bool u, std::vector<double>* k, std::vector<int>* m) {
    const double* last = nullptr;
    const nu_snode* end = srf->noden;
    for (const nu_snode* n = srf->node0; n; n = u ? n->unext : n->vnext) {
      const double* t = u ? n->u : n->v;
      if (t != last) {
        k->push_back(*t);
        m->push_back(0);
        last = t;
      }
      ++m->back();
      if (t == (u ? end->u : end->v)) break;
    }
    m->front() = (u ? srf->mu : srf->mv) + 1;
    m->back() = (u ? srf->mu : srf->mv) + 1;
  };
  std::vector<double> ku, kv;
  std::vector<int> mu, mv;
  knots(s, true, &ku, &mu);
  knots(s, false, &kv, &mv);
  TColStd_Array1OfReal KU(1, static_cast<int>(ku.size())), KV(1, static_cast<int>(kv.size()));
  TColStd_Array1OfInteger MU(1, static_cast<int>(mu.size())), MV(1, static_cast<int>(mv.size()));
  for (std::size_t i = 0; i < ku.size(); ++i) KU.SetValue(static_cast<int>(i) + 1, ku[i]), MU.SetValue(static_cast<int>(i) + 1, mu[i]);
  for (std::size_t i = 0; i < kv.size(); ++i) KV.SetValue(static_cast<int>(i) + 1, kv[i]), MV.SetValue(static_cast<int>(i) + 1, mv[i]);
  return new Geom_BSplineSurface(poles, KU, KV, MU, MV, s->mu, s->mv);
}
#endif

void BM_KernelScatteredFit(benchmark::State& state)
{
  nu_init();
  const Scattered d;
  int poles = 0;
  for (auto _ : state) {
    nu_surface* fit = fitKernel(d);
    if (!fit) {
      state.SkipWithError("no fit");
      break;
    }
    poles = controlPoints(fit);
    nu_db_srf(&fit);
  }
  state.counters["poles"] = poles;
  nu_surface* fit = fitKernel(d);
  if (fit) {
#ifdef QUILLON_PEER_OCCT
    state.counters["max_dev"] = occtDeviation(asOcct(fit), d.P);
#else
    state.counters["max_dev"] = kernelDeviation(fit, d);
#endif
  }
  nu_db_srf(&fit);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctPointsToBSplineSurface(benchmark::State& state)
{
  TColgp_Array2OfPnt points(1, kGrid, 1, kGrid);
  std::vector<std::array<double, 3>> P;
  for (int i = 1; i <= kGrid; ++i)
    for (int j = 1; j <= kGrid; ++j) {
      const double x = (i - 1.0) / (kGrid - 1), y = (j - 1.0) / (kGrid - 1);
      points.SetValue(i, j, gp_Pnt(x, y, height(x, y)));
      P.push_back({x, y, height(x, y)});
    }
  Handle(Geom_BSplineSurface) last;
  for (auto _ : state) {
    GeomAPI_PointsToBSplineSurface fit(points, 3, 3, GeomAbs_C2, kTol);
    if (!fit.IsDone()) {
      state.SkipWithError("no fit");
      break;
    }
    last = fit.Surface();
  }
  if (!last.IsNull()) {
    state.counters["poles"] = last->NbUPoles() * last->NbVPoles();
    state.counters["max_dev"] = occtDeviation(last, P);
  }
}
#endif

}  // namespace

BENCHMARK(BM_KernelScatteredFit)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctPointsToBSplineSurface)->Unit(benchmark::kMillisecond);
#endif
