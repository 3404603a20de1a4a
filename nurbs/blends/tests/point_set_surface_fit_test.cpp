// Surfaces from point sets with parameters: samples of a known bicubic
// with their parameters are fitted until within tolerance; the pass and
// span limits end the passes; interpolated sets are met exactly; the
// caller's sets are left as they were; engine failures come back.

#include "nurbs/blends/point_set_fillet_records.h"
#include "nurbs/blends/point_set_surface_fit.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/point_set.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_sampling.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace nurbs_test;

class PointSetSurfaceFitTest : public KernelTest {};

// A bicubic with one inner knot each way: a start of 2 x 2 spans on the
// same knots holds it exactly, a single span does not.
SurfaceFixture wavyTarget()
{
  return gridSurface("target", 3, 3, clamped(3, {0.5}, 0, 1), clamped(3, {1}, 0, 2), [](int i, int j) {
    return std::array<double, 3>{0.3 * i, 0.4 * j, 0.25 * std::sin(1.3 * i + 0.4) * std::cos(0.9 * j)};
  });
}

SurfaceFixture flatStart(bool split)
{
  return gridSurface("start", 3, 3, clamped(3, split ? std::vector<double>{0.5} : std::vector<double>{}, 0, 1),
                     clamped(3, split ? std::vector<double>{1} : std::vector<double>{}, 0, 2),
                     [](int i, int j) { return std::array<double, 3>{0.1 * i, 0.1 * j, 0.0}; });
}

int spansU(const nu_surface* s) { return readBack(s).nu(); }

// Samples of the target with their parameters (the test's arrays).
struct Samples {
  int count = 0;
  double** pts = nullptr;
  double** uv = nullptr;
  explicit Samples(nu_surface* s, double density = 4.0) { nu_generatePointsOnSurface(s, density, 0, &count, &pts, &uv); }
  ~Samples()
  {
    nu_dal_pdps(&pts, count, 3);
    nu_dal_pdps(&uv, count, 2);
  }
};

struct Fit {
  int status = 99;
  double maxError = 99;
  int within = 99;
  nu_surface* out = nullptr;
  ~Fit() { nu_db_srf(&out); }
};

TEST_F(PointSetSurfaceFitTest, PassesEndWithinToleranceOrAtTheirLimits)
{
  nu_surface* T = buildSurface(wavyTarget());
  const Samples samples(T);
  struct Case {
    std::string name;
    bool splitStart;
    wq_psets_settings settings;
    int within;
    int maxSpansU;  // the result's spans in u at most
  };
  const Case table[] = {
      {"refined until within tolerance", false, {20, 1200, 1200, nullptr, 0}, 1, 64},
      {"within after the first pass: no refinement", true, {20, 1200, 1200, nullptr, 0}, 1, 2},
      {"one pass without refinement", false, {1, 1200, 1200, nullptr, 0}, 0, 1},
      {"the span limits cap the refinement", false, {20, 1, 1, nullptr, 0}, 0, 1},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    nu_surface* S = buildSurface(flatStart(c.splitStart));
    nu_pnt_set* set = wq_buildPointSet(samples.count, samples.pts, nullptr, samples.uv, 1e-5, 0.01, 1.0);
    Fit f;
    f.status = wq_srf_from_psets_uv(1, set, 0.0, nullptr, S, nullptr, &c.settings, &f.maxError, &f.within, &f.out);
    EXPECT_EQ(f.status, 0);
    ASSERT_NE(f.out, nullptr);
    EXPECT_EQ(f.within, c.within);
    EXPECT_GE(f.maxError, 0.0);
    EXPECT_LE(spansU(f.out), c.maxSpansU);
    if (c.within) {
      EXPECT_LT(f.maxError, 1e-5);
      EXPECT_LT(apartAtSameParameters(f.out, T), 1e-4);
    } else {
      EXPECT_GT(f.maxError, 1e-5);
    }
    // The caller's set is only read.
    for (int i = 0; i < set->n; ++i) {
      EXPECT_EQ(set->w[i], 1.0);
      EXPECT_EQ(set->dev[i], -99.0);
      EXPECT_EQ(set->uv[i][0], samples.uv[i][0]);
    }
    nu_free_pnt_set(&set);
    drop(S);
  }
  drop(T);
}

// The fit of the wavy target's samples from the start S under `settings`
// when no pass may run: the start comes back as it was, unchecked (error 0,
// not within tolerance). Takes S.
void expectTheStartBackUnchecked(nu_surface* S, const wq_psets_settings& settings)
{
  nu_surface* T = buildSurface(wavyTarget());
  const Samples samples(T);
  nu_pnt_set* set = wq_buildPointSet(samples.count, samples.pts, nullptr, samples.uv, 1e-5, 0.01, 1.0);
  Fit f;
  f.status = wq_srf_from_psets_uv(1, set, 0.0, nullptr, S, nullptr, &settings, &f.maxError, &f.within, &f.out);
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.maxError, 0.0);
  EXPECT_EQ(f.within, 0);
  ASSERT_NE(f.out, nullptr);
  EXPECT_EQ(apartAtSameParameters(f.out, S), 0.0);
  nu_free_pnt_set(&set);
  drop(S);
  drop(T);
}

TEST_F(PointSetSurfaceFitTest, NoPassLeavesTheStartUnchecked)
{
  expectTheStartBackUnchecked(buildSurface(flatStart(false)), wq_psets_settings{0, 1200, 1200, nullptr, 0});
}

