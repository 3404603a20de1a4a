/*
 * Checks the basic operations on intersection point records: copying, moving unowned points
 * between rings, reading parameters and start or end state, and choosing constant-parameter codes.
 * The last tests cut patches out of two plane grids and ask whether parameter pairs, inactive
 * points and common normals belong to them. Points are linked in circular lists, so most checks
 * compare identifiers in ring order, and several calls are also given null or out-of-range input.
 */
#include "nurbs/ssi/point_data.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/data_point_fixtures.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using PointDataTest = nurbs_test::KernelTest;
using namespace data_point_test;

TEST_F(PointDataTest, CopyKeepsEveryFieldButTheLinks)
{
  // The pair lives on the stack, and both the original and its copy merely point at it, so freeing
  // the points must leave it alone.
  nu_spAspB pair{};
  nu_xssd* x = lineChain({0.5, 1.5}, {7, 8}, {-2, 1});
  x->spAspB = &pair;
  x->pdB.pc_on_s = -2;
  nu_xssd* c = nu_xssd_copy(x);
  ASSERT_NE(c, nullptr);
  // A copy must be a ring of its own: with the source's links it would appear to sit between 7 and
  // 8 without being linked from either.
  EXPECT_EQ(c->next, c);
  EXPECT_EQ(c->prev, c);
  EXPECT_EQ(c->spAspB, &pair);
  EXPECT_EQ(c->V_id, 7);
  EXPECT_EQ(c->s_e_i, -2);
  EXPECT_EQ(c->pdB.pc_on_s, -2);
  EXPECT_EQ(c->V[0], 0.5);
  EXPECT_EQ(c->pdA.pV[0], 0.5);
  expectOnBoth(c, floorPlane(), wallPlane());
  EXPECT_EQ(ids(x), (std::vector<int>{7, 8}));
  EXPECT_EQ(nu_xssd_copy(nullptr), nullptr);
  nu_db_xssdl(&c);
  nu_db_xssdl(&x);
}

TEST_F(PointDataTest, OrphansMoveInRingOrder)
{
  nu_spAspB pair{};
  // A point is an orphan when its spAspB is null. For owners {no, yes, no, yes}, ids 1 and 3 are
  // appended behind the destination's 9, while 2 and 4 stay and keep their order.
  struct Case {
    std::vector<bool> owned;  // per point of ids 1, 2, ...
    std::vector<int> left, moved;
  } cases[] = {{{false, true, false, true}, {2, 4}, {9, 1, 3}},
               {{false, false}, {}, {9, 1, 2}},
               {{true, true}, {1, 2}, {9}}};
  for (const Case& c : cases) {
    std::vector<double> xs;
    std::vector<int> id, sei;
    for (std::size_t k = 0; k < c.owned.size(); ++k) xs.push_back(k), id.push_back(int(k) + 1), sei.push_back(0);
    nu_xssd* from = lineChain(xs, id, sei);
    nu_xssd* x = from;
    for (bool o : c.owned) x->spAspB = o ? &pair : nullptr, x = x->next;
    nu_xssd* to = linePoint(9, 9, 0);
    nu_transfer_orphan_xssds(&from, &to);
    EXPECT_EQ(ids(from), c.left);
    EXPECT_EQ(ids(to), c.moved);
    nu_db_xssdl(&from);
    nu_db_xssdl(&to);
  }
  // An empty destination takes the moved points as its ring, and a source that loses its last
  // point becomes null.
  nu_xssd* to = nullptr;
  nu_xssd* from = linePoint(1, 1, 0);
  nu_transfer_orphan_xssds(&from, &to);
  EXPECT_EQ(from, nullptr);
  EXPECT_EQ(ids(to), (std::vector<int>{1}));
  nu_db_xssdl(&to);
}

TEST_F(PointDataTest, StartEndSense)
{
  nu_xssd x{};
  // Values -3 to -1 read as a start and 1 to 3 as an end; 0 and anything beyond 3 in size read as
  // neither. The table is indexed by s + 5, so -5 uses entry 0.
  const int sense[] = {0, 0, -1, -1, -1, 0, 1, 1, 1, 0};  // s_e_i -5 .. 4
  for (int s = -5; s <= 4; ++s) {
    x.s_e_i = s;
    EXPECT_EQ(nu_q_xssd_soe(&x), sense[s + 5]) << s;
  }
  EXPECT_EQ(nu_q_xssd_soe(nullptr), 0);
}

