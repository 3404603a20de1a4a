/*
 * Runs the region's operations that change topology on a unit square and small additions to it:
 * creating, splitting, merging and reversing faces, and removing vertices. After such a step
 * checkRegion walks the live loops, compares links, twins and vertex edge lists, and returns the
 * number of faces with edges, which the tests compare with the expected count. Several refused
 * operations are also checked to leave the counts as they were. The last tests cover queries,
 * workspaces, copying and the text dump.
 */
#include "tessellator/mesh_region.h"
#include "tessellator/tests/mesh_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace zeTess;
using tess_test::checkRegion;
using zeLinear::Point;
using zeLinear::Point2;

// A unit square A B P Q (counter-clockwise in UV and in x, y) with a vertex
// at each corner and one UV vertex each.
class MeshRegionTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    const Point2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Point2& c : corners) {
      // Both lists grow together, so one index names a corner's vertex and its UV vertex. Ids
      // follow the order of creation, which is why a test can expect id 3 for the last corner.
      v_.push_back(region_->createVertex(Point(c), 0));
      uv_.push_back(region_->createUVVertex(c));
    }
  }
  void TearDown() override
  {
    // These are plain pointers to elements the region holds, so they are dropped before the region
    // is.
    v_.clear();
    uv_.clear();
    region_.reset();
    tess_test::expectPoolsEmpty();
  }

  // Face corner names in the square: 0 A, 1 B, 2 P, 3 Q.
  tessMeshFaceRef face(std::initializer_list<int> corners)
  {
    ze::vector<tessMeshVertex*> v;
    ze::vector<tessMeshVertexUV*> uv;
    for (int c : corners) v.push_back(v_[static_cast<std::size_t>(c)]), uv.push_back(uv_[static_cast<std::size_t>(c)]);
    // Corner order sets the direction of the edges. Two faces that pass a shared side in opposite
    // directions, as {0, 1, 2} and {0, 2, 3} do with A-P, get twins there.
    return region_->createFace(v, uv);
  }
  // Returns plain pointers so that the result compares directly with corners(). The comparison
  // depends on where the list starts: {2, 0, 1} and {0, 1, 2} are the same loop but unequal.
  static ze::vector<tessMeshVertex*> loop(const tessMeshFaceRef& f)
  {
    ze::vector<tessMeshVertexRef> vertices;
    f->getVerticesCounterClw(vertices);
    ze::vector<tessMeshVertex*> out;
    for (const auto& v : vertices) out.push_back(v.get());
    return out;
  }
  ze::vector<tessMeshVertex*> corners(std::initializer_list<int> names)
  {
    ze::vector<tessMeshVertex*> out;
    for (int c : names) out.push_back(v_[static_cast<std::size_t>(c)]);
    return out;
  }

  tessMeshRegionRef region_{new tessMeshRegion};
  ze::vector<tessMeshVertex*> v_;
  ze::vector<tessMeshVertexUV*> uv_;
};

TEST_F(MeshRegionTest, NeighbouringTrianglesBecomeTwins)
{
  const tessMeshFaceRef abp = face({0, 1, 2});
  EXPECT_EQ(checkRegion(*region_), 1);
  for (tessMeshVertex* v : corners({0, 1, 2})) EXPECT_FALSE(abp->edgeFrom(v)->twin()) << "fresh vertices, no twins";
  const tessMeshFaceRef apq = face({0, 2, 3});
  EXPECT_EQ(checkRegion(*region_), 2);
  // edgeFrom gives the edge that starts at the vertex: P to A in this face, A to P in the other.
  tessMeshEdge* pa = abp->edgeFrom(v_[2]);
  ASSERT_TRUE(pa->twin());
  EXPECT_EQ(pa->twin().get(), apq->edgeFrom(v_[0]));
  // The two directions of the diagonal count separately, so two triangles have 3 + 3 = 6 edges.
  EXPECT_EQ(region_->getEdgeCount(), 6);
  EXPECT_EQ(abp->id(), 0);
  EXPECT_EQ(apq->id(), 1);
  EXPECT_EQ(v_[3]->id(), 3);
}

