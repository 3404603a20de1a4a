#include "nurbs/wrappers/compact_surface.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_surface_ops.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using CompactSurfaceTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;
using zeNU::nuCompactSurface;

int slot(int i, int j) { return (i + j) * (i + j + 1) / 2 + j; }

// Outputs for every total order up to n, 4 doubles each, preset to a mark.
struct Outputs {
  explicit Outputs(int n, double mark = 7.0)
      : values(static_cast<std::size_t>((n + 1) * (n + 2) / 2 + 3), std::array<double, 4>{mark, mark, mark, mark})
  {
    for (auto& v : values) pointers.push_back(v.data());
  }
  double* operator[](int k) { return values[static_cast<std::size_t>(k)].data(); }
  double** out() { return pointers.data(); }
  std::vector<std::array<double, 4>> values;
  std::vector<double*> pointers;
};

constexpr auto grid = nurbs_test::gridSurface;

nuCompactSurface compactOf(const SurfaceFixture& f)
{
  nu_surface* s = nurbs_test::buildSurface(f);
  nuCompactSurface c(s);
  nurbs_test::drop(s);
  return c;
}

// A paraboloid-like cap: quadratic in u from the apex (u index 0, all
// points at the origin, tangent plane z = 0) outwards, quadratic in v over
// a quarter turn.
SurfaceFixture cap()
{
  const std::array<std::array<double, 2>, 3> ring = {{{1, 0}, {1, 1}, {0, 1}}};
  return grid("cap", 2, 2, {0, 0, 1, 1}, {0, 0, 1, 1}, [&](int i, int j) {
    const double r = 0.5 * i;
    return std::array<double, 3>{r * ring[static_cast<std::size_t>(j)][0], r * ring[static_cast<std::size_t>(j)][1],
                                 i == 2 ? 1.0 : 0.0};
  });
}

// Compact evaluation against the independent reference over the catalogue
// (every surface a compact surface can hold), from both sides of the knot
// lines and inside spans, every total order up to 3; and against the
// kernel's own evaluation of the same surface.
TEST_F(CompactSurfaceTest, EvaluationEqualsTheReferenceAndTheKernel)
{
  for (const auto& f : nurbs_test::surfaceCatalogue()) {
    nu_surface* s = nurbs_test::buildSurface(f);
    nuCompactSurface c(s);
    if (f.width() > 4 || f.dim < 3) {
      EXPECT_TRUE(c.isEmpty() || f.dim < 3) << f.name;
      nurbs_test::drop(s);
      continue;
    }
    ASSERT_FALSE(c.isEmpty()) << f.name;
    EXPECT_EQ(c.isInputRational(), f.rational() && !f.homogeneous()) << f.name;
    EXPECT_EQ(c.getDim(), f.dim + (f.homogeneous() ? 1 : 0)) << f.name;
    // Sized from the kernel surface, the evaluator turns the homogeneous
    // 4-D form back into real 3-D derivatives.
    zeNU::nuCompactSurfaceEval* e = zeNU::getSurfaceEvalCtx(s);
    const nurbs_test::ReferenceSurface reference(f);
    std::vector<double> us = {f.umin(), 0.3 * f.umin() + 0.7 * f.umax()}, vs = {f.vmin(), 0.6 * f.vmin() + 0.4 * f.vmax()};
    for (int d = 1; d < c.getUSpans(); ++d) us.push_back(c.knotU(d));
    for (int d = 1; d < c.getVSpans(); ++d) vs.push_back(c.knotV(d));
    const int n = 3;
    for (double u : us)
      for (double v : vs)
        for (int quadrant = 1; quadrant <= 4; ++quadrant) {
          const bool rightU = quadrant == 1 || quadrant == 4, rightV = quadrant <= 2;
          Outputs got(n), kernel(n);
          c.eval_n(*e, u, v, rightU, rightV, got.out(), n);
          EXPECT_GE(nu_eval2_n(u, v, O(s), quadrant, n, kernel.out()), 0);
          // Left of the seam of a closed direction is the end of its domain.
          const double ru = !rightU && f.formu && u == f.umin() ? f.umax() : u;
          const double rv = !rightV && f.formv && v == f.vmin() ? f.vmax() : v;
          const auto want = reference.evaluate(ru, rv, n, n, !rightU, !rightV);
          for (int i = 0; i <= n; ++i)
            for (int j = 0; i + j <= n; ++j)
              for (int x = 0; x < 3; ++x) {
                const double w = want[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)][static_cast<std::size_t>(x)];
                const double scale = 1 + std::fabs(w);
                EXPECT_NEAR(got[slot(i, j)][x], w, 1e-9 * scale)
                    << f.name << " (" << u << ", " << v << ") q" << quadrant << " d" << i << j;
                EXPECT_NEAR(got[slot(i, j)][x], kernel[slot(i, j)][x], 1e-12 * scale)
                    << f.name << " (" << u << ", " << v << ") q" << quadrant << " d" << i << j;
              }
        }
    zeNU::returnSurfaceEvalCtx(e);
    nurbs_test::drop(s);
  }
}

