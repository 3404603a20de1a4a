/*
 * Checks the rules by which a common normal of two spans may supply the cut. One group scores a
 * common normal by how central its parameters are and whether a cut there is allowed; another asks
 * whether a single cut value keeps clear of known points; the last decides from the shape at the
 * common normal whether a closed curve may surround it. The cases feed hand-made records, or
 * common normals found by a search on a plane and a sphere, straight to the functions, with A and
 * B always given in the order of the record's parameters.
 */
#include "nurbs/ssi/split_common_normals.h"

#include "nurbs/core/startup.h"
#include "nurbs/ssi/tests/common_normal_fixtures.h"
#include "nurbs/ssi/tests/split_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace split_test;
using nurbs_test::KernelTest;

class SplitCommonNormalsTest : public KernelTest {};


// ---- common-normal points inside the pair --------------------------------------------------

struct ScoreCase {
  std::string what;
  std::pair<double, double> uvA, uvB;
  double dist;
  int planeA, planeB;
  // The v of these points is 0.9, well away from the common normals, so they can obstruct a cut in
  // u but not one in v.
  std::vector<double> dataUonB;  // u on B of points of the ring
  double score;
  // Compared just for a positive score; with score 0 there is no cut to describe.
  int surface, direction;
};

// On these unit spans the score is twice the distance to the nearer end: 0.3 gives 0.6, 0.4 gives
// 0.8 and 0.5 gives 1. In the first case B's 0.5 beats A's best, 0.6, which gives 0.8. A point on
// A's v boundary leaves A's u as the one candidate, even though B's 0.5 would score higher.
TEST_F(SplitCommonNormalsTest, CommonNormalScorePrefersCentralParametersOfSplittableSpans)
{
  const ScoreCase cases[] = {
      {"inside both: the middle of B", {0.3, 0.6}, {0.5, 0.5}, 0.5, 0, 0, {}, 1, 1, 0},
      {"on A's v boundary: A along u", {0.3, 0.0}, {0.5, 0.5}, 0.5, 0, 0, {}, 0.6, 0, 0},
      {"at A's corner: never", {0, 0}, {0.5, 0.5}, 0.5, 0, 0, {}, 0, 0, 0},
      {"at B's corner: A still splits", {0.4, 0.5}, {1, 1}, 0.5, 0, 0, {}, 1, 0, 1},
      {"a tangent point: never", {0.5, 0.5}, {0.5, 0.5}, 0.1 * NU_tol_dist, 0, 0, {}, 0, 0, 0},
      {"outside A's span", {1.2, 0.5}, {0.5, 0.5}, 0.5, 0, 0, {}, 0, 0, 0},
      {"A a plane: only B", {0.5, 0.5}, {0.3, 0.4}, 0.5, 1, 0, {}, 0.8, 1, 1},
      {"B a plane: only A", {0.3, 0.4}, {0.5, 0.5}, 0.5, 0, 1, {}, 0.8, 0, 1},
      {"both planes: either", {0.3, 0.4}, {0.5, 0.5}, 0.5, 1, 1, {}, 1, 1, 0},
      {"too close to a point of the ring", {0.3, 0.6}, {0.5, 0.5}, 0.5, 0, 0, {0.50005}, 1, 1, 1},
      {"clear of a point of the ring", {0.3, 0.6}, {0.5, 0.5}, 0.5, 0, 0, {0.5002}, 1, 1, 0},
  };
  for (const ScoreCase& c : cases) {
    SpanPatch A(flat(1, c.planeA), 0.5, 0.5), B(flat(1, c.planeB), 0.5, 0.5);
    LonePair lp;
    // The pair owns the record, so it is not freed here. It is also among the points that the cut
    // must avoid, but at distance 0.5 it does not touch and so does not block its own parameter.
    nu_cnormd* cn = lp.addCnorm(c.uvA, c.uvB, c.dist);
    nu_xssd* ring = nullptr;
    for (double u : c.dataUonB) append(&ring, point(1, 0, {0.9, 0.9}, {u, 0.9}));
    int surface = -1, direction = -1;
    const double score = nu_cnorm_split_score(cn, lp.pair, ring, A.patch(), B.patch(), &surface, &direction);
    EXPECT_NEAR(score, c.score, 1e-12) << c.what;
    if (c.score > 0) {
      EXPECT_EQ(surface, c.surface) << c.what;
      EXPECT_EQ(direction, c.direction) << c.what;
    }
    nu_db_xssdl(&ring);
  }
}

// The two inactive cases bracket the clearance on a unit span: 0.00009 from the cut blocks it,
// 0.00011 does not. Common normals block when they touch, here with distance 0, because then they
// are intersection points too.
TEST_F(SplitCommonNormalsTest, SplitValueKeepsClearOfThePairsPoints)
{
  struct ClearCase {
    std::string what;
    int kind;  // 0 ring point, 1 touching common normal, 2 distant common normal, 3 inactive point
    double u;
    int ok;
  };
  const ClearCase cases[] = {
      {"ring point inside the clearance", 0, 0.50005, 0},
      {"ring point outside it", 0, 0.5002, 1},
      {"touching common normal inside", 1, 0.49995, 0},
      {"distant common normal inside", 2, 0.49995, 1},
      {"inactive point inside", 3, 0.50009, 0},
      {"inactive point outside", 3, 0.50011, 1},
  };
  for (const ClearCase& c : cases) {
    SpanPatch A(flat(), 0.5, 0.5), B(flat(), 0.5, 0.5);
    LonePair lp;
    nu_xssd* ring = nullptr;
    // Every obstacle sits at 0.9 in the remaining parameters, which leaves its u on A as the one
    // value close to the cut at 0.5.
    if (c.kind == 0) ring = point(1, 0, {c.u, 0.9}, {0.9, 0.9});
    if (c.kind == 1 || c.kind == 2) lp.addCnorm({c.u, 0.9}, {0.9, 0.9}, c.kind == 1 ? 0 : 0.1);
    if (c.kind == 3) lp.addInactive({c.u, 0.9}, {0.9, 0.9});
    EXPECT_EQ(nu_q_uv_split_ok(0, 0, 0.5, lp.pair, ring, A.patch(), B.patch()), c.ok) << c.what;
    // The same parameter of the other surface is no obstacle.
    EXPECT_EQ(nu_q_uv_split_ok(1, 0, 0.5, lp.pair, ring, A.patch(), B.patch()), 1) << c.what;
    nu_db_xssdl(&ring);
  }
}


