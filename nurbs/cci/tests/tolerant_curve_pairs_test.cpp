/*
 * Checks the tolerant curve/curve intersector on small curve pairs, against hand-computed places,
 * the swapped pair, a second solver path and dense sampling. A case builds fresh splines, wraps
 * them in curves and hands them to intersect(), which builds a header, runs the solver, copies the
 * entries out and frees the header. Tests that need the header itself, to read eps or to clean up
 * and improve entries, make the same calls by hand and free it before the curves. An entry pairs
 * parameter s on the first curve with t on the second; from and to describe its two sides.
 */
#include "nurbs/cci/tolerant_curve_pairs.h"

#include "nurbs/cci/same_curves.h"
#include "nurbs/cci/tolerant_line_pairs.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using TolerantPairTest = nurbs_test::KernelTest;

using Pt = nurbs_test::CtrlPt;

using nurbs_test::clampedSpline;

// The rational circle of the fixture catalogue moved to (cx, cy), scaled
// to radius r (parameter 0 .. 4, seam at angle 0).
nu_spline* circle(double cx, double cy, double r)
{
  nurbs_test::SplineFixture f = nurbs_test::rationalCircle();
  // The points are flat triples. Only the first two values of a triple are scaled and moved; the
  // third is left alone, so the curve stays the same rational circle in another place and size.
  for (std::size_t i = 0; i < f.points.size(); i += 3) {
    f.points[i] = cx + r * f.points[i];
    f.points[i + 1] = cy + r * f.points[i + 1];
  }
  return nurbs_test::buildSpline(f);
}

// The same circle marked as an arc, so that it is solved in closed form.
nu_spline* typedCircle(double cx, double cy, double r)
{
  nu_spline* c = circle(cx, cy, r);
  c->ctype = NU_CIRCLE;
  return c;
}

// Takes the points by value, so the caller's list keeps its order and can still serve for the
// unreversed curve.
std::vector<Pt> reversed(std::vector<Pt> P)
{
  std::reverse(P.begin(), P.end());
  return P;
}

nu_ob* ob(nu_curve* c) { return O(c); }

// Deletes the curve through a local pointer, because nu_delete wants the address of an nu_ob
// pointer. The caller's own pointer is not cleared and must not be used afterwards.
void dropCurve(nu_curve* crv)
{
  nu_ob* o = ob(crv);
  nu_delete(&o);
}

// Collects the entries in ring order, starting at the header's first one. The ring is circular, so
// the walk ends on coming back to the head, and an empty ring has to be caught before the loop.
// The pointers still belong to the header and die with it.
std::vector<nu_ccxd_eps*> entries(const nu_xcc_header* h)
{
  std::vector<nu_ccxd_eps*> v;
  if (!h->ccxd0) return v;
  nu_ccxd_eps* e = h->ccxd0;
  do {
    v.push_back(e);
    e = e->next;
  } while (e != h->ccxd0);
  return v;
}

// Distance from the curve at x to Q. P starts as zeros so that a planar curve, which fills only
// two coordinates, compares with z = 0; Q must have three readable values in either case.
double gap(nu_curve* crv, double x, const double* Q)
{
  double P[3] = {0, 0, 0};
  nu_eval_crv_0(x, crv, P);
  return std::sqrt((P[0] - Q[0]) * (P[0] - Q[0]) + (P[1] - Q[1]) * (P[1] - Q[1]) + (P[2] - Q[2]) * (P[2] - Q[2]));
}

// The entries are copied by value so that they outlive the header. Their ring links still point at
// the freed originals, so only the plain values of a copy may be read.
struct Result {
  int status = 0;
  std::vector<nu_ccxd_eps> found;
};

// Runs one complete intersection with an initially empty entry ring. The copying has to come
// before nu_db_ccxh_eps, which ends the life of the header and its entries; A and B stay with the
// caller.
Result intersect(nu_curve* A, nu_curve* B, double eps)
{
  nu_xcc_header* h = nu_bld_ccxh_eps(ob(A), ob(B), eps, nullptr);
  Result r;
  nu_x_crv_crv_eps(h, &r.status);
  for (nu_ccxd_eps* e : entries(h)) r.found.push_back(*e);
  nu_db_ccxh_eps(&h);
  return r;
}

// One row of the shared table. The curves are given as functions, not as splines, because each
// test deletes what it builds and the table is used by more than one test. The count holds for eps
// = 1e-6.
struct PairCase {
  std::string name;
  std::function<nu_spline*()> a, b;
  std::size_t count;
  bool overlap;  // the entries form one coincident run
};

