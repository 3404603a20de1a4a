#include "nurbs/ssi/crossing_points.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/crossing_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace crossing_test;
using CrossingPointTest = nurbs_test::KernelTest;

// The plane z = 1 + 0.3 (x - c) through the cylinder's point at 45 degrees
// on its middle circle, c = sqrt(1/2): the cylinder at (0.5, 1), the plane
// at planeUV.
const double kSlope = 0.3;
SurfaceFixture cuttingPlane() { return slopedPlane(0.3, 0.4, 1 + kSlope * (0.3 - kHalfRoot), kSlope); }
const std::array<double, 2> kPlaneUV = slopedPlaneUV(0.3, 0.4, kHalfRoot, kHalfRoot);
const std::array<double, 2> kCylUV = {0.5, 1.0};
const Vec kMeet = {kHalfRoot, kHalfRoot, 1.0};

TEST_F(CrossingPointTest, PointsOnBothSidesOfACrossedEdgeFollowTheCurveInAndOut)
{
  // The middle circle of the cylinder is the top edge of row 0 and the
  // bottom edge of row 1; the curve runs down through it. Whether the
  // cylinder is A (its edge crossed by B's patch, side 1) or B (side 0),
  // the indicator must agree with where a step along dV leads.
  const struct {
    std::string name;
    bool cylinderIsA;
    int row, edge, expected;
  } cases[] = {
      {"A's row below, entered", true, 0, 2, -1},
      {"A's row above, left", true, 1, 0, 1},
      {"B's row below, left", false, 0, 2, 1},
      {"B's row above, entered", false, 1, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SurfacePair p(c.cylinderIsA ? cylinder4x2() : cuttingPlane(), c.cylinderIsA ? cuttingPlane() : cylinder4x2());
    nu_surface* cyl = c.cylinderIsA ? p.A : p.B;
    nu_surface* plane = c.cylinderIsA ? p.B : p.A;
    nu_snode* cylSpan = span(cyl, 0, c.row);
    nu_snode* planeSpan = span(plane, 1, 1);
    nu_csxd_eps* x = crossingAt(0.5, kPlaneUV, kMeet);
    const std::array<double, 2>& uvA = c.cylinderIsA ? kCylUV : kPlaneUV;
    const std::array<double, 2>& uvB = c.cylinderIsA ? kPlaneUV : kCylUV;
    int err = -7;
    nu_xssd* pt = nu_bld_xssd_exbi(p.A, p.B, c.cylinderIsA ? cylSpan : planeSpan, c.cylinderIsA ? planeSpan : cylSpan,
                                   c.cylinderIsA ? 1 : 0, c.edge, x, uvA.data(), uvB.data(), nullptr, 17, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->next, pt);
    EXPECT_EQ(pt->V_id, 17);
    EXPECT_EQ(pt->s_e_i, c.expected);
    EXPECT_EQ(pt->ss_tan, 0);
    EXPECT_EQ(pt->pdA.sing + pt->pdB.sing, 0);
    EXPECT_EQ(pt->pdA.node, c.cylinderIsA ? cylSpan : planeSpan);
    EXPECT_EQ(pt->pdB.node, c.cylinderIsA ? planeSpan : cylSpan);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pt->V[k], kMeet[static_cast<std::size_t>(k)], 1e-12);

    // The direction lies in both tangent planes, and each parameter
    // direction maps onto it.
    const Local la = reference(p.fa, uvA[0], uvA[1]);
    const Local lb = reference(p.fb, uvB[0], uvB[1]);
    const Vec dV = {pt->dV[0], pt->dV[1], pt->dV[2]};
    EXPECT_NEAR(norm(dV), 1.0, 1e-12);
    EXPECT_NEAR(dot(dV, la.N), 0.0, 1e-9);
    EXPECT_NEAR(dot(dV, lb.N), 0.0, 1e-9);
    const struct {
      const Local& l;
      const double* dp;
    } sides[] = {{la, pt->pdA.dpV}, {lb, pt->pdB.dpV}};
    for (const auto& s : sides) {
      Vec image{};
      for (std::size_t k = 0; k < 3; ++k) image[k] = s.dp[0] * s.l.Su[k] + s.dp[1] * s.l.Sv[k];
      EXPECT_NEAR(dot(image, dV) / norm(image), 1.0, 1e-9);
    }

    // Independent of the sign rule: a small step along dV lands inside the
    // crossed row exactly when the curve enters it.
    const double z = kMeet[2] + 1e-3 * dV[2];
    const bool inside = c.row == 0 ? z < 1.0 : z > 1.0;
    EXPECT_EQ(inside, c.expected == -1);
    nu_db_xssdl(&pt);
    nu_db_csxdl_eps(&x);
  }
}

