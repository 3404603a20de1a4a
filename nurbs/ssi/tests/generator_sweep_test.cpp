/*
 * Tests how a sweep over the generators of a ruled surface gathers its break angles and points in
 * storage of fixed capacity. Angles are reduced to one turn, sorted, merged and closed by the
 * first angle plus a full turn, and each pair of neighbours bounds one piece. LevelSweep sets up a
 * sweep over a cylinder cut by a level plane, with small callbacks for points and fitting. When
 * room runs out the calls return 0 but leave err at 0, which keeps that case apart from an error.
 */
#include "nurbs/ssi/generator_sweep.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/ssi/tests/ruled_pair_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace ruled_pair_test;
using GeneratorSweepTest = nurbs_test::KernelTest;

constexpr double kTwoPi = 6.283185307179586;

TEST(GeneratorAngles, AreSortedDeduplicatedAndCloseTheTurn)
{
  const double sentinel = 1.25;
  // In the third row -1 becomes 5.28 and 7 becomes 0.72, giving 0.72, 2, 5.28, and 0.72 plus a
  // turn closes the list at 7. Angles 5e-8 apart are merged, while 2e-7 apart they both stay.
  const struct {
    std::string name;
    std::vector<double> in;
    std::vector<double> out;
  } cases[] = {
      // No breakpoint at all: the whole turn from 0, whatever the unused
      // storage holds.
      {"no angle", {}, {0, kTwoPi}},
      {"one angle", {1}, {1, 1 + kTwoPi}},
      {"negative and beyond a turn", {-1, 7, 2}, {7 - kTwoPi, 2, kTwoPi - 1, 7}},
      {"near duplicates", {0.5, 0.5 + 5e-8, 0.5 + 2e-7}, {0.5, 0.5 + 2e-7, 0.5 + kTwoPi}},
      {"already closed", {0, kTwoPi}, {0, kTwoPi}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> angle(8, sentinel);
    std::copy(c.in.begin(), c.in.end(), angle.begin());
    int n = static_cast<int>(c.in.size());
    ASSERT_EQ(nu_gen_close_angles(angle.data(), &n, 8), 1);
    ASSERT_EQ(n, static_cast<int>(c.out.size()));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(angle[static_cast<std::size_t>(i)], c.out[static_cast<std::size_t>(i)], 1e-12) << i;
  }
}

TEST(GeneratorAngles, AFullListFailsInsteadOfWritingBeyondIt)
{
  // Three distinct angles need a fourth slot for the closing one. The 99 stands just past the
  // stated capacity of 3 and must survive.
  std::vector<double> angle = {0.1, 0.2, 0.3, 99};
  int n = 3;
  EXPECT_EQ(nu_gen_close_angles(angle.data(), &n, 3), 0);
  EXPECT_EQ(angle[3], 99);
  n = 0;
  // Even an empty list needs two slots, 0 and the full turn, so a capacity of 0 fails before the
  // null array matters.
  EXPECT_EQ(nu_gen_close_angles(nullptr, &n, 0), 0);
}

// The circle z = 0.5 on the cylinder of radius 1: where the level plane
// meets it.
int levelCircle(double t, void*, double* P)
{
  P[0] = std::cos(t);
  P[1] = std::sin(t);
  P[2] = 0.5;
  return 1;
}

// Yields no spline for a piece; a run with enough room is still expected to return 1.
nu_spline* noSpline(nu_gen_sweep*, int, double, double, int*) { return nullptr; }

// A sweep over the level circle of the cylinder and a plane patch crossing
// the cylinder's four generator knot lines.
struct LevelSweep {
  nu_surface* cyl = nurbs_test::buildSurface(cylinder(1, 2));
  nu_surface* pl = nurbs_test::buildSurface(plane({-2, -2, 0.5}, {4, 0, 0}, {0, 4, 0}));
  nu_xss_3d_header h{};
  nu_gen_sweep sw;
  LevelSweep()
  {
    h.srfA = O(cyl);
    h.srfB = O(pl);
    h.ftol = 1e-6;
    // Runs before the assignments below, so that they are not overwritten by the initial values.
    nu_gen_sweep_init(&sw);
    sw.hdr = &h;
    sw.branches = 1;
    sw.ctx[0] = sw.ctx[1] = nullptr;
    sw.point = levelCircle;
    sw.fit = noSpline;
  }
  ~LevelSweep()
  {
    nurbs_test::drop(cyl);
    nurbs_test::drop(pl);
  }
};

TEST_F(GeneratorSweepTest, MoreCrossingsThanTheStorageHoldsFailCleanlyForTheGeneralMethod)
{
  const double sentinel = 12345.0;
  const struct {
    std::string name;
    int capacity;
    int ok;
  } knotCases[] = {{"room for all four", 4, 1}, {"room for three", 3, 0}, {"no room", 0, 0}};
  for (const auto& c : knotCases) {
    SCOPED_TRACE(c.name);
    LevelSweep s;
    std::fill(std::begin(s.sw.pts), std::end(s.sw.pts), sentinel);
    // The capacity is set below the real size of pts, so a write past it lands on a sentinel
    // inside the array, where it can be seen.
    s.sw.cap_points = c.capacity;
    int err = -7;
    EXPECT_EQ(nu_gen_knot_points(&s.sw, &err), c.ok);
    EXPECT_EQ(err, 0);
    if (c.ok) {
      EXPECT_EQ(s.sw.npts, 4);
    }
    // A point takes three doubles, so with a capacity of 3 the first entry that must stay
    // untouched is 9.
    for (std::size_t k = 3 * static_cast<std::size_t>(c.capacity); k < std::size(s.sw.pts); ++k)
      ASSERT_EQ(s.sw.pts[k], sentinel) << "written beyond the capacity at " << k;
  }
  // Six breakpoints: the closing angle needs a seventh slot, the six piece
  // ends six points.
  const struct {
    std::string name;
    int angles, points;
    int ok;
  } runCases[] = {{"room for all", 7, 6, 1}, {"no room for the closing angle", 6, 6, 0},
                  {"no room for the last piece end", 7, 5, 0}};
  for (const auto& c : runCases) {
    SCOPED_TRACE(c.name);
    LevelSweep s;
    s.sw.cap_angles = c.angles;
    s.sw.cap_points = c.points;
    // The angles 0 to 5 are all below a full turn of 6.28, so none wraps or merges. Six slots are
    // enough for these calls; the shortage arises only in the run.
    for (int i = 0; i < 6; ++i) ASSERT_EQ(nu_gen_add_angle(&s.sw, i * 1.0), 1);
    nu_curve* crv = nu_bld_crv(3);
    int err = -7;
    EXPECT_EQ(nu_gen_sweep_run(&s.sw, 1, crv, &err), c.ok);
    EXPECT_EQ(err, 0);
    nu_db_crv(&crv);
  }
  LevelSweep s;
  s.sw.cap_angles = 2;
  EXPECT_EQ(nu_gen_add_angle(&s.sw, 0.5), 1);
  EXPECT_EQ(nu_gen_add_angle(&s.sw, 1.5), 1);
  EXPECT_EQ(nu_gen_add_angle(&s.sw, 2.5), 0);
  EXPECT_EQ(s.sw.nangle, 2);
}

TEST(GeneratorAngles, ThetaSpecGivesTheAnglesOfBothSigns)
{
  // w.p = k ((v.p) cos t +- (u.p) sin t) with w.p = 0, k = 1, v.p = 1,
  // u.p = 1: tan t = -+1.
  const double p[3] = {1, 1, 0}, u[3] = {0, 1, 0}, v[3] = {1, 0, 0}, w[3] = {0, 0, 1};
  double angle[6] = {7, 7, 7, 7, 7, 7};
  // One angle is already stored, so the new ones go to slots 1 to 4, count becomes 5 and slot 0
  // keeps its 7.
  int count = 1;
  double first = -1, second = -1;
  const int n = nu_cne_theta_spec(p, 1.0, u, v, w, angle, &count, &first, &second);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(angle[0], 7);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(angle[i + 1], M_PI / 4 + i * M_PI / 2, 1e-9);
  // first and second receive the smallest solution for each sign, not the first two entries added
  // for one sign.
  EXPECT_NEAR(first, M_PI / 4, 1e-9);
  EXPECT_NEAR(second, 3 * M_PI / 4, 1e-9);
  // Every angle solves the equation: nothing added.
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(nu_cne_theta_spec(zero, 1.0, u, v, w, angle, &count, &first, &second), 0);
  EXPECT_EQ(count, 5);
}

}  // namespace
