/*
 * Drives the routine that makes a rectangular array of surfaces compatible, either through one
 * step or through a whole run, and reads the outcome from its status and from the surfaces left in
 * the array. Most arrays are cut from one base surface or put together from single-span patches,
 * so the expected shape or interval is known beforehand. Surfaces may be replaced during a call,
 * so tests look them up in the Grid again afterwards. The Grid frees what its cells hold at the
 * end, while base surfaces and copies kept outside it are freed by hand.
 */
#include "nurbs/surfaces/surface_array_compat.h"

#include "nurbs/core/generic.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_degree_elevation.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using SurfaceArrayCompatTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// An array of n rows and count columns owned by the test.
struct Grid {
  // Rows run along v and columns along u: cell (i, j + 1) continues cell (i, j) in u, and cell (i
  // + 1, j) continues it in v.
  int n, count;
  std::vector<std::vector<nu_surface*>> cells;
  std::vector<nu_surface**> rows;
  Grid(int rows_, int columns) : n(rows_), count(columns), cells(static_cast<std::size_t>(rows_), std::vector<nu_surface*>(static_cast<std::size_t>(columns), nullptr)) {}
  nu_surface*& at(int i, int j) { return cells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; }
  nu_surface*** S()
  {
    // The row pointers are rebuilt on each call and point straight into cells, so a surface
    // replaced through them shows up in at(). The returned pointer holds only until the next call
    // of S().
    rows.clear();
    for (auto& r : cells) rows.push_back(r.data());
    return rows.data();
  }
  int run(int step)
  {
    // A value that serves as a mark: if it comes back, the routine did not write a status at all,
    // which is how the steps 0 and 12 are recognised further down.
    int status = -7;
    // The column count goes before the row count here, the reverse of the order in the Grid
    // constructor.
    nu_srf_ary_compat(S(), count, n, step, &status);
    return status;
  }
  ~Grid()
  {
    // Cells may still be null when a test stops early, so they are tested before being freed.
    for (auto& r : cells)
      for (nu_surface*& s : r)
        if (s) nu_db_srf(&s);
  }
};

std::array<double, 3> pointOf(nu_surface* s, double u, double v)
{
  std::array<double, 3> P{};
  nu_eval_srf_0(u, v, s, P.data());
  return P;
}

double speedOf(nu_surface* s, double u, double v, bool alongU)
{
  // The length of one first partial derivative. It depends on the parametrisation as well as the
  // shape: halving a parameter interval doubles the speed.
  double P[3], Su[3], Sv[3];
  nu_eval_srf_1(u, v, s, P, Su, Sv);
  const double* d = alongU ? Su : Sv;
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

std::vector<double> knots(nu_surface* s, bool u)
{
  const SurfaceFixture f = nurbs_test::readBack(s);
  return u ? f.uknots : f.vknots;
}

// Knots re-parametrised on each surface agree to rounding.
void expectSameKnots(const std::vector<double>& a, const std::vector<double>& b, const std::string& what)
{
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-9) << what;
}

