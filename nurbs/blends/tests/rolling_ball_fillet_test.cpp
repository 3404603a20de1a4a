// Rolling-ball fillets: the corner of two planes and a cylinder standing on
// a floor, whose fillets are pieces of a torus or a cylinder about the
// ball's path; the rails and their parameter curves checked on the bases;
// the bias and its lower bound; argument and set-up failures.

#include "nurbs/blends/fillet_lists.h"
#include "nurbs/blends/rolling_ball_fillet.h"
#include "nurbs/blends/tests/polyline_distances.h"
#include "nurbs/blends/tests/rolling_ball_fixtures.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace nurbs_test;

class RollingBallFilletTest : public KernelTest {};

using P3 = std::array<double, 3>;

P3 surfaceAt(nu_surface* s, double u, double v)
{
  P3 P{};
  nu_eval2_0(u, v, O(s), P.data());
  return P;
}
P3 splineAt(nu_spline* s, double t)
{
  P3 P{};
  nu_eval1_0(t, O(s), P.data());
  return P;
}
double distance(const P3& a, const P3& b) { return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2])); }

void domain(nu_ob* o, double* d) { nu_domain(o, d); }

// The largest |measure| over an n x n grid of the fillet surface.
double worstOnFillet(nu_surface* F, int n, const std::function<double(const P3&, double, double)>& measure)
{
  double d[4];  // u0, v0, u1, v1
  domain(O(F), d);
  double worst = 0;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double u = d[0] + (d[2] - d[0]) * i / n, v = d[1] + (d[3] - d[1]) * j / n;
      worst = std::max(worst, std::fabs(measure(surfaceAt(F, u, v), u, v)));
    }
  return worst;
}

// The largest |measure| along a spline.
double worstOnSpline(nu_spline* s, int n, const std::function<double(const P3&, double)>& measure)
{
  double d[2];
  domain(O(s), d);
  double worst = 0;
  for (int i = 0; i <= n; ++i) {
    const double t = d[0] + (d[1] - d[0]) * i / n;
    worst = std::max(worst, std::fabs(measure(splineAt(s, t), t)));
  }
  return worst;
}

// The parameter curve's image on its base runs along the rail (both ways,
// by the reference evaluators); the surface's edges are the rails.
void expectRailsOnBases(const wq_fillet* f, nu_surface* A, nu_surface* B, double tol, double edgeTol = 1e-9)
{
  ASSERT_TRUE(f->surface && f->spline1 && f->spline2 && f->spline3 && f->spline4);
  const struct {
    nu_spline* rail;
    nu_spline* pcurve;
    nu_surface* base;
    double v;
  } sides[2] = {{f->spline1, f->spline3, A, 0.0}, {f->spline2, f->spline4, B, 1.0}};
  for (const auto& s : sides) {
    EXPECT_EQ(s.pcurve->dim, 2);
    double d[2], e[2];
    domain(O(s.rail), d);
    domain(O(s.pcurve), e);
    EXPECT_LT(curveHausdorff(splineCurve(readBack(s.rail)), d[0], d[1],
                             surfaceImage(readBack(s.base), readBack(s.pcurve)), e[0], e[1]),
              tol);
    EXPECT_LT(worstOnSpline(s.rail, 40, [&](const P3& P, double t) { return distance(P, surfaceAt(f->surface, t, s.v)); }),
              edgeTol);
  }
}

TEST_F(RollingBallFilletTest, CornerOfTwoPlanesGivesOneFilletWithRailsAndParameterCurves)
{
  struct Case {
    std::string name;
    double r, tol;
    double surfaceTol;  // distance of the surface from the true fillet
    double edgeTol;     // of its edges from the rails
  };
  // The cubic of a quarter arc strays from the arc by 2.7e-4 r: within the
  // first tolerance; beyond the second, so the surface is refitted, which
  // one cubic span across cannot bring below that, and the refit's edges
  // leave the rails.
  const Case table[] = {{"cubic arcs", 0.5, 1e-3, 1e-3, 1e-9}, {"refitted", 1.0, 1e-4, 2.8e-4, 2.8e-4}};
  const double ptol = 1e-4;
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    const double r = c.r;
    SurfacePair p = cornerPair();
    int status = 99;
    wq_fillets_list* list = wq_rbf_srf_srf(p.a, p.b, r, c.tol, 0.01, ptol, &status);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count, 1);
    const wq_fillet* f = list->first->fillet;
    // A quarter cylinder of radius r about the line (x, r, r).
    EXPECT_LT(worstOnFillet(f->surface, 20, [&](const P3& P, double, double) { return std::hypot(P[1] - r, P[2] - r) - r; }),
              c.surfaceTol);
    EXPECT_LT(worstOnSpline(f->spline1, 40, [&](const P3& P, double) { return std::hypot(P[1] - r, P[2]); }), c.tol);
    EXPECT_LT(worstOnSpline(f->spline2, 40, [&](const P3& P, double) { return std::hypot(P[1], P[2] - r); }), c.tol);
    // It runs the whole length of the corner.
    double d[2];
    domain(O(f->spline1), d);
    EXPECT_NEAR(distance(splineAt(f->spline1, d[0]), splineAt(f->spline1, d[1])), 6.0, c.tol);
    expectRailsOnBases(f, p.a, p.b, ptol, c.edgeTol);
    wq_db_fillets_list(&list, 0);
  }
}

