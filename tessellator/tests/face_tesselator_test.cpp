/*
 * Runs shells of small faces through the whole path from boundary loops to triangles and measures
 * the resulting meshes. A shell context samples the loops, a tessellator per face builds a quad
 * tree with the boundary imprinted, and a shared triangulator turns each tree into a mesh for that
 * face. The meshes are then compared with the loop points, exact areas, triangle orientation and
 * open borders. The last test leaves the tessellator out and classifies a hand-split tree against
 * the loops directly. Faces borrow from the context and the context from the shell, so teardown
 * runs in the reverse order of construction.
 */
#include "tessellator/face_tesselator.h"

#include "nurbs/core/brep_records.h"
#include "testing/brep_fixtures.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/face_tree_classification.h"
#include "tessellator/face_triangulation.h"
#include "tessellator/shell_boundary_context.h"
#include "tessellator/tests/captured_kernel_test.h"
#include "tessellator/tests/face_loop_fixtures.h"
#include "tessellator/tests/face_mesh_checks.h"
#include "tessellator/tests/quad_tree_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

namespace {

using zeTess::ShellFaceTesselation;
using zeTess::SurfaceQuad;
using zeTess::SurfaceQuadAllocator;
using zeTess::SurfaceSample;
using zeTess::ShellTesselationContext;
using zeTess::tessFaceTesselator;

class FaceTesselator : public tessTest::CapturedKernelTest {};

// Starts from the mesh preset and replaces just the two tolerances, so a test that needs a chord
// limit or a fixed grid sets it on the result before building the shell.
ze::Reference<zeTess::TessellationProperties> settingsWith(double deviation, double normalDegrees)
{
  ze::Reference<zeTess::TessellationProperties> s(new zeTess::TessellationProperties(zeTess::tessellationMesh));
  s->setChordalDeviation(deviation);
  s->setNormalTolerance(normalDegrees);
  return s;
}

// A shell's boundary context and one face tessellator per face: every face
// gets its tree and imprint before any face is triangulated (as the shell
// driver orders them), then each is triangulated into its own mesh.
struct TessellatedShell {
  // Takes over the shell, which the destructor drops; a caller must not drop it again.
  TessellatedShell(nu_shell* s, const zeTess::TessellationProperties& settings)
      : shell(s), context(std::make_unique<ShellTesselationContext>(s, settings))
  {
    context->compute();
    const int n = context->getFaceCount();
    for (int i = 0; i < n; ++i) {
      // The index equals the face's position in the context, in faces and, after run(), in meshes,
      // so one i addresses the same face in all three.
      context->getFace(i)->setIndex(i);
      faces.emplace_back(new tessFaceTesselator(context->getFace(i), settings, 25));
    }
  }
  // The tessellators hold pointers to faces of the context, and the context was built on the
  // shell, so they go first, the context second and the shell last.
  ~TessellatedShell()
  {
    faces.clear();
    context.reset();
    nurbs_test::dropObject(shell);
  }
  // A copy would drop the same shell a second time.
  TessellatedShell(const TessellatedShell&) = delete;
  TessellatedShell& operator=(const TessellatedShell&) = delete;

  // Answers whether every face triangulated.
  bool run()
  {
    const int n = int(faces.size());
    for (int i = 0; i < n; ++i) faces[std::size_t(i)]->tesselateFaceAndImprint(i, n);
    bool all = true;
    for (int i = 0; i < n; ++i) {
      // The mesh is added before the outcome is known, so a face that fails still has an empty
      // mesh at its index for mesh(i) to return. A second run() would append further meshes while
      // mesh(i) went on answering the first ones.
      meshes.emplace_back(new zeGeom::CompactMesh);
      // The call stands to the left of && so that it is made even when all is already false; the
      // other way round, one failed face would leave the later ones without triangles.
      all = faces[std::size_t(i)]->computeFaceTriangulation(i, n, *meshes.back(), triangulator) && all;
      faces[std::size_t(i)]->freeQuadTree();
    }
    return all;
  }
  ShellFaceTesselation& face(int i) { return *context->getFace(i); }
  // Valid only after run(), which fills the vector.
  const zeGeom::CompactMesh& mesh(int i) { return *meshes[std::size_t(i)]; }

