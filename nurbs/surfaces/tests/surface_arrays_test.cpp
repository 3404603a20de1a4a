/*
 * Builds surfaces from plain arrays in several layouts, checks them against fixtures, and writes
 * surfaces out again in the renderer layout. The helpers turn one fixture into the forms the
 * builders expect: separate weights, short knot vectors, or real instead of homogeneous
 * coordinates. Knot vectors come in three lengths for n spans of degree m: the reduced one with n
 * + 2m - 1 values, the clamped short form with n + 1, and the renderer's full one with n + 2m + 1.
 * The refusal tests hand in bad counts, knots or arrays and expect a null surface, and for one
 * builder a status naming the argument at fault.
 */
#include "nurbs/surfaces/surface_arrays.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using SurfaceArraysTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// The fixture's real control points (x, y, z) u fastest and their weights.
void flatten(const SurfaceFixture& f, std::vector<double>& points, std::vector<double>& weights)
{
  // The results are appended, so callers pass in empty vectors.
  const int w = f.width();
  for (std::size_t q = 0; q < f.points.size(); q += static_cast<std::size_t>(w)) {
    const double wt = f.rational() ? f.points[q + static_cast<std::size_t>(f.dim)] : 1.0;
    // Homogeneous points carry the weight in their coordinates and are divided by it: (2, 4, 6, 2)
    // gives the point (1, 2, 3) and the weight 2. Such weights must not be zero. Real rational
    // points are taken as they are, and polynomial ones get the weight 1.
    for (int x = 0; x < f.dim; ++x) points.push_back(f.points[q + static_cast<std::size_t>(x)] / (f.homogeneous() ? wt : 1.0));
    weights.push_back(wt);
  }
}

// The clamped short form of a reduced knot vector with full end runs.
std::vector<double> shortForm(const std::vector<double>& k, int m)
{
  // The number of spans, from the length n + 2m - 1 of a reduced vector. For {0, 0, 0, 0.5, 1, 1,
  // 1} and m = 3 it is 7 - 6 + 1 = 2.
  const int n = static_cast<int>(k.size()) - 2 * m + 1;
  std::vector<double> s;
  // Keeps one value of each end run and everything between: in that example the entries 2 to 4,
  // which are 0, 0.5, 1. Repeated inner knots stay repeated, so empty spans still count.
  for (int q = m - 1; q <= m - 1 + n; ++q) s.push_back(k[static_cast<std::size_t>(q)]);
  return s;
}

// Real rational storage (x, w) of a fixture with the same geometry.
SurfaceFixture realForm(const SurfaceFixture& f)
{
  SurfaceFixture r = f;
  // A polynomial fixture has no weights to separate and is returned unchanged.
  if (!f.rational()) return r;
  std::vector<double> p, w;
  flatten(f, p, w);
  r.ratu = r.ratv = 1;
  r.points.clear();
  for (std::size_t q = 0; q < w.size(); ++q) {
    for (int x = 0; x < f.dim; ++x) r.points.push_back(p[q * static_cast<std::size_t>(f.dim) + static_cast<std::size_t>(x)]);
    r.points.push_back(w[q]);
  }
  return r;
}

SurfaceFixture clampedRational()
{
  // The double knot at 0.5 makes an empty span in u, which counts: 3 spans and 3 + 3 = 6 control
  // points in that direction.
  return nurbs_test::makeSurface("clamped real rational", 3, 2, 3, 1, nurbs_test::clamped(3, {0.5, 0.5}, 0, 1),
                                 nurbs_test::clamped(2, {1, 2}, 0, 3));
}

SurfaceFixture clampedPolynomial()
{
  // An inner knot repeated three times in a cubic is as many as the builders accept; a fourth is
  // refused in the tests below.
  return nurbs_test::makeSurface("clamped triple knot", 3, 3, 3, 0,
                                 nurbs_test::clamped(3, {0.5, 1, 1, 1, 1.5}, 0, 2),
                                 nurbs_test::clamped(3, {0.4, 0.8}, 0, 1.2));
}

