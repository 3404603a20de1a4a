#include "tessellator/face_boundary_checks.h"

#include "nurbs/core/brep_records.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "tessellator/planar_predicates.h"
#include "tessellator/tests/captured_output.h"
#include "tessellator/tests/face_loop_fixtures.h"
#include "tessellator/tests/shell_edge_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using zeLinear::Point2;
using zeTess::ShellBoundaryTesselation;
using zeTess::ShellFaceTesselation;
using Polygon = std::vector<std::array<double, 2>>;

class FaceBoundaryChecks : public nurbs_test::KernelTest {
protected:
  void SetUp() override
  {
    nurbs_test::KernelTest::SetUp();
    output = std::make_unique<tessTest::CapturedOutput>();
    zeOS::AppOutput::getInstance().setLevel(1);
  }
  void TearDown() override
  {
    output.reset();
    nurbs_test::KernelTest::TearDown();
  }
  int said(const std::string& line) const { return output->occurrences(line); }
  // The face of the plane z = 0 with the outer polygon and the hole (if
  // any), its loops classified and checked as face 1 of 1, the output
  // cleared before.
  std::unique_ptr<tessTest::FaceLoops> checkedFace(const Polygon& outer, const Polygon& hole)
  {
    output->text.clear();
    auto faces = std::make_unique<tessTest::FaceLoops>(tessTest::shellOf(nurbs_test::polygonFace(outer, hole)));
    faces->face().classifyLoops();
    faces->face().checkLoops(0, 1);
    return faces;
  }

  std::unique_ptr<tessTest::CapturedOutput> output;
};

// Whether the loop's parameter-space polygon crosses itself.
bool crossesItself(ShellBoundaryTesselation& loop)
{
  const auto& uv = loop.getUVPolygon();
  int first = 0, second = 0;
  bool degenerate = false;
  return zeTess::isIntersection(std::vector<Point2>(uv.begin(), uv.end()), true, first, second, degenerate);
}

// A tedge of the plane z = 0 (u, v) -> (u, v, 0) along a clamped spline of
// the given degree through the control points, in (u, v) and in 3-D.
nu_tedge* splineTedge(int degree, const std::vector<nurbs_test::CtrlPt>& P)
{
  nu_curve* pcurve = nurbs_test::curveOf({nurbs_test::clampedSpline(degree, P, 2)});
  nu_curve* edge = nurbs_test::curveOf({nurbs_test::clampedSpline(degree, P, 3)});
  return nu_bld_te(nullptr, nullptr, nullptr, O(edge), 0.0, 0, -1, 1, O(pcurve), 0.0, nullptr);
}

// A band between a tent (0, 0)-(3.5, 0.88)-(4, 0) of two straight spans
// and, above it, a parabola from (4, 0.5) to (0, 0.5) peaking at (2, 1.5).
// The parabola's four samples (t = 0, 1/3, 2/3, 1) leave a chord from
// (4, 0.5) to (2.67, 1.39) that passes below the tent's apex, although the
// curves never meet (the parabola is at 0.94 above the apex).
nu_face* tentAndParabolaFace()
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4);
  nu_tedge* first = splineTedge(1, {{0, 0}, {3.5, 0.88}, {4, 0}});
  nu_ring::appendToRing(first, splineTedge(1, {{4, 0}, {4, 0.5}}));
  nu_ring::appendToRing(first, splineTedge(2, {{4, 0.5}, {2, 2.5}, {0, 0.5}}));
  nu_ring::appendToRing(first, splineTedge(1, {{0, 0.5}, {0, 0}}));
  return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, first));
}

const char* const selfIntersects = "Face 1 of 1: A boundary self intersects and is being marked invalid.\n";
const char* const twoIntersect = "Face 3 of 5: Two boundaries intersect and are being marked invalid.\n";
const char* const innerOutside = "Face 1 of 1: Inner tessellated boundary is outside tessellated outer boundary.\n";
const char* const outerNoArea = "Face 1 of 1: Outer boundary has zero area.  Marking face invalid.\n";
const char* const innerNoArea = "Face 1 of 1: An inner boundary has zero area.  Ignoring that boundary.\n";

