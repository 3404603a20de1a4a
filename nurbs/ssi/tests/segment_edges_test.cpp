#include "nurbs/ssi/segment_edges.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/data_point_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using SegmentEdgesTest = nurbs_test::KernelTest;
using namespace data_point_test;

// Walls standing on the floor plane z = 0 ([0, 2]²): along its edge v = vmin
// (y = 0), its edge u = umax (x = 2), and inside (y = 1).
SurfaceFixture wallAtY0() { return nurbs_test::flatGrid("y = 0", 2, 2, {0, 0, -1}, {2, 0, 0}, {0, 0, 2}); }
SurfaceFixture wallAtX2() { return nurbs_test::flatGrid("x = 2", 2, 2, {2, 0, -1}, {0, 2, 0}, {0, 0, 2}); }

// Points of the floor's crossing with a wall at t = 0.25, 0.75, 1.25, 1.75
// along it: on the floor at floorUV(t), on the wall at (t, 1), running
// along +t; s_e_i as given.
template <class FloorUV>
nu_xssd* wallChain(FloorUV floorUV, const std::vector<int>& sei, bool alongV)
{
  nu_xssd* head = nullptr;
  for (std::size_t k = 0; k < sei.size(); ++k) {
    const double t = 0.25 + 0.5 * double(k);
    nu_xssd* p = linePoint(0, int(k) + 1, sei[k]);
    const auto uv = floorUV(t);
    p->pdA.pV[0] = uv[0], p->pdA.pV[1] = uv[1];
    p->V[0] = uv[0], p->V[1] = uv[1];
    p->pdA.dpV[0] = alongV ? 0 : 1, p->pdA.dpV[1] = alongV ? 1 : 0;
    p->pdB.pV[0] = t;
    p->dV[0] = alongV ? 0 : 1, p->dV[1] = alongV ? 1 : 0;
    if (head) p->prev = head->prev, p->next = head, head->prev->next = p, head->prev = p;
    else head = p;
  }
  return head;
}

