// Rib sweeps: the refusals of rails and ribs that do not fit together, and
// a tube swept by identical circles whose points lie on the cylinder and
// whose shared edges match on both faces, whatever the ribs' order.

#include "nurbs/brep/rib_sweeps.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class RibSweepsTest : public KernelTest {};

nu_curve* line(Vec3 a, Vec3 b) { return polylineCurve({a, b}, 3, false); }

// The circle of the given radius about the z axis in the plane z = h,
// counter-clockwise about +z from (radius, 0, h): one rational spline of
// four quarter arcs.
nu_curve* circleAt(double radius, double h)
{
  const double w = std::sqrt(0.5);
  const double pts[9][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1},
                            {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
  std::vector<double> P;
  for (const auto& p : pts) P.insert(P.end(), {radius * p[0], radius * p[1], h, p[2]});
  const double K[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  nu_spline* bs = nu_bs_data(3, 0, 2, 7, 0, 1, P.data(), K);
  nu_set_form_bs(bs);
  nu_curve* c = nu_crv_bs(bs);
  nu_set_form_crv(c);
  return c;
}

struct Refusal {
  const char* name;
  std::vector<nu_curve*> rails;  // one or two
  std::vector<nu_curve*> ribs;
  int err;
};

TEST_F(RibSweepsTest, RailsAndRibsThatDoNotFitAreRefused)
{
  std::vector<Refusal> cases;
  cases.push_back({"one rail closed, one open", {circleAt(5, 0), line({5, 0, 1}, {5, 4, 1})}, {line({5, 0, 0}, {6, 0, 0})}, 1});
  cases.push_back({"a rib missing rail 2",
                   {line({0, 0, 0}, {0, 0, 4}), line({2, 0, 0}, {2, 0, 4})},
                   {line({0, 0, 0}, {2, 0, 0}), line({0, 0, 4}, {1.5, 0, 4})},
                   2});
  cases.push_back({"rails perpendicular at the first rib",
                   {line({0, 0, 0}, {0, 0, 4}), line({2, 0, 0}, {2, 4, 0})},
                   {line({0, 0, 0}, {2, 0, 0})},
                   3});
  cases.push_back({"a rib missing rail 1", {line({0, 0, 0}, {0, 0, 4})}, {line({1, 0, 0}, {2, 0, 0})}, 0});
  // Regression: a rib crossing the rail away from every knot and end left
  // the contact parameters unset; it is a missing contact.
  cases.push_back({"a rib crossing the rail between knots", {line({0, 0, 0}, {0, 0, 4})}, {line({-1, 0, 1}, {1, 0, 1})}, 0});
  for (Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    int err = -1;
    nu_curve* rail2 = c.rails.size() > 1 ? c.rails[1] : nullptr;
    EXPECT_EQ(nu_sh_ribs_2rail(c.rails[0], rail2, static_cast<int>(c.ribs.size()), c.ribs.data(), &err), nullptr);
    EXPECT_EQ(err, c.err);
    for (nu_curve* k : c.rails) dropObject(k);
    for (nu_curve* k : c.ribs) dropObject(k);
  }
}

// The largest distance between shared edges evaluated on both faces at
// the matching parameters (t, or -t with revedge 1).
double worstTwinGap(nu_shell* shell)
{
  double worst = 0;
  for (nu_tedge* te : tedgesOf(shell)) {
    if (!te->twin || !te->edge) continue;
    double dom[2];
    EXPECT_EQ(nu_domain(te->edge, dom), 0);
    for (nu_tedge* side : {te, te->twin})
      for (int i = 0; i <= 16; ++i) {
        const double t = dom[0] + (dom[1] - dom[0]) * i / 16;
        double E[3], uv[3];
        nu_eval1_0(t, te->edge, E);
        nu_eval1_0(side->revedge == 1 ? -t : t, side->pedge, uv);
        const Vec3 S = pointOn(nu_face_of_te(side)->srf, uv[0], uv[1]);
        worst = std::max(worst, std::sqrt((S[0] - E[0]) * (S[0] - E[0]) + (S[1] - E[1]) * (S[1] - E[1]) +
                                          (S[2] - E[2]) * (S[2] - E[2])));
      }
  }
  return worst;
}

TEST_F(RibSweepsTest, IdenticalCirclesOnAnOpenRailSweepATube)
{
  // The rail runs along the tube's wall; the circles meet it at their
  // start points.
  nu_curve* rail = polylineCurve({{1, 0, 0}, {1, 0, 2}, {1, 0, 4}}, 3, false);
  std::vector<nu_shell*> shells;
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "ribs given top first" : "ribs given bottom first");
    std::vector<nu_curve*> ribs{circleAt(1, 0), circleAt(1, 4)};
    if (reversed) std::swap(ribs[0], ribs[1]);
    int err = -1;
    nu_shell* shell = nu_sh_ribs_2rail(rail, nullptr, 2, ribs.data(), &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(nu_check(O(shell)), 0);
    EXPECT_EQ(shell->outer, 0);
    EXPECT_EQ(nu_ring::members(shell->face).size(), 2u);  // two rail pieces, one rib piece
    for (nu_face* f : nu_ring::members(shell->face)) {
      EXPECT_LT(worstOnGrid(f->srf, 24, [](const Point3& P, double, double) {
                  return std::sqrt(P[0] * P[0] + P[1] * P[1]) - 1;
                }),
                1e-9);
      EXPECT_GT(worstOnGrid(f->srf, 4, [](const Point3& P, double, double) { return P[2]; }), 1.99);
    }
    int twinned = 0, open = 0;
    for (nu_tedge* te : tedgesOf(shell)) {
      if (!te->twin) {
        ++open;
        continue;
      }
      ++twinned;
      EXPECT_EQ(te->twin->twin, te);
    }
    EXPECT_EQ(open, 2);  // the end circles
    EXPECT_EQ(twinned, 6);
    EXPECT_LT(worstTwinGap(shell), 1e-9);
    shells.push_back(shell);
    for (nu_curve* k : ribs) dropObject(k);
  }
  const std::vector<nu_face*> a = nu_ring::members(shells[0]->face), b = nu_ring::members(shells[1]->face);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_LT(apartAtSameParameters(a[k]->srf, b[k]->srf), 1e-12);
  for (nu_shell* s : shells) dropObject(s);
  dropObject(rail);
}

// The half circle of radius 1 about the z axis at height h from (1, 0, h)
// over (0, 1, h) to (-1, 0, h), scaled by s in x and y.
nu_curve* halfCircleAt(double h, double s = 1)
{
  const double w = std::sqrt(0.5);
  const double pts[5][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1}};
  std::vector<double> P;
  for (const auto& p : pts) P.insert(P.end(), {s * p[0], s * p[1], h, p[2]});
  const double K[6] = {0, 0, 1, 1, 2, 2};
  nu_spline* bs = nu_bs_data(3, 0, 2, 3, 0, 1, P.data(), K);
  nu_set_form_bs(bs);
  nu_curve* c = nu_crv_bs(bs);
  nu_set_form_crv(c);
  return c;
}

