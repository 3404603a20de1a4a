/*
 * Checks the sign with which a planar 3-D curve turns about a given normal: 1 for counterclockwise
 * as seen from its tip, -1 for clockwise, 0 when nothing can be decided. Small corner lists are
 * turned into closed degree-1 splines, built in the kernel, queried and dropped again. A second
 * test asks the same of a whole curve whose two splines close only when taken together.
 */
#include "nurbs/curves/planar_orientation.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class PlanarOrientation : public KernelTest {};

// A closed degree-1 3-D spline through the corners (rat 0), or the same
// homogeneous with the given weight on every corner.
SplineFixture loop(const std::vector<std::vector<double>>& corners, int rat = 0, double w = 1)
{
  SplineFixture f{"loop", 1, 3, rat, {}, {}};
  // Runs one step past the last corner, and the modulo brings the first corner back as the end
  // point. Four corners give five points with knots 0 to 4.
  for (std::size_t k = 0; k <= corners.size(); ++k) {
    const std::vector<double>& p = corners[k % corners.size()];
    f.knots.push_back(static_cast<double>(k));
    // With rat -1 the stored coordinates are already multiplied by the weight; with rat 1 they
    // stay as they are and only the weight follows them.
    for (double x : p) f.points.push_back(rat == -1 ? w * x : x);
    if (rat) f.points.push_back(w);
  }
  return f;
}

const std::vector<std::vector<double>> kSquareXY = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<std::vector<double>> kSquareYZ = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};

TEST_F(PlanarOrientation, SplineTurnsAboutTheNormal)
{
  struct Case {
    std::string name;
    SplineFixture f;
    std::vector<double> N;
    int dir;
  };
  const std::vector<Case> cases = {
      {"unit square about +z", loop(kSquareXY), {0, 0, 1}, 1},
      {"unit square about -z", loop(kSquareXY), {0, 0, -1}, -1},
      {"unit square about a long +z", loop(kSquareXY), {0, 0, 7}, 1},
      {"square in x = 0 about +x", loop(kSquareYZ), {1, 0, 0}, 1},
      {"square in x = 0 about -x", loop(kSquareYZ), {-1, 0, 0}, -1},
      {"homogeneous square", loop(kSquareXY, -1, 2.5), {0, 0, 1}, 1},
      {"real rational square", loop(kSquareXY, 1, 2.5), {0, 0, -1}, -1},
      {"a weight of 0 decides nothing", loop(kSquareXY, -1, 0.0), {0, 0, 1}, 0},
      {"no normal", loop(kSquareXY), {0, 0, 0}, 0},
      {"a normal in the plane", loop(kSquareXY), {1, 0, 0}, 0},
      {"not three-dimensional", rationalCircle(), {0, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    nu_spline* bs = buildSpline(c.f);
    EXPECT_EQ(nu_get_3D_planar_bs_dir(bs, c.N.data()), c.dir) << c.name;
    drop(bs);
  }
  const double up[3] = {0, 0, 1};
  EXPECT_EQ(nu_get_3D_planar_bs_dir(nullptr, up), 0);
}

TEST_F(PlanarOrientation, CurveSumsItsSplines)
{
  // The square in two halves, each open, turns as the whole does.
  auto half = [](double x0, double y0, double x1, double y1, double x2, double y2, double t0) {
    // Three points take three knots at degree 1. The first half runs from 0 to 2 and the second
    // starts at 2, so the parameters join where the points do, at (1, 1).
    return buildSpline({"half", 1, 3, 0, {t0, t0 + 1, t0 + 2}, {x0, y0, 0, x1, y1, 0, x2, y2, 0}});
  };
  nu_curve* crv = curveOf({half(0, 0, 1, 0, 1, 1, 0), half(1, 1, 0, 1, 0, 0, 2)});
  const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  EXPECT_EQ(nu_get_3D_planar_crv_dir(crv, up), 1);
  EXPECT_EQ(nu_get_3D_planar_crv_dir(crv, down), -1);
  EXPECT_EQ(nu_get_3D_planar_crv_dir(nullptr, up), 0);
  nu_db_crv(&crv);
}

}  // namespace
