// Variable-fillet surface fitting: Hermite patches and the least-squares
// fit of the sections between two perpendicular planes lie on the rolling
// ball's envelope with their edges on the planes; extension ranges are
// merged on; an unreachable tolerance fails the Hermite fit.

#include "nurbs/blends/variable_fillet_fitting.h"
#include "nurbs/blends/variable_fillet_sections.h"
#include "nurbs/blends/tests/variable_fillet_fixtures.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nurbs_test;

class VariableFilletFittingTest : public KernelTest {};

// The corner of the floor and the wall with a spine along x over [0, 4]
// and sections at the given parameters.
struct Corner {
  nu_curve* law;
  wq_vfi_ve* head;
  wq_vfi_xse* sections = nullptr;
  Corner(double r0, double r1, std::vector<double> us)
      : law(radiusLaw(0, 4, r0, r1)),
        head(wq_vfi_ve_bld(nullptr, O(floorPlane()), O(wallPlane()), 1, -1, line3({0, 0, 0}, {4, 0, 0}, 0, 4),
                           nullptr, nullptr))
  {
    wq_vfi_xse* last = nullptr;
    for (double u : us) {
      wq_vfi_xse x{};
      EXPECT_EQ(wq_vfi_xse_calc_u(head, O(law), u, &x), 1) << u;
      last = wq_vfi_bld_xse_from_xse(last, &x);
      if (!sections) sections = last;
    }
  }
  ~Corner()
  {
    wq_vfi_db_xse_loop(&sections);
    nu_db_crv(&law);
    wq_vfi_db_ve_loop(&head, 1);
  }
  int count() const
  {
    int n = 0;
    for (wq_vfi_xse* s = sections; s; s = s->next) {
      ++n;
      if (s->next == sections) break;
    }
    return n;
  }
  wq_vfi_xse* at(int k) const
  {
    wq_vfi_xse* s = sections;
    while (k-- > 0) s = s->next;
    return s;
  }
};

// Largest distance of surface samples from the ball's envelope: the
// circle of radius r(x) about (x, r(x), r(x)) in the plane of constant x
// (exact for a constant radius), and from the planes along the edges.
void expectOnEnvelope(nu_surface* s, double r0, double r1, double tol)
{
  double d[4];
  ASSERT_EQ(nu_domain(O(s), d), 0);
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 6; ++j) {
      const double u = d[0] + (d[2] - d[0]) * i / 12, v = d[1] + (d[3] - d[1]) * j / 6;
      double P[3];
      ASSERT_GE(nu_eval2_0(u, v, O(s), P), 0);
      const double r = r0 + (r1 - r0) * P[0] / 4;
      if (r0 == r1) {
        EXPECT_NEAR(std::hypot(P[1] - r, P[2] - r), r, tol) << u << " " << v;
      }
      if (j == 0) {
        EXPECT_NEAR(P[2], 0, tol);
      }
      if (j == 6) {
        EXPECT_NEAR(P[1], 0, tol);
      }
    }
}

TEST_F(VariableFilletFittingTest, HermitePatchesOfAConstantRadiusCornerPassAtOnce)
{
  Corner c(0.5, 0.5, {0, 1, 2, 3, 4});
  int status = -9;
  nu_surface* s = wq_vfi_fit_srf(c.head, O(c.law), 5, 1, c.sections, c.sections, c.at(4), 1e-4, 0.01, 0, &status);
  ASSERT_TRUE(s);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c.count(), 5);  // no pair needed a middle section
  expectOnEnvelope(s, 0.5, 0.5, 1e-4);
  drop(s);
}

TEST_F(VariableFilletFittingTest, LeastSquaresFitOfTheSectionArcs)
{
  for (auto radii : {std::array<double, 2>{0.5, 0.5}, std::array<double, 2>{0.4, 0.8}}) {
    Corner c(radii[0], radii[1], {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4});
    int status = -9;
    nu_surface* s = wq_vfi_fit_srf(c.head, O(c.law), 9, 0, c.sections, c.sections, c.at(8), 1e-3, 0.01, 0, &status);
    ASSERT_TRUE(s);
    EXPECT_EQ(status, 0);
    double d[4];
    nu_domain(O(s), d);
    EXPECT_NEAR(d[0], 0, 1e-12);
    EXPECT_NEAR(d[2], 4, 1e-12);
    expectOnEnvelope(s, radii[0], radii[1], 1e-3);
    drop(s);
  }
}

TEST_F(VariableFilletFittingTest, ExtensionRangesAreMergedOnBothEnds)
{
  Corner c(0.5, 0.5, {-1, 0, 2, 4, 5});
  int status = -9;
  nu_surface* s = wq_vfi_fit_srf(c.head, O(c.law), 5, 1, c.sections, c.at(1), c.at(3), 1e-4, 0.01, 0, &status);
  ASSERT_TRUE(s);
  double d[4];
  nu_domain(O(s), d);
  EXPECT_NEAR(d[0], -1, 1e-12);
  EXPECT_NEAR(d[2], 5, 1e-12);
  expectOnEnvelope(s, 0.5, 0.5, 1e-4);
  drop(s);
}

TEST_F(VariableFilletFittingTest, UnreachableToleranceFailsTheHermiteFit)
{
  // A radius that changes along the spine bends the patches' edges off
  // the planes slightly; no patch meets a distance of 1e-15.
  Corner c(0.3, 0.9, {0, 4});
  int status = -9;
  EXPECT_EQ(wq_vfi_fit_srf(c.head, O(c.law), 2, 1, c.sections, c.sections, c.at(1), 1e-15, 1e-15, 0, &status),
            nullptr);
  EXPECT_EQ(status, -1);
}

TEST_F(VariableFilletFittingTest, SectionsAsACurveForInspection)
{
  Corner c(0.5, 0.5, {0, 2});
  int errors = -1;
  nu_curve* crv = wq_vfi_crv_from_xses(c.sections, 2, &errors);
  ASSERT_TRUE(crv);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(crv->nbs, 6);  // an arc and two motion lines per section
  // The arc's middle lies on the ball's quarter circle (within the cubic's
  // bulge).
  double d[2], P[3];
  nu_domain(O(crv->bs0), d);
  nu_eval1_0(0.5 * (d[0] + d[1]), O(crv->bs0), P);
  EXPECT_NEAR(std::hypot(P[1] - 0.5, P[2] - 0.5), 0.5, 3e-4 * 0.5);
  nu_db_crv(&crv);

  c.sections->dcontact_a[0] = c.sections->dcontact_a[1] = c.sections->dcontact_a[2] = 0;
  crv = wq_vfi_crv_from_xses(c.sections, 2, &errors);
  EXPECT_EQ(errors, 1);
  nu_db_crv(&crv);
}

}  // namespace
