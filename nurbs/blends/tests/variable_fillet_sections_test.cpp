// Variable-fillet cross-sections: the ball between two planes sits at its
// radius from both in the spine's normal plane, side pairs are tried in
// turn when a contact leaves its face, parallel planes give nothing, the
// normal derivatives agree with difference quotients, and the scaled
// motions move the center at the asked speed.

#include "nurbs/blends/variable_fillet_sections.h"
#include "nurbs/blends/tests/variable_fillet_fixtures.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nurbs_test;

class VariableFilletSectionsTest : public KernelTest {};

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct Spine {
  nu_curve* law;
  wq_vfi_ve* head;
  ~Spine()
  {
    nu_db_crv(&law);
    wq_vfi_db_ve_loop(&head, 1);
  }
};

TEST_F(VariableFilletSectionsTest, BallBetweenPerpendicularPlanesSitsAtItsRadiusFromBoth)
{
  // Spines across the corner: along the meeting line, and tilted out of it
  // so that the normal plane is not perpendicular to the planes.
  struct Case {
    Vec3 a, b;
    double r0, r1;
  } cases[] = {{{0, 0, 0}, {4, 0, 0}, 0.5, 0.5},
               {{0, 0.2, 0.1}, {4, 0.6, 0.3}, 0.5, 0.5},
               {{0, 0, 0}, {4, 0, 0}, 0.3, 0.9}};
  for (const Case& c : cases) {
    Spine s{radiusLaw(0, 1, c.r0, c.r1), wq_vfi_ve_bld(nullptr, O(floorPlane()), O(wallPlane()), 1, -1,
                                                     line3(c.a, c.b, 0, 1), nullptr, nullptr)};
    for (double u : {0.0, 0.3, 0.75, 1.0}) {
      SCOPED_TRACE(u);
      wq_vfi_xse x{};
      ASSERT_EQ(wq_vfi_xse_calc_u(s.head, O(s.law), u, &x), 1);
      const double r = c.r0 + u * (c.r1 - c.r0);
      EXPECT_NEAR(x.r, r, 1e-12);
      EXPECT_NEAR(x.center[2], r, 1e-6);  // from the floor
      EXPECT_NEAR(x.center[1], r, 1e-6);  // from the wall
      double P[3], T[3];
      nu_eval1_1(u, O(s.head->spine), P, T);
      const double d[3] = {x.center[0] - P[0], x.center[1] - P[1], x.center[2] - P[2]};
      EXPECT_NEAR(dot3(d, T), 0, 1e-6);
      // The contacts are the feet of the center on the planes.
      EXPECT_NEAR(x.contact_a[2], 0, 1e-9);
      EXPECT_NEAR(x.contact_a[0], x.center[0], 1e-6);
      EXPECT_NEAR(x.contact_a[1], x.center[1], 1e-6);
      EXPECT_NEAR(x.contact_b[1], 0, 1e-9);
      EXPECT_NEAR(x.contact_b[2], x.center[2], 1e-6);
      EXPECT_GT(dot3(x.dcontact_a, T), 0);
      EXPECT_EQ(x.side_a, 1);
      EXPECT_EQ(x.side_b, -1);
    }
  }
}

TEST_F(VariableFilletSectionsTest, ContactOffItsFaceMovesToTheNextSegmentsObject)
{
  // The first segment's floor face ends at x = 1; the second's covers
  // x in [0.5, 4]. At x = 1.5 the first floor is far behind the contact.
  nu_face* shortFloor = wholeFace(floorPlane(), 0, 1);
  nu_face* longFloor = wholeFace(floorPlane(), 0.5, 4);
  nu_face* wall = wholeFace(wallPlane(), 0, 4);
  Spine s{radiusLaw(0, 4, 0.25, 0.25), wq_vfi_ve_bld(nullptr, O(shortFloor), O(wall), 1, -1,
                                                   line3({0, 0, 0}, {2, 0, 0}, 0, 2), nullptr, nullptr)};
  wq_vfi_ve_bld(s.head, O(longFloor), O(wall), 1, -1, line3({2, 0, 0}, {4, 0, 0}, 2, 4), nullptr, nullptr);
  wq_vfi_xse x{};
  ASSERT_EQ(wq_vfi_xse_calc_u(s.head, O(s.law), 1.5, &x), 1);
  EXPECT_EQ(x.obj_a, O(longFloor));
  EXPECT_EQ(x.obj_b, O(wall));
  EXPECT_NEAR(x.center[0], 1.5, 1e-6);
  ASSERT_EQ(wq_vfi_xse_calc_u(s.head, O(s.law), 0.5, &x), 1);
  EXPECT_EQ(x.obj_a, O(shortFloor));
}

TEST_F(VariableFilletSectionsTest, ContactOffEveryFaceGivesNoSection)
{
  nu_face* floor = wholeFace(floorPlane(), 0, 1);
  Spine s{radiusLaw(0, 4, 0.25, 0.25), wq_vfi_ve_bld(nullptr, O(floor), O(wallPlane()), 1, -1,
                                                   line3({0, 0, 0}, {4, 0, 0}, 0, 4), nullptr, nullptr)};
  wq_vfi_xse x{};
  EXPECT_EQ(wq_vfi_xse_calc_u(s.head, O(s.law), 3, &x), 0);
  EXPECT_EQ(wq_vfi_xse_calc_u(s.head, O(s.law), 0.5, &x), 1);
}

