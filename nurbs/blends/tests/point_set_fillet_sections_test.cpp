// Rolling-ball fillet sections: the ball's path between surface pairs with
// a closed-form answer (a corner of two planes, a cylinder standing on a
// floor from outside and from inside, two parallel planes), the sections
// solved between existing ones, and the densification rules.

#include "nurbs/blends/point_set_fillet_records.h"
#include "nurbs/blends/point_set_fillet_sections.h"
#include "nurbs/blends/tests/rolling_ball_fixtures.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

class PointSetFilletSectionsTest : public KernelTest {};

double dist(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
double radial(const double* p) { return std::hypot(p[0], p[1]); }

std::vector<wq_pfi_xse*> sectionsOf(const wq_pfi_srf* s) { return nu_ring::members(s->xse0); }

// The ball of radius r at the corner of floor and wall: centre (x, r, r),
// contacts below it and beside it, path along +x.
void expectCornerSection(const wq_pfi_xse* x, double r, double tol)
{
  const double X = x->M[0];
  const double M[3] = {X, r, r}, PA[3] = {X, r, 0}, PB[3] = {X, 0, r};
  EXPECT_LT(dist(x->M, M), tol);
  EXPECT_LT(dist(x->PA, PA), tol);
  EXPECT_LT(dist(x->PB, PB), tol);
  EXPECT_NEAR(x->T[0], 1.0, tol);
  EXPECT_NEAR(x->TA[0], 1.0, tol);
  EXPECT_NEAR(x->TB[0], 1.0, tol);
  EXPECT_NEAR(x->uvA[0], X, tol);
  EXPECT_NEAR(x->uvA[1], r, tol);
  EXPECT_NEAR(x->uvB[0], r, tol);
  EXPECT_NEAR(x->uvB[1], X, tol);
  EXPECT_NEAR(x->duvA[0], 1.0, tol);
  EXPECT_NEAR(x->duvB[1], 1.0, tol);
}

// Parameters increase along the ring and measure the centre's path.
void expectArcLengthParameters(const wq_pfi_srf* s, double perUnit, double tol)
{
  const std::vector<wq_pfi_xse*> xs = sectionsOf(s);
  ASSERT_EQ(static_cast<int>(xs.size()), s->nxse);
  EXPECT_DOUBLE_EQ(s->tmin, xs.front()->t);
  EXPECT_DOUBLE_EQ(s->tmax, xs.back()->t);
  for (size_t i = 1; i < xs.size(); ++i) {
    EXPECT_GT(xs[i]->t, xs[i - 1]->t);
    EXPECT_NEAR(xs[i]->t - xs[i - 1]->t, perUnit * dist(xs[i]->M, xs[i - 1]->M), tol);
  }
}

TEST_F(PointSetFilletSectionsTest, CornerOfTwoPlanesGivesOneStraightStretch)
{
  const double r = 0.5;
  SurfacePair p = cornerPair();
  wq_pfi_h* h = wq_pfi_bld_h(p.a, p.b, 0.001, 0.001, 0.01, r, r);
  ASSERT_EQ(wq_pfi_initial(h), 0);
  ASSERT_TRUE(h->offA && h->offB);
  ASSERT_EQ(h->nsrf, 1);
  wq_pfi_srf* s = h->srf0;
  EXPECT_EQ(s->closed, 0);
  EXPECT_EQ(s->group, 1);
  ASSERT_GE(s->nxse, 2);
  for (const wq_pfi_xse* x : sectionsOf(s)) expectCornerSection(x, r, 1e-6);
  expectArcLengthParameters(s, 1.0, 1e-9);
  EXPECT_NEAR(s->tmax - s->tmin, 6.0, 1e-6);  // the whole edge, x from -1 to 5
  wq_pfi_db_h(&h);
}

TEST_F(PointSetFilletSectionsTest, CylinderOnAFloorGivesAClosedPath)
{
  struct Case {
    const char* name;
    SurfacePair (*pair)();
    double r, centreRadius, contactRadiusB;
  };
  const double r = 0.25;
  for (const Case& c : {Case{"post", postPair, r, 1 + r, 1.0}, Case{"well", wellPair, r, 1 - r, 1.0}}) {
    SCOPED_TRACE(c.name);
    SurfacePair p = c.pair();
    wq_pfi_h* h = wq_pfi_bld_h(p.a, p.b, 0.001, 0.001, 0.01, c.r, c.r);
    ASSERT_EQ(wq_pfi_initial(h), 0);
    ASSERT_EQ(h->nsrf, 1);
    wq_pfi_srf* s = h->srf0;
    EXPECT_EQ(s->closed, 1);
    std::vector<wq_pfi_xse*> xs = sectionsOf(s);
    ASSERT_GE(xs.size(), 3u);
    for (const wq_pfi_xse* x : xs) {
      EXPECT_NEAR(radial(x->M), c.centreRadius, 1e-6);
      EXPECT_NEAR(x->M[2], c.r, 1e-6);
      EXPECT_NEAR(radial(x->PA), c.centreRadius, 1e-6);
      EXPECT_NEAR(x->PA[2], 0.0, 1e-6);
      EXPECT_NEAR(radial(x->PB), c.contactRadiusB, 1e-6);
      EXPECT_NEAR(x->PB[2], c.r, 1e-6);
    }
    EXPECT_LT(dist(xs.front()->M, xs.back()->M), 1e-6);
    // Once round the circle (polygon length just below the circumference).
    const double L = 2 * M_PI * c.centreRadius;
    EXPECT_LT(s->tmax - s->tmin, L + 1e-6);
    EXPECT_GT(s->tmax - s->tmin, 0.9 * L);
    wq_pfi_db_h(&h);
  }
}

TEST_F(PointSetFilletSectionsTest, NoStretchWhereTheBallCannotRoll)
{
  struct Case {
    const char* name;
    SurfacePair (*pair)();
    double r;
  };
  // Parallel planes: offsets apart, or coincident-free but parallel. The
  // well of radius 1 with a ball of radius 0.995: the cylinder's curvature
  // times the radius exceeds 0.99 all round.
  const auto slab3 = [] { return slabPair(3.0); };
  const auto slab1 = [] { return slabPair(1.0); };
  for (const Case& c : {Case{"slab 3, r 1", +slab3, 1.0}, Case{"slab 1, r 1", +slab1, 1.0},
                        Case{"well, r 0.995", wellPair, 0.995}}) {
    SCOPED_TRACE(c.name);
    SurfacePair p = c.pair();
    wq_pfi_h* h = wq_pfi_bld_h(p.a, p.b, 0.001, 0.001, 0.01, c.r, c.r);
    EXPECT_EQ(wq_pfi_initial(h), 0);
    EXPECT_EQ(h->nsrf, 0);
    EXPECT_EQ(h->srf0, nullptr);
    wq_pfi_db_h(&h);
  }
}

TEST_F(PointSetFilletSectionsTest, StretchesWhereTheBallDoesNotFitAreLeftOut)
{
  // In the oval well the curvature times the radius exceeds 0.99 near the
  // ends of the long diagonal x = y, in the middle of the first and the
  // third quarter of the path: only the second and the fourth quarter
  // (x y <= 0 on the wall) remain, in different groups so that they are
  // never merged. A smaller ball rolls all round.
  {
    const double r = 0.998 / 1.01;
    SurfacePair p = ovalWellPair();
    wq_pfi_h* h = wq_pfi_bld_h(p.a, p.b, 0.0001, 0.001, 0.01, r, r);
    ASSERT_EQ(wq_pfi_initial(h), 0);
    const std::vector<wq_pfi_srf*> ss = nu_ring::members(h->srf0);
    ASSERT_EQ(ss.size(), 2u);
    EXPECT_NE(ss[0]->group, ss[1]->group);
    for (const wq_pfi_srf* s : ss) {
      EXPECT_EQ(s->closed, 0);
      EXPECT_GE(s->nxse, 2);
      for (const wq_pfi_xse* x : sectionsOf(s)) {
        EXPECT_LE(x->PB[0] * x->PB[1], 0.01);
        EXPECT_NEAR(x->M[2], r, 1e-6);
      }
      // From one end of the short diagonal's quarter to the other.
      const wq_pfi_xse* a = s->xse0;
      const wq_pfi_xse* b = s->xse0->prev;
      EXPECT_NEAR(dist(a->PB, b->PB), std::sqrt(2.0) * 1.005, 0.01);
    }
    wq_pfi_db_h(&h);
  }
  {
    SurfacePair p = ovalWellPair();
    wq_pfi_h* h = wq_pfi_bld_h(p.a, p.b, 0.0001, 0.001, 0.01, 0.5, 0.5);
    ASSERT_EQ(wq_pfi_initial(h), 0);
    ASSERT_EQ(h->nsrf, 1);
    EXPECT_EQ(h->srf0->closed, 1);
    wq_pfi_db_h(&h);
  }
}

// A floor over x in [-1, 5] that is flat up to x = 2 and then folds by
// the angle turn (degree 1 across the fold: a crease), or bends away from
// the flat on a curve that leaves it tangentially (degree 2, its curvature
// jumps at x = 2), against the wall y = 0.
nu_surface* foldedFloor(double turn)
{
  const double t = std::tan(turn);
  return buildSurface(gridSurface("folded floor", 1, 1, clamped(1, {2}, -1, 5), clamped(1, {}, 0, 4), [t](int i, int j) {
    const double x[3] = {-1, 2, 5};
    return std::array<double, 3>{x[i], 4.0 * j, i == 2 ? 3 * t : 0.0};
  }));
}
nu_surface* bentFloor(double lift)
{
  return buildSurface(gridSurface("bent floor", 2, 1, clamped(2, {2}, -1, 5), clamped(1, {}, 0, 4), [lift](int i, int j) {
    const double x[4] = {-1, 1, 3, 5};
    return std::array<double, 3>{x[i], 4.0 * j, i == 3 ? lift : 0.0};
  }));
}

// The ball of radius 0.25 rolls along the wall across the fold. Where the
// floor creases by more than the angle tolerance (0.002 rad) the path is
// cut into two stretches of different groups, which meet at the section
// on the fold, centre (2 - r sin turn, r, r cos turn) over the contact
// (2, r, 0), the offset of the folded part at the fold; before it the
// centre runs at (x, r, r), after it at r from the folded part. A fold within the tolerance leaves one stretch. Where only
// the curvature jumps the path is cut at (2, r, r) too, but both stretches
// keep one group.
TEST_F(PointSetFilletSectionsTest, CreasesAndCurvatureJumpsCutThePath)
{
  const double r = 0.25;
  struct Case {
    const char* name;
    nu_surface* floor;
    double turn;  // the fold's angle; 0 for the bent floor
    int stretches;
    bool newGroup;
  };
  const Case cases[] = {
      {"a valley of 0.02 rad", foldedFloor(0.02), 0.02, 2, true},
      {"a ridge of 0.02 rad", foldedFloor(-0.02), -0.02, 2, true},
      {"a fold of 0.001 rad, within the tolerance", foldedFloor(0.001), 0.001, 1, false},
      {"a bend upwards", bentFloor(0.3), 0, 2, false},
      {"a bend downwards", bentFloor(-0.3), 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_surface* wall = planeSurface({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 4, -1, 5);
    wq_pfi_h* h = wq_pfi_bld_h(c.floor, wall, 0.001, 0.001, 0.002, r, r);
    EXPECT_EQ(wq_pfi_initial(h), 0);
    const std::vector<wq_pfi_srf*> ss = nu_ring::members(h->srf0);
    EXPECT_EQ(h->nsrf, c.stretches);
    ASSERT_EQ(static_cast<int>(ss.size()), c.stretches);
    for (const wq_pfi_srf* s : ss) {
      EXPECT_EQ(s->closed, 0);
      EXPECT_GE(s->nxse, 2);
    }
    if (c.stretches == 2) {
      EXPECT_EQ(ss[1]->group != ss[0]->group, c.newGroup);
      const wq_pfi_xse* end = ss[0]->xse0->prev;
      const wq_pfi_xse* start = ss[1]->xse0;
      const double M[3] = {2 - r * std::sin(c.turn), r, r * std::cos(c.turn)}, PA[3] = {2, r, 0};
      EXPECT_LT(dist(end->M, M), 1e-6);
      EXPECT_LT(dist(start->M, M), 1e-6);
      EXPECT_LT(dist(start->PA, PA), 1e-6);
      for (const wq_pfi_xse* x : sectionsOf(ss[0])) {
        if (x == end) continue;  // on the fold, checked above
        EXPECT_NEAR(x->M[1], r, 1e-6);
        EXPECT_NEAR(x->M[2], r, 1e-6);
      }
      if (c.turn != 0)
        for (const wq_pfi_xse* x : sectionsOf(ss[1])) {
          // Distance r from the folded part z = (x - 2) tan turn.
          const double d = (x->M[2] - (x->M[0] - 2) * std::tan(c.turn)) * std::cos(c.turn);
          EXPECT_NEAR(d, r, 1e-6);
        }
    }
    wq_pfi_db_h(&h);
    nu_db_srf(&wall);
  }
  for (const Case& c : cases) {
    nu_surface* f = c.floor;
    nu_db_srf(&f);
  }
}

TEST_F(PointSetFilletSectionsTest, MissingOffsetsAreReported)
{
  wq_pfi_h* h = wq_pfi_bld_h(nullptr, nullptr, 0, 0, 0, 1, 1);
  EXPECT_EQ(wq_pfi_initial(h), 1);
  wq_pfi_db_h(&h);
  EXPECT_EQ(wq_pfi_initial(nullptr), -1);
}

TEST_F(PointSetFilletSectionsTest, SectionsAreSolvedBetweenNeighbours)
{
  const double r = 0.5;
  SurfacePair p = cornerPair();
  wq_pfi_h* h = wq_pfi_bld_h(p.a, p.b, 0.001, 0.001, 0.01, r, r);
  ASSERT_EQ(wq_pfi_initial(h), 0);
  ASSERT_EQ(h->nsrf, 1);
  wq_pfi_srf* s = h->srf0;
  wq_pfi_xse* first = s->xse0;
  wq_pfi_xse* second = first->next;
  const int n = s->nxse;

  wq_pfi_xse* x = nullptr;
  EXPECT_EQ(wq_pfi_eval_xse(h, s, first->t + 0.5 * NU_tol_knot, &x), 0);
  EXPECT_EQ(x, first);
  const double t = 0.3 * first->t + 0.7 * second->t;
  x = nullptr;
  ASSERT_EQ(wq_pfi_eval_xse(h, s, t, &x), 1);
  ASSERT_TRUE(x);
  EXPECT_EQ(x->prev, first);
  EXPECT_EQ(x->next, second);
  EXPECT_EQ(s->nxse, n + 1);
  EXPECT_DOUBLE_EQ(x->t, t);
  expectCornerSection(x, r, 1e-7);
  EXPECT_NEAR(x->M[0] - first->M[0], t - first->t, 1e-7);

  for (double outside : {s->tmin - 1e-3, s->tmax + 1e-3}) {
    x = first;
    EXPECT_EQ(wq_pfi_eval_xse(h, s, outside, &x), -1);
    EXPECT_EQ(x, nullptr);
  }
  wq_pfi_srf* empty = wq_pfi_bld_srf(h, 0, 0, nullptr, 9);
  EXPECT_EQ(wq_pfi_eval_xse(h, empty, 0.0, &x), -1);
  wq_pfi_db_h(&h);
}

TEST_F(PointSetFilletSectionsTest, DensificationRules)
{
  const double r = 0.5;
  SurfacePair p = cornerPair();
  struct Case {
    int mode;
    std::vector<int> args;
  };
  for (const Case& c : {Case{1, {7}}, Case{2, {4}}, Case{3, {5, 3}}, Case{4, {50}}, Case{5, {9}}}) {
    SCOPED_TRACE(c.mode);
    wq_pfi_h* h = wq_pfi_bld_h(p.a, p.b, 0.001, 0.001, 0.01, r, r);
    ASSERT_EQ(wq_pfi_initial(h), 0);
    wq_pfi_srf* s = h->srf0;
    ASSERT_TRUE(s);
    const std::vector<wq_pfi_xse*> before = sectionsOf(s);
    const double range = s->tmax - s->tmin;
    const int added = wq_pfi_srf_densify(h, s, c.mode, c.args.data());
    const std::vector<wq_pfi_xse*> after = sectionsOf(s);
    EXPECT_EQ(after.size(), before.size() + static_cast<size_t>(added));
    for (const wq_pfi_xse* x : after) expectCornerSection(x, r, 1e-7);
    expectArcLengthParameters(s, 1.0, 1e-7);
    double gap = 0;
    for (size_t i = 1; i < after.size(); ++i) gap = std::max(gap, after[i]->t - after[i - 1]->t);
    double oldGap = 0;
    for (size_t i = 1; i < before.size(); ++i) oldGap = std::max(oldGap, before[i]->t - before[i - 1]->t);
    switch (c.mode) {
      case 1:  // a section at every seventh of the range
        for (int k = 1; k < 7; ++k) {
          const double t = s->tmin + k * range / 7;
          bool found = false;
          for (const wq_pfi_xse* x : after) found = found || std::fabs(x->t - t) <= NU_tol_knot;
          EXPECT_TRUE(found) << k;
        }
        break;
      case 2: EXPECT_EQ(added, 3 * static_cast<int>(before.size() - 1)); break;
      case 3: EXPECT_LE(gap, std::max(oldGap / 3, range / 5) + 1e-9); break;
      case 4: EXPECT_EQ(added, 0); break;  // the path and both rails are straight
      case 5: EXPECT_LE(gap, range / 9 + 1e-9); break;
    }
    wq_pfi_db_h(&h);
  }
}

TEST_F(PointSetFilletSectionsTest, HalvingFollowsACurvedPathWithinTheChordTolerance)
{
  const double r = 0.25, dtol = 0.01;
  SurfacePair p = postPair();
  wq_pfi_h* h = wq_pfi_bld_h(p.a, p.b, 0.001, dtol, 0.01, r, r);
  ASSERT_EQ(wq_pfi_initial(h), 0);
  ASSERT_EQ(h->nsrf, 1);
  wq_pfi_srf* s = h->srf0;
  const int limit = 200;
  EXPECT_GT(wq_pfi_srf_densify(h, s, 4, &limit), 0);
  const std::vector<wq_pfi_xse*> xs = sectionsOf(s);
  // Each interval's arc of the centre circle bulges from its chord by no
  // more than the chord tolerance checked at its middle.
  for (size_t i = 1; i < xs.size(); ++i) {
    const double chord = dist(xs[i]->M, xs[i - 1]->M);
    const double R = 1 + r;
    const double sagitta = R - std::sqrt(R * R - chord * chord / 4);
    EXPECT_LE(sagitta, 0.01 * dtol * 1.01) << i;
    EXPECT_NEAR(radial(xs[i]->M), R, 1e-6);
  }
  wq_pfi_db_h(&h);
}

TEST_F(PointSetFilletSectionsTest, NothingIsAddedToASingleSectionOrForBadArguments)
{
  const double r = 0.5;
  SurfacePair p = cornerPair();
  wq_pfi_h* h = wq_pfi_bld_h(p.a, p.b, 0.001, 0.001, 0.01, r, r);
  ASSERT_EQ(wq_pfi_initial(h), 0);
  const wq_pfi_xse* x = h->srf0->xse0;
  wq_pfi_srf* one = wq_pfi_bld_srf(h, 0, 0, nullptr, 5);
  wq_pfi_bld_xse(one, nullptr, x->t, x->uvA, x->uvB, x->PA, x->PB, x->M, x->T, x->duvA, x->duvB, x->TA, x->TB, 0);
  const int args[2] = {4, 2};
  for (int mode = 0; mode <= 6; ++mode) EXPECT_EQ(wq_pfi_srf_densify(h, one, mode, args), 0) << mode;
  EXPECT_EQ(one->nxse, 1);
  EXPECT_EQ(wq_pfi_srf_densify(h, h->srf0, 0, args), 0);
  EXPECT_EQ(wq_pfi_srf_densify(h, h->srf0, 7, args), 0);
  EXPECT_EQ(wq_pfi_srf_densify(nullptr, h->srf0, 2, args), 0);
  EXPECT_EQ(wq_pfi_srf_densify(h, h->srf0, 2, nullptr), 0);
  wq_pfi_db_h(&h);
}

}  // namespace