TEST_F(FaceBoundaryChecks, ASelfCrossingLoopIsRefinedUntilItIsClear)
{
  tessTest::FaceLoops faces(tessTest::shellOf(tentAndParabolaFace()));
  faces.settings->setSampleType(zeTess::samplePerSpan);
  faces.face().classifyLoops();
  faces.face().getLoop(0)->tessellateEdges();
  ShellBoundaryTesselation& loop = faces.loop(0, 0);
  ASSERT_TRUE(crossesItself(loop)) << "the fixture must start crossed";
  const int before = loop.pointCount();
  faces.face().checkLoops(0, 1);
  EXPECT_TRUE(loop.isValid());
  EXPECT_FALSE(crossesItself(loop));
  EXPECT_GT(loop.pointCount(), before);
  EXPECT_EQ(said(selfIntersects), 0);
  EXPECT_EQ(output->text, "");
  // Every point still lies on its edge's curve: refinement evaluates the
  // edges, it does not move points.
  for (const auto& p : loop.getPoints()) EXPECT_NEAR(p->getPoint().z, 0, 1e-12);
}

TEST_F(FaceBoundaryChecks, LoopsThatStayCrossedAreMarkedInvalid)
{
  struct Case {
    const char* name;
    Polygon outer, hole;
    bool outerValid, holeValid;
    const char* message;
  } cases[] = {
      {"a bow tie", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, {}, false, false, selfIntersects},
      {"a hole across the outer loop",
       {{0, 0}, {3, 0}, {3, 3}, {0, 3}},
       {{2, 1}, {2, 2}, {3.5, 2}, {3.5, 1}},
       false,
       false,
       "Face 1 of 1: Two boundaries intersect and are being marked invalid.\n"},
      {"a hole touching nothing", {{0, 0}, {3, 0}, {3, 3}, {0, 3}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}, true, true,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto checked = checkedFace(c.outer, c.hole);
    tessTest::FaceLoops& faces = *checked;
    EXPECT_EQ(faces.loop(0, 0).isValid(), c.outerValid);
    if (!c.hole.empty()) {
      EXPECT_EQ(faces.loop(0, 1).isValid(), c.holeValid);
    }
    EXPECT_EQ(output->text, c.message ? c.message : "");
    // The face's own flag comes from the classification alone.
    EXPECT_TRUE(faces.face().isValid());
  }
}

TEST_F(FaceBoundaryChecks, ABowTieIsGivenUpAfterFourPasses)
{
  const auto checked = checkedFace({{0, 0}, {4, 4}, {4, 0}, {0, 4}}, {});
  tessTest::FaceLoops& faces = *checked;
  EXPECT_FALSE(faces.loop(0, 0).isValid());
  // The diagonals cross at (2, 2). Each pass halves every segment of a
  // diagonal that meets the other one there once: 1, 2, 2 and 2 new samples.
  EXPECT_EQ(faces.loop(0, 0).getEdge(0)->sampleCount(), 2 + 1 + 2 + 2 + 2);
  EXPECT_EQ(faces.loop(0, 0).getEdge(2)->sampleCount(), 2 + 1 + 2 + 2 + 2);
}

TEST_F(FaceBoundaryChecks, CrossingLoopsAreNamedByTheirFace)
{
  tessTest::FaceLoops faces(
      tessTest::shellOf(nurbs_test::polygonFace({{0, 0}, {3, 0}, {3, 3}, {0, 3}}, {{2, 1}, {2, 2}, {3.5, 2}, {3.5, 1}})));
  faces.face().classifyLoops();
  faces.face().checkLoops(2, 5);
  EXPECT_EQ(said(twoIntersect), 1);
  // Four passes refined the straight sides in vain.
  EXPECT_GT(faces.loop(0, 0).getEdge(1)->sampleCount(), 2);
}

TEST_F(FaceBoundaryChecks, AtMostOneZeroAreaMessagePerFace)
{
  const Polygon square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const Polygon flat = {{0, 0}, {2, 0}, {4, 0}};
  const Polygon flatHole = {{1, 1}, {3, 1}, {2, 1}};
  struct Case {
    const char* name;
    Polygon outer, hole;
    const char* message;
    bool outerValid, holeValid;
  } cases[] = {
      {"flat outer loop", flat, {}, outerNoArea, false, true},
      {"flat hole", square, flatHole, innerNoArea, true, false},
      {"both flat", flat, flatHole, outerNoArea, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto checked = checkedFace(c.outer, c.hole);
    tessTest::FaceLoops& faces = *checked;
    EXPECT_EQ(said(outerNoArea) + said(innerNoArea), 1);
    EXPECT_EQ(said(c.message), 1);
    EXPECT_EQ(said(selfIntersects), 0);
    EXPECT_EQ(faces.loop(0, 0).isValid(), c.outerValid);
    if (!c.hole.empty()) {
      EXPECT_EQ(faces.loop(0, 1).isValid(), c.holeValid);
    }
  }
}

TEST_F(FaceBoundaryChecks, AHoleOutsideTheOuterLoopIsReportedAfterRefiningTowardsIt)
{
  // The hole lies in the outer triangle's box, beyond its long side.
  const auto checked = checkedFace({{0, 0}, {4, 0}, {0, 4}}, {{3, 3}, {3, 3.5}, {3.5, 3.5}, {3.5, 3}});
  tessTest::FaceLoops& faces = *checked;
  EXPECT_EQ(output->text, innerOutside);
  EXPECT_TRUE(faces.loop(0, 0).isValid());
  EXPECT_TRUE(faces.loop(0, 1).isValid());
  // Five refinements of the long side, the one nearest the hole's centre.
  EXPECT_EQ(faces.loop(0, 0).getEdge(0)->sampleCount(), 2);
  EXPECT_EQ(faces.loop(0, 0).getEdge(1)->sampleCount(), 2 + 5);
  EXPECT_EQ(faces.loop(0, 0).getEdge(2)->sampleCount(), 2);
}

TEST_F(FaceBoundaryChecks, PointsAndBoxesAgainstTheFace)
{
  tessTest::FaceLoops faces(tessTest::shellOf(nurbs_test::faceWithHole()));  // [0, 4]^2 less [1, 2]^2
  faces.classifyAndSample();
  ShellFaceTesselation& face = faces.face();
  struct PointCase {
    Point2 uv;
    int code;
  } points[] = {{{0.5, 0.5}, 0}, {{1.5, 1.5}, 2}, {{1, 1.5}, 1}, {{0, 2}, 1}, {{5, 5}, 2}, {{3, 3}, 0}};
  for (const PointCase& c : points) EXPECT_EQ(face.classifyPoint(c.uv), c.code) << c.uv.x << ", " << c.uv.y;
  using tessTest::uvBox;
  struct BoxCase {
    const char* name;
    zeLinear::Range2d box;
    int code;
  } boxes[] = {
      {"in the face, away from the hole", uvBox(2.5, 2.5, 3.5, 3.5), 0},
      {"in the hole", uvBox(1.2, 1.2, 1.8, 1.8), 2},
      {"across the hole's side", uvBox(1.5, 1.5, 2.5, 1.8), 1},
      {"around the hole", uvBox(0.5, 0.5, 3, 3), 3},
      {"across the outer side", uvBox(3.5, 1, 4.5, 2), 1},
      {"around the whole face", uvBox(-1, -1, 5, 5), 3},
      {"outside", uvBox(5, 5, 6, 6), 2},
  };
  for (const BoxCase& c : boxes) EXPECT_EQ(face.classifyBox(c.box), c.code) << c.name;
}

TEST_F(FaceBoundaryChecks, AFaceWithoutAnOuterPolygonHoldsEveryPointAndNoBox)
{
  // A closed edge of two spans sampled at its knots: three samples, two
  // points, no polygon.
  const std::vector<nurbs_test::Vec3> ends = {{1, 1, 0}, {3, 3, 0}};
  nu_face* f = tessTest::oneEdgeFace(nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 4, 0, 4),
                                     O(nurbs_test::polylineCurve(ends, 2, true)),
                                     O(nurbs_test::polylineCurve(ends, 3, true)));
  tessTest::FaceLoops faces(tessTest::shellOf(f));
  faces.settings->setSampleType(zeTess::samplePerSpan);
  faces.classifyAndSample();
  EXPECT_EQ(faces.face().classifyPoint(Point2(10, 10)), 0);
  EXPECT_EQ(faces.face().classifyBox(zeLinear::Range2d(Point2(0, 0), Point2(4, 4))), 2);
  EXPECT_FALSE(faces.loop(0, 0).isValid());
}

TEST_F(FaceBoundaryChecks, TheSurfaceCopyReachesJustPastTheOuterLoop)
{
  struct Case {
    const char* name;
    Polygon outer;
    double u0, u1, v0, v1;
  } cases[] = {
      // The plane has one span [0, 4] each way: the copy reaches 0.001 of
      // the way to the domain's ends.
      {"between the knots", {{1, 1}, {2, 1}, {2, 3}, {1, 3}}, 0.999, 2.002, 0.999, 3.001},
      {"on the domain", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0, 4, 0, 4},
      // A knot nearer than 0.0001 is taken as it is.
      {"within the slack of the ends", {{0.00005, 0}, {4, 0}, {4, 3.99995}, {0.00005, 3.99995}}, 0, 4, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tessTest::FaceLoops faces(tessTest::shellOf(nurbs_test::polygonFace(c.outer)));
    const zeLinear::Range2d& domain = faces.face().getDomain();
    EXPECT_NEAR(domain.getMin().x, c.u0, 1e-9);
    EXPECT_NEAR(domain.getMax().x, c.u1, 1e-9);
    EXPECT_NEAR(domain.getMin().y, c.v0, 1e-9);
    EXPECT_NEAR(domain.getMax().y, c.v1, 1e-9);
    // The copy is the same plane: (u, v) -> (u, v, 0), normal +z.
    zeLinear::Point P;
    zeLinear::Vector N;
    ASSERT_TRUE(faces.face().evaluatePointAndNormal(Point2(1.5, 2), P, N));
    EXPECT_LT(zeLinear::distance(P, zeLinear::Point(1.5, 2, 0)), 1e-12);
    EXPECT_NEAR(N.z, 1, 1e-12);
    EXPECT_EQ(faces.face().clampToDomain(Point2(-1, 9)), Point2(c.u0, c.v1));
  }
}

TEST_F(FaceBoundaryChecks, AFaceWithoutASurfaceHasNoValidLoop)
{
  nu_face* f = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  nu_surface* srf = f->srf;
  f->srf = nullptr;
  auto faces = std::make_unique<tessTest::FaceLoops>(tessTest::shellOf(f));
  EXPECT_FALSE(faces->face().classifyLoops());
  faces->face().checkLoops(0, 1);
  EXPECT_FALSE(faces->loop(0, 0).isValid());
  EXPECT_EQ(faces->face().classifyPoint(Point2(1, 1)), 0);
  zeLinear::Point P(1, 1, 1);
  zeLinear::Vector N(1, 1, 1);
  EXPECT_FALSE(faces->face().evaluatePointAndNormal(Point2(1, 1), P, N));
  EXPECT_EQ(N, zeLinear::Vector(0, 0, 0));
  // The loop is reported the way every invalid loop is.
  EXPECT_EQ(said(selfIntersects), 1);
  f->srf = srf;
  faces.reset();
}

}  // namespace