std::vector<PairCase> pairCases()
{
  // Six control points at degree 3 give three spans and so the knots 0, 1, 2, 3. A coincident run
  // has an entry at each of these, which is where the count 4 of the identical and reversed rows
  // comes from.
  const std::vector<Pt> wave = {{0, 0}, {1, 2}, {2, -1}, {3, 1}, {4, 0}, {5, 1}};
  // The counts follow from small sums. The cubic with heights 0, 2, 2, 0 peaks at (0 + 6 + 6 + 0)
  // / 8 = 1.5, so the line at 1.5 touches it once and the one at 1.6 misses. Against the unit arc,
  // a line at 1 + 5e-7 is within eps = 1e-6 and gives one entry, one at 1 + 2e-6 gives none. A
  // crossing at the seam counts twice, once for each end of the closed curve's parameter range.
  return {
      {"crossing lines", [] { return clampedSpline(1, {{0, 0}, {2, 2}}); },
       [] { return clampedSpline(1, {{0, 2}, {2, 0}}); }, 1, false},
      {"line tangent to a circle", [] { return circle(0, 0, 1); },
       [] { return clampedSpline(1, {{-2, 1}, {2, 1}}); }, 1, false},
      {"two circles", [] { return circle(0, 0, 1); }, [] { return circle(1, 0.3, 1); }, 2, false},
      {"circles touching at knots of both", [] { return circle(0, 0, 1); }, [] { return circle(0, 2, 1); }, 1,
       false},
      {"two cubics crossing twice", [] { return clampedSpline(3, {{0, 2}, {1, -1}, {2, -1}, {3, 2}}); },
       [] { return clampedSpline(3, {{0, 0.5}, {1, 0.5}, {2, 0.5}, {3, 0.5}}); }, 2, false},
      {"interior tangential touch", [] { return clampedSpline(3, {{0, 0}, {1, 2}, {2, 2}, {3, 0}}); },
       [] { return clampedSpline(3, {{0, 1.5}, {1, 1.5}, {2, 1.5}, {3, 1.5}}); }, 1, false},
      {"identical splines", [wave] { return clampedSpline(3, wave); }, [wave] { return clampedSpline(3, wave); }, 4, true},
      {"reversed identical splines", [wave] { return clampedSpline(3, wave); },
       [wave] { return clampedSpline(3, reversed(wave)); }, 4, true},
      {"overlapping collinear segments", [] { return clampedSpline(1, {{0, 0}, {2, 0}}); },
       [] { return clampedSpline(1, {{1, 0}, {3, 0}}); }, 2, true},
      {"skew spatial lines closer than eps", [] { return clampedSpline(1, {{0, 0, 0}, {2, 0, 0}}, 3); },
       [] { return clampedSpline(1, {{1, -1, 5e-7}, {1, 1, 5e-7}}, 3); }, 1, false},
      {"crossing at a closed curve's seam", [] { return circle(0, 0, 1); },
       [] { return clampedSpline(1, {{0.5, -0.1}, {1.5, 0.1}}); }, 2, false},
      {"line crossing a cubic twice", [] { return clampedSpline(1, {{0, 0.5}, {3, 0.5}}); },
       [] { return clampedSpline(3, {{0, 2}, {1, -1}, {2, -1}, {3, 2}}); }, 2, false},
      {"line across a polyline", [] { return clampedSpline(1, {{0, 0.5}, {3, 0.5}}); },
       [] { return clampedSpline(1, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}); }, 3, false},
      {"line along a straight cubic", [] { return clampedSpline(1, {{0, 0}, {3, 0}}); },
       [] { return clampedSpline(3, {{1, 0}, {1.3, 0}, {1.6, 0}, {2, 0}}); }, 2, true},
      {"line touching a cubic", [] { return clampedSpline(1, {{0, 1.5}, {3, 1.5}}); },
       [] { return clampedSpline(3, {{0, 0}, {1, 2}, {2, 2}, {3, 0}}); }, 1, false},
      {"line missing a cubic", [] { return clampedSpline(1, {{0, 1.6}, {3, 1.6}}); },
       [] { return clampedSpline(3, {{0, 0}, {1, 2}, {2, 2}, {3, 0}}); }, 0, false},
      {"arc crossing a cubic twice", [] { return typedCircle(0, 0, 1); },
       [] { return clampedSpline(3, {{-2, 0}, {-0.7, 0.5}, {0.7, 0.5}, {2, 0}}); }, 2, false},
      {"line tangent to an arc", [] { return typedCircle(0, 0, 1); },
       [] { return clampedSpline(1, {{-2, 1 + 5e-7}, {2, 1 + 5e-7}}); }, 1, false},
      {"line passing an arc just beyond eps", [] { return typedCircle(0, 0, 1); },
       [] { return clampedSpline(1, {{-2, 1 + 2e-6}, {2, 1 + 2e-6}}); }, 0, false},
      {"two arcs crossing", [] { return typedCircle(0, 0, 1); }, [] { return typedCircle(1, 0.3, 1); }, 2, false},
      {"arcs touching at knots of both", [] { return typedCircle(0, 0, 1); }, [] { return typedCircle(0, 2, 1); },
       1, false},
      {"arc tangent to a cubic inside a span", [] { return typedCircle(0, 0, 1); },
       [] {
         // The control points are (c + k c, c - k c) with k = 2, 0.7, -0.6, -2. Their coordinates
         // add up to 2c = 1 / c, so the cubic runs straight along the tangent.
         const double c = std::sqrt(0.5);  // x + y = 1 / c touches the circle at 45 degrees
         // The factors 0.7 and -0.6 are uneven on purpose of position: at parameter 0.5 the offset
         // k is (2 + 2.1 - 1.8 - 2) / 8 = 0.0375, not 0, so the touch lies slightly past the
         // middle of the span.
         return clampedSpline(3, {{c + 2 * c, c - 2 * c}, {c + 0.7 * c, c - 0.7 * c}, {c - 0.6 * c, c + 0.6 * c},
                                  {c - 2 * c, c + 2 * c}});
       },
       1, false},
  };
}

