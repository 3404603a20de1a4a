/*
 * Checks growing a triangle mesh by a distance, and the outline of a mesh seen along an axis.
 * offset_mesh_faces and offset_mesh_normals change the mesh they are given, so a fresh one is
 * built for each call. offset_patches returns a new mesh instead, which is measured against the
 * triangles of its source. Expected values come from shapes whose answer is known, such as the
 * volume of a cube.
 */
#include "kerfwork/mesh/mesh_offset.h"

#include "kerfwork/base/error.h"
#include "kerfwork/mesh/mesh_outline.h"
#include "kerfwork/geom/polygon.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kerfwork {
namespace {

using test::make_mesh;

TEST(OffsetMeshFaces, CubeCornersMoveToTheGrownCube)
{
  mesh_t cube = test::unit_cube();  // [0, 1]^3, corners of valence 3 to 6
  offset_mesh_faces(cube, 0.1);
  for (auto v : cube.vertices())
    for (int k = 0; k < 3; ++k) {
      const double c = cube.point(v)[k];
      // Each coordinate has to land on -0.1 or 1.1, whichever is nearer. This alone would accept a
      // corner on the wrong side, so the volume below is checked too.
      EXPECT_NEAR(std::min(std::abs(c + 0.1), std::abs(c - 1.1)), 0.0, 1e-12) << v.idx();
    }
  EXPECT_NEAR(mesh_volume(cube), 1.2 * 1.2 * 1.2, 1e-12);
}

TEST(OffsetMeshFaces, FlatVertexMovesOneStepAlongItsNormal)
{
  // A flat square fan around vertex 0 (four faces, one plane).
  mesh_t fan = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}});
  // 0.3 is the whole distance, shared among the 3 steps: the centre ends at z = 0.3, not 0.9.
  offset_mesh_faces(fan, 0.3, 3, false, 2);
  EXPECT_NEAR((fan.point(mesh_t::VertexHandle(0)) - mesh_t::Point(0, 0, 0.3)).norm(), 0, 1e-12);
  // Rim vertices have three edges, so they move too, each along its normal.
  EXPECT_NEAR(fan.point(mesh_t::VertexHandle(1))[2], 0.3, 1e-12);
}

TEST(OffsetMesh, ProgressLines)
{
  struct row {
    int steps;
    bool verbose;
    bool faces;
    std::string line;
  };
  // The face variant prints only when verbose, while the normal variant takes no such flag and
  // prints regardless. One step is written in the singular.
  const std::vector<row> rows = {
    {1, true, true, "offset mesh using face offsets by 0.1 in 1 step.\n"},
    {2, true, true, "offset mesh using face offsets by 0.1 in 2 steps.\n"},
    {1, false, true, ""},
    {1, false, false, "offset mesh in normal direction by 0.1 in 1 step.\n"},
    {3, false, false, "offset mesh in normal direction by 0.1 in 3 steps.\n"},
  };
  for (const row& r : rows) {
    mesh_t cube = test::unit_cube();
    testing::internal::CaptureStdout();
    if (r.faces)
      offset_mesh_faces(cube, 0.1, r.steps, r.verbose, 2);
    else
      offset_mesh_normals(cube, 0.1, r.steps, 30);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.line);
  }
}

TEST(OffsetMeshNormals, SplitsSharpFacesAndGrowsTheCube)
{
  mesh_t cube = test::unit_cube();
  cube.request_face_normals();
  cube.request_vertex_normals();
  split_sharp_faces(cube, 30, 0.1);
  // Every face of the cube has a 90-degree edge: one centre vertex each.
  EXPECT_EQ(cube.n_vertices(), 8u + 12u);
  // Each of the 12 faces becomes three around its centre vertex: 12 * 3 = 36.
  EXPECT_EQ(cube.n_faces(), 36u);
  // No sharp edge, no split.
  mesh_t flat = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
  flat.request_face_normals();
  flat.request_vertex_normals();
  split_sharp_faces(flat, 30, 0.1);
  EXPECT_EQ(flat.n_faces(), 2u);

  // A fold of 90 degrees: only the corner opposite the sharp edge is weighted.
  mesh_t fold = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}});
  fold.request_face_normals();
  fold.request_vertex_normals();
  split_sharp_faces(fold, 45, 0.1);
  ASSERT_EQ(fold.n_vertices(), 6u);
  const mesh_t::Point centre = fold.point(mesh_t::VertexHandle(4));
  // Vertex 4 is the first one added, the centre of face 0. Corners 0 and 1 on the fold weigh 1 and
  // corner 2 weighs 0.1, giving (1, 0.1, 0) / 2.1, close to the sharp edge.
  EXPECT_NEAR((centre - mesh_t::Point(1, 0.1, 0) / 2.1).norm(), 0, 1e-12);

  mesh_t grown = test::unit_cube();
  testing::internal::CaptureStdout();
  offset_mesh_normals(grown, 0.1, 2, 30);
  testing::internal::GetCapturedStdout();
  EXPECT_GT(mesh_volume(grown), 1.0);
}

