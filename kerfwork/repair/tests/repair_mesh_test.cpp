#include "kerfwork/repair/repair_mesh.h"

#include "kerfwork/base/error.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/repair/find_mesh_errors.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace kerfwork {
namespace {

using test::is_closed_manifold;
using test::unit_cube;

// The shell's repair values.
void repair(mesh_t& mesh) { repair_mesh(mesh, 1e-6, 179, 1e-5, 1e-4); }

// Deletes the faces whose normal points along `direction` (a side of a box).
void delete_side(mesh_t& mesh, const vec_t<3>& direction)
{
  mesh.request_face_normals();
  mesh.update_face_normals();
  for (mesh_t::FaceHandle f : mesh.faces())
    if (dot(to_vec(mesh.normal(f)), direction) > 0.99)
      mesh.delete_face(f, true);
  mesh.garbage_collection();
}

// Two unit cubes passing through each other's faces, the first missing its
// top.
mesh_t crossing_boxes_with_hole()
{
  mesh_t mesh = unit_cube();
  delete_side(mesh, vec_t<3>(0, 0, 1));
  append_mesh(mesh, unit_cube(vec_t<3>(1.0, 0.8, 0.7)));
  return mesh;
}

// An inside-out sphere with a speck of debris beside it and a sliver: one
// face split at a point just off the middle of an edge (a 179.9 degree
// corner).
mesh_t flipped_sphere_with_debris_and_sliver()
{
  mesh_t mesh = test::icosphere(2);
  flip_orientation(mesh);
  const mesh_t::FaceHandle f(7);
  const auto v = face_vertices(mesh, f);
  const vec_t<3> mid = (vertex_point(mesh, v[0]) + vertex_point(mesh, v[1])) * 0.5;
  mesh.split(f, to_point(mid * 0.999 + vertex_point(mesh, v[2]) * 0.001));
  append_mesh(mesh, test::make_mesh({{3, 0, 0}, {3.001, 0, 0}, {3, 0.001, 0}, {3, 0, 0.001}},
                                    {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}));
  return mesh;
}

// A cup: a flat bottom and a wall of n segments, open at the top.
mesh_t open_cup(int n)
{
  std::vector<vec_t<3>> p = {{0, 0, 0}};
  std::vector<test::tri_indices_t> f;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    p.emplace_back(std::cos(a), std::sin(a), 0);
    p.emplace_back(std::cos(a), std::sin(a), 1);
  }
  for (int i = 0; i < n; ++i) {
    const int b0 = 1 + 2 * i, t0 = b0 + 1, b1 = 1 + 2 * ((i + 1) % n), t1 = b1 + 1;
    f.push_back({0, b1, b0});
    f.push_back({b0, b1, t1});
    f.push_back({b0, t1, t0});
  }
  return test::make_mesh(p, f);
}

int component_count(const mesh_t& mesh) { return static_cast<int>(face_components(mesh).size()); }

// The repair's promise: closed, manifold, outward and without crossings.
void expect_sound(mesh_t& mesh)
{
  EXPECT_GT(mesh.n_faces(), 0u);
  EXPECT_TRUE(is_closed_manifold(mesh));
  EXPECT_GT(mesh_volume(mesh), 0);
  EXPECT_TRUE(find_mesh_errors(mesh).empty());
}