// The base surface cut into n x count pieces at the given parameters, then
// made unlike each other: one raised in u, one with an extra u knot, one
// rational, and every piece moved to its own parameter interval.
void cut(nu_surface* base, Grid& g, const std::vector<double>& us, const std::vector<double>& vs)
{
  std::vector<nu_surface*> strips;
  // Work on a copy, because the caller still needs the base to compare the finished pieces with.
  nu_surface* rest = nu_srf_copy(base, nullptr);
  for (double v : vs) {
    nu_surface* upper = nullptr;
    // The 2 selects a cut at a v value, the 1 used below a cut at a u value. The lower part stays
    // in rest and the upper part is cut further, so the parameters have to be in ascending order
    // and number one less than the rows.
    nu_srf_div(v, 2, &rest, &upper);
    strips.push_back(rest);
    rest = upper;
  }
  strips.push_back(rest);
  for (int i = 0; i < g.n; ++i) {
    nu_surface* r = strips[static_cast<std::size_t>(i)];
    for (int j = 0; j < g.count; ++j) {
      nu_surface* upper = nullptr;
      // The last column has no cut left and takes what remains. With us = {1.2} on [0, 2], column
      // 0 gets [0, 1.2] and column 1 gets [1.2, 2].
      if (j < static_cast<int>(us.size())) nu_srf_div(us[static_cast<std::size_t>(j)], 1, &r, &upper);
      g.at(i, j) = r;
      r = upper;
    }
  }
  // A reference to the cell, so that the raised surface can take the place of the old one. The old
  // one is freed only after the raise has read it.
  nu_surface*& raised = g.at(0, g.count - 1);
  nu_surface* r = nu_srf_deg_up_u(raised);
  nu_db_srf(&raised);
  raised = r;
  // The middle of the piece's u interval lies inside it whatever the cuts were. With two columns
  // that is 0.6, a new knot; with one column it is 1, where the base already has a knot.
  nu_srf_add_knu(0.5 * (*g.at(g.n - 1, 0)->node0->u + *g.at(g.n - 1, 0)->noden->u), 1, g.at(g.n - 1, 0), 1e-10);
  nu_srf_to_rat(g.at(g.n - 1, g.count - 1));
  for (int i = 0; i < g.n; ++i)
    for (int j = 0; j < g.count; ++j) {
      // The arguments differ from piece to piece: (0, 0) gets 0 and 0, (0, 1) gets 10 and 1, (1,
      // 0) gets 3 and -5, (1, 1) gets 13 and -4. Neighbours therefore start without matching
      // intervals.
      nu_srf_re_par_u(10.0 * j + 3 * i, g.at(i, j));
      nu_srf_re_par_v(-5.0 * i + j, g.at(i, j));
    }
}

