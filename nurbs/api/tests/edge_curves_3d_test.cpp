/*
 * Strips faces of their 3-D edge curves and has them rebuilt from the parameter-space curves
 * (pedges) on the surface. Edges along the sides of the surface domain are expected to be exact
 * and get tolerance 0, while edges inside the domain are approximated within a tolerance clamped
 * to a range. A curve shared by two faces is stored on only one of the two twin tedges, so the
 * checks look it up with nu_edge_of_te rather than reading te->edge. One test rebuilds only what
 * is missing and verifies that the other curves keep their addresses.
 */
#include "nurbs/api/edge_curves_3d.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/brep/surface_boundary.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/seam_closest_points.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using EdgeCurves3dTest = nurbs_test::KernelTest;
using nurbs_test::tedgesOf;

// A face over the surface's whole domain whose tedges have lost their 3-D
// curves.
nu_face* bareNaturalFace(nu_surface* srf)
{
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
  EXPECT_EQ(NUI_deleteAll3dBoundaries(face), 0);
  return face;
}

// The largest distance of the surface points under a tedge's pedge from its
// 3-D curve (own or twin's), by a closest-point search.
double largestDistanceToEdge(nu_face* face, nu_tedge* te)
{
  nu_ob* edge = nu_edge_of_te(te);
  double dom[2] = {0, 0}, worst = 0;
  // The value 1e9 stands for a failed lookup or evaluation; it exceeds any tolerance used here, so
  // the caller's check fails too.
  if (!edge || nu_domain(te->pedge, dom) != 0) return 1e9;
  for (int i = 0; i <= 16; ++i) {
    double uv[3] = {0, 0, 0}, E[4] = {0, 0, 0, 0}, t = 0;
    nu_eval1_0(dom[0] + (dom[1] - dom[0]) * i / 16, te->pedge, uv);
    const nurbs_test::Vec3 S = nurbs_test::pointOn(face->srf, uv[0], uv[1]);
    // The closest point is searched for because an approximated edge need not have the pedge's
    // parameter at the same place.
    if (jxw_clspt_crv(edge, S.data(), 0, &t) != 0 || nu_eval1_0(t, edge, E) < 0) return 1e9;
    worst = std::max(worst, std::hypot(S[0] - E[0], S[1] - E[1], S[2] - E[2]));
  }
  return worst;
}

TEST_F(EdgeCurves3dTest, DeletingEveryEdgeCurve)
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  for (nu_face* face : nu_ring::members(shell->face)) EXPECT_EQ(NUI_deleteAll3dBoundaries(face), 0);
  for (nu_tedge* te : tedgesOf(shell)) EXPECT_EQ(nu_edge_of_te(te), nullptr);
  // A null face gives 1 here, whereas NUI_updateNull3dBoundaries accepts one and returns 0.
  EXPECT_EQ(NUI_deleteAll3dBoundaries(nullptr), 1);
  nurbs_test::dropObject(shell);
}

TEST_F(EdgeCurves3dTest, DomainSidesGiveExactPiecesOfTheSurfaceEdges)
{
  for (const nurbs_test::SurfaceFixture& f : {nurbs_test::makeSurface("bicubic patch", 3, 3, 3, 0,
                                                                        nurbs_test::clamped(3, {}, 0, 1),
                                                                        nurbs_test::clamped(3, {}, 0, 2)),
                                               nurbs_test::makeSurface("rational multi-span", 2, 3, 3, 1,
                                                                        nurbs_test::clamped(2, {0.5, 1.5}, 0, 2),
                                                                        nurbs_test::clamped(3, {1}, 0, 3)),
                                               nurbs_test::cylinder()}) {
    nu_face* face = bareNaturalFace(nurbs_test::buildSurface(f));
    for (nu_tedge* te : tedgesOf(face)) te->e_tol = 0.5;  // to be set to 0
    EXPECT_EQ(NUI_update3dBoundaries(face), 0) << f.name;
    for (nu_tedge* te : tedgesOf(face)) {
      EXPECT_NE(nu_edge_of_te(te), nullptr) << f.name;
      // A tedge without a curve of its own uses its twin's, so the tolerance is checked only on
      // the side that holds the curve.
      if (te->edge) {
        EXPECT_EQ(te->e_tol, 0.0) << f.name;
      }
    }
    // Exact: the edge at t is the surface at the pedge at t (-t reversed).
    EXPECT_GE(nurbs_test::maxPedgeEdgeGap(face, 33), 0) << f.name;
    // A negative gap would pass this bound, which is why the sign is checked first.
    EXPECT_LT(nurbs_test::maxPedgeEdgeGap(face, 33), 1e-10) << f.name;
    nurbs_test::dropObject(face);
  }
}

