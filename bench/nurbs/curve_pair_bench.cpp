// Curve/curve intersection within a tolerance: two random planar clamped
// cubics of 10, 50 or 200 spans that wander side by side and cross many
// times, by the kernel's tolerant intersection (nu_x_crv_crv_eps) beside
// SISL's s1857 and Open CASCADE's Geom2dAPI_InterCurveCurve on the same
// knots and points (when those peers are installed: scripts/bench-peers).
// The number of places found is reported so the answers can be compared.

#include "bench/nurbs/sisl_intersections.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#endif

namespace {

// Counts and times the crossings of two planar cubics built from fixed seeds. pairOf() keeps one
// Pair per size for the whole process, and each benchmark turns it into its own library's curves
// before the timed loop. Inside the loop only the intersection and the counting of its results
// run, with the total over all iterations going to finish().
constexpr double kEps = 1e-6;

// Two cubics of the same spans on knots 0 .. spans, fixed seeds.
struct Pair {
  int spans;
  // Stored as x, y pairs, the layout the kernel and SISL calls take directly with dimension 2.
  std::vector<double> points[2];  // (spans + 3) × 2

  explicit Pair(int n) : spans(n)
  {
    // The size is part of the seed, so each size has its own repeatable curves.
    std::mt19937 random(20261218u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> wobble(-1.0, 1.0);
    // Both curves draw from one generator in turn, which is what makes them differ. Neighbouring
    // control points stay at least 0.4 apart in x (1 - 2 × 0.3), so each polygon always moves
    // forward while y swings between -1 and 1.
    for (auto& P : points)
      for (int i = 0; i < spans + 3; ++i) P.insert(P.end(), {i + 0.3 * wobble(random), wobble(random)});
  }

  // For 10 spans this gives four zeros, 1 to 9 and four tens: 17 knots for 13 control points of
  // order 4.
  std::vector<double> fullKnots() const
  {
    std::vector<double> k(4, 0.0);
    for (int i = 1; i < spans; ++i) k.push_back(i);
    k.insert(k.end(), 4, static_cast<double>(spans));
    return k;
  }

  // Builds a new curve on each call; the caller releases it with nu_db_crv.
  nu_curve* kernelCurve(int which) const
  {
    nu_init();
    const std::vector<double> k = fullKnots();
    // The kernel's form drops one knot at each end, so 17 become 15.
    const std::vector<double> knots(k.begin() + 1, k.end() - 1);
    int status = 0;
    return nu_crv_bs(nu_bs_array(3, spans, knots.data(), 0, points[which].data(), 2, 0, &status));
  }
};

// All three pairs are built on the first call. A size other than 10 or 50 gets the 200-span pair,
// so a new Arg below also needs an entry here.
const Pair& pairOf(int spans)
{
  static const Pair p10(10), p50(50), p200(200);
  return spans == 10 ? p10 : spans == 50 ? p50 : p200;
}

// Expects the total over all iterations and must run after the timed loop: 120 places in 3
// iterations are reported as 40.
void finish(benchmark::State& state, long found)
{
  state.counters["places"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_KernelCurvePair(benchmark::State& state)
{
  const Pair& in = pairOf(static_cast<int>(state.range(0)));
  nu_curve* A = in.kernelCurve(0);
  nu_curve* B = in.kernelCurve(1);
  long found = 0;
  for (auto _ : state) {
    // The header holds the results of one run, so building and freeing it belong to the timed
    // work.
    nu_xcc_header* h =
        nu_bld_ccxh_eps(reinterpret_cast<nu_ob*>(A), reinterpret_cast<nu_ob*>(B), kEps, nullptr);
    int status = 0;
    nu_x_crv_crv_eps(h, &status);
    // The results form a ring: a null head means no crossing, and otherwise the walk ends on
    // returning to the head, which is why the test comes after the step.
    if (h->ccxd0) {
      nu_ccxd_eps* e = h->ccxd0;
      do {
        ++found;
        e = e->next;
      } while (e != h->ccxd0);
    }
    nu_db_ccxh_eps(&h);
  }
  nu_db_crv(&A);
  nu_db_crv(&B);
  finish(state, found);
}

#ifdef QUILLON_PEER_OCCT
Handle(Geom2d_BSplineCurve) occtCurve(const Pair& in, int which)
{
  const int count = in.spans + 3;
  TColgp_Array1OfPnt2d poles(1, count);
  for (int i = 0; i < count; ++i)
    poles.SetValue(i + 1, gp_Pnt2d(in.points[which][2 * i], in.points[which][2 * i + 1]));
  TColStd_Array1OfReal knots(1, in.spans + 1);
  TColStd_Array1OfInteger mults(1, in.spans + 1);
  for (int i = 0; i <= in.spans; ++i) {
    knots.SetValue(i + 1, i);
    // Multiplicity 4 at the ends and 1 inside expands to the same knots as fullKnots().
    mults.SetValue(i + 1, i == 0 || i == in.spans ? 4 : 1);
  }
  return new Geom2d_BSplineCurve(poles, knots, mults, 3);
}

void BM_OcctInterCurveCurve(benchmark::State& state)
{
  const Pair& in = pairOf(static_cast<int>(state.range(0)));
  Handle(Geom2d_BSplineCurve) a = occtCurve(in, 0), b = occtCurve(in, 1);
  long found = 0;
  for (auto _ : state) {
    // The constructor does the intersection; a shared stretch counts as one place, like a point.
    Geom2dAPI_InterCurveCurve x(a, b, kEps);
    found += x.NbPoints() + x.NbSegments();
  }
  finish(state, found);
}
#endif

#ifdef QUILLON_PEER_SISL
void BM_SislS1857(benchmark::State& state)
{
  const Pair& in = pairOf(static_cast<int>(state.range(0)));
  std::vector<double> knots = in.fullKnots();
  std::vector<double> P0 = in.points[0], P1 = in.points[1];
  // Both curves can use one knot array because the final argument makes SISL copy it.
  SISLCurve* a = newCurve(in.spans + 3, 4, knots.data(), P0.data(), 1, 2, 1);
  SISLCurve* b = newCurve(in.spans + 3, 4, knots.data(), P1.data(), 1, 2, 1);
  long found = 0;
  for (auto _ : state) found += bench_nurbs::sislPlaces(s1857, a, b, kEps);
  freeCurve(a);
  freeCurve(b);
  finish(state, found);
}
#endif

}  // namespace

BENCHMARK(BM_KernelCurvePair)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_OCCT
BENCHMARK(BM_OcctInterCurveCurve)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
#endif
#ifdef QUILLON_PEER_SISL
BENCHMARK(BM_SislS1857)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
#endif
