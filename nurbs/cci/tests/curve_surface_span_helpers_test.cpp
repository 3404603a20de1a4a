/*
 * Checks the numeric steps around a curve-surface contact search: a subdivision leaf becomes a
 * Bezier patch with a tighter box, a chord and a flat box yield start parameters, and an iteration
 * moves from a start towards the contact. Expected values come from direct evaluation, closed
 * forms or dense sampling. The contact cases share a paraboloid and a line tangent to it, so the
 * meeting point is known exactly; lowering the line or narrowing the u range then produces the
 * other two outcomes.
 */
#include "nurbs/cci/curve_surface_span_helpers.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using SpanHelperTest = nurbs_test::KernelTest;

TEST_F(SpanHelperTest, ALeafPatchTightensTheLeafBoxOnce)
{
  for (int rat : {0, 1}) {
    const auto f = nurbs_test::makeSurface("grid", 3, 2, 3, rat, nurbs_test::clamped(3, {1.5, 1.7}, 1, 2),
                                           nurbs_test::clamped(2, {0.2}, 0, 0.5));
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_spa_tr* root = nu_spa_tr_init(s);
    nu_spa_tr* leaf = root;
    // nu_spa_tr_spl returns zero as long as it has split the node, so the loop below descends
    // through the second child each time and stops on a node that is not split further.
    nu_spa_tr* out[2];
    int count = 0;
    while (!nu_spa_tr_spl(s, leaf, &count, out)) leaf = out[1];
    // The first vertex of the range holds the low corner; its unext neighbour supplies the high u
    // and its vnext neighbour the high v.
    const double u0 = *leaf->range->first->u, v0 = *leaf->range->first->v;
    const double u1 = *leaf->range->first->unext->u, v1 = *leaf->range->first->vnext->v;
    // Copied before the call, because nu_pdat_s_init rewrites leaf->box in place and the old
    // bounds are compared below.
    std::vector<double> controlMin(leaf->box->min, leaf->box->min + 3), controlMax(leaf->box->max, leaf->box->max + 3);

    nu_biply* first = nullptr;
    int status = -1;
    // The result 1 reports that this call tightened the box. The repeated call further down must
    // return 0 and still deliver a patch of its own.
    EXPECT_EQ(nu_pdat_s_init(leaf, s, &first, &status), 1) << rat;
    EXPECT_EQ(status, 0);
    nu_surface* bez = first->Bez;
    ASSERT_NE(bez, nullptr);
    EXPECT_EQ(bez->stype, NU_BEZIER);
    EXPECT_EQ(*bez->node0->u, u0);
    EXPECT_EQ(*bez->node0->v, v0);
    EXPECT_EQ(*bez->noden->u, u1);
    EXPECT_EQ(*bez->noden->v, v1);
    // The patch is the surface over the leaf, and the new box holds it
    // within the control box it replaces.
    for (int i = 0; i <= 6; ++i)
      for (int j = 0; j <= 6; ++j) {
        // Seven samples per direction include the borders. One (u, v) serves both evaluations
        // because the patch keeps the leaf's parameter interval, as the corner knots above
        // confirm.
        const double u = u0 + (u1 - u0) * i / 6, v = v0 + (v1 - v0) * j / 6;
        double A[3], B[3];
        nu_eval_srf_0(u, v, s, A);
        nu_eval_srf_0(u, v, bez, B);
        EXPECT_LT(nu_v_dist(A, B, 3), 1e-10) << rat;
        for (int k = 0; k < 3; ++k) {
          EXPECT_GE(A[k], leaf->box->min[k] - 1e-10);
          EXPECT_LE(A[k], leaf->box->max[k] + 1e-10);
        }
      }
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(leaf->box->min[k], controlMin[k] - 1e-12);
      EXPECT_LE(leaf->box->max[k], controlMax[k] + 1e-12);
    }
    const std::vector<double> tight(leaf->box->min, leaf->box->min + 3);

    nu_biply* second = nullptr;
    EXPECT_EQ(nu_pdat_s_init(leaf, s, &second, &status), 0) << rat;
    EXPECT_EQ(status, 0);
    ASSERT_NE(second->Bez, nullptr);
    EXPECT_EQ(std::vector<double>(leaf->box->min, leaf->box->min + 3), tight);
    nu_db_biply(&first);
    nu_db_biply(&second);
    nu_spa_tr_del(root);
    nurbs_test::drop(s);
  }
}