TEST_F(TolerantPairTest, EntriesLieOnBothCurvesWithinEps)
{
  const double eps = 1e-6;
  for (const PairCase& c : pairCases()) {
    SCOPED_TRACE(c.name);
    nu_curve* A = nu_crv_bs(c.a());
    nu_curve* B = nu_crv_bs(c.b());
    const Result r = intersect(A, B, eps);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.found.size(), c.count);
    for (const nu_ccxd_eps& e : r.found) {
      // Two separate demands: the points of the pair are within eps of each other, and each stored
      // point is the curve's value at the stored parameter, to a much tighter 1e-9.
      EXPECT_LE(e.dist, eps);
      EXPECT_LT(gap(A, e.s, e.A), 1e-9);
      EXPECT_LT(gap(B, e.t, e.B), 1e-9);
    }
    // Entries come in ascending s. Equal neighbours are allowed, since one place on A may meet B
    // at several parameters.
    for (std::size_t i = 1; i < r.found.size(); ++i) EXPECT_LE(r.found[i - 1].s, r.found[i].s);
    // In a coincident run the sides facing a neighbouring entry are 0 and the two outer sides are
    // not. With entries at s = 0, 1, 2, 3, from is nonzero at 0, to is nonzero at 3, and what lies
    // between is 0.
    if (c.overlap) {
      EXPECT_NE(r.found.front().from, 0);
      EXPECT_NE(r.found.back().to, 0);
      for (std::size_t i = 0; i + 1 < r.found.size(); ++i) {
        EXPECT_EQ(r.found[i].to, 0) << i;
        EXPECT_EQ(r.found[i + 1].from, 0) << i;
      }
    } else {
      // An isolated place must have at least one nonzero side; 0 on both would make it the inside
      // of a coincident run.
      for (const nu_ccxd_eps& e : r.found) EXPECT_TRUE(e.from != 0 || e.to != 0);
    }
    dropCurve(A);
    dropCurve(B);
  }
}

TEST_F(TolerantPairTest, SwappingTheCurvesExchangesTheParameters)
{
  for (const PairCase& c : pairCases()) {
    SCOPED_TRACE(c.name);
    nu_curve* A = nu_crv_bs(c.a());
    nu_curve* B = nu_crv_bs(c.b());
    const Result ab = intersect(A, B, 1e-6);
    const Result ba = intersect(B, A, 1e-6);
    // The sizes must agree before the loop below, which indexes both lists with one counter.
    ASSERT_EQ(ab.found.size(), ba.found.size());
    // The second run lists its entries by B's parameter, so both lists are turned into (parameter
    // on A, parameter on B) pairs and sorted before they are compared. For the reversed splines
    // the first run gives (0, 3), (1, 2), (2, 1), (3, 0) and the second gives the same pairs from
    // the other end.
    std::vector<std::pair<double, double>> x, y;
    for (const nu_ccxd_eps& e : ab.found) x.emplace_back(e.s, e.t);
    for (const nu_ccxd_eps& e : ba.found) y.emplace_back(e.t, e.s);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_NEAR(x[i].first, y[i].first, 1e-7);
      EXPECT_NEAR(x[i].second, y[i].second, 1e-7);
    }
    dropCurve(A);
    dropCurve(B);
  }
}

TEST_F(TolerantPairTest, ArcWithoutACircleIsIntersectedAsAGeneralCurve)
{
  // A cubic marked as an arc has no circle: the pair is solved as two
  // general curves and gives what the unmarked pair gives, whichever side
  // the marked curve is on.
  nu_curve* A = nu_crv_bs(clampedSpline(3, {{0, 2}, {1, -1}, {2, -1}, {3, 2}}));
  nu_curve* B = nu_crv_bs(clampedSpline(3, {{0, 0.5}, {1, 0.7}, {2, 0.3}, {3, 0.5}}));
  // The unmarked pair is solved first and serves as the reference for both marked runs.
  const Result plain = intersect(A, B, 1e-6);
  ASSERT_EQ(plain.found.size(), 2u);
  for (nu_curve* marked : {A, B}) {
    // Only one curve is marked at a time, and the mark is taken off before the checks, so that the
    // next pass starts from two plain curves and a failed check leaves no mark behind.
    marked->bs0->ctype = NU_CIRCLE;
    const Result r = intersect(A, B, 1e-6);
    marked->bs0->ctype = NU_NOTHING_SPECIAL;
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.found.size(), plain.found.size());
    for (std::size_t i = 0; i < r.found.size(); ++i) {
      EXPECT_NEAR(r.found[i].s, plain.found[i].s, 1e-8);
      EXPECT_NEAR(r.found[i].t, plain.found[i].t, 1e-8);
    }
  }
  EXPECT_EQ(A->bs0->ctype, NU_NOTHING_SPECIAL);
  dropCurve(A);
  dropCurve(B);
}