TEST_F(RollingBallFilletTest, CylinderOnAFloorIsFilletedRoundItsBase)
{
  const double r = 0.25, tol = 1e-3, ptol = 1e-4;
  SurfacePair p = postPair();
  int status = 99;
  wq_fillets_list* list = wq_rbf_srf_srf(p.a, p.b, r, tol, 0.01, ptol, &status);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(list);
  ASSERT_GE(list->count, 1);
  double length = 0;
  for (wq_fillets_node* n = list->first; n; n = n->next) {
    const wq_fillet* f = n->fillet;
    // A quarter of the torus about the circle of radius 1 + r at height r.
    EXPECT_LT(worstOnFillet(f->surface, 20, [&](const P3& P, double, double) {
                return std::hypot(std::hypot(P[0], P[1]) - (1 + r), P[2] - r) - r;
              }),
              tol);
    expectRailsOnBases(f, p.a, p.b, ptol);
    double d[2];
    domain(O(f->spline2), d);
    const int steps = 200;
    for (int i = 0; i < steps; ++i)
      length += distance(splineAt(f->spline2, d[0] + (d[1] - d[0]) * i / steps),
                         splineAt(f->spline2, d[0] + (d[1] - d[0]) * (i + 1) / steps));
  }
  // The rail on the cylinder goes once round it.
  EXPECT_NEAR(length, 2 * M_PI, 1e-3);
  wq_db_fillets_list(&list, 0);
}

TEST_F(RollingBallFilletTest, ABiasBelowItsLowerBoundIsRaisedToIt)
{
  const double r = 0.5, tol = 1e-3;
  const double c = std::sqrt(0.5);  // the corner's arc tangent against its chord
  SurfacePair p = cornerPair();
  struct Run {
    std::string name;
    int mode;
    double bias;
    wq_fillets_list* list = nullptr;
  };
  Run runs[] = {{"circular", 0, 0.0}, {"other mode", 2, 5.0}, {"no bias", 1, 0.0},
                {"lower bound", 1, 0.375 * r * c}, {"large bias", 1, 2 * r}};
  for (Run& run : runs) {
    int status = 99;
    run.list = wq_rbf_srf_srf_bias(p.a, p.b, r, run.mode, &run.bias, tol, 0.01, 1e-4, &status);
    EXPECT_EQ(status, 0) << run.name;
    ASSERT_TRUE(run.list && run.list->count == 1) << run.name;
  }
  const auto apart = [](const Run& a, const Run& b) {
    nu_surface* F = a.list->first->fillet->surface;
    nu_surface* G = b.list->first->fillet->surface;
    return worstOnFillet(F, 10, [&](const P3& P, double u, double v) { return distance(P, surfaceAt(G, u, v)); });
  };
  // The circular cubic: through the arc's middle, off the arc by at most
  // 2.7e-4 r in between.
  nu_surface* circular = runs[0].list->first->fillet->surface;
  const auto offArc = [&](const P3& P, double, double v) { return v == 0.5 ? 0.0 : std::hypot(P[1] - r, P[2] - r) - r; };
  const auto atMiddle = [&](const P3& P, double, double v) { return v == 0.5 ? std::hypot(P[1] - r, P[2] - r) - r : 0.0; };
  EXPECT_LT(worstOnFillet(circular, 20, atMiddle), 1e-7);
  EXPECT_GT(worstOnFillet(circular, 20, offArc), 2.5e-4 * r);
  EXPECT_LT(worstOnFillet(circular, 20, offArc), 2.8e-4 * r);
  EXPECT_LT(apart(runs[0], runs[1]), 1e-9) << "modes other than 1 are circular";
  EXPECT_LT(apart(runs[2], runs[3]), 1e-9) << "a bias of 0 is raised to 0.375 r c";
  EXPECT_GT(apart(runs[0], runs[3]), 1e-3) << "the bias moves the inner control points";
  EXPECT_GT(apart(runs[3], runs[4]), 1e-3);
  // The biased cross-section still joins the contact lines tangentially.
  expectRailsOnBases(runs[4].list->first->fillet, p.a, p.b, 1e-4);
  for (Run& run : runs) wq_db_fillets_list(&run.list, 0);
}

