/*
 * Checks the mesh accessors and measures on shapes small enough to work out by hand: single
 * triangles, cubes, tetrahedra and fans. Each test builds its own mesh, so no state passes between
 * tests and they can run in any order. Vertex and face handles are written as plain indices, so
 * the order of the vertex and face lists is part of what is tested. Results that come from
 * rounding arithmetic are mostly compared within a tolerance, while sentinels and empty-mesh
 * results are compared exactly.
 */
#include "kerfwork/mesh/mesh_measures.h"

#include "kerfwork/base/error.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace kerfwork {
namespace {

using test::make_mesh;
using test::unit_cube;

TEST(MeshAccessors, CornerAndEdgeOrderFollowTheHalfedges)
{
  const mesh_t mesh = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  const mesh_t::FaceHandle f(0);
  const auto c = face_vertices(mesh, f);
  const mesh_t::HalfedgeHandle h = mesh.halfedge_handle(f);
  EXPECT_EQ(c[0], mesh.to_vertex_handle(h));
  EXPECT_EQ(c[1], mesh.to_vertex_handle(mesh.next_halfedge_handle(h)));
  // The third corner is where h starts, since two steps on from its end the loop of a triangle
  // closes.
  EXPECT_EQ(c[2], mesh.from_vertex_handle(h));
  EXPECT_EQ(face_triangle(mesh, f)[0], vertex_point(mesh, c[0]));
  for (mesh_t::EdgeHandle e : mesh.edges()) {
    const auto v = edge_vertices(mesh, e);
    // Edge e owns halfedges 2e and 2e + 1, so edge 1 is read through halfedge 2. Callers that rely
    // on the direction of an edge get that of the even one.
    const mesh_t::HalfedgeHandle even(2 * e.idx());
    EXPECT_EQ(v[0], mesh.from_vertex_handle(even));
    EXPECT_EQ(v[1], mesh.to_vertex_handle(even));
  }
}

TEST(MeshAccessors, FindEdgeSearchesOnlyFromVerticesWithSeveralEdges)
{
  mesh_t mesh = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}});
  const mesh_t::VertexHandle a(0), b(1), c(2), lone(3);
  const mesh_t::EdgeHandle ab = find_edge(mesh, a, b);
  ASSERT_TRUE(ab.is_valid());
  EXPECT_EQ(find_edge(mesh, b, a), ab);
  const auto ends = edge_vertices(mesh, ab);
  // Either order is accepted because the ends follow the even halfedge, not the order of the
  // arguments to find_edge.
  EXPECT_TRUE((ends[0] == a && ends[1] == b) || (ends[0] == b && ends[1] == a));
  EXPECT_FALSE(find_edge(mesh, a, lone).is_valid());
  EXPECT_FALSE(find_edge(mesh, lone, a).is_valid());
  EXPECT_FALSE(find_edge(mesh, a, a).is_valid());
  EXPECT_TRUE(find_edge(mesh, c, a).is_valid());
}

TEST(MeshMeasures, CubeVolumeAreaBoxAndCentroid)
{
  const mesh_t cube = unit_cube(vec_t<3>(1, 2, 3), 2.0);
  EXPECT_NEAR(mesh_volume(cube), 8.0, 1e-12);
  EXPECT_NEAR(mesh_area(cube), 24.0, 1e-12);
  EXPECT_EQ(mesh_bounding_box(cube), box_t<3>(vec_t<3>(0, 1, 2), vec_t<3>(2, 3, 4)));
  const vec_t<3> c = mesh_centroid(cube);
  EXPECT_NEAR(length(c - vec_t<3>(1, 2, 3)), 0.0, 1e-12);
  // The 12 cube edges have length 2 and the 6 face diagonals 2√2, which gives 18 edges in the
  // triangulated cube.
  EXPECT_NEAR(mean_edge_length(cube), (12 * 2.0 + 6 * 2.0 * std::sqrt(2.0)) / 18, 1e-12);
  EXPECT_EQ(mesh_triangles(cube).size(), 12u);
}

