/*
 * Checks the sampling of surfaces into point grids, the corner points with their normals, and
 * chains of point sets. Expected positions come from a reference evaluator built from the same
 * fixture as the kernel surface. Grids are requested through an in/out count: the wanted number
 * goes in, the produced number comes out, and that one is needed again to release the arrays. The
 * later tests take the grid apart into its steps: samples per span from arc length, a cap on the
 * whole grid, and the boundary splines whose lengths feed that cap.
 */
#include "nurbs/surfaces/surface_sampling.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/lines.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/point_set.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using SurfaceSamplingTest = nurbs_test::KernelTest;
using PointSetRecordTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// A flat degree-1 grid of n x n spans over a square of side `size`.
SurfaceFixture square(int n, double size)
{
  return nurbs_test::flatGrid("square", n, n, {0, 0, 0}, {size, 0, 0}, {0, size, 0});
}

// Owns the arrays of one sampling call. count is passed in as the wanted number and overwritten
// with the produced one, which the destructor hands to nu_dal_pdps as the array length, so a test
// must not alter it in between.
struct Samples {
  int count = 0;
  double** pts = nullptr;
  double** uv = nullptr;
  int result = 0;
  Samples(nu_surface* s, double x, int interior, int wanted, bool params = true) : count(wanted)
  {
    result = nu_generatePointsOnSurface(s, x, interior, &count, &pts, params ? &uv : nullptr);
  }
  ~Samples()
  {
    nu_dal_pdps(&pts, count, 3);
    nu_dal_pdps(&uv, count, 2);
  }
};

// Every sample is the surface's point at its parameters (reference
// evaluator) and lies inside the domain.
void expectOnSurface(const SurfaceFixture& f, const Samples& s, const std::string& what)
{
  nurbs_test::ReferenceSurface ref(f);
  for (int q = 0; q < s.count; ++q) {
    const double u = s.uv[q][0], v = s.uv[q][1];
    ASSERT_GE(u, f.umin()) << what;
    ASSERT_LE(u, f.umax()) << what;
    ASSERT_GE(v, f.vmin()) << what;
    ASSERT_LE(v, f.vmax()) << what;
    const auto p = ref.point(u, v);
    for (std::size_t x = 0; x < 3; ++x) ASSERT_NEAR(s.pts[q][x], p[x], 1e-9) << what << " sample " << q;
  }
}

TEST_F(SurfaceSamplingTest, SamplesLieOnTheSurfaceInSerpentineRows)
{
  const std::vector<SurfaceFixture> surfaces = {
      nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1), nurbs_test::clamped(3, {}, 0, 2)),
      nurbs_test::makeSurface("homogeneous", 3, 2, 3, -1, nurbs_test::clamped(3, {0.5}, 0, 1), nurbs_test::clamped(2, {1}, 0, 2)),
      square(2, 3.0)};
  for (const SurfaceFixture& f : surfaces) {
    nu_surface* srf = nurbs_test::buildSurface(f);
    const Samples s(srf, 4.0, 0, 0);
    ASSERT_EQ(s.result, 0) << f.name;
    ASSERT_GT(s.count, 4) << f.name;
    expectOnSurface(f, s, f.name);
    // Rows of constant v; u increases in even rows, decreases in odd ones.
    int row = 0;
    EXPECT_EQ(s.uv[0][0], f.umin()) << f.name;
    EXPECT_EQ(s.uv[0][1], f.vmin()) << f.name;
    for (int q = 1; q < s.count; ++q) {
      // Exact comparison is enough to find row ends: samples in a row carry the same v bit for
      // bit, and a row change keeps u and raises v. Rows of three on u from 0 to 1 would give 0,
      // 0.5, 1 and then 1, 0.5, 0.
      if (s.uv[q][1] != s.uv[q - 1][1]) {
        EXPECT_GT(s.uv[q][1], s.uv[q - 1][1]) << f.name;
        EXPECT_EQ(s.uv[q][0], s.uv[q - 1][0]) << f.name << ": the next row starts where the last ended";
        ++row;
        continue;
      }
      if (row % 2 == 0) {
        EXPECT_GT(s.uv[q][0], s.uv[q - 1][0]) << f.name;
      } else {
        EXPECT_LT(s.uv[q][0], s.uv[q - 1][0]) << f.name;
      }
    }
    EXPECT_EQ(s.uv[s.count - 1][1], f.vmax()) << f.name;
    nurbs_test::drop(srf);
  }
}

