#include "kerfwork/intersect/crossing_points.h"
#include "kerfwork/intersect/find_intersections.h"
#include "kerfwork/intersect/retriangulate_face.h"
#include "kerfwork/intersect/tests/record_checks.h"
#include "kerfwork/levelset/tests/shapes.h"

#include <algorithm>

namespace kerfwork {
namespace {

using VH = mesh_t::VertexHandle;
using FH = mesh_t::FaceHandle;

// Face 0 lies flat; face 1 (in the plane y = 0.1) and, unless left out,
// face 2 (in x = 0.5) stand through it, so inside face 0 their two curve
// pieces cross at (0.5, 0.1, 0).
struct pierced_face_t {
  mesh_t mesh;
  intersections_t records;
  intersection_properties_t props;
  std::size_t crossings = 0;

  // The state the insertion stage gives a face: records found, their two
  // vertices made, "vertex type" filled.
  explicit pierced_face_t(bool with_face_2 = true)
  {
    std::vector<test::tri_indices_t> faces = {{0, 1, 2}, {3, 4, 5}};
    if (with_face_2)
      faces.push_back({6, 7, 8});
    mesh = test::make_mesh({{-1, -1, 0}, {2, -1, 0}, {-1, 2, 0},
                            {0.2, 0.1, -1}, {0.8, 0.1, -1}, {0.5, 0.1, 1},
                            {0.5, -0.1, -1}, {0.5, 0.5, -1}, {0.5, 0.2, 1}},
                           faces);
    records = find_intersections(mesh);
    crossings = records.size();
    mesh.get_property_handle(props.face_lists, "intersections");
    mesh.get_property_handle(props.edge_lists, "intersections");
    mesh.get_property_handle(props.owner, "intersection");
    mesh.add_property(props.type, "vertex type");
    for (int i = 0; i < int(records.size()); ++i) {
      if (records[i].kind != 0)
        continue;
      records[i].face_vertex = mesh.add_vertex(to_point(records[i].point));
      records[i].edge_vertex = mesh.add_vertex(to_point(records[i].point));
      mesh.property(props.owner, records[i].face_vertex) = i;
      mesh.property(props.owner, records[i].edge_vertex) = i;
    }
  }

