/*
 * Checks whether two splines count as the same curve, and whether a spline could be treated as
 * periodic. The first test runs a table of fixture pairs and builds both splines anew for each
 * row, because a row may reverse its second spline in place. The second starts from a spline that
 * meets the conditions and spoils one at a time, reading three flags in which 0 means the
 * condition holds and 1 that it does not.
 */
#include "nurbs/api/spline_sameness.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/spline_chains.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SplineSamenessTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// The quarter circle of radius 1 as a rational quadratic (real form), its
// weights scaled by s.
SplineFixture arc(double s)
{
  const double r = std::sqrt(0.5);
  return SplineFixture{"arc", 2, 2, 1, {0, 0, 1, 1}, {1, 0, s, 1, 1, r * s, 0, 1, s}};
}

TEST_F(SplineSamenessTest, SameCurveControlPointByControlPoint)
{
  const SplineFixture cubic = nurbs_test::makeFixture("cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 2}, 0, 3));
  SplineFixture moved = cubic;
  moved.points.back() += 1e-3;  // only the last control point differs
  SplineFixture homogeneous = arc(2.0);
  homogeneous.rat = -1;
  // Points are stored as x, y, w, hence the step of 3. The weight itself stays as it is: the
  // middle point (1, 1, 1.414) becomes (1.414, 1.414, 1.414).
  for (std::size_t k = 0; k < homogeneous.points.size(); k += 3) {
    homogeneous.points[k] *= homogeneous.points[k + 2];
    homogeneous.points[k + 1] *= homogeneous.points[k + 2];
  }
  // The reparametrised row multiplies the arc's weights 1, 0.707, 1 by 1, 2, 4. That changes the
  // parametrisation but not the curve, since w0 * w2 / w1^2 stays 2. A middle weight of 0.9 brings
  // this ratio down to about 1.23, which is a different conic.
  struct Case {
    std::string name;
    SplineFixture a, b;
    bool reverseB;
    int dir, same;
  } cases[] = {
      {"identical", cubic, cubic, false, 1, 1},
      {"reversed copy against its direction", cubic, cubic, true, 0, 1},
      {"reversed copy in the same direction", cubic, cubic, true, 1, 0},
      {"last control point moved", cubic, moved, false, 1, 0},
      {"rational arc, weights doubled", arc(1.0), arc(2.0), false, 1, 1},
      {"rational arc, homogeneous, weights doubled", arc(1.0), homogeneous, false, 1, 1},
      {"arc against a reparametrised arc", arc(1.0), SplineFixture{"reweighted", 2, 2, 1, {0, 0, 1, 1}, {1, 0, 1, 1, 1, std::sqrt(0.5) * 2, 0, 1, 4}}, false, 1, 1},
      {"arc against a different middle weight", arc(1.0), SplineFixture{"other", 2, 2, 1, {0, 0, 1, 1}, {1, 0, 1, 1, 1, 0.9, 0, 1, 1}}, false, 1, 0},
  };
  for (const Case& c : cases) {
    nu_spline* a = nurbs_test::buildSpline(c.a);
    nu_spline* b = nurbs_test::buildSpline(c.b);
    if (c.reverseB) nu_bs_rev_dir(b);
    EXPECT_EQ(NUI_areSplinesTheSame(a, b, c.dir), c.same) << c.name;
    nurbs_test::drop(a);
    nurbs_test::drop(b);
  }
  nu_spline* a = nurbs_test::buildSpline(cubic);
  // This spline has as many control points as the cubic, 7 - 2 + 1 = 6 against 8 - 3 + 1 = 6, so
  // comparing counts alone could not tell the two apart.
  nu_spline* quadratic = nurbs_test::buildSpline(nurbs_test::makeFixture("q", 2, 3, 0, nurbs_test::clampedKnots(2, {1, 2, 2.5}, 0, 3)));
  EXPECT_EQ(NUI_areSplinesTheSame(a, quadratic, 1), 0);
  EXPECT_EQ(NUI_areSplinesTheSame(a, nullptr, 1), 0);
  nurbs_test::drop(a);
  nurbs_test::drop(quadratic);
}

TEST_F(SplineSamenessTest, WhetherASplineCanBePeriodic)
{
  struct Flags {
    // Starting from -1, a flag that the call leaves unset cannot pass for a 0 or a 1.
    int closed = -1, knots = -1, applicable = -1;
  };
  auto flags = [](nu_spline* bs) {
    Flags f;
    NUI_canBePeriodic(bs, &f.closed, &f.knots, &f.applicable);
    return f;
  };
  nu_spline* periodic = nurbs_test::periodicCubic();
  Flags f = flags(periodic);
  EXPECT_EQ(f.closed, 0);
  EXPECT_EQ(f.knots, 0);
  EXPECT_EQ(f.applicable, 0);
  // Moving a wrapped control point opens it; moving a knot after the end
  // breaks the knot pattern.
  nu_cnode* wrapped = periodic->noden->next;
  wrapped->Pw[0] += 0.1;
  EXPECT_EQ(flags(periodic).closed, 1);
  // The point goes back, up to rounding, so that the next result comes from the moved knot alone.
  wrapped->Pw[0] -= 0.1;
  *periodic->noden->next->next->t += 0.25;
  f = flags(periodic);
  EXPECT_EQ(f.knots, 1);
  nurbs_test::drop(periodic);

  // The ends (0, 0) and (3, 1) lie apart, so the line is not closed, yet the question still
  // applies to it.
  nu_spline* line = nurbs_test::clampedThrough(1, 2, {0, 0, 3, 1});
  f = flags(line);
  EXPECT_EQ(f.closed, 1);
  EXPECT_EQ(f.applicable, 0);
  nurbs_test::drop(line);

  nu_spline* dot = nurbs_test::clampedThrough(1, 2, {1, 1, 1, 1});
  EXPECT_EQ(flags(dot).applicable, 1) << "a spline smaller than the tolerance";
  nurbs_test::drop(dot);
  EXPECT_EQ(flags(nullptr).applicable, 1);
}

}  // namespace
