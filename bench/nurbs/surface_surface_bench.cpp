// Surface/surface intersection: two random bicubic height fields of 1, 10
// or 50 spans a direction over the same breaks (the second moved a little
// in x and y), crossing each other in many
// curves, by the kernel's 3-D family (nu_x_srf_srf_eps, pieces refined to
// the fitting tolerance) beside Open CASCADE's GeomAPI_IntSS and SISL's
// s1859 on the same knots and points (when those peers are installed:
// scripts/bench-peers). Reported: the curves (and points) found and, for
// the kernel and Open CASCADE, the largest distance of curve samples from
// either surface, measured once outside the timing.

#include "bench/nurbs/clamped_surfaces.h"
#include "bench/nurbs/sisl_intersections.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/ssi/surface_intersection.h"
#include "nurbs/surfaces/surface_eval.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#endif

namespace {

constexpr double kEps = 1e-6, kFtol = 1e-5;
constexpr int kDegree = 3;

struct Input {
  std::vector<double> breaks;
  std::vector<double> first, second;  // control points, u fastest

  explicit Input(int spans)
  {
    std::mt19937 random(20261219u + static_cast<unsigned>(spans));
    bench_nurbs::randomHeightField(kDegree, spans, random, breaks, first);
    std::vector<double> ignored;
    bench_nurbs::randomHeightField(kDegree, spans, random, ignored, second);
    // Moved off the first one's grid: boundaries in one plane would cross
    // each other tangentially.
    for (std::size_t p = 0; p < second.size(); p += 3) second[p] += 0.37, second[p + 1] += 0.21;
  }
};

const Input& inputOf(int spans)
{
  static const Input i1(1), i10(10), i50(50);
  return spans == 1 ? i1 : spans == 10 ? i10 : i50;
}

// The distance of P from the surface through its closest point.
double distanceFrom(nu_surface* srf, const double* P)
{
  double uv[2] = {0, 0}, Q[3];
  int status = 0;
  if (!nu_cls_pt_srf(srf, P, uv, &status)) return 1e300;
  nu_eval_srf_0(uv[0], uv[1], srf, Q);
  return nu_v_dist(P, Q, 3);
}

// The largest distance of nine samples a spline of every curve from
// either surface.
double kernelDeviation(nu_ob* list, nu_surface* A, nu_surface* B)
{
  double worst = 0;
  auto* l = reinterpret_cast<nu_crvs_list*>(list);
  if (!l) return 0;
  nu_crvs* c = l->crvs0;
  for (int i = 0; i < l->n; ++i, c = c->next) {
    nu_spline* bs = c->crv->bs0;
    do {
      const double t0 = *bs->node0->t, t1 = *bs->noden->t;
      for (int k = 0; k <= 8; ++k) {
        double P[3];
        nu_eval_bs_0(t0 + (t1 - t0) * k / 8, bs, P);
        worst = std::max({worst, distanceFrom(A, P), distanceFrom(B, P)});
      }
      bs = bs->next;
    } while (bs != c->crv->bs0);
  }
  return worst;
}

int countOf(nu_ob* list) { return list ? reinterpret_cast<nu_crvs_list*>(list)->n : 0; }

void finish(benchmark::State& state, long found, double deviation)
{
  state.counters["curves"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  if (deviation >= 0) state.counters["deviation"] = deviation;
}

void BM_KernelSurfaceSurface(benchmark::State& state)
{
  const Input& in = inputOf(static_cast<int>(state.range(0)));
  nu_surface* A = bench_nurbs::kernelClampedSurface(kDegree, in.breaks, in.first);
  nu_surface* B = bench_nurbs::kernelClampedSurface(kDegree, in.breaks, in.second);
  long found = 0;
  double deviation = -1;
  for (auto _ : state) {
    nu_xss_3d_header h{};
    h.srfA = reinterpret_cast<nu_ob*>(A);
    h.srfB = reinterpret_cast<nu_ob*>(B);
    h.ftol = kFtol;
    int err = 0;
    nu_x_srf_srf_eps(&h, kEps, 0, 1, &err);
    found += countOf(h.x_crvs);
    state.PauseTiming();
    if (deviation < 0) deviation = kernelDeviation(h.x_crvs, A, B);
    state.ResumeTiming();
    for (nu_ob** list : {&h.x_crvs, &h.x_pts, &h.x_crvs_ov}) nu_delete(list);
  }
  nu_db_srf(&A);
  nu_db_srf(&B);
  finish(state, found, deviation);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctIntSS(benchmark::State& state)
{
  const Input& in = inputOf(static_cast<int>(state.range(0)));
  Handle(Geom_BSplineSurface) A = bench_nurbs::occtClampedSurface(kDegree, in.breaks, in.first);
  Handle(Geom_BSplineSurface) B = bench_nurbs::occtClampedSurface(kDegree, in.breaks, in.second);
  long found = 0;
  double deviation = -1;
  for (auto _ : state) {
    GeomAPI_IntSS x(A, B, kEps);
    const int n = x.IsDone() ? x.NbLines() : 0;
    found += n;
    state.PauseTiming();
    if (deviation < 0) {
      deviation = 0;
      for (int i = 1; i <= n; ++i) {
        Handle(Geom_Curve) c = x.Line(i);
        const double t0 = c->FirstParameter(), t1 = c->LastParameter();
        for (int k = 0; k <= 8; ++k) {
          const gp_Pnt P = c->Value(t0 + (t1 - t0) * k / 8);
          for (const Handle(Geom_BSplineSurface)& s : {A, B}) {
            GeomAPI_ProjectPointOnSurf projection(P, s);
            if (projection.NbPoints() > 0) deviation = std::max(deviation, projection.LowerDistance());
          }
        }
      }
    }
    state.ResumeTiming();
  }
  finish(state, found, deviation);
}
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1859(benchmark::State& state)
{
  const Input& in = inputOf(static_cast<int>(state.range(0)));
  std::vector<double> k = bench_nurbs::fullClampedKnots(kDegree, in.breaks), pa = in.first, pb = in.second;
  const int count = static_cast<int>(in.breaks.size()) - 1 + kDegree;
  SISLSurf* A = newSurf(count, count, kDegree + 1, kDegree + 1, k.data(), k.data(), pa.data(), 1, 3, 1);
  SISLSurf* B = newSurf(count, count, kDegree + 1, kDegree + 1, k.data(), k.data(), pb.data(), 1, 3, 1);
  long found = 0;
  for (auto _ : state) found += bench_nurbs::sislPlaces(s1859, A, B, kEps);
  freeSurf(A);
  freeSurf(B);
  finish(state, found, -1);
}
#endif

}  // namespace

BENCHMARK(BM_KernelSurfaceSurface)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctIntSS)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1859)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
#endif
