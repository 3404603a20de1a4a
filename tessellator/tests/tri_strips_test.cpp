/*
 * Checks how a tessellated region is turned into triangle strips, fans and face outlines. The
 * fixture fills region_ with corners and faces, a builder or converter writes a CompactMesh, and
 * the triangles read back from the mesh are compared with those of the region. The comparison
 * works on positions and winding, so it does not depend on how the triangles are split into strips
 * or in which order they come. Exact strip lengths are checked separately where they matter. The
 * last tests cover the outline and UV rectangle functions, which do not go through the strip
 * builder's interface.
 */
#include "tessellator/tri_strips.h"

#include "tessellator/planar_predicates.h"
#include "tessellator/tests/mesh_checks.h"

#include "platform/geomkit/compact_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace {

using namespace zeTess;
using zeGeom::CompactMesh;
using zeLinear::Point;
using zeLinear::Point2;
using Corner = std::array<float, 3>;
using Triangle = std::array<Corner, 3>;

// A triangle as its three positions, turned to start at the smallest.
Triangle canonical(Triangle t)
{
  // Rotating keeps the cyclic order, so a winding error still shows: (b, c, a) becomes (a, b, c),
  // but (a, c, b) stays as it is and compares unequal.
  std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
  return t;
}

Corner corner(const zeLinear::PointFlt& p) { return {p.x, p.y, p.z}; }
// Region points are rounded to single precision like the mesh positions, so the two can be
// compared exactly.
Corner corner(const Point& p) { return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}; }

// A multiset counts repeats, so a triangle emitted twice fails the comparison just as a missing
// one does.
std::multiset<Triangle> meshTriangles(const CompactMesh& mesh)
{
  std::multiset<Triangle> out;
  for (int i = 0; i < mesh.numTriangles(); ++i) {
    const zeGeom::MeshTri& t = mesh.getTriangle(i);
    out.insert(canonical({corner(mesh.getVertices()[t[0]]), corner(mesh.getVertices()[t[1]]),
                          corner(mesh.getVertices()[t[2]])}));
  }
  return out;
}

std::multiset<Triangle> faceTriangles(const tessMeshRegion& region)
{
  std::multiset<Triangle> out;
  for (const auto& f : region.getFaces()) {
    // Only valid three-edged faces that are in the region count here. Tests with quads have to
    // write out their expected triangles by hand.
    if (!f->isIn() || !f->isValid() || f->getNumEdges() != 3) continue;
    const tessMeshEdge* e = f->firstEdge().get();
    out.insert(canonical({corner(e->startVert()->point()), corner(e->endVert()->point()),
                          corner(e->next()->endVert()->point())}));
  }
  return out;
}

class TriStripTest : public tess_test::RegionFixture {
protected:
  // A band of 2 * squares triangles along x.
  void band(int squares)
  {
    // Column i holds vertex 2i at y = 0 and 2i + 1 at y = 1; n squares need n + 1 columns.
    std::vector<Point> p;
    for (int i = 0; i <= squares; ++i) p.emplace_back(i, 0, 0), p.emplace_back(i, 1, 0);
    corners(p);
    for (int i = 0; i < squares; ++i) {
      // Both triangles run counter-clockwise and share the diagonal from 2i to 2i + 3. For i = 0
      // they are (0, 2, 3) and (0, 3, 1).
      face({2 * i, 2 * i + 2, 2 * i + 3});
      face({2 * i, 2 * i + 3, 2 * i + 1});
    }
  }
  CompactMesh build()
  {
    CompactMesh mesh;
    tessTriStripBuilder builder;
    builder.build(region_.get(), &mesh);
    return mesh;
  }
  // Looks at x and y only, so it suits meshes that face up along z. A triangle of zero area fails
  // as well.
  static void expectCounterClockwise(const CompactMesh& mesh)
  {
    for (int i = 0; i < mesh.numTriangles(); ++i) {
      const zeGeom::MeshTri& t = mesh.getTriangle(i);
      const auto* p = mesh.getVertices();
      const Point2 a(p[t[0]].x, p[t[0]].y), b(p[t[1]].x, p[t[1]].y), c(p[t[2]].x, p[t[2]].y);
      EXPECT_GT(area2d(a, b, c), 0) << "triangle " << i;
    }
  }

};

TEST_F(TriStripTest, OneTriangleIsOneStripOfThree)
{
  corners({{0, 0, 0}, {1, 0, 0}, {0, 1, 2}});
  face({0, 1, 2});
  const CompactMesh mesh = build();
  EXPECT_EQ(mesh.getTriStrips().lengths, (ze::vector<int>{3}));
  EXPECT_EQ(mesh.getTriStrips().indices, (ze::vector<int>{0, 1, 2}));
  ASSERT_EQ(mesh.numVertices(), 3);
  EXPECT_EQ(mesh.getVertices()[2], zeLinear::PointFlt(0, 1, 2));
  // The UV of a corner is its x and y, so the z of 2 shows up in the position alone.
  EXPECT_EQ(mesh.getUVs()[2], zeLinear::Point2Flt(0, 1));
  EXPECT_EQ(mesh.getNormals()[2], zeGeom::NormalFlt());
  EXPECT_EQ(meshTriangles(mesh), faceTriangles(*region_));
}

