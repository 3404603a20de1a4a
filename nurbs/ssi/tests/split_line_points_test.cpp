#include "nurbs/ssi/split_line_points.h"

#include "nurbs/core/startup.h"
#include "nurbs/ssi/tests/common_normal_fixtures.h"
#include "nurbs/ssi/tests/split_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace split_test;
using nurbs_test::KernelTest;

class SplitLinePointsTest : public KernelTest {};

// A's span holding uvA split in direction at value, B's span holding uvB,
// their span pair in a bispan header, and the halves' point rings.
struct SplitRun {
  SpanPatch A, B;
  int direction;
  double value;
  nu_Hspsp H{};
  nu_xss_header segs{};
  nu_spAspB* pair = nullptr;
  nu_xss_spwork lower{}, upper{};
  nu_xssd *lowerRing = nullptr, *upperRing = nullptr;
  SplitRun(SurfaceFixture a, std::pair<double, double> uvA, SurfaceFixture b, std::pair<double, double> uvB,
           int dir, double x)
      : A(std::move(a), uvA.first, uvA.second), B(std::move(b), uvB.first, uvB.second), direction(dir), value(x)
  {
    H.srfA = A.srf, H.srfB = B.srf;
    nu_xss_find_AB(&H, A.rec.snode, B.rec.snode, &pair);
    int status = -1;
    nu_xss_spwork_split(&A.rec, &lower, &upper, direction, value, &status);
    EXPECT_EQ(status, 0);
  }
  SplitRun(const SplitRun&) = delete;
  SplitRun& operator=(const SplitRun&) = delete;
  ~SplitRun()
  {
    nu_db_xssdl(&lowerRing);
    nu_db_xssdl(&upperRing);
    nu_xss_spwork_free(&lower);
    nu_xss_spwork_free(&upper);
    nu_db_Hsegs_contents(&segs);
    nu_db_Hspsp_contents(&H);
  }
  int run(int* vid)
  {
    int status = -1;
    nu_xss_split_line_pts(&H, &segs, 0, direction, value, &A.rec, &B.rec, &lower, &upper, &lowerRing, &upperRing,
                          pair->cnorm0, pair, vid, 0, &status);
    return status;
  }
};

// The quarter [0, 1] x [0, 2] of the catalogue's cylinder (A, x^2 + y^2 = 1,
// z = v) and the plane x = 0.6 (B: (0.6, 4u - 2, 4v - 1)), which meet in
// the line x = 0.6, y = 0.8 across the quarter. A is split in v at 1: the
// split line crosses B at (0.6, 0.8, 1), B's (0.7, 0.5).
struct CutCylinder : SplitRun {
  CutCylinder()
      : SplitRun(nurbs_test::cylinder(), {0.5, 1.0}, common_normal_test::plane({0.6, -2, -1}, {0, 4, 0}, {0, 0, 4}),
                 {0.7, 0.5}, 1, 1.0)
  {
  }
};

TEST_F(SplitLinePointsTest, TheSplitLineCrossingStartsOneHalfAndEndsTheOther)
{
  CutCylinder cut;
  int vid = 40;
  EXPECT_EQ(cut.run(&vid), 0);
  ASSERT_EQ(ids(cut.lowerRing), std::vector<int>{41});
  ASSERT_EQ(ids(cut.upperRing), std::vector<int>{41});
  EXPECT_GE(vid, 41);
  const ReferenceSurface refA(cut.A.f), refB(cut.B.f);
  for (const nu_xssd* p : {cut.lowerRing, cut.upperRing}) {
    EXPECT_NEAR(p->pdA.pV[1], 1.0, 1e-12);
    const auto PA = refA.evaluate(p->pdA.pV[0], p->pdA.pV[1], 0, 0)[0][0];
    const auto PB = refB.evaluate(p->pdB.pV[0], p->pdB.pV[1], 0, 0)[0][0];
    const double expected[3] = {0.6, 0.8, 1.0};
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(PA[k], expected[k], 1e-7);
      EXPECT_NEAR(PB[k], expected[k], 1e-7);
      EXPECT_NEAR(p->V[k], expected[k], 1e-7);
    }
    EXPECT_EQ(p->pdA.node, cut.A.rec.snode);
    EXPECT_EQ(p->pdB.node, cut.B.rec.snode);
    EXPECT_EQ(std::abs(p->s_e_i), 1);
  }
  EXPECT_EQ(cut.lowerRing->s_e_i, -cut.upperRing->s_e_i);
}

