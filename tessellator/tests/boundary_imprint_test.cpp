#include "tessellator/boundary_imprint.h"

#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"
#include "testing/brep_fixtures.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/shell_boundary_context.h"
#include "tessellator/tesselation_metrics.h"
#include "tessellator/tests/face_loop_fixtures.h"
#include "tessellator/tests/quad_tree_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using zeLinear::Point2;
using zeTess::BoundaryUVPoint;
using zeTess::ImprintedLine;
using zeTess::ShellBoundaryTesselation;
using zeTess::ShellFaceTesselation;
using zeTess::SurfaceQuad;
using zeTess::SurfaceQuadAllocator;
using zeTess::SurfaceSample;

class BoundaryImprint : public nurbs_test::KernelTest {};

// Classifies the tree's samples and quads against the face, as the face
// tessellation does before the imprint.
void classifyTree(SurfaceQuad* root, ShellFaceTesselation& face)
{
  for (SurfaceSample* s : tessTest::treeSamples(root)) s->setClassification(face.classifyPoint(s->getUV()));
  tessTest::forEachQuad(root, [&](SurfaceQuad* q) {
    q->setClassification(zeTess::boxBoundaryClassifyType(face.classifyBox(q->getUVBBox())));
  });
}

ze::vector<ImprintedLine> imprinted(SurfaceQuad* root, ShellFaceTesselation& face)
{
  classifyTree(root, face);
  zeTess::tessImprintQuads imprint;
  imprint.init(root, &face);
  EXPECT_EQ(imprint.imprint(3), 3);
  return imprint.getLines();
}

// A line as its two ends' uv, in (u, v) order, so either direction matches.
using Key = std::pair<std::pair<double, double>, std::pair<double, double>>;
Key keyOf(const Point2& a, const Point2& b)
{
  std::pair<double, double> p{a.x, a.y}, q{b.x, b.y};
  return p < q ? Key{p, q} : Key{q, p};
}

std::map<Key, int> lineCounts(const ze::vector<ImprintedLine>& lines)
{
  std::map<Key, int> counts;
  for (const ImprintedLine& l : lines) ++counts[keyOf(l.getFrom().getUV(), l.getTo().getUV())];
  return counts;
}

// How often each line (a, b) was imprinted, as a table.
struct LineCount {
  Point2 a, b;
  int count;
};
void expectLineCounts(const std::map<Key, int>& counts, std::initializer_list<LineCount> expected)
{
  for (const LineCount& e : expected) {
    const auto it = counts.find(keyOf(e.a, e.b));
    EXPECT_EQ(it == counts.end() ? 0 : it->second, e.count)
        << "(" << e.a.x << ", " << e.a.y << ") - (" << e.b.x << ", " << e.b.y << ")";
  }
}

// The lines with an end within 1e-9 of uv.
std::vector<const ImprintedLine*> linesAt(const ze::vector<ImprintedLine>& lines, const Point2& uv)
{
  std::vector<const ImprintedLine*> out;
  for (const ImprintedLine& l : lines)
    if (zeLinear::distance(l.getFrom().getUV(), uv) < 1e-9 || zeLinear::distance(l.getTo().getUV(), uv) < 1e-9)
      out.push_back(&l);
  return out;
}

// The loop points within 1e-9 of uv (the closing repeat left out).
int loopPointsAt(ShellBoundaryTesselation& loop, const Point2& uv)
{
  int n = 0;
  for (int i = 0; i + 1 < loop.pointCount(); ++i)
    if (zeLinear::distance(loop.getPoint(i)->getUV(), uv) < 1e-9) ++n;
  return n;
}