TEST_F(CrossingPointTest, NoPointWithoutADirection)
{
  // Tangent surfaces (the plane x = 1 touches the cylinder along a line)
  // and a pole (every u derivative of a cone vanishes at its apex) give
  // no point and no error; a parameter that cannot be evaluated fails.
  const struct {
    std::string name;
    SurfaceFixture a, b;
    std::array<double, 2> uvA, uvB;
    int err;
  } cases[] = {
      {"touching plane", cylinder4x2(), nurbs_test::flatGrid("x = 1", 2, 2, {1, -2, -1}, {0, 4, 0}, {0, 0, 4}),
       {0.0, 0.5}, {1.0, 0.375}, 0},
      {"cone apex", nurbs_test::cone(), cuttingPlane(), {0.5, 0.0}, kPlaneUV, 0},
      {"parameter not a number", cylinder4x2(), cuttingPlane(), {std::nan(""), 1.0}, kPlaneUV, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SurfacePair p(c.a, c.b);
    nu_csxd_eps* x = crossingAt(0.5, c.uvB, kMeet);
    int err = -7;
    nu_xssd* pt = nu_bld_xssd_exbi(p.A, p.B, p.A->node0, span(p.B, 1, 1), 1, 0, x, c.uvA.data(), c.uvB.data(),
                                   nullptr, 3, &err);
    EXPECT_EQ(pt, nullptr);
    EXPECT_EQ(err, c.err);
    nu_db_xssdl(&pt);
    nu_db_csxdl_eps(&x);
  }
}

TEST_F(CrossingPointTest, IndicatorsAtCornersCollapsedAndGrazingEdgesAndWithoutASide)
{
  // Horizontal plane z = 1 contains the cylinder's middle circle: the
  // edge grazes it. The cone's edge 0 is its apex: no tangent there.
  const SurfaceFixture level = nurbs_test::flatGrid("z = 1", 2, 2, {-2, -2, 1}, {4, 0, 0}, {0, 4, 0});
  const struct {
    std::string name;
    SurfaceFixture a, b;
    int side, edge, at_t_knot;
    std::array<double, 2> uvA, uvB;
    int expected;
  } cases[] = {
      {"at a corner of the edge", cylinder4x2(), cuttingPlane(), 1, 2, 1, kCylUV, kPlaneUV, 3},
      {"collapsed edge", nurbs_test::cone(), cuttingPlane(), 1, 0, 0, {0.5, 0.0}, kPlaneUV, 3},
      {"edge grazing the plane", cylinder4x2(), level, 1, 2, 0, kCylUV, {1.0 + kHalfRoot / 2, 1.0 + kHalfRoot / 2}, 4},
      {"no side", cylinder4x2(), cuttingPlane(), -1, 2, 0, kCylUV, kPlaneUV, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SurfacePair p(c.a, c.b);
    nu_csxd_eps* x = crossingAt(0.5, c.uvB, kMeet, c.at_t_knot);
    nu_snode* nodeB = span(p.B, 1, 1);
    EXPECT_EQ(nu_xss_set_sei_exbi(p.A, p.B, p.A->node0, nodeB, c.side == -1 ? 1 : c.side, c.edge,
                                  c.side == -1 ? nullptr : x),
              c.expected);
    int err = -7;
    nu_xssd* pt = nu_bld_xssd_exbi(p.A, p.B, p.A->node0, nodeB, c.side, c.edge, x, c.uvA.data(), c.uvB.data(),
                                   nullptr, 1, &err);
    if (pt) {
      EXPECT_EQ(pt->s_e_i, c.expected);
    }
    nu_db_xssdl(&pt);
    nu_db_csxdl_eps(&x);
  }
}

// A span of a cols x rows grid whose edge lies on the boundary or not.
nu_snode* spanWithEdge(nu_surface* s, int cols, int rows, int edge, bool onBoundary)
{
  const int col = edge == 1 ? (onBoundary ? cols - 1 : 0) : edge == 3 ? (onBoundary ? 0 : 1) : 0;
  const int row = edge == 0 ? (onBoundary ? 0 : 1) : edge == 2 ? (onBoundary ? rows - 1 : 0) : 0;
  return span(s, col, row);
}

TEST_F(CrossingPointTest, IndicatorsAreRaisedOnlyOnEdgesOfTheDomain)
{
  // The cylinder (A) has 4 x 2 spans, its u = 0 edge being the seam; the
  // plane (B) 2 x 2. The other surface's span is picked with the opposite
  // answer for the same edge, so testing the wrong surface shows.
  SurfacePair p(cylinder4x2(), cuttingPlane());
  const struct {
    std::string name;
    int side, col, row, edge, in, out;
  } cases[] = {
      {"bottom of row 0", 1, 0, 0, 0, -1, -2},
      {"top of row 0", 1, 0, 0, 2, -1, -1},
      {"top of row 1", 1, 2, 1, 2, 1, 2},
      {"seam", 1, 0, 1, 3, 1, 2},
      {"inner column edge", 1, 0, 1, 1, 1, 1},
      {"last column's right edge", 1, 3, 0, 1, -1, -2},
      {"grazing stays", 1, 0, 0, 0, 4, 4},
      {"corner stays", 1, 0, 0, 0, 3, 3},
      {"raised stays", 1, 0, 0, 0, -2, -2},
      {"plane's outer edge, side 0", 0, 1, 1, 1, 1, 2},
      {"plane's inner edge, side 0", 0, 0, 0, 1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool boundary = c.side == 1 ? nu_q_span_edge_on_bound(p.A, span(p.A, c.col, c.row), c.edge)
                                      : nu_q_span_edge_on_bound(p.B, span(p.B, c.col, c.row), c.edge);
    nu_snode* nodeA = c.side == 1 ? span(p.A, c.col, c.row) : spanWithEdge(p.A, 4, 2, c.edge, !boundary);
    nu_snode* nodeB = c.side == 0 ? span(p.B, c.col, c.row) : spanWithEdge(p.B, 2, 2, c.edge, !boundary);
    EXPECT_EQ(nu_xss_upd_sei_exbi_bnd(p.A, p.B, nodeA, nodeB, c.side, c.edge, c.in), c.out);
    EXPECT_EQ(nu_xss_upd_sei_exbi_bnd(p.A, p.B, nodeA, nodeB, -1, c.edge, c.in), c.in) << "without a side";
  }
}

}  // namespace
