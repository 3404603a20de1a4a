/*
 * Checks how a hand-made edge and patch crossing record is classified, and how it is expanded into
 * the spans that meet there. The first test drives the classification by flags alone, the second
 * by real geometry, and the third maps a crossing on a cylinder edge to span nodes, parameters and
 * points on both surfaces. Records come from crossingAt and are released with nu_db_csxdl_eps.
 */
#include "nurbs/ssi/crossing_descriptor.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/crossing_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace crossing_test;
using CrossingDescriptorTest = nurbs_test::KernelTest;

TEST_F(CrossingDescriptorTest, KindsFollowWhereTheCrossingLies)
{
  const struct {
    std::string name;
    // A u or v flag counts when non-zero, whatever its sign. The corner rows also fix precedence:
    // t = 1 with parallel = 1 gives 3, not 5.
    int t, u, v, parallel, kind;
  } cases[] = {
      {"span corner at a patch corner", 1, 1, 1, 0, 1},
      {"span corner on a patch u edge", 1, 1, 0, 0, 2},
      {"span corner on a patch v edge", 1, 0, -1, 0, 2},
      {"edge point at a patch corner", 0, -1, 1, 0, 2},
      {"span corner inside the patch", 1, 0, 0, 1, 3},
      {"edge point on a patch edge", 0, 0, 1, 1, 4},
      {"edge along the patch", 0, 0, 0, 1, 5},
      {"ordinary", 0, 0, 0, 0, 0},
  };
  // One record serves all rows, so each row must set all four flags or it would inherit the
  // previous row's.
  nu_csxd_eps* c = crossingAt(0.5, {0.5, 0.5}, {0, 0, 0});
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    c->at_t_knot = k.t, c->at_u_knot = k.u, c->at_v_knot = k.v, c->parallel = k.parallel;
    EXPECT_EQ(nu_xss_get_exbi_type(c, nullptr, nullptr), k.kind);
  }
  nu_db_csxdl_eps(&c);
}

TEST_F(CrossingDescriptorTest, AnEdgeNearlyAlongThePatchIsTangential)
{
  // A straight edge rising at the given slope across the plane z = 0,
  // crossing it at t = 0.5 (the patch point (0.5, 0.5)).
  const struct {
    double slope;
    int kind;
  } cases[] = {{5e-5, 5}, {-5e-5, 5}, {1e-3, 0}, {1.0, 0}};
  nu_surface* patch = nurbs_test::buildSurface(nurbs_test::flatGrid("z = 0", 1, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.slope);
    // Half the rise of an edge of length 1, which puts its midpoint on z = 0. Slope 1 gives h =
    // 0.354, so the edge rises 0.707 over a run of 0.707.
    const double h = k.slope / std::sqrt(1 + k.slope * k.slope) / 2;
    nu_spline* edge = nurbs_test::buildSpline(
        {"edge", 1, 3, 0, {0, 1}, {0, 0.5, -h, std::sqrt(1 - 4 * h * h), 0.5, h}});
    nu_csxd_eps* c = crossingAt(0.5, {0.5, 0.5}, {0.5, 0.5, 0});
    EXPECT_EQ(nu_xss_get_exbi_type(c, edge, patch), k.kind);
    nu_db_csxdl_eps(&c);
    nurbs_test::drop(edge);
  }
  nurbs_test::drop(patch);
}