  nu_shell* shell;
  std::unique_ptr<ShellTesselationContext> context;
  std::vector<zeTess::tessFaceTesselatorRef> faces;
  std::vector<ze::Reference<zeGeom::CompactMesh>> meshes;
  zeTess::TessFaceToCompactMeshTriangulator triangulator;
};

// The square is open and z is ignored: a vertex on the hole's rim, such as (1, 1.5), is not inside
// (1, 2), while (1.5, 1.5) is.
bool insideBox(const zeLinear::Point& p, double lo, double hi)
{
  return p.x > lo && p.x < hi && p.y > lo && p.y < hi;
}

TEST_F(FaceTesselator, APlaneTrimmedByItsDomainIsTriangulatedFromItsBoundaryPointsAlone)
{
  TessellatedShell t(tessTest::shellOf(nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}})),
                     *settingsWith(0.01, 45));
  ASSERT_TRUE(t.run());
  const zeGeom::CompactMesh& m = t.mesh(0);
  // Equality here means that no interior sample was added: a flat face within its domain's sides
  // needs none.
  EXPECT_EQ(m.numVertices(), tessTest::boundaryPointCount(t.face(0)));
  tessTest::expectBoundaryVerticesAreLoopPoints(m, t.face(0), "square");
  EXPECT_NEAR(tessTest::meshArea(m), 16.0, 1e-12);
  // A positive area means counter-clockwise in (u, v), the orientation of a face that is not
  // flipped.
  for (int k = 0; k < m.numTriangles(); ++k) EXPECT_GT(tessTest::uvArea2(m, k), 0) << "triangle " << k;
  // Only the square's sides are open.
  for (const auto& [a, b] : tessTest::borderEdges({&m}))
    EXPECT_TRUE((a.x == b.x && (a.x == 0 || a.x == 4)) || (a.y == b.y && (a.y == 0 || a.y == 4)));
}

TEST_F(FaceTesselator, AHoleStaysEmptyAndTheAreaIsTheTrimmedPlanes)
{
  // A dense tree (a small chord) puts samples inside the hole too.
  ze::Reference<zeTess::TessellationProperties> s = settingsWith(0.01, 45);
  s->setMaxChordLength(0.3);
  TessellatedShell t(tessTest::shellOf(nurbs_test::faceWithHole()), *s);
  ASSERT_TRUE(t.run());
  const zeGeom::CompactMesh& m = t.mesh(0);
  EXPECT_GT(m.numVertices(), tessTest::boundaryPointCount(t.face(0)));  // inside samples were added
  tessTest::expectBoundaryVerticesAreLoopPoints(m, t.face(0), "face with a hole");
  for (int k = 0; k < m.numTriangles(); ++k) {
    const zeGeom::MeshTri& tri = m.getTriangle(k);
    const zeLinear::Point a = m.computePosition(tri[0]), b = m.computePosition(tri[1]), c = m.computePosition(tri[2]);
    // The centroid catches what a vertex test can't: a triangle across the hole may have its
    // corners on the rim, as (1, 1), (2, 1), (1, 2) do, yet its centroid (1.33, 1.33) lies inside.
    const zeLinear::Point centroid((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, 0);
    EXPECT_FALSE(insideBox(centroid, 1, 2)) << "triangle " << k << " in the hole";
  }
  for (int v = 0; v < m.numVertices(); ++v) EXPECT_FALSE(insideBox(m.computePosition(v), 1, 2)) << "vertex " << v;
  // The 4 x 4 square less the 1 x 1 hole is 16 - 1 = 15; a gap or an overlap between triangles
  // would shift the sum.
  EXPECT_NEAR(tessTest::meshArea(m), 15.0, 1e-9);
}

TEST_F(FaceTesselator, ACylinderPatchKeepsItsAreaWithinTheDeviationsBound)
{
  const double deviation = 0.01;
  TessellatedShell t(nurbs_test::cylinderShell(), *settingsWith(deviation, 45));
  ASSERT_TRUE(t.run());
  const zeGeom::CompactMesh& m = t.mesh(0);
  tessTest::expectBoundaryVerticesAreLoopPoints(m, t.face(0), "cylinder");
  // Radius 1, height 2: every chord of the circle lies at most the
  // deviation inside it, so the facets keep at least (1 - deviation) of
  // the area, and never more than all of it.
  const double exact = 4 * std::numbers::pi;
  const double area = tessTest::meshArea(m);
  EXPECT_LE(area, exact + 1e-5);
  // A chord over an angle t keeps sin(t/2) / (t/2) of its arc, which is at least cos(t/2), that is
  // 1 minus the chord's distance from the arc at radius 1. With 0.01 the bound is 0.99 * 12.566 =
  // 12.441; the 1e-5 allows for single-precision vertices.
  EXPECT_GE(area, exact * (1 - deviation) - 1e-5);
  // The seam is closed: only the two rims (z = 0 and z = 2) are open.
  const auto border = tessTest::borderEdges({&m});
  // Without this an empty border would pass the loop below unchecked, although the rims have to be
  // open.
  EXPECT_FALSE(border.empty());
  for (const auto& [a, b] : border) {
    const zeLinear::Point pa = a.toPoint(), pb = b.toPoint();
    // Exact comparison works because 0 and 2 have exact single-precision values. An unwelded seam
    // would show up as border edges whose ends differ in z.
    EXPECT_TRUE(pa.z == pb.z && (pa.z == 0 || pa.z == 2))
        << "(" << pa.x << ", " << pa.y << ", " << pa.z << ") - (" << pb.x << ", " << pb.y << ", " << pb.z << ")";
  }
}

TEST_F(FaceTesselator, AFlippedFaceHasItsTrianglesReversed)
{
  for (int flip : {0, 1}) {
    SCOPED_TRACE(flip ? "flipped" : "as the surface");
    // The outer loop runs counter-clockwise and the hole clockwise, so the face lies to the left
    // of both.
    nu_face* f = nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}});
    f->flipnorm = flip;
    TessellatedShell t(tessTest::shellOf(f), *settingsWith(0.01, 45));
    ASSERT_TRUE(t.run());
    const zeGeom::CompactMesh& m = t.mesh(0);
    ASSERT_GT(m.numTriangles(), 0);
    // Flipping leaves the (u, v) of the vertices alone and reverses the order of the corners, so
    // the sign of the area shows it.
    for (int k = 0; k < m.numTriangles(); ++k)
      EXPECT_EQ(tessTest::uvArea2(m, k) > 0, flip == 0) << "triangle " << k;
    // The normals of the samples point against the surface's for a flipped face.
    for (int v = 0; v < m.numVertices(); ++v) EXPECT_EQ(m.getNormals()[v].z, flip ? -1.0f : 1.0f) << "vertex " << v;
  }
}

