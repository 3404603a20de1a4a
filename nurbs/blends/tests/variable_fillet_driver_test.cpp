// Variable-fillet driver: the surface/surface entry between perpendicular
// planes, a contact that runs off its face ending the fillet at the last
// solvable section, the distinct status of a failed fit, and the
// densification rules.

#include "nurbs/blends/variable_fillet_densify.h"
#include "nurbs/blends/variable_fillet_driver.h"
#include "nurbs/blends/variable_fillet_sections.h"
#include "nurbs/blends/tests/variable_fillet_fixtures.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class VariableFilletDriverTest : public KernelTest {};

// Samples of the fillet surface: on the ball's envelope about the line
// y = z = r, with the v = 0 edge on the floor and the v = 1 edge on the
// wall; returns the largest x reached.
double expectCornerFillet(nu_ob* s, double r, double tol)
{
  double d[4];
  EXPECT_EQ(nu_domain(s, d), 0);
  double xmax = -1e300;
  for (int i = 0; i <= 16; ++i)
    for (int j = 0; j <= 4; ++j) {
      double P[3];
      EXPECT_GE(nu_eval2_0(d[0] + (d[2] - d[0]) * i / 16, d[1] + (d[3] - d[1]) * j / 4, s, P), 0);
      EXPECT_NEAR(std::hypot(P[1] - r, P[2] - r), r, tol);
      xmax = std::max(xmax, P[0]);
      if (j == 0) {
        EXPECT_NEAR(P[2], 0, tol);
      }
      if (j == 4) {
        EXPECT_NEAR(P[1], 0, tol);
      }
    }
  return xmax;
}

// What a fillet call hands back, released at the end of the test.
struct Outputs {
  nu_ob* s = nullptr;
  wq_vfi_rail_rec* ra = nullptr;
  wq_vfi_rail_rec* rb = nullptr;
  ~Outputs()
  {
    nu_delete(&s);
    wq_vfi_db_rail_loop(&ra);
    wq_vfi_db_rail_loop(&rb);
  }
};

TEST_F(VariableFilletDriverTest, PerpendicularPlanesWithOneRadiusGiveTheRoundCorner)
{
  for (int method : {1, 0}) {
    SCOPED_TRACE(method);
    nu_surface* floor = floorPlane();
    nu_surface* wall = wallPlane();
    Outputs o;
    EXPECT_EQ(wq_vfi_srf_srf(O(floor), 1, O(wall), -1, 0.5, 0.5, 0, method, 1e-4, 0.01, 0, &o.s, &o.ra, &o.rb), 0);
    ASSERT_TRUE(o.s);
    // The least-squares fit replaces each quarter circle by a cubic, which
    // bulges out by 2.7e-4 of the radius.
    expectCornerFillet(o.s, 0.5, method == 1 ? 1e-4 : 1e-4 + 2.8e-4 * 0.5);
    drop(floor);
    drop(wall);
  }
}

// The floor face covers x in [x0, x1] (by default it ends at x = 3) while
// the spine runs along x from 0 to 4.
struct ShortFloor {
  nu_face* floor;
  nu_curve* law;
  wq_vfi_ve* head;
  explicit ShortFloor(double r, double x0 = 0, double x1 = 3)
      : floor(wholeFace(floorPlane(), x0, x1)),
        law(radiusLaw(0, 4, r, r)),
        head(wq_vfi_ve_bld(nullptr, O(floor), O(wallPlane()), 1, -1, line3({0, 0, 0}, {4, 0, 0}, 0, 4), nullptr,
                           nullptr))
  {
  }
  ~ShortFloor()
  {
    nu_db_crv(&law);
    wq_vfi_db_ve_loop(&head, 1);
  }
};

double railEnd(wq_vfi_rail_rec* rail, int end)
{
  double d[2] = {};
  EXPECT_EQ(nu_domain(O(rail->edge), d), 0);
  return d[end];
}

