/*
 * Checks the predicates that decide whether a point belongs to a region, a family of planes, a
 * band about a surface or a bordered face, and the helpers that space points along curves, count
 * samples per span and fit a plane to a boundary. Most tests walk a table whose rows hold a point,
 * the arguments and the expected answer. The answer comes back through an output or the return
 * value, and outputs are preset to -1 so that one left unwritten fails. A negative kind or sign
 * asks for the complement of the same set.
 */
#include "nurbs/blends/point_set_classification.h"

#include "nurbs/blends/tests/point_clouds.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class PointSetClassificationTest : public KernelTest {};

TEST_F(PointSetClassificationTest, CombinedRegions)
{
  const pset_region box{{0, 0, 0}, {1, 1, 1}, 0};
  // The box spans x from 0 to 1 and the ball from 0.5 to 1.5 along the line y = z = 0.5. There 0.2
  // is in the box only, 0.9 in both and 1.2 in the ball only.
  const pset_region ball{{1, 0.5, 0.5}, {0.5, 0, 0}, 0};
  // Its second vector is zero, so it gives no direction; kind 6 answers with err 1 and in 0.
  const pset_region rod{{0, 0, 0}, {0, 0, 0}, 1};
  const struct {
    Xyz x;
    int ka;
    const pset_region* a;
    int kb;
    const pset_region* b;
    // As the rows show, comb 1 takes points in either region, 2 those in a but not b, 3 those in b
    // but not a, and 4 those in both. With both kinds 0 there is no restriction and the point is
    // in.
    int comb, in, err;
  } cases[] = {
      {{9, 9, 9}, 0, nullptr, 0, nullptr, 0, 1, 0},
      {{0, 0, 0}, 2, nullptr, 0, nullptr, 0, 0, 1},
      // Beside one face of the box counts as outside here.
      {{1.5, 0.5, 0.5}, -3, &box, 0, nullptr, 0, 1, 0},
      {{0.5, 0.5, 0.5}, -3, &box, 0, nullptr, 0, 0, 0},
      {{0.9, 0.5, 0.5}, 3, &box, 4, &ball, 2, 0, 0},
      {{0.2, 0.5, 0.5}, 3, &box, 4, &ball, 2, 1, 0},
      {{1.2, 0.5, 0.5}, 3, &box, 4, &ball, 3, 1, 0},
      {{0.9, 0.5, 0.5}, 3, &box, 4, &ball, 4, 1, 0},
      {{0.2, 0.5, 0.5}, 3, &box, 4, &ball, 4, 0, 0},
      {{1.2, 0.5, 0.5}, 3, &box, 4, &ball, 1, 1, 0},
      {{3, 3, 3}, 3, &box, 4, &ball, 1, 0, 0},
      // A region without its record stays out; the other decides.
      {{0.2, 0.5, 0.5}, 3, &box, 4, nullptr, 2, 1, 0},
      {{0, 0, 0}, 8, &box, 0, nullptr, 0, 0, 1},
      {{0, 0, 0}, 6, &rod, 0, nullptr, 0, 0, 1},
  };
  for (const auto& c : cases) {
    int err = -1;
    EXPECT_EQ(pset_pt_in_regions(c.x.data(), c.ka, c.a, c.kb, c.b, c.comb, &err), c.in)
        << c.ka << " " << c.kb << " comb " << c.comb << " at " << c.x[0];
    EXPECT_EQ(err, c.err) << c.ka << " " << c.kb;
  }
}