TEST_F(SurfaceArrayCompatTest, ArraysOfPiecesBecomeCompatibleAndKeepTheirShape)
{
  // The later cuts at u = 1.2 and v = 0.4 fall between these knots, so the pieces start out with
  // different knot vectors.
  const SurfaceFixture f = nurbs_test::makeSurface("base", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5, 1, 1.5}, 0, 2),
                                                   nurbs_test::clamped(2, {0.3, 0.7}, 0, 1));
  struct Layout {
    int n, count;
  } layouts[] = {{1, 2}, {2, 1}, {2, 2}};
  for (const Layout& L : layouts) {
    const std::string what = std::to_string(L.n) + " x " + std::to_string(L.count);
    nu_surface* base = nurbs_test::buildSurface(f);
    Grid g(L.n, L.count);
    std::vector<double> us, vs;
    if (L.count == 2) us = {1.2};
    if (L.n == 2) vs = {0.4};
    cut(base, g, us, vs);
    // The k-th interval between the cuts, with a and b as outer ends. For the cuts {1.2} on [0,
    // 2], k = 0 gives [0, 1.2] and k = 1 gives [1.2, 2]; without cuts it is the whole [0, 2].
    auto edge = [](const std::vector<double>& cuts, int k, double a, double b) {
      return std::array<double, 2>{k == 0 ? a : cuts[static_cast<std::size_t>(k - 1)], k == static_cast<int>(cuts.size()) ? b : cuts[static_cast<std::size_t>(k)]};
    };
    // This one call has to bring about everything checked below: degrees, rational form, knots,
    // shared edges, intervals and speeds.
    ASSERT_EQ(g.run(-11), 0) << what;
    for (int i = 0; i < L.n; ++i)
      for (int j = 0; j < L.count; ++j) {
        nu_surface* s = g.at(i, j);
        // The base is cubic in u and cut() raised a single piece to 4, so the others have to
        // follow the highest degree. In the same way one rational piece makes the whole array
        // rational.
        EXPECT_EQ(s->mu, 4) << what;
        EXPECT_EQ(s->mv, 2) << what;
        EXPECT_EQ(s->ratu, 1) << what;
        EXPECT_EQ(s->ratv, 1) << what;
        // Pieces stacked in a column share an edge that runs along u, so their u knots must match;
        // pieces side by side in a row need the same v knots.
        expectSameKnots(knots(s, true), knots(g.at(0, j), true), what + ": u knots of a column");
        expectSameKnots(knots(s, false), knots(g.at(i, 0), false), what + ": v knots of a row");
        // The piece still traces its part of the base, under a linear map.
        const auto bu = edge(us, j, 0, 2), bv = edge(vs, i, 0, 1);
        double du[2], dv[2];
        nu_dom_def_srf(s, du, dv);
        for (double a : {0.0, 0.4, 1.0})
          for (double b : {0.0, 0.5, 1.0}) {
            // Piece and base are compared at equal fractions of their intervals, which works only
            // if the re-parametrisation was linear. For j = 1 and a = 0.4 the base is taken at 1.2
            // + 0.4 * 0.8 = 1.52.
            const auto p = pointOf(s, du[0] + a * (du[1] - du[0]), dv[0] + b * (dv[1] - dv[0]));
            const auto q = pointOf(base, bu[0] + a * (bu[1] - bu[0]), bv[0] + b * (bv[1] - bv[0]));
            for (int x = 0; x < 3; ++x) EXPECT_NEAR(p[static_cast<std::size_t>(x)], q[static_cast<std::size_t>(x)], 1e-9) << what;
          }
      }
    // Shared edges: the very same doubles on both sides.
    for (int i = 0; i + 1 < L.n; ++i)
      for (int j = 0; j < L.count; ++j) {
        // The corner at low u and high v, from which unext walks along the upper edge; the 3, 1
        // used below gives the corner at high u and low v. Exact equality is asked for, since
        // control points that are only close would leave a gap in the seam.
        nu_snode* a = nu_snd_srf(g.at(i, j), 1, 3);
        nu_snode* b = g.at(i + 1, j)->node0;
        for (; a && b; a = a->unext, b = b->unext)
          for (int k = 0; k < 4; ++k) EXPECT_EQ(a->Pw[k], b->Pw[k]) << what;
        // Both walks must run out together, otherwise one edge has more control points than the
        // other.
        EXPECT_TRUE(!a && !b);
      }
    for (int i = 0; i < L.n; ++i)
      for (int j = 0; j + 1 < L.count; ++j) {
        nu_snode* a = nu_snd_srf(g.at(i, j), 3, 1);
        nu_snode* b = g.at(i, j + 1)->node0;
        for (; a && b; a = a->vnext, b = b->vnext)
          for (int k = 0; k < 4; ++k) EXPECT_EQ(a->Pw[k], b->Pw[k]) << what;
        EXPECT_TRUE(!a && !b);
      }
    // Consecutive intervals and equal speeds across the seams of the middle
    // row (u) and middle column (v).
    if (L.count == 2) {
      nu_surface *X = g.at(L.n / 2, 0), *Y = g.at(L.n / 2, 1);
      EXPECT_EQ(*X->noden->u, *Y->node0->u);
      // Speeds are compared halfway along the seam, each surface using the middle of its own
      // interval.
      const double vx = 0.5 * (*X->node0->v + *X->noden->v), vy = 0.5 * (*Y->node0->v + *Y->noden->v);
      EXPECT_NEAR(speedOf(X, *X->noden->u, vx, true), speedOf(Y, *Y->node0->u, vy, true), 1e-9) << what;
    }
    if (L.n == 2) {
      nu_surface *X = g.at(0, L.count / 2), *Y = g.at(1, L.count / 2);
      EXPECT_EQ(*X->noden->v, *Y->node0->v);
      const double ux = 0.5 * (*X->node0->u + *X->noden->u), uy = 0.5 * (*Y->node0->u + *Y->noden->u);
      EXPECT_NEAR(speedOf(X, ux, *X->noden->v, false), speedOf(Y, uy, *Y->node0->v, false), 1e-9) << what;
    }
    // Only the base needs freeing here; the Grid's destructor takes care of the pieces.
    nu_db_srf(&base);
  }
}