// A straight cubic from (x, 0, 0) to (x, 0, 4) over [0, 2] with unevenly
// spaced control points, so that the fit has inner rows to find.
nu_curve* cubicRail(double x)
{
  const double z[5] = {0, 0.5, 2, 3.5, 4};
  std::vector<double> P;
  for (double v : z) P.insert(P.end(), {x, 0, v});
  const double K[7] = {0, 0, 0, 1, 2, 2, 2};
  nu_spline* bs = nu_bs_data(3, 0, 3, 2, 0, 0, P.data(), K);
  nu_set_form_bs(bs);
  nu_curve* c = nu_crv_bs(bs);
  nu_set_form_crv(c);
  return c;
}

TEST_F(RibSweepsTest, HalfCirclesBetweenTwoRailsSweepAHalfTube)
{
  nu_curve* rail1 = cubicRail(1);
  nu_curve* rail2 = cubicRail(-1);
  std::vector<nu_curve*> ribs{halfCircleAt(4), halfCircleAt(0)};
  int err = -1;
  nu_shell* shell = nu_sh_ribs_2rail(rail1, rail2, 2, ribs.data(), &err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(nu_check(O(shell)), 0);
  for (nu_face* f : nu_ring::members(shell->face))
    EXPECT_LT(worstOnGrid(f->srf, 24, [](const Point3& P, double, double) {
                return std::sqrt(P[0] * P[0] + P[1] * P[1]) - 1;
              }),
              1e-9);
  EXPECT_LT(worstTwinGap(shell), 1e-9);
  dropObject(shell);
  for (nu_curve* k : ribs) dropObject(k);
  dropObject(rail1);
  dropObject(rail2);
}

TEST_F(RibSweepsTest, ClosedRibsAroundAClosedRailCloseTheShell)
{
  // The rail is the torus's outer equator; the ribs are minor circles in
  // the planes y = 0 (about (3, 0, 0)) and x = 0 (about (0, 3, 0)), from
  // the rail outwards.
  nu_curve* rail = circleAt(4, 0);
  auto minor = [](double angle) {
    nu_curve* c = circleAt(1, 0);
    const double x[3] = {1, 0, 0}, origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    nu_rotate(O(c), origin, x, 90);  // into the plane y = 0
    const double shift[3] = {3, 0, 0};
    nu_translate(O(c), shift);
    nu_rotate(O(c), origin, z, angle);
    return c;
  };
  std::vector<nu_curve*> ribs{minor(90), minor(0)};
  int err = -1;
  nu_shell* shell = nu_sh_ribs_2rail(rail, nullptr, 2, ribs.data(), &err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(nu_check(O(shell)), 0);
  for (nu_tedge* te : tedgesOf(shell)) EXPECT_NE(te->twin, nullptr);
  EXPECT_NE(shell->outer, 0);
  for (nu_face* f : nu_ring::members(shell->face))
    EXPECT_LT(worstOnGrid(f->srf, 16, [](const Point3& P, double, double) {
                const double rho = std::sqrt(P[0] * P[0] + P[1] * P[1]) - 3;
                return std::sqrt(rho * rho + P[2] * P[2]) - 1;
              }),
              1e-9);
  EXPECT_LT(worstTwinGap(shell), 1e-9);
  dropObject(shell);
  for (nu_curve* k : ribs) dropObject(k);
  dropObject(rail);
}

TEST_F(RibSweepsTest, ATangentBreakOfTheRailSharesOneSectionInTheMitrePlane)
{
  // The rail turns by 90 degrees at (0, 0, 2); one circle rib at its start.
  nu_curve* rail = polylineCurve({{0, 0, 0}, {0, 0, 2}, {2, 0, 2}}, 3, false);
  nu_curve* rib = circleAt(1, 0);
  const double shift[3] = {-1, 0, 0};
  nu_translate(O(rib), shift);
  int err = -1;
  nu_shell* shell = nu_sh_ribs_2rail(rail, nullptr, 1, &rib, &err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(nu_check(O(shell)), 0);
  const std::vector<nu_face*> faces = nu_ring::members(shell->face);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_LT(worstTwinGap(shell), 1e-9);
  // The edge the legs share lies in the plane that halves the turn.
  nu_tedge* joint = faces[0]->ob->te0->next;
  ASSERT_NE(joint->twin, nullptr);
  EXPECT_EQ(nu_face_of_te(joint->twin), faces[1]);
  nu_ob* edge = nu_edge_of_te(joint);
  double dom[2], worst = 0;
  ASSERT_EQ(nu_domain(edge, dom), 0);
  for (int i = 0; i <= 32; ++i) {
    double P[3];
    nu_eval1_0(dom[0] + (dom[1] - dom[0]) * i / 32, edge, P);
    worst = std::max(worst, std::fabs(P[0] + (P[2] - 2)) / std::sqrt(2.0));
  }
  EXPECT_LT(worst, 1e-9);
  dropObject(shell);
  dropObject(rib);
  dropObject(rail);
}

TEST_F(RibSweepsTest, SectionsBetweenTwoRailsGrowWithTheirDistance)
{
  // The rails are 2 apart at z = 0 and 4 apart at z = 4; the half circles
  // span them, so every section is the half circle over the rails' chord.
  nu_curve* rail1 = line({1, 0, 0}, {1, 0, 4});
  nu_curve* rail2 = line({-1, 0, 0}, {-3, 0, 4});
  nu_curve* top = halfCircleAt(4, 2);
  const double shift[3] = {-1, 0, 0};
  nu_translate(O(top), shift);
  std::vector<nu_curve*> ribs{halfCircleAt(0), top};
  int err = -1;
  nu_shell* shell = nu_sh_ribs_2rail(rail1, rail2, 2, ribs.data(), &err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(shell, nullptr);
  for (nu_face* f : nu_ring::members(shell->face))
    EXPECT_LT(worstOnGrid(f->srf, 16, [](const Point3& P, double, double) {
                const double x2 = -1 - P[2] / 2, c = (1 + x2) / 2, r = (1 - x2) / 2;
                return std::sqrt((P[0] - c) * (P[0] - c) + P[1] * P[1]) - r;
              }),
              1e-9);
  dropObject(shell);
  for (nu_curve* k : ribs) dropObject(k);
  dropObject(rail1);
  dropObject(rail2);
}

struct Overhangs {
  const char* name;
  Vec3 second_start;
  double xmax;
};

TEST_F(RibSweepsTest, OverhangsOfOpenRibsStayOnlyWhenEveryRibHasThem)
{
  // Straight ribs across two straight rails (x = 1 and x = -1), reaching
  // past rail 2 to x = -2 and past rail 1 to x = 2 unless the second rib
  // starts on rail 1.
  const Overhangs cases[] = {{"both ribs overhang", {2, 0, 4}, 2}, {"one rib starts on rail 1", {1, 0, 4}, 1}};
  for (const Overhangs& c : cases) {
    SCOPED_TRACE(c.name);
    nu_curve* rail1 = line({1, 0, 0}, {1, 0, 4});
    nu_curve* rail2 = line({-1, 0, 0}, {-1, 0, 4});
    std::vector<nu_curve*> ribs{line({2, 0, 0}, {-2, 0, 0}), line(c.second_start, {-2, 0, 4})};
    int err = -1;
    nu_shell* shell = nu_sh_ribs_2rail(rail1, rail2, 2, ribs.data(), &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(shell, nullptr);
    double lo = 1e9, hi = -1e9, off = 0;
    for (nu_face* f : nu_ring::members(shell->face))
      forGrid(f->srf, 8, [&](const Point3& P, double, double) {
        lo = std::min(lo, P[0]);
        hi = std::max(hi, P[0]);
        off = std::max(off, std::fabs(P[1]));
      });
    EXPECT_NEAR(lo, -2, 1e-9);
    EXPECT_NEAR(hi, c.xmax, 1e-9);
    EXPECT_LT(off, 1e-12);
    EXPECT_LT(worstTwinGap(shell), 1e-9);
    dropObject(shell);
    for (nu_curve* k : ribs) dropObject(k);
    dropObject(rail1);
    dropObject(rail2);
  }
}

TEST_F(RibSweepsTest, ARibInsideARailPieceLiesOnTheSweep)
{
  // One cubic rail piece over [0, 2] carries three circles; the middle one
  // (radius 1.5, at the inner knot) is kept exactly by the fit.
  nu_curve* rail = cubicRail(1);
  nu_curve* middle = circleAt(1.5, 2);
  const double shift[3] = {-0.5, 0, 0};
  nu_translate(O(middle), shift);
  std::vector<nu_curve*> ribs{circleAt(1, 0), middle, circleAt(1, 4)};
  int err = -1;
  nu_shell* shell = nu_sh_ribs_2rail(rail, nullptr, 3, ribs.data(), &err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(shell, nullptr);
  ASSERT_EQ(nu_ring::members(shell->face).size(), 1u);
  nu_surface* srf = shell->face->srf;
  double dom[4];
  ASSERT_EQ(nu_domain(O(srf), dom), 0);  // umin, vmin, umax, vmax
  double worst = 0;
  for (int i = 0; i <= 32; ++i) {
    const Vec3 P = pointOn(srf, 1, dom[1] + (dom[3] - dom[1]) * i / 32);
    worst = std::max(worst, distanceToCurve(O(middle), P.data()));
  }
  EXPECT_LT(worst, 1e-9);
  dropObject(shell);
  for (nu_curve* k : ribs) dropObject(k);
  dropObject(rail);
}

}  // namespace