TEST_F(MeshRegionTest, SplitFaceAlongADiagonal)
{
  const tessMeshFaceRef square = face({0, 1, 2, 3});
  // The given face keeps A, P, Q with the new edge from A to P; the returned face takes A, B, P
  // with the opposite edge.
  const tessMeshFaceRef split = region_->splitFace(square.get(), v_[0], v_[2], uv_[0], uv_[2]);
  ASSERT_TRUE(split);
  EXPECT_EQ(checkRegion(*region_), 2);
  EXPECT_EQ(loop(square), corners({0, 2, 3})) << "A, P, Q";
  EXPECT_EQ(loop(split), corners({2, 0, 1})) << "A, B, P";
  EXPECT_TRUE(square->isFaceTriangle() && split->isFaceTriangle());
  EXPECT_EQ(square->edgeFrom(v_[0])->twin().get(), split->edgeFrom(v_[2]));

  // A chain whose first UV vertex is not on the face changes nothing.
  tessMeshVertexUV* elsewhere = region_->createUVVertex({5, 5});
  // Both calls below must fail without creating anything. The second passes a chain of one vertex,
  // which has no edge to insert.
  const int edges = region_->getEdgeCount(), faces = region_->getFaceCount();
  EXPECT_FALSE(region_->splitFace(square.get(), v_[0], v_[2], elsewhere, uv_[2]));
  EXPECT_FALSE(region_->splitFace(square.get(), {v_[0]}, {uv_[0]}));
  EXPECT_EQ(region_->getEdgeCount(), edges);
  EXPECT_EQ(region_->getFaceCount(), faces);
  EXPECT_EQ(checkRegion(*region_), 2);
}

TEST_F(MeshRegionTest, TriangleSplits)
{
  const tessMeshFaceRef abp = face({0, 1, 2});
  const tessMeshFaceRef apq = face({0, 2, 3});
  tessMeshVertex* centre = region_->createVertex(Point(0.5, 0.5, 0), 0);
  tessMeshVertexUV* centreUV = region_->createUVVertex({0.5, 0.5});

  // Two-to-four across the shared diagonal.
  ASSERT_TRUE(region_->splitTriangularEdge(abp->edgeFrom(v_[2]), centre, centreUV, nullptr));
  EXPECT_EQ(checkRegion(*region_), 4);
  for (const tessMeshFaceRef& f : region_->getFaces()) {
    EXPECT_TRUE(f->isFaceTriangle()) << f->id();
    EXPECT_TRUE(f->hasVertex(centre)) << f->id();
    EXPECT_TRUE(f->isFaceValid()) << f->id();
  }
  EXPECT_EQ(centre->getNumEdges(), 4);
  for (tessMeshEdge* e : centre->getEdges()) EXPECT_TRUE(e->twin()) << "all inner";

  // One-to-three of a corner triangle; a quadrilateral is refused.
  tessMeshVertex* inner = region_->createVertex(Point(0.6, 0.3, 0), 0);
  // One face becomes three, so the total goes from 4 to 6. The first triangle can be passed here
  // because the split above reused its object for one of the pieces.
  ASSERT_TRUE(region_->splitTriangularFace(abp.get(), inner, region_->createUVVertex({0.6, 0.3}), nullptr));
  EXPECT_EQ(checkRegion(*region_), 6);
  EXPECT_EQ(inner->getNumEdges(), 3);
  const tessMeshFaceRef quad = face({0, 1, 2, 3});
  EXPECT_FALSE(region_->splitTriangularFace(quad.get(), inner, nullptr, nullptr));
  EXPECT_FALSE(region_->splitTriangularEdge(quad->edgeFrom(v_[0]), inner, nullptr, nullptr)) << "a quad side";
  (void)apq;
}

TEST_F(MeshRegionTest, MergingADiagonalLeavesOneQuadAndOneInvalidFace)
{
  const tessMeshFaceRef abp = face({0, 1, 2});
  const tessMeshFaceRef apq = face({0, 2, 3});
  EXPECT_FALSE(region_->mergeFaces(abp->edgeFrom(v_[0]))) << "a boundary edge has no twin";
  const int edges = region_->getEdgeCount();
  // The face whose edge is passed takes over the other's sides: 3 + 3 less the two directions of
  // the diagonal leaves 4. The other face loses its edges, but its object lives on.
  ASSERT_TRUE(region_->mergeFaces(abp->edgeFrom(v_[2])));
  EXPECT_EQ(checkRegion(*region_), 1);
  EXPECT_EQ(abp->getNumEdges(), 4);
  EXPECT_FALSE(apq->isValid());
  EXPECT_FALSE(apq->firstEdge());
  EXPECT_EQ(region_->getFaceCount(), 2) << "faces stay in the list";
  EXPECT_EQ(region_->getEdgeCount(), edges) << "the counter is never lowered";
  // The result counts the invalid faces found, not those newly dealt with, so results of repeated
  // calls must not be added up.
  EXPECT_EQ(region_->removeInvalidFaces(), 1);
  EXPECT_EQ(region_->removeInvalidFaces(), 1) << "an invalid face stays invalid";
}

