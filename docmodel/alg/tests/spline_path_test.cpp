// The slicing path: the cubic through the spline points, its length and the
// arc-length positions on it, the path the slicer samples and the display
// polyline.

#include "docmodel/alg/slice_positions.h"
#include "docmodel/alg/spline_path.h"

#include "kerfwork/base/error.h"
#include "nurbs/wrappers/compact_spline.h"
#include "platform/geomkit/compact_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using Points = ze::vector<zeLinear::Point2>;
using kerfwork::vec_t;

zeLinear::Point at(const zeNU::nuCompactSpline& s, double t)
{
  double P[3];
  s.eval(t, P);
  return {P[0], P[1], P[2]};
}

// The length of the spline as a polyline of many equal parameter steps.
double denseLength(const zeNU::nuCompactSpline& s)
{
  double lo, hi, sum = 0;
  s.getDomain(lo, hi);
  constexpr int n = 200000;
  zeLinear::Point prev = at(s, lo);
  for (int i = 1; i <= n; ++i) {
    const zeLinear::Point p = at(s, lo + (hi - lo) * i / n);
    sum += (p - prev).length();
    prev = p;
  }
  return sum;
}

// A frame turned a quarter about x and moved: X = (1, 0, 0), Y = (0, 0, 1),
// Z = (0, -1, 0), origin (1, 2, 3).
zeLinear::AffineMatrix turnedFrame()
{
  zeLinear::AffineMatrix m;
  m.setFrame({1, 2, 3}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
  return m;
}

TEST(CreateCubicSpline, PassesThroughItsPointsAndClosesWhenTheEndsMeet)
{
  struct Case {
    const char* name;
    Points points;
    int form;
  };
  const Case cases[] = {
      {"open S", {{0, 0}, {1, 2}, {3, -1}, {4, 0}}, 0},
      {"ends within epsilonTol", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1e-7, 0}}, 2},
      {"ends 1e-4 apart stay open", {{0, 0}, {2, 0}, {2, 2}, {1e-4, 0}}, 0},
      {"two equal points are not a loop", {{1, 1}, {1, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = voDMA::createCubicSpline(c.points);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getForm(), c.form);
    EXPECT_EQ(s->getDegree(), 3);
    if (c.points[0] == c.points[1]) continue;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      const zeLinear::Point p = at(*s, s->knot(static_cast<int>(i)));
      EXPECT_NEAR(p.x, c.points[i].x, 1e-6);
      EXPECT_NEAR(p.y, c.points[i].y, 1e-6);
      EXPECT_EQ(p.z, 0.0);
    }
  }
}

TEST(SplineLength, IsTheKernelsArcLengthWithinItsTolerance)
{
  // Four collinear, evenly spaced points over 10: the line, L = 10.
  const Points line{{0, 0}, {10.0 / 3, 0}, {20.0 / 3, 0}, {10, 0}};
  const double L = voDMA::fabSplineLength(line);
  EXPECT_NEAR(L, 10, 0.001);
  const auto positions = voDMA::splineByDistance(L, 3);
  ASSERT_EQ(positions.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(positions[i], 0.5 + 3.0 * i, 0.001);

  // Curved, open and closed, against a dense polyline of the same spline.
  for (const Points& points : {Points{{0, 0}, {1, 2}, {3, -1}, {4, 0}, {7, 3}},
                               Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}}) {
    EXPECT_NEAR(voDMA::fabSplineLength(points), denseLength(*voDMA::createCubicSpline(points)), 0.001);
  }
}

TEST(SplineLength, FewerThanTwoPointsMakeNoPathAndNoPositions)
{
  for (const Points& points : {Points{}, Points{{3, 4}}}) {
    EXPECT_EQ(voDMA::fabSplineLength(points), -1);
    EXPECT_TRUE(voDMA::splineByCount(voDMA::fabSplineLength(points), 4, 0).empty());
    EXPECT_TRUE(voDMA::splineByDistance(voDMA::fabSplineLength(points), 1).empty());
    voDMA::FabSpline spline;
    EXPECT_FALSE(spline.init(points, turnedFrame()));
    EXPECT_FALSE(spline.getSplinePath()->valid());
    std::vector<vec_t<3>> out{{1, 1, 1}};
    spline.getSplinePath()->tessellate(0.5, out);
    EXPECT_TRUE(out.empty());
  }
}

TEST(FabSpline, InitReplacesThePathAndAFailedInitKeepsIt)
{
  voDMA::FabSpline spline;
  ASSERT_TRUE(spline.init({{0, 0}, {4, 0}}, zeLinear::AffineMatrix()));
  auto* path = static_cast<voDMA::FabSplinePathTessellator*>(spline.getSplinePath());
  EXPECT_TRUE(path->valid());
  const auto first = path->spline();
  EXPECT_FALSE(spline.init({{9, 9}}, turnedFrame()));
  EXPECT_EQ(path->spline(), first);
  ASSERT_TRUE(spline.init({{0, 0}, {1, 1}, {2, 0}}, zeLinear::AffineMatrix()));
  EXPECT_NE(path->spline(), first);
  {
    // A copy shares the path and leaves it to the original.
    const voDMA::FabSpline copy(spline);
    EXPECT_EQ(copy.getSplinePath(), spline.getSplinePath());
  }
  EXPECT_TRUE(spline.getSplinePath()->valid());
}