TEST_F(RollingBallFilletTest, FailuresOfArgumentsAndSetUp)
{
  SurfacePair slab = slabPair(3.0);
  SurfacePair corner = cornerPair();
  struct Case {
    std::string name;
    nu_surface* a;
    nu_surface* b;
    double r;
    int status;
  };
  const Case table[] = {
      {"parallel planes farther apart than 2r", slab.a, slab.b, 1.0, 0},
      {"radius 0", corner.a, corner.b, 0.0, -1},
      {"radius below the square root of eps", corner.a, corner.b, 0.5 * NU_tol_machsqrt, -1},
      {"negative radius", corner.a, corner.b, -1.0, -1},
      {"no first surface", nullptr, corner.b, 1.0, -1},
      {"no second surface", corner.a, nullptr, 1.0, -1},
  };
  for (const Case& c : table) {
    int status = 99;
    wq_fillets_list* list = wq_rbf_srf_srf(c.a, c.b, c.r, 1e-3, 0.01, 1e-4, &status);
    EXPECT_EQ(list, nullptr) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    wq_db_fillets_list(&list, 0);
  }
}

// Tolerances outside their ranges work as their clamped values: an angle
// tolerance below 0.001 rad as 0.001 (and tol then at most half of it), a
// distance tolerance above atol / 2 as atol / 2. Each call gives the same
// fillet as the call with the clamped values, on the quarter cylinder of
// the corner. With r = 2 the cubic of a quarter arc strays 5.4e-4 from it:
// inside the tol passed, beyond the clamped one, so the surface is refitted
// (which one cubic span across cannot bring below 2.7e-4 r, and whose edges
// leave the rails by as much).
TEST_F(RollingBallFilletTest, ToleranceAndAngleOutsideTheirRangesAreClamped)
{
  struct Case {
    std::string name;
    double r;
    double tol, atol;  // as passed
    double clampedTol, clampedAtol;
    double surfaceTol, edgeTol;
  };
  const Case table[] = {
      {"angle tolerance 0: cubic arcs", 0.5, 1e-3, 0.0, 5e-4, 0.001, 5e-4, 1e-9},
      {"tolerance above half the angle tolerance: refitted", 2.0, 1e-3, 0.001, 5e-4, 0.001, 5.6e-4, 5.6e-4},
  };
  const double ptol = 1e-4;
  for (const Case& c : table) {
    const double r = c.r;
    SCOPED_TRACE(c.name);
    SurfacePair p = cornerPair();
    int status = 99, clampedStatus = 99;
    wq_fillets_list* list = wq_rbf_srf_srf(p.a, p.b, r, c.tol, c.atol, ptol, &status);
    wq_fillets_list* clamped = wq_rbf_srf_srf(p.a, p.b, r, c.clampedTol, c.clampedAtol, ptol, &clampedStatus);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(clampedStatus, 0);
    ASSERT_TRUE(list && clamped);
    ASSERT_EQ(list->count, 1);
    ASSERT_EQ(clamped->count, 1);
    const wq_fillet* f = list->first->fillet;
    const wq_fillet* g = clamped->first->fillet;
    double d[4], e[4];
    domain(O(f->surface), d);
    domain(O(g->surface), e);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(d[k], e[k], 1e-12);
    EXPECT_LT(worstOnFillet(f->surface, 20, [&](const P3& P, double u, double v) { return distance(P, surfaceAt(g->surface, u, v)); }),
              1e-12);
    EXPECT_LT(worstOnFillet(f->surface, 20, [&](const P3& P, double, double) { return std::hypot(P[1] - r, P[2] - r) - r; }),
              c.surfaceTol);
    expectRailsOnBases(f, p.a, p.b, ptol, c.edgeTol);
    wq_db_fillets_list(&list, 0);
    wq_db_fillets_list(&clamped, 0);
  }
}

}  // namespace