void expectSurface(const SurfaceFixture& f, nu_surface* s, const std::string& what)
{
  ASSERT_NE(s, nullptr) << what;
  EXPECT_EQ(s->mu, f.mu) << what;
  EXPECT_EQ(s->nv, f.nv()) << what;
  // Shape alone would not show whether nodes with the same knot point to one shared value, so the
  // sharing is checked next in both directions.
  nurbs_test::expectSameShape(f, s, f.umin(), f.umax(), f.vmin(), f.vmax(), what);
  nurbs_test::expectKnotSharing(s, true, what);
  nurbs_test::expectKnotSharing(s, false, what);
  EXPECT_EQ(s->node, s->node0) << what;
}

TEST_F(SurfaceArraysTest, TheThreeLayoutsBuildTheSameSurface)
{
  for (const SurfaceFixture& f : {clampedPolynomial(), clampedRational()}) {
    // The builders receive coordinates already divided by the weights, so the result is compared
    // with the real form even if the fixture were homogeneous.
    const SurfaceFixture real = realForm(f);
    std::vector<double> pts, wts;
    flatten(f, pts, wts);
    const int rat = f.rational() ? 1 : 0;

    // This builder takes the reduced knot vector in both directions, points with u fastest, and
    // the weights in an array of their own.
    nu_surface* a = nu_srf_from_array(3, 0, f.mu, f.mv, f.nu(), f.nv(), rat, rat, pts.data(), wts.data(), 0, 0,
                                      f.uknots.data(), f.vknots.data());
    expectSurface(real, a, f.name + " from array");

    const std::vector<double> us = shortForm(f.uknots, f.mu);
    // The pair 1, 0 after the span counts says that the u knots are in the short form and the v
    // knots are not.
    nu_surface* b = nu_srf_IGES(3, 0, f.mu, f.mv, f.nu(), f.nv(), 1, 0, rat, rat, pts.data(), wts.data(), 0, 0,
                                us.data(), f.vknots.data());
    expectSurface(real, b, f.name + " IGES");

    // v fastest, the weight inline.
    std::vector<double> vfast;
    // The control point counts, spans plus degree. The rational fixture has 6 x 5 points, so point
    // (i, j) = (1, 2) is number 2 * 6 + 1 = 13 with u fastest and number 1 * 5 + 2 = 7 with v
    // fastest.
    const int cu = f.nu() + f.mu, cv = f.nv() + f.mv, w = real.width();
    for (int i = 0; i < cu; ++i)
      for (int j = 0; j < cv; ++j)
        for (int x = 0; x < w; ++x) vfast.push_back(real.points[static_cast<std::size_t>((j * cu + i) * w + x)]);
    const std::vector<double> vs = shortForm(f.vknots, f.mv);
    // The short form is now on the v side, so between them the two calls cover the flag in both
    // directions.
    nu_surface* c = nu_srf_data(3, 0, f.mu, f.mv, f.nu(), f.nv(), 0, 1, rat, rat, vfast.data(), f.uknots.data(),
                                vs.data());
    expectSurface(real, c, f.name + " data");

    nurbs_test::drop(a);
    nurbs_test::drop(b);
    nurbs_test::drop(c);
  }
}

TEST_F(SurfaceArraysTest, IgesKnotsWithinTheKnotToleranceShareOneValue)
{
  const SurfaceFixture f = nurbs_test::makeSurface("bicubic", 3, 1, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1), {0, 1});
  std::vector<double> pts, wts;
  flatten(f, pts, wts);
  // Half a tolerance above 0.5: a different double, yet near enough to count as the same knot.
  const double near = 0.5 + 0.5 * NU_tol_knot;
  const std::vector<double> uk = {0, 0, 0, 0.5, near, 1, 1, 1};  // a double knot read with noise
  const std::vector<double> vk = {0, 1};
  const SurfaceFixture g = nurbs_test::makeSurface("double knot", 3, 1, 3, 0, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, {0, 1});
  std::vector<double> gp, gw;
  flatten(g, gp, gw);
  nu_surface* s = nu_srf_IGES(3, 0, 3, 1, 2, 1, 0, 0, 0, 0, gp.data(), nullptr, 0, 0, uk.data(), vk.data());
  ASSERT_NE(s, nullptr);
  nurbs_test::expectKnotSharing(s, true, "IGES");
  // Compares the pointers and not the values: both nodes must refer to one stored knot. The next
  // check shows that the value kept is the first one read.
  EXPECT_EQ(s->node0->unext->u, s->node0->unext->unext->u);
  EXPECT_EQ(*s->node0->unext->u, 0.5);
  nurbs_test::drop(s);
  // The exact layout keeps them apart.
  nu_surface* e = nu_srf_from_array(3, 0, 3, 1, 2, 1, 0, 0, gp.data(), nullptr, 0, 0, uk.data(), vk.data());
  ASSERT_NE(e, nullptr);
  // The same input, but here the two values remain separate knots, however close they are.
  EXPECT_NE(e->node0->unext->u, e->node0->unext->unext->u);
  nurbs_test::drop(e);
}

