#include "tessellator/boundary_loop.h"

#include "nurbs/core/brep_records.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/tests/face_loop_fixtures.h"
#include "tessellator/tests/shell_edge_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cctype>
#include <string>

namespace {

using zeLinear::Point;
using zeLinear::Point2;
using zeTess::BoundaryUVPoint;
using zeTess::ShellBoundaryTesselation;

class BoundaryLoop : public nurbs_test::KernelTest {};

// A face of the unit plane bounded by one closed tedge: a closed polyline
// through the first `legs` corners of the square (0.2, 0.2)-(0.8, 0.8), in
// (u, v) and in 3-D; sampled at its knots, it gives legs + 1 samples.
nu_face* closedEdgeFace(int legs = 4)
{
  std::vector<nurbs_test::Vec3> corners = {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.8, 0.8, 0}, {0.2, 0.8, 0}};
  if (legs == 2) corners = {{0.2, 0.2, 0}, {0.8, 0.8, 0}};
  corners.resize(std::size_t(legs));
  return tessTest::oneEdgeFace(tessTest::unitPlane(), O(nurbs_test::polylineCurve(corners, 2, true)),
                               O(nurbs_test::polylineCurve(corners, 3, true)));
}

TEST_F(BoundaryLoop, AClosedEdgeNeedsThreePointsAfterItsLastSampleIsDropped)
{
  struct Case {
    int samples;
    bool valid;
    int points;  // with the closing repeat
  } cases[] = {{3, false, 0}, {4, true, 4}, {5, true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    tessTest::FaceLoops faces(tessTest::shellOf(closedEdgeFace(c.samples - 1)));
    faces.settings->setSampleType(zeTess::samplePerSpan);
    faces.classifyAndSample();
    ShellBoundaryTesselation& loop = faces.loop(0, 0);
    ASSERT_EQ(loop.getEdge(0)->sampleCount(), c.samples);
    EXPECT_EQ(loop.pointCount(), c.points);
    EXPECT_EQ(loop.isValid(), c.valid);
    if (!c.valid) continue;
    const auto& points = loop.getPoints();
    EXPECT_EQ(points.front(), points.back());
    EXPECT_EQ(points.front().get(), loop.getEdge(0)->firstSample());
    // The edge's last sample coincides with its first and is not in the loop.
    EXPECT_EQ(loop.indexOf(loop.getEdge(0)->lastSample()), -1);
    EXPECT_EQ(loop.indexOf(points.front().get(), true), c.points - 1);
    EXPECT_EQ(loop.indexOf(points.front().get(), false), 0);
  }
}

TEST_F(BoundaryLoop, EdgeChangesInvalidateTheAssembly)
{
  tessTest::FaceLoops faces(tessTest::shellOf(closedEdgeFace()), 5);
  faces.classifyAndSample();
  ShellBoundaryTesselation& loop = faces.loop(0, 0);
  ASSERT_EQ(loop.pointCount(), 5);
  const zeLinear::Range2d box = loop.getUVBox();
  EXPECT_NEAR(box.getMin().x, 0.2, 1e-12);
  EXPECT_NEAR(box.getMax().y, 0.8, 1e-12);
  // A refinement adds a sample to the edge: the loop reassembles with it.
  zeTess::ShellEdgeTesselation& e = *loop.getEdge(0);
  ASSERT_NE(e.refineBetween(*e.getSamples()[0], *e.getSamples()[1]), nullptr);
  EXPECT_FALSE(loop.isAssembled());
  EXPECT_EQ(loop.pointCount(), 6);
  EXPECT_EQ(loop.getUVPolygon().size(), 6u);
  // Clearing the edge leaves nothing to assemble.
  loop.clearTessellation();
  EXPECT_EQ(loop.pointCount(), 0);
  EXPECT_FALSE(loop.isValid());
}

TEST_F(BoundaryLoop, AssemblyStitchesInnerSamplesToTheirTwins)
{
  tessTest::FaceLoops faces(nurbs_test::twoFaceShell(), 4);
  faces.classifyAndSample();
  ShellBoundaryTesselation& loop = faces.loop(0, 0);
  ASSERT_EQ(loop.pointCount(), 4 * 3 + 1);
  for (int k = 0; k < loop.getEdgeCount(); ++k) {
    const zeTess::ShellEdgeTesselation& e = *loop.getEdge(k);
    SCOPED_TRACE(k);
    // The first sample sits at a shell vertex: never stitched.
    EXPECT_EQ(e.firstSample()->getStitch(), nullptr);
    EXPECT_EQ(e.getSamples()[1]->getStitch(), e.getSamples()[1]->getTwin());
    EXPECT_EQ(e.getTwin() != nullptr, e.getSamples()[1]->getStitch() != nullptr);
  }
}

TEST_F(BoundaryLoop, PointsAndBoxesAgainstTheLoop)
{
  tessTest::FaceLoops faces(tessTest::shellOf(nurbs_test::faceWithHole()));
  faces.classifyAndSample();
  ShellBoundaryTesselation& hole = faces.loop(0, 1);
  ASSERT_EQ(hole.pointCount(), 5);
  using tessTest::uvBox;
  struct Case {
    const char* name;
    zeLinear::Range2d box;
    int code;
  } boxes[] = {
      {"inside the loop", uvBox(1.2, 1.2, 1.8, 1.8), 0},
      {"across a side", uvBox(1.5, 1.5, 2.5, 1.7), 1},
      {"beside it", uvBox(2.5, 1.2, 3, 1.8), 2},
      {"containing it", uvBox(0.5, 0.5, 3, 3), 3},
      {"apart from it", uvBox(3, 3, 3.5, 3.5), 2},
  };
  for (const Case& c : boxes) {
    SCOPED_TRACE(c.name);
    bool inside = false;
    EXPECT_EQ(hole.classifyBox(c.box, &inside), c.code);
    EXPECT_EQ(inside, c.code != 2);
  }
  struct PointCase {
    Point2 uv;
    int code;
  } points[] = {{{1.5, 1.5}, 0}, {{1, 1.5}, 1}, {{2, 2}, 1}, {{2.5, 1.5}, 2}, {{1.5, 2 + 5e-7}, 1}};
  for (const PointCase& c : points) EXPECT_EQ(hole.classifyPoint(c.uv), c.code) << c.uv.x << ", " << c.uv.y;
}

// The text of a file written by write, with every "0x..." address masked.
template <class Write>
std::string writtenText(Write write)
{
  std::FILE* f = std::tmpfile();
  write(f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
  std::fclose(f);
  std::string masked;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "0x") != 0) {
      masked += text[i++];
      continue;
    }
    masked += "0xADDR";
    for (i += 2; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    }
  }
  return masked;
}