TEST_F(MeshRegionTest, RemovingABoundaryVertexOfAFan)
{
  // A fan of three triangles around the boundary vertex O below the square:
  // (O, B, P), (O, P, Q), (O, Q, A).
  tessMeshVertex* o = region_->createVertex(Point(0.5, -1, 0), 0);
  tessMeshVertexUV* uo = region_->createUVVertex({0.5, -1});
  auto tri = [&](int a, int b) {
    return region_->createTriangle(o, uo, v_[static_cast<std::size_t>(a)], uv_[static_cast<std::size_t>(a)],
                                   v_[static_cast<std::size_t>(b)], uv_[static_cast<std::size_t>(b)]);
  };
  // The triangles turn the same way, so neighbours share the spokes O-P and O-Q in opposite
  // directions, while O-B and O-A stay on the boundary.
  const tessMeshFaceRef f1 = tri(1, 2), f2 = tri(2, 3), f3 = tri(3, 0);
  EXPECT_EQ(checkRegion(*region_), 3);
  // Removing O dissolves the two inner spokes, which joins three triangles into one face, and the
  // outer path A, O, B becomes the single edge from A to B.
  ASSERT_TRUE(region_->removeBoundaryVertex(o));
  EXPECT_EQ(checkRegion(*region_), 1);
  tessMeshFace* survivor = nullptr;
  // Which of the three faces survives is left open, so it is found by its having edges.
  for (const tessMeshFaceRef& f : {f1, f2, f3})
    if (f->firstEdge()) survivor = f.get();
  ASSERT_TRUE(survivor);
  ze::vector<tessMeshVertex*> order;
  // Starting from A fixes the order whatever the face's first edge is. The limit of 4 ends the
  // walk on a closed loop; the edge count below shows that there is no fifth edge.
  tessMeshEdge* e = survivor->edgeFrom(v_[0]);
  for (int i = 0; i < 4 && e; ++i, e = e->next().get()) order.push_back(e->startVert().get());
  EXPECT_EQ(order, corners({0, 1, 2, 3})) << "A, B, P, Q without O";
  EXPECT_EQ(survivor->getNumEdges(), 4);
  EXPECT_EQ(o->getNumEdges(), 0);
  EXPECT_EQ(region_->removeInvalidFaces(), 2);
}

TEST_F(MeshRegionTest, InnerVerticesStay)
{
  const tessMeshFaceRef abp = face({0, 1, 2});
  const tessMeshFaceRef apq = face({0, 2, 3});
  tessMeshVertex* centre = region_->createVertex(Point(0.5, 0.5, 0), 0);
  ASSERT_TRUE(region_->splitTriangularEdge(abp->edgeFrom(v_[2]), centre, region_->createUVVertex({0.5, 0.5}),
                                           nullptr));
  const int edges = region_->getEdgeCount();
  // Triangles surround the centre on all sides, so it is not on the boundary. The same edge count
  // and four live faces show that the refusal changes nothing.
  EXPECT_FALSE(region_->removeBoundaryVertex(centre));
  EXPECT_EQ(region_->getEdgeCount(), edges);
  EXPECT_EQ(checkRegion(*region_), 4);
  EXPECT_EQ(region_->removeInvalidFaces(), 0);
  (void)apq;
}

TEST_F(MeshRegionTest, SeamEdgesSplitWithAFarSideUVVertex)
{
  // Two quads on a cylinder: columns u in [0, 0.5] and [0.5, 1], the second
  // closing back onto the first across the seam (u = 1 is u = 0).
  tessMeshVertex* a0 = v_[0];
  tessMeshVertex* a1 = v_[3];
  tessMeshVertex* m0 = region_->createVertex(Point(1, 1, 0), 0);
  tessMeshVertex* m1 = region_->createVertex(Point(1, 1, 1), 0);
  auto uvAt = [&](double u, double v) { return region_->createUVVertex({u, v}); };
  tessMeshVertexUV *u00 = uvAt(0, 0), *u01 = uvAt(0, 1), *uh0 = uvAt(0.5, 0), *uh1 = uvAt(0.5, 1);
  // The seam's vertices get a second pair of UV vertices, so the left quad sees a0 and a1 at u = 0
  // and the right quad sees them at u = 1.
  tessMeshVertexUV *u10 = uvAt(1, 0), *u11 = uvAt(1, 1);
  const tessMeshFaceRef left = region_->createQuad(a0, u00, m0, uh0, m1, uh1, a1, u01);
  const tessMeshFaceRef right = region_->createQuad(m0, uh0, a0, u10, a1, u11, m1, uh1);
  EXPECT_EQ(checkRegion(*region_), 2);
  tessMeshEdge* seam = left->edgeFrom(a1);  // a1 -> a0 at u = 0
  ASSERT_TRUE(seam->twin());
  EXPECT_TRUE(seam->isOnSeam());
  EXPECT_FALSE(left->edgeFrom(m0)->isOnSeam());

  // Counted before the call below adds the near-side UV vertex itself, so the expected growth is 2
  // and not 1.
  const std::size_t uvCount = region_->getVerticesUV().size();
  tessMeshVertex* mid = region_->createVertex(Point(0, 0, 0.5), 0);
  // The split reaches both sides, so each quad goes from 4 to 5 edges. The left one uses (0, 0.5);
  // the right one gets a new UV vertex at (1, 0.5), halfway between its own (1, 0) and (1, 1).
  const tessMeshEdgeRef after = region_->splitEdge(seam, mid, uvAt(0, 0.5));
  ASSERT_TRUE(after);
  EXPECT_EQ(region_->getVerticesUV().size(), uvCount + 2) << "ours and one for the far side";
  EXPECT_EQ(region_->getVerticesUV().back()->point(), Point2(1, 0.5));
  EXPECT_EQ(checkRegion(*region_), 2);
  EXPECT_EQ(left->getNumEdges(), 5);
  EXPECT_EQ(right->getNumEdges(), 5);
  EXPECT_TRUE(after->isOnSeam());

  // A (u, v) split of a plain edge leaves the UV list alone.
  const std::size_t before = region_->getVerticesUV().size();
  // This side runs from (0, 0) to (0.5, 0) in UV, so (0.25, 0) is its middle.
  ASSERT_TRUE(region_->splitNonSeamEdge(left->edgeFrom(a0), region_->createVertex(Point(), 0), 0.25, 0));
  EXPECT_EQ(region_->getVerticesUV().size(), before);
  EXPECT_EQ(checkRegion(*region_), 2);

  // Reversing turns the loops around, so links, start vertices, twins and vertex lists must change
  // together for the check to pass.
  region_->reverse();
  EXPECT_EQ(checkRegion(*region_), 2);
}