// The common normal of a horizontal plane at height h and the turned unit
// sphere at its top (side 1) or bottom (side -1).
nu_cnormd sphereExtremum(const SurfaceFixture& pl, const SurfaceFixture& sp, double side)
{
  // The sphere has to be the second surface, as its point is read from Vb; multiplying by side
  // turns the bottom's z of -1 into 1.
  for (const nu_cnormd& c : common_normal_test::searchAllPairs(pl, sp))
    if (c.Vb[2] * side > 0.999) return c;
  ADD_FAILURE() << "no common normal at the sphere's extremum";
  // The failure above does not stop the test, so the caller goes on with a zeroed record.
  return {};
}

// The same point seen with the surfaces exchanged.
nu_cnormd swapped(const nu_cnormd& c)
{
  // Fields without an A and B side, such as dist, keep their copied value.
  nu_cnormd s = c;
  for (int k = 0; k < 3; ++k) std::swap(s.Va[k], s.Vb[k]), std::swap(s.Na[k], s.Nb[k]);
  for (int k = 0; k < 2; ++k) std::swap(s.pVa[k], s.pVb[k]);
  return s;
}

// Heights 0.9 and 1.1 are both 0.1 from the top, so the size of the distance cannot decide; what
// matters is the side on which the plane lies. At 0.9 it cuts a circle of radius sqrt(1 - 0.81),
// about 0.44, around the common normal.
TEST_F(SplitCommonNormalsTest, ALoopIsPossibleWhereAPlaneCutsACapButNotWhereItMissesIt)
{
  struct LoopCase {
    const char* what;
    double h, side;
    int loop;
  };
  const LoopCase cases[] = {
      {"plane through the top cap", 0.9, 1, 1},
      {"plane above the top", 1.1, 1, 0},
      {"plane through the bottom cap", -0.9, -1, 1},
      {"plane below the bottom", -1.1, -1, 0},
  };
  for (const LoopCase& c : cases) {
    const SurfaceFixture pl = common_normal_test::plane({-2, -2, c.h}, {4, 0, 0}, {0, 4, 0});
    const SurfaceFixture sp = common_normal_test::turnedSphere({0, 0, 0});
    const nu_cnormd cn = sphereExtremum(pl, sp, c.side);
    SpanPatch A(pl, cn.pVa[0], cn.pVa[1]), B(sp, cn.pVb[0], cn.pVb[1]);
    int status = -1;
    EXPECT_EQ(nu_q_cnorm_loop_pos(&cn, A.patch(), B.patch(), &status), c.loop) << c.what;
    EXPECT_EQ(status, 0);
    const nu_cnormd other = swapped(cn);
    // The patches are exchanged together with the record, since its first parameters must belong
    // to the first patch.
    EXPECT_EQ(nu_q_cnorm_loop_pos(&other, B.patch(), A.patch(), &status), c.loop) << c.what << ", exchanged";
    EXPECT_EQ(status, 0);
  }
}

// With x^2 - y^2 = 0.1 the curves pass x = 0.316 at y = 0 and reach the border x = 0.5 at y =
// 0.387, so they never close around the centre.
TEST_F(SplitCommonNormalsTest, NoLoopAtASaddle)
{
  // z = x^2 - y^2 over [-0.5, 0.5]^2 as a biquadratic patch (x = u - 0.5,
  // y = v - 0.5), against the plane z = 0.1: the curves through the
  // common normal at the saddle point leave the pair.
  const double b[3] = {0.25, -0.25, 0.25};
  // The coefficients 0.25, -0.25, 0.25 are the Bezier form of (u - 0.5)^2: at u = 0.5 they give
  // 0.0625 - 0.125 + 0.0625 = 0.
  SurfaceFixture saddle = nurbs_test::gridSurface("saddle", 2, 2, {0, 0, 1, 1}, {0, 0, 1, 1}, [&](int i, int j) {
    return std::array<double, 3>{i / 2.0 - 0.5, j / 2.0 - 0.5, b[i] - b[j]};
  });
  const SurfaceFixture pl = common_normal_test::plane({-1, -1, 0.1}, {2, 0, 0}, {0, 2, 0});
  SpanPatch A(pl, 0.5, 0.5), B(saddle, 0.5, 0.5);
  LonePair lp;
  nu_cnormd* cn = lp.addCnorm({0.5, 0.5}, {0.5, 0.5}, -0.1);
  // The fixture passes no surface points to the record, so the plane's height is filled in by hand
  // to agree with the distance of -0.1.
  cn->Va[2] = 0.1;
  int status = -1;
  EXPECT_EQ(nu_q_cnorm_loop_pos(cn, A.patch(), B.patch(), &status), 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