TEST_F(SurfaceSamplingTest, TheInteriorFlagKeepsSamplesOffTheEdges)
{
  const SurfaceFixture f = nurbs_test::makeSurface("two spans", 2, 3, 3, 0, nurbs_test::clamped(2, {0.5}, 0, 1),
                                                   nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* srf = nurbs_test::buildSurface(f);
  const Samples all(srf, 10.0, 0, 0), inner(srf, 10.0, 1, 0);
  ASSERT_GT(inner.count, 0);
  expectOnSurface(f, inner, "interior");
  for (int q = 0; q < inner.count; ++q) {
    EXPECT_GT(inner.uv[q][0], f.umin());
    EXPECT_LT(inner.uv[q][0], f.umax());
    EXPECT_GT(inner.uv[q][1], f.vmin());
    EXPECT_LT(inner.uv[q][1], f.vmax());
  }
  // The same grid without its outer ring of samples.
  int edge = 0;
  for (int q = 0; q < all.count; ++q) {
    const double u = all.uv[q][0], v = all.uv[q][1];
    if (u == f.umin() || u == f.umax() || v == f.vmin() || v == f.vmax()) ++edge;
  }
  // Counting the samples with a parameter on a domain limit gives the ring without knowing the row
  // length. On a 5 by 4 grid the ring has 14 of 20 samples, which leaves the 3 by 2 inner ones.
  EXPECT_EQ(inner.count, all.count - edge);
  nurbs_test::drop(srf);
}

TEST_F(SurfaceSamplingTest, LargeSurfacesStayNearTheGridLimitAndWantedCountsThinTheGrid)
{
  // 10 x 10 spans of length 100: one sample per unit would give a million.
  const SurfaceFixture f = square(10, 1000.0);
  nu_surface* srf = nurbs_test::buildSurface(f);
  const Samples big(srf, 1.0, 0, 0, false);
  EXPECT_EQ(big.result, 0);
  // Without a cap, even the degree-1 maximum of 30 samples per span would give 301 by 301 points.
  // The cap aims at a product of 5000 for the two direction counts, about 70.7 each on a square; 7
  // per span over 10 spans makes 71 by 71, or 5041 samples, inside these bounds.
  EXPECT_GT(big.count, 4000);
  EXPECT_LT(big.count, 6000);

  const Samples few(srf, 1.0, 0, 1000);
  EXPECT_EQ(few.result, 0);
  EXPECT_LE(few.count, 1000);
  EXPECT_GT(few.count, 400);
  expectOnSurface(f, few, "thinned");

  // Below one sample per bispan: one count per span, the span ends.
  const Samples fewest(srf, 1.0, 0, 50);
  // Ten spans have eleven ends in each direction, and these are kept, so 121 samples come back for
  // 50 wanted. A wanted count is thus no upper limit once the grid is down to one step per span.
  EXPECT_EQ(fewest.count, 11 * 11);
  nurbs_test::drop(srf);

  // A small surface keeps the density: 4 samples per unit over a span of 3.
  nu_surface* small = nurbs_test::buildSurface(square(1, 3.0));
  const Samples dense(small, 4.0, 0, 0);
  EXPECT_EQ(dense.count, 13 * 13);
  nurbs_test::drop(small);
}

TEST_F(SurfaceSamplingTest, RefusalsLeaveNoOutput)
{
  nu_surface* srf = nurbs_test::buildSurface(square(1, 1.0));
  // NaN is in the list because it compares false with everything, so a plain x <= 0 test would let
  // it through.
  for (double x : {0.0, -1.0, std::nan("")}) {
    // count and pts start away from the refused state, which makes the reset to 0 and null
    // visible.
    int count = 5;
    double* dummy[1] = {nullptr};
    double** pts = dummy;
    EXPECT_EQ(nu_generatePointsOnSurface(srf, x, 0, &count, &pts, nullptr), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pts, nullptr);
  }
  int count = 0;
  double** pts = nullptr;
  EXPECT_EQ(nu_generatePointsOnSurface(nullptr, 1.0, 0, &count, &pts, nullptr), -1);
  nurbs_test::drop(srf);
}

TEST_F(SurfaceSamplingTest, CornersCarryPointsNormalsAndParameters)
{
  const SurfaceFixture f = nurbs_test::flatGrid("tilted plane", 2, 1, {1, 2, 3}, {2, 0, 0}, {0, 0, 3});
  nu_surface* srf = nurbs_test::buildSurface(f);
  double **pts = nullptr, **nrm = nullptr, **uv = nullptr;
  ASSERT_EQ(nu_generate_pnts_on_corners(srf, &pts, &nrm, &uv), 0);
  // Corner order: u runs first, then v. The domain is 0 to 2 by 0 to 1 because flatGrid is given 2
  // spans in u and 1 in v, while the side lengths are 2 and 3.
  const double corners[4][2] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
  nurbs_test::ReferenceSurface ref(f);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(uv[k][0], corners[k][0]);
    EXPECT_EQ(uv[k][1], corners[k][1]);
    const auto p = ref.point(corners[k][0], corners[k][1]);
    for (std::size_t x = 0; x < 3; ++x) EXPECT_NEAR(pts[k][x], p[x], 1e-12);
    // Su along x, Sv along z: the normal is -y.
    EXPECT_NEAR(nrm[k][0], 0.0, 1e-12);
    // The length shows that normals are unit vectors: Su is (1, 0, 0) and Sv is (0, 0, 3), so the
    // raw cross product is (0, -3, 0).
    EXPECT_NEAR(nrm[k][1], -1.0, 1e-12);
    EXPECT_NEAR(nrm[k][2], 0.0, 1e-12);
  }
  nu_dal_pdps(&pts, 4, 3);
  nu_dal_pdps(&nrm, 4, 3);
  nu_dal_pdps(&uv, 4, 2);
  nurbs_test::drop(srf);

  const SurfaceFixture flat2 = nurbs_test::makeSurface("2-D", 1, 1, 2, 0, {0, 1}, {0, 1});
  nu_surface* planar = nurbs_test::buildSurface(flat2);
  EXPECT_EQ(nu_generate_pnts_on_corners(planar, &pts, &nrm, &uv), -1);
  EXPECT_EQ(pts, nullptr);
  nurbs_test::drop(planar);
}