TEST_F(TolerantPairTest, CrossingPlacesAndFlags)
{
  nu_curve* A = nu_crv_bs(clampedSpline(1, {{0, 0}, {2, 2}}));
  nu_curve* B = nu_crv_bs(clampedSpline(1, {{0, 2}, {2, 0}}));
  const Result r = intersect(A, B, 1e-6);
  ASSERT_EQ(r.found.size(), 1u);
  const nu_ccxd_eps& e = r.found[0];
  // The lines meet at (1, 1), halfway along both, hence 0.5 and 0.5. That is inside the knot range
  // 0 to 1 of either line, so no knot flag is set.
  EXPECT_NEAR(e.s, 0.5, 1e-12);
  EXPECT_NEAR(e.t, 0.5, 1e-12);
  EXPECT_EQ(e.md_A_to_B, 1);
  EXPECT_EQ(e.md_B_to_A, 1);
  EXPECT_EQ(e.parallel, 0);
  EXPECT_EQ(e.at_s_knot, 0);
  dropCurve(A);
  dropCurve(B);

  // Meeting at an end of one segment: the knot flag and the foot tests.
  A = nu_crv_bs(clampedSpline(1, {{0, 0}, {2, 0}}));
  B = nu_crv_bs(clampedSpline(1, {{1, 0}, {1, 2}}));
  const Result end = intersect(A, B, 1e-6);
  ASSERT_EQ(end.found.size(), 1u);
  // B starts at (1, 0), the middle of A, which gives s = 0.5. Its own parameter there is compared
  // exactly with 0.0: an end must be reported as the knot value itself, not as something close to
  // it.
  EXPECT_NEAR(end.found[0].s, 0.5, 1e-12);
  EXPECT_EQ(end.found[0].t, 0.0);
  EXPECT_EQ(end.found[0].at_t_knot, 1);
  EXPECT_EQ(end.found[0].md_A_to_B, 1);
  EXPECT_EQ(end.found[0].md_B_to_A, 1);
  dropCurve(A);
  dropCurve(B);
}

TEST_F(TolerantPairTest, PartialOverlapIsBoundedByTheEndsInside)
{
  nu_curve* A = nu_crv_bs(clampedSpline(1, {{0, 0}, {2, 0}}));
  nu_curve* B = nu_crv_bs(clampedSpline(1, {{1, 0}, {3, 0}}));
  const Result r = intersect(A, B, 1e-6);
  ASSERT_EQ(r.found.size(), 2u);
  // The segments share x = 1 to x = 2. The start of B lies at s = (1 - 0) / 2 = 0.5, t = 0, and
  // the end of A at s = 1, t = (2 - 1) / 2 = 0.5.
  EXPECT_NEAR(r.found[0].s, 0.5, 1e-12);
  EXPECT_NEAR(r.found[0].t, 0.0, 1e-12);
  EXPECT_NEAR(r.found[1].s, 1.0, 1e-12);
  EXPECT_NEAR(r.found[1].t, 0.5, 1e-12);
  EXPECT_EQ(r.found[0].parallel, 1);
  dropCurve(A);
  dropCurve(B);
}

TEST_F(TolerantPairTest, SeamEntriesAgreeAfterTheCall)
{
  nu_curve* A = nu_crv_bs(circle(0, 0, 1));
  // This line passes through (1, 0), where the circle begins at parameter 0 and ends at 4. The one
  // meeting point is therefore listed twice, and the flags of both entries have to agree because
  // they describe the same place.
  nu_curve* B = nu_crv_bs(clampedSpline(1, {{0.5, -0.1}, {1.5, 0.1}}));
  const Result r = intersect(A, B, 1e-6);
  ASSERT_EQ(r.found.size(), 2u);
  const nu_ccxd_eps& first = r.found.front();
  const nu_ccxd_eps& last = r.found.back();
  EXPECT_NEAR(first.s, 0.0, 1e-9);
  EXPECT_NEAR(last.s, 4.0, 1e-9);
  EXPECT_EQ(first.at_s_knot, 1);
  EXPECT_EQ(first.at_s_knot, last.at_s_knot);
  EXPECT_EQ(first.from, last.from);
  EXPECT_EQ(first.to, last.to);
  dropCurve(A);
  dropCurve(B);
}

