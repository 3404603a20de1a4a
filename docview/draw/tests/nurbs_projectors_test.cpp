/*
 * Checks that curve and surface projectors turn a cursor pixel into a point on their geometry,
 * that their changes undo and redo, and what they answer when there is nothing to find. Test
 * helpers build raw kernel curves and surfaces, and projectors are created from them inside a
 * transaction, taking copies. The test still owns the originals and drops them itself, since the
 * fixture expects all kernel memory to be released at tear-down. Expected points come from
 * arithmetic on simple shapes or from dense sampling, independent of the projectors' own search.
 */
#include "docview/draw/projectors.h"

#include "docview/draw/modeling_planes.h"
#include "docview/draw/tests/nurbs_drawing_fixture.h"

#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "nurbs/wrappers/object_evaluation.h"

#include "docmodel/core/kernel_txn_sizes.h"
#include "platform/basekit/linear/intersect.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using zeLinear::Normal;
using zeLinear::Point;
using zeLinear::Point2;

// Supplies a patch with an easily inverted mapping and two measures for judging a projected point
// without asking a projector.
class NurbsProjectorTest : public drawfix::NurbsDrawingTest {
protected:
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
    // The samples assume a curve domain of [0, 1]. The longest line tested spans 88 units, so
    // neighbouring samples are 0.0044 apart, finer than the 1e-2 to which projected points are
    // compared with them.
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
  // The middle of [0, 2] x [10, 20]. Without a surface there is no domain, and the pair starts at
  // (0, 0).
  EXPECT_EQ(projector->getParam(), Point2(1, 15));
  auto none = inTransaction([] { return voDMG::SurfaceProjector::create(static_cast<const nu_surface*>(nullptr)); });
  EXPECT_EQ(none->getParam(), Point2(0, 0));

  Point at;
  session.transaction([&] { at = projector->setParam(0.5, 12); });
  // By the patch's mapping, u - 1 = -0.5 and (12 - 15) / 10 = -0.3.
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

  // A single undo reaches the setParam step, which also shows that the projections in between
  // recorded no step of their own.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(projector->getParam(), Point2(1, 15));
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(projector->getParam(), Point2(0.5, 12));

  // create copies the source: moving the source later moves nothing.
  for (nu_snode* row = source->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext) n->Pw[2] += 5;
  // (1, 15) maps to the origin. Had the projector shared the source, the raised control points
  // would show up as a z other than 0.
  session.transaction([&] { at = projector->setParam(1, 15); });
  EXPECT_NEAR(distance(at, Point(0, 0, 0)), 0, 1e-12);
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
  // In the second case the eye is at z = 10, and a line point at depth d appears at pixel (50 +
  // 100/d, 50 + 50/d). On screen the best answer to cursor (56, 74) is about (64.4, 57.2), at
  // depth 6.9 and 19 pixels away. The point nearest the ray in model space is at depth 2.9, shown
  // near (84, 67) and 29 pixels away. The two differ by about 10 pixels, well over the 5 required.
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

    // The same curve is sampled under two scores, pixel distance to the cursor and model distance
    // to the cursor's ray, to tell the two notions of nearest apart.
    const double onScreen = bestSample(bs, [&](const Point& p) { return pixelGap(p, c.cursor); });
    const zeLinear::Line ray = camera().getWorldSpaceRay(c.cursor);
    const double nearRay = bestSample(bs, [&](const Point& p) { return distance(p, zeLinear::project(p, ray)); });
    Point expected, nearestToRay;
    zeNU::evaluate(bs, onScreen, expected);
    zeNU::evaluate(bs, nearRay, nearestToRay);
    // On the model curve, as near the cursor on screen as the sampling's best.
    EXPECT_NEAR(distance(got, expected), 0, 1e-2);
    // One-sided, because the projector may land between samples and beat them.
    EXPECT_LE(pixelGap(got, c.cursor), pixelGap(expected, c.cursor) + 1e-3);
    // This is what a projector searching in model space would fail in the second case.
    EXPECT_GE(pixelGap(nearestToRay, c.cursor) - pixelGap(got, c.cursor), c.loss);
    nurbs_test::drop(bs);
  }
}