TEST_F(SurfaceArrayCompatTest, StepsOneAtATime)
{
  // A patch with one span in each direction and no inner knots, so only its degrees and intervals
  // matter to the step under test.
  const auto patch = [](int mu, int mv, double u0, double u1, double v0, double v1) {
    return nurbs_test::buildSurface(nurbs_test::makeSurface("p", mu, mv, 3, 0, nurbs_test::clamped(mu, {}, u0, u1),
                                                            nurbs_test::clamped(mv, {}, v0, v1)));
  };
  {  // Degrees (2, 3) and (3, 1) both become (3, 3).
    Grid g(1, 2);
    g.at(0, 0) = patch(2, 3, 0, 1, 0, 1);
    g.at(0, 1) = patch(3, 1, 1, 2, 0, 1);
    // The maximum is taken separately for u and v: max(2, 3) in u and max(3, 1) in v. Neither
    // patch has both degrees to begin with.
    EXPECT_EQ(g.run(2), 0);
    for (int j = 0; j < 2; ++j) {
      EXPECT_EQ(g.at(0, j)->mu, 3);
      EXPECT_EQ(g.at(0, j)->mv, 3);
    }
  }
  {  // A degree of 32 cannot be reached by raising: 201.
    Grid g(1, 2);
    g.at(0, 0) = patch(2, 1, 0, 1, 0, 1);
    g.at(0, 1) = patch(32, 1, 1, 2, 0, 1);
    // The refusal has to come before the first raise, so that a failed call leaves the degrees as
    // they were.
    EXPECT_EQ(g.run(-3), 201);
    EXPECT_EQ(g.at(0, 0)->mu, 2) << "nothing raised";
  }
  {  // Step 4: a row [0, 1], [10, 13] gives [0, 1], [1, 4]; a column [0, 2],
     // [4, 8] gives both [2, 5].
    Grid row(1, 2);
    row.at(0, 0) = patch(1, 1, 0, 1, 0, 1);
    row.at(0, 1) = patch(1, 1, 10, 13, 0, 1);
    EXPECT_EQ(row.run(4), 0);
    // In a row the second interval keeps its length 3 and moves to where the first one ends: 1 to
    // 1 + 3 = 4.
    EXPECT_EQ(*row.at(0, 1)->node0->u, 1.0);
    EXPECT_EQ(*row.at(0, 1)->noden->u, 4.0);
    Grid column(2, 1);
    column.at(0, 0) = patch(1, 1, 0, 2, 0, 1);
    column.at(1, 0) = patch(1, 1, 4, 8, 1, 2);
    EXPECT_EQ(column.run(4), 0);
    for (int i = 0; i < 2; ++i) {
      // A column needs one common interval, so the ends are averaged: (0 + 4) / 2 = 2 and (2 + 8)
      // / 2 = 5.
      EXPECT_EQ(*column.at(i, 0)->node0->u, 2.0);
      EXPECT_EQ(*column.at(i, 0)->noden->u, 5.0);
    }
  }
  {  // Step 10: u-derivative lengths 2 and 1 at the seam become equal.
    Grid g(1, 2);
    g.at(0, 0) = patch(1, 1, 0, 1, 0, 1);
    g.at(0, 1) = patch(1, 1, 1, 2, 0, 1);
    // x runs from 0 to 2 on the first patch and from 2 to 3 on the second, both over a u interval
    // of length 1. With y = v and z = 0 this gives speeds 2 and 1 along u.
    const double xs[2][2] = {{0, 2}, {2, 3}};
    for (int j = 0; j < 2; ++j)
      for (nu_snode* row = g.at(0, j)->node0; row; row = row->vnext) {
        row->Pw[0] = xs[j][0];
        row->unext->Pw[0] = xs[j][1];
        row->Pw[1] = row->unext->Pw[1] = *row->v;
        row->Pw[2] = row->unext->Pw[2] = 0;
      }
    EXPECT_EQ(g.run(10), 0);
    // The second patch must become twice as fast, so its interval [1, 2] shrinks to half its
    // length, [1, 1.5]. The control points need not move.
    EXPECT_DOUBLE_EQ(*g.at(0, 1)->noden->u, 1.5);
    EXPECT_NEAR(speedOf(g.at(0, 1), 1.0, 0.5, true), 2.0, 1e-12);
    // A vanishing derivative at the seam: 1001; along v: 1101.
    for (nu_snode* row = g.at(0, 0)->node0; row; row = row->vnext) row->unext->Pw[0] = row->Pw[0];
    // With x and y equal at both ends and z already 0, the first patch has no extent in u, and no
    // change of interval can give it a speed.
    for (nu_snode* row = g.at(0, 0)->node0; row; row = row->vnext) row->unext->Pw[1] = row->Pw[1];
    EXPECT_EQ(g.run(10), 1001);
    Grid c(2, 1);
    c.at(0, 0) = patch(1, 1, 0, 1, 0, 1);
    c.at(1, 0) = patch(1, 1, 0, 1, 1, 2);
    // The lower row of points is copied onto the upper one, which makes the derivative along v
    // vanish. Three values are enough because the patch is polynomial.
    for (nu_snode* x = c.at(0, 0)->node0; x; x = x->unext) std::copy(x->Pw, x->Pw + 3, x->vnext->Pw);
    EXPECT_EQ(c.run(11), 1101);
  }
  {  // Step 8 on a polynomial surface in a rational array: 801; other steps
     // do nothing.
    Grid g(1, 2);
    // The second cell stays polynomial on purpose: run on its own, step 8 does not convert it but
    // reports the mixture.
    g.at(0, 0) = nu_srf_to_rat(patch(1, 1, 0, 1, 0, 1));
    g.at(0, 1) = patch(1, 1, 1, 2, 0, 1);
    EXPECT_EQ(g.run(8), 801);
    EXPECT_EQ(g.run(0), -7);
    EXPECT_EQ(g.run(12), -7);
  }
}