TEST_F(BoundaryLoop, TheLoopAsACurveBlockOfTheTextDump)
{
  tessTest::FaceLoops faces(tessTest::shellOf(closedEdgeFace(3)));
  faces.settings->setSampleType(zeTess::samplePerSpan);
  faces.classifyAndSample();
  ShellBoundaryTesselation& loop = faces.loop(0, 0);
  const std::string head = "tesselation {\n  type { \"curve\" }\n  crv_line_strip {\n    size { 4 }\n    vertices {\n";
  const std::string tail = "    }\n  }\n}\n";
  EXPECT_EQ(writtenText([&](std::FILE* f) { loop.writeTT(f, true); }),
            head +
                "0.200000 0.200000 0 0 ; xyz: 0.20 0.20 0.00 t:0.0000 bndPtr: 0xADDR vert: 0xADDR vertUV: 0xADDR "
                "edge: 0xADDR edge:0 seam:0 pole:0 imprint:0 refine:0\n"
                "0.800000 0.200000 0 1 ; xyz: 0.80 0.20 0.00 t:1.0000 bndPtr: 0xADDR vert: 0xADDR vertUV: 0xADDR "
                "edge: 0xADDR edge:0 seam:0 pole:0 imprint:0 refine:0\n"
                "0.800000 0.800000 0 2 ; xyz: 0.80 0.80 0.00 t:2.0000 bndPtr: 0xADDR vert: 0xADDR vertUV: 0xADDR "
                "edge: 0xADDR edge:0 seam:0 pole:0 imprint:0 refine:0\n"
                "0.200000 0.200000 0 3 ; xyz: 0.20 0.20 0.00 t:0.0000 bndPtr: 0xADDR vert: 0xADDR vertUV: 0xADDR "
                "edge: 0xADDR edge:0 seam:0 pole:0 imprint:0 refine:0\n" +
                tail);
  const std::string in3d = writtenText([&](std::FILE* f) { loop.writeTT(f, false); });
  EXPECT_EQ(in3d.substr(0, head.size()), head);
  EXPECT_NE(in3d.find("0.800000 0.800000 0.000000 2 ; uv: 0.800000 0.800000 bndPtr: 0xADDR vert: 0xADDR vertUV: "
                      "0xADDR edge:0 seam:0 pole:0 imprint:0\n"),
            std::string::npos);
}