TEST_F(TolerantPairTest, ContractRows)
{
  // The same object twice: nothing, status 0.
  nu_curve* A = nu_crv_bs(clampedSpline(3, {{0, 0}, {1, 2}, {2, -1}, {3, 1}}));
  // Passing one object as both curves is not the same as passing two equal ones: two equal splines
  // give a run of entries, as the table above shows.
  Result same = intersect(A, A, 1e-6);
  EXPECT_EQ(same.status, 0);
  EXPECT_TRUE(same.found.empty());

  // eps 0 is raised to the distance tolerance and written back.
  nu_curve* B = nu_crv_bs(clampedSpline(1, {{0, 2}, {3, -1}}));
  // The header is built by hand here because intersect() frees it, and the eps written back can
  // only be read from the header. The -1 in status makes sure that the 0 seen afterwards was
  // stored by the call.
  nu_xcc_header* h = nu_bld_ccxh_eps(ob(A), ob(B), 0.0, nullptr);
  int status = -1;
  nu_x_crv_crv_eps(h, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(h->eps, NU_tol_dist);
  EXPECT_FALSE(entries(h).empty());
  nu_db_ccxh_eps(&h);

  // Different dimensions.
  nu_curve* C = nu_crv_bs(clampedSpline(1, {{0, 0, 0}, {1, 1, 1}}, 3));
  // A is planar and C spatial. The pair is refused with status 4 and no entries.
  EXPECT_EQ(intersect(A, C, 1e-6).status, 4);
  EXPECT_TRUE(intersect(A, C, 1e-6).found.empty());

  // A form that cannot be determined.
  B->form = -1;
  // B has the same dimension as A, so the status 1 comes from its form alone. The bad form is left
  // in place, and B is only deleted after this.
  EXPECT_EQ(intersect(A, B, 1e-6).status, 1);
  dropCurve(A);
  dropCurve(B);
  dropCurve(C);
}

TEST_F(TolerantPairTest, DisjointBoxesBuildNoTree)
{
  nu_curve* A = nu_crv_bs(clampedSpline(3, {{0, 0}, {1, 2}, {2, -1}, {3, 1}, {4, 0}}));
  nu_curve* B = nu_crv_bs(clampedSpline(3, {{0, 5}, {1, 7}, {2, 4}, {3, 6}, {4, 5}}));
  // The boxes are made before the count is taken, so that their memory does not show up as an
  // allocation of the solver.
  nu_box(ob(A));
  nu_box(ob(B));
  // The control points of A reach up to y = 2 and those of B down to y = 4. The gap of at least 2
  // is larger than eps = 0.5, so the boxes alone settle the pair.
  nu_xcc_header* h = nu_bld_ccxh_eps(ob(A), ob(B), 0.5, nullptr);
  const long before = nurbs_test::allocations().allocations;
  int status = -1;
  nu_x_crv_crv_eps(h, &status);
  // An unchanged allocation count is the evidence that no tree was built.
  EXPECT_EQ(nurbs_test::allocations().allocations, before);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(h->ccxd0, nullptr);
  nu_db_ccxh_eps(&h);
  dropCurve(A);
  dropCurve(B);
}

// Shared by the hook below and the test. The hook is a plain function pointer and cannot capture a
// local counter, so the test sets this to 0 before it installs the hook.
int g_abortCalls = 0;
// Lets the first poll pass and asks for an abort from the second on: the old count is compared, so
// the calls return 0, 1, 1 and so on.
int abortAfterFirstPoll() { return g_abortCalls++ > 0 ? 1 : 0; }

TEST_F(TolerantPairTest, AbortEndsTheDescentKeepingEarlierEntries)
{
  // Two wavy 1000-span cubics crossing many times: enough pair visits in
  // the span subdivisions for the abort hook to be asked more than once.
  std::vector<Pt> P, Q;
  // 1003 control points at degree 3 make 1000 spans. Q has the opposite sign and a shift of 0.25,
  // half a step, so the two waves keep crossing.
  for (int i = 0; i < 1003; ++i) {
    P.push_back({0.5 * i, (i % 2) ? 1.0 : -1.0});
    Q.push_back({0.5 * i + 0.25, (i % 2) ? -1.0 : 1.0});
  }
  nu_curve* A = nu_crv_bs(clampedSpline(3, P));
  nu_curve* B = nu_crv_bs(clampedSpline(3, Q));
  // The complete run has to come before the hook is installed, as it gives the number of entries
  // the aborted run is measured against.
  const Result full = intersect(A, B, 1e-6);
  ASSERT_EQ(full.status, 0);
  ASSERT_GT(full.found.size(), 50u);

  g_abortCalls = 0;
  // The hook is global to the kernel. It is saved and put back right after the one call, with no
  // check in between that could leave the test early and let later tests run with it.
  nu_check_abort_fn saved = nu_check_abort_func;
  nu_check_abort_func = abortAfterFirstPoll;
  const Result cut = intersect(A, B, 1e-6);
  nu_check_abort_func = saved;
  // Status 3 reports the abort. The entries found up to then stay in the ring: fewer than in the
  // full run, at least one, and each still within eps.
  EXPECT_EQ(cut.status, 3);
  EXPECT_GT(g_abortCalls, 1);
  EXPECT_LT(cut.found.size(), full.found.size());
  EXPECT_FALSE(cut.found.empty());
  for (const nu_ccxd_eps& e : cut.found) EXPECT_LE(e.dist, 1e-6);
  dropCurve(A);
  dropCurve(B);
}

std::vector<Pt> shifted(std::vector<Pt> P, double dy)
{
  for (Pt& p : P) p.y += dy;
  return P;
}

TEST_F(TolerantPairTest, SameCurveTests)
{
  const std::vector<Pt> wave = {{0, 0}, {1, 2}, {2, -1}, {3, 1}, {4, 0}, {5, 1}, {6, -1}};
  // The answer is 1 for the same curve in the same direction, -1 for the same curve run backwards
  // and 0 for different curves. A shift of 1e-3 fails at eps 1e-4, while 1e-5 and 2e-5 pass.
  struct Row {
    std::string name;
    std::vector<Pt> q;
    double eps;
    int answer;
  };
  const std::vector<Row> rows = {
      {"same", wave, 1e-6, 1},
      {"reversed", reversed(wave), 1e-6, -1},
      {"displaced beyond eps", shifted(wave, 1e-3), 1e-4, 0},
      {"displaced within eps", shifted(wave, 1e-5), 1e-4, 1},
      {"reversed and displaced within eps", shifted(reversed(wave), 2e-5), 1e-4, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    nu_spline* P = clampedSpline(3, wave);
    nu_spline* Q = clampedSpline(3, r.q);
    int err = -1;
    EXPECT_EQ(nu_bs_eq_dir_eps(P, Q, r.eps, &err), r.answer);
    EXPECT_EQ(err, 0);
    // The splines went in as rings of one, and the comparison must hand them back that way; they
    // are dropped one by one afterwards.
    EXPECT_EQ(P->next, P);
    EXPECT_EQ(Q->prev, Q);
    nurbs_test::drop(P);
    nurbs_test::drop(Q);
  }
}

TEST_F(TolerantPairTest, LargestDistanceOfCoincidentSplines)
{
  const std::vector<Pt> wave = {{0, 0}, {1, 2}, {2, -1}, {3, 1}, {4, 0}};
  nu_spline* P = clampedSpline(3, wave);
  // Q is P moved by 3e-5 in y. Where the wave is level the nearest point is straight across, so
  // the largest distance is the full 3e-5, well inside the 1e-4 allowed in the first call.
  nu_spline* Q = clampedSpline(3, shifted(wave, 3e-5));
  double maxd = -1;
  int err = -1;
  EXPECT_EQ(nu_bs_bs_max_d(P, Q, 1e-4, &maxd, &err), 1);
  EXPECT_NEAR(maxd, 3e-5, 1e-9);
  // With 1e-5 the splines no longer count as coincident. The distance is still written, and it
  // shows a value above the tolerance.
  EXPECT_EQ(nu_bs_bs_max_d(P, Q, 1e-5, &maxd, &err), 0);
  EXPECT_GT(maxd, 1e-5);
  nurbs_test::drop(P);
  nurbs_test::drop(Q);
}

TEST_F(TolerantPairTest, CleanUpKeepsTheEndsOfACoincidentRun)
{
  const std::vector<Pt> wave = {{0, 0}, {1, 2}, {2, -1}, {3, 1}, {4, 0}, {5, 1}, {6, -1}};
  nu_curve* A = nu_crv_bs(clampedSpline(3, wave));
  nu_curve* B = nu_crv_bs(clampedSpline(3, wave));
  nu_xcc_header* h = nu_bld_ccxh_eps(ob(A), ob(B), 1e-6, nullptr);
  int status = -1;
  nu_x_crv_crv_eps(h, &status);
  // Seven control points give four spans and so five knots, s = 0 to 4, with an entry at each.
  ASSERT_EQ(entries(h).size(), 5u);
  nu_clean_Hcc_eps1(h);
  // The ring is read again after the clean-up, since it drops the three inner entries. The
  // survivors at s = 0 and 4 keep 0 on the sides facing each other, so the run between them can
  // still be recognised.
  const std::vector<nu_ccxd_eps*> kept = entries(h);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]->s, 0.0);
  EXPECT_EQ(kept[1]->s, 4.0);
  EXPECT_EQ(kept[0]->to, 0);
  EXPECT_EQ(kept[1]->from, 0);
  nu_db_ccxh_eps(&h);
  dropCurve(A);
  dropCurve(B);
}