TEST_F(TriStripTest, LongBandIsCoveredByBoundedStrips)
{
  for (int squares : {1, 2, 7, 15, 40}) {
    // Each size needs an empty region, because band() numbers its corners from 0.
    fresh();
    band(squares);
    const CompactMesh mesh = build();
    const auto& strips = mesh.getTriStrips();
    for (int length : strips.lengths) {
      // A strip of n vertices holds n - 2 triangles, so the cap of 16 means at most 14 triangles
      // per strip.
      EXPECT_LE(length, 16);
      EXPECT_GE(length, 3);
    }
    if (squares == 15) {
      EXPECT_EQ(strips.lengths, (ze::vector<int>{16, 16, 4}));  // 30 triangles: 14 + 14 + 2
    }
    EXPECT_EQ(mesh.numVertices(), 2 * squares + 2);            // every vertex shared
    EXPECT_EQ(meshTriangles(mesh), faceTriangles(*region_)) << squares;
    expectCounterClockwise(mesh);
  }
}

TEST_F(TriStripTest, SeamsAndNormalChangesEndStrips)
{
  // Two triangles over the edge (1, 2): first with their own UV vertices on
  // each side of it, then sharing UVs but with different normal objects.
  corners({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  // These repeat the UV values of corners 1 and 2 in separate objects. Strips have to end at the
  // edge because the objects differ, even though the coordinates agree.
  tessMeshVertexUV* seam1 = region_->createUVVertex(Point2(1, 0));
  tessMeshVertexUV* seam2 = region_->createUVVertex(Point2(0, 1));
  face({0, 1, 2});
  region_->createFace({v_[1], v_[3], v_[2]}, {seam1, uv_[3], seam2});
  CompactMesh mesh = build();
  EXPECT_EQ(mesh.getTriStrips().lengths, (ze::vector<int>{3, 3}));
  EXPECT_EQ(mesh.numVertices(), 6);  // the shared corners twice
  EXPECT_EQ(meshTriangles(mesh), faceTriangles(*region_));

  fresh();
  corners({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  tessMeshVertexNormal* up = region_->createVertexNormal({0, 0, 1});
  tessMeshVertexNormal* tilted = region_->createVertexNormal({0, 1, 1});
  region_->createFace({v_[0], v_[1], v_[2]}, {uv_[0], uv_[1], uv_[2]}, {up, up, up});
  // Only corner 1 differs from the first face; corner 2 uses the same normal object. A mismatch at
  // one end of the shared edge is enough to end the strip.
  region_->createFace({v_[1], v_[3], v_[2]}, {uv_[1], uv_[3], uv_[2]}, {tilted, up, up});
  mesh = build();
  EXPECT_EQ(mesh.getTriStrips().lengths, (ze::vector<int>{3, 3}));
  EXPECT_EQ(meshTriangles(mesh), faceTriangles(*region_));
  // With the same normal objects on both sides the two make one strip.
  fresh();
  corners({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  up = region_->createVertexNormal({0, 0, 1});
  region_->createFace({v_[0], v_[1], v_[2]}, {uv_[0], uv_[1], uv_[2]}, {up, up, up});
  region_->createFace({v_[1], v_[3], v_[2]}, {uv_[1], uv_[3], uv_[2]}, {up, up, up});
  mesh = build();
  // Two triangles over one shared edge need 2 + 2 = 4 strip vertices.
  EXPECT_EQ(mesh.getTriStrips().lengths, (ze::vector<int>{4}));
  EXPECT_EQ(mesh.getNormals()[0], zeGeom::NormalFlt(0, 0, 1));
  expectCounterClockwise(mesh);
}

TEST_F(TriStripTest, DegenerateQuadsGiveLooseTrianglesAfterTheStrips)
{
  // Face 0: quad A, B, B, C with a zero-length edge at B; face 1: a plain
  // quad (dropped); face 2: a triangle; face 3: a triangle not in the region.
  corners({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}, {5, 0, 0}, {6, 0, 0},
           {5, 1, 0}, {7, 0, 0}, {8, 0, 0}, {7, 1, 0}});
  face({0, 1, 1, 2});
  face({3, 4, 5, 6});
  face({7, 8, 9});
  face({10, 11, 12})->setIsIn(false);
  const CompactMesh mesh = build();
  EXPECT_EQ(mesh.getTriStrips().lengths, (ze::vector<int>{3, 3}));
  // Written out because faceTriangles() skips the four-edged face 0, which without its zero-length
  // edge is the triangle A, B, C.
  std::multiset<Triangle> expected = {canonical({corner(Point(5, 0, 0)), corner(Point(6, 0, 0)), corner(Point(5, 1, 0))}),
                                      canonical({corner(Point(0, 0, 0)), corner(Point(2, 0, 0)), corner(Point(0, 2, 0))})};
  EXPECT_EQ(meshTriangles(mesh), expected);
  // The strip of face 2 comes first, the loose triangle of face 0 last.
  EXPECT_EQ(mesh.getVertices()[mesh.getTriStrips().indices[0]], zeLinear::PointFlt(5, 0, 0));
  // The first strip takes indices 0 to 2, so index 3 starts the second.
  EXPECT_EQ(mesh.getVertices()[mesh.getTriStrips().indices[3]], zeLinear::PointFlt(0, 0, 0));
  expectCounterClockwise(mesh);
}

TEST_F(TriStripTest, BuilderIsReusedAcrossRegions)
{
  band(3);
  CompactMesh first, second;
  tessTriStripBuilder builder;
  builder.build(region_.get(), &first);
  // Repeats the build with the same builder and region. Equal results show that the first run
  // leaves nothing behind, in either of them, that changes the second.
  builder.build(region_.get(), &second);
  EXPECT_EQ(first.getTriStrips(), second.getTriStrips());
  EXPECT_EQ(first.numVertices(), second.numVertices());
}

TEST_F(TriStripTest, ConverterWithUVPositionsAndFans)
{
  // The z values 5 to 7 are nonzero so that a z of 0 below can only come from using the UVs as
  // positions.
  corners({{0, 0, 5}, {1, 0, 6}, {0, 1, 7}});
  const tessMeshFaceRef f = face({0, 1, 2});
  CompactMesh mesh;
  TessToCompactConverter converter;
  converter.useUV(true);
  converter.init(region_.get(), &mesh);
  const tessMeshEdge* e = f->firstEdge().get();
  // The fan is given as edges, and the three consecutive edges of the triangle stand for its three
  // corners.
  converter.newTriFan({e->prev().get(), e, e->next().get()});
  converter.generate();
  ASSERT_EQ(mesh.numVertices(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(mesh.getVertices()[k].z, 0.0f);
    EXPECT_EQ(mesh.getVertices()[k].x, mesh.getUVs()[k].x);
    EXPECT_EQ(mesh.getVertices()[k].y, mesh.getUVs()[k].y);
  }
  EXPECT_EQ(mesh.getTriFans().lengths, (ze::vector<int>{3}));
  EXPECT_EQ(mesh.numTriangles(), 1);
  expectCounterClockwise(mesh);
}

TEST_F(TriStripTest, FaceOutlines)
{
  corners({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
  face({0, 1, 2});
  face({1, 3, 2})->setIsIn(false);
  CurveData data;
  // Strips follow the order of the given face list, so face 0 is strip 1. Face 1 gets an outline
  // although it is not in, since it is named explicitly.
  tessFacesToData(region_, {1, 0}, data, false);
  ASSERT_EQ(data.lineStrips.size(), 2u);
  const auto& outline = data.lineStrips[1]->vertices;
  ASSERT_EQ(outline.size(), 4u);
  // The outline opens with the point that also closes it, carrying the edge count 3 as parameter.
  // After it comes the end point of each edge k with parameter k, so outline[1] is the end of edge
  // 0, corner 1.
  EXPECT_EQ(outline[0].parameter, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(outline[static_cast<std::size_t>(k) + 1].parameter, k);
  EXPECT_EQ(outline.front().position, outline.back().position);
  EXPECT_EQ(outline[1].position, zeLinear::PointFlt(1, 0, 1));

  CurveData visible;
  tessRegionToData(region_, visible, true);
  ASSERT_EQ(visible.lineStrips.size(), 1u);  // the face that is not in is left out
  // With the flag set the positions come from the UVs, so z is 0 here and not 1 as in the outline
  // above.
  EXPECT_EQ(visible.lineStrips[0]->vertices[1].position, zeLinear::PointFlt(1, 0, 0));
}

TEST_F(TriStripTest, RectanglesAndTrianglesInUV)
{
  corners({{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}, {2, 0, 3}, {2, 1, 3}, {3, 0, 3}, {3, 1, 3}});
  face({0, 1, 2, 3});
  face({1, 4, 4, 5, 2});      // a rectangle with a zero-length edge
  face({4, 6, 7, 5, 5});      // a rectangle, one degenerate edge
  face({6, 7, 5});            // not in
  region_->face(3)->setIsIn(false);
  CompactMesh mesh;
  tessRegionUVRectanglesToData(region_.get(), &mesh, true);
  // Each rectangle becomes a strip of four vertices, or two triangles, whatever zero-length edges
  // its face has; the face that is not in adds none.
  EXPECT_EQ(mesh.getTriStrips().lengths, (ze::vector<int>{4, 4, 4}));
  EXPECT_EQ(mesh.numTriangles(), 6);
  double area = 0;
  for (int i = 0; i < mesh.numTriangles(); ++i) {
    const zeGeom::MeshTri& t = mesh.getTriangle(i);
    const auto* p = mesh.getVertices();
    area += area2d({p[t[0]].x, p[t[0]].y}, {p[t[1]].x, p[t[1]].y}, {p[t[2]].x, p[t[2]].y});
  }
  // Three unit squares. The sum is signed, so a flipped triangle would lower it.
  EXPECT_NEAR(area, 3, 1e-6);
  expectCounterClockwise(mesh);
}

}  // namespace