// The two-face shell with three samples per edge: the shared edge x = 1 of
// face 0 is (0, 1) on face 1.
class InsertPoint : public BoundaryLoop {
protected:
  // The loop index of the point of face 0 at uv.
  static int at(ShellBoundaryTesselation& loop, Point2 uv)
  {
    for (int i = 0; i + 1 < loop.pointCount(); ++i)
      if (zeLinear::distance(loop.getPoint(i)->getUV(), uv) < 1e-12) return i;
    return -1;
  }
};

TEST_F(InsertPoint, AnExistingPositionGivesItsPoint)
{
  tessTest::FaceLoops faces(nurbs_test::twoFaceShell(), 3);
  faces.classifyAndSample();
  ShellBoundaryTesselation& loop = faces.loop(0, 0);
  const int n = loop.pointCount();
  const int i = at(loop, Point2(1, 0.5));
  ASSERT_GT(i, 0);
  BoundaryUVPoint* q = loop.getPoint(i);
  BoundaryUVPoint* prev = loop.getPoint(i - 1);
  EXPECT_EQ(loop.insertPoint(Point2(1, 0.5 + 4e-7), q), q);
  EXPECT_EQ(q->getUV(), Point2(1, 0.5 + 4e-7));
  EXPECT_EQ(loop.insertPoint(prev->getUV(), q), prev);
  EXPECT_EQ(loop.pointCount(), n);
  EXPECT_EQ(faces.loop(1, 0).pointCount(), n);
  // A point that is not in the loop, or an edge that takes no points.
  EXPECT_EQ(loop.insertPoint(Point2(0.5, 0.5), faces.loop(1, 0).getPoint(1)), nullptr);
  prev->getOwner()->setImprintable(false);
  EXPECT_EQ(loop.insertPoint(Point2(1, 0.25), q), nullptr);
  EXPECT_EQ(loop.pointCount(), n);
}