// toNU gives back the kernel surface: the same knots with their sharing,
// the same points and flags; a compact copy of it equals the first.
TEST_F(CompactSurfaceTest, RoundTripThroughTheKernel)
{
  for (const auto& f : nurbs_test::surfaceCatalogue()) {
    if (f.width() > 4) continue;
    nu_surface* s = nurbs_test::buildSurface(f);
    nuCompactSurface c(s);
    nu_surface* back = c.toNU();
    ASSERT_NE(back, nullptr) << f.name;
    if (!f.homogeneous()) {
      EXPECT_EQ(nu_check(O(back)), nu_check(O(s))) << f.name;
    }
    EXPECT_EQ(back->nu, s->nu);
    EXPECT_EQ(back->nv, s->nv);
    EXPECT_EQ(back->formu, s->formu);
    EXPECT_EQ(back->ratu, c.isInputRational() ? 1 : 0);
    for (bool u : {true, false}) {
      const nu_snode* x = nu_srf_first_node(s);
      const nu_snode* y = nu_srf_first_node(back);
      for (; x && y; x = nu_snode_next(x, u), y = nu_snode_next(y, u)) {
        EXPECT_EQ(*nu_snode_knot(x, u), *nu_snode_knot(y, u)) << f.name;
        if (nu_snode_next(x, u)) {
          EXPECT_EQ(nu_snode_knot(x, u) == nu_snode_knot(nu_snode_next(x, u), u),
                    nu_snode_knot(y, u) == nu_snode_knot(nu_snode_next(y, u), u))
              << f.name;
        }
      }
      EXPECT_EQ(x, y) << f.name;
    }
    nuCompactSurface again(back);
    ASSERT_EQ(again.getNumUCVs(), c.getNumUCVs());
    for (int j = 0; j < c.getNumVCVs(); ++j)
      for (int i = 0; i < c.getNumUCVs(); ++i)
        for (int k = 0; k < c.getDimh(); ++k) EXPECT_EQ(again.CV(i, j)[k], c.CV(i, j)[k]) << f.name;
    for (int i = -c.getUDegree(); i <= c.getUSpans() + c.getUDegree(); ++i) EXPECT_EQ(again.knotU(i), c.knotU(i));
    // Copies are deep and keep the caches.
    nuCompactSurface copy(c);
    copy.CV(0, 0)[0] += 1.0;
    EXPECT_NE(copy.CV(0, 0)[0], c.CV(0, 0)[0]);
    EXPECT_EQ(copy.getPoleV(), c.getPoleV());
    nurbs_test::drop(back);
    nurbs_test::drop(s);
  }
  // Surfaces that only the kernel can hold come back empty, and so does a
  // malformed grid.
  nuCompactSurface none(static_cast<const nu_surface*>(nullptr));
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(none.toNU(), nullptr);
  nuCompactSurface wide(1, 1, 1, 1, 0, 0, 4, true);
  EXPECT_TRUE(wide.isEmpty());
}

TEST_F(CompactSurfaceTest, RationalDerivativesToOrderSixAndZeroWeights)
{
  const SurfaceFixture f = nurbs_test::makeSurface("rational", 3, 3, 3, 1, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                   nurbs_test::clamped(3, {}, 0, 1));
  nuCompactSurface c = compactOf(f);
  const nurbs_test::ReferenceSurface reference(f);
  const int n = 6;
  Outputs got(n);
  c.eval_n(0.3, 0.55, true, true, got.out(), n);
  const auto want = reference.evaluate(0.3, 0.55, n, n);
  for (int i = 0; i <= n; ++i)
    for (int j = 0; i + j <= n; ++j)
      for (int x = 0; x < 3; ++x) {
        const double w = want[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)][static_cast<std::size_t>(x)];
        EXPECT_NEAR(got[slot(i, j)][x], w, 1e-8 * (1 + std::fabs(w))) << i << " " << j;
      }
  // A zero weight everywhere leaves the homogeneous values (zeros), no
  // division by zero.
  for (int j = 0; j < c.getNumVCVs(); ++j)
    for (int i = 0; i < c.getNumUCVs(); ++i) c.CV(i, j)[3] = 0.0;
  c.modified();
  zeNU::nuCompactSurfaceEval* e = zeNU::getSurfaceEvalCtx(3, 3, 3, 4);
  Outputs zero(2);
  c.eval_n(*e, 0.3, 0.55, true, true, zero.out(), 2);
  zeNU::returnSurfaceEvalCtx(e);
  for (int k = 0; k < 6; ++k)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(zero[k][x], 0.0);
}