TEST_F(VariableFilletSectionsTest, ParallelPlanesGiveNoSection)
{
  nu_surface* roof = planeSurface({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, -1, 5, -1, 4);
  Spine s{radiusLaw(0, 1, 0.5, 0.5), wq_vfi_ve_bld(nullptr, O(floorPlane()), O(roof), 1, -1,
                                                 line3({0, 1, 0.5}, {4, 1, 0.5}, 0, 1), nullptr, nullptr)};
  wq_vfi_xse x{};
  EXPECT_EQ(wq_vfi_xse_calc_u(s.head, O(s.law), 0.5, &x), 0);
}

TEST_F(VariableFilletSectionsTest, BallStartingAtAPoleOfTheSphere)
{
  // The unit sphere (outward normals, poles at v = 0 and v = 2) and the
  // plane x = 0 (normal +x), the spine tangent to their meeting circle at
  // the north pole: the search starts on the collapsed edge.
  nu_surface* ball = buildSurface(sphere());
  nu_surface* plane = planeSurface({0, -2, -2}, {0, 1, 0}, {0, 0, 1}, 0, 4, 0, 4);
  const double r = 0.2;
  Spine s{radiusLaw(-1, 1, r, r), wq_vfi_ve_bld(nullptr, O(ball), O(plane), 1, 1, line3({0, -1, 1}, {0, 1, 1}, -1, 1),
                                             nullptr, nullptr)};
  wq_vfi_xse x{};
  ASSERT_EQ(wq_vfi_xse_calc_u(s.head, O(s.law), 0, &x), 1);
  EXPECT_NEAR(x.center[0], r, 1e-6);
  EXPECT_NEAR(x.center[1], 0, 1e-6);
  EXPECT_NEAR(x.center[2], std::sqrt(1 + 2 * r), 1e-6);
  EXPECT_NEAR(std::sqrt(dot3(x.contact_a, x.contact_a)), 1, 1e-6);
}

TEST_F(VariableFilletSectionsTest, NormalDerivativesMatchDifferenceQuotients)
{
  nu_surface* ball = buildSurface(sphere());
  const double u = 0.7, v = 0.6, h = 1e-5;
  for (int side : {1, -1}) {
    double n[3], nu[3], nv[3], np[3], nm[3];
    ASSERT_EQ(wq_srf_nrm_eval(ball, side, u, v, nullptr, nullptr, nullptr, n, nu, nv), 0);
    EXPECT_NEAR(dot3(n, n), 1, 1e-12);
    for (int dir = 0; dir < 2; ++dir) {
      const double* dn = dir == 0 ? nu : nv;
      wq_srf_nrm_eval(ball, side, u + (dir == 0 ? h : 0), v + (dir == 1 ? h : 0), nullptr, nullptr, nullptr, np,
                      nullptr, nullptr);
      wq_srf_nrm_eval(ball, side, u - (dir == 0 ? h : 0), v - (dir == 1 ? h : 0), nullptr, nullptr, nullptr, nm,
                      nullptr, nullptr);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(dn[k], (np[k] - nm[k]) / (2 * h), 1e-6);
    }
  }
  // On the unit sphere the outward normal is the point itself.
  double P[3], n[3];
  ASSERT_EQ(wq_srf_nrm_eval(ball, 1, u, v, P, nullptr, nullptr, n, nullptr, nullptr), 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(n[k]), std::fabs(P[k]), 1e-9);
  drop(ball);
}

TEST_F(VariableFilletSectionsTest, ScaledMotionsMoveTheCenterAtTheGivenSpeed)
{
  Spine s{radiusLaw(0, 4, 0.5, 1.0), wq_vfi_ve_bld(nullptr, O(floorPlane()), O(wallPlane()), 1, -1,
                                                 line3({0, 0, 0}, {4, 0, 0}, 0, 4), nullptr, nullptr)};
  wq_vfi_xse x{};
  ASSERT_EQ(wq_vfi_xse_calc_u(s.head, O(s.law), 2, &x), 1);
  ASSERT_EQ(wq_vfi_xse_set_derivs(&x, O(s.law), 3.0), 1);
  EXPECT_NEAR(x.dr, 0.125, 1e-12);
  EXPECT_NEAR(std::sqrt(dot3(x.dcenter, x.dcenter)), 3.0, 1e-9);
  // Along the corner the center moves forwards and away from the wall by dr
  // per unit of x.
  const double ux = x.dcenter[0];
  EXPECT_GT(ux, 0);
  EXPECT_NEAR(x.dcenter[1], 0.125 * ux, 1e-6);
  // The floor contact follows the center's shadow on the floor.
  EXPECT_NEAR(x.dcontact_a[1], 0.125 * x.dcontact_a[0], 1e-6);
  EXPECT_NEAR(x.dcontact_a[2], 0, 1e-9);
}

}  // namespace