// The lines an all-inside tree must give: every segment between two
// neighbouring samples on the leaves' sides (the edge iterator's segments,
// each once) and the diagonal of every leaf with no finer samples on its
// sides.
std::map<Key, int> insideTreeOracle(SurfaceQuad* root)
{
  std::map<Key, int> expected;
  zeTess::SurfaceQuadEdgeIterator edges;
  for (edges.sampleFrom(root); edges.valid(); edges.next()) {
    SurfaceSample *a, *b;
    SurfaceQuad* leaf;
    edges.getEdge(a, b, leaf);
    ++expected[keyOf(a->getUV(), b->getUV())];
  }
  for (SurfaceQuad* q : tessTest::treeLeaves(root)) {
    SurfaceSample* c[4] = {q->getSample(0), q->getSample(1), q->getSample(2), q->getSample(3)};
    if (c[0]->getRight() == c[1] && c[2]->getRight() == c[3] && c[0]->getAbove() == c[2] && c[1]->getAbove() == c[3])
      ++expected[keyOf(c[0]->getUV(), c[3]->getUV())];
  }
  return expected;
}

// Drops a shell when it goes out of scope: declared before a context over
// it, it outlives the context.
struct ShellDrop {
  void operator()(nu_shell* s) const { nurbs_test::dropObject(s); }
};
using OwnedShell = std::unique_ptr<nu_shell, ShellDrop>;

nu_shell* squareFace() { return tessTest::shellOf(nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}})); }

