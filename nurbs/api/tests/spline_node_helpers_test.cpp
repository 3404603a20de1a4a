#include "nurbs/api/spline_node_helpers.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/planar_orientation.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using SplineNodeHelpersTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;
using P3 = std::array<double, 3>;

// A spline of degree m through the control points (clamped, uniform
// interior knots), in three dimensions.
nu_spline* splineThrough(int m, const std::vector<P3>& points)
{
  const int n = static_cast<int>(points.size()) - m;
  std::vector<double> inner;
  for (int i = 1; i < n; ++i) inner.push_back(i);
  SplineFixture f{"through", m, 3, 0, nurbs_test::clampedKnots(m, inner, 0, n), {}};
  for (const P3& p : points) f.points.insert(f.points.end(), p.begin(), p.end());
  return nurbs_test::buildSpline(f);
}

// The rational unit circle about z at height z, counter-clockwise seen
// from +z unless clockwise is set; rat as stored (1 real, -1 homogeneous).
nu_spline* circle(bool clockwise, int rat, double z = 0)
{
  const double r = std::sqrt(0.5);
  const double pts[9][3] = {{1, 0, 1}, {1, 1, r},   {0, 1, 1},  {-1, 1, r}, {-1, 0, 1},
                            {-1, -1, r}, {0, -1, 1}, {1, -1, r}, {1, 0, 1}};
  SplineFixture f{"circle", 2, 3, rat, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, {}};
  for (int i = 0; i < 9; ++i) {
    const double* p = pts[clockwise ? 8 - i : i];
    const double s = rat == -1 ? p[2] : 1.0;
    f.points.insert(f.points.end(), {s * p[0], s * p[1], s * z, p[2]});
  }
  return nurbs_test::buildSpline(f);
}

TEST_F(SplineNodeHelpersTest, LastNodeIsTheNodeOfTheLastControlPoint)
{
  for (int m : {1, 2, 3, 5}) {
    std::vector<P3> points;
    for (int i = 0; i < m + 3; ++i) points.push_back({double(i), double(i * i), 0});
    nu_spline* bs = splineThrough(m, points);
    nu_cnode* last = NUI_getLastNode(bs);
    ASSERT_NE(last, nullptr) << m;
    EXPECT_EQ(last->next, nullptr) << m;
    ASSERT_NE(last->Pw, nullptr) << m;
    EXPECT_EQ(last->Pw[0], m + 2.0) << m;
    nurbs_test::drop(bs);
  }
  EXPECT_EQ(NUI_getLastNode(nullptr), nullptr);
}

struct PlanarCase {
  std::string name;
  nu_spline* (*build)();
  double tol;
  int expected;
  double normalZ;  // expected z of the normal for a planar case, else unused
};

TEST_F(SplineNodeHelpersTest, PlanarityOfControlPolygons)
{
  const PlanarCase cases[] = {
      {"straight cubic", [] { return splineThrough(3, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {4, 4, 4}, {5, 5, 5}}); },
       1e-6, -1, 0},
      {"two control points", [] { return splineThrough(1, {{0, 0, 0}, {1, 2, 3}}); }, 1e-6, -1, 0},
      {"coincident points", [] { return splineThrough(2, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}); }, 1e-6,
       -2, 0},
      {"there and back", [] { return splineThrough(2, {{1, 2, 3}, {4, 2, 3}, {1, 2, 3}}); }, 1e-6, -1, 0},
      {"counter-clockwise circle", [] { return circle(false, 1); }, 1e-6, 1, -1},
      {"clockwise circle", [] { return circle(true, 1); }, 1e-6, 1, 1},
      {"homogeneous circle above the origin", [] { return circle(false, -1, 2.5); }, 1e-6, 1, -1},
      // The first turn is clockwise, the closed polygon counter-clockwise:
      // the normal follows the polygon, not its first corner.
      {"closed polygon turning right first",
       [] { return splineThrough(1, {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}}); }, 1e-6, 1,
       -1},
      {"open planar cubic", [] { return splineThrough(3, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {2, 1, 1}, {3, 3, 1}}); },
       1e-6, 1, -1},
      {"helix", [] { return splineThrough(3, {{1, 0, 0}, {0, 1, 0.3}, {-1, 0, 0.6}, {0, -1, 0.9}, {1, 0, 1.2}}); },
       1e-6, 0, 0},
      {"bump within the tolerance",
       [] { return splineThrough(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1e-4}}); }, 1e-3, 1, -1},
      {"bump beyond the tolerance",
       [] { return splineThrough(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1e-4}}); }, 1e-5, 0, 0},
  };
  const double saved = NU_tol_dist;
  NU_tol_dist = 3e-6;  // an unusual value, to see it come back
  for (const PlanarCase& c : cases) {
    nu_spline* bs = c.build();
    double normal[3] = {7, 7, 7};
    EXPECT_EQ(NUI_isCurvePlanar(bs, c.tol, normal), c.expected) << c.name;
    EXPECT_EQ(NU_tol_dist, 3e-6) << c.name;
    if (c.expected == 1) {
      EXPECT_NEAR(normal[0], 0, 1e-12) << c.name;
      EXPECT_NEAR(normal[1], 0, 1e-12) << c.name;
      EXPECT_NEAR(normal[2], c.normalZ, 1e-12) << c.name;
      if (nu_get_form_bs(bs) > 0) {
        EXPECT_NE(nu_get_3D_planar_bs_dir(bs, normal), 1) << c.name;
      }
    }
    nurbs_test::drop(bs);
  }
  double normal[3];
  EXPECT_EQ(NUI_isCurvePlanar(nullptr, 1e-6, normal), 0);
  EXPECT_EQ(NU_tol_dist, 3e-6);
  NU_tol_dist = saved;
}

}  // namespace