TEST_F(MeshRegionTest, QueriesAppendAndWorkspacesClear)
{
  const tessMeshFaceRef abp = face({0, 1, 2});
  const tessMeshFaceRef apq = face({0, 2, 3});
  ze::vector<tessMeshFace*> faces{nullptr};
  region_->getVertexFaces(v_[0], faces);
  EXPECT_EQ(faces, (ze::vector<tessMeshFace*>{nullptr, abp.get(), apq.get()})) << "appended, not cleared";
  faces.clear();
  // This form also asks where the faces have the vertex in UV. P is at (1, 1), so both are found;
  // (5, 5) matches neither, and the size stays 2.
  region_->getVertexFaces(v_[2], Point2(1, 1), faces, 1e-9);
  EXPECT_EQ(faces.size(), 2u);
  region_->getVertexFaces(v_[2], Point2(5, 5), faces, 1e-9);
  EXPECT_EQ(faces.size(), 2u);
  faces.clear();
  region_->getCommonFaces(v_[0], v_[2], faces);
  EXPECT_EQ(faces, (ze::vector<tessMeshFace*>{abp.get(), apq.get()}));

  region_->triangulationWorkSpace(false).indices.push_back(3);
  region_->regionWorkSpace(false).vertices.emplace_back(v_[0]);
  // The region workspace is a part of the triangulation workspace, so what goes in through one is
  // seen through the other. False keeps the contents; true clears them.
  EXPECT_EQ(region_->triangulationWorkSpace(false).region.vertices.size(), 1u);
  region_->regionWorkSpace(true);
  EXPECT_TRUE(region_->triangulationWorkSpace(false).region.vertices.empty());
  EXPECT_EQ(region_->triangulationWorkSpace(true).indices.size(), 0u);

  // A copy shares the elements and the counter.
  const tessMeshRegionRef copy(new tessMeshRegion(*region_));
  // This is the same face object, not a duplicate, so a change to a face made through the copy
  // shows in the first region too.
  EXPECT_EQ(copy->face(1), apq);
  EXPECT_EQ(copy->getEdgeCount(), region_->getEdgeCount());
}

TEST_F(MeshRegionTest, DumpWritesOneCurveBlockPerFace)
{
  face({0, 1, 2});
  face({0, 2, 3});
  // The temporary file is closed, and thereby deleted, when this pointer goes out of scope, also
  // if an expectation fails.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
  region_->dumpTesselation(file.get(), true);
  // A stream that was written to must be repositioned before it is read.
  std::rewind(file.get());
  std::string text;
  // The variable is an int so that EOF stays distinct from the character values.
  for (int c; (c = std::fgetc(file.get())) != EOF;) text += static_cast<char>(c);
  std::size_t blocks = 0;
  for (std::size_t at = text.find("type { \"curve\" }"); at != std::string::npos;
       at = text.find("type { \"curve\" }", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 2u);
  EXPECT_NE(text.find("    size { 4 }\n"), std::string::npos) << "closed outline of a triangle";

  // Regions in a mesh are shared.
  tessMesh mesh;
  // The mesh holds the region itself and not a copy. Being local, it lets go before teardown
  // counts the pools.
  mesh.addRegion(region_.get());
  EXPECT_EQ(mesh.region(0).get(), region_.get());
}

}  // namespace