TEST_F(NurbsProjectorTest, CurveUndoSwapsWholeWrappersAndRevivesAReleasedProjector)
{
  nu_spline* first = nurbs_test::clampedSpline(1, {{-4, 0, 0}, {4, 0, 0}}, 3);
  nu_spline* second = nurbs_test::clampedSpline(1, {{0, -4, 0}, {0, 4, 0}}, 3);
  ze::Reference<voDMG::CurveProjector> projector =
      inTransaction([&] { return voDMG::CurveProjector::create(first); });
  const ze::Reference<voDMG::ImmutableSpline> before = projector->getCurve();
  auto after = inTransaction([&] { return voDMG::makeImmutableSpline(zeNU::copySpline(second)); });
  EXPECT_NE(before->get().get(), first);  // a copy

  session.transaction([&] { projector->setCurve(after); });
  EXPECT_EQ(projector->getCurve(), after);
  ASSERT_TRUE(session.undo());
  // Undo must bring back the very same wrapper object, not an equal copy, so references are
  // compared here.
  EXPECT_EQ(projector->getCurve(), before);
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(projector->getCurve(), after);
  // The pick camera: pixel (50 + 10x, 50 + 10y) sees (x, y).
  EXPECT_NEAR(distance(projector->project(Point2(53, 70)), Point(0, 2, 0)), 0, 1e-7);

  // Released inside a step, the projector lets go of its wrapper, and both
  // go to the manager; undo revives both.
  voDMG::ImmutableSpline* wrapper = after.get();
  // The test's own reference has to go first, or it would keep the wrapper alive when the
  // projector lets go. The raw pointer is kept only to watch the wrapper's state and identity.
  after.reset();
  releaseAndUndo(projector, [&] { EXPECT_FALSE(wrapper->isTxnExtant()); });
  EXPECT_EQ(projector->getCurve().get(), wrapper);
  EXPECT_TRUE(wrapper->isTxnExtant());
  // The cursor sees (0.3, 2). The second curve, along y, answers (0, 2, 0), while the first, along
  // x, would answer (0.3, 0, 0), so the point shows which curve was revived.
  EXPECT_NEAR(distance(projector->project(Point2(53, 70)), Point(0, 2, 0)), 0, 1e-7);
  nurbs_test::drop(first);
  nurbs_test::drop(second);
}

TEST_F(NurbsProjectorTest, TryTypeCastOverTheFiveKinds)
{
  using Cast = std::function<bool(const ze::Reference<voDMG::Projector>&)>;
  const std::vector<std::pair<std::string, Cast>> casts = {
      {"line", [](const auto& p) { return bool(voDMG::LineProjector::tryTypeCast(p)); }},
      {"plane", [](const auto& p) { return bool(voDMG::PlaneProjector::tryTypeCast(p)); }},
      {"supporting plane", [](const auto& p) { return bool(voDMG::SupportingPlaneProjector::tryTypeCast(p)); }},
      {"curve", [](const auto& p) { return bool(voDMG::CurveProjector::tryTypeCast(p)); }},
      {"surface", [](const auto& p) { return bool(voDMG::SurfaceProjector::tryTypeCast(p)); }},
  };
  using Make = std::function<ze::Reference<voDMG::Projector>()>;
  // castsTo must repeat the names used in the cast table exactly, since the expectation is found
  // by comparing strings.
  struct Kind {
    std::string name;
    Make make;
    std::vector<std::string> castsTo;
  };
  const std::vector<Kind> kinds = {
      {"line", [] { return ze::Reference<voDMG::Projector>(voDMG::LineProjector::create({})); }, {"line"}},
      {"plane", [] { return ze::Reference<voDMG::Projector>(voDMG::PlaneProjector::create({})); }, {"plane"}},
      {"supporting plane",
       [] { return ze::Reference<voDMG::Projector>(voDMG::SupportingPlaneProjector::create()); },
       {"plane", "supporting plane"}},
      {"curve",
       [] { return ze::Reference<voDMG::Projector>(voDMG::CurveProjector::create(static_cast<const nu_spline*>(nullptr))); },
       {"curve"}},
      {"surface",
       [] {
         // The typed null selects the overload taking a raw surface; create also accepts a
         // wrapper.
         return ze::Reference<voDMG::Projector>(voDMG::SurfaceProjector::create(static_cast<const nu_surface*>(nullptr)));
       },
       {"surface"}},
  };
  for (const Kind& kind : kinds) {
    const ze::Reference<voDMG::Projector> projector = inTransaction(kind.make);
    for (const auto& [name, cast] : casts) {
      SCOPED_TRACE(kind.name + " as " + name);
      // All 25 pairs are tried. The one cast across kinds that succeeds is a supporting plane as a
      // plane; the reverse must fail.
      const bool expected = std::find(kind.castsTo.begin(), kind.castsTo.end(), name) != kind.castsTo.end();
      EXPECT_EQ(cast(projector), expected);
      // Casting an empty reference gives an empty one for every kind.
      EXPECT_FALSE(cast(ze::Reference<voDMG::Projector>()));
    }
  }
}

