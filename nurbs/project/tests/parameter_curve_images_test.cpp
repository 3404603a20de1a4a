// 3-D images of parameter-space splines, checked against the surface
// point of the spline's (u, v) by dense sampling both ways.

#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/project/parameter_curve_images.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/projection_fixtures.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nurbs_test;

class ParameterCurveImagesTest : public KernelTest {};

std::vector<nu_spline*> splinesOf(const nu_curve* crv)
{
  std::vector<nu_spline*> out;
  nu_spline* bs = crv->bs0;
  for (int i = 0; bs && i < crv->nbs; ++i, bs = bs->next) out.push_back(bs);
  return out;
}

// The surface point (plus offset times the unit normal) of the uv spline
// at t.
std::vector<double> trueImage(nu_surface* srf, nu_spline* uv, double offset, double t)
{
  const std::vector<double> p = pointAt(uv, t);
  double P[4] = {}, N[4] = {};
  nu_eval2_0normal(p[0], p[1], O(srf), 1, P, N);
  return {P[0] + offset * N[0], P[1] + offset * N[1], P[2] + offset * N[2]};
}

// Both one-sided distances between the fitted curve and the path image(t)
// over [a, b], from dense samples of each side.
double imageDistance(const nu_curve* crv, const std::function<std::vector<double>(double)>& image, double a,
                     double b)
{
  double worst = 0;
  const std::vector<nu_spline*> splines = splinesOf(crv);
  for (nu_spline* bs : splines) {
    const double s0 = *bs->node0->t, s1 = *bs->noden->t;
    for (int i = 0; i <= 60; ++i)
      worst = std::max(worst, distanceToPath(image, a, b, pointAt(bs, s0 + (s1 - s0) * i / 60.0), 200));
  }
  for (int i = 0; i <= 150; ++i) {
    const std::vector<double> X = image(a + (b - a) * i / 150.0);
    double nearest = 1e300;
    for (nu_spline* bs : splines)
      nearest = std::min(nearest, distanceToSpline(bs, *bs->node0->t, *bs->noden->t, X, 100));
    worst = std::max(worst, nearest);
  }
  return worst;
}

// Whether every span of the spline runs one way in u and in v.
bool spansMonotone(nu_spline* bs)
{
  for (nu_cnode* c = bs->node0; c != bs->noden; c = c->next) {
    const double a = *c->t, b = *c->next->t;
    if (b <= a) continue;
    for (int k = 0; k < 2; ++k) {
      bool up = false, down = false;
      for (int i = 1; i < 20; ++i) {
        double P[2], D[2];
        nu_eval_bs_1(a + (b - a) * i / 20.0, bs, P, D);
        up |= D[k] > 1e-9;
        down |= D[k] < -1e-9;
      }
      if (up && down) return false;
    }
  }
  return true;
}

