/*
 * Tests the nodes that record where a spline meets a surface: how they are built, given side codes
 * and thinned out. One-span curves and small surfaces, mostly the plane z = 0, make the expected
 * values easy to work out by hand. nu_bld_csxd_srf returns a single node linked to itself, and
 * append joins such nodes into a circular ring in order of curve parameter. The side-code and
 * cleaning routines then work on the finished ring, reading the spline and surface again, so both
 * must outlive those calls. The status passed by pointer tells a missing surface type apart from a
 * point that gives no node.
 */
#include "nurbs/cci/bezier_surface_nodes.h"

#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using BezierSurfaceNodeTest = nurbs_test::KernelTest;

// The plane z = 0 over [0, 2]² (x = u, y = v); stype 0 gives the same
// geometry without its type.
nu_surface* plane(int stype = 1)
{
  nurbs_test::SurfaceFixture f{"plane", 1, 1, 3, 0, 0, {0, 2}, {0, 2}, {}};
  // The u index runs fastest, so the points come as (0,0), (2,0), (0,2), (2,2); swapping the loops
  // would break x = u and y = v, on which the expected values rest.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) f.points.insert(f.points.end(), {2.0 * i, 2.0 * j, 0.0});
  f.stype = stype;
  return nurbs_test::buildSurface(f);
}

// A one-span polynomial spline on [0, 1] through the given control points.
nu_spline* bezier(const std::vector<std::vector<double>>& P)
{
  // The degree follows from the point count: two points make a line, three a parabola.
  const int m = static_cast<int>(P.size()) - 1;
  nurbs_test::SplineFixture f{"bezier", m, 3, 0, {}, {}};
  // Each end knot is repeated m times, not m + 1: three points give {0, 0, 1, 1}.
  f.knots.assign(static_cast<std::size_t>(m), 0.0);
  f.knots.insert(f.knots.end(), static_cast<std::size_t>(m), 1.0);
  for (const auto& p : P) f.points.insert(f.points.end(), p.begin(), p.end());
  return nurbs_test::buildSpline(f);
}

// Links node in as the new last node of *ring.
void append(nu_csxd_eps** ring, nu_csxd_eps* node)
{
  // The builder returns null for parameters outside the domain; the ring then stays as it was, and
  // callers notice by its length.
  if (!node) return;
  if (!*ring) {
    *ring = node;
    // A lone node needs no linking here, because the builder hands it out with next and prev
    // pointing to itself.
    return;
  }
  // The last node is the one before the head. It has to be read before the head's prev is
  // overwritten, or the old tail would be lost.
  nu_csxd_eps* last = (*ring)->prev;
  node->next = *ring;
  node->prev = last;
  last->next = node;
  (*ring)->prev = node;
}

// Curve parameters in ring order, starting at the given node; a null ring gives an empty list, so
// a length check also catches nodes that were never made.
std::vector<double> ts(const nu_csxd_eps* ring)
{
  std::vector<double> out;
  if (!ring) return out;
  const nu_csxd_eps* p = ring;
  // The test comes after the step because start and end are the same node; a ring of one still
  // yields its parameter.
  do {
    out.push_back(p->t);
    p = p->next;
  } while (p != ring);
  return out;
}

struct NodeCase {
  std::string name;
  std::vector<std::vector<double>> curve;
  double t, u, v;
  bool made;
  // Compared only when made is true; the zeros in the refused rows are fillers.
  double wantT, wantU, wantV;
  // mdSu is the expected value for both md_C_to_su and md_C_to_sv, which agree in these rows.
  int atT, atU, atV, parallel, mdSu, mdSC;
};