TEST_F(VariableFilletDriverTest, ContactRunningOffItsFaceEndsTheFilletThere)
{
  ShortFloor f(0.5);
  Outputs o;
  ASSERT_EQ(wq_vfi(f.head, O(f.law), 0, 0, 1, 1e-4, 0.01, 0, &o.s, &o.ra, &o.rb), 0);
  ASSERT_TRUE(o.s);
  EXPECT_EQ(nu_id_object(o.s), NU_SURFACE_ID);  // not extended, so not trimmed
  double d[4];
  nu_domain(o.s, d);
  EXPECT_NEAR(d[0], 0, 1e-9);
  EXPECT_NEAR(d[2], 3, 1e-5);
  EXPECT_NEAR(expectCornerFillet(o.s, 0.5, 1e-4), 3, 1e-5);
  // A one-span spine under Hermite patches: the two end sections alone.
  EXPECT_EQ(reinterpret_cast<nu_surface*>(o.s)->nu, 1);
  // Just beyond the end no ball touches the floor face.
  wq_vfi_xse x{};
  EXPECT_EQ(wq_vfi_xse_calc_u(f.head, O(f.law), d[2] + 1e-4, &x), 0);

  // One rail on each side, following the contacts.
  ASSERT_TRUE(o.ra);
  ASSERT_TRUE(o.rb);
  EXPECT_EQ(o.ra->next, o.ra);
  EXPECT_EQ(o.ra->obj, f.head->obj_a);
  EXPECT_EQ(o.rb->obj, f.head->obj_b);
  for (wq_vfi_rail_rec* r : {o.ra, o.rb}) {
    EXPECT_NEAR(railEnd(r, 0), 0, 1e-5);
    EXPECT_NEAR(railEnd(r, 1), 3, 1e-5);
    double P[3];
    nu_eval1_0(1.5, O(r->edge), P);
    EXPECT_NEAR(P[0], 1.5, 1e-4);
    EXPECT_NEAR(r == o.ra ? P[1] : P[2], 0.5, 1e-4);  // the contact's distance from the corner line
  }
}

TEST_F(VariableFilletDriverTest, ExtendedEndIsTrimmedBackToTheRails)
{
  // The floor stops short of the spine at one end; that end is extended by
  // a plane tangent to the floor at its edge and trimmed back.
  struct Case {
    int extend_start, extend_end;
    double x0, x1;
  } cases[] = {{0, 1, 0, 3}, {1, 0, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extend_start);
    ShortFloor f(0.5, c.x0, c.x1);
    Outputs o;
    ASSERT_EQ(wq_vfi(f.head, O(f.law), c.extend_start, c.extend_end, 1, 1e-4, 0.01, 0, &o.s, &o.ra, &o.rb), 0);
    ASSERT_EQ(nu_id_object(o.s), NU_FACE_ID);
    nu_face* face = reinterpret_cast<nu_face*>(o.s);
    double d[4];
    nu_domain(O(face->srf), d);
    // The surface runs on over the tangent plane.
    if (c.extend_end) {
      EXPECT_GT(d[2], c.x1 + 1);
    } else {
      EXPECT_LT(d[0], c.x0 - 1);
    }
    // The floor rail spans the floor, and the face's side-A edge runs
    // along it at v = vmin.
    ASSERT_TRUE(o.ra);
    EXPECT_NEAR(railEnd(o.ra, 0), c.x0, 1e-5);
    EXPECT_NEAR(railEnd(o.ra, 1), c.x1, 1e-5);
    nu_tedge* sideA = face->ob->te0;
    double pd[2], Q0[2], Q1[2];
    nu_domain(sideA->pedge, pd);
    nu_eval1_0(pd[0], sideA->pedge, Q0);
    nu_eval1_0(pd[1], sideA->pedge, Q1);
    EXPECT_NEAR(Q0[0], c.x0, 1e-5);
    EXPECT_NEAR(Q1[0], c.x1, 1e-5);
    EXPECT_NEAR(Q0[1], d[1], 1e-9);
    EXPECT_NEAR(Q1[1], d[1], 1e-9);
  }
}

