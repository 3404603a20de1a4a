/*
 * Checks that edits to a half-edge mesh keep connectivity, orientation and geometry in step.
 * Signed volume is the probe for orientation: an outward unit cube gives 1, the same cube turned
 * inside out gives -1. Where volume is too coarse, the raw links of two meshes are compared index
 * by index. Polygon insertion is driven by a table of diagonal priorities, so each case fixes in
 * advance which split must win, and a counter shows whether a priority was computed or came from
 * the cache.
 */
#include "kerfwork/mesh/mesh_edit.h"

#include "testing/mesh_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kerfwork {
namespace {

using test::make_mesh;
using test::unit_cube;

// Connectivity as plain indices: one entry per halfedge in next, prev and to, one per vertex in
// out. An invalid handle shows up as -1.
struct links_t {
  std::vector<int> next, prev, to, out;
  bool operator==(const links_t&) const = default;
};

links_t links(const mesh_t& mesh)
{
  links_t l;
  // The all_ ranges do not skip deleted elements, so entry i belongs to halfedge i and leftovers
  // of a deletion would show as a difference.
  for (mesh_t::HalfedgeHandle h : mesh.all_halfedges()) {
    l.next.push_back(mesh.next_halfedge_handle(h).idx());
    l.prev.push_back(mesh.prev_halfedge_handle(h).idx());
    l.to.push_back(mesh.to_vertex_handle(h).idx());
  }
  for (mesh_t::VertexHandle v : mesh.all_vertices())
    l.out.push_back(mesh.halfedge_handle(v).idx());
  return l;
}

// Reversing the winding negates the signed volume. The volume could return to 1 with links stored
// differently, so the second flip is also held to the exact links, down to the outgoing halfedge
// of each vertex.
TEST(MeshEdit, FlipOrientationNegatesVolumeAndTwiceRestoresEveryLink)
{
  mesh_t cube = unit_cube();
  const links_t before = links(cube);
  flip_orientation(cube);
  EXPECT_NEAR(mesh_volume(cube), -1.0, 1e-12);
  flip_orientation(cube);
  EXPECT_NEAR(mesh_volume(cube), 1.0, 1e-12);
  EXPECT_EQ(links(cube), before);
}

// collect_garbage leaves the mesh as OpenMesh's garbage collection leaves
// it, with and without deleted elements.
TEST(MeshEdit, CollectGarbageMatchesOpenMeshsCollection)
{
  // -1 stands for no deletion; 0 and 5 are the face to delete. Each cube corner keeps other faces,
  // so no vertex goes with it and only the face count drops, from 12 to 11.
  for (int deleted : {-1, 0, 5}) {
    mesh_t mine = unit_cube();
    if (deleted >= 0)
      mine.delete_face(mesh_t::FaceHandle(deleted), true);
    // Copied after the deletion, so both collections start from the same state.
    mesh_t theirs = mine;
    collect_garbage(mine);
    theirs.garbage_collection();
    EXPECT_EQ(mine.n_faces(), theirs.n_faces()) << deleted;
    EXPECT_EQ(mine.n_vertices(), theirs.n_vertices()) << deleted;
    EXPECT_EQ(links(mine), links(theirs)) << deleted;
    EXPECT_EQ(mine.n_faces(), deleted >= 0 ? 11u : 12u);
  }
}

TEST(MeshEdit, FlippedOpenMeshKeepsBoundaryVerticesOnTheBoundary)
{
  mesh_t strip = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 3}, {0, 3, 2}});
  flip_orientation(strip);
  for (mesh_t::VertexHandle v : strip.vertices())
    EXPECT_TRUE(strip.is_boundary(v)) << v.idx();
  // Face (0, 1, 3) faces +z as built, so the flip must leave it facing -z.
  EXPECT_LT(triangle_normal(face_triangle(strip, mesh_t::FaceHandle(0))).z(), 0);
  // Faces can still be added along the flipped boundary.
  const mesh_t::VertexHandle apex = strip.add_vertex(mesh_t::Point(0.5, -1, 0));
  // The flipped face runs 1 -> 0, which leaves halfedge 0 -> 1 free on the boundary. The new face
  // (1, apex, 0) closes with exactly that halfedge; it would be refused if the boundary links were
  // not turned too.
  EXPECT_TRUE(strip.add_face(mesh_t::VertexHandle(1), apex, mesh_t::VertexHandle(0)).is_valid());
}