TEST_F(BezierSurfaceNodeTest, NodesSnapToKnotsAndCarryTheirFlags)
{
  // An offset small enough to be snapped, yet large enough to fail the exact comparisons below if
  // the node kept the parameter it was given.
  const double k = 1e-12;
  const std::vector<NodeCase> cases = {
      {"crossing", {{0.5, 0.7, -1}, {0.5, 0.7, 1}}, 0.5, 0.5, 0.7, true, 0.5, 0.5, 0.7, 0, 0, 0, 0, 1, 1},
      {"curve start", {{0.5, 0.7, 0}, {0.5, 0.7, 1}}, k, 0.5, 0.7, true, 0.0, 0.5, 0.7, 1, 0, 0, 0, 1, 1},
      {"domain corner", {{2, 2, -1}, {2, 2, 1}}, 0.5, 2 + k, 2 + k, true, 0.5, 2.0, 2.0, 0, 1, 1, 0, 1, 1},
      {"lying in the plane", {{0.2, 0.5, 0}, {1.8, 0.5, 0}}, 0.5, 1.0, 0.5, true, 0.5, 1.0, 0.5, 0, 0, 0, 1, 1, 1},
      // S is not the foot of C: C - S is not along the normal.
      {"off the foot", {{0.5, 0.5, 0.1}, {1.5, 0.5, 0.1}}, 0.0, 0.6, 0.6, true, 0.0, 0.6, 0.6, 1, 0, 0, 1, 0, 0},
      {"u outside", {{0.5, 0.7, -1}, {0.5, 0.7, 1}}, 0.5, 2.1, 0.7, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"t outside", {{0.5, 0.7, -1}, {0.5, 0.7, 1}}, 1.1, 0.5, 0.7, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  nu_surface* s = plane();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* Z = bezier(c.curve);
    int status = 0;
    nu_csxd_eps* p = nu_bld_csxd_srf(Z, s, c.t, c.u, c.v, &status);
    // Parameters outside the domain are no error: the result is null while status stays 0.
    EXPECT_EQ(status, 0);
    ASSERT_EQ(p != nullptr, c.made);
    if (p) {
      EXPECT_EQ(p->next, p);
      EXPECT_EQ(p->prev, p);
      EXPECT_EQ(p->t, c.wantT);
      EXPECT_EQ(p->uv[0], c.wantU);
      EXPECT_EQ(p->uv[1], c.wantV);
      EXPECT_EQ(p->at_t_knot, c.atT);
      EXPECT_EQ(p->at_u_knot, c.atU);
      EXPECT_EQ(p->at_v_knot, c.atV);
      EXPECT_EQ(p->parallel, c.parallel);
      // For "off the foot", C = (0.5, 0.5, 0.1) and S = (0.6, 0.6, 0), so C - S = (-0.1, -0.1,
      // 0.1). It has a part along Su, Sv and the curve, hence three zeros; where C and S coincide
      // the flags are 1.
      EXPECT_EQ(p->md_C_to_su, c.mdSu);
      EXPECT_EQ(p->md_C_to_sv, c.mdSu);
      EXPECT_EQ(p->md_S_to_C, c.mdSC);
      // A fresh node holds -2 on both sides until nu_csxd_sides_spec fills them in.
      EXPECT_EQ(p->from, -2);
      EXPECT_EQ(p->to, -2);
      // The points are those of the curve and of the plane (x = u, y = v).
      const double t = p->t;
      // Uses the snapped p->t, not the parameter passed in, and holds only for two-point curves.
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p->C[i], c.curve[0][i] * (1 - t) + c.curve[1][i] * t, 1e-12);
      EXPECT_NEAR(p->S[0], p->uv[0], 1e-12);
      EXPECT_NEAR(p->S[1], p->uv[1], 1e-12);
      EXPECT_NEAR(p->S[2], 0.0, 1e-12);
      // S has z = 0, so C[2] alone is the height difference. "Off the foot" gives sqrt(0.01 + 0.01
      // + 0.01), about 0.173.
      EXPECT_NEAR(p->dist, std::sqrt((p->C[0] - p->S[0]) * (p->C[0] - p->S[0]) +
                                     (p->C[1] - p->S[1]) * (p->C[1] - p->S[1]) + p->C[2] * p->C[2]),
                  1e-12);
    }
    // Also reached with p null, in the rows where no node is made.
    nu_db_csxd_eps(&p);
    nurbs_test::drop(Z);
  }
  nurbs_test::drop(s);
}