TEST_F(VariableFilletDriverTest, ExtraSectionsOneRadiusBeyondTheSpine)
{
  // Both contacts stay well inside their faces at the spine's ends, so the
  // fillet runs on by one radius at each end, without tangent planes.
  ShortFloor f(0.5, -2, 6);
  Outputs o;
  ASSERT_EQ(wq_vfi(f.head, O(f.law), 0, 2, 1, 1e-4, 0.01, 0, &o.s, &o.ra, &o.rb), 0);
  ASSERT_EQ(nu_id_object(o.s), NU_SURFACE_ID);
  double d[4];
  nu_domain(o.s, d);
  EXPECT_NEAR(d[0], -0.5, 1e-9);
  EXPECT_NEAR(d[2], 4.5, 1e-9);
  expectCornerFillet(o.s, 0.5, 1e-4);
}

TEST_F(VariableFilletDriverTest, FailedFitIsReportedApartFromMissingSections)
{
  ShortFloor f(0.5);
  Outputs o;
  // No patch can meet a negative angle bound.
  EXPECT_EQ(wq_vfi(f.head, O(f.law), 0, 0, 1, 1e-4, -1, 0, &o.s, &o.ra, &o.rb), WQ_VFI_FIT_FAILED);
  EXPECT_EQ(o.s, nullptr);
  EXPECT_EQ(o.ra, nullptr);
  EXPECT_EQ(o.rb, nullptr);

  // Parallel planes: no cross-section at all.
  nu_surface* roof = planeSurface({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, -1, 5, -1, 4);
  nu_curve* law = radiusLaw(0, 1, 0.5, 0.5);
  wq_vfi_ve* head = wq_vfi_ve_bld(nullptr, O(floorPlane()), O(roof), 1, -1, line3({0, 1, 0.5}, {4, 1, 0.5}, 0, 1),
                                  nullptr, nullptr);
  EXPECT_EQ(wq_vfi(head, O(law), 0, 0, 1, 1e-4, 0.01, 0, &o.s, &o.ra, &o.rb), -1);
  EXPECT_EQ(o.s, nullptr);
  nu_db_crv(&law);
  wq_vfi_db_ve_loop(&head, 1);
}

std::vector<double> sectionParameters(wq_vfi_xse* head)
{
  std::vector<double> out;
  for (wq_vfi_xse* s = head; s;) {
    out.push_back(s->u);
    s = s->next;
    if (s == head) break;
  }
  return out;
}

TEST_F(VariableFilletDriverTest, DensificationRules)
{
  struct Case {
    int rule, n;
    std::vector<double> before, after;
  } cases[] = {
      {1, 4, {0, 4}, {0, 1, 2, 3, 4}},
      {1, 4, {0, 2, 4}, {0, 1, 2, 3, 4}},  // a parameter on an existing section is dropped
      {3, 4, {0, 1, 4}, {0, 0.5, 1, 1.75, 2.5, 3.25, 4}},
      {2, 5, {0, 4}, {0, 4}},  // the corner's sections run straight: nothing to refine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    nu_curve* law = radiusLaw(0, 4, 0.5, 0.5);
    wq_vfi_ve* head = wq_vfi_ve_bld(nullptr, O(floorPlane()), O(wallPlane()), 1, -1,
                                    line3({0, 0, 0}, {4, 0, 0}, 0, 4), nullptr, nullptr);
    wq_vfi_xse* list = nullptr;
    wq_vfi_xse* last = nullptr;
    for (double u : c.before) {
      wq_vfi_xse x{};
      ASSERT_EQ(wq_vfi_xse_calc_u(head, O(law), u, &x), 1);
      last = wq_vfi_bld_xse_from_xse(last, &x);
      if (!list) list = last;
    }
    int count = static_cast<int>(c.before.size());
    const int added = wq_vfi_xse_densify(head, O(law), &count, &list, c.rule, 1e-6, c.n);
    EXPECT_EQ(added, static_cast<int>(c.after.size() - c.before.size()));
    EXPECT_EQ(count, static_cast<int>(c.after.size()));
    const std::vector<double> got = sectionParameters(list);
    ASSERT_EQ(got.size(), c.after.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.after[k], 1e-12);
    wq_vfi_db_xse_loop(&list);
    nu_db_crv(&law);
    wq_vfi_db_ve_loop(&head, 1);
  }
}

// The radius rises from 0.2 to 1 and falls back along a spine on [0, 1]:
// the centers bend, and the adaptive rule refines until every interval's
// middle lies on the chords of its ends.
TEST_F(VariableFilletDriverTest, AdaptiveRuleRefinesWhereTheSectionsBend)
{
  const double P[3] = {0.2, 1.8, 0.2}, K[4] = {0, 0, 1, 1};
  nu_curve* law = nu_crv_bs(nu_bs_data(1, 0, 2, 1, 0, 0, P, K));
  wq_vfi_ve* head = wq_vfi_ve_bld(nullptr, O(floorPlane()), O(wallPlane()), 1, -1, line3({0, 0, 0}, {4, 0, 0}, 0, 1),
                                  nullptr, nullptr);
  wq_vfi_xse* list = nullptr;
  for (double u : {0.0, 1.0}) {
    wq_vfi_xse x{};
    ASSERT_EQ(wq_vfi_xse_calc_u(head, O(law), u, &x), 1);
    wq_vfi_xse* made = wq_vfi_bld_xse_from_xse(list ? list->prev : nullptr, &x);
    if (!list) list = made;
  }
  int count = 2;
  const double tol = 0.01;
  EXPECT_GT(wq_vfi_xse_densify(head, O(law), &count, &list, 2, tol, 5), 0);
  const std::vector<double> us = sectionParameters(list);
  ASSERT_EQ(static_cast<int>(us.size()), count);
  for (std::size_t k = 0; k + 1 < us.size(); ++k) {
    ASSERT_LT(us[k], us[k + 1]);
    wq_vfi_xse a{}, b{}, m{};
    ASSERT_EQ(wq_vfi_xse_calc_u(head, O(law), us[k], &a), 1);
    ASSERT_EQ(wq_vfi_xse_calc_u(head, O(law), us[k + 1], &b), 1);
    ASSERT_EQ(wq_vfi_xse_calc_u(head, O(law), 0.5 * (us[k] + us[k + 1]), &m), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.center[i], 0.5 * (a.center[i] + b.center[i]), tol);
  }
  wq_vfi_db_xse_loop(&list);
  nu_db_crv(&law);
  wq_vfi_db_ve_loop(&head, 1);
}

// The outside of the cylinder of radius 1 about z and the plane z = 1: the
// fillet runs once round, its first and last sections coincide, so it is
// neither extended nor trimmed although its contacts start on the seam.
TEST_F(VariableFilletDriverTest, ClosedFilletIsNotExtended)
{
  nu_face* wall = cylinderFace();
  nu_surface* floor = planeSurface({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, -3, 3, -3, 3);
  const double r = 0.3;
  Outputs o;
  EXPECT_EQ(wq_vfi_srf_srf(O(wall), 1, O(floor), 1, r, r, 1, 1, 1e-4, 0.01, 0, &o.s, &o.ra, &o.rb), 0);
  ASSERT_TRUE(o.s);
  EXPECT_EQ(nu_id_object(o.s), NU_SURFACE_ID);
  double d[4];
  nu_domain(o.s, d);
  for (int i = 0; i <= 24; ++i)
    for (int j = 0; j <= 4; ++j) {
      double P[3];
      ASSERT_GE(nu_eval2_0(d[0] + (d[2] - d[0]) * i / 24, d[1] + (d[3] - d[1]) * j / 4, o.s, P), 0);
      EXPECT_NEAR(std::hypot(std::hypot(P[0], P[1]) - (1 + r), P[2] - (1 + r)), r, 1e-4);
    }
  for (double v : {d[1], d[3]}) {
    double A[3], B[3];
    nu_eval2_0(d[0], v, o.s, A);
    nu_eval2_0(d[2], v, o.s, B);
    EXPECT_NEAR(std::hypot(A[0] - B[0], std::hypot(A[1] - B[1], A[2] - B[2])), 0, 1e-4);
  }
  dropObject(wall);
  drop(floor);
}

}  // namespace