TEST_F(FaceTesselator, FacesWithoutAGoodOuterLoopAreNotTriangulated)
{
  struct Case {
    const char* name;
    std::vector<std::array<double, 2>> outer;
    const char* message;
  } cases[] = {
      {"a 2-point outer loop", {{0, 0}, {2, 0}}, "Warning: CDT failed on face 1 of 1 due to bad outer boundary\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The captured text builds up across cases, so it is emptied for the count below to cover this
    // case only.
    output->text.clear();
    TessellatedShell t(tessTest::shellOf(nurbs_test::polygonFace(c.outer)), *settingsWith(0.01, 45));
    EXPECT_FALSE(t.run());
    EXPECT_EQ(t.mesh(0).numVertices(), 0);
    EXPECT_EQ(output->occurrences(c.message), 1) << output->text;
  }
  // No loop at all.
  output->text.clear();
  // This shell is never run; it only lends its triangulator to the tessellator without a face.
  TessellatedShell t(tessTest::shellOf(nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}})),
                     *settingsWith(0.01, 45));
  tessFaceTesselator lone(static_cast<ShellFaceTesselation*>(nullptr), *settingsWith(0.01, 45), 25);
  zeGeom::CompactMesh m;
  // The index is zero-based and the message one-based: index 2 of 3 is reported as face 3 of 3.
  EXPECT_FALSE(lone.computeFaceTriangulation(2, 3, m, t.triangulator));
  EXPECT_EQ(output->occurrences("Warning: CDT failed on face 3 of 3 due to zero boundaries\n"), 1) << output->text;
}

TEST_F(FaceTesselator, TheTreeAndImprintAreMadeOnceUntilEnabledAgain)
{
  TessellatedShell t(tessTest::shellOf(nurbs_test::polygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}})),
                     *settingsWith(0.01, 45));
  tessFaceTesselator& f = *t.faces[0];
  EXPECT_TRUE(f.tesselateFaceAndImprint(0, 1));
  EXPECT_NE(f.getQuadTree(), nullptr);
  // The second call answers false because the work is already done, not because it failed;
  // enableTesselateAndImprint() lets it run again.
  EXPECT_FALSE(f.tesselateFaceAndImprint(0, 1));
  f.enableTesselateAndImprint();
  EXPECT_TRUE(f.tesselateFaceAndImprint(0, 1));
  f.freeQuadTree();
  EXPECT_EQ(f.getQuadTree(), nullptr);
}