TEST_F(TolerantPairTest, ImprovementMovesOnlyDistantEntries)
{
  nu_curve* A = nu_crv_bs(clampedSpline(1, {{0, 0}, {2, 0}}));
  nu_curve* B = nu_crv_bs(clampedSpline(1, {{0, 1e-4}, {2, 1e-4}}));
  const double a1[3] = {1, 0, 0}, b1[3] = {1.4, 1e-4, 0};
  const double a2[3] = {0.2, 0, 0}, b2[3] = {0.2, 1e-4, 0};
  // This entry pairs (1, 0) with (1.4, 1e-4), about 0.4 apart, although B has a point only 1e-4
  // away, straight above at t = 0.5. The improvement has to move t from 0.7 to there.
  nu_ccxd_eps* far = nu_bld_ccxd_eps(nullptr, nullptr, 0.5, 0.7, a1, b1, nu_v_dist(a1, b1, 3), 0, 3);
  // The stored distance 0.5e-6 is smaller than the true 1e-4 between the two points. If the entry
  // were recomputed the value would change, so finding it unaltered shows that the stored distance
  // decides which entries are moved.
  nu_ccxd_eps* near = nu_bld_ccxd_eps(nullptr, far, 0.1, 0.1, a2, b2, 0.5e-6, 0, 3);
  nu_xcc_header* h = nu_bld_ccxh_eps(ob(A), ob(B), 1e-3, far);
  nu_improve_Hcc(h);
  EXPECT_NEAR(far->dist, 1e-4, 1e-12);
  EXPECT_NEAR(far->t, far->s, 1e-9);
  EXPECT_NEAR(far->B[0], far->A[0], 1e-9);
  EXPECT_EQ(near->dist, 0.5e-6);
  EXPECT_EQ(near->t, 0.1);
  nu_db_ccxh_eps(&h);
  dropCurve(A);
  dropCurve(B);
}