TEST_F(PointSetRecordTest, SetsStartWithTheirWeightsAndOwnTheirParameters)
{
  double p[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  double n0[3] = {0, 0, 1};
  double* pts[3] = {p[0], p[1], p[2]};
  double* nrm[3] = {n0, nullptr, n0};
  std::vector<std::vector<double>> params = {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}};
  double* uv[3] = {params[0].data(), params[1].data(), params[2].data()};

  nu_pnt_set* a = nu_bld_pnt_set(3, pts, nrm, uv, 2.5, 0.01, 0.02, 0.75);
  ASSERT_NE(a, nullptr);
  params = {{9, 9}, {9, 9}, {9, 9}};  // the set keeps its own copy
  EXPECT_EQ(a->n, 3);
  // Points and normals are held by address, unlike the parameters, so the caller's arrays must
  // outlive the set.
  EXPECT_EQ(a->pts, pts);
  EXPECT_EQ(a->nrm, nrm);
  EXPECT_EQ(a->t, nullptr);
  EXPECT_EQ(a->next, nullptr);
  EXPECT_EQ(a->w0, 2.5);
  EXPECT_EQ(a->dtol, 0.01);
  EXPECT_EQ(a->atol, 0.02);
  EXPECT_EQ(a->frac, 0.75);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a->w[i], 2.5);
    EXPECT_EQ(a->wn[i], 2.5);
    EXPECT_EQ(a->dev[i], -99.0);
    EXPECT_DOUBLE_EQ(a->uv[i][0], 0.1 + 0.2 * i);
    EXPECT_DOUBLE_EQ(a->uv[i][1], 0.2 + 0.2 * i);
  }

  nu_pnt_set* b = nu_bld_pnt_set(2, pts, nullptr, nullptr, 1.0, 0.0, 0.0, 1.0);
  nu_pnt_set* c = nu_bld_pnt_set(0, nullptr, nullptr, nullptr, 1.0, 0.0, 0.0, 1.0);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(b->wn, nullptr);
  EXPECT_EQ(b->uv, nullptr);

  nu_pnt_set* chain = nullptr;
  // Adding to an empty chain makes the set its head; later sets go to the tail, so chain still
  // equals a after b and c are added.
  EXPECT_EQ(nu_add_pnt_set(a, &chain), 0);
  EXPECT_EQ(nu_add_pnt_set(b, &chain), 0);
  EXPECT_EQ(nu_add_pnt_set(c, &chain), 0);
  EXPECT_EQ(chain, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, c);
  EXPECT_NE(nu_add_pnt_set(nullptr, &chain), 0);

  while (chain) {
    // The successor is read first because nu_free_pnt_set releases the record that holds it.
    nu_pnt_set* next = chain->next;
    nu_free_pnt_set(&chain);
    chain = next;
  }
  EXPECT_EQ(p[1][0], 1.0);  // the caller's points are untouched
}


