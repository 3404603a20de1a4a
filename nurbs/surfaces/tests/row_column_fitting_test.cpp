/*
 * Exercises least-squares surface fitting by refitting a known target and measuring how far the
 * result lies from it. The targets are picked so that the right answer is known beforehand: a
 * bicubic spline that a bicubic fit can reproduce to rounding, a rational cylinder it can only
 * approach, and a flat patch whose offsets are parallel planes. Further tests call the error
 * measurement and the knot helpers directly. Each test releases the surfaces and splines it built
 * or was given, inputs included.
 */
#include "nurbs/surfaces/row_column_fitting.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_fit_knots.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using RowColumnFitTest = nurbs_test::KernelTest;
using nurbs_test::Point3;
using nurbs_test::SurfaceFixture;

// One interior knot in u and two in v, so the two directions differ in span count and in domain; a
// mix-up of u and v would show.
SurfaceFixture bicubic()
{
  return nurbs_test::makeSurface("two-span bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                 nurbs_test::clamped(3, {0.7, 1.3}, 0, 2));
}

// A flat bicubic patch over [0, 2] x [0, 1] in z = 0 whose parameters are
// its x and y.
SurfaceFixture flatBicubic()
{
  // Without interior knots a cubic has four control points per direction. Spacing them evenly, x =
  // 0, 2/3, 4/3, 2 over [0, 2], makes x equal to u exactly, and y = j/3 does the same for v.
  return nurbs_test::gridSurface("flat bicubic", 3, 3, nurbs_test::clamped(3, {}, 0, 2),
                                 nurbs_test::clamped(3, {}, 0, 1),
                                 [](int i, int j) { return std::array<double, 3>{2.0 * i / 3, j / 3.0, 0.0}; });
}

TEST_F(RowColumnFitTest, RefittingABicubicTargetReproducesIt)
{
  nu_surface* T = nurbs_test::buildSurface(bicubic());
  for (double tol : {0.0, 1e-3}) {
    // The outputs start at -1, a value no distance or count can have, so an output the fit leaves
    // unwritten fails the checks below.
    double maxd = -1, avg = -1, minc = -1;
    int count = -1, err = -1;
    nu_surface* R = nu_srf_fit_pts_norm_lsq(T, nullptr, 0, 0, tol, 0.99, &maxd, &minc, &avg, &count, &err);
    ASSERT_NE(R, nullptr) << tol;
    EXPECT_EQ(err, 0) << tol;
    EXPECT_EQ(R->mu, 3);
    EXPECT_EQ(R->mv, 3);
    EXPECT_FALSE(nu_srf_rational(R));
    // The target lies in the space of bicubic splines, so the best fit is the target itself and
    // only rounding may remain, whatever the tolerance.
    EXPECT_LT(nurbs_test::apartAtSameParameters(R, T), 1e-9) << tol;
    if (tol == 0.0) {
      EXPECT_EQ(count, 0) << "no measurement without a tolerance";
    } else {
      EXPECT_GT(count, 0);
      EXPECT_LT(maxd, 1e-9);
      EXPECT_GT(minc, 0.999999);
    }
    nu_db_srf(&R);
  }
  nurbs_test::drop(T);
}

TEST_F(RowColumnFitTest, ARationalTargetIsApproachedByRefinement)
{
  const SurfaceFixture f = nurbs_test::cylinder();
  nu_surface* T = nurbs_test::buildSurface(f);
  double coarse = -1, fine = -1, avg = -1;
  int count = 0, err = -1;
  // A loose tolerance first, for a baseline error. A polynomial surface cannot represent a
  // circular section exactly, so unlike the bicubic case the error here depends on how far the fit
  // refines.
  nu_surface* R = nu_srf_fit_pts_norm_lsq(T, nullptr, 0, 0, 0.5, 0.0, &coarse, nullptr, &avg, &count, &err);
  ASSERT_NE(R, nullptr);
  // The first result has to be released before R is reused for the second fit.
  nu_db_srf(&R);
  R = nu_srf_fit_pts_norm_lsq(T, nullptr, 0, 0, 1e-4, 0.0, &fine, nullptr, &avg, &count, &err);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_FALSE(nu_srf_rational(R));
  EXPECT_GT(count, 0);
  EXPECT_LE(fine, coarse) << "refinement never loses";
  EXPECT_LT(fine, 0.05);
  nu_db_srf(&R);
  nurbs_test::drop(T);
}

TEST_F(RowColumnFitTest, OffsetFitsOfAFlatPatch)
{
  nu_surface* S = nurbs_test::buildSurface(flatBicubic());
  // A bilinear, one-dimensional surface over the same domain as the base, with the value 2 at all
  // four corners and hence everywhere. It multiplies the constant distance: 0.25 * 2 gives the
  // height 0.5 of the last case.
  SurfaceFixture df{"distance", 1, 1, 1, 0, 0, {0, 2}, {0, 1}, {2, 2, 2, 2}};
  nu_surface* D = nurbs_test::buildSurface(df);
  struct Case {
    std::string name;
    double d;
    nu_surface* dsrf;
    double z;
  } cases[] = {{"no offset refits the base", 0.0, nullptr, 0.0},
               {"constant offset", 0.25, nullptr, 0.25},
               {"variable offset", 0.25, D, 0.5}};
  for (const Case& c : cases) {
    double maxd = -1, avg = -1;
    int count = 0, err = -1;
    nu_surface* R = nu_srf_off_lsq(S, nullptr, c.dsrf, c.d, 0, 0, 1e-4, &maxd, &avg, &count, &err);
    ASSERT_NE(R, nullptr) << c.name;
    EXPECT_EQ(err, 0) << c.name;
    EXPECT_GT(count, 0) << c.name;
    EXPECT_LT(maxd, 1e-9) << c.name;
    // Since x = u and y = v on the base and its normal is the z axis, the exact offset point at
    // (u, v) is (u, v, z). Comparing at equal parameters also catches a fit with the right shape
    // but a shifted parametrization.
    EXPECT_LT(nurbs_test::worstOnGrid(R, 20,
                                      [&](const Point3& P, double u, double v) {
                                        return nurbs_test::norm3(nurbs_test::minus3(P, {u, v, c.z}));
                                      }),
              1e-9)
        << c.name;
    nu_db_srf(&R);
  }
  nurbs_test::drop(D);
  nurbs_test::drop(S);
}

TEST_F(RowColumnFitTest, WithDistanceZeroTheOffsetFitRefitsTheBase)
{
  nu_surface* S = nurbs_test::buildSurface(bicubic());
  int count = 0, err = -1;
  double maxd = -1, avg = -1;
  // Unlike the flat patch, this base is not known in closed form, so the result is compared with
  // the base itself.
  nu_surface* R = nu_srf_off_lsq(S, nullptr, nullptr, 0.0, 0, 0, 1e-3, &maxd, &avg, &count, &err);
  ASSERT_NE(R, nullptr);
  EXPECT_LT(nurbs_test::apartAtSameParameters(R, S), 1e-9);
  nu_db_srf(&R);
  nurbs_test::drop(S);
}

TEST_F(RowColumnFitTest, AStartingSurfaceStaysTheCallers)
{
  nu_surface* T = nurbs_test::buildSurface(bicubic());
  nu_surface* start = nurbs_test::buildSurface(
      nurbs_test::makeSurface("start", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                              nurbs_test::clamped(3, {0.7, 1.3}, 0, 2)));
  // The copy is taken before the fit, so a fit that worked in place on the starting surface would
  // show up as changed points.
  const SurfaceFixture before = nurbs_test::readBack(start);
  int err = -1;
  nu_surface* R = nu_srf_fit_pts_norm_lsq(T, start, 0, 0, 1e-6, 0.99, nullptr, nullptr, nullptr, nullptr, &err);
  ASSERT_NE(R, nullptr);
  EXPECT_NE(R, start);
  EXPECT_LT(nurbs_test::apartAtSameParameters(R, T), 1e-9);
  EXPECT_EQ(nurbs_test::readBack(start).points, before.points);
  nu_db_srf(&R);
  nurbs_test::drop(start);
  nurbs_test::drop(T);
}

// The error grid is thinned towards 1000 points but never below the
// degrees; an approximant of degree 32 x 32 keeps 33 x 33 points instead
// of thinning forever.
TEST_F(RowColumnFitTest, TheErrorGridOfAHighDegreeApproximantStillEnds)
{
  nu_surface* T = nurbs_test::buildSurface(nurbs_test::flatGrid("plane", 1, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  // Degree 32 needs 33 points per direction, 1089 in all. That is still above 1000, so a loop that
  // waits for the total to fall below 1000 would not end here.
  nu_surface* R = nu_bld_srf_Bez(3, 0, 32, 32, 0, 0, 0, 0);
  ASSERT_NE(R, nullptr);
  const nu_lsq_target target{1, T, nullptr, 0.0};
  double maxd = -1, avg = -1, wu = 0, wv = 0;
  int count = 0;
  nu_srf_lsq_target_error(&maxd, nullptr, R, &target, &avg, &wu, &wv, &count);
  EXPECT_EQ(count, 33 * 33);
  EXPECT_GT(maxd, 0.5);
  nu_db_srf(&R);
  nurbs_test::drop(T);
}

TEST_F(RowColumnFitTest, KnotHelpersReadAndGiveKnots)
{
  const SurfaceFixture f = nurbs_test::makeSurface("triple knot", 3, 2, 3, 0,
                                                   nurbs_test::clamped(3, {0.5, 1, 1, 1, 1.5}, 0, 2),
                                                   nurbs_test::clamped(2, {0.4}, 0, 1.2));
  nu_surface* s = nurbs_test::buildSurface(f);
  std::vector<double> a(f.uknots.size());
  // The pointer passed is not the start of the array but entry mu - 1 = 2, the last of the three
  // equal start knots, which leaves room for the two knots before the domain. In v, with degree 2,
  // the shift is 1.
  nu_kn_srf_to_ary(s, a.data() + (f.mu - 1), 0);
  EXPECT_EQ(a, f.uknots);
  std::vector<double> b(f.vknots.size());
  nu_kn_srf_to_ary(s, b.data() + (f.mv - 1), 1);
  EXPECT_EQ(b, f.vknots);
  // Columns 4 to 6 from the first carry the triple knot 1.
  nu_snode* n = nu_snode_step(nu_srf_first_node(s), 5, 0);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(*n->u, 1.0);
  EXPECT_EQ(nu_mlt_kn_srf(n, 0), 3);
  EXPECT_EQ(nu_mlt_kn_srf(s->node0, 0), 3) << "the clamped start";
  EXPECT_EQ(nu_mlt_kn_srf(nullptr, 0), 0);
  nurbs_test::drop(s);
}

TEST_F(RowColumnFitTest, AKnotResetGivesDistinctKnotsAndContinuesAPeriodicTarget)
{
  nu_spline* source = nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, 10, 0, 0, 1);
  // The walk ends at noden, so only the knots of the domain are squared. This relies on the knots
  // being 0, 1, ... 10 beforehand: 3 becomes 9 / 10 = 0.9.
  for (nu_cnode* c = source->node0; c; c = c->next) {
    *c->t = *c->t * *c->t / 10.0;  // uneven distinct knots 0, 0.1, 0.4, ... 10
    if (c == source->noden) break;
  }
  nu_spline* target = nurbs_test::periodicCubic();
  nu_reset_knots(source, 0, target);
  std::vector<double> k;
  for (nu_cnode* c = target->node0;; c = c->next) {
    k.push_back(*c->t);
    if (c == target->noden) break;
  }
  ASSERT_EQ(k.size(), 11u);
  for (std::size_t i = 0; i < k.size(); ++i) EXPECT_DOUBLE_EQ(k[i], static_cast<double>(i * i) / 10.0);
  // Past the seam the spacings repeat those after the start, before it
  // those before the end.
  EXPECT_NEAR(*target->noden->next->t - *target->noden->t, k[1] - k[0], 1e-12);
  EXPECT_NEAR(*target->noden->next->next->t - *target->noden->next->t, k[2] - k[1], 1e-12);
  EXPECT_NEAR(*target->node0->t - *target->node0->prev->t, k[10] - k[9], 1e-12);

  // The other setting of the flag is held only to the domain ends; the knots between them are not
  // checked.
  nu_reset_knots(source, 1, target);
  EXPECT_EQ(*target->node0->t, 0.0);
  EXPECT_EQ(*target->noden->t, 10.0);
  nu_db_bs(&target);
  nu_db_bs(&source);
}

}  // namespace
