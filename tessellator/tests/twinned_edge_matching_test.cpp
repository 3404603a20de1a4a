#include "tessellator/twinned_edge_matching.h"

#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "tessellator/edge_sample_record.h"
#include "tessellator/tests/captured_output.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using zeLinear::Point;
using zeLinear::Point2;

const char* const looseMessage =
    "Failing to find a precise matching for twinned shell edge parameters. A loose approximation will be used.\n";

class TwinnedEdgeMatching : public nurbs_test::KernelTest {};

zeNU::nuCompactSpline* compact(nu_spline* bs)
{
  auto* out = new zeNU::nuCompactSpline(bs);
  nurbs_test::drop(bs);
  return out;
}

zeNU::nuCompactSurface compactPlane(nurbs_test::Vec3 b)
{
  nu_surface* s = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, b);
  zeNU::nuCompactSurface out(s);
  nurbs_test::drop(s);
  return out;
}

// The edge x in [0, 1] of y = 0 between the faces z = 0, y >= 0 (side A,
// (u, v) -> (u, v, 0)) and y <= 0 (side B, (u, v) -> (u, -v, 0)); the 3-D
// curve is a cubic of two spans on [0, 2]; side A's pcurve runs (t/2, 0).
struct TwinFixture {
  zeNU::nuCompactSurface faceA = compactPlane({0, 1, 0});
  zeNU::nuCompactSurface faceB = compactPlane({0, -1, 0});

  zeTess::ShellEdgeInternalEdgeImpl* make(zeNU::nuCompactSpline* pcurveB)
  {
    zeNU::nuCompactSpline* edge =
        compact(nurbs_test::clampedSpline(3, {{0, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}, {0.75, 0, 0}, {1, 0, 0}}, 3));
    zeNU::nuCompactSpline* pcurveA = compact(nurbs_test::segment(0, 0, 1, 0, 0, 2));
    return new zeTess::ShellEdgeInternalEdgeImpl(edge, pcurveA, pcurveB, &faceA, &faceB, nullptr, nullptr, false,
                                                 false, false, false);
  }
};

TEST_F(TwinnedEdgeMatching, MapsSideAParametersOntoTheTwinsClosestPoints)
{
  struct Case {
    const char* name;
    std::function<zeNU::nuCompactSpline*()> pcurveB;
    std::function<double(double)> expected;  // side B's parameter of the closest point
  } cases[] = {
      {"same parametrisation", [] { return compact(nurbs_test::segment(0, 0, 1, 0, 0, 2)); },
       [](double t) { return t; }},
      // u = (s/2)^2 on side B meets u = t/2 at s = sqrt(2t).
      {"quadratic speed",
       [] { return compact(nurbs_test::buildSpline({"q", 2, 2, 0, {0, 0, 2, 2}, {0, 0, 0, 0, 1, 0}})); },
       [](double t) { return std::sqrt(2 * t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tessTest::CapturedOutput out;
    TwinFixture f;
    ze::Reference<zeTess::ShellEdgeInternalEdgeImpl> impl(f.make(c.pcurveB()));
    EXPECT_FALSE(impl->matchedLoosely());
    EXPECT_EQ(out.occurrences(looseMessage), 0);
    // At the trial parameters the match is the closest point.
    for (double t : zeTess::matchingTrialParameters({0, 1, 2}, 3)) EXPECT_NEAR(impl->mapParameter(t), c.expected(t), 1e-9);
    // The shared 3-D point lies on both faces' points.
    for (double t : {0.0, 0.5, 1.0, 2.0}) {
      Point mid, onA;
      impl->evalPoint(t, 0, mid);
      impl->faceSide(0).evaluatePoint(t, onA);
      EXPECT_LT(zeLinear::distance(mid, onA), 1e-9) << t;
    }
  }
}

TEST_F(TwinnedEdgeMatching, ATwinRunningBackwardsFallsBackToArcLength)
{
  tessTest::CapturedOutput out;
  TwinFixture f;
  // Side B's pcurve runs the edge the other way round without being
  // marked reversed: its closest points run backwards.
  ze::Reference<zeTess::ShellEdgeInternalEdgeImpl> impl(f.make(compact(nurbs_test::segment(1, 0, 0, 0, 0, 2))));
  EXPECT_TRUE(impl->matchedLoosely());
  EXPECT_EQ(out.occurrences(looseMessage), 1);
  // Both sides have uniform speed: equal arc length is equal parameter.
  for (double t : {0.0, 0.3, 1.0, 1.7, 2.0}) EXPECT_NEAR(impl->mapParameter(t), t, 1e-12) << t;
}

TEST_F(TwinnedEdgeMatching, TrialParametersCutEachKnotIntervalByDegree)
{
  struct Case {
    int degree;
    ze::vector<double> knots, expected;
  } cases[] = {
      {1, {0, 2}, {0, 2}},
      {2, {0, 1, 3}, {0, 0.5, 1, 2, 3}},
      {3, {0, 1}, {0, 0.5, 1}},
      {4, {0, 3}, {0, 1, 2, 3}},
      {5, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degree);
    const ze::vector<double> got = zeTess::matchingTrialParameters(c.knots, c.degree);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-15);
  }
}

TEST_F(TwinnedEdgeMatching, SampleDataAndTestsReadBothFacesOfTheCachedSamples)
{
  TwinFixture f;
  ze::Reference<zeTess::ShellEdgeInternalEdgeImpl> impl(f.make(compact(nurbs_test::segment(0, 0, 1, 0, 0, 2))));
  zeTess::EdgeSampleRecord record;
  record.parameters = {0.0, 1.0};
  Point p;
  for (double t : record.parameters) impl->evalPoint(t, 0, p);
  impl->getSampleData(1, record);
  ASSERT_EQ(record.uvs.size(), 2u);
  ASSERT_EQ(record.uvsOther.size(), 2u);
  EXPECT_EQ(record.uvs[1], (Point2{0.5, 0}));
  // Each face's normal: side B's face is the plane seen from below.
  EXPECT_NEAR(record.normals[0].z, -1, 1e-12);
  EXPECT_NEAR(record.normalsOther[0].z, 1, 1e-12);
  EXPECT_FALSE(impl->testDeviation(1e-9, 0.0, 0.5, 1.0));
  EXPECT_FALSE(impl->isSameParameter(0.0, 1.0));
  impl->evalPoint(1.0 + 1e-7, 0, p);
  EXPECT_TRUE(impl->isSameParameter(1.0, 1.0 + 1e-7));
}

}  // namespace
