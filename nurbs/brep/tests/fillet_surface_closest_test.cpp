/*
 * Checks the search for the point of a surface nearest to a given point, held to a rectangle of
 * parameter space. The tests climb from the evaluation record, through the ray search that moves
 * (u, v) in one direction, to the iteration from a given start and the search that picks its own
 * start from a grid. Expected values come from evaluating the same fixture through
 * ReferenceSurface, or from plane geometry simple enough to solve by hand. Return codes carry
 * meaning throughout: 1 is a finished search, -1 from the searches is a refusal, and the ray
 * search has codes of its own.
 */
#include "nurbs/brep/fillet_surface_closest.h"

#include "nurbs/blends/tests/surface_samples.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

// The plane z = 0 over [0, 1]^2, S(u, v) = (u, v, 0).
SurfaceFixture unitPlane()
{
  // The points are listed with u running fastest: the second, (1, 0, 0), is S(1, 0). With degree 1
  // the knots 0 and 1 are the whole vector, with no extra knot at either end.
  return SurfaceFixture{"plane", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}};
}

// The first bispan of a fixture: umin, vmin, umax, vmax.
std::vector<double> firstBispan(const SurfaceFixture& f)
{
  // The domain starts at knot m - 1, so the bispan ends at the first knot strictly greater than
  // that one, which steps over repeats. For degree 3 and knots 0 0 0 1 2, k[2] = 0 and the result
  // is 1. Without a greater knot the start comes back and the span is empty.
  auto next = [](const std::vector<double>& k, int m) {
    const double a = k[static_cast<std::size_t>(m - 1)];
    for (double x : k)
      if (x > a) return x;
    return a;
  };
  return {f.umin(), f.vmin(), next(f.uknots, f.mu), next(f.vknots, f.mv)};
}

class FilletSurfaceClosestTest : public KernelTest {};

TEST_F(FilletSurfaceClosestTest, EvaluationRecordMatchesTheReference)
{
  for (const auto& f : spatialSurfaces()) {
    nu_surface* s = buildSurface(f);
    ReferenceSurface ref(f);
    const double P[3] = {0.4, -0.3, 0.8};
    const double u = f.umin() + 0.37 * (f.umax() - f.umin()), v = f.vmin() + 0.61 * (f.vmax() - f.vmin());
    wq_clsp_srf_eval e;
    ASSERT_GE(wq_clsp_eval_1(u, v, P, s, &e), 0) << f.name;
    const auto d = ref.evaluate(u, v, 1, 1);
    // The gradient is that of the squared distance |S - P|^2, so its u component is 2 (S - P) . Su
    // and its v component 2 (S - P) . Sv. The factor 2 belongs to the record; a record holding
    // half the gradient would fail here.
    double gu = 0.0, gv = 0.0, d2 = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
      const double diff = d[0][0][k] - P[k];
      EXPECT_NEAR(e.point[k], d[0][0][k], 1e-10) << f.name;
      gu += 2.0 * diff * d[1][0][k];
      gv += 2.0 * diff * d[0][1][k];
      d2 += diff * diff;
    }
    EXPECT_NEAR(e.gradient[0], gu, 1e-8) << f.name;
    EXPECT_NEAR(e.gradient[1], gv, 1e-8) << f.name;
    EXPECT_NEAR(e.dist2, d2, 1e-10) << f.name;
    EXPECT_NEAR(std::hypot(std::hypot(e.normal[0], e.normal[1]), e.normal[2]), 1.0, 1e-12) << f.name;
    drop(s);
  }
}