TEST_F(SpanHelperTest, StartValuesComeFromTheChordAndTheFlatBox)
{
  const double r = std::sqrt(0.5);
  struct Case {
    std::string name;
    // dir has unit length, so the fraction a marks the point start + a * length * dir, which has
    // the curve parameter 2 + 2a on the span [2, 4].
    double start[3], dir[3], length, a;
    double e2[3];  // the box's second side direction (the first is x)
    // Oblique sides: (2, 1, 0) is 1 along x plus sqrt(2) along e2, so u = 10 + 1 and v = -1 +
    // sqrt(2). For a chord point off the box, the values are the nearest box point and the chord
    // point closest to that: (-0.5, 1, 0) goes to (0, 1, 0), which the chord passes at t = 3, not
    // 2.5. In the corner case the chord stops short of x = 0, so t stays at its end, 4.
    double t, u, v;
  };
  // Curve span [2, 4]; box [10, 12] x [-1, 1] over the parallelogram from
  // the origin with sides 2 along x and 2 along e2.
  const std::vector<Case> cases = {
      {"chord through the middle", {1, 1, -1}, {0, 0, 1}, 2, 0.5, {0, 1, 0}, 3, 11, 0},
      {"chord start", {1, 1, -1}, {0, 0, 1}, 2, 0, {0, 1, 0}, 2, 11, 0},
      {"oblique sides", {2, 1, -1}, {0, 0, 1}, 2, 0.5, {r, r, 0}, 3, 11, -1 + 2 * r},
      {"middle beyond one side", {-1, 1, 0}, {1, 0, 0}, 2, 0.25, {0, 1, 0}, 3, 10, 0},
      {"middle beyond a corner", {-3, 3, 0}, {1, 0, 0}, 2, 0.5, {0, 1, 0}, 4, 10, 1},
  };
  for (const Case& c : cases) {
    nu_cap cap{{c.start[0], c.start[1], c.start[2]}, {c.dir[0], c.dir[1], c.dir[2]}, c.length, 0.1, 0};
    nu_ss_tr span{2, 4, 0, nullptr, nullptr, nullptr, &cap};
    nu_cake cake{{0, 0, 0}, {1, 0, 0}, {c.e2[0], c.e2[1], c.e2[2]}, {0, 0, 1}, 2, 2, 0.1, 0};
    nu_sub_pat box{10, 12, -1, 1, 0, nullptr, {nullptr, nullptr, nullptr, nullptr}, &cake};
    double t = 0, u = 0, v = 0;
    const double returned = nu_sbx_tuv(&span, &box, c.a, &t, &u, &v);
    EXPECT_EQ(returned, t) << c.name;
    EXPECT_NEAR(t, c.t, 1e-12) << c.name;
    EXPECT_NEAR(u, c.u, 1e-12) << c.name;
    EXPECT_NEAR(v, c.v, 1e-12) << c.name;
  }
}

// The paraboloid z = x² + y² over [-1, 1]² as a bi-quadratic Bezier patch
// (u = x, v = y), and its record.
nu_biply* paraboloid()
{
  nurbs_test::SurfaceFixture f{"paraboloid", 2, 2, 3, 0, 0, nurbs_test::clamped(2, {}, -1, 1),
                               nurbs_test::clamped(2, {}, -1, 1), {}};
  // These are the Bezier ordinates of x² on [-1, 1]: 1 at the ends and 1/4 - 2/4 + 1/4 = 0 in the
  // middle. The sum z[i] + z[j] gives x² + y² because the basis functions of each direction add up
  // to one.
  const double z[3] = {1, -1, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) f.points.insert(f.points.end(), {i - 1.0, j - 1.0, z[i] + z[j]});
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_biply* r = nu_bld_biply();
  r->Bez = nu_srf_copy(s, nu_get_bi_Bez(2, 2, 0, 0, 3));
  nurbs_test::drop(s);
  return r;
}

