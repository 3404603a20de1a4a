/*
 * Builds small faces, edges and vertices and checks what they report about themselves, from
 * angular order and loop validity to UV searches, seams, swaps and pool counts. Some tests wire
 * edges into loops by hand; others let the region's create calls link them. The fixture's region
 * holds the vertices, so tests keep plain pointers to them. Teardown drops the region and then
 * expects the pools at zero, so an element still referenced elsewhere makes the test fail.
 */
#include "tessellator/mesh_elements.h"
#include "tessellator/mesh_region.h"
#include "tessellator/tests/mesh_checks.h"

#include "platform/basekit/io_stream.h"
#include "platform/basekit/ostream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using namespace zeTess;
using zeLinear::Point;
using zeLinear::Point2;

class MeshElementsTest : public ::testing::Test {
protected:
  void TearDown() override
  {
    // References local to a test body are gone by now; the region's own must go before the count,
    // or its live elements would be reported as left over.
    region_.reset();
    tess_test::expectPoolsEmpty();
  }

  tessMeshVertex* vertex(double x, double y) { return region_->createVertex(Point(x, y, 0), 0); }
  tessMeshVertexUV* uv(double u, double v) { return region_->createUVVertex(Point2(u, v)); }

  tessMeshRegionRef region_{new tessMeshRegion};
};

// The directions are 0, 180 and 90 degrees, added in that order, so the sorted result 0, 2, 1
// cannot be mistaken for the order of insertion.
TEST_F(MeshElementsTest, EdgesLeaveAVertexInAngularOrder)
{
  tessMeshVertex* o = vertex(0, 0);
  tessMeshVertexUV* uo = uv(0, 0);
  const Point2 ends[] = {{1, 0}, {-1, 0}, {0, 1}};  // +u first, then -u, then +v
  ze::vector<tessMeshEdgeRef> edges;
  for (const Point2& p : ends) {
    edges.emplace_back(new tessMeshEdge(static_cast<int>(edges.size()), o, vertex(p.x, p.y), nullptr));
    edges.back()->setVertexUV(uo, uv(p.x, p.y));
    // With no face or region to link them, the edges are entered by hand. The vertex lists plain
    // pointers, while the vector of references keeps the edges alive.
    o->addEdge(edges.back().get());
  }
  ze::list<tessMeshEdge*> ccw;
  o->getEdgesCCW(ccw);
  EXPECT_EQ(ze::vector<tessMeshEdge*>(ccw.begin(), ccw.end()),
            (ze::vector<tessMeshEdge*>{edges[0].get(), edges[2].get(), edges[1].get()}));
  ze::vector<tessMeshEdge*> between;
  // Both ends are excluded: going counter-clockwise from 180 to 90 degrees passes just the edge at
  // 0. The next call, from 0 to 90, passes none and also shows that the output vector is emptied
  // first.
  o->getEdgesBetween(edges[1].get(), edges[2].get(), between);
  EXPECT_EQ(between, ze::vector<tessMeshEdge*>{edges[0].get()}) << "wraps from the end of the order";
  o->getEdgesBetween(edges[0].get(), edges[2].get(), between);
  EXPECT_TRUE(between.empty());
  EXPECT_EQ(o->edgeTo(edges[2]->endVert().get()), edges[2].get());
  EXPECT_EQ(o->edgeTo(edges[2]->endVert().get(), nullptr), nullptr) << "no UV vertex, no edge";
  EXPECT_EQ(o->edgeTo(edges[2]->endVert().get(), edges[2]->endVertUV().get()), edges[2].get());
  edges.clear();
  EXPECT_EQ(o->getNumEdges(), 0) << "destroyed edges leave the vertex's list";
}

