#include "nurbs/ssi/resolution.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/tests/resolution_fixtures.h"
#include "nurbs/ssi/tests/split_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace resolution_test;
using ResolutionTest = nurbs_test::KernelTest;

const double kEps = 1e-6;

// The plane z = h over [-1, 2]² (one span).
SurfaceFixture levelPlane(double h)
{
  SurfaceFixture f = nurbs_test::flatGrid("plane", 1, 1, {-1, -1, h}, {3, 0, 0}, {0, 3, 0});
  f.stype = 1;
  return f;
}

// A biquadratic dome over [0, 1]² of one span: 0 on its border, 0.25 at
// its top (0.5, 0.5).
SurfaceFixture dome()
{
  return nurbs_test::gridSurface("dome", 2, 2, {0, 0, 1, 1}, {0, 0, 1, 1}, [](int i, int j) {
    return std::array<double, 3>{i / 2.0, j / 2.0, i == 1 && j == 1 ? 1.0 : 0.0};
  });
}

// The saddle z = x^2 - y^2 over [-1, 1] x [-0.6, 0.8] (x = u, y = v) as
// one biquadratic span: it crosses its tangent plane z = 0 at the origin
// along x = y and x = -y, which leave through its edges away from the
// corners.
SurfaceFixture saddle()
{
  const double a = -0.6, b = 0.8;
  return nurbs_test::gridSurface("saddle", 2, 2, {-1, -1, 1, 1}, {a, a, b, b}, [=](int i, int j) {
    const double x[3] = {-1, 0, 1}, y[3] = {a, (a + b) / 2, b};
    const double xx[3] = {1, -1, 1}, yy[3] = {a * a, a * b, b * b};
    return std::array<double, 3>{x[i], y[j], xx[i] - yy[j]};
  });
}

SurfaceFixture general(SurfaceFixture f)
{
  f.stype = 0;
  return f;
}

TEST_F(ResolutionTest, EverySegmentRunsFromAStartToAnEndOnBothSurfaces)
{
  const struct {
    std::string name;
    SurfaceFixture a, b;
  } cases[] = {
      {"plane x 4 x 4 freeform", levelPlane(0.2), nurbs_test::surfaceCatalogue()[0]},
      {"crossing cylinders", general(nurbs_test::cylinder()),
       general(mapped(nurbs_test::cylinder(),
                      [](double x, double y, double z) {
                        return std::array<double, 3>{1.5 * (z - 1), 0.7 * y, 1 + 0.7 * x};
                      }))},
      {"sphere x torus", mapped(nurbs_test::sphere(),
                                [](double x, double y, double z) {
                                  return std::array<double, 3>{2.6 + x, 0.4 + y, 0.5 + z};
                                }),
       nurbs_test::torus()},
      {"a saddle crossing its tangent plane", saddle(), levelPlane(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Resolved r(c.a, c.b, kEps);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.segments().empty());
    expectSoundSegments(r);
    EXPECT_EQ(r.unlinked, 0);
  }
}

TEST_F(ResolutionTest, CurvesThroughATouchingPointEndAndStartThere)
{
  Resolved r(saddle(), levelPlane(0), kEps);
  EXPECT_EQ(r.status, 0);
  expectSoundSegments(r);
  const auto segs = r.segments();
  ASSERT_EQ(segs.size(), 4u) << "four half lines leave the origin";
  for (nu_xss_ptseg* s : segs) {
    const nu_xssd* touching = s->xssd0->ss_tan ? s->xssd0 : s->xssd1;
    EXPECT_NE(touching->ss_tan, 0) << "one end of each is the touching point";
    EXPECT_LT(std::hypot(touching->V[0], touching->V[1]), 1e-6);
  }
  EXPECT_EQ(r.unlinked, 0);
}

TEST_F(ResolutionTest, ASmallLoopInsideOneSpanPairBecomesOneClosedSegment)
{
  Resolved r(dome(), levelPlane(0.24), kEps);
  EXPECT_EQ(r.status, 0);
  expectSoundSegments(r);
  const auto segs = r.segments();
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0]->xssd0->V_id, segs[0]->xssd1->V_id) << "a closed loop begins and ends at one point";
  EXPECT_EQ(r.unlinked, 0);
}

TEST_F(ResolutionTest, AbortInTheLeafWalkStopsWithMinusOneAndKeepsNothingAllocated)
{
  Resolved r(levelPlane(0.2), nurbs_test::surfaceCatalogue()[0], kEps, 1);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.unlinked, 0);
  EXPECT_EQ(r.hs.pseg0, nullptr);
}