TEST_F(BezierSurfaceNodeTest, OnRevolvedSurfacesKnotLinesSnapAndPolesTakeTheLimitNormal)
{
  // The cylinder's u knot 1 is the ruling through (0, 1, z); the sphere's
  // v = 0 edge is its south pole (0, 0, -1), where Su vanishes.
  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_surface* sphere = nurbs_test::buildSurface(nurbs_test::sphere());
  struct Case {
    std::string name;
    nu_surface* s;
    std::vector<std::vector<double>> curve;
    double u, v;
    int atU, atV, parallel;
  } cases[] = {
      {"ruling on an inner knot line", cylinder, {{0, 1, 0}, {0, 1, 2}}, 1 + 1e-12, 1.0, 1, 0, 1},
      {"along the axis through the pole", sphere, {{0, 0, -2}, {0, 0, 0}}, 1.0, 0.0, 1, 1, 0},
      {"tangent at the pole", sphere, {{-1, 0, -1}, {1, 0, -1}}, 1.0, 0.0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* Z = bezier(c.curve);
    int status = 0;
    nu_csxd_eps* p = nu_bld_csxd_srf(Z, c.s, 0.5, c.u, c.v, &status);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(status, 0);
    // The u values lie at or within 1e-12 of an integer knot, so rounding yields the exact value
    // expected after snapping.
    EXPECT_EQ(p->uv[0], std::round(c.u));
    EXPECT_EQ(p->at_u_knot, c.atU);
    EXPECT_EQ(p->at_v_knot, c.atV);
    // Both sphere curves pass the pole at t = 0.5. The one along z follows the normal there and
    // gives 0, the one along x lies in the tangent plane and gives 1; Su × Sv vanishes at that
    // point and could not decide it.
    EXPECT_EQ(p->parallel, c.parallel);
    EXPECT_LT(p->dist, 1e-12);
    EXPECT_EQ(p->md_C_to_su, 1);
    nu_db_csxd_eps(&p);
    nurbs_test::drop(Z);
  }
  nurbs_test::drop(cylinder);
  nurbs_test::drop(sphere);
}

TEST_F(BezierSurfaceNodeTest, WithoutATypeNearnessFlagsAndSideCodesStayClearAndTheStatusSays)
{
  nu_surface* s = plane(0);
  nu_spline* Z = bezier({{0.5, 0.7, -1}, {0.5, 0.7, 1}});
  int status = 0;
  nu_csxd_eps* p = nu_bld_csxd_srf(Z, s, 0.5, 0.5, 0.7, &status);
  ASSERT_NE(p, nullptr);
  // The missing type is reported, yet a usable node still comes back.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(p->md_C_to_su, 0);
  EXPECT_EQ(p->md_C_to_sv, 0);
  EXPECT_EQ(p->md_S_to_C, 1);
  // Cleared so that the next check sees what the side routine reports, not the builder's 1.
  status = 0;
  const double roots[] = {0.5};
  nu_csxd_sides_spec(roots, s, p, 1e-3, Z, 1, nullptr, 0, &status);
  EXPECT_EQ(status, 1);
  // On the typed plane the same upward crossing gets -1 and 1.
  EXPECT_EQ(p->from, 0);
  EXPECT_EQ(p->to, 0);
  nu_db_csxd_eps(&p);
  nurbs_test::drop(Z);
  nurbs_test::drop(s);
}

TEST_F(BezierSurfaceNodeTest, MonotoneTriplesAndFlagOrder)
{
  // Equal values count as monotone, but a change of sign does not: -1, 0, 1 rises and still wants
  // 0, while -2, -1, 0 only reaches zero and wants 1.
  struct Mono {
    double a, b, c;
    int want;
  } mono[] = {{0, 1, 2, 1}, {2, 1, 0, 1}, {1, 1, 1, 1}, {0, 2, 1, 0}, {-1, 0, 1, 0}, {-2, -1, 0, 1}, {1, 0, 1, 0}};
  for (const auto& m : mono) EXPECT_EQ(nu_q_mono3(m.a, m.b, m.c), m.want) << m.a << " " << m.b << " " << m.c;

  nu_csxd_eps a{}, b{};
  EXPECT_EQ(nu_csxd_flags_le(&a, &b), 1);
  // Pointers to members let one loop try each flag on its own.
  int nu_csxd_eps::*flags[] = {&nu_csxd_eps::at_t_knot,  &nu_csxd_eps::at_u_knot,  &nu_csxd_eps::at_v_knot,
                               &nu_csxd_eps::md_S_to_C,  &nu_csxd_eps::md_C_to_su, &nu_csxd_eps::md_C_to_sv,
                               &nu_csxd_eps::parallel};
  for (auto f : flags) {
    a.*f = 1;
    EXPECT_EQ(nu_csxd_flags_le(&a, &b), 0);
    EXPECT_EQ(nu_csxd_flags_le(&b, &a), 1);
    b.*f = 1;
    EXPECT_EQ(nu_csxd_flags_le(&a, &b), 1);
    // Both are cleared so that the next flag is again the only difference between the nodes.
    a.*f = b.*f = 0;
  }
}

struct SideCase {
  std::string name;
  std::vector<std::vector<double>> curve;
  std::vector<double> nodeT;  // nodes at these curve parameters, on their feet
  std::vector<double> roots, extrema;
  // One code per node, for the curve just before (from) and just after (to) it: -1 below the
  // plane, 1 above, 0 along it, 2 outside its domain, -2 where the curve has no such side because
  // it ends there.
  std::vector<int> from, to;
};

TEST_F(BezierSurfaceNodeTest, SideCodesFollowTheSignedDistanceBesideEachNode)
{
  const double eps = 1e-3;
  const std::vector<SideCase> cases = {
      {"upwards", {{0.5, 0.5, -1}, {0.5, 0.5, 1}}, {0.5}, {0.5}, {}, {-1}, {1}},
      {"downwards", {{0.5, 0.5, 1}, {0.5, 0.5, -1}}, {0.5}, {0.5}, {}, {1}, {-1}},
      {"lying in the plane", {{0.5, 0.5, 0}, {1.5, 0.5, 0}}, {0, 0.5, 1}, {}, {}, {-2, 0, 0}, {0, 0, -2}},
      {"touching from above", {{0.2, 0.5, 1}, {1, 0.5, -1}, {1.8, 0.5, 1}}, {0.5}, {}, {0.5}, {1}, {1}},
      {"ending on the plane", {{0.5, 0.5, -1}, {0.5, 0.5, 0}}, {1}, {1}, {}, {-1}, {-2}},
      {"starting on the plane", {{0.5, 0.5, 0}, {0.5, 0.5, 1}}, {0}, {0}, {}, {-2}, {1}},
      // Along the plane and out of its domain at u = 0.
      {"leaving the domain", {{0.5, 1, 0}, {-0.5, 1, 0}}, {0.5}, {}, {}, {0}, {2}},
      {"entering the domain", {{-0.5, 1, 0}, {0.5, 1, 0}}, {0.5}, {}, {}, {2}, {0}},
      // Rising within eps of the plane to the curve's end: the end point's
      // height over the node tells the side.
      {"rising within eps", {{0.2, 0.5, 0}, {1.8, 0.5, 4e-4}}, {0}, {}, {}, {-2}, {1}},
  };
  nu_surface* s = plane();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* Z = bezier(c.curve);
    nu_csxd_eps* ring = nullptr;
    int status = 0;
    for (double t : c.nodeT) {
      // The node's foot on the plane (x = u, y = v).
      const double m = 1 - t;
      // The curve point in Bernstein form. For "touching from above" at t = 0.5, z = 0.25 - 0.5 +
      // 0.25 = 0 and x = 0.05 + 0.5 + 0.45 = 1.
      double C[3] = {0, 0, 0};
      const auto& P = c.curve;
      if (P.size() == 2)
        for (int i = 0; i < 3; ++i) C[i] = m * P[0][i] + t * P[1][i];
      else
        for (int i = 0; i < 3; ++i) C[i] = m * m * P[0][i] + 2 * m * t * P[1][i] + t * t * P[2][i];
      append(&ring, nu_bld_csxd_srf(Z, s, t, C[0], C[1], &status));
    }
    // Stops here if a node was refused, since the loop below steps through the ring and the
    // expected codes together.
    ASSERT_EQ(ts(ring).size(), c.nodeT.size());
    nu_csxd_sides_spec(c.roots.data(), s, ring, eps, Z, static_cast<int>(c.roots.size()), c.extrema.data(),
                       static_cast<int>(c.extrema.size()), &status);
    EXPECT_EQ(status, 0);
    const nu_csxd_eps* p = ring;
    for (std::size_t i = 0; i < c.nodeT.size(); ++i, p = p->next) {
      EXPECT_EQ(p->from, c.from[i]) << i;
      EXPECT_EQ(p->to, c.to[i]) << i;
    }
    nu_db_csxdl_eps(&ring);
    nurbs_test::drop(Z);
  }
  nurbs_test::drop(s);
}