TEST_F(InsertPoint, AZeroLengthSegmentMovesTheNearerEnd)
{
  struct Case {
    const char* name;
    double gap;  // between the pair along u, below the 1e-6 of one point
    double du;   // offset of uv from the pair's middle along u
    bool prevMoves;
  } cases[] = {{"nearer the point before", 8e-7, -1e-3, true},
               {"nearer q", 8e-7, 1e-3, false},
               {"a tie", 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tessTest::FaceLoops faces(nurbs_test::twoFaceShell(), 3);
    faces.classifyAndSample();
    ShellBoundaryTesselation& loop = faces.loop(0, 0);
    const int i = at(loop, Point2(0.5, 0));
    ASSERT_GT(i, 0);
    BoundaryUVPoint* q = loop.getPoint(i);
    BoundaryUVPoint* prev = loop.getPoint(i - 1);
    // Squeeze the segment prev - q to nothing in parameter space.
    prev->getUVVertex()->setUV(Point2(0.5 - c.gap / 2, 0));
    q->getUVVertex()->setUV(Point2(0.5 + c.gap / 2, 0));
    loop.invalidate();
    const int n = loop.pointCount();
    const Point2 uv(0.5 + c.du, 2e-6);
    BoundaryUVPoint* got = loop.insertPoint(uv, q);
    EXPECT_EQ(got, c.prevMoves ? prev : q);
    EXPECT_EQ(got->getUV(), uv);
    EXPECT_EQ(loop.pointCount(), n);
  }
}

TEST_F(InsertPoint, ANewPointInterpolatesItsSegment)
{
  tessTest::FaceLoops faces(nurbs_test::twoFaceShell(), 3);
  faces.classifyAndSample();
  ShellBoundaryTesselation& loop = faces.loop(0, 0);
  const int n = loop.pointCount();
  // The bottom edge (no twin) from (0, 0) to (1, 0): its samples at 0, 0.5, 1.
  const int i = at(loop, Point2(0.5, 0));
  ASSERT_GT(i, 0);
  BoundaryUVPoint* q = loop.getPoint(i);
  BoundaryUVPoint* prev = loop.getPoint(i - 1);
  ASSERT_FALSE(prev->getTwin());
  BoundaryUVPoint* s = loop.insertPoint(Point2(0.2, 0), q);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(loop.pointCount(), n + 1);
  EXPECT_EQ(loop.getPoint(i), s);
  EXPECT_EQ(loop.getPoint(i + 1), q);
  EXPECT_EQ(s->getOwner(), prev->getOwner());
  EXPECT_TRUE(s->isImprint());
  EXPECT_NEAR(s->getParameter(), prev->getParameter() + 0.4 * (q->getParameter() - prev->getParameter()), 1e-12);
  EXPECT_LT(zeLinear::distance(s->getPoint(), Point(0.2, 0, 0)), 1e-12);
  EXPECT_LT(zeLinear::distance(Point(s->getNormal()->normal().x, s->getNormal()->normal().y,
                                     s->getNormal()->normal().z),
                               Point(0, 0, 1)),
            1e-12);
  // The caches follow the inserted point.
  EXPECT_EQ(loop.getUVPolygon()[std::size_t(i)], Point2(0.2, 0));
  EXPECT_EQ(faces.loop(1, 0).pointCount(), n);
}

TEST_F(InsertPoint, ATwinnedEdgeGetsAMatchingPointOnTheOtherFace)
{
  tessTest::FaceLoops faces(nurbs_test::twoFaceShell(), 3);
  faces.classifyAndSample();
  ShellBoundaryTesselation& loop = faces.loop(0, 0);
  ShellBoundaryTesselation& other = faces.loop(1, 0);
  const int n = loop.pointCount(), m = other.pointCount();
  // Along x = 1 upwards on face 0: (1, 0), (1, 0.5), (1, 1).
  const int i = at(loop, Point2(1, 0.5));
  ASSERT_GT(i, 0);
  BoundaryUVPoint* q = loop.getPoint(i);
  ASSERT_TRUE(loop.getPoint(i - 1)->getTwin());
  BoundaryUVPoint* s = loop.insertPoint(Point2(1, 0.25), q);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(loop.pointCount(), n + 1);
  ASSERT_EQ(other.pointCount(), m + 1);
  BoundaryUVPoint* twin = s->getTwin();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->getStitch(), s);
  EXPECT_EQ(twin->getPoint(), s->getPoint());
  EXPECT_NE(twin->getVertex(), s->getVertex());
  EXPECT_EQ(twin->getParameter(), s->getParameter());
  EXPECT_LT(zeLinear::distance(s->getPoint(), Point(1, 0.25, 0)), 1e-12);
  // Face 1 is the unit square at x = 1: the same place is (0, 0.25) there,
  // between its own two samples of the edge.
  EXPECT_LT(zeLinear::distance(twin->getUV(), Point2(0, 0.25)), 1e-12);
  const int j = other.indexOf(twin);
  ASSERT_GT(j, 0);
  // Face 1 runs the edge downwards: q's twin comes before the new point.
  EXPECT_EQ(other.getPoint(j - 1)->getTwin(), q);
  EXPECT_LT(zeLinear::distance(other.getPoint(j + 1)->getPoint(), Point(1, 0, 0)), 1e-12);
  EXPECT_TRUE(twin->isImprint());
}