// Input a file may carry: every builder refuses it before building.
TEST_F(SurfaceArraysTest, BuildersRefuseBadCountsKnotsAndArrays)
{
  // Large enough for the counts in the cases below, so a refusal comes from the argument named and
  // not from a short array.
  const std::vector<double> pts(16 * 4, 1.0), wts(16, 1.0);
  // A cubic with one span. The same array starting at its third value reads 0, 1, which serves as
  // the valid linear v direction throughout, leaving u as the only bad one.
  const std::vector<double> good = {0, 0, 0, 1, 1, 1};
  struct Case {
    const char* what;
    int mu, nu;
    std::vector<double> uk;
    int rat;
    bool withWeights;
  };
  const std::vector<Case> cases = {
      {"zero spans", 3, 0, good, 0, true},
      {"zero degree", 0, 1, good, 0, true},
      {"decreasing knots", 3, 1, {0, 0, 0, 1, 0.5, 1}, 0, true},
      {"run above the degree", 2, 2, {0, 0, 0, 1, 1}, 0, true},  // n + 2m - 1 = 5 values, 0 three times
      {"empty domain", 3, 1, {0, 0, 0, 0, 0, 0}, 0, true},
      {"rational without weights", 3, 1, good, 1, false},
  };
  for (const Case& c : cases) {
    // A null weight array is an error only together with the rational flag; polynomial input
    // passes null for it elsewhere in these tests.
    const double* w = c.withWeights ? wts.data() : nullptr;
    EXPECT_EQ(nu_srf_from_array(3, 0, c.mu, 1, c.nu, 1, c.rat, c.rat, pts.data(), w, 0, 0, c.uk.data(), good.data() + 2),
              nullptr)
        << c.what;
    EXPECT_EQ(nu_srf_IGES(3, 0, c.mu, 1, c.nu, 1, 0, 0, c.rat, c.rat, pts.data(), w, 0, 0, c.uk.data(), good.data() + 2),
              nullptr)
        << c.what;
    // This builder expects weights inline with the points and has no weight argument, so the case
    // without weights does not apply to it.
    if (c.withWeights) {
      EXPECT_EQ(nu_srf_data(3, 0, c.mu, 1, c.nu, 1, 0, 0, c.rat, c.rat, pts.data(), c.uk.data(), good.data() + 2),
                nullptr)
          << c.what;
    }
  }
  // Missing arrays and a zero dimension.
  EXPECT_EQ(nu_srf_from_array(3, 0, 3, 1, 1, 1, 0, 0, nullptr, nullptr, 0, 0, good.data(), good.data() + 2), nullptr);
  EXPECT_EQ(nu_srf_IGES(3, 0, 3, 1, 1, 1, 0, 0, 0, 0, pts.data(), nullptr, 0, 0, nullptr, good.data() + 2), nullptr);
  // The first argument is the dimension, set to 0 here while the rest is valid.
  EXPECT_EQ(nu_srf_data(0, 0, 3, 1, 1, 1, 0, 0, 0, 0, pts.data(), good.data(), good.data() + 2), nullptr);
  // A clamped short form whose end lies below its start.
  const std::vector<double> backwards = {1, 0};
  // Clamping {1, 0} for a cubic would give 1, 1, 1, 0, 0, 0, a decreasing vector, so the short
  // form needs the same order check as the long one.
  EXPECT_EQ(nu_srf_IGES(3, 0, 3, 1, 1, 1, 1, 0, 0, 0, pts.data(), nullptr, 0, 0, backwards.data(), good.data() + 2),
            nullptr);
}