TEST(MeshEdit, FlipFacesTurnsOneComponent)
{
  mesh_t mesh = unit_cube();
  append_mesh(mesh, unit_cube(vec_t<3>(5, 0, 0)));
  const auto components = face_components(mesh);
  ASSERT_EQ(components.size(), 2u);
  // A whole component is turned, so neighbouring faces still agree along their shared edges and
  // the mesh stays a closed manifold, with one cube at volume 1 and the other at -1.
  flip_faces(mesh, components[1]);
  EXPECT_NEAR(measure_volume(mesh, components[0]), 1.0, 1e-12);
  EXPECT_NEAR(measure_volume(mesh, components[1]), -1.0, 1e-12);
  EXPECT_TRUE(test::is_closed_manifold(mesh));
}

// A reflection alone has determinant -1 and would turn the volume to -1. Getting +1 back requires
// reflect_mesh to reverse the faces as well.
TEST(MeshEdit, ReflectionKeepsTheVolumeSign)
{
  const plane_t planes[] = {{{0, 0, 0}, {1, 0, 0}}, {{0.3, 0.1, 2}, normalized(vec_t<3>(1, 2, 3))}};
  for (const plane_t& plane : planes) {
    mesh_t cube = unit_cube();
    reflect_mesh(cube, plane);
    EXPECT_NEAR(mesh_volume(cube), 1.0, 1e-12);
  }
}

TEST(MeshEdit, TransformsMoveEveryVertexAndRefreshNormals)
{
  mesh_t cube = unit_cube();
  cube.request_face_normals();
  cube.update_face_normals();
  translate_mesh(cube, {1, 2, 3});
  EXPECT_EQ(mesh_bounding_box(cube), box_t<3>(vec_t<3>(1, 2, 3), vec_t<3>(2, 3, 4)));
  // Scaling about the box's own minimum corner keeps that corner in place: the box becomes x 1..3,
  // y 2..5, z 3..7, with volume 2 * 3 * 4 = 24.
  scale_mesh(cube, {2, 3, 4}, {1, 2, 3});
  EXPECT_NEAR(mesh_volume(cube), 24.0, 1e-12);
  // A quarter turn about z through the origin: x -> y.
  rotate_mesh(cube, quat(std::cos(M_PI / 4), 0, 0, std::sin(M_PI / 4)), {0, 0, 0});
  // The quarter turn maps (x, y) to (-y, x), so y 2..5 becomes x -5..-2 and x 1..3 becomes y 1..3.
  const box_t<3> box = mesh_bounding_box(cube);
  EXPECT_NEAR(box.min.x(), -5, 1e-12);
  EXPECT_NEAR(box.max.y(), 3, 1e-12);
  // The stored normals must match ones computed afresh from the corners. The rotation is the step
  // that would leave them stale, as moving and axis-aligned scaling do not turn a box's faces.
  for (mesh_t::FaceHandle f : cube.faces()) {
    const auto n = cube.normal(f);
    EXPECT_NEAR(length(to_vec(n) - triangle_normal(face_triangle(cube, f))), 0.0, 1e-12);
  }
  // Unlike reflect_mesh, a general transform leaves the winding alone, so this mirror in z negates
  // the volume.
  transform_mesh(cube, mat_t<3, 3, double>(1, 0, 0, 0, 1, 0, 0, 0, -1));
  EXPECT_NEAR(mesh_volume(cube), -24.0, 1e-9);
}

TEST(MeshEdit, AppendOntoAnEmptyMeshCopiesFacesInOrder)
{
  const mesh_t cube = unit_cube();
  mesh_t copy;
  append_mesh(copy, cube);
  ASSERT_EQ(copy.n_faces(), cube.n_faces());
  for (mesh_t::FaceHandle f : cube.faces())
    EXPECT_EQ(face_triangle(copy, f), face_triangle(cube, f));
  EXPECT_NEAR(mesh_volume(copy), 1.0, 1e-12);
}