TEST_F(PointSetClassificationTest, PlaneFamilies)
{
  const double base[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  // Kind 21 stacks count planes from base along up: 3 planes at spacing 2 lie at z = 0, 2 and 4,
  // so 4.00001 is on one, but with 2 planes it is not. The stack does not continue below the base,
  // and at spacing 0 all planes coincide there.
  const struct {
    double z;
    int kind, count;
    double spacing;
    int on;
  } cases[] = {
      {4.00001, 21, 3, 2, 1}, {4.00001, 21, 2, 2, 0}, {4.00001, -21, 2, 2, 1}, {3.0, 21, 3, 2, 0},
      {-0.0005, 21, 3, 2, 1}, {-2.0, 21, 3, 2, 0},    {0.0005, 21, 1, 0, 1},   {1.0, 21, 5, 0, 0},
  };
  for (const auto& c : cases) {
    // x and y are arbitrary, since the planes have no borders.
    const double x[3] = {0.3, -7, c.z};
    int on = -1;
    EXPECT_EQ(pset_pt_on_planes(x, c.kind, c.count, base, up, c.spacing, 0.001, &on), 0);
    EXPECT_EQ(on, c.on) << c.z << " kind " << c.kind << " count " << c.count;
  }
  // Planes given one by one; kind 0 answers the negation.
  const double pts[6] = {0, 0, 1, 5, 0, 0}, nmls[6] = {0, 0, 1, 1, 0, 0};
  // The two planes are z = 1 and x = 5. Being within the tolerance 0.001 of either is enough: (3,
  // 3, 1.0005) meets the first, (5, 3, 9) the second and (4, 3, 2) neither.
  const struct {
    Xyz x;
    int kind, on;
  } listed[] = {{{3, 3, 1.0005}, 1, 1}, {{5, 3, 9}, 1, 1}, {{4, 3, 2}, 1, 0}, {{4, 3, 2}, 0, 1}, {{5, 0, 0}, 0, 0}};
  for (const auto& c : listed) {
    int on = -1;
    pset_pt_on_planes(c.x.data(), c.kind, 2, pts, nmls, 0, 0.001, &on);
    EXPECT_EQ(on, c.on) << c.x[0] << " " << c.x[2] << " kind " << c.kind;
  }
}

TEST_F(PointSetClassificationTest, SurfaceBandsIncludeTheirEnds)
{
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Distances are signed along the normal, so the limits differ by side: 0.5 above is in, 0.3
  // below is out. Both limits are exact in binary, which lets the rows at the ends test inclusion.
  const double range[2] = {-0.25, 0.5};
  const struct {
    Xyz x;
    // Sign -1 returns the complement, so a point without a foot, out for sign 1, is in for -1.
    int sign, in;
  } cases[] = {
      {{0.5, 0.5, 0.5}, 1, 1},  {{0.5, 0.5, -0.25}, 1, 1}, {{0.5, 0.5, 0.6}, 1, 0}, {{0.5, 0.5, -0.3}, 1, 0},
      {{0.5, 0.5, 0.6}, -1, 1}, {{0.5, 0.5, 0.1}, -1, 0},
      // Beyond the surface's edge there is no foot.
      {{1.5, 0.5, 0.1}, 1, 0},  {{1.5, 0.5, 0.1}, -1, 1},
  };
  for (const auto& c : cases) {
    double uv[2] = {0, 0};
    int found = 0, in = -1;
    EXPECT_EQ(pset_pt_in_srf_band(c.x.data(), c.sign, O(srf), range, uv, &found, &in), 0);
    EXPECT_EQ(in, c.in) << c.x[0] << " " << c.x[2] << " sign " << c.sign;
  }
  // A face of half the plane: feet outside the trimmed part do not count.
  nu_face* half = faceOn(planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}});
  // Both points are 0.1 above the plane and within the band; only x = 0.25 projects into the half
  // that the face keeps.
  for (const auto& c : {std::pair<Xyz, int>{{0.25, 0.5, 0.1}, 1}, {{0.75, 0.5, 0.1}, 0}}) {
    double uv[2] = {0, 0};
    int found = 0, in = -1;
    EXPECT_EQ(pset_pt_in_srf_band(c.first.data(), 1, O(half), range, uv, &found, &in), 0);
    EXPECT_EQ(in, c.second) << c.first[0];
  }
  nu_db_face(&half);
  nu_db_srf(&srf);
}

TEST_F(PointSetClassificationTest, ArcPointsAreEvenlySpaced)
{
  // A polyline of a short and a long leg: parameters are not arc length.
  nu_curve* crv = polylineCurve({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, 3, false);
  ASSERT_NE(crv, nullptr);
  double dom[2];
  ASSERT_EQ(nu_domain(O(crv), dom), 0);
  std::vector<double> P(3 * 5), T(3 * 5);
  // Parameters in either order give the same points.
  ASSERT_EQ(pset_crv_arc_pts(crv, dom[1], dom[0], 5, P.data(), T.data()), 0);
  // The legs are 1 and 3 long, so five points over length 4 are one unit apart, and the corner is
  // the second of them.
  const Xyz expected[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}};
  for (int k = 0; k < 5; ++k) EXPECT_LT(len(sub(at(&P[3 * k]), expected[k])), 0.02) << k;
  // Index 13 is the y component of the last tangent. The second leg runs along +y, so 1 shows a
  // unit tangent in the curve's own direction, although the parameters were given in reverse.
  EXPECT_NEAR(T[3 * 4 + 1], 1.0, 1e-9);
  // A count of zero is accepted, not an error.
  EXPECT_EQ(pset_crv_arc_pts(crv, dom[0], dom[1], 0, P.data(), T.data()), 0);
  nu_db_crv(&crv);
}