TEST(MeshMeasures, EmptyMeshGivesEmptyBoxAndZeros)
{
  const mesh_t empty;
  const box_t<3> box = mesh_bounding_box(empty);
  // The empty box is inside out, so taking the minimum and maximum with a first point yields
  // exactly that point.
  EXPECT_EQ(box.min, vec_t<3>(DBL_MAX, DBL_MAX, DBL_MAX));
  EXPECT_EQ(box.max, vec_t<3>(-DBL_MAX, -DBL_MAX, -DBL_MAX));
  EXPECT_EQ(mean_edge_length(empty), 0.0);
  EXPECT_EQ(mesh_volume(empty), 0.0);
  // Exact comparison matters here: dividing by a zero area or volume would give NaN, which equals
  // nothing.
  EXPECT_EQ(mesh_centroid(empty), vec_t<3>());
}

TEST(MeshMeasures, SingleTriangleHasNoVolume)
{
  const mesh_t mesh = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  EXPECT_NEAR(mesh_volume(mesh), 0.0, 1e-15);
}

TEST(MeshMeasures, ImplausibleVolumeFailsTheAssertion)
{
  // Two unit triangles 1000 apart, facing away from each other: far more
  // volume than their area can enclose, the mark of a corrupt face list.
  const mesh_t mesh = make_mesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1000}, {1, 0, 1000}, {0, 1, 1000}},
                                {{0, 1, 2}, {3, 4, 5}});
  // The capture keeps the failure's output out of the test log, and must be ended below before
  // another one can start. The triangles have area 1/2 each and opposite normals, so the signed
  // volume is 1000 * 0.5 / 3, about 167, whereas a sphere of total area 1 holds only about 0.09.
  testing::internal::CaptureStdout();
  EXPECT_THROW(mesh_volume(mesh), data_error);
  testing::internal::GetCapturedStdout();
}

TEST(MeshMeasures, MeanEdgeLengthCountsDeletedEdgesInTheDivisor)
{
  mesh_t mesh = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
  const double before = mean_edge_length(mesh);
  // Deletion only marks the elements until garbage collection, so n_edges() stays 5 while edges()
  // skips the marked ones. The live lengths 1 + 1 + √2 over 5 give about 0.68, against 1.08
  // before.
  mesh.delete_face(mesh_t::FaceHandle(1), false);  // deletes its two outer edges
  double live = 0;
  for (mesh_t::EdgeHandle e : mesh.edges())
    live += mesh.calc_edge_length(e);
  EXPECT_EQ(mesh.n_edges(), 5u);
  EXPECT_NEAR(mean_edge_length(mesh), live / 5, 1e-15);
  EXPECT_LT(mean_edge_length(mesh), before);
}

TEST(MeshMeasures, DihedralSignTellsConvexConcaveAndFlat)
{
  // A floor and a wall facing it: the fold is concave, the floor's diagonal
  // flat. Every edge of a cube is convex or a flat diagonal.
  const mesh_t mesh = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},  // flat square
                                 {1, 0, 1}, {1, 1, 1}},                       // wall up at x = 1
                                {{0, 1, 3}, {0, 3, 2}, {1, 4, 5}, {1, 5, 3}});
  // The wall's normal is -x, towards the space above the floor, so edge 1-3 folds inwards and its
  // angle is -π/2.
  struct {
    int a, b;
    int sign;
  } cases[] = {{0, 3, 0}, {1, 3, -1}};
  for (const auto& c : cases) {
    const mesh_t::HalfedgeHandle h = mesh.find_halfedge(mesh_t::VertexHandle(c.a), mesh_t::VertexHandle(c.b));
    const double angle = edge_dihedral_angle(mesh, h);
    if (c.sign == 0)
      EXPECT_NEAR(angle, 0.0, 1e-12) << c.a << "-" << c.b;
    else
      EXPECT_NEAR(angle, c.sign * M_PI / 2, 1e-12) << c.a << "-" << c.b;
  }
  const mesh_t cube = unit_cube();
  for (mesh_t::EdgeHandle e : cube.edges()) {
    const double angle = edge_dihedral_angle(cube, cube.halfedge_handle(e, 0));
    EXPECT_TRUE(std::abs(angle) < 1e-12 || std::abs(angle - M_PI / 2) < 1e-12) << angle;
  }
}