// The three-coordinate kernels, the unrolled bicubic and biquintic among
// them, give what the four-coordinate general kernel gives for the same
// points lifted to 4-D with a zero fourth coordinate.
TEST_F(CompactSurfaceTest, UnrolledKernelsEqualTheGeneralOne)
{
  for (int degree : {3, 5}) {
    const SurfaceFixture f = nurbs_test::makeSurface("patch", degree, degree, 3, 0,
                                                     nurbs_test::clamped(degree, {0.4}, 0, 1),
                                                     nurbs_test::clamped(degree, {0.7}, 0, 2));
    nuCompactSurface c = compactOf(f);
    nuCompactSurface lifted(c.getUSpans(), c.getVSpans(), degree, degree, 0, 0, 4, false);
    for (int k = -degree; k <= c.getUSpans() + degree; ++k) lifted.knotU(k) = c.knotU(k);
    for (int k = -degree; k <= c.getVSpans() + degree; ++k) lifted.knotV(k) = c.knotV(k);
    for (int j = 0; j < c.getNumVCVs(); ++j)
      for (int i = 0; i < c.getNumUCVs(); ++i) {
        std::copy(c.CV(i, j), c.CV(i, j) + 3, lifted.CV(i, j));
        lifted.CV(i, j)[3] = 0.0;
      }
    lifted.modified();
    for (double u : {0.0, 0.2, 0.4, 1.0})
      for (double v : {0.0, 0.7, 1.9}) {
        Outputs a(4), b(4);
        c.eval_n(u, v, true, false, a.out(), 4);
        lifted.eval_n(u, v, true, false, b.out(), 4);
        for (int k = 0; k < 15; ++k)
          for (int x = 0; x < 3; ++x) EXPECT_EQ(a[k][x], b[k][x]) << degree << " slot " << k;
      }
    // A bicubic has no fourth pure derivatives.
    Outputs d(4);
    c.eval_n(0.2, 0.7, true, true, d.out(), 4);
    if (degree == 3)
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(d[slot(4, 0)][x], 0.0);
        EXPECT_EQ(d[slot(0, 4)][x], 0.0);
      }
  }
}

TEST_F(CompactSurfaceTest, SpanSearchSnapsLeftOnlyStrictlyWithinTheKnotTolerance)
{
  const double saved = NU_tol_knot;
  NU_tol_knot = std::ldexp(1.0, -30);  // exactly representable sums
  const double knots[] = {0.0, 0.5, 0.5, 1.0};
  const double tol = NU_tol_knot;
  struct Case {
    double t;
    bool right;
    int form;
    int span;
    double tAfter;
  } cases[] = {
      {0.5 + tol / 2, false, 0, 0, 0.5 + tol / 2},  // on the knot: the non-empty span on its left
      {0.5 + tol, false, 0, 2, 0.5 + tol},          // exactly one tolerance away: its own span
      {0.5 + tol / 2, true, 0, 2, 0.5 + tol / 2},   // right-hand searches never snap
      {0.5 - tol / 4, true, 0, 0, 0.5 - tol / 4},
      {tol / 2, false, 0, 0, tol / 2},              // at the start of an open direction
      {tol / 2, false, 1, 2, 1.0 + tol / 2},        // at the seam of a closed one: one period up
      {1.25, true, 2, 0, 0.25},                     // periodic wrap
      {1.5, true, 0, 2, 1.5},                       // outside an open domain: the last span
  };
  for (const Case& k : cases) {
    double t = k.t;
    EXPECT_EQ(nuCompactSurface::findInterval(t, k.right, 3, k.form, 0.0, 1.0, knots, 1), k.span) << k.t;
    EXPECT_EQ(t, k.tAfter) << k.t;
  }
  NU_tol_knot = saved;
}