TEST_F(SplitLinePointsTest, ACrossingAtAKnownPointAddsNothing)
{
  struct KnownCase {
    std::string what;
    bool ringPoint, touchingNormal;
  };
  const KnownCase cases[] = {
      {"a point of the lower ring there", true, false},
      {"a touching common normal there", false, true},
  };
  for (const KnownCase& c : cases) {
    CutCylinder cut;
    if (c.ringPoint) {
      cut.lowerRing = point(7, -1, {0.2, 1.0}, {0.7, 0.5});
      cut.lowerRing->V[0] = 0.6, cut.lowerRing->V[1] = 0.8, cut.lowerRing->V[2] = 1.0;
    }
    if (c.touchingNormal) {
      const double V[3] = {0.6, 0.8, 1.0}, pVa[2] = {0.2, 1.0}, pVb[2] = {0.7, 0.5};
      nu_cnormd* cn = nu_bld_cnorm_data_rec(nullptr, 0, 3, V, V, nullptr, nullptr, pVa, pVb, nullptr, nullptr);
      cn->dist = 0;
      cut.pair->cnorm0 = cn;
    }
    int vid = 40;
    EXPECT_EQ(cut.run(&vid), 0) << c.what;
    for (const nu_xssd* ring : {cut.lowerRing, cut.upperRing})
      for (int id : ids(ring)) EXPECT_NE(id, 41) << c.what;
    EXPECT_EQ(ids(cut.upperRing), std::vector<int>{}) << c.what;
  }
}

TEST_F(SplitLinePointsTest, TheIndicatorIsReadAtTheSplitLineNotAtTheSpansEdge)
{
  // A twisted patch (u, v, 2uv) split in v at 0.5, against the plane
  // through (0.5, 0.5, 0.5) with normal (1, 0, -0.75): their curve
  // u (1 - 1.5 v) = 0.125 crosses the split line at u = 0.5. The plane's
  // normal is on one side of the patch's u tangent along v = 0.5 and on
  // the other along the span's edge v = 1.
  SplitRun cut(nurbs_test::gridSurface("twisted", 1, 1, {0, 1}, {0, 1},
                                       [](int i, int j) { return std::array<double, 3>{1.0 * i, 1.0 * j, 2.0 * i * j}; }),
               {0.5, 0.5}, common_normal_test::plane({-0.25, -0.5, -0.5}, {1.5, 0, 2}, {0, 2, 0}), {0.5, 0.5}, 1, 0.5);
  int vid = 0;
  EXPECT_EQ(cut.run(&vid), 0);
  const nu_xssd* lowerRing = cut.lowerRing;
  const nu_xssd* upperRing = cut.upperRing;
  ASSERT_EQ(ids(lowerRing), std::vector<int>{1});
  ASSERT_EQ(ids(upperRing), std::vector<int>{1});
  EXPECT_NEAR(lowerRing->pdA.pV[0], 0.5, 1e-9);
  // The curve leaves the lower half and enters the upper one where it runs
  // towards larger v on A.
  const int up = lowerRing->pdA.dpV[1] > 0 ? 1 : -1;
  EXPECT_EQ(lowerRing->s_e_i, up);
  EXPECT_EQ(upperRing->s_e_i, -up);
}

TEST_F(SplitLinePointsTest, ACrossingUndecidedOnTheSpansEdgeGetsItsSenseAtTheSplitLine)
{
  // A dome (0 on its border, 0.25 at its top) split in u at 0.5 against
  // the plane z = 0.24: its small loop crosses the split line twice. The
  // plane's normal is perpendicular to every edge of the dome's span, so
  // the span's own edge says nothing about the sense.
  SplitRun cut(nurbs_test::gridSurface("dome", 2, 2, {0, 0, 1, 1}, {0, 0, 1, 1},
                                       [](int i, int j) {
                                         return std::array<double, 3>{i / 2.0, j / 2.0, i == 1 && j == 1 ? 1.0 : 0.0};
                                       }),
               {0.5, 0.5}, common_normal_test::plane({-1, -1, 0.24}, {3, 0, 0}, {0, 3, 0}), {0.5, 0.5}, 0, 0.5);
  int vid = 0;
  EXPECT_EQ(cut.run(&vid), 0);
  ASSERT_EQ(ids(cut.lowerRing).size(), 2u);
  ASSERT_EQ(ids(cut.upperRing), ids(cut.lowerRing));
  const nu_xssd* lo = cut.lowerRing;
  const nu_xssd* up = cut.upperRing;
  for (int k = 0; k < 2; ++k, lo = lo->next, up = up->next) {
    // Leaving the lower half where the curve runs towards larger u.
    const int leaves = lo->pdA.dpV[0] > 0 ? 1 : -1;
    EXPECT_EQ(lo->s_e_i, leaves) << lo->V_id;
    EXPECT_EQ(up->s_e_i, -leaves) << up->V_id;
  }
}

}  // namespace
