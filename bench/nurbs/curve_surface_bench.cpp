// Curve/surface intersection within a tolerance: a random 3-D cubic of 10
// or 50 spans that weaves up and down through a wavy bicubic height field
// of 20 × 20 control points, crossing it many times, by the kernel's
// intersection (nu_x_crv_srf_eps) beside SISL's s1858 and Open CASCADE's
// GeomAPI_IntCS on the same knots and points (when those peers are
// installed: scripts/bench-peers). The number of places found is reported
// so the answers can be compared.

#include "bench/nurbs/clamped_surfaces.h"
#include "bench/nurbs/sisl_intersections.h"
#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <GeomAPI_IntCS.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#endif

namespace {

// Times how fast a weaving cubic is intersected with a bicubic height field and how many places
// are found. inputOf() keeps one Input per curve size, and the benchmarks convert its curve and
// surface to their own library's objects before the loop. The loop then repeats the intersection
// and adds up the places, which finish() turns into a count per iteration.
constexpr double kEps = 1e-6;
constexpr int kDegree = 3, kCount = 20;

struct Input {
  std::vector<double> breaks;  // the surface's distinct knots, both ways
  // The point for column i and row j starts at index 3 × (20 × j + i).
  std::vector<double> surface;  // kCount × kCount × 3, u fastest
  int spans;
  std::vector<double> curve;  // (spans + 3) × 3

  explicit Input(int n) : spans(n)
  {
    std::mt19937 random(20261218u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> height(-0.5, 0.5), inside(2.0, 17.0);
    // Gives 0 to 17, that is 18 breaks and 17 spans, since a clamped cubic with 20 control points
    // has 20 - 3 spans.
    for (int i = 0; i <= kCount - kDegree; ++i) breaks.push_back(i);
    for (int j = 0; j < kCount; ++j)
      for (int i = 0; i < kCount; ++i) surface.insert(surface.end(), {double(i), double(j), height(random)});
    // Control heights alternate between -1.5 and 1.5. Away from the clamped ends the curve's
    // height at a knot is (-1.5 + 4 × 1.5 - 1.5) / 6 = 0.5 or its negative, which just reaches the
    // limits of the surface's heights, so the curve passes from one side to the other between
    // knots. Keeping x and y within 2 to 17 holds it over the field, which spans 0 to 19.
    for (int i = 0; i < spans + 3; ++i) curve.insert(curve.end(), {inside(random), inside(random), i % 2 ? 1.5 : -1.5});
  }

  std::vector<double> curveKnots() const  // full clamped, SISL's form
  {
    std::vector<double> k(4, 0.0);
    for (int i = 1; i < spans; ++i) k.push_back(i);
    k.insert(k.end(), 4, static_cast<double>(spans));
    return k;
  }

  nu_curve* kernelCurve() const
  {
    nu_init();
    const std::vector<double> k = curveKnots();
    // The outermost knot at each end is dropped for the kernel: 17 knots become 15 for 10 spans.
    const std::vector<double> knots(k.begin() + 1, k.end() - 1);
    int status = 0;
    return nu_crv_bs(nu_bs_array(3, spans, knots.data(), 0, curve.data(), 3, 0, &status));
  }
};

// Sizes other than 10 get the 50-span input, so another Arg needs its own entry here.
const Input& inputOf(int spans)
{
  static const Input i10(10), i50(50);
  return spans == 10 ? i10 : i50;
}

void finish(benchmark::State& state, long found)
{
  // The total covers all iterations, so the division gives the places of a single intersection.
  state.counters["places"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_KernelCurveSurface(benchmark::State& state)
{
  const Input& in = inputOf(static_cast<int>(state.range(0)));
  nu_curve* crv = in.kernelCurve();
  nu_surface* srf = bench_nurbs::kernelClampedSurface(kDegree, in.breaks, in.surface);
  long found = 0;
  for (auto _ : state) {
    // A fresh header per iteration keeps the results of one run from being counted in the next.
    nu_xcs_header* h = nu_bld_csxh_eps(reinterpret_cast<nu_ob*>(crv), reinterpret_cast<nu_ob*>(srf), kEps, nullptr);
    int status = 0;
    nu_x_crv_srf_eps(h, &status);
    // A null head skips the loop when nothing was found; otherwise the ring is walked once, back
    // to its head.
    if (nu_csxd_eps* p = h->data) do {
        ++found;
        p = p->next;
      } while (p != h->data);
    nu_db_csxh_eps(&h);
  }
  nu_db_crv(&crv);
  nu_db_srf(&srf);
  finish(state, found);
}

#ifdef QUILLON_PEER_OCCT
void BM_OcctIntCS(benchmark::State& state)
{
  const Input& in = inputOf(static_cast<int>(state.range(0)));
  Handle(Geom_BSplineSurface) s = bench_nurbs::occtClampedSurface(kDegree, in.breaks, in.surface);
  const int count = in.spans + 3;
  TColgp_Array1OfPnt poles(1, count);
  for (int i = 0; i < count; ++i) poles.SetValue(i + 1, gp_Pnt(in.curve[3 * i], in.curve[3 * i + 1], in.curve[3 * i + 2]));
  TColStd_Array1OfReal knots(1, in.spans + 1);
  TColStd_Array1OfInteger mults(1, in.spans + 1);
  for (int i = 0; i <= in.spans; ++i) {
    knots.SetValue(i + 1, i);
    mults.SetValue(i + 1, i == 0 || i == in.spans ? 4 : 1);
  }
  Handle(Geom_BSplineCurve) c = new Geom_BSplineCurve(poles, knots, mults, 3);
  long found = 0;
  for (auto _ : state) {
    // This call takes no tolerance, so kEps applies to the kernel and SISL sides only.
    GeomAPI_IntCS x(c, s);
    found += x.NbPoints() + x.NbSegments();
  }
  finish(state, found);
}
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1858(benchmark::State& state)
{
  const Input& in = inputOf(static_cast<int>(state.range(0)));
  // SISL's constructors take non-const pointers, so the shared constant input is copied to local
  // vectors.
  std::vector<double> sk = bench_nurbs::fullClampedKnots(kDegree, in.breaks), sp = in.surface;
  std::vector<double> ck = in.curveKnots(), cp = in.curve;
  // The same knots serve both directions, and the orders are the degree plus one. SISL also
  // expects the first parameter to run fastest, so the points need no reordering.
  SISLSurf* s = newSurf(kCount, kCount, kDegree + 1, kDegree + 1, sk.data(), sk.data(), sp.data(), 1, 3, 1);
  SISLCurve* c = newCurve(in.spans + 3, 4, ck.data(), cp.data(), 1, 3, 1);
  long found = 0;
  for (auto _ : state) found += bench_nurbs::sislPlaces(s1858, s, c, kEps);
  freeSurf(s);
  freeCurve(c);
  finish(state, found);
}
#endif

}  // namespace

// The arguments must be the sizes inputOf() knows.
BENCHMARK(BM_KernelCurveSurface)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctIntCS)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1858)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
#endif
