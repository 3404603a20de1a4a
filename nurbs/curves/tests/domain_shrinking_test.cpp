#include "nurbs/curves/domain_shrinking.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nurbs_test;

class DomainShrinking : public KernelTest {};

TEST_F(DomainShrinking, BoundsMoveOutwardsWithinTheirSpans)
{
  // u spans [0, 1], [1, 2], [2, 4]; v spans [0, 0.5], [0.5, 1].
  nu_surface* s = buildSurface(makeSurface("knotted", 3, 2, 3, 0, clamped(3, {1, 2}, 0, 4), clamped(2, {0.5}, 0, 1)));
  struct Case {
    double in[4];    // u_lo, u_hi, v_lo, v_hi
    double want[4];
  };
  const std::vector<Case> cases = {
      {{1.2, 2.5, 0.1, 0.9}, {1.0, 2.75, 0.0, 1.0}},      // first quarter -> start; last quarter -> end
      {{1.9, 3.8, 0.45, 0.55}, {1.75, 4.0, 0.375, 0.625}}, // 90% -> 75%; last quarter -> end
      {{1.5, 3.0, 0.25, 0.75}, {1.375, 3.25, 0.1875, 0.8125}},  // middles: back / on by an eighth
      {{2.1, 2.2, 0.5, 0.6}, {2.0, 2.5, 0.5, 0.6625}},         // upper at 10% -> 25%; v_lo on a knot stays
      {{1.0, 2.0, 0.5, 1.0}, {1.0, 2.0, 0.5, 1.0}},             // all on knots
      {{-3.0, 9.0, -1.0, 2.0}, {0.0, 4.0, 0.0, 1.0}},           // wider than the domain: clamped
  };
  for (const Case& c : cases) {
    double b[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    ASSERT_EQ(jxw_shrink_srf_domain(s, &b[0], &b[1], &b[2], &b[3]), 0);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(b[k], c.want[k]) << c.in[0] << " " << c.in[1] << " bound " << k;
  }
  // Thinner than the tolerance, in u or in v (also after clamping).
  for (const Case& c : std::vector<Case>{{{1.3, 1.3, 0.1, 0.9}, {}}, {{1.2, 1.8, 0.7, 0.7}, {}},
                                          {{5.0, 9.0, 0.1, 0.9}, {}}}) {
    double b[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    EXPECT_EQ(jxw_shrink_srf_domain(s, &b[0], &b[1], &b[2], &b[3]), -1);
  }
  drop(s);
}

TEST_F(DomainShrinking, PolygonLength)
{
  SplineFixture f = makeFixture("polygon", 2, 2, 0, clampedKnots(2, {}, 0, 2));
  f.points = {0, 0, 3, 0, 3, 4};
  nu_spline* bs = buildSpline(f);
  EXPECT_DOUBLE_EQ(jxw_length_polygon(bs), 7.0);
  // Weights are not coordinates.
  SplineFixture r = makeFixture("weighted", 2, 2, 1, clampedKnots(2, {}, 0, 2));
  r.points = {0, 0, 1, 3, 0, 5, 3, 4, 1};
  nu_spline* rbs = buildSpline(r);
  EXPECT_DOUBLE_EQ(jxw_length_polygon(rbs), 7.0);
  EXPECT_EQ(jxw_length_polygon(nullptr), 0.0);
  drop(bs);
  drop(rbs);
}

}  // namespace