TEST_F(SurfaceArraysTest, DataWithoutPointsBuildsTheGridAndKnots)
{
  const std::vector<double> us = {0, 1, 3}, vk = {0, 2};
  // Null points are allowed here, and only the knots are checked. Degree 2 repeats each end of the
  // short form {0, 1, 3} twice, giving {0, 0, 1, 3, 3}, while v is taken as it stands.
  nu_surface* s = nu_srf_data(3, 0, 2, 1, 2, 1, 1, 0, 0, 0, nullptr, us.data(), vk.data());
  ASSERT_NE(s, nullptr);
  const SurfaceFixture f = nurbs_test::readBack(s);
  EXPECT_EQ(f.uknots, (std::vector<double>{0, 0, 1, 3, 3}));
  EXPECT_EQ(f.vknots, vk);
  nurbs_test::drop(s);
}

TEST_F(SurfaceArraysTest, ArrayBuilderReportsEachRefusal)
{
  // Three cubic spans need 3 + 6 - 1 = 8 values, and the vectors below keep that length so that
  // only their contents are wrong. The domain runs from entry 2 to entry 5; in flat both are 1,
  // which leaves it empty.
  const std::vector<double> ok = {0, 0, 0, 1, 2, 3, 3, 3};
  const std::vector<double> quad = {0, 0, 0, 0, 1, 2, 3, 3};  // multiplicity 4 in a cubic
  const std::vector<double> down = {0, 0, 0, 2, 1, 3, 3, 3};
  const std::vector<double> flat = {1, 1, 1, 1, 1, 1, 1, 1};
  struct Case {
    const char* what;
    // The order follows the builder's arguments, with degree and span count of u first and then
    // those of v.
    int mu, nu, mv, nv;
    const std::vector<double>* uk;
    const std::vector<double>* vk;
    // The codes follow the argument order: -1, -2 and -3 for the degree, span count and knots of
    // u, and -4, -5 and -6 for those of v. The ways a knot vector can be bad share one code.
    int status;
  };
  const std::vector<Case> cases = {
      {"accepted", 3, 3, 3, 3, &ok, &ok, 0},   {"mu < 1", 0, 3, 3, 3, &ok, &ok, -1},
      {"nu < 1", 3, 0, 3, 3, &ok, &ok, -2},    {"u multiplicity 4", 3, 3, 3, 3, &quad, &ok, -3},
      {"u decreasing", 3, 3, 3, 3, &down, &ok, -3}, {"u empty domain", 3, 3, 3, 3, &flat, &ok, -3},
      {"mv < 1", 3, 3, 0, 3, &ok, &ok, -4},    {"nv < 1", 3, 3, 3, 0, &ok, &ok, -5},
      {"v multiplicity 4", 3, 3, 3, 3, &ok, &quad, -6}, {"v decreasing", 3, 3, 3, 3, &ok, &down, -6},
  };
  for (const Case& c : cases) {
    // Not a status the builder is expected to return, so the accepted case also proves that 0 was
    // written.
    int status = 99;
    nu_surface* s = nu_srf_array(c.mu, c.nu, c.uk->data(), c.mv, c.nv, c.vk->data(), 0, 0, nullptr, 3, 0, &status);
    EXPECT_EQ(status, c.status) << c.what;
    // A surface comes back exactly when the status is 0, so callers may test either one.
    EXPECT_EQ(s != nullptr, c.status == 0) << c.what;
    if (s) nurbs_test::drop(s);
  }
}

TEST_F(SurfaceArraysTest, ArrayBuilderWithoutArraysMakesTheIndexGrid)
{
  int status = 1;
  // Without knots the spans get integer ends, clamped to the degree: degree 2 with 3 spans gives
  // {0, 0, 1, 2, 3, 3}, degree 1 with 2 spans gives {0, 1, 2}.
  nu_surface* s = nu_srf_array(2, 3, nullptr, 1, 2, nullptr, 0, 0, nullptr, 3, 0, &status);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(status, 0);
  const SurfaceFixture f = nurbs_test::readBack(s);
  EXPECT_EQ(f.uknots, (std::vector<double>{0, 0, 1, 2, 3, 3}));
  EXPECT_EQ(f.vknots, (std::vector<double>{0, 1, 2}));
  nurbs_test::expectKnotSharing(s, true, "uniform");
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i) {
      // There are 3 + 2 = 5 points in u and 2 + 1 = 3 in v, stored u fastest with three
      // coordinates each. Each point holds its own indices, so swapped directions would show at
      // once.
      const double* P = &f.points[static_cast<std::size_t>((j * 5 + i) * 3)];
      EXPECT_EQ(P[0], i);
      EXPECT_EQ(P[1], j);
      EXPECT_EQ(P[2], 0.0);
    }
  nurbs_test::drop(s);
}

