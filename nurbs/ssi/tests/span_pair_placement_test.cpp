#include "nurbs/ssi/span_pair_placement.h"

#include "nurbs/core/surface.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/tests/data_point_fixtures.h"
#include "nurbs/ssi/working_records.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace data_point_test;

// The crossing planes with their span nodes and a patch of each span.
class SpanPairPlacementTest : public nurbs_test::KernelTest {
protected:
  void SetUp() override
  {
    KernelTest::SetUp();
    H.srfA = nurbs_test::buildSurface(floorPlane());
    H.srfB = nurbs_test::buildSurface(wallPlane());
  }
  void TearDown() override
  {
    for (nu_surface* p : patches) nurbs_test::drop(p);
    nu_db_Hspsp_contents(&H);
    nurbs_test::drop(H.srfA);
    nurbs_test::drop(H.srfB);
    KernelTest::TearDown();
  }
  // The single-span surface of span (i, j) of s (the knots are i and j).
  nu_surface* patch(nu_surface* s, int i, int j)
  {
    const double lo[2] = {double(i), double(j)}, hi[2] = {i + 1.0, j + 1.0};
    patches.push_back(nu_srf_sub_uvbox(lo, hi, s));
    return patches.back();
  }
  nu_spAspB* pair(int ia, int ja, int ib, int jb)
  {
    nu_spAspB* p = nullptr;
    nu_xss_find_AB(&H, spanNode(H.srfA, ia, ja), spanNode(H.srfB, ib, jb), &p);
    return p;
  }
  nu_Hspsp H{};
  std::vector<nu_surface*> patches;
};

TEST_F(SpanPairPlacementTest, InnerCornerPointCopiedIntoEverySpanPair)
{
  // (1, 1, 0) is an inner corner of both grids: it lies in the four spans
  // around it on each, so a copy goes into each of the sixteen pairs.
  nu_xssd* x = linePoint(1, 42, 0);
  for (int ia = 0; ia < 2; ++ia)
    for (int ja = 0; ja < 2; ++ja)
      for (int ib = 0; ib < 2; ++ib)
        for (int jb = 0; jb < 2; ++jb) {
          nu_spAspB* p = pair(ia, ja, ib, jb);
          nu_xssd* c = nu_xssd_copy(x);
          int status = 0;
          EXPECT_EQ(nu_xssd_adj_to_spsp(H.srfA, H.srfB, patch(H.srfA, ia, ja), patch(H.srfB, ib, jb), c, p, 1e-6,
                                        &status),
                    1);
          EXPECT_EQ(status, 0);
          EXPECT_EQ(c->spAspB, p);
          nu_xssd_add_to_spAspB(c, p);
        }
  int pairs = 0;
  for (nu_spA* a = H.spA0; a; a = a->next == H.spA0 ? nullptr : a->next)
    for (nu_spAspB* p = a->spAspB0; p; p = p->next == a->spAspB0 ? nullptr : p->next, ++pairs) {
      ASSERT_NE(p->xssd0, nullptr);
      EXPECT_EQ(p->xssd0->next, p->xssd0) << "one point per pair";
      EXPECT_EQ(p->xssd0->V_id, 42);
      EXPECT_EQ(p->xssd0->spAspB, p);
      EXPECT_EQ(nu_q_uv_in_span(a->snodeA, p->xssd0->pdA.pV[0], p->xssd0->pdA.pV[1], 0), 1);
      EXPECT_EQ(nu_q_uv_in_span(p->snodeB, p->xssd0->pdB.pV[0], p->xssd0->pdB.pV[1], 0), 1);
      expectOnBoth(p->xssd0, floorPlane(), wallPlane());
    }
  EXPECT_EQ(pairs, 16);
  nu_db_xssdl(&x);
}

TEST_F(SpanPairPlacementTest, MovesPointsIntoTheSpansOrRefuses)
{
  struct Case {
    std::string name;
    double x;           // the 3-D point on the crossing line
    double uA, uB;      // its parameters' u before (v is 1 on both)
    int singA, tangent;
    double tol;
    int placed;
    double uAfter;      // u on both after
    double dx;          // direction after
  } cases[] = {
      {"already inside, direction redone", 1.5, 1.5, 1.5, 0, 0, 1e-6, 1, 1.5, -1},
      {"off on A, moved onto the patch", 1.25, 0.25, 1.25, 0, 0, 1e-6, 1, 1.25, -1},
      {"off on both", 1.75, 0.75, 0.5, 0, 0, 1e-6, 1, 1.75, -1},
      {"tangent keeps its direction", 1.5, 1.5, 1.5, 0, 1, 1e-6, 1, 1.5, 1},
      {"too far from the patch", 0.5, 0.5, 0.5, 0, 0, 1e-6, 0, 0.5, 1},
      {"singular and outside", 1.5, 0.5, 1.5, 1, 0, 1e-6, 0, 0.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_xssd* x = linePoint(c.x, 1, -1);
    x->pdA.pV[0] = c.uA, x->pdB.pV[0] = c.uB;
    x->pdA.sing = c.singA, x->ss_tan = c.tangent;
    nu_spAspB* p = pair(1, 0, 1, 0);
    int status = 0;
    EXPECT_EQ(nu_xssd_adj_to_spsp(H.srfA, H.srfB, patch(H.srfA, 1, 0), patch(H.srfB, 1, 0), x, p, c.tol, &status),
              c.placed);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x->spAspB, p) << "recorded either way";
    EXPECT_NEAR(x->pdA.pV[0], c.uAfter, 1e-9);
    EXPECT_NEAR(x->dV[0], c.dx, 1e-12);
    if (c.placed) {
      EXPECT_NEAR(x->pdB.pV[0], c.uAfter, 1e-9);
      expectOnBoth(x, floorPlane(), wallPlane());
      if (!c.tangent) {
        // B x A normals run along -x: so do both parameter directions.
        EXPECT_NEAR(x->pdA.dpV[0], -1, 1e-12);
        EXPECT_NEAR(x->pdB.dpV[0], -1, 1e-12);
      }
    }
    nu_db_xssdl(&x);
  }
  nu_xssd x{};
  EXPECT_EQ(nu_xssd_adj_to_spsp(H.srfA, H.srfB, nullptr, patch(H.srfB, 0, 0), &x, pair(0, 0, 0, 0), 1, nullptr), 0);
  EXPECT_EQ(x.spAspB, nullptr) << "nothing changed";
  EXPECT_EQ(nu_xssd_adj_to_spsp(H.srfA, H.srfB, patch(H.srfA, 0, 0), patch(H.srfB, 0, 0), nullptr, nullptr, 1,
                                nullptr),
            0);
}

}  // namespace
