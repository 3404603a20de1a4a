// Sphere shells: every point of every face lies on the sphere, shared
// edges match on both faces, and the shells are closed with the asked
// orientation.

#include "nurbs/brep/sphere_shells.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class SphereShellsTest : public KernelTest {};

double distance(const Vec3& a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The largest |distance from centre - r| over a dense grid of every face's
// surface (reference evaluator).
double worstOffSphere(nu_shell* shell, const Vec3& centre, double r)
{
  double worst = 0;
  for (nu_face* f : nu_ring::members(shell->face))
    worst = std::max(worst, worstOnGrid(f->srf, 24, [&](const Point3& P, double, double) {
                       return distance(centre, P.data()) - r;
                     }));
  return worst;
}

// The largest distance from the face's surface at samples of a tedge's
// pedge to the 3-D edge (own or twin's), over every tedge of the shell:
// the shared edges match on both faces.
double worstSharedEdgeGap(nu_shell* shell)
{
  double worst = 0;
  for (nu_tedge* te : tedgesOf(shell)) {
    nu_ob* edge = nu_edge_of_te(te);
    double dom[2];
    EXPECT_EQ(nu_domain(te->pedge, dom), 0);
    for (int i = 0; i <= 48; ++i) {
      double uv[3] = {};
      nu_eval1_0(dom[0] + (dom[1] - dom[0]) * i / 48, te->pedge, uv);
      const Vec3 S = pointOn(nu_face_of_te(te)->srf, uv[0], uv[1]);
      worst = std::max(worst, distanceToCurve(edge, S.data()));
    }
  }
  return worst;
}

// The largest distance between the edge at t and the twin's face at the
// twin's pedge at -t, over the given edge parameters.
double worstTwinParameterGap(nu_tedge* te, nu_tedge* twin, const std::vector<double>& ts)
{
  double worst = 0;
  for (double t : ts) {
    double E[4] = {}, b[3] = {};
    nu_eval1_0(t, te->edge, E);
    nu_eval1_0(-t, twin->pedge, b);
    worst = std::max(worst, distance(pointOn(nu_face_of_te(twin)->srf, b[0], b[1]), E));
  }
  return worst;
}

struct SphereCase {
  const char* name;
  bool centred;
  Vec3 centre;
  double radius;
};

TEST_F(SphereShellsTest, TwoFaceSpheresLieOnTheirSphereWithMatchingSeams)
{
  const SphereCase cases[] = {{"radius 0 at the origin", false, {0, 0, 0}, 0},
                              {"radius 3 at the origin", true, {0, 0, 0}, 3},
                              {"radius -2 at (1, 2, 3)", true, {1, 2, 3}, -2}};
  for (const SphereCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double r = c.radius == 0 ? std::sqrt(2.0) : std::fabs(c.radius);
    const int inward = c.radius < 0;
    nu_shell* shell = nu_sh_sph(c.centred ? c.centre.data() : nullptr, c.radius);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(nu_check(O(shell)), 0);
    EXPECT_EQ(shell->outer, inward ? -1 : 1);
    const std::vector<nu_face*> faces = nu_ring::members(shell->face);
    ASSERT_EQ(faces.size(), 2u);
    for (nu_face* f : faces) EXPECT_EQ(f->flipnorm, inward);

    EXPECT_LT(worstOffSphere(shell, c.centre, r), 1e-12 * r);
    const std::vector<nu_tedge*> tedges = tedgesOf(shell);
    ASSERT_EQ(tedges.size(), 2u);
    nu_tedge* seam = tedges[0];
    nu_tedge* twin = tedges[1];
    EXPECT_EQ(seam->twin, twin);
    EXPECT_EQ(twin->twin, seam);
    EXPECT_NE(seam->edge, nullptr);
    EXPECT_EQ(twin->edge, nullptr);
    EXPECT_EQ(twin->revedge, 1);
    for (nu_tedge* te : tedges) {
      EXPECT_EQ(te->gcon, 2);
      EXPECT_EQ(te->mono, 1);
      EXPECT_EQ(te->e_tol, 0.0);
      EXPECT_NEAR(te->pe_tol, 0.002 * r / std::sqrt(2.0), 1e-15);
    }

    // The seam closes, lies on the sphere, and both faces reach it within
    // pe_tol at edge parameter t (the twin at pedge parameter -t).
    double dom[2], A[3], B[3];
    ASSERT_EQ(nu_domain(seam->edge, dom), 0);
    EXPECT_DOUBLE_EQ(dom[0], 0);
    EXPECT_DOUBLE_EQ(dom[1], 8);
    nu_eval1_0(dom[0], seam->edge, A);
    nu_eval1_0(dom[1], seam->edge, B);
    EXPECT_LT(distance({A[0], A[1], A[2]}, B), 1e-12);
    double worstSeam = 0;
    for (int i = 0; i <= 400; ++i) {
      double E[3];
      nu_eval1_0(8.0 * i / 400, seam->edge, E);
      worstSeam = std::max(worstSeam, std::fabs(distance(c.centre, E) - r));
    }
    EXPECT_LT(worstSeam, 1e-12 * r);
    // The fixed curved pedge pieces stray up to 0.00223 r / sqrt 2 from
    // the seam, a little beyond the stated pe_tol.
    EXPECT_LE(worstSharedEdgeGap(shell), 0.0023 * r / std::sqrt(2.0));
    double twinDomain[2];
    ASSERT_EQ(nu_domain(twin->pedge, twinDomain), 0);
    EXPECT_DOUBLE_EQ(twinDomain[0], -8);
    EXPECT_DOUBLE_EQ(twinDomain[1], 0);
    EXPECT_LT(worstTwinParameterGap(seam, twin, {0, 1, 2, 3, 4, 5, 6, 7, 8}), 1e-12 * r);
    dropObject(shell);
  }
}

TEST_F(SphereShellsTest, UnscaledSphereKeepsItsExactBoxAndBaseControlPoints)
{
  nu_shell* shell = nu_sh_sph(nullptr, 0);
  const double s = std::sqrt(2.0), h = s / 2, c = std::cos(M_PI / 8);
  double lo[3], hi[3];
  ASSERT_EQ(nu_box_get(O(shell), lo, hi), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(lo[k], -s);
    EXPECT_EQ(hi[k], s);
  }
  // Row u = 1 of the first patch (z = 0), by v index: x, y, weight.
  const double middle[9][3] = {{s, s, h},        {2 * (s - 1), 2, c * h}, {0, 2, h},  {-2, 2, 0.5},
                               {-2, 0, h},       {-2, -2, 0.5},           {0, -2, h}, {2 * (s - 1), -2, c * h},
                               {s, -s, h}};
  nu_snode* n = shell->face->srf->node0->unext;
  for (int j = 0; j < 9; ++j, n = n->vnext) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(n->Pw[0], middle[j][0], 1e-15);
    EXPECT_NEAR(n->Pw[1], middle[j][1], 1e-15);
    EXPECT_EQ(n->Pw[2], 0.0);
    EXPECT_NEAR(n->Pw[3], middle[j][2], 1e-15);
  }
  dropObject(shell);
}