// The grid start and iteration on the first bispan of every surface: a
// point of the rectangle, no farther than any grid sample, with no nearer
// neighbour.
TEST_F(FilletSurfaceClosestTest, BispanSearchFindsAConstrainedMinimum)
{
  for (const auto& f : spatialSurfaces()) {
    nu_surface* s = buildSurface(f);
    ReferenceSurface ref(f);
    const auto rect = firstBispan(f);
    for (int q = 0; q < 3; ++q) {
      const auto P = pointNear(ref, 0.5 * (rect[0] + rect[2]), 0.5 * (rect[1] + rect[3]), q);
      // These are outputs only, since the search chooses its own start. A distance of -1 is
      // impossible, so a value left unwritten fails the comparison below.
      double u = -7, v = -7, d = -1;
      ASSERT_EQ(wq_clsp_bisp(s, rect.data(), P.data(), f.mu, f.mv, &u, &v, &d), 1) << f.name << " " << q;
      EXPECT_GE(u, rect[0]);
      EXPECT_LE(u, rect[2]);
      EXPECT_GE(v, rect[1]);
      EXPECT_LE(v, rect[3]);
      EXPECT_NEAR(d, referenceDistance(ref, u, v, P.data()), 1e-9) << f.name;
      // The samples include the border: for degree 3, i runs from 0 to 4 and su steps by quarters
      // of the side.
      for (int i = 0; i <= f.mu + 1; ++i)
        for (int j = 0; j <= f.mv + 1; ++j) {
          const double su = rect[0] + (rect[2] - rect[0]) * i / (f.mu + 1);
          const double sv = rect[1] + (rect[3] - rect[1]) * j / (f.mv + 1);
          EXPECT_LE(d, referenceDistance(ref, su, sv, P.data()) + 1e-12) << f.name;
        }
      const double h = 1e-4 * (rect[2] - rect[0]), k = 1e-4 * (rect[3] - rect[1]);
      for (double du : {-h, 0.0, h})
        for (double dv : {-k, 0.0, k}) {
          const double nu_ = u + du, nv_ = v + dv;
          // The minimum is constrained, so a point beyond the border may well be nearer; only
          // neighbours inside the rectangle count.
          if (nu_ < rect[0] || nu_ > rect[2] || nv_ < rect[1] || nv_ > rect[3]) continue;
          EXPECT_LE(d, referenceDistance(ref, nu_, nv_, P.data()) + 1e-9) << f.name << " " << q;
        }
    }
    drop(s);
  }
}

// Nearest points on a side or at a corner of the rectangle: no descending
// direction stays inside, and the search ends there with 1.
TEST_F(FilletSurfaceClosestTest, CornerAndSideMinimaEndWithOne)
{
  const SurfaceFixture f = surfaceCatalogue().front();  // the bicubic patch
  nu_surface* s = buildSurface(f);
  ReferenceSurface ref(f);
  const double rect[4] = {f.umin(), f.vmin(), f.umax(), f.vmax()};
  // Moves a surface point along the unit tangents, so au and av are distances in space, not
  // parameter steps. Pushed by 0.15 along Su at umax, S - P is -0.15 times the unit tangent and
  // the u derivative of the squared distance is -0.3 |Su|: it still falls as u grows, and only the
  // side stops it.
  auto pushed = [&](double u, double v, double au, double av) {
    const auto d = ref.evaluate(u, v, 1, 1);
    std::vector<double> P(3);
    const double lu = std::hypot(std::hypot(d[1][0][0], d[1][0][1]), d[1][0][2]);
    const double lv = std::hypot(std::hypot(d[0][1][0], d[0][1][1]), d[0][1][2]);
    for (std::size_t k = 0; k < 3; ++k) P[k] = d[0][0][k] + au * d[1][0][k] / lu + av * d[0][1][k] / lv;
    return P;
  };
  struct Case {
    std::string name;
    double u, v, au, av;
    bool fixU, fixV;
  };
  // The signs must point out of the rectangle: negative at a minimum parameter, positive at a
  // maximum. An inward push would let the nearest point leave the border.
  const std::vector<Case> cases = {
      {"corner umin vmin", rect[0], rect[1], -0.1, -0.1, true, true},
      {"corner umax vmax", rect[2], rect[3], 0.1, 0.1, true, true},
      {"corner umax vmin", rect[2], rect[1], 0.1, -0.1, true, true},
      {"side umax", rect[2], 0.5 * (rect[1] + rect[3]), 0.15, 0.0, true, false},
      {"side vmin", 0.5 * (rect[0] + rect[2]), rect[1], 0.0, -0.15, false, true},
  };
  for (const auto& c : cases) {
    const auto P = pushed(c.u, c.v, c.au, c.av);
    double u = 0, v = 0, d = -1;
    ASSERT_EQ(wq_clsp_bisp(s, rect, P.data(), 3, 3, &u, &v, &d), 1) << c.name;
    // Only the parameter held by the border is known beforehand. On a side the other one may
    // slide, because Su and Sv need not be perpendicular.
    if (c.fixU) {
      EXPECT_NEAR(u, c.u, 1e-12) << c.name;
    }
    if (c.fixV) {
      EXPECT_NEAR(v, c.v, 1e-12) << c.name;
    }
    EXPECT_NEAR(d, referenceDistance(ref, u, v, P.data()), 1e-9) << c.name;
    EXPECT_LE(d, denseNearest(ref, rect, P.data(), 60).distance + 1e-9) << c.name;
  }
  drop(s);
}

