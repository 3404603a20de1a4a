/*
 * Extends a straight line and a curved spline at either end and checks the separate spline that
 * comes back. It must meet the curve at the chosen end, continue its direction and have the
 * requested length. The last test covers the refusal codes.
 */
#include "nurbs/api/high_level_curve_extension.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/arc_length.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::at;
using nurbs_test::distance;
using nurbs_test::domainOf;
using nurbs_test::drop;
using nurbs_test::line3;
using nurbs_test::Point3;
using HighLevelCurveExtensionTest = nurbs_test::HighLevelTest;

// The cast is unchecked, so bs must be a spline; count is filled by the call and ignored here.
double lengthOf(nu_ob* bs)
{
  int count = 0;
  return nu_len_bs(reinterpret_cast<nu_spline*>(bs), 1e-10, &count);
}

// Scaling to length 1 lets directions be compared although the two curves may run at different
// parameter speeds. The derivative at t must not be zero.
Point3 unitTangent(nu_ob* crv, double t)
{
  double P[4] = {}, D[4] = {};
  nu_eval1_1(t, crv, P, D);
  const double l = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
  return {D[0] / l, D[1] / l, D[2] / l};
}

TEST_F(HighLevelCurveExtensionTest, LineExtendedByThreeIsAStraightSegmentOfLengthThree)
{
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  struct Case {
    int at_end;
    Point3 start, end;
  };
  // The extension keeps the line's direction at both ends: before the start it runs from (-3, 0,
  // 0) to (0, 0, 0), so it ends at the joint.
  for (const Case& c : std::vector<Case>{{1, {1, 0, 0}, {4, 0, 0}}, {0, {-3, 0, 0}, {0, 0, 0}}}) {
    SCOPED_TRACE(c.at_end);
    nu_ob* out = nullptr;
    ASSERT_EQ(Nu_extend_crv_cubic(line, 3, c.at_end, &out), 0);
    ASSERT_EQ(out->id, NU_SPLINE_ID);
    const auto d = domainOf(out);
    EXPECT_LT(distance(at(out, d[0]), c.start), 1e-9);
    EXPECT_LT(distance(at(out, d[1]), c.end), 1e-9);
    EXPECT_NEAR(lengthOf(out), 3, 1e-9);
    EXPECT_NEAR(at(out, 0.5 * (d[0] + d[1]))[1], 0, 1e-12);
    drop(out);
  }
  drop(line);
}

TEST_F(HighLevelCurveExtensionTest, CubicContinuesTangentiallyWithTheRequestedLength)
{
  nu_ob* crv = O(nurbs_test::clampedThrough(3, 3, {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 1, 0, 4, 0, 1}));
  const auto cd = domainOf(crv);
  for (int atEnd : {1, 0}) {
    SCOPED_TRACE(atEnd);
    nu_ob* out = nullptr;
    ASSERT_EQ(Nu_extend_crv_cubic(crv, 0.8, atEnd, &out), 0);
    EXPECT_EQ(reinterpret_cast<nu_spline*>(out)->m, 3);
    EXPECT_EQ(reinterpret_cast<nu_spline*>(out)->n, 1);
    const auto d = domainOf(out);
    // An extension past the end begins at the joint, while one before the start finishes there, so
    // the parameter to compare switches sides.
    const double joint = atEnd ? d[0] : d[1], curveEnd = atEnd ? cd[1] : cd[0];
    EXPECT_LT(distance(at(out, joint), at(crv, curveEnd)), 1e-9);
    EXPECT_LT(distance(unitTangent(out, joint), unitTangent(crv, curveEnd)), 1e-9);
    // The tolerance is much wider than the 1e-9 used for the line: on a curved extension the
    // length is only required to within 1e-3.
    EXPECT_NEAR(lengthOf(out), 0.8, 1e-3);
    drop(out);
  }
  drop(crv);
}

TEST_F(HighLevelCurveExtensionTest, Refusals)
{
  nu_ob* line = line3({0, 0, 0}, {1, 0, 0});
  nu_ob* out = nullptr;
  EXPECT_EQ(Nu_extend_crv_cubic(line, 1, 1, nullptr), -1);
  EXPECT_EQ(Nu_extend_crv_cubic(nullptr, 1, 1, &out), -2);
  EXPECT_EQ(Nu_extend_crv_cubic(line, 0, 1, &out), -3);
  EXPECT_EQ(Nu_extend_crv_cubic(line, -1, 1, &out), -3);
  nu_ob* point = nu_create(NU_POINT_ID);
  EXPECT_EQ(Nu_extend_crv_cubic(point, 1, 1, &out), -4);
  // out starts null and is shared by the calls above, so this shows that none of them left an
  // object behind.
  EXPECT_EQ(out, nullptr);
  drop(point);
  drop(line);
}

}  // namespace
