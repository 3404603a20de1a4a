/*
 * Checks how remove_inner_patches joins the borders left after patches are deleted, using tiny
 * hand-made meshes instead of the full chain. classify stands in for the earlier stages by writing
 * the two vertex properties that the stitching reads: the vertex type and the record it belongs
 * to. Border vertices naming the same record are copies of one point and get merged, a loop vertex
 * shared by separate fans is split, and triangles that no longer fit are counted and reported. The
 * last test covers edge_curve, which picks the curve that a mesh edge lies on.
 */
#include "kerfwork/intersect/patches.h"
#include "kerfwork/intersect/remove_inner_patches.h"
#include "kerfwork/levelset/tests/shapes.h"

namespace kerfwork {
namespace {

using VH = mesh_t::VertexHandle;
using FH = mesh_t::FaceHandle;

// Types and records per vertex, as the chain leaves them.
void classify(mesh_t& mesh, const std::vector<std::pair<VertexType, int>>& per_vertex)
{
  OpenMesh::VPropHandleT<VertexType> type;
  OpenMesh::VPropHandleT<int> owner;
  mesh.add_property(type, "vertex type");
  mesh.add_property(owner, "intersection");
  // Entry i describes vertex i, so a caller lists one pair per vertex in the order of the points;
  // -1 stands for no record.
  for (std::size_t i = 0; i < per_vertex.size(); ++i) {
    mesh.property(type, VH(int(i))) = per_vertex[i].first;
    mesh.property(owner, VH(int(i))) = per_vertex[i].second;
  }
}

TEST(Stitching, LoopVertexWithTwoFansGetsASecondVertex)
{
  // Two triangles that meet only at the loop vertex 0.
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0.5}, {0, -1, 0.5}}, {{0, 1, 2}, {0, 3, 4}});
  classify(mesh, {{Loop, 5}, {Boring, -1}, {Boring, -1}, {Boring, -1}, {Boring, -1}});
  // Where either fan's new vertex would go.
  std::vector<vec_t<3>> expected;
  for (FH f : mesh.faces()) {
    const triangle_t t = face_triangle(mesh, f);
    // The offset is a thousandth of the first edge, along the face normal. The first triangle has
    // a unit edge and normal (0, 0, 1), so its vertex would go to (0, 0, 0.001).
    expected.push_back(0.001 * length(t[0] - t[1]) * normalized(cross(t[0] - t[1], t[0] - t[2])));
  }
  EXPECT_EQ(remove_inner_patches(mesh), 0);
  EXPECT_EQ(mesh.n_vertices(), 6u);
  EXPECT_EQ(mesh.n_faces(), 2u);
  int moved = 0;
  for (VH v : mesh.vertices()) {
    const vec_t<3> p = vertex_point(mesh, v);
    const bool near_origin = length(p) < 0.01;
    // One fan keeps the old vertex exactly at the origin, so a nonzero distance singles out the
    // new one. Either fan may be the one that moves, hence the two accepted positions.
    if (near_origin && length(p) > 0) {
      ++moved;
      EXPECT_TRUE(length(p - expected[0]) < 1e-15 || length(p - expected[1]) < 1e-15) << p;
    }
  }
  EXPECT_EQ(moved, 1);
  for (VH v : mesh.vertices())
    EXPECT_TRUE(mesh.is_manifold(v));
}

TEST(Stitching, SingleBorderCopyIsReAddedUnchanged)
{
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  classify(mesh, {{IFace, 0}, {Boring, -1}, {Boring, -1}});
  const auto before = face_vertices(mesh, FH(0));
  EXPECT_EQ(remove_inner_patches(mesh), 0);
  ASSERT_EQ(mesh.n_faces(), 1u);
  EXPECT_EQ(mesh.n_vertices(), 3u);
  const auto after = face_vertices(mesh, FH(0));
  bool same = false;
  // Re-adding a face may start at another corner but must not reverse it, so the three rotations
  // are accepted and the mirrored orders are not.
  for (int r = 0; r < 3; ++r)
    same = same || (after[0] == before[r] && after[1] == before[(r + 1) % 3] && after[2] == before[(r + 2) % 3]);
  EXPECT_TRUE(same);
}