// A search that finds nothing answers the point at the start value, never
// one at a parameter the search did not write.
TEST_F(NurbsProjectorTest, FailedSearchesAnswerTheStartValue)
{
  // Empty wrappers: the model origin.
  auto noCurve = inTransaction([] { return voDMG::CurveProjector::create(static_cast<const nu_spline*>(nullptr)); });
  // Unlike the null curve above, this projector is handed no wrapper at all; both must project to
  // the origin.
  auto noWrapper = inTransaction([] { return voDMG::CurveProjector::create(ze::Reference<voDMG::ImmutableSpline>()); });
  auto noSurface =
      inTransaction([] { return voDMG::SurfaceProjector::create(static_cast<const nu_surface*>(nullptr)); });
  for (voDMG::Projector* empty : {static_cast<voDMG::Projector*>(noCurve.get()),
                                  static_cast<voDMG::Projector*>(noWrapper.get()),
                                  static_cast<voDMG::Projector*>(noSurface.get())}) {
    EXPECT_EQ(empty->project(Point2(60, 52)), Point(0, 0, 0));
  }
  // Starts away from the origin, so the check proves that setParam returned it.
  Point at(7, 7, 7);
  session.transaction([&] { at = noSurface->setParam(0.5, 0.5); });
  EXPECT_EQ(at, Point(0, 0, 0));

  // A camera that cannot map the geometry (a flat frustum: a matrix of
  // non-finite entries) leaves nothing to find: the curve's domain start,
  // the surface's stored pair, which projecting leaves alone.
  nu_surface* surface = patch();
  nu_spline* curve = nurbs_test::clampedSpline(1, {{-4, 1, 0}, {4, 1, 0}}, 3);
  auto onSurface = inTransaction([&] { return voDMG::SurfaceProjector::create(surface); });
  auto onCurve = inTransaction([&] { return voDMG::CurveProjector::create(curve); });
  // Moves the pair off its starting value (1, 15), so that falling back to the stored pair can be
  // told from falling back to the middle of the domain.
  session.transaction([&] { onSurface->setParam(0.5, 12); });
  camera().setFrustum(zeGeom::EyeSpaceFrustum({{0, 0}, {0, 0}}, {1, 1}, false));
  EXPECT_NEAR(distance(onSurface->project(Point2(60, 52)), Point(-0.5, -0.3, 0)), 0, 1e-12);
  EXPECT_EQ(onSurface->getParam(), Point2(0.5, 12));
  // The curve lies at y = 1, so its start also differs from the origin that an empty projector
  // answers.
  EXPECT_NEAR(distance(onCurve->project(Point2(60, 52)), Point(-4, 1, 0)), 0, 1e-12);
  nurbs_test::drop(surface);
  nurbs_test::drop(curve);
}

TEST_F(NurbsProjectorTest, WrapperSizeIsItsClassSizeAndItsHandleSize)
{
  nu_spline* curve = nurbs_test::clampedSpline(1, {{-4, 1, 0}, {4, 1, 0}}, 3);
  nu_surface* surface = patch();
  auto spline = inTransaction([&] { return voDMG::makeImmutableSpline(zeNU::copySpline(curve)); });
  auto patchWrapper = inTransaction([&] { return voDMG::makeImmutableSurface(zeNU::copySurface(surface)); });
  // The handles report 0 although each holds copied geometry, so the wrapper's size does not count
  // the kernel memory behind it.
  EXPECT_EQ(voTXN::getSize(spline->get()), 0u);
  EXPECT_EQ(voTXN::getSize(patchWrapper->get()), 0u);
  EXPECT_EQ(spline->txnGetSize(), sizeof(voDMG::ImmutableSpline) + voTXN::getSize(spline->get()));
  EXPECT_EQ(patchWrapper->txnGetSize(), sizeof(voDMG::ImmutableSurface) + voTXN::getSize(patchWrapper->get()));
  nurbs_test::drop(curve);
  nurbs_test::drop(surface);
}

}  // namespace