TEST(RepairMesh, HostileFixturesComeOutSound)
{
  struct fixture_t {
    const char* name;
    std::function<mesh_t()> make;
    double volume;  // of the repaired solid
    double tolerance;
    int components;
  };
  const double sphere_volume = mesh_volume(test::icosphere(2));
  const fixture_t fixtures[] = {
    {"inward cube", [] { mesh_t m = unit_cube(); flip_orientation(m); return m; }, 1.0, 1e-3, 1},
    {"cube and a speck of a millionth", [] {
       mesh_t m = unit_cube();
       append_mesh(m, unit_cube(vec_t<3>(5, 5, 5), 0.005));
       return m;
     }, 1.0, 1e-3, 1},
    // The union of the two boxes: their overlap is 0.5 x 0.7 x 0.8.
    {"crossing boxes, one missing its top", crossing_boxes_with_hole, 2 - 0.28, 1e-3, 1},
    {"flipped sphere, debris, sliver", flipped_sphere_with_debris_and_sliver, sphere_volume, 1e-2, 1},
    {"duplicated shell", [] {
       mesh_t m = test::icosphere(2);
       append_mesh(m, test::icosphere(2));
       return m;
     }, sphere_volume, 1e-2, 1},
    {"boxes meeting at a corner", [] {
       mesh_t m = unit_cube();
       append_mesh(m, unit_cube(vec_t<3>(1.5, 1.5, 1.5)));
       return m;
     }, 2.0, 1e-3, 2},
    {"scattered holes", [] {
       mesh_t m = test::icosphere(2);
       for (int f : {1, 2, 3, 50, 51, 200})
         m.delete_face(mesh_t::FaceHandle(f), false);
       m.garbage_collection();
       return m;
     }, sphere_volume, 1e-2, 1},
    {"degenerate faces", [] {
       mesh_t m = test::icosphere(2);
       m.point(mesh_t::VertexHandle(3)) = m.point(mesh_t::VertexHandle(20));
       return m;
     }, sphere_volume, 0.05, 1},
  };
  for (const fixture_t& fixture : fixtures) {
    SCOPED_TRACE(fixture.name);
    mesh_t mesh = fixture.make();
    repair(mesh);
    expect_sound(mesh);
    EXPECT_NEAR(mesh_volume(mesh), fixture.volume, fixture.tolerance * fixture.volume);
    EXPECT_EQ(component_count(mesh), fixture.components);
  }
}

TEST(RepairMesh, HoleTooLargeToFillIsNamed)
{
  mesh_t mesh = open_cup(400);
  try {
    repair(mesh);
    FAIL() << "an open mesh was reported repaired";
  } catch (const nonclosed_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Could not close a hole of 400 vertices at (", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find(", 1)."), std::string::npos) << e.what();
  }
  // A rim the triangulation accepts is closed.
  mesh = open_cup(300);
  repair(mesh);
  expect_sound(mesh);
}

TEST(RepairMesh, EmptyMeshStaysEmptyAndFlatMeshFails)
{
  mesh_t mesh;
  repair(mesh);
  EXPECT_EQ(mesh.n_faces(), 0u);
  mesh.add_vertex(mesh_t::Point(1, 2, 3));
  repair(mesh);
  EXPECT_EQ(mesh.n_faces(), 0u);

  // A single triangle and a flat strip close into shells of no volume.
  for (mesh_t flat : {test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}),
                      test::make_mesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {{0, 1, 3}, {1, 2, 3}})})
    EXPECT_THROW(repair(flat), data_error);
}

TEST(FindMeshErrors, HolesInLoopOrderThenCrossings)
{
  // An open pyramid over a rhombus beside two crossing boxes.
  mesh_t mesh = test::make_mesh({{0, 0, 1}, {2, 0, 0}, {0, 1, 0}, {-2, 0, 0}, {0, -1, 0}},
                                {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}});
  translate_mesh(mesh, vec_t<3>(10, 0, 0));
  append_mesh(mesh, unit_cube());
  append_mesh(mesh, unit_cube(vec_t<3>(1.0, 0.8, 0.7)));
  const mesh_errors_t errors = find_mesh_errors(mesh);
  ASSERT_GT(errors.size(), 1u);

  const auto* hole = dynamic_cast<const hole_error_t*>(errors[0].get());
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->message(), "a hole");
  ASSERT_EQ(hole->points.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // Consecutive points are neighbours on the rhombus, never opposite.
    EXPECT_NEAR(length(hole->points[i] - hole->points[(i + 1) % 4]), std::sqrt(5.0), 1e-12);
    EXPECT_EQ(hole->points[i].z(), 0);
  }

  for (std::size_t i = 1; i < errors.size(); ++i) {
    const auto* crossing = dynamic_cast<const intersection_error_t*>(errors[i].get());
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->message(), "an intersection");
    const auto ends = edge_vertices(mesh, mesh_t::EdgeHandle(crossing->edge));
    const vec_t<3> a = vertex_point(mesh, ends[0]), b = vertex_point(mesh, ends[1]);
    // On the edge's segment and on the face's triangle.
    EXPECT_NEAR(length(a - crossing->position) + length(crossing->position - b), length(a - b), 1e-9);
    EXPECT_NEAR(triangle_distance(crossing->position, face_triangle(mesh, mesh_t::FaceHandle(crossing->face))), 0,
                1e-9);
    if (i > 1) {
      EXPECT_LE(static_cast<const intersection_error_t&>(*errors[i - 1]).edge, crossing->edge);
    }
  }

  mesh_t sound = unit_cube();
  EXPECT_TRUE(find_mesh_errors(sound).empty());
}

}  // namespace
}  // namespace kerfwork
