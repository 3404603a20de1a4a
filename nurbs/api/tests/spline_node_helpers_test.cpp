#include "nurbs/api/spline_node_helpers.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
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
  std::vector<double> flat;
  for (const P3& p : points) flat.insert(flat.end(), p.begin(), p.end());
  return nurbs_test::clampedThrough(m, 3, flat);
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

TEST_F(SplineNodeHelpersTest, NodeLookup)
{
  nu_spline* bs = splineThrough(3, {{0, 0, 0}, {1, 2, 0}, {2, 0, 1}, {3, 1, 0}, {4, 0, 0}});
  nu_cnode* first = NUI_getFirstNode(bs);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->prev, nullptr);
  EXPECT_EQ(first->Pw, nullptr);
  EXPECT_EQ(first->next->next, bs->node0);
  // The leading nodes carry the start value too; the search starts at node0.
  EXPECT_EQ(NUI_findNode(bs, 0.0), bs->node0);
  EXPECT_EQ(NUI_findNode(bs, 1.0), bs->node0->next);
  EXPECT_EQ(NUI_findNode(bs, 2.0), bs->noden);
  EXPECT_EQ(NUI_findNode(bs, 0.5), nullptr);
  EXPECT_EQ(NUI_getFirstNode(nullptr), nullptr);
  EXPECT_EQ(NUI_findNode(nullptr, 0.0), nullptr);
  nurbs_test::drop(bs);
}

TEST_F(SplineNodeHelpersTest, SteppingFromVertexToVertex)
{
  nu_spline* bs = splineThrough(2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 1}, {3, 1, 0}});
  nu_cnode* last = NUI_getLastNode(bs);
  struct Case {
    const char* name;
    nu_cnode* got;
    nu_cnode* expected;
  } cases[] = {
      {"next of node0", NUI_getNextCV(bs->node0, bs, 0), bs->node0->next},
      {"next of the last, no wrap", NUI_getNextCV(last, bs, 0), nullptr},
      {"next of the last, wrapped", NUI_getNextCV(last, bs, 1), bs->node0},
      {"previous of node0's successor", NUI_getPrevCV(bs->node0->next, bs, 0), bs->node0},
      // Before node0 lies a node without a control point: the walk stops.
      {"previous of node0, no wrap", NUI_getPrevCV(bs->node0, bs, 0), nullptr},
      {"previous of node0, wrapped", NUI_getPrevCV(bs->node0, bs, 1), last},
      {"null node", NUI_getNextCV(nullptr, bs, 1), nullptr},
      {"null spline", NUI_getPrevCV(bs->node0, nullptr, 1), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
  nurbs_test::drop(bs);
}

// A copy of the circle's points as a polynomial spline (weights dropped).
nu_spline* withoutWeights(const nu_spline* rational)
{
  SplineFixture f = nurbs_test::readBack(rational);
  std::vector<double> points;
  for (std::size_t i = 0; i < f.points.size(); i += 4) points.insert(points.end(), {f.points[i], f.points[i + 1], f.points[i + 2]});
  f.points = points;
  f.rat = 0;
  return nurbs_test::buildSpline(f);
}

TEST_F(SplineNodeHelpersTest, ComparingControlVertices)
{
  nu_spline* a = circle(false, 1);
  nu_spline* same = circle(false, 1);
  nu_spline* polynomial = withoutWeights(a);
  nu_spline* moved = circle(false, 1);
  moved->node0->next->next->Pw[1] += 0.01;
  nu_spline* shorter = splineThrough(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  struct Case {
    const char* name;
    nu_spline* other;
    int flag;
    int expected;
  } cases[] = {
      {"the same circle", same, 1, 1},
      {"rational against polynomial, compared", polynomial, 1, 0},
      {"rational against polynomial, coordinates only", polynomial, 0, 1},
      {"a moved control point", moved, 0, 0},
      {"a list that ends first", shorter, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NUI_areCVsEqual(a, c.other, c.flag), c.expected) << c.name;
  for (nu_spline* bs : {a, same, polynomial, moved, shorter}) nurbs_test::drop(bs);
}

TEST_F(SplineNodeHelpersTest, OneDerivative)
{
  nu_spline* bs = circle(false, 1);
  const SplineFixture fixture = nurbs_test::readBack(bs);
  const nurbs_test::ReferenceSpline reference(fixture);
  for (int k = 0; k <= 2; ++k)
    for (double t : {0.3, 1.4, 2.7}) {
      double out[3] = {9, 9, 9};
      EXPECT_GE(NUI_getNthDerivative(bs, t, k, out), 0);
      const auto expected = reference.evaluate(t, k, false)[static_cast<std::size_t>(k)];
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], expected[static_cast<std::size_t>(i)], 1e-9) << k << " " << t;
    }
  double out[3] = {9, 9, 9};
  EXPECT_EQ(NUI_getNthDerivative(bs, 0.5, 3, out), 0);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[2], 0.0);
  nurbs_test::drop(bs);
}

TEST_F(SplineNodeHelpersTest, AverageNormalOfTheTangents)
{
  nu_spline* bs = circle(false, 1, 2.0);
  double normal[3] = {0, 0, 0};
  EXPECT_EQ(NUI_getAverageNormal(O(bs), normal), 0);
  EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-9);
  nurbs_test::drop(bs);
  // A straight line's tangents all point one way: no plane through them.
  bs = splineThrough(1, {{0, 0, 0}, {1, 1, 1}});
  EXPECT_EQ(NUI_getAverageNormal(O(bs), normal), -1);
  nurbs_test::drop(bs);
  EXPECT_EQ(NUI_getAverageNormal(nullptr, normal), -1);
}

}  // namespace