  // The records whose crossed face is f and whose edge borders g.
  std::vector<int> crossings_of(FH f, FH g) const
  {
    std::vector<int> found;
    for (int i = 0; i < int(crossings); ++i)
      if (records[i].face == f && (mesh.face_handle(mesh.halfedge_handle(records[i].edge, 0)) == g ||
                                   mesh.face_handle(mesh.halfedge_handle(records[i].edge, 1)) == g))
        found.push_back(i);
    return found;
  }
};

TEST(RetriangulateFace, CurvePiecesCrossingInsideAFace)
{
  pierced_face_t fixture;
  const std::vector<int> a = fixture.crossings_of(FH(0), FH(1)), b = fixture.crossings_of(FH(0), FH(2));
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  std::vector<face_triangulation_t> results;
  retriangulate_face(fixture.mesh, FH(0), fixture.records, fixture.props, results);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_EQ(fixture.records.size(), fixture.crossings + 1);
  const int R = int(fixture.crossings);
  const intersection_t& r = fixture.records[R];
  EXPECT_EQ(r.kind, 2);
  EXPECT_LT(length(r.point - vec_t<3>(0.5, 0.1, 0)), 1e-6);
  EXPECT_EQ(r.neighbours, (std::unordered_set<int>{a[0], a[1], b[0], b[1]}));
  // Each split piece's two ends pass through R to each other, and are no
  // longer neighbours of each other.
  EXPECT_EQ(r.through.at(a[0]), a[1]);
  EXPECT_EQ(r.through.at(a[1]), a[0]);
  EXPECT_EQ(r.through.at(b[0]), b[1]);
  EXPECT_EQ(r.through.at(b[1]), b[0]);
  EXPECT_FALSE(fixture.records[a[0]].neighbours.count(a[1]));
  EXPECT_FALSE(fixture.records[b[0]].neighbours.count(b[1]));
  EXPECT_EQ(r.faces, (std::set<FH>{FH(0), FH(1), FH(2)}));
  test::expect_consistent_records(fixture.mesh, fixture.records, fixture.crossings);
  // The new vertex is an "Intersection" vertex and every local point has one.
  EXPECT_EQ(fixture.mesh.property(fixture.props.type, r.vertices[0]), Intersection);
  for (const vec_t<3, int>& t : results[0].triangles)
    for (int k = 0; k < 3; ++k)
      ASSERT_LT(std::size_t(t[k]), results[0].vertices.size());
}

TEST(RetriangulateFace, TwoEdgePointsOfOneOtherFaceMakeOneConstrainedPiece)
{
  pierced_face_t fixture(false);
  std::vector<face_triangulation_t> results;
  retriangulate_face(fixture.mesh, FH(1), fixture.records, fixture.props, results);
  ASSERT_EQ(results.size(), 1u);
  // Face 1's two edges that cross face 0 give its points; the piece between
  // them is a triangle edge.
  std::vector<int> ends;
  for (int i = 0; i < int(fixture.crossings); ++i)
    if (fixture.records[i].face == FH(0) &&
        fixture.mesh.face_handle(fixture.mesh.halfedge_handle(fixture.records[i].edge, 0)) != FH(2) &&
        fixture.mesh.face_handle(fixture.mesh.halfedge_handle(fixture.records[i].edge, 1)) != FH(2))
      ends.push_back(i);
  ASSERT_EQ(ends.size(), 2u);
  const auto& verts = results[0].vertices;
  const auto local = [&](VH v) { return int(std::find(verts.begin(), verts.end(), v) - verts.begin()); };
  const int p = local(fixture.records[ends[0]].edge_vertex), q = local(fixture.records[ends[1]].edge_vertex);
  ASSERT_LT(std::size_t(p), verts.size());
  ASSERT_LT(std::size_t(q), verts.size());
  bool is_edge = false;
  for (const vec_t<3, int>& t : results[0].triangles)
    for (int k = 0; k < 3; ++k)
      is_edge = is_edge || (t[k] == p && t[(k + 1) % 3] == q) || (t[k] == q && t[(k + 1) % 3] == p);
  EXPECT_TRUE(is_edge);
  EXPECT_TRUE(fixture.records[ends[0]].neighbours.count(ends[1]));
}

// Triangles (B, P, Q) and (B, R, S) share B and cross: the curve enters the
// first through the point where R-S pierces it and ends at the loop vertex B.
TEST(RetriangulateFace, CurveEndsAtALoopVertexCorner)
{
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {2, -1, 0}, {2, 1, 0}, {1.5, 0, -1}, {1.5, 0, 1}}, {{0, 1, 2}, {0, 3, 4}});
  intersections_t records = find_intersections(mesh);
  ASSERT_EQ(records.size(), 2u);
  intersection_properties_t props;
  mesh.get_property_handle(props.face_lists, "intersections");
  mesh.get_property_handle(props.edge_lists, "intersections");
  mesh.get_property_handle(props.owner, "intersection");
  mesh.add_property(props.type, "vertex type");
  records[0].face_vertex = mesh.add_vertex(to_point(records[0].point));
  records[0].edge_vertex = mesh.add_vertex(to_point(records[0].point));
  std::vector<face_triangulation_t> results;
  retriangulate_face(mesh, FH(0), records, props, results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(records[0].neighbours.count(1));
  EXPECT_TRUE(records[1].neighbours.count(0));
  const auto& verts = results[0].vertices;
  const auto local = [&](VH v) { return int(std::find(verts.begin(), verts.end(), v) - verts.begin()); };
  const int p = local(VH(0)), q = local(records[0].face_vertex);
  bool is_edge = false;
  for (const vec_t<3, int>& t : results[0].triangles)
    for (int k = 0; k < 3; ++k)
      is_edge = is_edge || (t[k] == p && t[(k + 1) % 3] == q) || (t[k] == q && t[(k + 1) % 3] == p);
  EXPECT_TRUE(is_edge);
  // The piece belongs to the second triangle too.
  EXPECT_EQ(find_connecting_face(mesh, records[1], records[0], FH(0)), FH(1));
}

TEST(RetriangulateFace, UntouchedFaceGetsNoResult)
{
  pierced_face_t fixture;
  mesh_t& mesh = fixture.mesh;
  const VH a = mesh.add_vertex({5, 5, 5}), b = mesh.add_vertex({6, 5, 5}), c = mesh.add_vertex({5, 6, 5});
  const FH far = mesh.add_face(a, b, c);
  std::vector<face_triangulation_t> results;
  retriangulate_face(mesh, far, fixture.records, fixture.props, results);
  EXPECT_TRUE(results.empty());
}

// Merging record 1 (not the last) into record 0 moves record 3 to index 1,
// and every reference follows.
TEST(RetriangulateFace, MergeMovesTheLastRecordIntoTheGap)
{
  mesh_t mesh;
  OpenMesh::VPropHandleT<int> owner;
  mesh.add_property(owner, "intersection");
  std::vector<VH> v;
  for (int i = 0; i < 4; ++i) {
    v.push_back(mesh.add_vertex({double(i), 0, 0}));
    mesh.property(owner, v.back()) = i;
  }
  intersections_t records(4);
  for (int i = 0; i < 4; ++i) {
    records[i].kind = 2;
    records[i].vertices = {v[i]};
  }
  records[1].neighbours = {2, 3};
  records[2].neighbours = {1, 3};
  records[3].neighbours = {1, 2};
  records[1].through = {{2, 3}, {3, 2}};
  records[2].through = {{3, 1}, {1, 3}};
  merge_intersections(mesh, records, 0, 1);
  ASSERT_EQ(records.size(), 3u);
  // Record 0 took record 1's links; the old record 3 is now record 1.
  EXPECT_EQ(records[0].neighbours, (std::unordered_set<int>{2, 1}));
  EXPECT_EQ(records[0].through, (std::unordered_map<int, int>{{2, 1}, {1, 2}}));
  EXPECT_EQ(records[0].vertices, (std::vector<VH>{v[0], v[1]}));
  EXPECT_EQ(records[1].vertices, (std::vector<VH>{v[3]}));
  EXPECT_EQ(records[1].neighbours, (std::unordered_set<int>{0, 2}));
  EXPECT_EQ(records[2].neighbours, (std::unordered_set<int>{0, 1}));
  EXPECT_EQ(records[2].through, (std::unordered_map<int, int>{{1, 0}, {0, 1}}));
  EXPECT_EQ(mesh.property(owner, v[1]), 0);
  EXPECT_EQ(mesh.property(owner, v[3]), 1);
  test::expect_consistent_records(mesh, records, 0);
}

}  // namespace
}  // namespace kerfwork