// Proper crossings of two planar curves' fine polylines (the oracle for
// transversal pairs).
std::size_t polylineCrossings(nu_curve* A, double a1, nu_curve* B, double b1)
{
  // Both curves are sampled from parameter 0 to the given end, and each piece of one is tested
  // against each piece of the other, four million pairs per call. Raising N raises the time with
  // its square.
  const int N = 2000;
  auto samples = [N](nu_curve* c, double end) {
    std::vector<std::array<double, 3>> v(N + 1);
    for (int i = 0; i <= N; ++i) nu_eval_crv_0(end * i / N, c, v[static_cast<std::size_t>(i)].data());
    return v;
  };
  const auto a = samples(A, a1), b = samples(B, b1);
  // Twice the signed area of the triangle p, q, r, positive when r lies left of the line from p to
  // q: (0, 0), (1, 0), (0, 1) gives 1. Two pieces cross properly when the ends of each lie on
  // opposite sides of the other; a product of 0, a touch, is not counted.
  auto side = [](const auto& p, const auto& q, const auto& r) {
    return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
  };
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size() - 1; ++i)
    for (std::size_t j = 0; j < b.size() - 1; ++j)
      if (side(a[i], a[i + 1], b[j]) * side(a[i], a[i + 1], b[j + 1]) < 0 &&
          side(b[j], b[j + 1], a[i]) * side(b[j], b[j + 1], a[i + 1]) < 0)
        ++count;
  return count;
}

TEST_F(TolerantPairTest, TransversalPairsMatchDenseSampling)
{
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<Pt> P, Q;
    // Seeds 1 to 6 give 4, 5, 6, 3, 4 and 5 spans. A cubic needs three more control points than
    // spans.
    const int spans = 3 + static_cast<int>(seed % 4);
    for (int i = 0; i < spans + 3; ++i) {
      P.push_back({1.0 * i, std::sin(1.3 * i * seed + 0.2) * 2});
      Q.push_back({0.9 * i + 0.3, std::cos(0.7 * i * seed + 0.5) * 2});
    }
    nu_curve* A = nu_crv_bs(clampedSpline(3, P));
    // B as a curve of two splines: the wave, then a straight tail.
    nu_spline* wave = clampedSpline(3, Q);
    const double e = static_cast<double>(spans);
    // The tail starts at the last control point of the wave, where a clamped spline ends, and its
    // parameters go on from e to e + 1, so B is continuous in place and in parameter.
    nu_spline* tail = nurbs_test::segment(Q.back().x, Q.back().y, Q.back().x - 2, -3, e, e + 1);
    nu_curve* B = nurbs_test::curveOf({wave, tail});
    const Result r = intersect(A, B, 1e-7);
    EXPECT_EQ(r.status, 0);
    const std::size_t expected = polylineCrossings(A, e, B, e + 1);
    // Without this a pair that never meets would pass by comparing 0 with 0.
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(r.found.size(), expected);
    for (const nu_ccxd_eps& x : r.found) {
      EXPECT_LE(x.dist, 1e-7);
      EXPECT_LT(gap(A, x.s, x.A), 1e-9);
      EXPECT_LT(gap(B, x.t, x.B), 1e-9);
      EXPECT_EQ(x.parallel, 0);
    }
    dropCurve(A);
    dropCurve(B);
  }
}

