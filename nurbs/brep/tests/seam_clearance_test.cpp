// Seams of faces closed on themselves moved off the other shell: the ball
// at a corner of the unit box whose seam meridian lies in a box face.
#include "nurbs/brep/seam_clearance.h"

#include "nurbs/brep/point_classification.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/solid_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SeamClearanceTest = nurbs_test::KernelTest;

// The smallest distance from the other shell of 16 points along the seam
// line of direction dir, and the largest miss of |P - c| = r over a grid
// of the face's surface.
struct Seam {
  double nearest;
  double offSphere;
};

Seam measure(nu_shell* ball, nu_shell* other, nurbs_test::Point c, double r, int dir)
{
  nu_surface* srf = ball->face->srf;
  const nu_srf_box d = nu_srf_domain(srf);
  Seam m{1e9, 0};
  for (int k = 0; k < 16; ++k) {
    const double t = (k + 0.5) / 16;
    double P[4] = {};
    if (dir == 0) nu_eval2_0(d.u0, d.v0 + t * (d.v1 - d.v0), O(srf), P);
    else nu_eval2_0(d.u0 + t * (d.u1 - d.u0), d.v0, O(srf), P);
    double dist = -1;
    nu_cls_pt_sh(other, P, nullptr, nullptr, nullptr, &dist);
    m.nearest = std::min(m.nearest, dist);
  }
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      double P[4] = {};
      nu_eval2_0(d.u0 + i / 8.0 * (d.u1 - d.u0), d.v0 + j / 8.0 * (d.v1 - d.v0), O(srf), P);
      const double R = std::sqrt((P[0] - c[0]) * (P[0] - c[0]) + (P[1] - c[1]) * (P[1] - c[1]) + (P[2] - c[2]) * (P[2] - c[2]));
      m.offSphere = std::max(m.offSphere, std::fabs(R - r));
    }
  return m;
}

// The closed direction of the ball's surface (0 u, 1 v).
int closedDirection(nu_shell* ball) { return ball->face->srf->formu > 0 ? 0 : 1; }

TEST_F(SeamClearanceTest, ASeamInABoxFaceMovesOffIt)
{
  // The ball at the corner (0, 1, 0): its seam meridian lies in the face
  // z = 0 of the box, inside it.
  nu_shell* box = nurbs_test::unitBoxShell();
  nu_ob* ballOb = nurbs_test::sphereSolid({0, 1, 0}, 0.5);
  nu_shell* ball = as<nu_shell>(ballOb);
  nu_face* face = ball->face;
  const int dir = closedDirection(ball);
  ASSERT_LT(measure(ball, box, {0, 1, 0}, 0.5, dir).nearest, 1e-9);
  EXPECT_EQ(nu_sh_clear_seam(ball, box, 1e-6), 1);
  EXPECT_EQ(ball->face, face);
  EXPECT_EQ(face->next, face);
  const Seam after = measure(ball, box, {0, 1, 0}, 0.5, dir);
  // The seam's ends stay at the poles, one of them on a box edge: the
  // samples nearest it lie 0.5 sin(pi / 32) from the box.
  EXPECT_GT(after.nearest, 0.04);
  EXPECT_LT(after.offSphere, 1e-12);
  // Still a sphere the closed-form intersections know, and a face that
  // bounds the ball alone: every tedge twinned within it or at a pole.
  EXPECT_EQ(nu_get_srf_type(face->srf), NU_SPHERE);
  for (nu_boundary* b : nu_ring::members(face->ob)) {
    EXPECT_EQ(b->owner, face);
    for (nu_tedge* te : nu_ring::members(b->te0))
      if (te->twin) {
        EXPECT_EQ(nu_face_of_te(te->twin), face);
      }
  }
  // Once off, it stays where it is.
  EXPECT_EQ(nu_sh_clear_seam(ball, box, 1e-6), 0);
  nu_delete(&ballOb);
  nu_ob* boxOb = O(box);
  nu_delete(&boxOb);
}

TEST_F(SeamClearanceTest, OtherShellsAndSeamsOffTheOtherShellAreLeftAlone)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  // At the corner (1, 1, 1) the seam meridian lies in the plane z = 1 but
  // beyond the box face (y > 1): nothing to move.
  nu_ob* ballOb = nurbs_test::sphereSolid({1, 1, 1}, 0.5);
  nu_shell* ball = as<nu_shell>(ballOb);
  nu_surface* srf = ball->face->srf;
  EXPECT_EQ(nu_sh_clear_seam(ball, box, 1e-6), 0);
  EXPECT_EQ(ball->face->srf, srf);
  // A shell of several faces (the box) and null arguments.
  EXPECT_EQ(nu_sh_clear_seam(box, ball, 1e-6), 0);
  EXPECT_EQ(nu_sh_clear_seam(nullptr, box, 1e-6), 0);
  EXPECT_EQ(nu_sh_clear_seam(ball, nullptr, 1e-6), 0);
  nu_delete(&ballOb);
  nu_ob* boxOb = O(box);
  nu_delete(&boxOb);
}

}  // namespace
