/*
 * Checks at three levels where a pair of surface spans is to be cut. The lowest tests take the
 * parameters of ring points, common normals and inactive points in one direction and expect a cut
 * value with a score; the next expect one surface's best direction; the last expect a choice
 * between the two surfaces. Each case builds its own span patches and, where needed, a ring and a
 * pair record, makes one call, compares the outputs, then frees the ring by hand while the
 * fixtures release the rest. Outputs start at -1, so a result that was not written shows up.
 */
#include "nurbs/ssi/split_choice.h"

#include "nurbs/core/startup.h"
#include "nurbs/ssi/midpoint_iteration.h"
#include "nurbs/ssi/split_common_normals.h"
#include "nurbs/ssi/tests/common_normal_fixtures.h"
#include "nurbs/ssi/tests/split_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace split_test;
using nurbs_test::KernelTest;

class SplitChoiceTest : public KernelTest {};


// ---- the split value of one direction ---------------------------------------------

struct ValueCase {
  // Printed with a failing expectation, because the cases share one loop and the line number alone
  // would not tell them apart.
  std::string what;
  std::vector<std::pair<double, double>> data;  // (u, v) on A
  std::vector<double> tangent;                  // u of tangent points on A
  std::vector<double> farNormals;               // u of common normals that do not touch
  std::vector<double> inactive;                 // u of inactive points on A
  // The score rates the cut so that directions and surfaces can be compared; 0 goes with the cases
  // that have no gap between separate values to cut.
  double value, score;
};

TEST_F(SplitChoiceTest, SplitValueFallsInTheWidestCentralGap)
{
  // The ring need not be sorted: 0.9, 0.1, 0.2 has its widest gap between 0.2 and 0.9, which gives
  // 0.0998 + 0.4509 = 0.5507.
  const ValueCase cases[] = {
      {"no values: the middle", {}, {}, {}, {}, 0.5, 0},
      {"one value: the larger empty end", {{0.2, 0.5}}, {}, {}, {}, 0.6, 0},
      {"a cluster: the larger empty end", {{0.7, 0.5}, {0.70001, 0.5}}, {}, {}, {}, 0.35, 0},
      {"two values", {{0.2, 0.5}, {0.6, 0.5}}, {}, {}, {}, 0.4004, 0.9},
      {"the wide gap wins", {{0.9, 0.1}, {0.1, 0.5}, {0.2, 0.9}}, {}, {}, {}, 0.5507, 1.0 / 3 + 0.7 / 1.8},
      {"inactive value below both", {{0.5, 0.5}, {0.7, 0.5}}, {}, {}, {0.1}, 0.3, 0.4},
      {"inactive value above both", {{0.2, 0.5}, {0.4, 0.5}}, {}, {}, {0.9}, 0.65, 0.5},
      {"inactive value next to one", {{0.2, 0.5}, {0.4, 0.5}}, {}, {}, {0.405}, 0.3002, 1.0 / 3 + 0.2},
      {"a tangent point counts", {{0.2, 0.5}, {0.6, 0.5}}, {0.45}, {}, {}, 0.32525, 1.0 / 3 + 0.25},
      {"a distant common normal does not", {{0.2, 0.5}, {0.6, 0.5}}, {}, {0.45}, {}, 0.4004, 0.9},
      {"an inactive point outside the span does not", {{0.2, 0.5}, {0.6, 0.5}}, {}, {}, {1.5}, 0.4004, 0.9},
  };
  for (const ValueCase& c : cases) {
    // Both patches span [0, 1] in u and v, so the empty ends in the table are measured from 0 and
    // 1.
    SpanPatch A(flat(), 0.5, 0.5), B(flat(), 0.5, 0.5);
    LonePair lp;
    nu_xssd* ring = nullptr;
    int id = 1;
    for (const auto& uv : c.data) append(&ring, point(id++, 0, uv, {0.5, 0.5}));
    // A tenth of the distance tolerance makes the common normal count as a touching point, so its
    // parameter joins the values; the 0.1 used for farNormals is a real distance and leaves the
    // result unchanged.
    for (double u : c.tangent) lp.addCnorm({u, 0.5}, {0.5, 0.5}, 0.1 * NU_tol_dist);
    for (double u : c.farNormals) lp.addCnorm({u, 0.5}, {0.5, 0.5}, 0.1);
    for (double u : c.inactive) lp.addInactive({u, 0.5}, {0.5, 0.5});
    double value = -1;
    const double score = nu_xss_split_val(0, 0, lp.pair, ring, A.patch(), B.patch(), &value);
    // The tolerance must stay far below the 0.0004 by which the weighted cut of the 0.2 to 0.6 gap
    // differs from its plain middle.
    EXPECT_NEAR(value, c.value, 1e-12) << c.what;
    EXPECT_NEAR(score, c.score, 1e-12) << c.what;
    nu_db_xssdl(&ring);
  }
}

