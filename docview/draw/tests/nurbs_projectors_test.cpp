#include "docview/draw/projectors.h"

#include "docview/draw/modeling_planes.h"
#include "docview/draw/tests/nurbs_drawing_fixture.h"

#include "nurbs/tests/brep_fixtures.h"
#include "nurbs/tests/curve_fixtures.h"
#include "nurbs/wrappers/object_evaluation.h"

#include "corekit/txn_sizes.h"
#include "platform/basekit/linear/intersect.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using zeLinear::Normal;
using zeLinear::Point;
using zeLinear::Point2;

class NurbsProjectorTest : public drawfix::NurbsDrawingTest {
protected:
  template <class F>
  auto inTransaction(F f)
  {
    decltype(f()) result;
    session.transaction([&] { result = f(); });
    return result;
  }

  // The patch (u, v) -> (u - 1, (v - 15) / 10, 0) on [0, 2] x [10, 20]: seen
  // head-on by the pick camera, pixel (50 + 10x, 50 + 10y) is (u, v) =
  // (x + 1, 10y + 15).
  static nu_surface* patch() { return nurbs_test::planeSurface({-1, -1.5, 0}, {1, 0, 0}, {0, 0.1, 0}, 0, 2, 10, 20); }

  double pixelGap(const Point& world, const Point2& cursor)
  {
    const Point2 p = pixelOf(world);
    return std::hypot(p.x - cursor.x, p.y - cursor.y);
  }

  // Of a dense sampling of the spline, the parameter whose point scores
  // least.
  static double bestSample(nu_spline* bs, const std::function<double(const Point&)>& score)
  {
    double best = 0, least = std::numeric_limits<double>::max();
    for (int i = 0; i <= 20000; ++i) {
      const double t = i / 20000.0;
      Point p;
      zeNU::evaluate(bs, t, p);
      if (const double s = score(p); s < least) least = s, best = t;
    }
    return best;
  }
};

TEST_F(NurbsProjectorTest, SurfaceStartsMidDomainAndSetsItsParameterWithUndo)
{
  nu_surface* source = patch();
  auto projector = inTransaction([&] { return voDMG::SurfaceProjector::create(source); });
  EXPECT_EQ(projector->getParam(), Point2(1, 15));
  auto none = inTransaction([] { return voDMG::SurfaceProjector::create(static_cast<const nu_surface*>(nullptr)); });
  EXPECT_EQ(none->getParam(), Point2(0, 0));

  Point at;
  session.transaction([&] { at = projector->setParam(0.5, 12); });
  EXPECT_NEAR(distance(at, Point(-0.5, -0.3, 0)), 0, 1e-12);
  double u = 0, v = 0;
  projector->getParam(u, v);
  EXPECT_EQ(Point2(u, v), Point2(0.5, 12));

  // Head-on, the model point under the cursor; the stored pair stays.
  for (const Point2 cursor : {Point2(60, 52), Point2(41, 45), Point2(50, 50)}) {
    SCOPED_TRACE(::testing::Message() << cursor.x << ", " << cursor.y);
    const Point got = projector->project(cursor);
    EXPECT_NEAR(distance(got, Point((cursor.x - 50) / 10, (cursor.y - 50) / 10, 0)), 0, 1e-7);
    EXPECT_EQ(projector->getParam(), Point2(0.5, 12));
  }

  ASSERT_TRUE(session.undo());
  EXPECT_EQ(projector->getParam(), Point2(1, 15));
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(projector->getParam(), Point2(0.5, 12));

  // create copies the source: moving the source later moves nothing.
  nu_surface* moved = patch();
  for (nu_snode* row = source->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext) n->Pw[2] += 5;
  session.transaction([&] { at = projector->setParam(1, 15); });
  EXPECT_NEAR(distance(at, Point(0, 0, 0)), 0, 1e-12);
  nurbs_test::drop(moved);
  nurbs_test::drop(source);

  // create of a wrapper shares it.
  auto wrapper = inTransaction([] { return voDMG::makeImmutableSurface(zeNU::copySurface(nullptr)); });
  auto sharing = inTransaction([&] { return voDMG::SurfaceProjector::create(wrapper); });
  EXPECT_EQ(sharing->getSurface(), wrapper);
}

TEST_F(NurbsProjectorTest, CurveAnswersThePointNearestTheCursorOnScreen)
{
  struct Case {
    std::string name;
    Point eye;
    Normal up;
    Point from, to;
    Point2 cursor;
    double loss;  // pixels at least that the point nearest the ray in model space lies farther
  };
  const std::vector<Case> cases = {
      {"a slanted line, seen at an angle", {6, -8, 9}, Normal(0, 0, 1), {-3, -2, -1}, {3, 2, 4}, {57, 48}, 0},
      {"a line running away from the camera", {0, 0, 10}, Normal(0, 1, 0), {2, 1, 8}, {2, 1, -80}, {56, 74}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    usePerspectiveCamera(c.eye, Point(0, 0, 0), c.up);
    nu_spline* bs = nurbs_test::clampedSpline(1, {{c.from.x, c.from.y, c.from.z}, {c.to.x, c.to.y, c.to.z}}, 3);
    auto projector = inTransaction([&] { return voDMG::CurveProjector::create(bs); });
    const Point got = projector->project(c.cursor);

    const double onScreen = bestSample(bs, [&](const Point& p) { return pixelGap(p, c.cursor); });
    const zeLinear::Line ray = camera().getWorldSpaceRay(c.cursor);
    const double nearRay = bestSample(bs, [&](const Point& p) { return distance(p, zeLinear::project(p, ray)); });
    Point expected, nearestToRay;
    zeNU::evaluate(bs, onScreen, expected);
    zeNU::evaluate(bs, nearRay, nearestToRay);
    // On the model curve, as near the cursor on screen as the sampling's best.
    EXPECT_NEAR(distance(got, expected), 0, 1e-2);
    EXPECT_LE(pixelGap(got, c.cursor), pixelGap(expected, c.cursor) + 1e-3);
    EXPECT_GE(pixelGap(nearestToRay, c.cursor) - pixelGap(got, c.cursor), c.loss);
    nurbs_test::drop(bs);
  }
}

}  // namespace