// Points given with strides (padding between points and rows) and as
// homogeneous rational data.
TEST_F(SurfaceArraysTest, ArrayBuilderReadsStridesAndRationalInput)
{
  const SurfaceFixture h = nurbs_test::makeSurface("homogeneous", 2, 2, 3, -1, nurbs_test::clamped(2, {0.5}, 0, 1),
                                                   nurbs_test::clamped(2, {}, 0, 2));
  const int cu = h.nu() + h.mu, cv = h.nv() + h.mv;
  // Strides count doubles: four values and one of padding per point, then three more after each
  // row. With cu = 4 a row takes 23, so point (1, 2) starts at 2 * 23 + 5 = 51.
  const int ustride = 5, vstride = ustride * cu + 3;
  // The gaps are filled with -7, so a stride applied wrongly would bring that value into the
  // points and spoil the shape.
  std::vector<double> padded(static_cast<std::size_t>(vstride * cv), -7.0);
  for (int j = 0; j < cv; ++j)
    for (int i = 0; i < cu; ++i)
      for (int x = 0; x < 4; ++x)
        padded[static_cast<std::size_t>(j * vstride + i * ustride + x)] = h.points[static_cast<std::size_t>((j * cu + i) * 4 + x)];
  int status = 1;
  nu_surface* s = nu_srf_array(2, h.nu(), h.uknots.data(), 2, h.nv(), h.vknots.data(), ustride, vstride,
                               padded.data(), 3, 1, &status);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(status, 0);
  nurbs_test::expectSameShape(h, s, 0, 1, 0, 2, "strided rational");
  EXPECT_EQ(s->ratu, 1);  // positive weights: stored with real coordinates
  nurbs_test::drop(s);

  // A zero weight keeps the homogeneous points as read.
  std::vector<double> zero = h.points;
  // A point of weight zero cannot be divided into real coordinates, so this input has to stay in
  // homogeneous form, flag -1. The strides 0, 0 below mean tightly packed points.
  zero[3] = 0.0;
  zero[0] = zero[1] = zero[2] = 0.0;
  s = nu_srf_array(2, h.nu(), h.uknots.data(), 2, h.nv(), h.vknots.data(), 0, 0, zero.data(), 3, 1, &status);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ratu, -1);
  EXPECT_EQ(nurbs_test::readBack(s).points, zero);
  nurbs_test::drop(s);
}

// The renderer layout read back through the reference evaluator on its full
// knot vectors.
SurfaceFixture fromRenderer(const nu_surface* s, const std::vector<double>& uk, const std::vector<double>& vk,
                            const std::vector<double>& pts)
{
  SurfaceFixture f{"renderer", s->mu, s->mv, s->dim, 0, 0, {}, {}, pts};
  // A full knot vector has one more value at each end than the reduced one the fixtures use, so
  // the first and last are dropped.
  f.uknots.assign(uk.begin() + 1, uk.end() - 1);
  f.vknots.assign(vk.begin() + 1, vk.end() - 1);
  // Rational output is homogeneous whatever the storage of the surface, hence -1 and not the flags
  // of s.
  if (nu_srf_rational(s)) f.ratu = f.ratv = -1;
  return f;
}

