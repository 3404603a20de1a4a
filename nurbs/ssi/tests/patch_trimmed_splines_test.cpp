/*
 * Trims a straight spline against pairs of coplanar strips and checks what is left in the
 * intersection header: a curve where the spline runs inside both strips, a lone point where it
 * merely crosses their common edge, nothing where they are apart. Each table row builds two strips
 * and a spline, passes them to the trim through a zeroed header, then reads the counts and
 * coordinates back before releasing everything.
 */
#include "nurbs/ssi/patch_trimmed_splines.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/circle_pair_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PatchTrimTest = nurbs_test::KernelTest;
using namespace analytic_pair_test;

// The straight spline along y = 0.5, z = 0 through x = xs (one span each).
nu_spline* lineThrough(const std::vector<double>& xs)
{
  std::vector<double> P;
  for (const double x : xs) P.insert(P.end(), {x, 0.5, 0});
  // The x values double as knots, so the spline's parameter equals x and its spans end at the
  // listed x values.
  return nu_bs_data(3, 0, 1, static_cast<int>(xs.size()) - 1, 0, 0, P.data(), xs.data());
}

// The unit-wide strip [x0, x1] x [0, 1] of the plane z = 0.
SurfaceFixture strip(double x0, double x1) { return circle_pair_test::plane({x0, 0, 0}, {x1 - x0, 0, 0}, {0, 1, 0}); }

TEST_F(PatchTrimTest, SpansOnBothPatchesAreKeptAndTouchingEndsReported)
{
  // The kept piece runs from the larger start to the smaller end: strips [-2, 2] and [0, 3] leave
  // [0, 2], a single curve of length 2 although the knot at 1 divides it.
  const struct {
    std::string name;
    double a0, a1, b0, b1;
    std::vector<double> xs;
    int curves;
    double length;
    std::vector<double> points;  // x of each touching point
  } cases[] = {
      {"patches meeting at a span end", 0, 1, 1, 2, {-1, 0, 1, 2, 3}, 0, 0, {1}},
      {"overlap of the patches", 0, 2, 1, 3, {-1, 0, 1, 2, 3}, 1, 1, {}},
      {"overlap over two spans", -2, 2, 0, 3, {-1, 0, 1, 2, 3}, 1, 2, {}},
      {"touching point at the spline's start", 0, 1, 1, 2, {1, 2, 3}, 0, 0, {1}},
      {"touching point at the spline's end", 0, 1, 1, 2, {-1, 0, 1}, 0, 0, {1}},
      {"apart", 0, 1, 2, 3, {-1, 0, 1, 2, 3}, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* A = nurbs_test::buildSurface(strip(c.a0, c.a1));
    nu_surface* B = nurbs_test::buildSurface(strip(c.b0, c.b1));
    nu_spline* bs = lineThrough(c.xs);
    ASSERT_TRUE(bs);
    nu_xss_3d_header h{};
    h.srfA = O(A);
    h.srfB = O(B);
    int err = -1;
    nu_xss_bs_trim(&h, bs, &err);
    EXPECT_EQ(err, 0);
    const HeaderResult r = headerResult(h);
    EXPECT_EQ(r.curves, c.curves);
    ASSERT_EQ(r.points, static_cast<int>(c.points.size()));
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      // Touching points come after any curve samples, so they are counted back from the end of the
      // list.
      const Vec& P = r.samples[r.samples.size() - c.points.size() + i];
      EXPECT_NEAR(P[0], c.points[i], 1e-12);
      EXPECT_NEAR(P[1], 0.5, 1e-12);
    }
    if (c.curves) {
      nu_curve* crv = reinterpret_cast<nu_crvs_list*>(h.x_crvs)->crvs0->crv;
      const std::vector<Vec> s = circle_pair_test::samples(crv, 1);
      EXPECT_NEAR(s.back()[0] - s.front()[0], c.length, 1e-12);
      EXPECT_NEAR(s.front()[0], std::max(c.a0, c.b0), 1e-12);
    }
    dropResults(&h);
    // The trim leaves the input spline with its caller, which still has to free it.
    nu_db_bs(&bs);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

}  // namespace