// ---- the sampling primitives ----------------------------------------------

using SampleGridTest = nurbs_test::KernelTest;

// A straight spline of the degree along x of the given length (one span).
nu_spline* straight(int degree, double length)
{
  const double A[3] = {0, 0, 0}, B[3] = {length, 0, 0};
  nu_spline* bs = nu_bs_line_2pt(A, B, 3);
  // Each round returns a new spline one degree higher, so the lower one is released before bs
  // moves on. Degree 3 takes two rounds from the line's degree 1. If a raise fails, bs becomes
  // null and the loop ends.
  while (bs && bs->m < degree) {
    nu_spline* up = nu_bs_deg_up(bs);
    nu_db_bs(&bs);
    bs = up;
  }
  return bs;
}

struct SpanCount {
  int degree;
  double length, density;
  int expected;
};

TEST_F(SampleGridTest, SpanCountsFollowArcLengthWithinTheDegreeBounds)
{
  // The count is length times density, truncated and then held between m + 1 and 10 m, with 4 and
  // 30 in place of these for degree 1. For degree 5, 10.0 * 3.26 = 32.6 gives 32.
  const SpanCount table[] = {
      {3, 1.0, 1.0, 4},     // below m + 1
      {3, 10.0, 1.5, 15},   // 15 in [4, 30]
      {3, 10.0, 9.0, 30},   // capped at 10 m
      {5, 10.0, 3.26, 32},  // truncated, within [6, 50]
      {1, 0.5, 1.0, 4},     // degree 1: at least 4
      {1, 10.0, 2.0, 20},
      {1, 10.0, 50.0, 30},  // and at most 30
  };
  for (const SpanCount& c : table) {
    nu_spline* bs = straight(c.degree, c.length);
    ASSERT_NE(bs, nullptr);
    int counts[4] = {0, 0, 0, 0};
    EXPECT_EQ(nu_bs_span_sample_counts(counts, bs, c.density), 1);
    EXPECT_EQ(counts[0], c.expected) << "degree " << c.degree << " length " << c.length << " density " << c.density;
    nu_db_bs(&bs);
  }
}