TEST(MeshEdit, MeshFromFacesCopiesTheListedFaces)
{
  const mesh_t cube = unit_cube();
  // Face 3 is listed before face 2 to show that the new faces follow the order of the list, not
  // that of the source.
  const mesh_ptr part = mesh_from_faces(cube, {mesh_t::FaceHandle(3), mesh_t::FaceHandle(2)});
  ASSERT_EQ(part->n_faces(), 2u);
  EXPECT_EQ(face_triangle(*part, mesh_t::FaceHandle(0)), face_triangle(cube, mesh_t::FaceHandle(3)));
  EXPECT_EQ(part->n_vertices(), 4u);  // one quad: two triangles sharing a diagonal
}

TEST(MeshEdit, AddBoxIsAnOutwardUnitCube)
{
  mesh_t mesh;
  mesh.request_vertex_colors();
  add_box(mesh, {0, 0, 0}, {1, 1, 1}, mesh_t::Color(1, 2, 3));
  EXPECT_EQ(mesh.n_vertices(), 8u);
  EXPECT_EQ(mesh.n_faces(), 12u);
  EXPECT_NEAR(mesh_volume(mesh), 1.0, 1e-12);
  EXPECT_EQ(mesh.color(mesh_t::VertexHandle(7)), mesh_t::Color(1, 2, 3));
  EXPECT_TRUE(test::is_closed_manifold(mesh));
}

// A ring of four vertices gives one face per consecutive pair: three when open, and a fourth
// joining the last vertex to the first when closed.
TEST(MeshEdit, InsertFaceCountsOpenAndClosedFans)
{
  struct {
    bool closed;
    int faces;
  } cases[] = {{false, 3}, {true, 4}};
  for (const auto& c : cases) {
    mesh_t mesh;
    const auto centre = mesh.add_vertex(mesh_t::Point(0, 0, 0));
    vertex_list_t ring;
    for (int k = 0; k < 4; ++k)
      ring.push_back(mesh.add_vertex(mesh_t::Point(std::cos(k * M_PI / 2), std::sin(k * M_PI / 2), 0)));
    EXPECT_EQ(insert_face(mesh, ring, centre, c.closed), c.faces);
    EXPECT_EQ(int(mesh.n_faces()), c.faces);
  }
}

TEST(MeshEdit, InsertFaceReportsARefusedFace)
{
  mesh_t mesh = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  testing::internal::CaptureStderr();
  // This asks for face (0, 1, 2) a second time. Its halfedges already carry a face, so the
  // insertion is refused and reported as -1.
  EXPECT_EQ(insert_face(mesh, {mesh_t::VertexHandle(1), mesh_t::VertexHandle(2)}, mesh_t::VertexHandle(0), false),
            -1);
  // Matching only the end leaves room for anything printed to the same stream before the warning.
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::EndsWith("WARNING: tried inserting a non-manifold face: 0, 1, 2\n"));
}

TEST(MeshEdit, InsertPolygonFanAddsNMinusTwoFaces)
{
  mesh_t mesh;
  vertex_list_t polygon;
  for (int k = 0; k < 6; ++k)
    polygon.push_back(mesh.add_vertex(mesh_t::Point(std::cos(k * M_PI / 3), std::sin(k * M_PI / 3), 0)));
  // Six corners give 6 - 2 = 4 triangles. Their area must be the hexagon's, 3 * sqrt(3) / 2, or
  // about 2.598, which rules out gaps and overlaps.
  EXPECT_EQ(insert_polygon_fan(mesh, polygon, 2), 4);
  EXPECT_NEAR(mesh_area(mesh), 3 * std::sqrt(3.0) / 2, 1e-12);
}

// Priorities from a table keyed by the two vertex numbers; -1 elsewhere.
class table_priority : public EdgePriority {
public:
  // Keys must hold the smaller vertex number first, because the lookup sorts its pair that way; a
  // key {2, 1} would not be found.
  explicit table_priority(std::map<std::pair<int, int>, double> table) : table_(std::move(table)) {}
  double compute_priority(mesh_t::VertexHandle a, mesh_t::VertexHandle b) override
  {
    ++computed;
    auto it = table_.find({std::min(a.idx(), b.idx()), std::max(a.idx(), b.idx())});
    return it == table_.end() ? -1.0 : it->second;
  }
  // Counts calls to compute_priority, so a test can tell a cached answer from a computed one.
  int computed = 0;

private:
  std::map<std::pair<int, int>, double> table_;
};