TEST_F(CompactSurfaceTest, PolesAndSeamsOfAConeLikeSurface)
{
  nuCompactSurface c = compactOf(cap());
  c.determineSingularities();
  EXPECT_EQ(c.getPoleU(), 1);
  EXPECT_EQ(c.getPoleV(), 0);
  EXPECT_EQ(c.edgeMultiKnots(3), 2);
  EXPECT_TRUE(c.edgeIsSingular(3));
  EXPECT_FALSE(c.edgeIsSingular(1));
  EXPECT_FALSE(c.edgeIsSingular(7));
  EXPECT_TRUE(c.atPole(NU_tol_knot / 2, 0.5));
  EXPECT_FALSE(c.atPole(NU_tol_knot, 0.5));
  EXPECT_FALSE(c.atPole(0.5, 0.0));
  EXPECT_FALSE(c.onUSeam(0.0));  // open
  // A clamped edge whose points differ is not singular; an unclamped edge
  // never is.
  SurfaceFixture near = cap();
  near.points[9] = 1e-6;  // point (0, 1)
  EXPECT_FALSE(compactOf(near).edgeIsSingular(3));
  SurfaceFixture unclamped = grid("unclamped", 2, 1, {-1, 0, 1, 2}, {0, 1}, [](int i, int j) {
    return std::array<double, 3>{i == 0 ? 0.0 : 1.0 * i, i == 0 ? 0.0 : 1.0 * j, 0.0};
  });
  nuCompactSurface u = compactOf(unclamped);
  EXPECT_LT(u.edgeMultiKnots(3), 2);
  EXPECT_FALSE(u.edgeIsSingular(3));
  // Seams of a closed direction (the cylinder is closed in u).
  nuCompactSurface cylinder = compactOf(nurbs_test::cylinder());
  EXPECT_TRUE(cylinder.onUSeam(4.0 - NU_tol_knot / 2));
  EXPECT_FALSE(cylinder.onUSeam(2.0));
  EXPECT_FALSE(cylinder.onVSeam(0.0));
  // The pole bits of a kernel surface are kept until recomputed.
  nuCompactSurface sphere = compactOf(nurbs_test::sphere());
  EXPECT_EQ(sphere.getPoleV(), 3);
  sphere.modified();
  EXPECT_EQ(sphere.getPoleV(), 0);
  EXPECT_TRUE(sphere.atPole(1.0, 0.0));
  EXPECT_EQ(sphere.getPoleV(), 3);
}

TEST_F(CompactSurfaceTest, NormalsOnAFlatPatchAtAPoleAndOnADegenerateSurface)
{
  nuCompactSurface flat = compactOf(grid("flat", 1, 1, {0, 1}, {0, 1}, [](int i, int j) {
    return std::array<double, 3>{2.0 * i, 1.0 * j, 0.0};
  }));
  double N[3], P[3], Su[3], Sv[3];
  EXPECT_EQ(flat.evalNormal(0.3, 0.6, P, Su, Sv, N), 0);
  EXPECT_NEAR(N[2], 1.0, 1e-15);
  EXPECT_NEAR(P[0], 0.6, 1e-15);
  EXPECT_NEAR(Su[0], 2.0, 1e-15);
  EXPECT_NEAR(Sv[1], 1.0, 1e-15);

  nuCompactSurface c = compactOf(cap());
  zeNU::nuCompactSurfaceEval* e = zeNU::getSurfaceEvalCtx(&c);
  for (double v : {0.0, 0.3, 1.0}) {
    EXPECT_EQ(c.evalNormal(*e, 0.0, v, N), 1) << v;
    EXPECT_NEAR(N[0], 0.0, 1e-12);
    EXPECT_NEAR(N[1], 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(N[2]), 1.0, 1e-12);
  }
  // Next to the pole the regular normal tends to the same axis.
  double M[3];
  EXPECT_EQ(c.evalNormal(*e, 1e-6, 0.3, M), 0);
  EXPECT_NEAR(M[2], N[2], 1e-5);
  zeNU::returnSurfaceEvalCtx(e);

  nuCompactSurface point = compactOf(grid("point", 1, 1, {0, 1}, {0, 1}, [](int, int) {
    return std::array<double, 3>{1.0, 2.0, 3.0};
  }));
  N[0] = 5.0;
  EXPECT_EQ(point.evalNormal(0.5, 0.5, N), -1);
  EXPECT_EQ(N[0], 0.0);
  EXPECT_EQ(N[2], 0.0);
}