TEST_F(SegmentEdgesTest, SegmentsAlongDomainEdges)
{
  struct Case {
    std::string name;
    SurfaceFixture wall;
    bool alongV;        // the crossing runs along v of the floor
    double fixed;       // the floor's other parameter on the crossing
    int formu;          // floor closed in u
    std::vector<int> sei;
    int pairEdgeA, edgeA, edgeB;
  } cases[] = {
      {"on v = vmin", wallAtY0(), false, 0, 0, {-1, 0, 0, 1}, 0, 0, -1},
      {"on u = umax", wallAtX2(), true, 2, 0, {-1, 0, 0, 1}, 1, 1, -1},
      {"on u = umax of a surface closed in u", wallAtX2(), true, 2, 1, {-1, 0, 0, 1}, 1, 3, -1},
      {"across a span boundary", wallAtY0(), false, 0, 0, {-1, 1, -1, 1}, 0, 0, -1},
      {"inside", wallPlane(), false, 1, 0, {-1, 0, 0, 1}, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* A = nurbs_test::buildSurface(floorPlane());
    nu_surface* B = nurbs_test::buildSurface(c.wall);
    A->formu = c.formu;
    auto floorUV = [&](double t) { return c.alongV ? std::array<double, 2>{c.fixed, t} : std::array<double, 2>{t, c.fixed}; };
    nu_xssd* chain = wallChain(floorUV, c.sei, c.alongV);
    for (nu_xssd* x = chain; x; x = x->next == chain ? nullptr : x->next) expectOnBoth(x, floorPlane(), c.wall);
    int ea = 9, eb = 9, status = 0;
    nu_xssds_on_edge(A, B, chain, chain->next, &ea, &eb, &status);
    EXPECT_EQ(ea, c.pairEdgeA);
    EXPECT_EQ(eb, -1);
    EXPECT_EQ(chain->pdA.pc_on_s, c.pairEdgeA < 0 ? 0 : c.alongV ? 2 : 1);
    nu_xss_ptseg* seg = nu_bld_xss_ptseg(nullptr, chain, chain->prev, 0, 0, 0, 0);
    ea = eb = 9;
    nu_ptseg_on_edge(A, B, seg, &ea, &eb, &status);
    EXPECT_EQ(ea, c.edgeA);
    EXPECT_EQ(eb, c.edgeB);
    EXPECT_EQ(status, 0);
    nu_db_xss_ptsegl(&seg);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
  int ea = 9, eb = 9;
  nu_ptseg_on_edge(nullptr, nullptr, nullptr, &ea, &eb, nullptr);
  EXPECT_EQ(ea + eb, -2);
}

TEST_F(SegmentEdgesTest, WalkStopsWhenTheStepOverAnEndPassesTheFirstPoint)
{
  // Ring order 0.75 (end), 1.25, 1.75 (end), 0.25 (start) along y = 0: every
  // tested pair runs forward along the edge, and the step over the first
  // point (an end) lands on the second, never on the first again.
  nu_surface* A = nurbs_test::buildSurface(floorPlane());
  nu_surface* B = nurbs_test::buildSurface(wallAtY0());
  nu_xssd* chain = wallChain([](double t) { return std::array<double, 2>{t, 0}; }, {1, 0, 1, -1}, false);
  const double ts[] = {0.75, 1.25, 1.75, 0.25};
  nu_xssd* x = chain;
  for (double t : ts) x->V[0] = x->pdA.pV[0] = x->pdB.pV[0] = t, x = x->next;
  nu_xss_ptseg* seg = nu_bld_xss_ptseg(nullptr, chain, chain->prev, 0, 0, 0, 0);
  int ea = 9, eb = 9, status = 0;
  nu_ptseg_on_edge(A, B, seg, &ea, &eb, &status);
  EXPECT_EQ(ea, 0);
  EXPECT_EQ(eb, -1);
  nu_db_xss_ptsegl(&seg);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

TEST_F(SegmentEdgesTest, SegmentPutOnAnEdgeWithItsSpanPairs)
{
  nu_Hspsp H{};
  H.srfA = nurbs_test::buildSurface(floorPlane());
  H.srfB = nurbs_test::buildSurface(wallAtY0());
  nu_snode* a00 = H.srfA->node0;
  nu_snode* a11 = a00->unext->vnext;
  nu_snode* b01 = H.srfB->node0->vnext;
  // Points a hair inside the edge v = vmin, one recorded in a pair of the
  // second row of A's spans, one without a pair.
  nu_xssd* chain = wallChain([](double t) { return std::array<double, 2>{t, 1e-7}; }, {-1, 1}, false);
  nu_spAspB* wrongRow = nullptr;
  nu_xss_find_AB(&H, a11, b01, &wrongRow);
  chain->next->spAspB = wrongRow;
  nu_xss_ptseg* seg = nu_bld_xss_ptseg(nullptr, chain, chain->prev, 0, 0, 0, 0);
  nu_pseg_to_e_no(&H, seg, 0, 0);
  EXPECT_EQ(chain->pdA.pV[1], 0);
  EXPECT_EQ(chain->next->pdA.pV[1], 0);
  EXPECT_EQ(chain->spAspB, nullptr);
  ASSERT_NE(chain->next->spAspB, nullptr);
  EXPECT_EQ(chain->next->spAspB->owner->snodeA, a00->unext) << "same column, first row";
  EXPECT_EQ(chain->next->spAspB->snodeB, b01) << "B's span kept";
  for (nu_xssd* x = chain; x; x = x->next == chain ? nullptr : x->next) expectOnBoth(x, floorPlane(), wallAtY0(), 1e-6);
  nu_pseg_to_e_no(&H, seg, 0, 4);  // no such edge: nothing changes
  nu_db_xss_ptsegl(&seg);
  nu_surface* A = H.srfA;
  nu_surface* B = H.srfB;
  nu_db_Hspsp_contents(&H);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

}  // namespace