TEST_F(CrossingDescriptorTest, ACrossingIsSeenFromBothSpansOfAnInnerOrSeamEdge)
{
  // The cylinder's spans: 4 columns (u = 0 is the seam), 2 rows; the
  // other surface a plane whose span (1, 1) is the candidate's.
  SurfaceFixture fc = cylinder4x2(), fp = slopedPlane(0.3, 0.4, 1.0, 0.3);
  nu_surface* cyl = nurbs_test::buildSurface(fc);
  nu_surface* pl = nurbs_test::buildSurface(fp);
  const struct {
    std::string name;
    int side, col, row, edge;
    double t;
    // With count 1 the -1 and 0 entries are placeholders that are not compared.
    int count, col1, row1, edge1;
    double u1, v1;
  } cases[] = {
      {"inner edge of A", 1, 0, 0, 2, 0.5, 2, 0, 1, 0, 0.5, 1.0},
      {"seam of A", 1, 0, 0, 3, 0.25, 2, 3, 0, 1, 4.0, 0.25},
      {"bottom of A", 1, 1, 0, 0, 1.5, 1, -1, -1, -1, 0, 0},
      {"inner edge of B", 0, 2, 1, 0, 2.5, 2, 2, 0, 2, 2.5, 1.0},
      {"top of B", 0, 2, 1, 2, 2.5, 1, -1, -1, -1, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    nu_Hspsp H{};
    // The cylinder owns the crossed edge in every row; side 1 makes it surface A, side 0 surface
    // B.
    H.srfA = k.side == 1 ? cyl : pl;
    H.srfB = k.side == 1 ? pl : cyl;
    nu_xss_node leaf{}, other{};
    leaf.snode = span(cyl, k.col, k.row);
    other.snode = span(pl, 1, 1);
    nu_xss_tnode candidate{};
    candidate.node = &other;
    nu_csxd_eps* c = crossingAt(k.t, {1.2, 1.3}, {0, 0, 0});
    // C = (1, 2, 3) and S = (4, 5, 6) share no value, so swapped points show up in PA and PB.
    for (int i = 0; i < 3; ++i) c->C[i] = 1 + i, c->S[i] = 4 + i;
    nu_exbidat d{};
    nu_set_exbidat(&d, k.side, &leaf, &candidate, k.edge, c, 0);
    nu_snode *nA[2] = {}, *nB[2] = {};
    double uvA[2][2], uvB[2][2], PA[3], PB[3];
    // -9 is no edge number, so an entry left unwritten fails the comparison.
    int edges[2] = {-9, -9};
    ASSERT_EQ(nu_xss_exbi_get_uv(&H, &d, nA, nB, uvA, uvB, PA, PB, edges), k.count);
    nu_snode** edgeSide = k.side == 1 ? nA : nB;
    nu_snode** patchSide = k.side == 1 ? nB : nA;
    double(*edgeUV)[2] = k.side == 1 ? uvA : uvB;
    double(*patchUV)[2] = k.side == 1 ? uvB : uvA;
    EXPECT_EQ(edgeSide[0], leaf.snode);
    EXPECT_EQ(edges[0], k.edge);
    EXPECT_EQ(PA[0], k.side == 1 ? 1 : 4) << "C on the edge side, S on the other";
    EXPECT_EQ(PB[2], k.side == 1 ? 6 : 3);
    for (int e = 0; e < k.count; ++e) {
      EXPECT_EQ(patchSide[e], other.snode);
      EXPECT_EQ(patchUV[e][0], 1.2);
      EXPECT_EQ(patchUV[e][1], 1.3);
    }
    if (k.count == 2) {
      EXPECT_EQ(edgeSide[1], span(cyl, k.col1, k.row1));
      EXPECT_EQ(edges[1], k.edge1);
      // The second span sees the same point in its own parameters: across the seam, t = 0.25 on
      // edge 3 at u = 0 becomes (4.0, 0.25) on edge 1 of column 3.
      EXPECT_DOUBLE_EQ(edgeUV[1][0], k.u1);
      EXPECT_DOUBLE_EQ(edgeUV[1][1], k.v1);
    }
    // The seam counts as boundary although it has a second span, so the count alone does not
    // decide this.
    EXPECT_EQ(nu_q_exbi_on_bound(&H, &d), k.count == 1 || k.edge == 3 ? 1 : 0);
    nu_db_csxdl_eps(&c);
  }
  nurbs_test::drop(cyl);
  nurbs_test::drop(pl);
}

}  // namespace