TEST_F(PointDataTest, ParameterAccess)
{
  nu_xssd x{};
  // Eight different values make the returned number identify the field that was read.
  x.pdA.pV[0] = 1, x.pdA.pV[1] = 2, x.pdB.pV[0] = 3, x.pdB.pV[1] = 4;
  x.pdA.dpV[0] = 5, x.pdA.dpV[1] = 6, x.pdB.dpV[0] = 7, x.pdB.dpV[1] = 8;
  // A first argument of 1 selects the direction, and the tested 0 and 3 select the position. A
  // parameter or surface index outside 0 and 1 ends at v on B: parameter 2 with surface 0 gives 4,
  // not a value from A.
  struct Case {
    int which, parameter, surface;
    double value;
  } cases[] = {{0, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 1, 1, 4}, {1, 0, 0, 5}, {1, 1, 0, 6},
               {1, 0, 1, 7}, {1, 1, 1, 8}, {0, 2, 0, 4}, {1, 0, 5, 8}, {3, 0, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(nu_xssd_get_uorv(c.which, c.parameter, c.surface, &x), c.value)
        << c.which << c.parameter << c.surface;

  nu_inactd p{};
  p.pVa[0] = 1, p.pVa[1] = 2, p.pVb[0] = 3, p.pVb[1] = 4;
  // Here the surface index comes before the parameter index, the reverse of the call above: (0, 1)
  // is v on A and (1, 0) is u on B.
  EXPECT_EQ(nu_get_uorv_srfno_inact(&p, 0, 0), 1);
  EXPECT_EQ(nu_get_uorv_srfno_inact(&p, 0, 1), 2);
  EXPECT_EQ(nu_get_uorv_srfno_inact(&p, 1, 0), 3);
  EXPECT_EQ(nu_get_uorv_srfno_inact(&p, 1, 1), 4);
}

TEST_F(PointDataTest, ConstantParameterCodeFromDirection)
{
  // The larger component picks the number, 1 for u and 2 for v, and its sign picks the sign. Equal
  // sizes go to v, so (1, 1) gives 2, and a component that is not positive counts as negative, so
  // (0, 0) gives -2.
  struct Case {
    double du, dv;
    int code;
  } cases[] = {{1, 0.5, 1}, {-1, 0.5, -1}, {0.1, 1, 2}, {0.1, -1, -2}, {1, 1, 2}, {0, 0, -2}};
  for (const Case& c : cases) {
    nu_xssd x{};
    x.pdB.dpV[0] = c.du, x.pdB.dpV[1] = c.dv;
    EXPECT_EQ(nu_xssd_set_pcons(&x, 1, 1), c.code) << c.du << " " << c.dv;
    EXPECT_EQ(x.pdB.pc_on_s, c.code);
    EXPECT_EQ(x.pdA.pc_on_s, 0);
    // A last argument of 0 yields code 0 whatever the direction is.
    EXPECT_EQ(nu_xssd_set_pcons(&x, 0, 0), 0);
    EXPECT_EQ(x.pdA.pc_on_s, 0);
  }
  EXPECT_EQ(nu_xssd_set_pcons(nullptr, 0, 1), 0);
}

// Patches of the spans of the 2 x 2 grids, for the span tests.
struct Spans : PointDataTest {
  nu_surface* A = nullptr;
  nu_surface* B = nullptr;
  void SetUp() override
  {
    // The base fixture is set up before the surfaces are built and torn down after they are
    // dropped.
    PointDataTest::SetUp();
    A = nurbs_test::buildSurface(floorPlane());
    B = nurbs_test::buildSurface(wallPlane());
  }
  void TearDown() override
  {
    nurbs_test::drop(A);
    nurbs_test::drop(B);
    PointDataTest::TearDown();
  }
};

TEST_F(Spans, ParameterPairInSpan)
{
  nu_snode* n = spanNode(A, 1, 0);  // [1, 2] x [0, 1]
  // The span is closed on all sides, so its corners belong to it even at zero tolerance. A
  // tolerance widens it: u = 0.999 lies outside [1, 2] but inside once 0.01 is allowed.
  struct Case {
    double u, v, tol;
    int in;
  } cases[] = {{1.5, 0.5, 0, 1}, {1, 1, 0, 1},       {2, 0, 0, 1},         {0.999, 0.5, 0, 0},
               {0.999, 0.5, 0.01, 1}, {1.5, 1.001, 0, 0}, {1.5, -0.001, 0.01, 1}};
  for (const Case& c : cases) EXPECT_EQ(nu_q_uv_in_span(n, c.u, c.v, c.tol), c.in) << c.u << " " << c.v;
  EXPECT_EQ(nu_q_uv_in_span(spanNode(A, 2, 0), 2, 0.5, 0), 0) << "no span right of the last node";
  EXPECT_EQ(nu_q_uv_in_span(nullptr, 0, 0, 1), 0);
}

TEST_F(Spans, InactivePointsAndCountsOfASpanPair)
{
  // Patches of span (1, 0) of A and span (0, 1) of B.
  const double loA[2] = {1, 0}, hiA[2] = {2, 1}, loB[2] = {0, 1}, hiB[2] = {1, 2};
  nu_surface* PA = nu_srf_sub_uvbox(loA, hiA, A);
  nu_surface* PB = nu_srf_sub_uvbox(loB, hiB, B);
  ASSERT_TRUE(PA && PB);
  nu_Hspsp H{};
  H.srfA = A, H.srfB = B;
  nu_spAspB* pair = nullptr;
  // On A this is span [0, 1] x [0, 1], which meets the patch [1, 2] x [0, 1] along u = 1. The
  // singular cases depend on it: their own point at u = 0.5 is outside the patch, so the edge
  // number decides.
  nu_xss_find_AB(&H, spanNode(A, 0, 0), spanNode(B, 0, 1), &pair);  // the pair the points were found in
  ASSERT_NE(pair, nullptr);
  struct Case {
    const char* name;
    double pVa[2], pVb[2];
    int singA, edgeA;
    int in;
  } cases[] = {{"inside both", {1.5, 0.5}, {0.5, 1.5}, 0, -1, 1},
               {"on the shared knot line", {1, 0.5}, {1, 1}, 0, -1, 1},
               {"outside A", {0.5, 0.5}, {0.5, 1.5}, 0, -1, 0},
               {"singular: edge u = u1 of its span reaches A's patch", {0.5, 0.5}, {0.5, 1.5}, 1, 1, 1},
               {"singular: edge u = u0 does not", {0.5, 0.5}, {0.5, 1.5}, 1, 3, 0}};
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_inactd* p = nu_bld_inactd(pair->inact0, pair);
    // The first record becomes the head by hand; later calls receive that head and join its ring.
    if (!pair->inact0) pair->inact0 = p;
    p->pVa[0] = c.pVa[0], p->pVa[1] = c.pVa[1], p->pVb[0] = c.pVb[0], p->pVb[1] = c.pVb[1];
    p->singA = c.singA, p->edgeA = c.edgeA;
    EXPECT_EQ(nu_q_inact_in_spsp(p, PA, PB), c.in);
    expected += c.in;
  }
  EXPECT_EQ(nu_q_inact_in_spsp(pair->inact0, nullptr, PB), 0);

  // One common normal at distance 0 inside both, one too far apart, one
  // outside B's patch.
  const double pa[2] = {1.5, 0.5}, pb[2] = {0.5, 1.5}, out[2] = {1.5, 0.5};
  nu_cnormd* c0 = nu_bld_cnorm_data_rec(nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr, pa, pb, pa, pb);
  nu_cnormd* c1 = nu_bld_cnorm_data_rec(c0, 0, 2, nullptr, nullptr, nullptr, nullptr, pa, pb, pa, pb);
  c1->dist = 0.1;
  // Built last, this record sits just before the head, which is how c0->prev reaches it below. Its
  // B parameters (0.5 too low in v) fall outside [1, 2].
  nu_bld_cnorm_data_rec(c0, 0, 3, nullptr, nullptr, nullptr, nullptr, pa, out, pa, out);
  c0->dist = 0;
  c0->prev->dist = 0;
  nu_xssd* ring = lineChain({1.2, 1.4, 1.6}, {1, 2, 3}, {-1, 0, 1});
  // Starting from -1 shows that the counts are written, including the zeros for null lists further
  // down.
  int n = -1, t = -1, k = -1;
  nu_num_xssd_cnorm_inact(PA, PB, ring, c0, pair->inact0, &n, &t, &k);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(k, expected);
  nu_num_xssd_cnorm_inact(PA, PB, nullptr, nullptr, nullptr, &n, &t, &k);
  EXPECT_EQ(n + t + k, 0);
  nu_db_xssdl(&ring);
  nu_db_cnorml(&c0);
  // H itself is a local, so just what hangs from it is released, the span pair included.
  nu_db_Hspsp_contents(&H);
  nurbs_test::drop(PA);
  nurbs_test::drop(PB);
}

}  // namespace