TEST_F(BoundaryImprint, AnInsideLeafGivesItsSidesOnceAndItsDiagonal)
{
  tessTest::FaceLoops faces(squareFace());
  faces.classifyAndSample();
  const int points = faces.loop(0, 0).pointCount();
  struct Case {
    const char* name;
    int splits;
  } cases[] = {{"one leaf", 0}, {"four leaves sharing sides", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceQuadAllocator a;
    SurfaceQuad* root = tessTest::makeRoot(a, 1, 2 + c.splits, 1, 2 + c.splits);
    if (c.splits) tessTest::split(a, root);
    const auto lines = imprinted(root, faces.face());
    const auto counts = lineCounts(lines);
    EXPECT_EQ(counts, insideTreeOracle(root));
    for (const auto& [key, n] : counts) EXPECT_EQ(n, 1);
    expectLineCounts(counts, {{{1, 1}, {2, 2}, 1}});  // c0 - c3 of the first leaf
    for (const ImprintedLine& l : lines) {
      EXPECT_NE(l.getFrom().getSample(), nullptr);
      EXPECT_EQ(l.getFrom().getBoundaryPoint(), nullptr);
      EXPECT_NE(l.getTo().getSample(), nullptr);
    }
    // The flags stay: imprinting the same tree again gives the diagonals only.
    zeTess::tessImprintQuads again;
    again.init(root, &faces.face());
    again.imprint(0);
    EXPECT_EQ(again.getLines().size(), std::size_t(c.splits ? 4 : 1));
  }
  EXPECT_EQ(faces.loop(0, 0).pointCount(), points);
}

TEST_F(BoundaryImprint, ASideCarryingAFinerNeighboursSampleIsLeftToTheFinerLeaves)
{
  tessTest::FaceLoops faces(squareFace());
  faces.classifyAndSample();
  SurfaceQuadAllocator a;
  SurfaceQuad* root = tessTest::makeRoot(a, 1, 3, 1, 3);
  tessTest::split(a, root);
  tessTest::split(a, root->getSubQuad(3));  // samples at (2.5, 2) and (2, 2.5)
  const auto counts = lineCounts(imprinted(root, faces.face()));
  EXPECT_EQ(counts, insideTreeOracle(root));
  // Leaf 1's top side and leaf 2's right side come in halves, and those
  // leaves have no diagonal; leaf 0 keeps its own.
  expectLineCounts(counts, {{{2, 2}, {3, 2}, 0},
                            {{2, 2}, {2, 3}, 0},
                            {{2, 1}, {3, 2}, 0},
                            {{1, 2}, {2, 3}, 0},
                            {{2, 2}, {2.5, 2}, 1},
                            {{2, 2.5}, {2, 3}, 1},
                            {{1, 1}, {2, 2}, 1}});
}

// The face [0, 2.5] x [0, 4], five samples per edge: its right edge has
// loop points at v = 0, 1, 2, 3, 4. The tree over [2, 3] x [0.2, top] is cut
// across v at its middle, whose side crosses the edge at (2.5, middle).
TEST_F(BoundaryImprint, ACrossingJoinsANearLoopPointWithin30Degrees)
{
  struct Case {
    const char* name;
    double top, middle;
    Point2 end;  // where the middle side's line meets the boundary
    bool inserted;
  } cases[] = {{"joined: 11 degrees off the side", 2.0, 1.1, {2.5, 1}, false},
               {"31 degrees off: a point at the crossing", 2.4, 1.3, {2.5, 1.3}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tessTest::FaceLoops faces(tessTest::shellOf(nurbs_test::polygonFace({{0, 0}, {2.5, 0}, {2.5, 4}, {0, 4}})), 5);
    faces.classifyAndSample();
    ShellBoundaryTesselation& loop = faces.loop(0, 0);
    const int points = loop.pointCount();
    ASSERT_EQ(loopPointsAt(loop, Point2(2.5, 1)), 1);
    SurfaceQuadAllocator a;
    SurfaceQuad* root = tessTest::makeRoot(a, 2, 3, 0.2, c.top);
    tessTest::split(a, root, false, true);
    const auto lines = imprinted(root, faces.face());

    const auto middle = linesAt(lines, Point2(2, c.middle));
    const ImprintedLine* across = nullptr;
    for (const ImprintedLine* l : middle)
      if (l->getTo().getBoundaryPoint()) across = l;
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->getFrom().getSample()->getUV(), Point2(2, c.middle));
    BoundaryUVPoint* end = across->getTo().getBoundaryPoint();
    EXPECT_LT(zeLinear::distance(end->getUV(), c.end), 1e-12);
    EXPECT_GE(loop.indexOf(end), 0);
    EXPECT_EQ(end->isImprint(), c.inserted);
    // The bottom side's crossing has no loop point near it: a new one; the
    // top side meets the loop point at (2.5, 2) (or (2.5, 2.4), new) exactly.
    EXPECT_EQ(loopPointsAt(loop, Point2(2.5, 0.2)), 1);
    EXPECT_EQ(linesAt(lines, Point2(2.5, 0.2)).size(), 1u);
    EXPECT_EQ(linesAt(lines, Point2(2.5, c.top)).size(), 1u);
    const int added = 1 + (c.inserted ? 1 : 0) + (c.top == 2.0 ? 0 : 1);
    EXPECT_EQ(loop.pointCount(), points + added);
    EXPECT_EQ(loopPointsAt(loop, Point2(2.5, c.middle)), c.inserted ? 1 : 0);
    // Nothing from the samples outside the face.
    EXPECT_TRUE(linesAt(lines, Point2(3, c.middle)).empty());
  }
}

// With the metrics on, the imprint counts every point it inserts into a
// loop: the loop's growth is the count. Run in a child process, since
// metrics once enabled stay on for the process.
TEST_F(BoundaryImprint, TheMetricsCountEveryPointInsertedIntoALoop)
{
  struct Case {
    const char* name;
    double top;
    int inserted;  // the loop's growth, as the test above finds it
  } cases[] = {{"one new point, the other crossings meet loop points", 2.0, 1}, {"three new points", 2.4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          zeTess::TesselationMetrics::enable();
          zeTess::TesselationMetrics& metrics = zeTess::TesselationMetrics::getInstance();
          tessTest::FaceLoops faces(
              tessTest::shellOf(nurbs_test::polygonFace({{0, 0}, {2.5, 0}, {2.5, 4}, {0, 4}})), 5);
          faces.classifyAndSample();
          ShellBoundaryTesselation& loop = faces.loop(0, 0);
          const int points = loop.pointCount();
          SurfaceQuadAllocator a;
          SurfaceQuad* root = tessTest::makeRoot(a, 2, 3, 0.2, c.top);
          tessTest::split(a, root, false, true);
          metrics.reset();
          imprinted(root, faces.face());
          std::string text;
          zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
          out.setLevel(1);
          out.setSink([&](zeOS::AppOutputStream::Channel, std::string_view s) { text += s; });
          metrics.report();
          const std::string expected = "    points imprinted : " + std::to_string(c.inserted) + "\n";
          std::exit(loop.pointCount() - points == c.inserted && text.find(expected) != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// A loop edge through (2, 2) at an angle to +u; the face lies on its left.
// The leaf [1.6, 2.4] x [1.6, 2] has its top side from an inside sample to an
// outside one, crossing the edge at (2, 2) far from the edge's ends.
TEST_F(BoundaryImprint, CrossingsFlatterThan20DegreesAreSkipped)
{
  struct Case {
    double degrees;
    bool imprinted;
  } cases[] = {{10, false}, {19, false}, {25, true}, {155, true}, {161, false}, {170, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    const double r = c.degrees * std::numbers::pi / 180;
    const Point2 d(std::cos(r), std::sin(r)), n(-std::sin(r), std::cos(r));
    const Point2 pa(2 - 0.8 * d.x, 2 - 0.8 * d.y), pb(2 + 0.8 * d.x, 2 + 0.8 * d.y);
    tessTest::FaceLoops faces(tessTest::shellOf(nurbs_test::polygonFace(
        {{pa.x, pa.y}, {pb.x, pb.y}, {pb.x + 1.5 * n.x, pb.y + 1.5 * n.y}, {pa.x + 1.5 * n.x, pa.y + 1.5 * n.y}})));
    faces.classifyAndSample();
    SurfaceQuadAllocator a;
    SurfaceQuad* root = tessTest::makeRoot(a, 1.6, 2.4, 1.6, 2);
    ASSERT_EQ(faces.face().classifyPoint(Point2(1.6, 2)), 0);
    ASSERT_EQ(faces.face().classifyPoint(Point2(2.4, 2)), 2);
    const auto lines = imprinted(root, faces.face());
    EXPECT_EQ(linesAt(lines, Point2(2, 2)).size(), c.imprinted ? 1u : 0u);
    EXPECT_EQ(loopPointsAt(faces.loop(0, 0), Point2(2, 2)), c.imprinted ? 1 : 0);
  }
}

// The cylinder face bounded by its whole domain: the seam runs along both u
// ends of the domain. The tree's left half has a middle row of samples that
// crosses the seam's first side between its samples; nothing of the tree
// meets the second side.
TEST_F(BoundaryImprint, ASeamCrossingSplitsBothSidesOfTheSeam)
{
  OwnedShell shell(nurbs_test::cylinderShell());
  {
    zeTess::ShellTesselationContext context(shell.get(), zeTess::TessellationProperties(zeTess::tessellationMesh));
    context.compute();
    ShellFaceTesselation& face = *context.getFace(0);
    ShellBoundaryTesselation& loop = *face.getLoop(0);
    ASSERT_TRUE(loop.isValid());
    const zeLinear::Range2d box = loop.getUVBox();
    const double u0 = box.getMin().x, u1 = box.getMax().x, v0 = box.getMin().y, v1 = box.getMax().y;
    const double vm = 0.5 * (v0 + v1);
    // The seam's points (their twin is in the loop) lie on both u ends.
    int seamPoints = 0;
    for (int i = 0; i + 1 < loop.pointCount(); ++i)
      if (BoundaryUVPoint* t = loop.getPoint(i)->getTwin(); t && t->getOwner()->getBoundary() == &loop) {
        ++seamPoints;
        EXPECT_TRUE(loop.getPoint(i)->getUV().x == u0 || loop.getPoint(i)->getUV().x == u1);
      }
    ASSERT_GT(seamPoints, 0);
    ASSERT_EQ(loopPointsAt(loop, Point2(u0, vm)) + loopPointsAt(loop, Point2(u1, vm)), 0);

    SurfaceQuadAllocator a;
    SurfaceQuad* root = tessTest::makeRoot(a, u0, u1, v0, v1);
    tessTest::split(a, root, true, false);
    tessTest::split(a, root->getSubQuad(0));
    const auto lines = imprinted(root, face);

    // One new point on each side of the seam, twins of each other.
    ASSERT_EQ(loopPointsAt(loop, Point2(u0, vm)), 1);
    ASSERT_EQ(loopPointsAt(loop, Point2(u1, vm)), 1);
    const auto left = linesAt(lines, Point2(u0, vm));
    ASSERT_EQ(left.size(), 1u);
    BoundaryUVPoint* n = left[0]->getFrom().getBoundaryPoint();
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->getTwin(), nullptr);
    EXPECT_LT(zeLinear::distance(n->getPoint(), n->getTwin()->getPoint()), 1e-12);
    EXPECT_GE(loop.indexOf(n->getTwin()), 0);
    // The root's list, kept in the context's stack, runs along the loop as
    // it is now: both sides of the seam were split, so later sides meet the
    // twin point too.
    const zeTess::OverlappingBoundaries& stack = context.getOverlappingBoundaries();
    ASSERT_GE(stack.getListCount(), 1);
    const zeTess::OverlappingBoundary& all = stack.getList(0);
    ASSERT_EQ(all.getSegmentCount(), loop.pointCount() - 1);
    for (int k = 0; k < all.getSegmentCount(); ++k) {
      EXPECT_EQ(all.getSegment(k).getStart(), loop.getPoint(k)) << k;
      EXPECT_EQ(all.getSegment(k).getEnd(), loop.getPoint(k + 1)) << k;
    }
  }
}

// The cylinder face of the domain [0, 4] x [0, 2] with the hole
// [0.6, 1.4]^2, two samples per edge: the leaf [0, 4] x [0, 1] has its top
// side from one side of the seam through the hole to the other. The point
// put on the seam's first side also goes to its other side, earlier in the
// leaf's list than the hole: the hole's crossings must still name the
// hole's segments.
TEST_F(BoundaryImprint, CrossingsAfterASeamPointStillNameTheirSegments)
{
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_boundary* outer = nu_bld_srf_bnd(srf, 1);
  nu_boundary* hole = nurbs_test::polygonBoundary(srf, {{0.6, 0.6}, {0.6, 1.4}, {1.4, 1.4}, {1.4, 0.6}}, 1);
  hole->next = hole->prev = outer;
  outer->next = outer->prev = hole;
  tessTest::FaceLoops faces(tessTest::shellOf(nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, outer)), 2);
  faces.classifyAndSample();
  ShellBoundaryTesselation& loop = faces.loop(0, 0);
  ShellBoundaryTesselation& inner = faces.loop(0, 1);
  ASSERT_TRUE(loop.isValid());
  ASSERT_TRUE(inner.isValid());
  ASSERT_EQ(loop.getUVBox(), tessTest::uvBox(0, 0, 4, 2));

  SurfaceQuadAllocator a;
  SurfaceQuad* root = tessTest::makeRoot(a, 0, 4, 0, 2);
  tessTest::split(a, root, false, true);
  const auto lines = imprinted(root, faces.face());

  // The piece from the seam to the hole ends at a new point of the hole.
  const auto fromSeam = linesAt(lines, Point2(0, 1));
  ASSERT_EQ(fromSeam.size(), 1u);
  BoundaryUVPoint* end = fromSeam[0]->getTo().getBoundaryPoint();
  ASSERT_NE(end, nullptr);
  EXPECT_LT(zeLinear::distance(end->getUV(), Point2(0.6, 1)), 1e-12);
  EXPECT_GE(inner.indexOf(end), 0);
  EXPECT_EQ(loopPointsAt(inner, Point2(0.6, 1)), 1);
  EXPECT_EQ(loopPointsAt(loop, Point2(0.6, 1)), 0);
  EXPECT_EQ(loopPointsAt(loop, Point2(4, 1)), 1);
}

// The square [0, 4]^2 with a slot from the top down to v = 2 between
// u = 1.5 and 2.5: the top side of the leaf [1, 3] x [1, 2] runs along the
// slot's bottom from 1.5 to 2.5.
TEST_F(BoundaryImprint, ASideAlongTheBoundaryIsImprintedBeforeAndAfterTheRunOnly)
{
  tessTest::FaceLoops faces(tessTest::shellOf(nurbs_test::polygonFace(
      {{0, 0}, {4, 0}, {4, 4}, {2.5, 4}, {2.5, 2}, {1.5, 2}, {1.5, 4}, {0, 4}})));
  faces.classifyAndSample();
  const int points = faces.loop(0, 0).pointCount();
  SurfaceQuadAllocator a;
  SurfaceQuad* root = tessTest::makeRoot(a, 1, 3, 1, 2);
  const auto counts = lineCounts(imprinted(root, faces.face()));
  // The other three sides lie inside; a leaf meeting the boundary has no
  // diagonal.
  expectLineCounts(counts, {{{1, 2}, {1.5, 2}, 1},
                            {{2.5, 2}, {3, 2}, 1},
                            {{1.5, 2}, {2.5, 2}, 0},
                            {{1, 1}, {3, 1}, 1},
                            {{1, 1}, {1, 2}, 1},
                            {{3, 1}, {3, 2}, 1}});
  EXPECT_EQ(counts.size(), 5u);
  // Both ends met loop points exactly.
  EXPECT_EQ(faces.loop(0, 0).pointCount(), points);
}

// A side meeting no loop segment between two samples that are not inside:
// the face decides at the side's middle.
TEST_F(BoundaryImprint, ASideBetweenSamplesNotInsideAsksTheFaceAtItsMiddle)
{
  tessTest::FaceLoops faces(squareFace());
  faces.classifyAndSample();
  struct Case {
    const char* name;
    double u0, u1;  // the leaf [u0, u1] x [1, 2]
    int classification;
    bool lines;
  } cases[] = {{"not classified, inside the face", 1, 2, SurfaceSample::classNotClassified, true},
               {"not classified, outside the face", 5, 6, SurfaceSample::classNotClassified, false},
               {"outside, yet the middle inside", 1, 2, SurfaceSample::classOutside, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceQuadAllocator a;
    SurfaceQuad* root = tessTest::makeRoot(a, c.u0, c.u1, 1, 2);
    root->setClassification(zeTess::boxCrossingBoundary);
    for (SurfaceSample* s : tessTest::treeSamples(root)) s->setClassification(c.classification);
    zeTess::tessImprintQuads imprint;
    imprint.init(root, &faces.face());
    imprint.imprint(0);
    // Four sides, no diagonal (the leaf is not inside).
    EXPECT_EQ(imprint.getLines().size(), c.lines ? 4u : 0u);
  }
}

TEST_F(BoundaryImprint, TheShellContextsListsAreReusedFaceAfterFace)
{
  OwnedShell shell(squareFace());
  zeTess::TessellationProperties settings(zeTess::tessellationMesh);
  {
    zeTess::ShellTesselationContext context(shell.get(), settings);
    context.compute();
    ShellFaceTesselation& face = *context.getFace(0);
    zeTess::OverlappingBoundaries& stack = context.getOverlappingBoundaries();
    SurfaceQuadAllocator a;
    SurfaceQuad* root = tessTest::makeRoot(a, 1, 3, 1, 3);
    tessTest::split(a, root);
    tessTest::split(a, root->getSubQuad(0));
    for (int pass = 0; pass < 3; ++pass) {
      SCOPED_TRACE(pass);
      for (SurfaceSample* s : tessTest::treeSamples(root))
        s->clearFlags(SurfaceSample::flagImprintedRight | SurfaceSample::flagImprintedTop);
      const auto counts = lineCounts(imprinted(root, face));
      EXPECT_EQ(counts, insideTreeOracle(root));
      // One list per level of the tree, kept for the next face.
      EXPECT_EQ(stack.getListCount(), 3);
      EXPECT_EQ(stack.getDepth(), 0);
    }
  }
}

TEST(OverlappingBoundaries, AStackMakesAListOnlyForANewDepth)
{
  zeTess::OverlappingBoundaries stack;
  zeTess::OverlappingBoundary* first = &stack.push();
  for (int leaf = 0; leaf < 5; ++leaf) {
    zeTess::OverlappingBoundary& l = stack.push();
    EXPECT_NE(&l, first);
    stack.pop();
  }
  EXPECT_EQ(stack.getListCount(), 2);
  stack.reset();
  EXPECT_EQ(&stack.push(), first);
  EXPECT_EQ(stack.getDepth(), 1);
  stack.pop();
  stack.pop();  // nothing below an empty stack
  EXPECT_EQ(stack.getDepth(), 0);
  EXPECT_EQ(stack.getListCount(), 2);
}

TEST_F(BoundaryImprint, AQuadsListKeepsTheSegmentsNearItAndSplitsReachTheRoot)
{
  // The face [0, 4]^2 with the hole [1, 2]^2, nine samples per edge.
  tessTest::FaceLoops faces(tessTest::shellOf(nurbs_test::faceWithHole()), 9);
  faces.classifyAndSample();
  SurfaceQuadAllocator a;
  SurfaceQuad* root = tessTest::makeRoot(a, 0, 4, 0, 4);
  tessTest::split(a, root);
  zeTess::OverlappingBoundary top, child;
  top.initFromFace(root, &faces.face());
  EXPECT_EQ(top.getSegmentCount(), faces.loop(0, 0).pointCount() - 1 + faces.loop(0, 1).pointCount() - 1);
  // The upper right quarter [2, 4]^2: the segments meeting it, and those
  // meeting the box grown by them.
  child.initFromParent(root->getSubQuad(3), &top);
  const zeLinear::Range2d quarter = root->getSubQuad(3)->getUVBBox();
  zeLinear::Range2d grown = quarter;
  for (int i = 0; i < top.getSegmentCount(); ++i)
    if (top.getSegment(i).getBox().intersects(quarter, 1e-5)) grown.include(top.getSegment(i).getBox());
  int expected = 0;
  for (int i = 0; i < top.getSegmentCount(); ++i) expected += top.getSegment(i).getBox().intersects(grown, 1e-5);
  EXPECT_EQ(child.getSegmentCount(), expected);
  EXPECT_LT(child.getSegmentCount(), top.getSegmentCount());
  for (int i = 1; i < child.getSegmentCount(); ++i)  // in the parent's order
    EXPECT_LT(top.findSegment(child.getSegment(i - 1).getStart()), top.findSegment(child.getSegment(i).getStart()));

  // Splitting a segment of the child splits it in the parent as well.
  const zeTess::BoundarySegment s = child.getSegment(0);
  ShellBoundaryTesselation* loop = s.getLoop();
  BoundaryUVPoint* middle = loop->insertPoint(combine(s.getStart()->getUV(), s.getEnd()->getUV(), 0.5, 0.5), s.getEnd());
  ASSERT_NE(middle, nullptr);
  const int before = top.getSegmentCount(), at = top.findSegment(s.getStart());
  EXPECT_EQ(child.splitSegment(loop, s.getStart(), middle, s.getEnd()), 0);
  for (const zeTess::OverlappingBoundary* l : {&child, &top}) {
    const int i = l->findSegment(s.getStart());
    EXPECT_EQ(l->getSegment(i).getEnd(), middle);
    EXPECT_EQ(l->getSegment(i + 1).getStart(), middle);
    EXPECT_EQ(l->getSegment(i + 1).getEnd(), s.getEnd());
    zeLinear::Range2d firstHalf;
    firstHalf.include(s.getStart()->getUV());
    firstHalf.include(middle->getUV());
    EXPECT_EQ(l->getSegment(i).getBox(), firstHalf);
  }
  EXPECT_EQ(top.getSegmentCount(), before + 1);
  EXPECT_EQ(top.findSegment(middle), at + 1);
}

}  // namespace
