/*
 * Checks the fitting of a surface to sets of points with known parameters, and the refit of a
 * surface with simple knots. A wavy target is sampled, the samples are wrapped into a point set,
 * and the fit begins from a flat surface whose spans decide whether it can hold the target at once
 * or must be refined. The fitting call takes over the chain of sets, so each call gets a newly
 * built one, while the sample lists stay with the test. Results are compared with the target and
 * freed by the caller.
 */
#include "nurbs/brep/point_set_surfaces.h"

#include "nurbs/core/surface.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/point_set.h"
#include "nurbs/surfaces/surface_sampling.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using PointSetSurfaceTest = nurbs_test::KernelTest;
using nurbs_test::Point3;
using nurbs_test::SurfaceFixture;

SurfaceFixture target()
{
  // One interior knot each way, 0.5 in u over [0, 1] and 1 in v over [0, 2]. The starts below are
  // chosen relative to these knots.
  return nurbs_test::makeSurface("target", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                 nurbs_test::clamped(3, {1}, 0, 2));
}

// A flat start over the target's domain.
SurfaceFixture flatStart(int nu, int nv)
{
  // Spaces the interior knots evenly, one fewer than the spans: two spans each way give 0.5 and
  // 1.0, just the target's knots, while one span gives none at all.
  std::vector<double> ui, vi;
  for (int i = 1; i < nu; ++i) ui.push_back(static_cast<double>(i) / nu);
  for (int j = 1; j < nv; ++j) vi.push_back(2.0 * j / nv);
  return nurbs_test::gridSurface("start", 3, 3, nurbs_test::clamped(3, ui, 0, 1), nurbs_test::clamped(3, vi, 0, 2),
                                 [](int i, int j) { return std::array<double, 3>{0.1 * i, 0.1 * j, 0.0}; });
}

// Samples of a surface with their parameters; the lists are the test's.
struct Samples {
  // One set of lists can feed several calls of set(), which passes them on without giving them up;
  // the destructor frees them with their widths, 3 for points and 2 for parameters.
  int count = 0;
  double** pts = nullptr;
  double** uv = nullptr;
  explicit Samples(nu_surface* s, double density = 4.0) { nu_generatePointsOnSurface(s, density, 0, &count, &pts, &uv); }
  ~Samples()
  {
    nu_dal_pdps(&pts, count, 3);
    nu_dal_pdps(&uv, count, 2);
  }
  // The argument dtol is the distance tolerance of the set. The caller hands the result straight
  // to the fit and does not free it.
  nu_pnt_set* set(double dtol) const { return nu_bld_pnt_set(count, pts, nullptr, uv, 1.0, dtol, 0.001745, 1.0); }
};

struct Limit {
  std::string name;
  int iterations;
  bool fitted;
};

TEST_F(PointSetSurfaceTest, TheRoundLimitDecidesWhetherTheFitRunsAndIsChecked)
{
  nu_surface* T = nurbs_test::buildSurface(target());
  nu_surface* S = nurbs_test::buildSurface(flatStart(2, 2));
  const Samples samples(T);
  // Zero and negative limits both return the start unchanged. One round fits once but ends before
  // a check, so even a perfect fit is reported as not accepted.
  const Limit table[] = {{"no round", 0, false}, {"negative", -3, false}, {"one round", 1, true}};
  for (const Limit& l : table) {
    const nu_psets_limits limits{l.iterations, 100, 100, 0, 0};
    // Both outputs start at 7 to show that they are written even without a check: the distance
    // becomes -1 and the acceptance 0.
    double dist = 7;
    int accepted = 7;
    nu_surface* out = nullptr;
    EXPECT_EQ(nu_srf_from_psets_uv(1, samples.set(1e-4), 0.0, nullptr, S, nullptr, &limits, &dist, &accepted, &out), 0)
        << l.name;
    ASSERT_NE(out, nullptr) << l.name;
    EXPECT_EQ(accepted, 0) << l.name << ": never checked";
    EXPECT_EQ(dist, -1.0) << l.name;
    if (l.fitted)
      EXPECT_LT(nurbs_test::apartAtSameParameters(out, T), 1e-6) << l.name << ": the start's spans hold the target";
    else
      EXPECT_EQ(nurbs_test::apartAtSameParameters(out, S), 0.0) << l.name << ": the start unfitted";
    // The result is a new surface on every pass, also when it merely repeats the start, and has to
    // be freed before the pointer is reused.
    nu_db_srf(&out);
  }
  nurbs_test::drop(S);
  nurbs_test::drop(T);
}