TEST_F(SampleGridTest, TheGridCapKeepsTheRatioOfItsCounts)
{
  // Counts are length times density. 10 by 5 gives 100 * 50 = 5000, still uncapped. 100 by 25
  // gives 1000 * 250, which the cap brings to about 141.4 * 35.4 with the ratio of 4 kept. The
  // third case has a side shorter than NU_tol_dist.
  struct Case {
    double Lu, Lv, d;
    bool capped;
  } cases[] = {{10, 5, 10, false}, {100, 25, 10, true}, {2e-7, 100, 10, true}};
  for (const Case& c : cases) {
    SurfaceFixture f = nurbs_test::flatGrid("rectangle", 1, 1, {0, 0, 0}, {c.Lu, 0, 0}, {0, c.Lv, 0});
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_spline* B[4];
    for (int k = 0; k < 4; ++k) B[k] = nu_srf_boundary_bs(s, k);
    double du = 0, dv = 0;
    nu_srf_sample_density(&du, &dv, B, c.d);
    // A side below the distance tolerance counts as length 1.0; its own length would truncate to a
    // count of 0 and leave no usable ratio. Here that gives 10 against 1000.
    const double Lu = c.Lu < NU_tol_dist ? 1.0 : c.Lu, Lv = c.Lv;
    if (!c.capped) {
      EXPECT_EQ(du, c.d);
      EXPECT_EQ(dv, c.d);
    } else {
      const double cu = std::trunc(Lu * c.d), cv = std::trunc(Lv * c.d);
      EXPECT_NEAR((du * Lu) / (dv * Lv), cu / cv, 1e-12);
      EXPECT_NEAR((du * Lu) * (dv * Lv), 5000.0, 1e-6);
    }
    for (nu_spline*& b : B) nu_db_bs(&b);
    nurbs_test::drop(s);
  }
}

TEST_F(SampleGridTest, TheInteriorGridOfOneSpanHasCountMinusOneSquaredPoints)
{
  const SurfaceFixture f = square(1, 10.0);  // degree 1: 10 samples per span at density 1
  nu_surface* s = nurbs_test::buildSurface(f);
  int count = 0;
  double **pts = nullptr, **uv = nullptr;
  EXPECT_EQ(nu_srf_sample_grid(s, nullptr, 1.0, 1, &count, &pts, &uv), 0);
  // Ten steps per direction have nine inner ends, so 9 * 9 = 81; the full grid below has 11 * 11 =
  // 121. Index 8 is therefore the last sample of the first row and index 9 the first of the
  // second.
  EXPECT_EQ(count, 81);
  for (int q = 0; q < count; ++q) {
    EXPECT_GT(uv[q][0], 0.0);
    EXPECT_LT(uv[q][0], 1.0);
    EXPECT_GT(uv[q][1], 0.0);
    EXPECT_LT(uv[q][1], 1.0);
  }
  // Serpentine: the second row starts where the first ended.
  EXPECT_EQ(uv[9][0], uv[8][0]);
  EXPECT_GT(uv[9][1], uv[8][1]);
  nu_dal_pdps(&pts, count, 3);
  nu_dal_pdps(&uv, count, 2);
  EXPECT_EQ(nu_srf_sample_grid(s, nullptr, 1.0, 0, &count, &pts, nullptr), 0);
  EXPECT_EQ(count, 121);
  nu_dal_pdps(&pts, count, 3);
  nurbs_test::drop(s);
}

TEST_F(SampleGridTest, BoundarySplinesFollowTheEdgeNumbering)
{
  const SurfaceFixture f = nurbs_test::makeSurface("patch", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                   nurbs_test::clamped(2, {}, 1, 3));
  nu_surface* s = nurbs_test::buildSurface(f);
  const nurbs_test::ReferenceSurface ref(f);
  // Edges 0 and 2 run along u at the lowest and highest v, edges 1 and 3 along v at the highest
  // and lowest u. All four run with increasing parameter, so they do not form a loop head to tail.
  const double ends[4][2][2] = {{{0, 1}, {1, 1}}, {{1, 1}, {1, 3}}, {{0, 3}, {1, 3}}, {{0, 1}, {0, 3}}};
  for (int k = 0; k < 4; ++k) {
    nu_spline* b = nu_srf_boundary_bs(s, k);
    ASSERT_NE(b, nullptr) << k;
    for (int e = 0; e < 2; ++e) {
      double P[3];
      nu_eval_bs_0(e == 0 ? *b->node0->t : *b->noden->t, b, P);
      const auto q = ref.point(ends[k][e][0], ends[k][e][1]);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], q[x], 1e-12) << "edge " << k << " end " << e;
    }
    nu_db_bs(&b);
  }
  EXPECT_EQ(nu_srf_boundary_bs(s, 4), nullptr);
  nurbs_test::drop(s);
}

}  // namespace