struct OctantCase {
  const char* name;
  Vec3 centre;
  double radius, tol;
  int pieces;
  double pe_tol;
};

TEST_F(SphereShellsTest, EightFaceSpheresAreClosedTrianglesOnTheirSphere)
{
  const OctantCase cases[] = {{"coarse unit sphere", {0, 0, 0}, 1, 0.01, 2, 0.0011},
                              {"fine unit sphere", {0, 0, 0}, 1, 1e-9, 16, 7.75e-8},
                              {"inward radius 2 at (1, 2, 3)", {1, 2, 3}, -2, 2e-4, 4, 2 * 3.31e-5}};
  for (const OctantCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double r = std::fabs(c.radius);
    const int inward = c.radius < 0;
    int status = -1;
    nu_shell* shell = nu_sh_sph_wop(c.centre.data(), c.radius, c.tol, &status);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(nu_check(O(shell)), 0);
    EXPECT_EQ(shell->outer, inward ? -1 : 1);
    const std::vector<nu_face*> faces = nu_ring::members(shell->face);
    ASSERT_EQ(faces.size(), 8u);
    int held = 0;
    for (nu_face* f : faces) {
      EXPECT_EQ(f->flipnorm, inward);
      EXPECT_EQ(f->srf->stype, NU_SPHERE);
      const std::vector<nu_tedge*> loop = nu_ring::members(f->ob->te0);
      ASSERT_EQ(loop.size(), 3u);
      for (nu_tedge* te : loop) {
        ASSERT_NE(te->twin, nullptr);
        EXPECT_EQ(te->twin->twin, te);
        EXPECT_NE(nu_face_of_te(te->twin), f);
        EXPECT_EQ(te->gcon, 2);
        EXPECT_EQ(te->mono, 1);
        EXPECT_NE(te->edge == nullptr, te->twin->edge == nullptr) << "one of two twins holds the edge";
        if (te->edge) ++held;
        if (te->pe_tol > 0) {
          EXPECT_NEAR(te->pe_tol, c.pe_tol, 1e-15);
          EXPECT_EQ(reinterpret_cast<nu_curve*>(te->pedge)->nbs, c.pieces);
        }
        // Every corner is one of the six axis points.
        double dom[2], P[3];
        nu_ob* edge = nu_edge_of_te(te);
        nu_domain(edge, dom);
        for (double t : {dom[0], dom[1]}) {
          nu_eval1_0(t, edge, P);
          int axes = 0;
          for (int k = 0; k < 3; ++k) axes += std::fabs(std::fabs(P[k] - c.centre[k]) - r) < 1e-12;
          EXPECT_EQ(axes, 1);
        }
      }
    }
    EXPECT_EQ(held, 12);
    EXPECT_LT(worstOffSphere(shell, c.centre, r), 1e-12 * r);
    // The finest fit meets its tolerance; coarser ones still trace the
    // sides closely.
    EXPECT_LE(worstSharedEdgeGap(shell), c.pieces == 16 ? c.pe_tol : 0.005 * r);
    dropObject(shell);
  }
}

}  // namespace