TEST_F(ParameterCurveImagesTest, ImagesOnACurvedSurfaceAndItsOffsetLieWithinTolerance)
{
  nu_surface* srf = buildSurface(projection_test::wavyField());
  for (double offset : {0.0, 0.25}) {
    SCOPED_TRACE(offset);
    // A cubic that turns in u and in v inside its spans.
    nu_spline* uv = clampedSpline(3, {{0.3, 0.5}, {2.5, 1.0}, {2.8, 3.5}, {0.5, 3.0}, {1.0, 1.5}});
    const int spansBefore = uv->n;
    int status = -1;
    nu_curve* crv = nu_crv_fit_bs_uv(uv, srf, 1e-4, offset, &status);
    ASSERT_NE(crv, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(crv->dim, 3);
    EXPECT_EQ(crv->form, -2);
    EXPECT_GT(uv->n, spansBefore);  // knots went in at the turns
    EXPECT_TRUE(spansMonotone(uv));
    const auto image = [&](double t) { return trueImage(srf, uv, offset, t); };
    EXPECT_LT(imageDistance(crv, image, 0.0, 2.0), 1e-4);
    dropObject(crv);
    drop(uv);
  }
  drop(srf);
}

TEST_F(ParameterCurveImagesTest, LinearSpansOnAPlaneBecomeExactLines)
{
  nu_surface* srf = planeSurface({1, 0, 2}, {1, 0.5, 0}, {0, 1, 1}, 0, 4, 0, 4);
  srf->stype = 1;  // a plane
  nu_spline* uv = clampedSpline(1, {{0.5, 0.5}, {3, 1}, {2, 3.5}, {0.5, 2}});
  int status = -1;
  nu_curve* crv = nu_crv_fit_bs_uv(uv, srf, 1e-4, 0.0, &status);
  ASSERT_NE(crv, nullptr);
  EXPECT_EQ(status, 0);
  const std::vector<nu_spline*> pieces = splinesOf(crv);
  ASSERT_EQ(pieces.size(), 3u);  // corners: nothing merges
  const double vertices[4][2] = {{0.5, 0.5}, {3, 1}, {2, 3.5}, {0.5, 2}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pieces[i]->m, 1);
    const Vec3 A = pointOn(srf, vertices[i][0], vertices[i][1]), B = pointOn(srf, vertices[i + 1][0], vertices[i + 1][1]);
    const std::vector<double> start = pointAt(pieces[i], *pieces[i]->node0->t);
    const std::vector<double> end = pointAt(pieces[i], *pieces[i]->noden->t);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(start[static_cast<std::size_t>(k)], A[static_cast<std::size_t>(k)], 1e-12);
      EXPECT_NEAR(end[static_cast<std::size_t>(k)], B[static_cast<std::size_t>(k)], 1e-12);
    }
  }
  dropObject(crv);
  drop(uv);
  dropObject(srf);
}

TEST_F(ParameterCurveImagesTest, WithoutSurfaceTheSplineBecomesConics)
{
  nu_spline* uv = clampedSpline(3, {{0, 0}, {1, 2}, {3, 2.5}, {4, 0}, {2, -1}, {1, 1}});
  nu_spline* original = buildSpline(readBack(uv));
  int status = -1;
  nu_curve* crv = nu_crv_fit_bs_uv(uv, nullptr, 1e-4, 0.0, &status);
  ASSERT_NE(crv, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(crv->dim, 2);
  for (nu_spline* bs : splinesOf(crv)) {
    EXPECT_EQ(bs->m, 2);
    EXPECT_EQ(bs->rat, 1);
  }
  const auto image = [&](double t) { return pointAt(original, t); };
  EXPECT_LT(imageDistance(crv, image, 0.0, 3.0), 1e-4);
  dropObject(crv);
  drop(original);
  drop(uv);
}

TEST_F(ParameterCurveImagesTest, SpanAlongAPoleGivesNothingAndNoStatus)
{
  // Up a meridian to the pole, along the pole (a single point in 3-D) and
  // down a meridian a quarter turn on: a corner at the pole.
  nu_surface* srf = buildSurface(sphere());
  nu_spline* uv = clampedSpline(1, {{1, 1}, {1, 0}, {2, 0}, {2, 1}});
  int status = -1;
  nu_curve* crv = nu_crv_fit_bs_uv(uv, srf, 1e-4, 0.0, &status);
  ASSERT_NE(crv, nullptr);
  EXPECT_EQ(status, 0);
  const std::vector<nu_spline*> pieces = splinesOf(crv);
  ASSERT_EQ(pieces.size(), 2u);
  const Vec3 pole = pointOn(srf, 1.5, 0);
  const std::vector<double> joint = pointAt(pieces[0], *pieces[0]->noden->t);
  const std::vector<double> next = pointAt(pieces[1], *pieces[1]->node0->t);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(joint[static_cast<std::size_t>(k)], pole[static_cast<std::size_t>(k)], 1e-9);
    EXPECT_NEAR(next[static_cast<std::size_t>(k)], pole[static_cast<std::size_t>(k)], 1e-9);
  }
  dropObject(crv);
  drop(uv);
  drop(srf);
  EXPECT_EQ(nu_crv_fit_bs_uv(nullptr, nullptr, 1e-4, 0.0, &status), nullptr);
}

}  // namespace