TEST_F(EdgeCurves3dTest, InnerEdgesArePushedForwardWithinTheTolerance)
{
  nu_surface* srf = nurbs_test::buildSurface(
      nurbs_test::makeSurface("patch", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 4), nurbs_test::clamped(3, {}, 0, 4)));
  nu_boundary* outer = nurbs_test::polygonBoundary(srf, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0);
  // The triangle runs clockwise, against the outer square, and lies strictly inside the domain, so
  // none of its sides is a piece of a surface edge.
  nu_boundary* hole = nurbs_test::polygonBoundary(srf, {{1, 1}, {1, 3}, {3, 2}}, 1);
  nu_ring::appendToRing(outer, hole);
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, outer);
  EXPECT_EQ(NUI_deleteAll3dBoundaries(face), 0);
  const double tolerances[] = {0.0, 1e-4, 1.0};  // below, inside and above [NU_tol_dist, T]
  int k = 0;
  // The triangle has three sides, one for each tolerance.
  for (nu_tedge* te : nu_ring::members(hole->te0)) te->e_tol = tolerances[k++];
  double fit = 0;
  NUI_getFittingTolerance(&fit);
  EXPECT_EQ(NUI_update3dBoundaries(face), 0);
  // The request 0 is raised to NU_tol_dist, 1e-4 is kept, and 1.0 is lowered to the fitting
  // tolerance.
  const double expected[] = {NU_tol_dist, 1e-4, fit};
  k = 0;
  for (nu_tedge* te : nu_ring::members(hole->te0)) {
    EXPECT_EQ(te->e_tol, expected[k]) << k;
    EXPECT_LE(largestDistanceToEdge(face, te), 2 * expected[k]) << k;
    ++k;
  }
  // The outer square follows the domain [0, 4] × [0, 4], so its edges are exact even though the
  // hole's are fitted.
  for (nu_tedge* te : nu_ring::members(outer->te0)) EXPECT_EQ(te->e_tol, 0.0);
  nurbs_test::dropObject(face);
}

TEST_F(EdgeCurves3dTest, MissingCurvesOnlyAreMade)
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  std::map<nu_tedge*, nu_ob*> before;
  // Tedges that rely on their twin are recorded with null, so the later comparison also catches a
  // curve added where none was needed.
  for (nu_tedge* te : tedgesOf(shell)) before[te] = te->edge;
  // One outer edge and the shared edge lose their curves.
  nu_tedge* lone = tedgesOf(shell).front();
  nu_tedge* shared = nullptr;
  for (nu_tedge* te : tedgesOf(shell))
    if (te->edge && te->twin) shared = te;
  ASSERT_NE(shared, nullptr);
  nu_delete(&lone->edge);
  nu_delete(&shared->edge);
  // The faces are updated in turn; once the first has made the shared curve, the second must find
  // it through the twin and not make another.
  for (nu_face* face : nu_ring::members(shell->face)) EXPECT_EQ(NUI_updateNull3dBoundaries(face), 0);
  for (nu_tedge* te : tedgesOf(shell)) {
    if (te == lone || te == shared || te == shared->twin) continue;
    EXPECT_EQ(te->edge, before[te]);
  }
  EXPECT_NE(lone->edge, nullptr);
  // The shared edge's curve went to the twin of whichever side made it.
  EXPECT_NE(nu_edge_of_te(shared), nullptr);
  EXPECT_TRUE(shared->edge == nullptr || shared->twin->edge == nullptr);
  for (nu_face* face : nu_ring::members(shell->face)) EXPECT_LT(nurbs_test::maxPedgeEdgeGap(face, 17), 1e-10);
  EXPECT_EQ(NUI_updateNull3dBoundaries(nullptr), 0);
  nurbs_test::dropObject(shell);
}

}  // namespace