// Just B's v differs between the two points, so reading another surface or direction would see a
// single repeated value and return an empty end's middle. The expected cut is 0.1497 + 0.4008 =
// 0.5505. The pair is null here: the ring alone is enough.
TEST_F(SplitChoiceTest, SplitValueReadsTheNamedSurfaceAndDirection)
{
  SpanPatch A(flat(), 0.5, 0.5), B(flat(), 0.5, 0.5);
  nu_xssd* ring = nullptr;
  append(&ring, point(1, 0, {0.9, 0.9}, {0.5, 0.3}));
  append(&ring, point(2, 0, {0.9, 0.9}, {0.5, 0.8}));
  double value = -1;
  const double score = nu_xss_split_val(1, 1, nullptr, ring, A.patch(), B.patch(), &value);
  EXPECT_NEAR(value, 0.499 * 0.3 + 0.501 * 0.8, 1e-12);
  EXPECT_NEAR(score, 1.0, 1e-12);
  nu_db_xssdl(&ring);
}

// ---- the proposal of one surface ------------------------------------------------------

struct DirCase {
  std::string what;
  // Plain values rather than ring members; the test copies them into allocated points, so the
  // table owns no memory.
  std::vector<nu_xssd> points;  // only s_e_i, pV and dpV on A are read
  // The span's split history, written into its working record before the call.
  int splitCount, splitDir;
  int direction;
  double value, score;
};

// The record is zeroed and its links stay null, so it must not be handed to ring functions itself.
nu_xssd onA(int s_e_i, double u, double v, double du, double dv)
{
  nu_xssd p{};
  p.s_e_i = s_e_i;
  p.pdA.pV[0] = u, p.pdA.pV[1] = v, p.pdA.dpV[0] = du, p.pdA.dpV[1] = dv;
  return p;
}

TEST_F(SplitChoiceTest, SurfaceProposalFollowsThePointsOfThePair)
{
  // Factor of the tangent correction for two points: the middle moves by k times the chord length
  // times the start's u direction minus the end's. With equal directions it cancels and leaves
  // 1.0; with 1 and 0 it adds about 0.188. Start and end are told apart by s_e_i, not by ring
  // order.
  const double k = 0.1745942669596414;
  const std::vector<nu_xssd> three = {onA(0, 0.2, 0.1, 1, 0), onA(0, 1.0, 0.5, 1, 0), onA(0, 1.8, 0.9, 1, 0)};
  // In the never-split case u wins with about 0.619 against 0.487 for v. After a split in u the
  // expected direction is v all the same, so the history outweighs the higher score.
  const double uScore = 1.0 / 3 + 0.8 / 2.8, vScore = 1.0 / 3 + 0.4 / 2.6;
  const DirCase cases[] = {
      {"no points: the longer side", {}, 0, -1, 0, 1.0, 2.0},
      {"a start point: ahead of it", {onA(-1, 0.5, 0.5, 1, 0.2)}, 0, -1, 0, 1.25, 1.75},
      {"an end point: behind it", {onA(1, 0.5, 0.5, 1, 0.2)}, 0, -1, 0, 0.25, 1.25},
      {"a start point heading down in v", {onA(-2, 0.5, 0.5, 0.1, -1)}, 0, -1, 1, 0.25, 1.5},
      {"two points", {onA(-1, 0.5, 0.2, 1, 0), onA(1, 1.5, 0.2, 1, 0)}, 0, -1, 0, 1.0, 0.5},
      {"two points, the end first", {onA(1, 1.5, 0.6, 0, 1), onA(-1, 0.5, 0.2, 1, 0)}, 0, -1, 0,
       1.0 + k * std::hypot(1, 0.4) * (1 - 0), 0.5},
      {"two points on one spot", {onA(-1, 0.5, 0.2, 1, 0), onA(1, 0.5, 0.2, 1, 0)}, 0, -1, 0, 0.5, 0},
      {"three points, never split", three, 0, -1, 0, 0.499 * 0.2 + 0.501 * 1.0, uScore},
      {"three points, lower half of a split in u", three, 1, 0, 1, 0.499 * 0.1 + 0.501 * 0.5, vScore},
      {"three points, lower half of a split in v", three, 1, 1, 0, 0.499 * 0.2 + 0.501 * 1.0, uScore},
  };
  for (const DirCase& c : cases) {
    SpanPatch A(flat(2), 1, 0.5), B(flat(), 0.5, 0.5);
    A.rec.split_count = c.splitCount;
    A.rec.split_dir = c.splitDir;
    nu_xssd* ring = nullptr;
    int id = 1;
    for (const nu_xssd& p : c.points) {
      nu_xssd* x = point(id++, p.s_e_i, {p.pdA.pV[0], p.pdA.pV[1]}, {0.5, 0.5}, {p.pdA.dpV[0], p.pdA.dpV[1]});
      append(&ring, x);
    }
    // The point count is passed beside the ring and has to match it.
    const int n = static_cast<int>(c.points.size());
    int direction = -1;
    double value = -1;
    const double score = nu_xss_split_dir(&A.rec, 0, n, 0, 0, nullptr, ring, A.patch(), B.patch(), &direction, &value);
    EXPECT_EQ(direction, c.direction) << c.what;
    EXPECT_NEAR(value, c.value, 1e-12) << c.what;
    EXPECT_NEAR(score, c.score, 1e-12) << c.what;
    nu_db_xssdl(&ring);
  }
}