TEST_F(CompactSurfaceTest, NearlyCollapsedEdgesAreCollapsedOnce)
{
  // Clamped and open in u; the u-min polygon is 1e-5 long.
  SurfaceFixture f = grid("short edge", 2, 2, {0, 0, 1, 1}, {0, 0, 1, 1}, [](int i, int j) {
    if (i == 0) return std::array<double, 3>{1e-5 * j, 0.0, 0.0};
    return std::array<double, 3>{1.0 * i, 2.0 * j + 0.1 * i * j, 0.5 * i};
  });
  nuCompactSurface c = compactOf(f);
  int pu = 0, pv = 0;
  zeNU::isSrfEdgeAlmostPole(c, 1e-3, false, pu, pv);
  EXPECT_EQ(pu, 1);
  EXPECT_EQ(pv, 0);
  EXPECT_TRUE(zeNU::adjustSrfEdgeAlmostPoles(c, 1e-3));
  EXPECT_EQ(c.getPoleU(), 1);
  for (int j = 1; j < c.getNumVCVs(); ++j)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(c.CV(0, j)[x], c.CV(0, 0)[x]);
  EXPECT_NEAR(c.CV(0, 0)[0], 1e-5, 1e-18);  // the average
  EXPECT_FALSE(zeNU::adjustSrfEdgeAlmostPoles(c, 1e-3));
}

TEST_F(CompactSurfaceTest, ParameterScaleAndSpans)
{
  // Twice as long in u per parameter unit: 4 units over [0, 2] against 1
  // unit over [0, 1].
  nuCompactSurface c = compactOf(grid("long", 1, 1, {0, 2}, {0, 1}, [](int i, int j) {
    return std::array<double, 3>{4.0 * i, 1.0 * j, 0.0};
  }));
  double su = 0, sv = 0;
  zeNU::findGoodSurfaceUVParamScale(c, su, sv);
  EXPECT_NEAR(su, 2.0, 1e-12);
  EXPECT_EQ(sv, 1.0);
  zeNU::reparameterise(c, 0, 4, 0, 1);
  zeNU::findGoodSurfaceUVParamScale(c, su, sv);
  EXPECT_EQ(su, 1.0);
  EXPECT_EQ(sv, 1.0);

  // A triple interior knot: spans of zero length are not counted; a span
  // cut out keeps its knots and, on the first span, the u-min pole.
  const SurfaceFixture t = nurbs_test::makeSurface("triple", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5, 0.5, 0.5}, 0, 1),
                                                   nurbs_test::clamped(2, {0.5}, 0, 1));
  nuCompactSurface s = compactOf(t);
  EXPECT_EQ(s.getUSpans(), 4);
  EXPECT_EQ(zeNU::numNonTrivialUSpans(s), 2);
  EXPECT_EQ(zeNU::numNonTrivialVSpans(s), 2);
  s.setPoleU(1);
  nuCompactSurface span;
  zeNU::extractSpan(s, 0, 1, span);
  EXPECT_EQ(span.getPoleU(), 1);
  EXPECT_EQ(span.getUSpans(), 1);
  double P[3], Q[3];
  span.eval(0.25, 0.75, P);
  s.eval(0.25, 0.75, Q);
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], Q[x], 1e-12);
  zeNU::extractSpan(s, 3, 0, span);
  EXPECT_EQ(span.getPoleU(), 0);
  double lo[3], hi[3];
  zeNU::extractSpanBBox(s, 3, 0, lo, hi);
  span.getBoundingBox(P, Q);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(lo[x], P[x]);
    EXPECT_EQ(hi[x], Q[x]);
  }
}

TEST_F(CompactSurfaceTest, RaisingTheDegreeKeepsTheShape)
{
  const SurfaceFixture f = nurbs_test::makeSurface("raise", 2, 1, 3, 1, nurbs_test::clamped(2, {0.5}, 0, 1),
                                                   nurbs_test::clamped(1, {}, 0, 2));
  nuCompactSurface c = compactOf(f);
  const nuCompactSurface before(c);
  zeNU::raiseDegree(c, 4, 3);
  EXPECT_EQ(c.getUDegree(), 4);
  EXPECT_EQ(c.getVDegree(), 3);
  EXPECT_TRUE(c.isInputRational());
  for (double u : {0.0, 0.3, 0.5, 0.9})
    for (double v : {0.0, 1.1, 2.0}) {
      double P[3], Q[3];
      c.eval(u, v, P);
      before.eval(u, v, Q);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], Q[x], 1e-12);
    }
  // Already there: nothing; not clamped: left as it was.
  zeNU::raiseDegree(c, 2, 2);
  EXPECT_EQ(c.getUDegree(), 4);
  nuCompactSurface open = compactOf(nurbs_test::surfaceCatalogue()[4]);
  const int mu = open.getUDegree();
  zeNU::raiseDegree(open, mu + 1, 1);
  EXPECT_EQ(open.getUDegree(), mu);
  EXPECT_FALSE(open.isEmpty());
}