TEST_F(InsertPoint, OnASeamBothSidesLieInTheSameLoop)
{
  tessTest::FaceLoops faces(nurbs_test::cylinderShell(), 3);
  faces.classifyAndSample();
  ShellBoundaryTesselation& loop = faces.loop(0, 0);
  const int n = loop.pointCount();
  // Both segments of the seam that lie between two of its own samples.
  std::vector<int> seamSegments;
  for (int i = 1; i < n; ++i) {
    BoundaryUVPoint* prev = loop.getPoint(i - 1);
    if (prev->getTwin() && prev->getTwin()->getOwner()->getBoundary() == &loop &&
        loop.getPoint(i)->getOwner() == prev->getOwner())
      seamSegments.push_back(i);
  }
  ASSERT_EQ(seamSegments.size(), 2u);  // one on each side of the seam
  for (int pick : {0, 1}) {  // before and after the other side in the loop
    SCOPED_TRACE(pick);
    tessTest::FaceLoops fresh(nurbs_test::cylinderShell(), 3);
    fresh.classifyAndSample();
    ShellBoundaryTesselation& l = fresh.loop(0, 0);
    const int i = seamSegments[std::size_t(pick)];
    BoundaryUVPoint* q = l.getPoint(i);
    BoundaryUVPoint* prev = l.getPoint(i - 1);
    BoundaryUVPoint* s = l.insertPoint(combine(prev->getUV(), q->getUV(), 0.5, 0.5), q);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(l.pointCount(), n + 2);
    EXPECT_EQ(l.getPoint(l.indexOf(s) - 1), prev);
    EXPECT_EQ(l.getPoint(l.indexOf(s) + 1), q);
    BoundaryUVPoint* twin = s->getTwin();
    ASSERT_NE(twin, nullptr);
    ASSERT_GE(l.indexOf(twin), 1);
    EXPECT_EQ(twin->getPoint(), s->getPoint());
    // The other side runs the seam the other way: q's twin, then the new
    // point, then the point where prev is (prev's own twin is the other
    // side's dropped last sample).
    EXPECT_EQ(l.getPoint(l.indexOf(twin) - 1), q->getTwin());
    EXPECT_LT(zeLinear::distance(l.getPoint(l.indexOf(twin) + 1)->getPoint(), prev->getPoint()), 1e-9);
    // On the cylinder's surface at both parameter-space places.
    zeLinear::Point P, Q;
    zeLinear::Vector N;
    fresh.face().evaluatePointAndNormal(s->getUV(), P, N);
    fresh.face().evaluatePointAndNormal(twin->getUV(), Q, N);
    EXPECT_LT(zeLinear::distance(P, Q), 1e-9);
  }
}

TEST_F(InsertPoint, TheTwinSideSplitsItsFacesMeshEdge)
{
  tessTest::FaceLoops faces(nurbs_test::twoFaceShell(), 3);
  faces.classifyAndSample();
  ShellBoundaryTesselation& loop = faces.loop(0, 0);
  ShellBoundaryTesselation& other = faces.loop(1, 0);
  // Face 1 already has a triangle on the shared edge's samples at 3-D
  // (1, 0.5) and (1, 0), in its loop's order.
  int j = -1;
  for (int k = 0; k + 1 < other.pointCount(); ++k)
    if (zeLinear::distance(other.getPoint(k)->getPoint(), Point(1, 0.5, 0)) < 1e-12) j = k;
  ASSERT_GE(j, 0);
  BoundaryUVPoint* g = other.getPoint(j);
  BoundaryUVPoint* next = other.getPoint(j + 1);
  ASSERT_LT(zeLinear::distance(next->getPoint(), Point(1, 0, 0)), 1e-12);
  ze::Reference<zeTess::tessMeshRegion> region(new zeTess::tessMeshRegion);
  zeTess::tessMeshVertex* c = region->createVertex(Point(1.5, 0.25, 0), 1);
  zeTess::tessMeshVertexUV* cuv = region->createUVVertex(Point2(0.5, 0.25));
  zeTess::tessMeshFaceRef triangle =
      region->createTriangle(g->getVertex(), g->getUVVertex(), next->getVertex(), next->getUVVertex(), c, cuv);
  ASSERT_TRUE(triangle);
  faces.face(1).setMeshRegion(region.get());

  const int i = at(loop, Point2(1, 0.5));
  BoundaryUVPoint* s = loop.insertPoint(Point2(1, 0.25), loop.getPoint(i));
  ASSERT_NE(s, nullptr);
  BoundaryUVPoint* twin = s->getTwin();
  ASSERT_NE(twin, nullptr);
  EXPECT_TRUE(twin->isEdge());
  EXPECT_FALSE(s->isEdge());
  // The triangle's side g - next now runs through the new 3-D vertex.
  EXPECT_EQ(triangle->getNumEdges(), 4);
  EXPECT_TRUE(triangle->hasVertex(s->getVertex()));
  EXPECT_TRUE(triangle->hasVertexUV(twin->getUVVertex()));
  EXPECT_LT(zeLinear::distance(twin->getUV(), Point2(0, 0.25)), 1e-12);
  faces.face(1).setMeshRegion(nullptr);
}

}  // namespace