// A straight span over [-1, 1] along the paraboloid's tangent at (x0, y0)
// in the x direction, lowered by drop.
nu_ply* tangentLine(double x0, double y0, double drop)
{
  // x advances by 0.5 per unit of t, so z must advance by 0.5 * slope = x0 for the line to stay
  // tangent.
  const double z0 = x0 * x0 + y0 * y0, slope = 2 * x0;
  nurbs_test::SplineFixture f{"line", 1, 3, 0, {-1, 1}, {}};
  for (double t : {-1.0, 1.0}) f.points.insert(f.points.end(), {x0 + 0.5 * t, y0, z0 + slope * 0.5 * t - drop});
  nu_spline* bs = nurbs_test::buildSpline(f);
  nu_ply* ply = nu_bld_ply(3);
  ply->Bez = nu_Bez_copy(bs, nullptr);
  nurbs_test::drop(bs);
  return ply;
}

double lineSurfaceDistance(double x0, double y0, double drop)
{
  const double z0 = x0 * x0 + y0 * y0;
  // Squared distances are compared over 201³ samples and the root is taken once at the end.
  // Sampling can only overestimate the true minimum, apart from rounding.
  double best = 1e300;
  for (int i = 0; i <= 200; ++i) {
    const double t = -1 + i / 100.0, Q[3] = {x0 + 0.5 * t, y0, z0 + x0 * t - drop};
    for (int j = 0; j <= 200; ++j)
      for (int k = 0; k <= 200; ++k) {
        const double x = -1 + j / 100.0, y = -1 + k / 100.0, S[3] = {x, y, x * x + y * y};
        best = std::min(best, nu_v_dist2(Q, S, 3));
      }
  }
  return std::sqrt(best);
}

TEST_F(SpanHelperTest, TheContactIterationSettlesOrReportsAPinnedSearch)
{
  struct Case {
    std::string name;
    double drop;
    // The contact has u = 0.3, so the range [0.6, 1] shuts it out and the search must end on the
    // lower bound.
    double urange[2];
    double start[3];
    // With drop 0.05 the line lies in a plane parallel to the tangent plane, 0.05 / sqrt(1.52) or
    // about 0.041 away, and the paraboloid stays on the other side. No contact can exist, hence 0.
    int result;
  };
  const std::vector<Case> cases = {
      {"touching line", 0, {-1, 1}, {0.3, 0.1, 0.5}, 1},
      {"line below the surface", 0.05, {-1, 1}, {0.3, 0.1, 0.5}, 0},
      {"contact outside the u range", 0, {0.6, 1}, {0.3, 0.8, 0.2}, -1},
  };
  const double x0 = 0.3, y0 = 0.2;
  nu_biply* patch = paraboloid();
  for (const Case& c : cases) {
    nu_ply* line = tangentLine(x0, y0, c.drop);
    const double trange[2] = {-1, 1}, vrange[2] = {-1, 1};
    double t = c.start[0], u = c.start[1], v = c.start[2], S[3];
    EXPECT_EQ(nu_ext_crv_srf_it(nu_pow_ply(line), nu_pow_biply(patch), 1e-7, 30, trange, c.urange, vrange, &t,
                                &u, &v, S),
              c.result)
        << c.name;
    if (c.result == 1) {
      EXPECT_NEAR(t, 0, 1e-7) << c.name;
      EXPECT_NEAR(u, x0, 1e-7) << c.name;
      EXPECT_NEAR(v, y0, 1e-7) << c.name;
    }
    if (c.result == 0) {
      // The extremal point found is the nearest approach of line and
      // surface.
      double Q[3];
      // S is evaluated afresh from u and v, so the distance tests the returned parameters
      // themselves.
      nu_eval_srf_0(u, v, nu_Bez_biply(patch), S);
      const double lp[3] = {x0 + 0.5 * t, y0, x0 * x0 + y0 * y0 + x0 * t - c.drop};
      nu_V_copy(lp, Q, 3);
      const double sampled = lineSurfaceDistance(x0, y0, c.drop);
      // The bounds are uneven because the sampled value lies at or above the true minimum: the
      // iteration may undercut it by the grid error but must not exceed it.
      EXPECT_LE(nu_v_dist(Q, S, 3), sampled + 1e-9) << c.name;
      EXPECT_GT(nu_v_dist(Q, S, 3), sampled - 1e-3) << c.name;
    }
    if (c.result == -1) {
      EXPECT_EQ(u, c.urange[0]) << c.name;
    }
    nu_db_ply(&line);
  }
  nu_db_biply(&patch);
}

}  // namespace