// A flat start of nu x nv bicubic spans on uniform knots over [0, 1] x [0, 2].
SurfaceFixture flatStartOfSpans(int nu, int nv)
{
  std::vector<double> ku, kv;
  for (int i = 1; i < nu; ++i) ku.push_back(double(i) / nu);
  for (int j = 1; j < nv; ++j) kv.push_back(2.0 * j / nv);
  return gridSurface("fine start", 3, 3, clamped(3, ku, 0, 1), clamped(3, kv, 0, 2),
                     [](int i, int j) { return std::array<double, 3>{0.01 * i, 0.01 * j, 0.0}; });
}

// A start of 40 x 30 spans has reached the product limit of 1200 bispans
// (each count well inside its own limit): no pass runs, so the start comes
// back unchecked.
TEST_F(PointSetSurfaceFitTest, AStartAtTheBispanLimitRunsNoPass)
{
  nu_surface* S = buildSurface(flatStartOfSpans(40, 30));
  ASSERT_EQ(spansU(S), 40);
  expectTheStartBackUnchecked(S, wq_psets_settings{20, 1200, 1200, nullptr, 0});
}

TEST_F(PointSetSurfaceFitTest, AnInterpolatedSetIsMetExactly)
{
  nu_surface* T = buildSurface(wavyTarget());
  nu_surface* S = buildSurface(flatStart(true));
  const Samples samples(T);
  // A point 1e-4 off the target, inside the soft set's tolerance: only as
  // a hard constraint does the surface pass through it.
  double uv[2] = {0.25, 0.5}, P[3];
  {
    const SurfaceFixture tf = wavyTarget();
    const auto q = ReferenceSurface(tf).point(uv[0], uv[1]);
    P[0] = q[0], P[1] = q[1], P[2] = q[2] + 1e-4;
  }
  double* pp[1] = {P};
  double* pu[1] = {uv};
  nu_pnt_set* chain = wq_buildPointSet(samples.count, samples.pts, nullptr, samples.uv, 1e-3, 0.01, 1.0);
  ASSERT_EQ(wq_addPointSet(wq_buildPointSet(1, pp, nullptr, pu, 0.0, 0.1, 1.0), &chain), 0);
  Fit f;
  f.status = wq_srf_from_psets_uv(2, chain, 0.0, nullptr, S, nullptr, nullptr, &f.maxError, &f.within, &f.out);
  ASSERT_EQ(f.status, 0);
  ASSERT_NE(f.out, nullptr);
  const SurfaceFixture back = readBack(f.out);
  const auto Q = ReferenceSurface(back).point(uv[0], uv[1]);
  EXPECT_LT(norm3(minus3({Q[0], Q[1], Q[2]}, {P[0], P[1], P[2]})), 1e-9);
  while (chain) {
    nu_pnt_set* s = chain;
    chain = s->next;
    nu_free_pnt_set(&s);
  }
  drop(S);
  drop(T);
}

TEST_F(PointSetSurfaceFitTest, EngineFailuresAndMissingOutputsComeBack)
{
  // Four coincident points without parameters, start or parameter
  // surface: no plane to fit a reference over.
  double p[3] = {1, 2, 3};
  double* pts[4] = {p, p, p, p};
  nu_pnt_set* set = wq_buildPointSet(4, pts, nullptr, nullptr, 1e-3, 0.01, 1.0);
  Fit f;
  f.status = wq_srf_from_psets_uv(1, set, 0.0, nullptr, nullptr, nullptr, nullptr, &f.maxError, &f.within, &f.out);
  EXPECT_NE(f.status, 0);
  EXPECT_EQ(f.out, nullptr);
  EXPECT_EQ(f.maxError, -1.0);
  EXPECT_EQ(f.within, 0);
  int within = 0;
  EXPECT_EQ(wq_srf_from_psets_uv(1, set, 0.0, nullptr, nullptr, nullptr, nullptr, nullptr, &within, &f.out), -1);
  nu_free_pnt_set(&set);
}

// One span allowed in u and 1200 in v: the passes refine v alone until
// the cubic rows in v outnumber the 9 distinct v values of the 9 x 9
// samples (at 13 spans, 16 rows), so the fit's system has no unique
// solution; the solve's failure comes back part-way through the passes
// with no surface; the engine's surface, sets and spans are freed with it (the
// fixture's counting allocator sees nothing left) and the caller's set
// is only read.
TEST_F(PointSetSurfaceFitTest, AFitFailingPartWayThroughItsPassesFreesItsWork)
{
  nu_surface* T = buildSurface(wavyTarget());
  nu_surface* S = buildSurface(flatStart(false));
  const Samples samples(T);
  nu_pnt_set* set = wq_buildPointSet(samples.count, samples.pts, nullptr, samples.uv, 1e-5, 0.01, 1.0);
  const wq_psets_settings uLimited{20, 1, 1200, nullptr, 0};
  Fit f;
  f.status = wq_srf_from_psets_uv(1, set, 0.0, nullptr, S, nullptr, &uLimited, &f.maxError, &f.within, &f.out);
  EXPECT_NE(f.status, 0);
  EXPECT_NE(f.status, -20);
  EXPECT_EQ(f.out, nullptr);
  EXPECT_EQ(f.maxError, -1.0);
  EXPECT_EQ(f.within, 0);
  for (int i = 0; i < set->n; ++i) EXPECT_EQ(set->w[i], 1.0);
  nu_free_pnt_set(&set);
  drop(S);
  drop(T);
}

}  // namespace