TEST_F(TolerantPairTest, FullCleanUpSortsFoldsFlagsAndDrops)
{
  // B leaves A slowly: within eps = 1e-3 up to s = 0.5.
  nu_curve* A = nu_crv_bs(clampedSpline(1, {{0, 0}, {2, 0}}));
  nu_curve* B = nu_crv_bs(clampedSpline(1, {{0, 0}, {2, 4e-3}}));
  // Pairs the curves at equal parameters. Both have x = 2s there, so the distance is the height of
  // B, 4e-3 * s: 0.8e-3 at s = 0.2 and 3.2e-3 at s = 0.8.
  auto entryAt = [&](double s, nu_ccxd_eps* after) {
    double PA[3] = {0, 0, 0}, PB[3] = {0, 0, 0};
    nu_eval_crv_0(s, A, PA);
    nu_eval_crv_0(s, B, PB);
    return nu_bld_ccxd_eps(nullptr, after, s, s, PA, PB, nu_v_dist(PA, PB, 3), 0, 3);
  };
  nu_ccxd_eps* head = entryAt(0.8, nullptr);
  // The calls run from the inside out, so the ring is built from 0.8, 0.2, 0.2 and 0.0: out of
  // order and with one repeated place. Of these, 0.8 is beyond eps, the two at 0.2 become one, and
  // 0.0 and 0.2 remain in order.
  entryAt(0.0, entryAt(0.2, entryAt(0.2, head)));
  nu_xcc_header* h = nu_bld_ccxh_eps(ob(A), ob(B), 1e-3, head);
  int err = -1;
  nu_clean_Hcc_eps2(h, &err);
  EXPECT_EQ(err, 0);
  const std::vector<nu_ccxd_eps*> kept = entries(h);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]->s, 0.0);
  EXPECT_EQ(kept[0]->from, -1);  // the start of an open A
  EXPECT_EQ(kept[0]->to, 0);
  EXPECT_EQ(kept[1]->s, 0.2);
  EXPECT_EQ(kept[1]->from, 0);
  EXPECT_EQ(kept[1]->to, 1);  // the next place, now dropped, was beyond eps
  EXPECT_EQ(kept[0]->at_s_knot, 1);
  nu_db_ccxh_eps(&h);
  dropCurve(A);
  dropCurve(B);
}

// The tree path for a pair (a one-span line raised to degree 2 is no line
// to the closed-form solver).
nu_spline* quadraticLine(Pt a, Pt b)
{
  // The middle control point is the exact midpoint, which keeps the degree 2 curve linear in its
  // parameter. It has the same point at the same parameter as the degree 1 line, so one table of
  // expected values serves both solvers.
  return clampedSpline(2, {a, {(a.x + b.x) / 2, (a.y + b.y) / 2}, b});
}

TEST_F(TolerantPairTest, LineSolverAgreesWithTheGeneralPath)
{
  struct Row {
    std::string name;
    Pt a0, a1, b0, b1;
    std::vector<std::array<double, 4>> expected;  // s, t, from, to
  };
  // In the reversed row B runs from x = 3 to x = 1, so the overlap from x = 1 to 2 has t = 1 at
  // its start and t = 0.5 at its end. A side of -1 marks the end of A itself, 1 a place where A
  // goes on away from B.
  const std::vector<Row> rows = {
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, {{0.5, 0, 1, 0}, {1, 0.5, 0, -1}}},
      {"overlap reversed", {0, 0}, {2, 0}, {3, 0}, {1, 0}, {{0.5, 1, 1, 0}, {1, 0.5, 0, -1}}},
      {"common end point", {0, 0}, {1, 0}, {1, 0}, {1, 1}, {{1, 0, 1, -1}}},
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, {{0.5, 0.5, 1, 1}}},
      {"parallel beyond eps", {0, 0}, {2, 0}, {0, 1e-5}, {2, 1e-5}, {}},
      {"parallel within eps", {0, 0}, {2, 0}, {1, 1e-7}, {3, 1e-7}, {{0.5, 0, 1, 0}, {1, 0.5, 0, -1}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    nu_curve* A = nu_crv_bs(clampedSpline(1, {r.a0, r.a1}));
    nu_curve* B = nu_crv_bs(clampedSpline(1, {r.b0, r.b1}));
    nu_curve* A2 = nu_crv_bs(quadraticLine(r.a0, r.a1));
    nu_curve* B2 = nu_crv_bs(quadraticLine(r.b0, r.b1));
    // These two checks confirm that the pairs really take different paths; without them the
    // comparison could be of one solver with itself.
    EXPECT_EQ(nu_q_bs_line(A->bs0), 1);
    EXPECT_EQ(nu_q_bs_line(A2->bs0), 0);
    const Result closed = intersect(A, B, 1e-6);
    const Result general = intersect(A2, B2, 1e-6);
    EXPECT_EQ(closed.status, 0);
    ASSERT_EQ(closed.found.size(), r.expected.size());
    ASSERT_EQ(general.found.size(), r.expected.size());
    for (std::size_t i = 0; i < r.expected.size(); ++i) {
      EXPECT_NEAR(closed.found[i].s, r.expected[i][0], 1e-12);
      EXPECT_NEAR(closed.found[i].t, r.expected[i][1], 1e-12);
      EXPECT_NEAR(general.found[i].s, r.expected[i][0], 1e-9);
      EXPECT_NEAR(general.found[i].t, r.expected[i][1], 1e-9);
      EXPECT_EQ(closed.found[i].from, r.expected[i][2]);
      EXPECT_EQ(closed.found[i].to, r.expected[i][3]);
      // The general path is compared only in whether a side is 0, that is coincident or not, and
      // the exact nonzero values are demanded of the line solver alone.
      EXPECT_EQ(general.found[i].from == 0, closed.found[i].from == 0);
      EXPECT_EQ(general.found[i].to == 0, closed.found[i].to == 0);
    }
    for (nu_curve* c : {A, B, A2, B2}) dropCurve(c);
  }
}

}  // namespace