// The higher priority wins: 1 against 2 picks diagonal 1-3, 3 against 2 picks 0-2. A priority of 0
// is still allowed and only -1 forbids, so with both at -1 the quad gets no face.
TEST(MeshEdit, InsertPolygonSplitsAlongTheBestAllowedDiagonal)
{
  struct {
    double d02, d13;
    int faces;
    std::pair<int, int> diagonal;  // the edge the split leaves in the mesh
  } cases[] = {{1.0, 2.0, 2, {1, 3}}, {3.0, 2.0, 2, {0, 2}}, {0.0, -1.0, 2, {0, 2}}, {-1.0, -1.0, 0, {-1, -1}}};
  for (const auto& c : cases) {
    mesh_t mesh;
    vertex_list_t quad;
    for (const auto& p : {vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(1, 1, 0), vec_t<3>(0, 1, 0)})
      quad.push_back(mesh.add_vertex(to_point(p)));
    // The mesh is new, so the corners are numbered 0 to 3 and match the table's keys.
    table_priority priority({{{0, 2}, c.d02}, {{1, 3}, c.d13}});
    const face_list_t faces = insert_polygon(mesh, quad, priority, false);
    EXPECT_EQ(int(faces.size()), c.faces) << c.d02 << " " << c.d13;
    if (c.faces == 0)
      continue;
    const auto [a, b] = c.diagonal;
    EXPECT_TRUE(mesh.find_halfedge(mesh_t::VertexHandle(a), mesh_t::VertexHandle(b)).is_valid());
    EXPECT_EQ(priority.priority(quad[a], quad[b]), -1.0);  // marked used
    EXPECT_NEAR(faces_area(mesh, faces), 1.0, 1e-12);
  }
}

TEST(MeshEdit, EdgePriorityCachesBothDirections)
{
  table_priority priority({{{1, 2}, 0.5}});
  // No mesh is needed: the table looks only at the handle numbers.
  const mesh_t::VertexHandle a(1), b(2);
  EXPECT_EQ(priority.priority(a, b), 0.5);
  EXPECT_EQ(priority.priority(b, a), 0.5);
  EXPECT_EQ(priority.computed, 1);
  // Marking the edge in one direction must override the cached 0.5 in the other.
  priority.used(b, a);
  EXPECT_EQ(priority.priority(a, b), -1.0);
}

TEST(MeshEdit, InsertPolygonIgnoresTooSmallAndTooLargePolygons)
{
  mesh_t mesh;
  vertex_list_t many;
  for (int k = 0; k < 334; ++k)
    many.push_back(mesh.add_vertex(mesh_t::Point(std::cos(k * 0.01), std::sin(k * 0.01), 0)));
  table_priority priority({});
  EXPECT_TRUE(insert_polygon(mesh, many, priority, false).empty());
  EXPECT_TRUE(insert_polygon(mesh, vertex_list_t(many.begin(), many.begin() + 2), priority, false).empty());
  // Both polygons, of 334 and of 2 corners, are turned away before a single diagonal is rated.
  EXPECT_EQ(priority.computed, 0);
}

TEST(MeshEdit, RefusedTriangleBecomesARedIsolatedFaceWhenVerbose)
{
  // Three faces already on edge 0-1's both sides: the triangle (0, 1, 4) and
  // its reverse are both refused.
  mesh_t mesh = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}});
  table_priority priority({});
  const vertex_list_t tri = {mesh_t::VertexHandle(0), mesh_t::VertexHandle(1), mesh_t::VertexHandle(4)};
  // Without the verbose flag the refusal is silent and the mesh is left without a new face.
  EXPECT_TRUE(insert_polygon(mesh, tri, priority, false).empty());
  testing::internal::CaptureStdout();
  const face_list_t faces = insert_polygon(mesh, tri, priority, true);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "inserting face [0, 1, 4] failed.\ninserting as isolated face.\n");
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(mesh.color(faces[0]), mesh_t::Color(255, 0, 0));
  // The isolated face gets three vertices of its own: 5 + 3 = 8.
  EXPECT_EQ(mesh.n_vertices(), 8u);
}

}  // namespace
}  // namespace kerfwork
