#include "kerfwork/mesh/mesh_cleanup.h"

#include "kerfwork/mesh/edge_priority.h"
#include "kerfwork/mesh/hole_filling.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace kerfwork {
namespace {

using test::make_mesh;
using vh = mesh_t::VertexHandle;

// A pyramid over a rhombus (diagonals 4 along x and 2 along y) with its base
// left open: a quadrilateral hole.
mesh_t open_pyramid()
{
  return make_mesh({{0, 0, 1}, {2, 0, 0}, {0, 1, 0}, {-2, 0, 0}, {0, -1, 0}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}});
}

// A flat quad split along a-b, whose corner c in the first face is 179.4
// degrees wide; e is the other face's corner.
mesh_t sliver_pair()
{
  return make_mesh({{0, 0, 0}, {2, 0, 0}, {1, 0.005, 0}, {1, -1, 0}}, {{0, 1, 2}, {1, 0, 3}});
}

std::size_t live_faces(const mesh_t& mesh)
{
  std::size_t n = 0;
  for (auto f : mesh.faces())
    n += !mesh.status(f).deleted();
  return n;
}

TEST(MeshCleanup, HoleFilling)
{
  mesh_t pyramid = open_pyramid();
  ASSERT_EQ(boundary_loops(pyramid).size(), 1u);
  EXPECT_EQ(boundary_loops(pyramid)[0].size(), 4u);
  EXPECT_EQ(fill_holes(pyramid, DBL_MAX), 1);
  EXPECT_EQ(pyramid.n_faces(), 6u);
  EXPECT_TRUE(test::is_closed_manifold(pyramid));
  EXPECT_TRUE(find_edge(pyramid, vh(2), vh(4)).is_valid());  // the shorter diagonal
  EXPECT_GT(mesh_volume(pyramid), 0);

  // The base has area 4: a limit of 4 keeps the hole open.
  mesh_t limited = open_pyramid();
  const halfedge_loop_t hole = boundary_loops(limited)[0];
  EXPECT_FALSE(fill_hole(limited, hole, 4.0));
  EXPECT_EQ(live_faces(limited), 4u);
  EXPECT_EQ(fill_holes(limited, 4.0), 0);
  EXPECT_EQ(limited.n_faces(), 4u);
  EXPECT_EQ(boundary_loops(limited).size(), 1u);
}

TEST(MeshCleanup, ShortEdgePriority)
{
  const mesh_t pyramid = open_pyramid();
  ShortEdgePriority priority(pyramid);
  EXPECT_EQ(priority.priority(vh(2), vh(2)), -1.0);
  EXPECT_EQ(priority.priority(vh(1), vh(2)), -1.0);  // already an edge
  EXPECT_DOUBLE_EQ(priority.priority(vh(2), vh(4)), 0.5);
  EXPECT_DOUBLE_EQ(priority.priority(vh(3), vh(1)), 0.25);
}

TEST(MeshCleanup, FlipSharpEdges)
{
  struct row {
    const char* name;
    mesh_t mesh;
    int passes;
    int result;
  };
  std::vector<row> rows;
  rows.push_back({"no corner wider than the angle", test::unit_cube(), 10, 0});
  rows.push_back({"one flip, then a pass without", sliver_pair(), 10, 1});
  rows.push_back({"passes ran out", sliver_pair(), 1, -1});
  rows.push_back({"no passes", sliver_pair(), 0, 0});
  for (row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(flip_sharp_edges(r.mesh, 179, r.passes), r.result);
  }
  mesh_t flipped = sliver_pair();
  flip_sharp_edges(flipped, 179, 10);
  EXPECT_TRUE(find_edge(flipped, vh(2), vh(3)).is_valid());
}

TEST(MeshCleanup, CollapseShortEdgesWithZeroLengthTakesOnlyCoincidentEnds)
{
  // A strip whose vertices 1 and 2 coincide.
  mesh_t strip = make_mesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                           {{0, 1, 4}, {1, 5, 4}, {1, 2, 5}, {2, 3, 5}, {3, 6, 5}});
  EXPECT_EQ(collapse_short_edges(strip, 0), 1);
  EXPECT_EQ(strip.n_vertices(), 6u);
  EXPECT_EQ(collapse_short_edges(strip, 0), 0);
  EXPECT_EQ(collapse_short_edges(strip, 0.5), 0);
}

TEST(MeshCleanup, RemovalSteps)
{
  // A cube, a pillow of two faces around a vertex of two edges, a tiny
  // tetrahedron and a lone vertex.
  mesh_t mesh = test::unit_cube();
  const auto add = [&](const mesh_t& part) { append_mesh(mesh, part); };
  add(make_mesh({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {{0, 1, 2}, {0, 2, 1}}));
  add(test::make_soup_mesh(test::tetrahedron_triangles(vec_t<3>(9, 9, 9), 1e-3)));
  mesh.add_vertex(mesh_t::Point(-5, -5, -5));
  const std::size_t tetra_faces = 4;

  EXPECT_EQ(remove_isolated_vertices(mesh), 0);
  EXPECT_EQ(mesh.n_vertices(), 8u + 3u + 12u);
  remove_valence_two_vertices(mesh);
  EXPECT_EQ(mesh.n_faces(), 12u + tetra_faces);
  EXPECT_EQ(mesh.n_vertices(), 8u + 12u);
  // The tetrahedron's soup faces are separate components of zero volume.
  EXPECT_EQ(remove_small_components(mesh, 1e-6), 4);
  EXPECT_EQ(mesh.n_faces(), 12u);

  mesh_t two = test::unit_cube();
  append_mesh(two, test::make_soup_mesh({}));
  append_mesh(two, make_mesh({{9, 9, 9}, {9.001, 9, 9}, {9, 9.001, 9}, {9, 9, 9.001}},
                             {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}));
  EXPECT_EQ(remove_small_components(two, 1e-6), 1);
  EXPECT_EQ(remove_small_components(two, 1e-6), 0);
  EXPECT_EQ(two.n_faces(), 12u);
}

TEST(MeshCleanup, WeldTurnsASoupCubeIntoEightVertices)
{
  const mesh_t soup = test::make_soup_mesh(test::cube_triangles());
  ASSERT_EQ(soup.n_vertices(), 36u);
  const mesh_ptr welded = weld_mesh(soup, 1e-8, 1e-4, false);
  EXPECT_EQ(welded->n_vertices(), 8u);
  EXPECT_TRUE(test::is_closed_manifold(*welded));
  EXPECT_NEAR(mesh_volume(*welded), 1.0, 1e-12);
}

}  // namespace
}  // namespace kerfwork