TEST(Stitching, BorderCopiesOfOnePointMerge)
{
  // Two triangles whose corners 1 and 3 are copies of record 0, side by side
  // along the edge 0-1 / 2-3: merging makes them share an edge.
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}},
                                {{0, 1, 4}, {3, 2, 5}});
  classify(mesh, {{IFace, 1}, {IFace, 0}, {IEdge, 1}, {IEdge, 0}, {Boring, -1}, {Boring, -1}});
  EXPECT_EQ(remove_inner_patches(mesh), 0);
  // Vertices 0 and 2 share record 1, and 1 and 3 share record 0, so six vertices become four. The
  // second triangle runs along the merged edge from 1 to 0, against the first, as two faces on one
  // edge must.
  EXPECT_EQ(mesh.n_vertices(), 4u);
  EXPECT_EQ(mesh.n_faces(), 2u);
  EXPECT_EQ(face_components(mesh).size(), 1u);
}

TEST(Stitching, RefusedTriangleGoesOnYellowVerticesAndIsReported)
{
  // Three triangles whose edges 0-1, 3-2 and 6-7 are copies of one curve
  // piece: merged, a third face on one edge is refused.
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0},
                                 {0, 0, 0}, {1, 0, 0}, {0.5, 0, 1}},
                                {{0, 1, 4}, {3, 2, 5}, {6, 7, 8}});
  classify(mesh, {{IFace, 1}, {IFace, 0}, {IEdge, 1}, {IEdge, 0}, {Boring, -1}, {Boring, -1}, {IFace, 1},
                  {IFace, 0}, {Boring, -1}});
  testing::internal::CaptureStderr();
  // The first two triangles use up both directions of the merged edge, so the third finds no free
  // side; the return value counts it.
  EXPECT_EQ(remove_inner_patches(mesh), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("1 triangles did not fit"), std::string::npos) << err;
  ASSERT_TRUE(mesh.has_vertex_colors());
  // The refused triangle is kept on three vertices of its own, so no face is lost and exactly
  // those three are yellow.
  EXPECT_EQ(mesh.n_faces(), 3u);
  int yellow = 0;
  for (VH v : mesh.vertices())
    yellow += mesh.color(v) == mesh_t::Color(255, 255, 0);
  EXPECT_EQ(yellow, 3);
}

TEST(Stitching, EdgeCurveTable)
{
  mesh_t mesh;
  std::vector<VH> v;
  for (int i = 0; i < 6; ++i)
    v.push_back(mesh.add_vertex({double(i), 0, 0}));
  OpenMesh::VPropHandleT<int> owner;
  mesh.add_property(owner, "intersection");
  for (int i = 0; i < 6; ++i)
    mesh.property(owner, v[i]) = i;
  // The loop above gave vertex 5 the index 5, but the records end at 4; -1 makes it a vertex
  // without a record.
  mesh.property(owner, v[5]) = -1;
  intersections_t r(5);
  r[0].kind = 0;
  r[0].loops = {5, 3};
  r[1].kind = 1;
  r[1].loops = {1, 2};
  r[2].kind = 2;
  r[2].loops = {1, 2, 9};
  r[3].kind = 1;
  r[3].loops = {2, 7};
  r[4].kind = 1;
  r[4].loops = {1, 2};
  r[0].neighbours = {1};
  r[1].neighbours = {0, 2, 4};
  r[2].neighbours = {1, 3};
  r[3].neighbours = {2};
  r[4].neighbours = {1};
  // The curve coming from record 1 passes through record 2 to record 3, and back the same way.
  r[2].through = {{1, 3}, {3, 1}};
  struct row {
    int u, w, curve;
  };
  // 0-1 gives 3 in both directions, a curve found only in record 0's list. 0-2 are not neighbours
  // and 5 has no record, so both give -1. Records 1 and 2 share curves 1 and 2, but the way
  // through 2 leads to record 3, which has only 2 of them. 1-4 share both curves and nothing
  // decides further, so the result is 1.
  for (const row& x : {row{0, 1, 3}, row{1, 0, 3}, row{0, 2, -1}, row{0, 5, -1}, row{1, 2, 2}, row{1, 4, 1}})
    EXPECT_EQ(edge_curve(mesh, r, v[x.u], v[x.w]), x.curve) << x.u << "-" << x.w;
}

}  // namespace
}  // namespace kerfwork