TEST(FabSplinePathTessellator, PointsLieOnTheFramesPlaneNoFartherApartThanTheSpacing)
{
  struct Case {
    const char* name;
    Points points;
    double spacing;
  };
  // A 100-inch path of three spans at 0.0125: a span needs thousands of
  // pieces, far beyond any per-span cap.
  const Case cases[] = {
      {"S curve", {{0, 0}, {1, 2}, {3, -1}, {4, 0}}, 0.1},
      {"closed loop", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 0.05},
      {"100 inches of three spans", {{0, 0}, {30, 10}, {70, -10}, {98, 0}}, 0.0125},
  };
  const zeLinear::AffineMatrix frame = turnedFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    voDMA::FabSpline spline;
    ASSERT_TRUE(spline.init(c.points, frame));
    std::vector<vec_t<3>> out;
    spline.getSplinePath()->tessellate(c.spacing, out);
    ASSERT_GT(out.size(), 5u);
    for (std::size_t i = 0; i < out.size(); ++i) {
      // Spline (x, y) at (1, 2, 3) + x X + y Y: y is constant 2.
      EXPECT_NEAR(out[i][1], 2.0, 1e-12) << i;
      if (i > 0) {
        EXPECT_LE(length(out[i] - out[i - 1]), c.spacing * (1 + 1e-12)) << i;
      }
    }
    const zeLinear::Point2 a = c.points.front(), b = c.points.back();
    EXPECT_NEAR(length(out.front() - vec_t<3>(1 + a.x, 2, 3 + a.y)), 0, 1e-9);
    EXPECT_NEAR(length(out.back() - vec_t<3>(1 + b.x, 2, 3 + b.y)), 0, 1e-9);
  }
}

TEST(FabSplinePathTessellator, ALongPathAtAFineSpacingIsSampledOnTheCurveNotOnItsChords)
{
  // 100 inches in three spans at 0.0125: ~2700 pieces a span. Each point is
  // the spline's own point (found by its x, which rises along this curve),
  // not a point on a chord split after a capped sampling.
  const Points points{{0, 0}, {30, 10}, {70, -10}, {98, 0}};
  voDMA::FabSpline spline;
  ASSERT_TRUE(spline.init(points, zeLinear::AffineMatrix()));
  std::vector<vec_t<3>> out;
  spline.getSplinePath()->tessellate(0.0125, out);
  const auto s = voDMA::createCubicSpline(points);
  double lo, hi;
  s->getDomain(lo, hi);
  double worst = 0;
  for (const vec_t<3>& p : out) {
    double a = lo, b = hi;
    for (int k = 0; k < 60; ++k) {
      const double m = 0.5 * (a + b);
      (at(*s, m).x < p[0] ? a : b) = m;
    }
    worst = std::max(worst, std::fabs(at(*s, 0.5 * (a + b)).y - p[1]));
  }
  EXPECT_LT(worst, 1e-9);
}

TEST(FabSplinePathTessellator, AnUnusableSpacingThrows)
{
  voDMA::FabSpline spline;
  ASSERT_TRUE(spline.init({{0, 0}, {1, 2}, {3, 0}}, zeLinear::AffineMatrix()));
  std::vector<vec_t<3>> out;
  for (double spacing : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), 1e-9})
    EXPECT_THROW(spline.getSplinePath()->tessellate(spacing, out), kerfwork::data_error) << spacing;
}

TEST(TessellateSpline, GivesTheTransformedLineStrip)
{
  const auto s = voDMA::createCubicSpline({{0, 0}, {1, 2}, {3, -1}, {4, 0}});
  zeLinear::AffineMatrix move;
  move.setTranslation({10, 20, 30});
  const auto mesh = voDMA::tessellateSpline(s, 0.1, move);
  ASSERT_EQ(mesh->getLineStrips().lengths.size(), 1u);
  const int n = mesh->getLineStrips().lengths[0];
  ASSERT_EQ(n, mesh->numVertices());
  ASSERT_GT(n, 40);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(mesh->getLineStrips().indices[i], i);
    EXPECT_FLOAT_EQ(mesh->getVertices()[i].z, 30.0f);
  }
  EXPECT_FLOAT_EQ(mesh->getVertices()[0].x, 10.0f);
  EXPECT_FLOAT_EQ(mesh->getVertices()[n - 1].x, 14.0f);
  EXPECT_EQ(voDMA::tessellateSpline(nullptr, 0.1, move)->numVertices(), 0);
  EXPECT_EQ(voDMA::tessellateSpline(voDMA::createCubicSpline({}), 0.1, move)->numVertices(), 0);
}

}  // namespace