// A hand-made point of the plane z = 0 at (x, y) going along +x; its
// parameters on A are (x, y), on B (x / 2, y).
nu_xssd* planePoint(int id, int s_e_i, double x, double y)
{
  nu_xssd* p = split_test::point(id, s_e_i, {x, y}, {x / 2, y});
  p->V[0] = x, p->V[1] = y;
  p->dV[0] = 1;
  return p;
}

TEST_F(ResolutionTest, APairThatCannotBeResolvedKeepsTheOtherSegmentsAndIsCounted)
{
  // A: z = 0 in two spans over [0, 2] x [0, 1]; B: z = 0.5 + 0.1 x above
  // it. A wide eps pairs both spans of A with B's span.
  ssi_test::PreparedTrees t(nurbs_test::flatGrid("A", 2, 1, {0, 0, 0}, {2, 0, 0}, {0, 1, 0}),
                            nurbs_test::flatGrid("B", 1, 1, {0, 0, 0.5}, {2, 0, 0.2}, {0, 1, 0}), 1);
  nu_xss_node* leafA0 = nu_xss_tree_init_leaf(t.H.treeA);
  nu_xss_node* leafA1 = nu_xss_tree_next_leaf(leafA0);
  nu_xss_node* leafB = nu_xss_tree_init_leaf(t.H.treeB);
  ASSERT_NE(leafA1, nullptr);
  nu_spAspB* left = nullptr;
  nu_spAspB* right = nullptr;
  nu_xss_find_AB(&t.H, leafA0->snode, leafB->snode, &left);
  nu_xss_find_AB(&t.H, leafA1->snode, leafB->snode, &right);
  // Two starts that nothing ends, and a start with its end.
  for (nu_xssd* p : {planePoint(1, -1, 0.2, 0.3), planePoint(2, -1, 0.3, 0.7)}) {
    p->spAspB = left;
    nu_xssd_add_to_spAspB(p, left);
  }
  for (nu_xssd* p : {planePoint(11, -1, 1.5, 0.5), planePoint(12, 1, 1.5, 0.500001)}) {
    p->spAspB = right;
    nu_xssd_add_to_spAspB(p, right);
  }
  nu_xss_header hs{};
  int id = 20, status = -7;
  const int unlinked = nu_xss_resolve(&t.H, &hs, 1, &id, &status);
  EXPECT_EQ(status, 0) << "an unresolved pair is no failure";
  EXPECT_EQ(unlinked, 2) << "but its points are reported";
  ASSERT_NE(hs.pseg0, nullptr);
  EXPECT_EQ(hs.pseg0->next, hs.pseg0);
  EXPECT_EQ(hs.pseg0->xssd0->V_id, 11);
  EXPECT_EQ(hs.pseg0->xssd1->V_id, 12);
  nu_db_Hsegs_contents(&hs);
  nu_db_Hspsp_contents(&t.H);
}

TEST_F(ResolutionTest, AbortInTheRecursionStopsWith5875)
{
  split_test::SpanPatch a(split_test::flat(), 0.5, 0.5), b(split_test::flat(), 0.5, 0.5);
  split_test::LonePair lone;
  nu_Hspsp H{};
  H.srfA = a.srf, H.srfB = b.srf;
  nu_xss_header hs{};
  nu_xssd* ring = planePoint(1, -1, 0.2, 0.3);
  const nu_check_abort_fn saved = nu_check_abort_func;
  nu_check_abort_func = [] { return 1; };
  // The recursion asks every 50th call; a pair beyond the depth limit
  // returns at once otherwise.
  int aborted = 0;
  for (int call = 0; call < 50 && !aborted; ++call) {
    int vid = 5, outcome = -7, status = -7;
    nu_xss_resolve_spsp(3, 3, &H, &hs, &a.rec, &b.rec, &ring, kEps, nullptr, &hs.pseg0, lone.pair, &vid, &outcome,
                        &status);
    if (status == 5875)
      aborted = 1;
    else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(outcome, 6);
    }
  }
  nu_check_abort_func = saved;
  EXPECT_EQ(aborted, 1);
  EXPECT_EQ(data_point_test::ids(ring), std::vector<int>{1}) << "the pair is left as it was";
  EXPECT_EQ(hs.pseg0, nullptr);
  nu_db_xssdl(&ring);
}

}  // namespace