TEST_F(FilletSurfaceClosestTest, PointOnTheSurfaceEndsAtOnce)
{
  for (const auto& f : spatialSurfaces()) {
    nu_surface* s = buildSurface(f);
    ReferenceSurface ref(f);
    const double rect[4] = {f.umin(), f.vmin(), f.umax(), f.vmax()};
    // P is evaluated from the surface itself, so the least distance is zero. The rectangle here is
    // the whole domain, which may hold several spans, and not a single bispan.
    const auto P = ref.point(f.umin() + 0.31 * (f.umax() - f.umin()), f.vmin() + 0.77 * (f.vmax() - f.vmin()));
    double u = 0, v = 0, d = -1;
    ASSERT_EQ(wq_clsp_bisp(s, rect, P.data(), 4, 4, &u, &v, &d), 1) << f.name;
    EXPECT_LT(d, 1e-7) << f.name;
    drop(s);
  }
}

// A start off the rectangle is searched from the nearest point of the
// rectangle: it never converges where it stands, outside.
TEST_F(FilletSurfaceClosestTest, StartOutsideTheRectangleIsClamped)
{
  const SurfaceFixture f = surfaceCatalogue()[1];  // several spans, a triple knot
  nu_surface* s = buildSurface(f);
  ReferenceSurface ref(f);
  // The rectangle is inset from the domain on all four sides, so clamping to the domain instead of
  // the rectangle would be noticed.
  const double rect[4] = {f.umin() + 0.2, f.vmin() + 0.1, f.umax() - 0.3, f.vmax() - 0.2};
  const auto P = pointNear(ref, 0.5 * (rect[0] + rect[2]), 0.5 * (rect[1] + rect[3]), 1);
  struct Start {
    double u, v;
  };
  for (const Start st : {Start{rect[2] + 5.0, rect[1] + 0.1}, Start{rect[0] - 1.0, rect[3] + 2.0}, Start{0.5, -3.0}}) {
    // Here u and v go in as the start and come out as the result, unlike in the grid search.
    double u = st.u, v = st.v, d = -1;
    ASSERT_EQ(wq_clsp_bisp_it(s, rect, P.data(), &u, &v, -1, &d), 1);
    EXPECT_GE(u, rect[0]);
    EXPECT_LE(u, rect[2]);
    EXPECT_GE(v, rect[1]);
    EXPECT_LE(v, rect[3]);
    // Clamping the start by hand and searching again must give the same numbers to the last bit,
    // as both runs then iterate from the same point.
    double cu = std::min(std::max(st.u, rect[0]), rect[2]), cv = std::min(std::max(st.v, rect[1]), rect[3]), cd = -1;
    ASSERT_EQ(wq_clsp_bisp_it(s, rect, P.data(), &cu, &cv, -1, &cd), 1);
    EXPECT_EQ(u, cu);
    EXPECT_EQ(v, cv);
    EXPECT_EQ(d, cd);
  }
  drop(s);
}