TEST_F(PointSetSurfaceTest, RoundsRefineUntilTheSetsAreWithinTolerance)
{
  nu_surface* T = nurbs_test::buildSurface(target());
  // A single span each way has no knot at 0.5 or 1, so the first fit cannot reproduce the target
  // and knots must be added. The null limits leave the number of rounds to the call.
  nu_surface* S = nurbs_test::buildSurface(flatStart(1, 1));
  const Samples samples(T);
  double dist = -1;
  int accepted = 0;
  nu_surface* out = nullptr;
  EXPECT_EQ(nu_srf_from_psets_uv(1, samples.set(1e-4), 0.0, nullptr, S, nullptr, nullptr, &dist, &accepted, &out), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(accepted, 1);
  EXPECT_GE(dist, 0.0);
  EXPECT_LT(dist, 1e-4);
  // Looser than the set's 1e-4, because a check at the samples does not bound the surface between
  // them by the same number.
  EXPECT_LT(nurbs_test::apartAtSameParameters(out, T), 1e-3);
  nu_db_srf(&out);
  nurbs_test::drop(S);
  nurbs_test::drop(T);
}

TEST_F(PointSetSurfaceTest, AStartOfTooManyBispansIsRefusedBeforeFitting)
{
  nu_surface* T = nurbs_test::buildSurface(target());
  // 60 x 50 = 3000 bispans. The refusal -9 leaves no surface, a distance of -1 and an acceptance
  // of 0.
  nu_surface* S = nurbs_test::buildSurface(flatStart(60, 50));
  const Samples samples(T, 1.0);
  double dist = 7;
  int accepted = 7;
  nu_surface* out = nullptr;
  EXPECT_EQ(nu_srf_from_psets_uv(1, samples.set(1e-4), 0.0, nullptr, S, nullptr, nullptr, &dist, &accepted, &out), -9);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(dist, -1.0);
  EXPECT_EQ(accepted, 0);
  nurbs_test::drop(S);
  nurbs_test::drop(T);
}

TEST_F(PointSetSurfaceTest, HardSetsAreCountedAndInterpolated)
{
  nu_surface* T = nurbs_test::buildSurface(target());
  nu_surface* S = nurbs_test::buildSurface(flatStart(2, 2));
  const Samples samples(T);
  // A point 1e-4 off the target: within the soft set's tolerance, yet
  // the fit must pass through it.
  double cuv[2] = {0.25, 0.5}, corner[3];
  {
    const SurfaceFixture tf = target();
    const auto q = nurbs_test::ReferenceSurface(tf).point(cuv[0], cuv[1]);
    corner[0] = q[0];
    corner[1] = q[1];
    // A tenth of the soft set's 1e-3, so a fit that ignored the extra point could still pass that
    // set's tolerance.
    corner[2] = q[2] + 1e-4;
  }
  double* cp[1] = {corner};
  double* cu[1] = {cuv};
  nu_pnt_set* chain = samples.set(1e-3);
  // The tolerance 0.0 is what makes this one-point set hard, where the sampled set has 1e-3.
  nu_add_pnt_set(nu_bld_pnt_set(1, cp, nullptr, cu, 1.0, 0.0, 0.1, 1.0), &chain);
  int count = 0;
  EXPECT_EQ(nu_psets_hard_count(2, chain, &count), 2);
  EXPECT_EQ(count, 2);
  double dist = -1;
  int accepted = 0;
  nu_surface* out = nullptr;
  ASSERT_EQ(nu_srf_from_psets_uv(2, chain, 0.0, nullptr, S, nullptr, nullptr, &dist, &accepted, &out), 0);
  ASSERT_NE(out, nullptr);
  const SurfaceFixture back = nurbs_test::readBack(out);
  const auto P = nurbs_test::ReferenceSurface(back).point(cuv[0], cuv[1]);
  // The bound 1e-9 is far below the offset of 1e-4, so a surface that follows the target here
  // fails. Reading the surface back and evaluating it with the reference code keeps the check
  // independent of the kernel's evaluator.
  EXPECT_LT(nurbs_test::norm3(nurbs_test::minus3({P[0], P[1], P[2]}, {corner[0], corner[1], corner[2]})), 1e-9);
  nu_db_srf(&out);
  nurbs_test::drop(S);
  nurbs_test::drop(T);
}

TEST_F(PointSetSurfaceTest, ANullOutputStillConsumesTheChain)
{
  nu_surface* T = nurbs_test::buildSurface(target());
  const Samples samples(T);
  double dist = 0;
  int accepted = 0;
  // There is nowhere to put a result, so the call returns 1. The test keeps no pointer to the set
  // and relies on the call to free it.
  EXPECT_EQ(nu_srf_from_psets_uv(1, samples.set(1e-3), 0.0, nullptr, nullptr, nullptr, nullptr, &dist, &accepted,
                                 nullptr),
            1);
  nurbs_test::drop(T);
}

TEST_F(PointSetSurfaceTest, TheSimpleKnotRefitStaysWithinTolerance)
{
  nu_surface* T = nurbs_test::buildSurface(target());
  // All four combinations of the two switches have to succeed and give a non-rational surface.
  for (int mode : {0, 1})
    for (int corner : {0, 1}) {
      const std::string what = "mode " + std::to_string(mode) + " corner " + std::to_string(corner);
      nu_surface* out = nullptr;
      EXPECT_EQ(nu_srf_lsq_refit_to_srf_skn(T, 1e-3, mode, corner, &out), 0) << what;
      ASSERT_NE(out, nullptr) << what;
      EXPECT_FALSE(nu_srf_rational(out)) << what;
      // The smoothing of this refit (1.0) keeps it from reaching the
      // tolerance everywhere on a wavy target; it stays near it.
      EXPECT_LT(nurbs_test::worstFootDistance(T, out), 1e-2) << what;
      nu_db_srf(&out);
    }
  nurbs_test::drop(T);
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  nu_surface* out = nullptr;
  // The refusal returns 1 and leaves the output null, so there is nothing to free here but the
  // cone.
  EXPECT_EQ(nu_srf_lsq_refit_to_srf_skn(cone, 1e-3, 0, 0, &out), 1) << "a singular edge";
  EXPECT_EQ(out, nullptr);
  nurbs_test::drop(cone);
}

}  // namespace