// A ring of nodes of a curve along the plane at height z (slope dz per
// unit of t), at the given parameters, with every to 0.
struct CleanCase {
  std::string name;
  // Heights at t = 0 and t = 1, linear between. From -1e-4 to 5e-4, t = 0.2 lies 2e-5 above the
  // plane and t = 0.21 lies 2.6e-5 above it, so the first is nearer.
  double z0, z1;
  std::vector<double> nodeT;
  int flaggedNode;  // gets at_u_knot alone; -1 none
  std::vector<double> kept;
};

TEST_F(BezierSurfaceNodeTest, CleaningDropsNodesThatAddNothing)
{
  // Larger than every height in the table, so the whole curve counts as lying on the plane.
  const double eps = 1e-3;
  const std::vector<CleanCase> cases = {
      // Along an overlap with rising distance: the middle ones go.
      {"monotone run", 0, 4e-4, {0.1, 0.3, 0.5}, -1, {0.1, 0.5}},
      {"monotone run keeps a flagged middle", 0, 4e-4, {0.1, 0.3, 0.5}, 1, {0.1, 0.3, 0.5}},
      // Two close nodes on the plane: the one farther from it goes.
      {"close pair keeps the nearer first", -1e-4, 5e-4, {0.2, 0.21}, -1, {0.2}},
      {"close pair keeps the nearer second", 5e-4, -1e-4, {0.8, 0.81}, -1, {0.81}},
      {"close pair keeps a flagged worse node", -1e-4, 5e-4, {0.2, 0.21}, 1, {0.2, 0.21}},
      {"far apart stay", -1e-4, 5e-4, {0.1, 0.9}, -1, {0.1, 0.9}},
  };
  nu_surface* s = plane();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* Z = bezier({{0.2, 0.5, c.z0}, {1.8, 0.5, c.z1}});
    nu_csxd_eps* ring = nullptr;
    int status = 0;
    for (std::size_t i = 0; i < c.nodeT.size(); ++i) {
      const double t = c.nodeT[i];
      nu_csxd_eps* p = nu_bld_csxd_srf(Z, s, t, 0.2 + 1.6 * t, 0.5, &status);
      ASSERT_NE(p, nullptr);
      // Knot flags are cleared so that flaggedNode alone makes a difference; this must come before
      // that flag is set.
      p->at_t_knot = p->at_u_knot = p->at_v_knot = 0;
      p->from = i == 0 ? 1 : 0;
      p->to = i + 1 == c.nodeT.size() ? -1 : 0;
      if (static_cast<int>(i) == c.flaggedNode) p->at_u_knot = 1;
      append(&ring, p);
    }
    // Takes the ring by address because the head itself may go, as in "close pair keeps the nearer
    // second".
    nu_ply_biply_clean(Z, s, &ring, eps);
    EXPECT_EQ(ts(ring), c.kept);
    // The outer side codes survive on the nodes kept.
    EXPECT_EQ(ring->from, 1);
    // When an end node is dropped, its outer code has to pass to its neighbour: 0.2 is built with
    // to = 0 and must end up with -1 once 0.21 is gone.
    EXPECT_EQ(ring->prev->to, -1);
    nu_db_csxdl_eps(&ring);
    nurbs_test::drop(Z);
  }
  nurbs_test::drop(s);
}

}  // namespace