TEST_F(FaceTesselator, AFixedGridFaceIsTriangulatedToo)
{
  ze::Reference<zeTess::TessellationProperties> s = settingsWith(0.01, 45);
  s->setIsAdaptive(false);
  s->setSampleType(zeTess::sampleEntireDomain);
  // Nine samples over [0, 4] leave eight steps of 0.5, so (1.5, 1.5) falls strictly inside the
  // hole and has to be left out.
  s->setNumSamples(9);
  TessellatedShell t(tessTest::shellOf(nurbs_test::faceWithHole()), *s);
  ASSERT_TRUE(t.run());
  const zeGeom::CompactMesh& m = t.mesh(0);
  tessTest::expectBoundaryVerticesAreLoopPoints(m, t.face(0), "grid");
  // The grid lines at 0.5 steps put inside samples in the face, none in the hole.
  EXPECT_GT(m.numVertices(), tessTest::boundaryPointCount(t.face(0)));
  for (int v = 0; v < m.numVertices(); ++v) EXPECT_FALSE(insideBox(m.computePosition(v), 1, 2)) << "vertex " << v;
  EXPECT_NEAR(tessTest::meshArea(m), 15.0, 1e-9);
}

// ---- classification of the tree ---------------------------------------------

TEST_F(FaceTesselator, TreeSamplesInTheHoleAreOutsideAndSubtreesTakeTheirQuadsCode)
{
  tessTest::FaceLoops faces(tessTest::shellOf(nurbs_test::faceWithHole()));
  // The loops need their classification and sample points before the tree can be classified
  // against them.
  faces.classifyAndSample();
  SurfaceQuadAllocator a;
  SurfaceQuad* root = tessTest::makeRoot(a, 0, 4, 0, 4);
  tessTest::split(a, root);
  // Two levels of splitting turn the 4 x 4 root into unit quads with 5 x 5 = 25 samples at whole
  // parameters. Child 0 is the quad at low u and v, child 3 the one at high u and v.
  for (int i = 0; i < 4; ++i) tessTest::split(a, root->getSubQuad(i));
  tessTest::split(a, root->getSubQuad(0)->getSubQuad(3));  // the hole [1, 2]^2
  SurfaceQuad* inside = root->getSubQuad(3)->getSubQuad(0);  // [2, 3]^2, touching the hole's corner
  tessTest::split(a, inside);
  tessTest::split(a, inside->getSubQuad(3));  // [2.5, 3]^2, wholly inside
  zeTess::classifyQuadTree(faces.face(), root);
  // This sample exists only because the hole's quad was split: it is that quad's centre.
  EXPECT_EQ(a.findSample({1.5, 1.5})->getClassification(), SurfaceSample::classOutside);
  EXPECT_EQ(a.findSample({3, 3})->getClassification(), SurfaceSample::classInside);
  EXPECT_EQ(a.findSample({1, 1})->getClassification(), SurfaceSample::classOnBoundary);
  EXPECT_EQ(a.findSample({0, 2})->getClassification(), SurfaceSample::classOnBoundary);
  // A quad wholly inside hands its code to its whole subtree.
  EXPECT_EQ(inside->getClassification(), zeTess::boxCrossingBoundary);
  // The parent counts as crossing merely by touching the hole's corner (2, 2); this child starts
  // at 2.5 and is clear of the boundary.
  EXPECT_EQ(inside->getSubQuad(3)->getClassification(), zeTess::boxInside);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(inside->getSubQuad(3)->getSubQuad(i)->getClassification(), zeTess::boxInside);
  std::set<SurfaceSample*> set;
  // Shared corners count once: 25 samples from the unit quads plus 5 new ones (four edge midpoints
  // and a centre) for each of the three further splits, 25 + 15 = 40.
  EXPECT_EQ(zeTess::countTreeSamples(root, set), 40);
  EXPECT_EQ(zeTess::countTreeSamples(nullptr, set), 0);
}

}  // namespace