TEST(IsSharpVertex, DihedralAboveTheAngle)
{
  const mesh_t cube = test::unit_cube();
  // The cube's edges bend by 90 degrees, so limits of 89 and 91 fall on either side.
  EXPECT_TRUE(is_sharp_vertex(mesh_t::VertexHandle(0), cube, 89));
  EXPECT_FALSE(is_sharp_vertex(mesh_t::VertexHandle(0), cube, 91));
}

TEST(OffsetPatches, ConvexMeshVerticesLieAtTheDistance)
{
  mesh_t source = test::icosphere(1);
  const std::vector<triangle_t> surface = mesh_triangles(source);
  const double d = 0.2;
  const mesh_ptr out = offset_patches(source, d);
  // The valences of a mesh add up to twice its edge count, hence the last term. With 80 faces and
  // 120 edges the sum is 80 + 480 + 480 = 1040.
  EXPECT_EQ(out->n_faces(), source.n_faces() + 4 * source.n_edges() + 2 * 2 * source.n_edges());
  for (auto v : out->vertices())
    EXPECT_NEAR(test::distance_to_mesh(vertex_point(*out, v), surface), d, 1e-12);
  EXPECT_TRUE(test::is_closed_manifold(*out));
  EXPECT_GT(mesh_volume(*out), mesh_volume(source));
  for (const char* name : {"<vprop>", "<fprop>", "<eprop>"}) {
    OpenMesh::VPropHandleT<int> vp;
    OpenMesh::FPropHandleT<int> fp;
    OpenMesh::EPropHandleT<int> ep;
    EXPECT_FALSE(source.get_property_handle(vp, name) || source.get_property_handle(fp, name) ||
                 source.get_property_handle(ep, name))
      << name;
  }
}

TEST(OffsetPatches, OpenSourceIsRefused)
{
  mesh_t tri = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  EXPECT_THROW(offset_patches(tri, 0.1), nonclosed_error);
  mesh_t bare;
  EXPECT_THROW(move_along_offset_normals(bare, 1), data_error);
}

TEST(MeshOutline, BoxAlongAnAxisIsOneRectangle)
{
  mesh_t box;
  add_box(box, vec_t<3>(0, 0, 0), vec_t<3>(2, 3, 4), mesh_t::Color(0, 0, 0));
  const polys_t outline = mesh_outline(box, vec_t<3>(0, 0, 0), vec_t<3>(0, 0, 1), vec_t<3>(0, 1, 0));
  ASSERT_EQ(outline.size(), 1u);
  // Seen along z the box is 2 by 3. The area is signed, so a loop running the other way would
  // fail.
  EXPECT_NEAR(signed_poly_area(outline[0]), 6.0, 1e-6);

  // A sphere's silhouette is its equator polygon.
  const mesh_t sphere = test::icosphere(3);
  // The plane at z = 5 misses the sphere, so the outline is a projection and not a section.
  const polys_t disc = mesh_outline(sphere, vec_t<3>(0, 0, 5), vec_t<3>(0, 0, 1), vec_t<3>(0, 1, 0));
  ASSERT_EQ(disc.size(), 1u);
  EXPECT_NEAR(signed_poly_area(disc[0]), M_PI, 0.05);

  mesh_t open = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  try {
    mesh_outline(open, vec_t<3>(0, 0, 0), vec_t<3>(0, 0, 1), vec_t<3>(0, 1, 0));
    ADD_FAILURE();
  } catch (const nonclosed_error& e) {
    EXPECT_STREQ(e.what(), "cannot compute outline of non-closed mesh");
  }
}

}  // namespace
}  // namespace kerfwork