// Loops built by hand from (vertex, uv) corners, each edge ending where the
// next starts unless a break is asked for.
TEST_F(MeshElementsTest, TriangleTestCountsVertexChanges)
{
  tessMeshVertex *a = vertex(0, 0), *b = vertex(1, 0), *p = vertex(0, 1);
  struct Case {
    const char* name;
    ze::vector<tessMeshVertex*> corners;
    int breakAt;  // an edge whose end is moved off the next start, -1 for none
    bool triangle, valid;
  };
  // The second case has four edges, a-b, b-b, b-p and p-a, but the vertex changes three times, so
  // it counts as a triangle. Two edges are no triangle yet still valid: validity asks for ends
  // that meet, not for a number of corners.
  const Case cases[] = {
      {"plain triangle", {a, b, p}, -1, true, true},
      {"zero-length edge allowed", {a, b, b, p}, -1, true, true},
      {"two edges", {a, b}, -1, false, true},
      {"quadrilateral", {a, b, p, vertex(-1, 1)}, -1, false, true},
      {"broken loop", {a, b, p}, 1, false, false},
  };
  for (const Case& c : cases) {
    tessMeshFaceRef face(new tessMeshFace(0));
    ze::vector<tessMeshEdgeRef> edges;
    const std::size_t n = c.corners.size();
    for (std::size_t i = 0; i < n; ++i)
      edges.emplace_back(new tessMeshEdge(static_cast<int>(i), c.corners[i], c.corners[(i + 1) % n], face.get()));
    // Links are set once the edges exist, since the last one's successor is the first; the modulo
    // closes the ring.
    for (std::size_t i = 0; i < n; ++i) {
      edges[i]->setNext(edges[(i + 1) % n].get());
      edges[(i + 1) % n]->setPrev(edges[i].get());
    }
    // Edge 1 ran from b to p and now ends at a, while edge 2 still starts at p. The next and prev
    // links stay whole, so the edge count is still three.
    if (c.breakAt >= 0) edges[static_cast<std::size_t>(c.breakAt)]->setEndVert(a);
    face->setEdge(edges[0].get());
    EXPECT_EQ(face->isFaceTriangle(), c.triangle) << c.name;
    EXPECT_EQ(face->isValid(), c.valid) << c.name;
    EXPECT_EQ(face->getNumEdges(), static_cast<int>(n)) << c.name;
  }

  // A face without edges answers -1 rather than 0 for its edge count and is valid. The vector
  // starts with one null entry to show that getEdges empties it.
  tessMeshFace empty(7);
  ze::vector<tessMeshEdgeRef> none{tessMeshEdgeRef()};
  empty.getEdges(none);
  EXPECT_EQ(empty.getNumEdges(), -1);
  EXPECT_TRUE(none.empty());
  empty.unlink();
  EXPECT_FALSE(empty.isFaceTriangle());
  EXPECT_TRUE(empty.isValid());
}