TEST_F(SurfaceArrayCompatTest, OneSurfaceIsOnlyClampedAndANegativeFirstWeightFlips)
{
  Grid g(1, 1);
  g.at(0, 0) = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[1]);
  // Taken before the run, because the array's surface is worked on in place. With a single cell
  // there is no neighbour to adapt to, and the result must compare equal to this copy.
  nu_surface* before = nu_srf_copy(g.at(0, 0), nullptr);
  EXPECT_EQ(g.run(-11), 0);
  EXPECT_EQ(nu_compare(O(g.at(0, 0)), O(before)), 0);
  nu_db_srf(&before);

  // Real form (x, w) with every weight negated: the same surface.
  SurfaceFixture f = nurbs_test::surfaceCatalogue()[3];
  // In this form the coordinates are not multiplied by the weight, so only the weights change
  // sign. Numerator and denominator of the rational sum both flip and the points stay the same.
  for (std::size_t k = 3; k < f.points.size(); k += 4) f.points[k] = -f.points[k];
  Grid r(1, 1);
  r.at(0, 0) = nurbs_test::buildSurface(f);
  EXPECT_EQ(r.run(-11), 0);
  for (nu_snode* row = r.at(0, 0)->node0; row; row = row->vnext)
    for (nu_snode* x = row; x; x = x->unext) EXPECT_GT(x->Pw[3], 0);
  nurbs_test::expectSameShape(f, r.at(0, 0), f.umin(), f.umax(), f.vmin(), f.vmax(), "flipped");
  // The homogeneous form scales whole points.
  SurfaceFixture h = nurbs_test::surfaceCatalogue()[2];
  // Here the coordinates already contain the weight, so all four values have to change sign
  // together to keep the surface.
  for (double& x : h.points) x = -x;
  Grid hg(1, 1);
  hg.at(0, 0) = nurbs_test::buildSurface(h);
  EXPECT_EQ(hg.run(8), 0);
  EXPECT_GT(hg.at(0, 0)->node0->Pw[3], 0);
  nurbs_test::expectSameShape(h, hg.at(0, 0), h.umin(), h.umax(), h.vmin(), h.vmax(), "homogeneous flipped");
}