TEST_F(SurfaceArraysTest, RendererWritesFullKnotsAndHomogeneousPointsForEveryStorage)
{
  const SurfaceFixture hom = nurbs_test::makeSurface("homogeneous", 3, 2, 3, -1, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                     nurbs_test::clamped(2, {1}, 0, 2));
  // The expected shift is b V - P0 = (0, 0, 2) - (1, -2, 0.5) = (-1, 2, 1.5). In homogeneous
  // output it has to be multiplied by each point's weight.
  const double P0[3] = {1, -2, 0.5}, V[3] = {0, 0, 1}, b = 2;
  std::vector<std::vector<double>> outputs;
  for (const SurfaceFixture& f : {hom, realForm(hom)}) {
    nu_surface* s = nurbs_test::buildSurface(f);
    // The caller provides the space. Here u needs 2 + 6 + 1 = 9 knots, v needs 2 + 4 + 1 = 7, and
    // the points 5 * 4 * 4 = 80 doubles.
    std::vector<double> uk(static_cast<std::size_t>(f.nu() + 2 * f.mu + 1)), vk(static_cast<std::size_t>(f.nv() + 2 * f.mv + 1));
    std::vector<double> pts(static_cast<std::size_t>((f.nu() + f.mu) * (f.nv() + f.mv) * 4));
    int nuk = 0, nvk = 0;
    ASSERT_EQ(nu_renderer_srf(s, P0, &nuk, uk.data(), &nvk, vk.data(), pts.data(), V, b), 0);
    EXPECT_EQ(nuk, static_cast<int>(uk.size()));
    EXPECT_EQ(nvk, static_cast<int>(vk.size()));
    EXPECT_EQ(uk, (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    EXPECT_EQ(vk, (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
    // The written surface is the original moved by b V - P0.
    const SurfaceFixture out = fromRenderer(s, uk, vk, pts);
    nurbs_test::ReferenceSurface ref(hom), got(out);
    for (double u : {0.0, 0.3, 0.5, 1.0})
      for (double v : {0.0, 0.7, 2.0}) {
        const auto p = ref.point(u, v), q = got.point(u, v);
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(q[static_cast<std::size_t>(x)], p[static_cast<std::size_t>(x)] - P0[x] + b * V[x], 1e-12);
      }
    outputs.push_back(pts);
    nurbs_test::drop(s);
  }
  // Homogeneous and real storage of one surface must produce the same numbers, not only the same
  // shape.
  for (std::size_t q = 0; q < outputs[0].size(); ++q) EXPECT_NEAR(outputs[0][q], outputs[1][q], 1e-12);
}

TEST_F(SurfaceArraysTest, RendererClampsACopyOfAClosedSurface)
{
  // Degree 2 with six reduced knots gives 6 - 4 + 1 = 3 spans, and the domain runs from the second
  // value to the fifth, [0, 3]. The outer -1 and 4 are what clamping has to replace.
  SurfaceFixture f = nurbs_test::makeSurface("unclamped", 2, 2, 3, 0, {-1, 0, 1, 2, 3, 4}, nurbs_test::clamped(2, {}, 0, 1));
  f.formu = 1;
  nu_surface* s = nurbs_test::buildSurface(f);
  // The full u vector takes 3 + 4 + 1 = 8 values and the v vector 1 + 4 + 1 = 6. Polynomial points
  // are written with three coordinates, for 5 x 3 points.
  std::vector<double> uk(static_cast<std::size_t>(f.nu() + 5)), vk(6), pts(static_cast<std::size_t>((f.nu() + 2) * 3 * 3));
  const double P0[3] = {0, 0, 0};
  int nuk = 0, nvk = 0;
  // A null direction with factor 0 is accepted, and as P0 is the origin the points are not
  // shifted.
  ASSERT_EQ(nu_renderer_srf(s, P0, &nuk, uk.data(), &nvk, vk.data(), pts.data(), nullptr, 0.0), 0);
  EXPECT_EQ(uk, (std::vector<double>{0, 0, 0, 1, 2, 3, 3, 3}));
  nurbs_test::expectSameShape(f, s, 0, 3, 0, 1, "the original untouched");
  // The clamping happens on a copy, so the caller's surface keeps its form flag as well as its
  // shape.
  EXPECT_EQ(s->formu, 1);
  const SurfaceFixture out = fromRenderer(s, uk, vk, pts);
  nurbs_test::ReferenceSurface ref(f), got(out);
  for (double u : {0.0, 0.4, 1.5, 3.0})
    for (double v : {0.0, 0.5, 1.0}) {
      const auto p = ref.point(u, v), q = got.point(u, v);
      for (std::size_t x = 0; x < 3; ++x) EXPECT_NEAR(q[x], p[x], 1e-10) << u << ", " << v;
    }
  nurbs_test::drop(s);
  // A null surface is reported by the return value -1, in contrast to the 0 of a completed call.
  EXPECT_EQ(nu_renderer_srf(nullptr, P0, &nuk, uk.data(), &nvk, vk.data(), pts.data(), nullptr, 0.0), -1);
}

}  // namespace