// ---- choosing between the surfaces ------------------------------------------------------

TEST_F(SplitChoiceTest, APlaneIsSplitOnlyWhenTheOtherSurfaceHasNoProposal)
{
  // When both surfaces are planes the choice is the same as when neither is, so the third case of
  // each row repeats the first.
  struct PlaneCase {
    double uA, uB;  // the one point's u on A ([0, 1]) and on B ([0, 2])
    int planeA, planeB;
    int surface;
  };
  // With uA 0.5 and uB 1.9 A's proposal scores higher, with uA 0.9 and
  // uB 0.5 B's does.
  const PlaneCase cases[] = {
      {0.5, 1.9, 0, 0, 0}, {0.5, 1.9, 1, 0, 1}, {0.5, 1.9, 1, 1, 0},
      {0.9, 0.5, 0, 0, 1}, {0.9, 0.5, 0, 1, 0}, {0.9, 0.5, 1, 1, 1},
  };
  for (const PlaneCase& c : cases) {
    SpanPatch A(flat(1, c.planeA), 0.5, 0.5), B(flat(2, c.planeB), 1, 0.5);
    // A start point heading along +u on both surfaces: at uA 0.5 it has 0.5 of A ahead of it, at
    // uB 1.9 just 0.1 of B. That is why the direction is 0 in each case.
    nu_xssd* ring = point(1, -1, {c.uA, 0.5}, {c.uB, 0.5});
    int surface = -1, direction = -1, status = -1;
    double value = -1;
    const int r = nu_xss_split_choose(&A.rec, &B.rec, nullptr, ring, &surface, &direction, &value, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(surface, c.surface) << c.uA << " " << c.uB << " planes " << c.planeA << c.planeB;
    EXPECT_EQ(direction, 0);
    nu_db_xssdl(&ring);
  }
}


TEST_F(SplitChoiceTest, APlaneIsSplitWhenTheOtherSurfaceHasNoProposal)
{
  // Two points apart on the plane A but on one spot of B: B proposes
  // nothing, so the plane is split between them.
  SpanPatch A(flat(1, 1), 0.5, 0.5), B(flat(2), 1, 0.5);
  nu_xssd* ring = point(1, -1, {0.2, 0.5}, {1.0, 0.5});
  append(&ring, point(2, 1, {0.8, 0.5}, {1.0, 0.5}));
  int surface = -1, direction = -1, status = -1;
  double value = -1;
  EXPECT_EQ(nu_xss_split_choose(&A.rec, &B.rec, nullptr, ring, &surface, &direction, &value, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(surface, 0);
  EXPECT_EQ(direction, 0);
  EXPECT_NEAR(value, 0.5, 1e-12);
  nu_db_xssdl(&ring);
}

// ---- a common-normal point that may hide a loop -------------------------------------------

TEST_F(SplitChoiceTest, APossibleLoopAroundACommonNormalIsSplitThroughIt)
{
  struct LoopCase {
    const char* what;
    double h;
    // 2 when the cut goes through the common normal itself, 1 for an ordinary cut.
    int result;
  };
  // The plane (A) at height h against the turned unit sphere (B) around its
  // top; the plane is never split while the sphere has a proposal.
  const LoopCase cases[] = {{"the plane cuts the cap", 0.9, 2}, {"the plane misses the cap", 1.1, 1}};
  for (const LoopCase& c : cases) {
    const SurfaceFixture pl = common_normal_test::plane({-2, -2, c.h}, {4, 0, 0}, {0, 4, 0});
    const SurfaceFixture sp = common_normal_test::turnedSphere({0, 0, 0});
    // Zeroed so that the assertion after the search fails if no common normal lies at the sphere's
    // top.
    nu_cnormd top{};
    for (const nu_cnormd& cn : common_normal_test::searchAllPairs(pl, sp))
      if (cn.Vb[2] > 0.999) top = cn;
    ASSERT_GT(top.Vb[2], 0.999) << c.what;
    // The spans are picked by the common normal's own parameters, so that the point lies inside
    // both patches.
    SpanPatch A(pl, top.pVa[0], top.pVa[1]), B(sp, top.pVb[0], top.pVb[1]);
    LonePair lp;
    lp.addCnorm({top.pVa[0], top.pVa[1]}, {top.pVb[0], top.pVb[1]}, top.dist);
    int surface = -1, direction = -1, status = -1;
    double value = -1;
    EXPECT_EQ(nu_xss_split_choose(&A.rec, &B.rec, lp.pair, nullptr, &surface, &direction, &value, &status), c.result)
        << c.what;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(surface, 1) << c.what;
    if (c.result == 2) {
      // Compared exactly, since the cut has to be the common normal's parameter itself and not a
      // value near it.
      EXPECT_EQ(value, top.pVb[direction]) << c.what;
    }
  }
}

}  // namespace
