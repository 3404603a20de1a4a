/*
 * Checks that mirror joins a mesh and its reflection into one mesh, and that mirror_map_t leads
 * from each source handle to its copy (first) and its reflection (second). Vertices within epsilon
 * of the plane are shared by both halves, which is what closes a model cut there. The failure
 * tests compare whole messages, and the last test covers the small handle tuples by themselves.
 */
#include "kerfwork/mesh/mirror.h"

#include "kerfwork/base/error.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

namespace kerfwork {
namespace {

using test::make_mesh;

const plane_t x0_plane{vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0)};

// The half x >= 0 of a gridded box [-1, 1]^3: open along x = 0.
mesh_ptr half_box()
{
  mesh_t box = test::grid_cube(2);
  translate_mesh(box, vec_t<3>(-0.5, -0.5, -0.5));
  scale_mesh(box, vec_t<3>(2, 2, 2), vec_t<3>(0, 0, 0));
  std::vector<mesh_t::FaceHandle> keep;
  for (auto f : box.faces()) {
    const triangle_t t = face_triangle(box, f);
    // Faces with a corner at negative x are dropped. Corners exactly at 0 stay, and they form the
    // open rim that mirror has to close.
    if (t[0][0] >= 0 && t[1][0] >= 0 && t[2][0] >= 0)
      keep.push_back(f);
  }
  return mesh_from_faces(box, keep);
}

TEST(Mirror, HalfModelCutAtThePlaneBecomesOneClosedMesh)
{
  const mesh_ptr half = half_box();
  mirror_map_t map;
  const mesh_ptr whole = mirror(half, x0_plane, 1e-9, map);
  EXPECT_EQ(whole->n_faces(), 2 * half->n_faces());
  EXPECT_LT(whole->n_vertices(), 2 * half->n_vertices());
  // A reflection turns triangles over, so the mirrored faces must run the other way round for
  // their halfedges to pair up along the seam.
  EXPECT_TRUE(test::is_closed_manifold(*whole));
  EXPECT_NEAR(mesh_volume(*whole), 8.0, 1e-12);
  for (auto v : half->vertices()) {
    const auto& images = map[v];
    // The two images coincide exactly for vertices on the plane. The first image keeps its
    // position to the last bit.
    EXPECT_EQ(images.first == images.second, half->point(v)[0] == 0);
    EXPECT_EQ(whole->point(images.first), half->point(v));
  }
  // An edge goes through its ends: the copy edge and the mirror edge.
  for (auto e : half->edges()) {
    const auto images = map[e];
    ASSERT_TRUE(images.first.is_valid() && images.second.is_valid());
    const auto ends = edge_vertices(*half, e);
    const auto copy = edge_vertices(*whole, images.first);
    // The stored direction of an edge may differ between the meshes, so either order of the ends
    // is accepted.
    EXPECT_TRUE((copy[0] == map[ends[0]].first && copy[1] == map[ends[1]].first) ||
                (copy[1] == map[ends[0]].first && copy[0] == map[ends[1]].first));
  }
}

TEST(Mirror, ModelOnOneSideIsDoubled)
{
  // The cube spans x from 1.5 to 2.5, far from the plane, so no vertex is shared and all counts
  // double.
  auto cube = std::make_shared<mesh_t>(test::unit_cube(vec_t<3>(2, 0, 0)));
  mirror_map_t map;
  const mesh_ptr whole = mirror(cube, x0_plane, 1e-6, map);
  EXPECT_EQ(whole->n_vertices(), 2 * cube->n_vertices());
  EXPECT_EQ(whole->n_faces(), 2 * cube->n_faces());
  EXPECT_NEAR(mesh_volume(*whole), 2 * mesh_volume(*cube), 1e-12);
  // Copy then mirror, interleaved.
  EXPECT_EQ(map[mesh_t::VertexHandle(1)].first.idx(), 2);
  // With nothing shared, vertex n maps to 2n and 2n + 1, here 2 and 3.
  EXPECT_EQ(map[mesh_t::VertexHandle(1)].second.idx(), 3);
  EXPECT_EQ(whole->point(map[mesh_t::VertexHandle(1)].second)[0], -cube->point(mesh_t::VertexHandle(1))[0]);
}

TEST(Mirror, EpsilonZeroSharesOnlyVerticesExactlyOnThePlane)
{
  auto tri = std::make_shared<mesh_t>(make_mesh({{0, 0, 0}, {1e-12, 1, 0}, {1, 0, 0}}, {{0, 1, 2}}));
  mirror_map_t exact, loose;
  // With epsilon 0 only vertex 0 is shared: 1 + 2 + 2 = 5. With 1e-9 vertex 1, at x = 1e-12, is
  // shared as well: 1 + 1 + 2 = 4.
  EXPECT_EQ(mirror(tri, x0_plane, 0, exact)->n_vertices(), 5u);
  EXPECT_EQ(mirror(tri, x0_plane, 1e-9, loose)->n_vertices(), 4u);
}

TEST(Mirror, Failures)
{
  struct row {
    const char* name;
    mesh_t mesh;
    std::string message;
  };
  std::vector<row> rows;
  rows.push_back({"a triangle in the plane", make_mesh({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}}),
                  "mesh_t mirror: a triangle lies entirely on the symmetry plane"});
  // Two triangles on either side sharing an edge in the plane: the seam
  // would carry four faces, and the mirror of the first is refused.
  rows.push_back({"a refused face",
                  make_mesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0.5}}, {{0, 1, 2}, {1, 0, 3}}),
                  "mesh_t mirror: face 1 copy refused (non-manifold)"});
  for (row& r : rows) {
    SCOPED_TRACE(r.name);
    mirror_map_t map;
    try {
      mirror(std::make_shared<mesh_t>(r.mesh), x0_plane, 1e-9, map);
      ADD_FAILURE() << "no error";
    } catch (const data_error& e) {
      // In the second row, face 0 and its mirror already use both directions of the seam edge 0-1,
      // so the copy of face 1, which runs from 1 to 0, finds its side taken.
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

TEST(Mirror, MissingHandleFailsTheAssertion)
{
  mirror_map_t map;
  auto cube = std::make_shared<mesh_t>(test::unit_cube(vec_t<3>(2, 0, 0)));
  mirror(cube, x0_plane, 1e-6, map);
  testing::internal::CaptureStdout();
  try {
    // The cube has 8 vertices and 12 faces, so handle 99 is in neither table. Lookup must throw
    // rather than add an entry.
    map[mesh_t::VertexHandle(99)];
    ADD_FAILURE();
  } catch (const data_error& e) {
    // The text is compared in full, including the number after the function name, so any change to
    // it shows up here.
    EXPECT_EQ(std::string(e.what()), "geom/src/mirror:kerfwork::mirror_map_t::operator []:33: assertion failed, "
                                     "condition = it != vertex_map.end()");
  }
  try {
    map[mesh_t::FaceHandle(99)];
    ADD_FAILURE();
  } catch (const data_error& e) {
    EXPECT_EQ(std::string(e.what()), "geom/src/mirror:kerfwork::mirror_map_t::operator []:48: assertion failed, "
                                     "condition = it != face_map.end()");
  }
  testing::internal::GetCapturedStdout();
}

TEST(Mirror, HandlePairsAndTriples)
{
  handle_pair_t p{3, 5};
  EXPECT_EQ(p.other(3), 5);
  EXPECT_EQ(p.other(5), 3);
  // A handle outside the pair yields the first member, not an error, so a caller that is unsure
  // has to ask contains first.
  EXPECT_EQ(p.other(9), 3);
  EXPECT_TRUE(p.equals(3, 5));
  EXPECT_FALSE(p.equals(5, 3));
  EXPECT_TRUE(p.equals_reversed(5, 3));
  EXPECT_TRUE(p.equals_unordered(5, 3) && p.equals_unordered(3, 5));
  EXPECT_FALSE(p.equals_unordered(3, 4));
  EXPECT_TRUE(p.contains(5) && !p.contains(4));
  // replace changes the pair in place, so the checks after it see {3, 7}. It returns false when
  // the old handle is absent.
  EXPECT_TRUE(p.replace(5, 7));
  EXPECT_TRUE(p.equals(3, 7));
  EXPECT_FALSE(p.replace(9, 1));

  handle_triple_t t{{1, 2, 3}};
  EXPECT_TRUE(t.valid());
  // A triple is invalid when a handle repeats or is negative.
  EXPECT_FALSE((handle_triple_t{{1, 2, 1}}.valid()));
  EXPECT_FALSE((handle_triple_t{{1, -1, 3}}.valid()));
  EXPECT_TRUE(t.equals_rotated({{2, 3, 1}}) && t.equals_rotated({{3, 1, 2}}));
  // Rotations keep the direction of the triangle; swapping two corners reverses it and must not
  // match.
  EXPECT_FALSE(t.equals_rotated({{1, 3, 2}}));
  EXPECT_TRUE(t.contains(3) && !t.contains(4));
  EXPECT_TRUE(t.replace(2, 8));
  EXPECT_TRUE(t.equals_rotated({{8, 3, 1}}));
  EXPECT_FALSE(t.replace(9, 1));
}

}  // namespace
}  // namespace kerfwork