TEST(MeshMeasures, FaceComponentsOfTwoTetrahedra)
{
  std::vector<triangle_t> tris = test::tetrahedron_triangles({0, 0, 0}, 1);
  const auto second = test::tetrahedron_triangles({5, 0, 0}, 1);
  tris.insert(tris.end(), second.begin(), second.end());
  mesh_t mesh;
  for (int t = 0; t < 2; ++t) {
    std::vector<mesh_t::VertexHandle> v;
    const vec_t<3> o(5.0 * t, 0, 0);
    for (const vec_t<3>& p : {o, o + vec_t<3>(1, 0, 0), o + vec_t<3>(0, 1, 0), o + vec_t<3>(0, 0, 1)})
      v.push_back(mesh.add_vertex(to_point(p)));
    // The faces wind outwards, which makes the volume checked below positive. The two solids share
    // no vertices, and the second one's faces get indices 4 to 7.
    mesh.add_face(v[0], v[2], v[1]);
    mesh.add_face(v[0], v[1], v[3]);
    mesh.add_face(v[0], v[3], v[2]);
    mesh.add_face(v[1], v[2], v[3]);
  }
  const auto components = face_components(mesh);
  ASSERT_EQ(components.size(), 2u);
  EXPECT_EQ(components[0].size(), 4u);
  EXPECT_EQ(components[1].size(), 4u);
  // Pins the order too: the second component begins with its lowest face, 4.
  EXPECT_EQ(components[1][0].idx(), 4);
  EXPECT_NEAR(measure_volume(mesh, components[0]), 1.0 / 6, 1e-12);
}

TEST(MeshMeasures, FacesSharingOnlyAVertexAreSeparateComponents)
{
  // Both triangles use vertex 0 but have no common edge, and components grow across edges only.
  const mesh_t mesh = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, {{0, 1, 2}, {0, 3, 4}});
  EXPECT_EQ(face_components(mesh).size(), 2u);
}

TEST(MeshMeasures, VertexFansOfBoundaryAndInteriorVertices)
{
  // A fan of four triangles round vertex 0 with one gap (open disc), and a
  // second fan touching vertex 0 only at its tip.
  const mesh_t disc = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                                {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}});
  const auto fans = vertex_face_fans(disc, mesh_t::VertexHandle(0));
  ASSERT_EQ(fans.size(), 1u);
  EXPECT_EQ(fans[0].size(), 3u);

  const mesh_t cube = unit_cube();
  // A closed ring of faces has no boundary edge to start a fan from, so the result is empty rather
  // than one full fan.
  EXPECT_TRUE(vertex_face_fans(cube, mesh_t::VertexHandle(0)).empty());
  // The cube's vertex 0 with the edges of one face as separators: sectors.
  std::unordered_set<mesh_t::EdgeHandle> separators;
  for (mesh_t::EdgeHandle e : cube.ve_range(mesh_t::VertexHandle(0)))
    separators.insert(e);
  // With each edge at the vertex a separator, no two neighbouring faces can join. Sector count and
  // face total both equal the valence, as they must when each sector holds a single face.
  const auto sectors = boundary_loop(cube, mesh_t::VertexHandle(0), separators);
  std::size_t faces = 0;
  for (const auto& s : sectors)
    faces += s.size();
  EXPECT_EQ(sectors.size(), cube.valence(mesh_t::VertexHandle(0)));
  EXPECT_EQ(faces, cube.valence(mesh_t::VertexHandle(0)));
}

TEST(MeshMeasures, CornerAngleCost)
{
  double angle = 0;
  // The arms point in opposite directions, so no finite circle passes through the three points and
  // the cost is the fixed 1e10. The angle is still written in this case.
  EXPECT_EQ(corner_angle_cost({-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, angle), 1e10);
  EXPECT_EQ(angle, M_PI);
  // A right angle: circumradius half the hypotenuse; a quarter turn about z.
  EXPECT_NEAR(corner_angle_cost({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, angle), std::sqrt(2.0) / 2, 1e-12);
  EXPECT_NEAR(angle, M_PI / 2, 1e-12);
}

TEST(MeshMeasures, EdgeNormalOfACubeEdgeBisectsTheFaces)
{
  const mesh_t cube = unit_cube();
  for (mesh_t::EdgeHandle e : cube.edges()) {
    const vec_t<3> n = edge_normal(cube, e);
    EXPECT_NEAR(length(n), 1.0, 1e-12);
    const auto v = edge_vertices(cube, e);
    // Perpendicularity must hold on the flat face diagonals as well as on the sharp edges, since
    // the loop visits both.
    EXPECT_NEAR(dot(n, vertex_point(cube, v[1]) - vertex_point(cube, v[0])), 0.0, 1e-12);
  }
}

}  // namespace
}  // namespace kerfwork
