/*
 * Runs find_intersections and insert_intersections on small box meshes and checks that records and
 * mesh agree once the crossed faces have been retriangulated. The record index links the two: the
 * vertex property "intersection" holds it, and the record holds its vertices in return. Insertion
 * takes the records of the search, completes them and may append more, and intersection_loops
 * comes last because it walks the neighbours stored in them. The last two tests set up records by
 * hand to reach the data_error exits of find_connecting_face and retriangulate_face.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/intersect/find_intersections.h"
#include "kerfwork/intersect/insert_intersections.h"
#include "kerfwork/intersect/intersection_loops.h"
#include "kerfwork/intersect/retriangulate_face.h"
#include "kerfwork/intersect/tests/record_checks.h"
#include "kerfwork/levelset/tests/shapes.h"

namespace kerfwork {
namespace {

using VH = mesh_t::VertexHandle;
using FH = mesh_t::FaceHandle;

mesh_t two_boxes(const vec_t<3>& offset) { return test::offset_boxes({offset}); }

template <typename Handle>
bool has_property(const mesh_t& mesh, const char* name)
{
  // OpenMesh finds a property by name and value type together, so Handle must carry the exact
  // type; the same name on faces and on edges is two separate lookups.
  Handle h;
  return mesh.get_property_handle(h, name);
}

TEST(InsertIntersections, NoRecordsOnlyClassifies)
{
  mesh_t mesh = two_boxes(vec_t<3>(3, 0.3, 0.2));
  intersections_t records = find_intersections(mesh);
  ASSERT_TRUE(records.empty());
  const std::size_t faces = mesh.n_faces();
  insert_intersections(mesh, records);
  EXPECT_EQ(mesh.n_faces(), faces);
  EXPECT_FALSE(test::has_deleted_elements(mesh));
  // Classification must happen even without records: every vertex gets a type and a colour, so
  // later code can read both without asking whether anything crossed.
  OpenMesh::VPropHandleT<VertexType> type;
  ASSERT_TRUE(mesh.get_property_handle(type, "vertex type"));
  ASSERT_TRUE(mesh.has_vertex_colors());
  for (VH v : mesh.vertices()) {
    EXPECT_EQ(mesh.property(type, v), Boring);
    EXPECT_EQ(mesh.color(v), mesh_t::Color(100, 100, 100));
  }
  EXPECT_FALSE(has_property<OpenMesh::FPropHandleT<std::vector<int>>>(mesh, "intersections"));
  EXPECT_FALSE(has_property<OpenMesh::EPropHandleT<std::vector<int>>>(mesh, "intersections"));
}

TEST(InsertIntersections, CrossingBoxesGetOneClosedCurveInBothSheets)
{
  mesh_t mesh = two_boxes(vec_t<3>(0.5, 0.3, 0.2));
  intersections_t records = find_intersections(mesh);
  ASSERT_FALSE(records.empty());
  const std::size_t faces_before = mesh.n_faces();
  insert_intersections(mesh, records);
  test::expect_consistent_records(mesh, records, records.size());

  OpenMesh::VPropHandleT<VertexType> type;
  OpenMesh::VPropHandleT<int> owner;
  ASSERT_TRUE(mesh.get_property_handle(type, "vertex type"));
  ASSERT_TRUE(mesh.get_property_handle(owner, "intersection"));
  for (int i = 0; i < int(records.size()); ++i) {
    const intersection_t& r = records[i];
    ASSERT_EQ(r.kind, 0) << i;
    // An assertion rather than an expectation, because the handles index the vertex properties
    // below and an invalid one would read out of range.
    ASSERT_TRUE(r.face_vertex.is_valid() && r.edge_vertex.is_valid());
    EXPECT_NE(r.face_vertex, r.edge_vertex);
    // Both copies sit exactly on the record's point, so equality is tested without a tolerance;
    // they differ only in handle, type and the sheet they belong to.
    EXPECT_EQ(vertex_point(mesh, r.face_vertex), r.point);
    EXPECT_EQ(vertex_point(mesh, r.edge_vertex), r.point);
    EXPECT_EQ(mesh.property(type, r.face_vertex), IFace);
    EXPECT_EQ(mesh.property(type, r.edge_vertex), IEdge);
    EXPECT_EQ(mesh.property(owner, r.face_vertex), i);
    EXPECT_EQ(mesh.property(owner, r.edge_vertex), i);
    EXPECT_EQ(mesh.color(r.face_vertex), mesh_t::Color(255, 0, 255));
    EXPECT_EQ(r.neighbours.size(), 2u) << i;
  }

  // Replaced faces stay as deleted faces; the live ones close up.
  std::size_t deleted = 0;
  // all_faces() also visits faces marked deleted, which faces() skips. n_faces() counts them too
  // until garbage collection.
  for (FH f : mesh.all_faces())
    deleted += mesh.status(f).deleted();
  EXPECT_GT(deleted, 0u);
  EXPECT_GT(mesh.n_faces(), faces_before);
  for (mesh_t::HalfedgeHandle h : mesh.halfedges())
    ASSERT_FALSE(mesh.is_boundary(h));
  for (FH f : mesh.faces()) {
    std::set<int> seen;
    for (VH v : face_vertices(mesh, f)) {
      // A negative owner means the vertex belongs to no record. Owners 5, -1, 5 in one face would
      // fail at the second 5: two of its corners would coincide and the face would tie both sheets
      // together.
      const int r = mesh.property(owner, v);
      if (r >= 0) {
        EXPECT_TRUE(seen.insert(r).second) << "face " << f.idx() << " holds both copies of record " << r;
      }
    }
  }
  EXPECT_FALSE(has_property<OpenMesh::FPropHandleT<std::vector<int>>>(mesh, "intersections"));

  const auto loops = intersection_loops(mesh, records);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_TRUE(loops[0].closed);
  EXPECT_EQ(loops[0].loop_vertex_count, 0);
  EXPECT_EQ(loops[0].length, int(records.size()));
  for (const intersection_t& r : records)
    EXPECT_EQ(r.loops, std::set<int>{0});
}

// Three boxes overlapping pairwise and all together: their three curves meet
// at triple points, each one kind-2 record seen from three faces.
TEST(InsertIntersections, TriplePointsOfThreeBoxes)
{
  mesh_t mesh = test::offset_boxes({vec_t<3>(0.5, 0.3, 0.2), vec_t<3>(0.21, 0.62, -0.33)});
  intersections_t records = find_intersections(mesh);
  // The count must be taken before insertion, which appends the triple points behind the
  // crossings; from this index on, every record has to be of kind 2.
  const std::size_t crossings = records.size();
  insert_intersections(mesh, records);
  test::expect_consistent_records(mesh, records, crossings);
  std::size_t triple = 0;
  for (std::size_t i = crossings; i < records.size(); ++i) {
    const intersection_t& r = records[i];
    ASSERT_EQ(r.kind, 2);
    ++triple;
    EXPECT_EQ(r.vertices.size(), 3u) << i;
    EXPECT_EQ(r.faces.size(), 3u) << i;
    // Three curves pass through the point and each leaves it in two directions, which gives 3 * 2
    // = 6 neighbours.
    EXPECT_EQ(r.neighbours.size(), 6u) << i;
    EXPECT_EQ(r.through.size(), 6u) << i;
    // The map leads from the neighbour a curve arrives from to the one it leaves by. It must be
    // its own inverse, so that a walk in either direction stays on the same curve.
    for (const auto& [x, y] : r.through) {
      ASSERT_GE(y, 0);
      EXPECT_EQ(r.through.at(y), x);
    }
    for (VH v : r.vertices)
      EXPECT_LT(length(vertex_point(mesh, v) - r.point), 1e-12);
  }
  EXPECT_GT(triple, 0u);
  for (mesh_t::HalfedgeHandle h : mesh.halfedges())
    ASSERT_FALSE(mesh.is_boundary(h));

  const auto loops = intersection_loops(mesh, records);
  EXPECT_GE(loops.size(), 3u);
  for (const auto& loop : loops)
    EXPECT_TRUE(loop.closed);
  // A triple point is counted by each of its three curves, any other record by one.
  for (std::size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(records[i].loops.size(), records[i].kind == 2 ? 3u : 1u) << i;
}

TEST(InsertIntersections, FindConnectingFaceNeedsACommonFace)
{
  mesh_t mesh = two_boxes(vec_t<3>(3, 0.3, 0.2));
  intersection_t a, b;
  a.kind = b.kind = 0;
  // Face 0 is common to both records but is also the face passed in, and that alone does not count
  // as a connection.
  a.face = b.face = FH(0);
  a.edge = mesh.edge_handle(mesh.halfedge_handle(FH(5)));
  b.edge = mesh.edge_handle(mesh.halfedge_handle(FH(20)));
  // Caught by hand instead of with EXPECT_THROW so that the message can be compared as well.
  try {
    find_connecting_face(mesh, a, b, FH(0));
    FAIL();
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "find_connecting_face: no connecting face found");
  }
}

TEST(InsertIntersections, ZeroAreaFaceWithACrossingThrows)
{
  // The three corners lie on the x axis, so the face has no area and no normal.
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
  intersection_properties_t props;
  mesh.add_property(props.face_lists, "intersections");
  mesh.add_property(props.edge_lists, "intersections");
  mesh.add_property(props.owner, "intersection");
  mesh.add_property(props.type, "vertex type");
  intersections_t records(1);
  records[0].kind = 0;
  records[0].face = FH(0);
  records[0].edge = mesh.edge_handle(0);
  records[0].point = vec_t<3>(0.5, 0, 0);
  records[0].face_vertex = mesh.add_vertex({0.5, 0, 0});
  // retriangulate_face is called directly here, so the test itself adds the properties and enters
  // record 0 in the face's list.
  mesh.property(props.face_lists, FH(0)).push_back(0);
  std::vector<face_triangulation_t> results;
  EXPECT_THROW(retriangulate_face(mesh, FH(0), records, props, results), data_error);
  EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace kerfwork
