#include "platform/geomkit/topo_mesh.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zeGeom::TopoMesh;
using zeGeom::TopoMeshEdge;
using zeGeom::TopoMeshFace;
using zeGeom::TopoMeshVertex;
using zeLinear::Point;

std::vector<TopoMeshVertex*> corners(const TopoMeshFace* f)
{
  std::vector<TopoMeshVertex*> c;
  const TopoMeshEdge* e = f->edge();
  do {
    EXPECT_EQ(e->face(), f);
    EXPECT_EQ(e->next()->prev(), e);
    if (e->twin()) {
      EXPECT_EQ(e->twin()->twin(), e);
    }
    c.push_back(e->origin());
    e = e->next();
  } while (e != f->edge());
  return c;
}

// Every half-edge consistent with its face, twin and neighbours.
void expectConsistent(const TopoMesh& mesh)
{
  std::size_t faces = 0, edges = 0;
  for (const TopoMeshFace* f = mesh.firstFace(); f; f = f->next(), ++faces) edges += corners(f).size();
  EXPECT_EQ(faces, mesh.numFaces());
  EXPECT_EQ(edges, mesh.numEdges());
  for (const TopoMeshVertex* v = mesh.firstVertex(); v; v = v->next())
    if (v->edge()) {
      EXPECT_EQ(v->edge()->origin(), v);
    }
}

TEST(TopoMesh, SubdivideSwapDeleteKeepTheMeshConsistent)
{
  // A square of two triangles sharing a -> c (twinned by allocTriangle).
  TopoMesh mesh;
  TopoMeshVertex* a = mesh.allocVertex(Point(0, 0, 0));
  TopoMeshVertex* b = mesh.allocVertex(Point(4, 0, 0));
  TopoMeshVertex* c = mesh.allocVertex(Point(4, 4, 0));
  TopoMeshVertex* d = mesh.allocVertex(Point(0, 4, 0));
  TopoMeshFace* f = mesh.allocTriangle(a, b, c);
  mesh.allocTriangle(a, c, d);
  EXPECT_EQ(corners(f), (std::vector<TopoMeshVertex*>{a, b, c}));
  ASSERT_TRUE(TopoMesh::findEdge(a, c) && TopoMesh::findEdge(a, c)->twin());
  expectConsistent(mesh);

  // Swapping a -> c (in face a, c, d) joins the two corners opposite it,
  // from the twin's (b) to its own (d).
  TopoMeshEdge* ac = TopoMesh::findEdge(a, c);
  ASSERT_TRUE(mesh.swapEdge(ac));
  EXPECT_FALSE(TopoMesh::findEdge(a, c));
  EXPECT_EQ(ac->origin(), b);
  EXPECT_EQ(ac->next()->origin(), d);
  EXPECT_FALSE(mesh.swapEdge(TopoMesh::findEdge(a, b)));  // border edge
  expectConsistent(mesh);

  // One triangle into three, all turning the same way; the border fan of a
  // corner is listed whole.
  TopoMeshVertex* m = mesh.subdivideFace(ac->face(), Point(1, 2, 0));
  EXPECT_EQ(mesh.numFaces(), 4u);
  for (auto [v, fan] : {std::pair{m, 3}, std::pair{b, 3}, std::pair{a, 2}}) {
    int around = 0;
    for (zeGeom::TopoMeshEdgeVertexIterator it(v); !it.done(); it.next()) ++around;
    EXPECT_EQ(around, fan);
  }
  expectConsistent(mesh);

  // Deleting an inner edge merges two faces into a quadrilateral, which
  // subdivideFace(face, from, to) splits again.
  TopoMeshEdge* bm = TopoMesh::findEdge(b, m);
  TopoMeshFace* kept = bm->face();
  ASSERT_TRUE(mesh.deleteEdge(bm));
  EXPECT_EQ(kept->numVertices(), 4);
  EXPECT_EQ(mesh.numFaces(), 3u);
  expectConsistent(mesh);
  const auto quad = corners(kept);
  TopoMeshVertex *from = quad[0], *to = quad[2];
  TopoMeshEdge* h = mesh.subdivideFace(kept, from, to);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->origin(), from);
  EXPECT_EQ(h->next()->origin(), to);
  EXPECT_EQ(corners(h->face()), (std::vector<TopoMeshVertex*>{from, to, quad[3]}));
  EXPECT_EQ(corners(h->twin()->face()), (std::vector<TopoMeshVertex*>{to, from, quad[1]}));
  EXPECT_FALSE(mesh.subdivideFace(h->face(), from, to));  // adjacent corners
  expectConsistent(mesh);

  // Deleting a face leaves its neighbours on the border.
  mesh.deleteFace(h->twin()->face());
  EXPECT_EQ(mesh.numFaces(), 3u);
  EXPECT_FALSE(h->twin());
  expectConsistent(mesh);
}

}  // namespace