TEST_F(SurfaceArrayCompatTest, KnotStepsVisitEverySurfaceOfALongColumn)
{
  // Three surfaces in a column: the second adds nothing to the first, the
  // third brings 0.25; every one ends with 0.25 and 0.5.
  Grid g(3, 1);
  // The middle surface has the same knots as the first, so a pass that ended at the first surface
  // with nothing to add would miss the 0.25 of the third.
  for (int i = 0; i < 3; ++i) {
    std::vector<double> inner = i == 2 ? std::vector<double>{0.25} : std::vector<double>{0.5};
    g.at(i, 0) = nurbs_test::buildSurface(nurbs_test::makeSurface("c", 2, 1, 3, 0, nurbs_test::clamped(2, inner, 0, 1),
                                                                  {static_cast<double>(i), i + 1.0}));
  }
  // Step 6 merges u knots down a column, and step 7 below merges v knots along a row. The knot
  // from the last surface has to travel back to the first.
  EXPECT_EQ(g.run(6), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(knots(g.at(i, 0), true), (std::vector<double>{0, 0, 0.25, 0.5, 1, 1})) << i;
  // The same along a row of three, in v.
  Grid r(1, 3);
  for (int j = 0; j < 3; ++j) {
    std::vector<double> inner = j == 2 ? std::vector<double>{0.25} : std::vector<double>{0.5};
    r.at(0, j) = nurbs_test::buildSurface(nurbs_test::makeSurface("r", 1, 2, 3, 0, {static_cast<double>(j), j + 1.0},
                                                                  nurbs_test::clamped(2, inner, 0, 1)));
  }
  EXPECT_EQ(r.run(7), 0);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(knots(r.at(0, j), false), (std::vector<double>{0, 0, 0.25, 0.5, 1, 1})) << j;
  // The transfer counts what it inserts.
  EXPECT_EQ(nu_refine_srf_u(g.at(0, 0), g.at(1, 0), 1e-10), 0);
  // A missing surface also gives 0, so the count alone does not tell it from a pair that already
  // matches.
  EXPECT_EQ(nu_refine_srf_u(nullptr, g.at(1, 0), 1e-10), 0);
}

TEST_F(SurfaceArrayCompatTest, TwoSurfacesBecomeCompatibleOnADomain)
{
  // A homogeneous and a polynomial surface: both end in real rational form.
  const SurfaceFixture fa = nurbs_test::surfaceCatalogue()[2];
  // Degrees, inner knots and both domains are chosen apart from the other surface; this one lives
  // on [3, 4] x [-1, 1].
  const SurfaceFixture fb = nurbs_test::makeSurface("b", 2, 1, 3, 0, nurbs_test::clamped(2, {3.5}, 3, 4),
                                                    nurbs_test::clamped(1, {0.2}, -1, 1));
  nu_surface* a = nurbs_test::buildSurface(fa);
  nu_surface* b = nurbs_test::buildSurface(fb);
  // Starts at a value other than 0, so the check shows that the call really writes it.
  int which = -3;
  // The surfaces are passed by address and may be replaced, so a and b are read afresh afterwards.
  EXPECT_EQ(nu_srf_compat(&a, &b, &which), 0);
  EXPECT_EQ(which, 0);
  EXPECT_EQ(a->mu, b->mu);
  EXPECT_EQ(a->mv, b->mv);
  expectSameKnots(knots(a, true), knots(b, true), "u");
  expectSameKnots(knots(a, false), knots(b, false), "v");
  // Real rational form is flag 1, homogeneous is -1 and polynomial 0, so a sum of 4 means that all
  // four flags are 1.
  EXPECT_EQ(a->ratu + a->ratv + b->ratu + b->ratv, 4);
  // Both keep their shapes under the linear maps of their domains.
  for (auto [s, f] : {std::pair{a, fa}, std::pair{b, fb}}) {
    double du[2], dv[2];
    nu_dom_def_srf(s, du, dv);
    const SurfaceFixture back = nurbs_test::readBack(s);
    nurbs_test::ReferenceSurface now(back), was(f);
    for (double x : {0.0, 0.3, 1.0})
      for (double y : {0.0, 0.8, 1.0}) {
        // The domains may have changed, so points are matched by their fraction of each domain and
        // not by equal parameters.
        const auto p = now.point(du[0] + x * (du[1] - du[0]), dv[0] + y * (dv[1] - dv[0]));
        const auto q = was.point(f.umin() + x * (f.umax() - f.umin()), f.vmin() + y * (f.vmax() - f.vmin()));
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-9) << f.name;
      }
  }
  // Without a second surface there is nothing to match, and the call still reports success. The
  // first surface stays with the caller, who frees it next.
  EXPECT_EQ(nu_srf_compat(&a, nullptr, &which), 0);
  nu_db_srf(&a);
  nu_db_srf(&b);
}

}  // namespace