TEST_F(PointSetClassificationTest, SpanCountsKeepTheirMinimum)
{
  // A straight line 2 units long: 10 samples by length, at least 6 per
  // span for the samples and max(1, 2) for the counts.
  nu_curve* crv = polylineCurve({{0, 0, 0}, {2, 0, 0}}, 3, false);
  ASSERT_NE(crv, nullptr);
  int counts[8] = {};
  // The return value is the number of spans, one for a straight line. 5 per unit over 2 units
  // gives 10, above the minimum.
  ASSERT_EQ(pset_crv_span_samples(crv, 5, counts), 1);
  EXPECT_EQ(counts[0], 10);
  // 1 per unit gives only 2, so the minimum of 6 takes over.
  ASSERT_EQ(pset_crv_span_samples(crv, 1, counts), 1);
  EXPECT_EQ(counts[0], 6);
  ASSERT_EQ(pset_crv_span_counts(crv, 1, counts), 1);
  EXPECT_EQ(counts[0], 2);
  nu_db_crv(&crv);
}

TEST_F(PointSetClassificationTest, BoundaryPlaneTurnsToTheDirection)
{
  nu_curve* loop = polylineCurve({{0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}}, 3, true);
  nu_ob* chain[1] = {O(loop)};
  nu_ob** chains[1] = {chain};
  const int counts[1] = {1};
  // The loop is the same both times; only the direction decides which way the normal points.
  for (const double dz : {1.0, -1.0}) {
    const double dir[3] = {0, 0, dz};
    nu_surface* plane = nullptr;
    ASSERT_EQ(pset_bndry_plane_dir(1, counts, chains, dir, &plane), 0);
    double N[3], P[3];
    const nu_srf_box d = nu_srf_domain(plane);
    nu_eval2_0normal(0.5 * (d.u0 + d.u1), 0.5 * (d.v0 + d.v1), O(plane), 1, P, N);
    EXPECT_NEAR(N[2], dz, 1e-9);
    // The plane must contain the loop, which lies at z = 1.
    EXPECT_NEAR(P[2], 1, 1e-9);
    // The margin widens the 2-unit side by a tenth at each end.
    EXPECT_GT(std::max(d.u1 - d.u0, d.v1 - d.v0), 2.4 - 1e-9);
    nu_db_srf(&plane);
  }
  // Only the type id is set, and it is not a curve's, so the call has to refuse it with 1.
  nu_ob notACurve{NU_SURFACE_ID};
  nu_ob* bad[1] = {&notACurve};
  nu_ob** badChains[1] = {bad};
  nu_surface* plane = nullptr;
  EXPECT_EQ(pset_bndry_plane_dir(1, counts, badChains, nullptr, &plane), 1);
  nu_db_crv(&loop);
}

TEST_F(PointSetClassificationTest, FaceRegionWithPerCurveValues)
{
  // The whole unit square as face; its first loop's tedges carry the values.
  nu_surface* srf = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The face gets a copy, so that srf and the face can be freed separately at the end.
  nu_face* face = nu_face_srf(nu_srf_copy(srf, nullptr));
  ASSERT_NE(face, nullptr);
  // One value for each of the square's four sides, in a single list because the face has a single
  // loop.
  double neg[4] = {-0.2, -0.2, -0.2, -0.2}, pos[4] = {0.3, 0.3, 0.3, 0.3};
  double* negValues[1] = {neg};
  double* posValues[1] = {pos};
  const pset_loop_start starts[1] = {{face->ob->te0, 1, 4}};
  int flags[2] = {1, 0};
  const struct {
    Xyz x;
    double* const* values;
    // negFlag switches on the negative values, which pull the border inwards: at x = 0.1 the foot
    // is nearer than 0.2 to a side, so the point is out with the flag and in without it. The
    // height of 0.2 above the face keeps no point out.
    int negFlag, posFlag, in;
  } cases[] = {
      {{0.5, 0.5, 0.2}, negValues, 1, 0, 1},
      {{0.1, 0.5, 0.2}, negValues, 1, 0, 0},
      {{0.1, 0.5, 0.2}, negValues, 0, 0, 1},
      {{1.2, 0.5, 0.0}, posValues, 0, 1, 0},  // no foot beyond the plane
  };
  for (const auto& c : cases) {
    double uv[2] = {0, 0};
    int found = 0, in = -1;
    flags[0] = c.negFlag;
    flags[1] = c.posFlag;
    EXPECT_EQ(pset_pt_in_face_region(c.x.data(), 1, flags, srf, face, c.values, starts, 1, uv, &found, &in), 0);
    EXPECT_EQ(in, c.in) << c.x[0];
    int neg2 = -1;
    pset_pt_in_face_region(c.x.data(), -1, flags, srf, face, c.values, starts, 1, uv, &found, &neg2);
    // The complement holds for the point without a foot as well: it gives 1 here.
    EXPECT_EQ(neg2, 1 - c.in);
  }
  int n = -1, p = -1;
  // Reports which signs occur among the values, in the order the flags use: all four are negative,
  // so n is 1 and p is 0.
  pset_te_value_signs(negValues, face, &n, &p);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(p, 0);
  nu_db_face(&face);
  nu_db_srf(&srf);
}

}  // namespace