TEST_F(CompactSurfaceTest, EvaluatorsArePooledAndGrowOnDemand)
{
  zeNU::releaseEvalCtxPools();
  zeNU::nuCompactSurfaceEval* a = zeNU::getSurfaceEvalCtx(3, 3, 3, 3);
  zeNU::nuCompactSurfaceEval* b = zeNU::getSurfaceEvalCtx(2, 1, 3, 4);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->getCapacity(), 3);
  zeNU::returnSurfaceEvalCtx(a);
  zeNU::returnSurfaceEvalCtx(b);
  EXPECT_EQ(zeNU::surfaceEvalPoolSize(), 2);
  EXPECT_EQ(zeNU::getSurfaceEvalCtx(1, 1, 3, 3), b);
  zeNU::returnSurfaceEvalCtx(b);
  // A small evaluator grows for a higher order; order 2 leaves slot 6 on.
  nuCompactSurface c = compactOf(nurbs_test::makeSurface("bilinear", 1, 1, 3, 0, {0, 1}, {0, 1}));
  zeNU::nuCompactSurfaceEval* e = zeNU::getSurfaceEvalCtx(&c);
  EXPECT_EQ(e->getCapacity(), 3);  // the pool's last one, kept at its size
  Outputs out(4);
  c.eval_n(*e, 0.5, 0.5, true, true, out.out(), 4);
  EXPECT_GE(e->getCapacity(), 5);
  EXPECT_EQ(out[slot(1, 1)][2], out[slot(1, 1)][2]);
  Outputs two(3);
  c.eval_n(*e, 0.5, 0.5, true, true, two.out(), 2);
  EXPECT_EQ(two[6][0], 7.0);
  EXPECT_NE(two[5][0], 7.0);
  zeNU::returnSurfaceEvalCtx(e);
  zeNU::releaseEvalCtxPools();
  EXPECT_EQ(zeNU::surfaceEvalPoolSize(), 0);
  // Without a lock hook nothing is pooled.
  nu_lock_init_func(nullptr, nullptr);
  zeNU::returnSurfaceEvalCtx(zeNU::getSurfaceEvalCtx(3, 3, 3, 3));
  EXPECT_EQ(zeNU::surfaceEvalPoolSize(), 0);
  nu_lock_init_func(nurbs_test::countLock, nurbs_test::countUnlock);
  nurbs_test::locks() = nurbs_test::Locks{};
}

TEST_F(CompactSurfaceTest, PrintoutAndSizes)
{
  nuCompactSurface c = compactOf(nurbs_test::cylinder());
  static std::string printed;
  printed.clear();
  c.print([](const char* line) { printed += std::string(line) + "\n"; });
  EXPECT_NE(printed.find("nuCompactSurface: mu mv: 2 1\n"), std::string::npos);
  EXPECT_NE(printed.find("                  formu, formv: 1 0\n"), std::string::npos);
  EXPECT_NE(printed.find("  cv   0   0: 1.000000 0.000000 0.000000 1.000000\n"), std::string::npos);
  EXPECT_NE(printed.find("V-knots: \n       : 0.000000\n"), std::string::npos);
  const long long doubles = c.getNumUKnots() + c.getNumVKnots() + 9LL * 2 * 4;
  EXPECT_EQ(c.getSizeInBytes(), static_cast<long long>(sizeof(nuCompactSurface)) + 8 * doubles);
  EXPECT_EQ(nuCompactSurface().getSizeInBytes(), static_cast<long long>(sizeof(nuCompactSurface)));
  // A move reaches every control point and drops the cached box.
  double lo[3], hi[3];
  c.getBoundingBox(lo, hi);
  zeLinear::AffineMatrix m(1.0);
  m.translate(0, 0, 5);
  zeNU::transform(c, m);
  double lo2[3], hi2[3];
  c.getBoundingBox(lo2, hi2);
  EXPECT_DOUBLE_EQ(lo2[2], lo[2] + 5);
  EXPECT_DOUBLE_EQ(hi2[0], hi[0]);
}

}  // namespace
