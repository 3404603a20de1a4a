// Parameter-space splines of 3-D splines that run along a cell edge or
// lie off the surface.

#include "nurbs/cci/bispan_pullback.h"

#include "nurbs/blends/tests/polyline_distances.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/bispan_edge_records.h"
#include "nurbs/project/pushforward.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace nurbs_test;

std::array<double, 2> domainOf(nu_spline* bs)
{
  double d[2] = {0, 0};
  EXPECT_EQ(nu_domain(O(bs), d), 0);
  return {d[0], d[1]};
}

std::vector<double> evalAt(nu_ob* ob, double t, int dim)
{
  std::vector<double> P(static_cast<std::size_t>(dim));
  nu_eval1_0(t, ob, P.data());
  return P;
}

// S(pc) against ebs as point sets, both over their domains.
double imageGap(nu_surface* srf, nu_spline* pc, nu_spline* ebs)
{
  const auto d = domainOf(pc), e = domainOf(ebs);
  const Curve image = [&](double t) {
    const auto uv = evalAt(O(pc), t, 2);
    std::vector<double> S(3);
    nu_eval2_0(uv[0], uv[1], O(srf), S.data());
    return S;
  };
  const Curve space = [&](double t) { return evalAt(O(ebs), t, 3); };
  return curveHausdorff(image, d[0], d[1], space, e[0], e[1]);
}

// A bicubic-by-quadratic height field of three u spans.
SurfaceFixture threeSpans()
{
  return gridSurface("three spans", 3, 2, clamped(3, {1, 2}, 0, 3), clamped(2, {}, 0, 1), [](int i, int j) {
    return std::array<double, 3>{0.6 * i, 0.5 * j, 0.3 * std::sin(1.0 * i + 0.8 * j)};
  });
}

// The image of a 2-D spline, pushed forward far inside the tolerances
// used below.
nu_spline* onSurface(nu_surface* srf, nu_spline* pcurve)
{
  const auto d = domainOf(pcurve);
  nu_spline* bs = nullptr;
  EXPECT_GE(jxw_pushforward(O(pcurve), srf, d[0], nullptr, nullptr, d[1], nullptr, nullptr, 1e-9, 16, &bs), 0);
  drop(pcurve);
  return bs;
}

class BispanPullbackRuns : public KernelTest {};

TEST_F(BispanPullbackRuns, SplinesOffTheSurfaceOrEmptyMakeNothing)
{
  nu_surface* srf = buildSurface(threeSpans());
  nu_bsxbi* grid = nu_bld_bsxbi(srf);
  int made = 9, status = 9;
  nu_spline* away = clampedSpline(1, {{0.5, 0.5, 5}, {1.5, 0.5, 5}}, 3);
  EXPECT_EQ(nu_pebs_ebs_srf_fit(away, srf, grid, 1e-6, 1e-6, &made, &status), nullptr);
  EXPECT_EQ(made, -1);
  EXPECT_EQ(nu_pebs_ebs_srf_fit(nullptr, srf, grid, 1e-6, 1e-6, &made, &status), nullptr);
  EXPECT_EQ(made, -1);
  EXPECT_EQ(nu_pebs_ebs_srf_fit(away, srf, nullptr, 1e-6, 1e-6, &made, &status), nullptr);
  EXPECT_EQ(made, -1);
  nu_db_bsxbi(0, &grid);
  drop(away);
  drop(srf);
}

// Along the knot line u = 1 shared by two cells, and from it across u = 2:
// the run along the edge is pulled back once, in one of the cells.
TEST_F(BispanPullbackRuns, SplineAlongACellEdgeIsNotDuplicated)
{
  nu_surface* srf = buildSurface(threeSpans());
  struct Case {
    std::vector<CtrlPt> uv;
  };
  for (const Case& c : std::vector<Case>{{{{1, 0.2}, {1, 0.8}}}, {{{1, 0.1}, {1, 0.6}, {2.5, 0.9}}}}) {
    nu_spline* ebs = onSurface(srf, clampedSpline(1, c.uv));
    int status = 9;
    nu_spline* pc = nu_ebs_to_pebs(ebs, srf, 1e-6, 1e-6, &status);
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(pc->next == nullptr || pc->next == pc);
    const auto d = domainOf(pc), e = domainOf(ebs);
    EXPECT_NEAR(d[0], e[0], 1e-12);
    EXPECT_NEAR(d[1], e[1], 1e-12);
    const auto a = evalAt(O(pc), d[0], 2), b = evalAt(O(pc), d[1], 2);
    EXPECT_NEAR(a[0], c.uv.front().x, 1e-6);
    EXPECT_NEAR(a[1], c.uv.front().y, 1e-6);
    EXPECT_NEAR(b[0], c.uv.back().x, 1e-6);
    EXPECT_NEAR(b[1], c.uv.back().y, 1e-6);
    EXPECT_LE(imageGap(srf, pc, ebs), 2e-6);
    drop(pc);
    drop(ebs);
  }
  drop(srf);
}

// Splines that run along a knot line and turn off it into either cell,
// run along the grid's border, or start just short of a knot line heading
// across it: each piece is pulled back in the cell the spline goes on in,
// so the image stays on the spline.
TEST_F(BispanPullbackRuns, SplineLeavingACellEdgeGoesOnInTheRightCell)
{
  nu_surface* srf = buildSurface(threeSpans());
  const std::vector<std::vector<CtrlPt>> paths = {
      {{1, 0.1}, {1, 0.6}, {0.3, 0.9}},    // along u = 1, then into the cell before it
      {{2, 0.2}, {2, 0.5}, {1.5, 0.9}},    // along u = 2, then back into the middle cell
      {{0.5, 0}, {2.5, 0}},                // along the border v = 0 over three cells
      {{0.95, 0.5}, {1.8, 0.6}},           // starting just short of u = 1
      {{1.03, 0.5}, {0.2, 0.6}},           // starting just past it, heading back
  };
  for (const auto& uv : paths) {
    nu_spline* ebs = onSurface(srf, clampedSpline(1, uv));
    int status = 9;
    nu_spline* pc = nu_ebs_to_pebs(ebs, srf, 1e-6, 1e-6, &status);
    ASSERT_NE(pc, nullptr) << uv.front().x << ", " << uv.front().y;
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(pc->next == nullptr || pc->next == pc);
    EXPECT_LE(imageGap(srf, pc, ebs), 2e-6) << uv.front().x << ", " << uv.front().y;
    drop(pc);
    drop(ebs);
  }
  drop(srf);
}

}  // namespace