// Rays over the plane z = 0, where the squared distance along a ray is a
// parabola.
TEST_F(FilletSurfaceClosestTest, RaySearchCodes)
{
  const SurfaceFixture f = unitPlane();
  nu_surface* s = buildSurface(f);
  const double rect[4] = {0, 0, 1, 1};
  struct Case {
    std::string name;
    double P[3];
    double du, dv;
    int code;
    double u, v;
  };
  // All rays start at (0.1, 0.3). For the first, the squared distance is (t - 0.6)^2 + 1, flat at
  // t = 0.6, hence u = 0.7 and code 1. With P at x = 3 the flat point lies beyond u = 1, so the
  // side ends the ray with code 2. The oblique ray covers 0.4 in both u and v to reach (0.5, 0.7).
  // A rising ray gives -1 and leaves the start as it was.
  const std::vector<Case> cases = {
      {"flat point inside", {0.7, 0.3, 1}, 1, 0, 1, 0.7, 0.3},
      {"rising ray", {0.7, 0.3, 1}, -1, 0, -1, 0.1, 0.3},
      {"stopped at the side", {3, 0.3, 1}, 1, 0, 2, 1.0, 0.3},
      {"reaches the point", {0.6, 0.3, 0}, 1, 0, 3, 0.6, 0.3},
      {"nearly along u is along u", {0.7, 0.9, 1}, 1, 1e-9, 1, 0.7, 0.3},
      {"oblique", {0.5, 0.7, 1}, std::sqrt(0.5), std::sqrt(0.5), 1, 0.5, 0.7},
      {"flat at the start", {0.1, 0.9, 1}, 1, 0, 1, 0.1, 0.3},
  };
  for (const auto& c : cases) {
    double u = 0.1, v = 0.3;
    wq_clsp_srf_eval e;
    // The ray search takes the record of its starting point, so it has to be filled at (u, v)
    // before the call.
    ASSERT_GE(wq_clsp_eval_1(u, v, c.P, s, &e), 0);
    const double dir[2] = {c.du, c.dv};
    EXPECT_EQ(wq_clsp_pspace_ray(&u, &v, dir, c.P, s, rect, 0.25, &e), c.code) << c.name;
    EXPECT_NEAR(u, c.u, 1e-7) << c.name;
    if (c.v == 0.3) {
      EXPECT_EQ(v, 0.3) << c.name;  // an axis ray never drifts off its line
    }
    EXPECT_NEAR(v, c.v, 1e-7) << c.name;
    EXPECT_NEAR(e.point[0], u, 1e-12) << c.name;  // the record moved with (u, v)
  }
  drop(s);
}

TEST_F(FilletSurfaceClosestTest, RefusesMissingArgumentsAndOtherDimensions)
{
  const SurfaceFixture flat = surfaceCatalogue()[5];  // the 2-D bilinear
  ASSERT_EQ(flat.dim, 2);
  nu_surface* s = buildSurface(flat);
  const double rect[4] = {0, 0, 1, 1}, P[3] = {0, 0, 0};
  double u = 0.5, v = 0.5, d = 9;
  wq_clsp_srf_eval e;
  EXPECT_EQ(wq_clsp_eval_1(u, v, P, s, &e), -1);
  EXPECT_EQ(wq_clsp_bisp(s, rect, P, 1, 1, &u, &v, &d), -1);
  EXPECT_EQ(wq_clsp_bisp_it(nullptr, rect, P, &u, &v, -1, &d), -1);
  EXPECT_EQ(wq_clsp_bisp(s, rect, P, 0, 1, &u, &v, &d), -1);
  // A refusal leaves the caller's distance untouched.
  EXPECT_EQ(d, 9);
  drop(s);
}

}  // namespace