TEST_F(MeshElementsTest, DistinctPointsDropRepeatsAndTheClosingCopy)
{
  tessMeshVertex *a = vertex(0, 0), *b = vertex(1, 0), *p = vertex(0, 1);
  tessMeshVertexUV *ua = uv(0, 0), *ua2 = uv(0, 0), *ub = uv(1, 0), *up = uv(0, 1), *ua3 = uv(0, 0);
  // The loop runs a, a, b, p, a with a separate UV vertex at each corner. The first of a run is
  // kept, so ua stays and ua2 goes; the last a, with ua3, falls away because it meets the first.
  const tessMeshFaceRef face = region_->createFace({a, a, b, p, a}, {ua, ua2, ub, up, ua3});
  ze::vector<tessMeshVertexRef> vertices;
  ze::vector<tessMeshVertexUVRef> uvs;
  ze::vector<tessMeshVertexNormalRef> normals;
  face->getDistinctPoints(vertices, uvs, normals);
  EXPECT_EQ(vertices, (ze::vector<tessMeshVertexRef>{a, b, p}));
  EXPECT_EQ(uvs, (ze::vector<tessMeshVertexUVRef>{ua, ub, up}));
  EXPECT_EQ(normals.size(), 3u);
  ze::vector<Point> points;
  face->getPoints(points);
  EXPECT_EQ(points, (ze::vector<Point>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  CurveData data;
  // Unlike the calls above, the line keeps repeats: five corners and the first again give six
  // points, the last with parameter 5.
  face->getUVPointsAsLine(data);
  ASSERT_EQ(data.lineStrips[0]->vertices.size(), 6u) << "closed by the first point again";
  EXPECT_EQ(data.lineStrips[0]->vertices[5].parameter, 5.0);
}

TEST_F(MeshElementsTest, RectanglesCornersAndClassification)
{
  tessMeshVertex *a = vertex(0, 0), *b = vertex(2, 0), *c = vertex(2, 1), *d = vertex(0, 1);
  // UV corners need not follow the positions. The third is off the line v = 0 by 1e-7, inside the
  // tolerance of 1e-6, which is why the minimum of v is compared loosely and the other limits
  // exactly.
  const tessMeshFaceRef quad = region_->createQuad(a, uv(2, 1), b, uv(0, 1), c, uv(0, 0.0000001), d, uv(2, 0));
  zeLinear::Range1d u, v;
  ASSERT_TRUE(quad->isUVRectangle(u, v, 1e-6));
  EXPECT_EQ(u.getMin(), 0);
  EXPECT_EQ(u.getMax(), 2);
  EXPECT_NEAR(v.getMin(), 0, 1e-6);
  EXPECT_EQ(v.getMax(), 1);
  EXPECT_TRUE(quad->isPointInRectangularFace({1, 0.5}, 1e-6));
  zeGeom::pointPolygonRelation relation;
  quad->pointClassifyWrtFace({2, 0.5}, relation, 1e-6);
  EXPECT_EQ(relation, zeGeom::onPolygonBoundary);
  quad->pointClassifyWrtFace({3, 0.5}, relation, 1e-6);
  EXPECT_EQ(relation, zeGeom::outsidePolygon);
  const tessMeshFaceRef triangle = region_->createTriangle(a, uv(0, 0), b, uv(1, 0), c, uv(0, 1));
  EXPECT_FALSE(triangle->isUVRectangle(u, v, 1e-6));
  // The sides of this outline are parallel to the axes, but the vertical ones lie at u = 1, 2 and
  // 0, and a rectangle has just two such values.
  const tessMeshFaceRef three = region_->createFace({a, b, c, d, vertex(5, 5), vertex(6, 6)},
                                                    {uv(0, 0), uv(1, 0), uv(1, 1), uv(2, 1), uv(2, 2), uv(0, 2)});
  EXPECT_FALSE(three->isUVRectangle(u, v, 1e-6)) << "three u values on vertical edges";

  tessMeshVertexRef ll, lr, ur, ul;
  const tessMeshFaceRef square = region_->createQuad(a, uv(0, 0), b, uv(1, 0), c, uv(1, 1), d, uv(0, 1));
  square->getUVCorners(u, v, ll, lr, ur, ul, 1e-6);
  EXPECT_EQ(ll.get(), a);
  EXPECT_EQ(lr.get(), b);
  EXPECT_EQ(ur.get(), c);
  EXPECT_EQ(ul.get(), d);
  zeLinear::Vector n;
  // The right-hand rule would give +z for these corners; faceNormal has the opposite sign, which
  // callers must allow for.
  ASSERT_TRUE(square->faceNormal(n));
  EXPECT_LT(n.z, 0) << "counter-clockwise from +z points to -z";
}

TEST_F(MeshElementsTest, SeamsAndSwaps)
{
  // Two triangles sharing A-B; the second also as a seam copy with its own UVs.
  tessMeshVertex *a = vertex(0, 0), *b = vertex(1, 0), *p = vertex(0, 1), *q = vertex(1, -1);
  tessMeshVertexUV *ua = uv(0, 0), *ub = uv(1, 0);
  const tessMeshFaceRef f = region_->createTriangle(a, ua, b, ub, p, uv(0, 1));
  const tessMeshFaceRef g = region_->createTriangle(b, ub, a, ua, q, uv(1, -1));
  tessMeshEdge* ab = f->edgeFrom(a);
  ASSERT_TRUE(ab->twin());
  EXPECT_FALSE(ab->isOnSeam());
  EXPECT_FALSE(f->edgeFrom(b)->isOnSeam()) << "no twin, no seam";
  // The twin runs from B to A, so B's UV vertex comes first. The positions are unchanged:
  // different UV vertices on the two sides are enough to make a seam. The shared pair is put back
  // before the swap.
  ab->twin()->setVertexUV(uv(1, 5), uv(0, 5));
  EXPECT_TRUE(ab->isOnSeam());
  ab->twin()->setVertexUV(ub, ua);

  // A swap between a triangle and a quadrilateral changes nothing.
  tessMeshVertex* r = vertex(0.5, -2);
  // Its side p-b runs against the triangle's b-p, so the edge from b has a quadrilateral on its
  // far side.
  const tessMeshFaceRef h = region_->createQuad(p, uv(0, 1), b, ub, vertex(2, 2), uv(2, 2), r, uv(0.5, -2));
  (void)h;
  EXPECT_FALSE(f->swapEdge(f->edgeFrom(b)));
  // The two triangles form the outline A, Q, B, P, and the swap replaces its diagonal A-B by Q-P.
  // The edge object is reused, so the pointer stays good but has new ends.
  ASSERT_TRUE(f->swapEdge(ab));
  EXPECT_EQ(ab->startVert().get(), q);
  EXPECT_EQ(ab->endVert().get(), p);
  EXPECT_TRUE(f->isFaceTriangle() && g->isFaceTriangle());
  EXPECT_TRUE(f->isFaceValid() && g->isFaceValid());
  tess_test::checkRegion(*region_);
}

TEST_F(MeshElementsTest, SearchesCrossingsAndPrinting)
{
  tessMeshVertex *a = vertex(0, 0), *b = vertex(2, 0), *c = vertex(2, 2), *d = vertex(0, 2);
  tessMeshVertexUV *ua = uv(0, 0), *ub = uv(2, 0), *uc = uv(2, 2), *ud = uv(0, 2);
  const tessMeshFaceRef square = region_->createFace({a, b, c, d}, {ua, ub, uc, ud});

  // A segment through corner B and across the left side.
  ze::vector<Point2> points;
  ze::vector<double> params;
  ze::vector<tessMeshEdgeRef> edges;
  ze::vector<bool> atVertex;
  // The line is y = 1 - x / 2. It meets B at x = 2, two thirds of the way along, and the left side
  // at x = 0, one third along. Results follow the order of the face's edges, not the segment, so
  // 2/3 comes before 1/3.
  ASSERT_EQ(square->findIntersections({-2, 2}, {4, -1}, points, params, edges, atVertex), 3);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(points[i], Point2(2, 0)) << "snapped to the corner, met from both of its edges";
    EXPECT_TRUE(atVertex[i]);
    EXPECT_EQ(edges[i]->startVertUV().get(), ub) << "a point at an edge's end belongs to the next edge";
    EXPECT_NEAR(params[i], 2.0 / 3, 1e-12);
  }
  EXPECT_NEAR(points[2].y, 1, 1e-12);
  EXPECT_FALSE(atVertex[2]);
  EXPECT_EQ(edges[2]->startVert().get(), d);
  EXPECT_NEAR(params[2], 1.0 / 3, 1e-12);

  const tessMeshFaceRef repeated = region_->createFace({a, b, b, c, d}, {ua, ub, uv(2, 0), uc, ud});
  EXPECT_EQ(repeated->countUniqueVerticesBetween(a, c), 3) << "the repeated B counts once";
  // (1, 0) is the middle of the side from a to b: findEdge accepts a point along an edge, while
  // findVertex needs a corner.
  EXPECT_EQ(square->findEdge(1, 0, 1e-9)->startVert().get(), a);
  EXPECT_EQ(square->findVertex(2, 2, 1e-9).get(), c);
  EXPECT_FALSE(square->findVertex(1, 1, 1e-9));
  EXPECT_EQ(square->nextVertex(c), d);
  EXPECT_TRUE(square->hasEdge(square->edgeFrom(a)));
  tessMeshVertexNormal* up = region_->createVertexNormal({0, 0, 1});
  // The corner is looked up by its UV position, and the normal goes on both edges that meet there.
  // With no corner at (1, 1), the last call returns false.
  ASSERT_TRUE(square->setEdgeVertexNormal(2, 2, up));
  EXPECT_EQ(square->edgeFrom(c)->startVertNormal().get(), up);
  EXPECT_EQ(square->edgeTo(c)->endVertNormal().get(), up);
  EXPECT_FALSE(square->setEdgeVertexNormal(1, 1, up));

  zeOS::MemoryIOStream captured;
  captured.openForWrite();
  // The output object outlives this test, so it is pointed away from the local stream again before
  // that stream goes out of scope.
  zeOS::appOutput().attach(&captured);
  square->printUVPoints();
  zeOS::appOutput().open("-", false);
  std::string text;
  for (const auto& block : captured.blocks()) text.append(block.begin(), block.end());
  // The 55 characters are 8 for the face line, 45 for point 0 with 18 decimals in each coordinate,
  // and 2 for the start of the next line.
  EXPECT_EQ(text.substr(0, 55), "face #0\n0: 0.000000000000000000 0.000000000000000000\n1:");
}

struct LargerEdge : tessMeshEdge {
  LargerEdge() : tessMeshEdge(0) {}
  double extra[4] = {};
};

TEST_F(MeshElementsTest, PoolsCountExactlyAcrossThreads)
{
  auto work = [] {
    ze::vector<tessMeshVertexRef> held;
    for (int round = 0; round < 3000; ++round) {
      // Two pushes, then one pop: the list grows by one every three rounds, and pop_back never
      // meets an empty list. Each thread ends with 1000 vertices, released when the lambda
      // returns, so the joins must come before the count.
      if (round % 3 == 2)
        held.pop_back();
      else
        held.emplace_back(new tessMeshVertex(round, Point(), 0));
      tessMeshVertexUVRef uv(new tessMeshVertexUV(0, 0));
    }
  };
  ze::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  EXPECT_EQ(tessMeshVertex::numAllocated(), 0u);

  // Objects of another size come from the general heap.
  const std::size_t before = tessMeshEdge::numAllocated();
  tessMeshEdgeRef larger(new LargerEdge);
  EXPECT_EQ(tessMeshEdge::numAllocated(), before);
  larger.reset();
}

}  // namespace
