#include "kerfwork/intersect/decimate.h"
#include "kerfwork/intersect/face_quality_module.h"
#include "kerfwork/levelset/tests/shapes.h"

#include <OpenMesh/Tools/Decimater/CollapseInfoT.hh>

#include <cmath>
#include <limits>

namespace kerfwork {
namespace {

const double unbounded = std::numeric_limits<double>::infinity();

double worst_quality(const mesh_t& mesh)
{
  double worst = 1;
  for (mesh_t::FaceHandle f : mesh.faces()) {
    const triangle_t t = face_triangle(mesh, f);
    worst = std::min(worst, triangle_quality(t[0], t[1], t[2]));
  }
  return worst;
}

bool has_face_normals_property(const mesh_t& mesh)
{
  OpenMesh::FPropHandleT<mesh_t::Normal> h;
  return mesh.get_property_handle(h, "f:normals");
}

TEST(Decimate, TriangleQuality)
{
  const vec_t<3> a(0, 0, 0), b(1, 0, 0);
  EXPECT_NEAR(triangle_quality(a, b, vec_t<3>(0.5, std::sqrt(3.0) / 2, 0)), 1, 1e-15);
  EXPECT_EQ(triangle_quality(a, a, b), 0);
  EXPECT_EQ(triangle_quality(a, b, vec_t<3>(2, 0, 0)), 0);
  // Right isosceles: A = 1/2, S = 4.
  EXPECT_NEAR(triangle_quality(a, b, vec_t<3>(0, 1, 0)), 4 / std::sqrt(3.0) * 0.5 / (4.0 / 3), 1e-15);
}

TEST(Decimate, UnboundedErrorKeepsTheSphereClosedAndWellShaped)
{
  for (bool caller_normals : {false, true}) {
    SCOPED_TRACE(caller_normals);
    mesh_t mesh = test::icosphere(4);
    if (caller_normals)
      mesh.request_face_normals();
    ASSERT_GE(worst_quality(mesh), 0.00001);
    testing::internal::CaptureStderr();
    decimate(mesh, 2000, 90, unbounded);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(mesh.n_vertices(), 2562u - 2000u);
    EXPECT_TRUE(test::is_closed_manifold(mesh));
    EXPECT_NEAR(mesh_volume(mesh), 4 * M_PI / 3, 0.1);
    EXPECT_GE(worst_quality(mesh), 0.00001);
    EXPECT_FALSE(test::has_deleted_elements(mesh));
    EXPECT_EQ(has_face_normals_property(mesh), caller_normals);
  }
}

TEST(Decimate, ZeroAllowsAsManyCollapsesAsVertices)
{
  mesh_t all = test::icosphere(3), bounded = all;
  decimate(all, 0, 90, unbounded);
  decimate(bounded, int(bounded.n_vertices()), 90, unbounded);
  EXPECT_LT(all.n_vertices(), 100u);
  EXPECT_EQ(all.n_vertices(), bounded.n_vertices());
  EXPECT_TRUE(test::is_closed_manifold(all));
}

TEST(Decimate, FiniteErrorDecimatesQuietly)
{
  mesh_t mesh = test::icosphere(4);
  testing::internal::CaptureStderr();
  decimate(mesh, 0, 90, 1e-4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_LT(mesh.n_vertices(), 2562u);
  EXPECT_GT(mesh.n_vertices(), 50u);
  EXPECT_TRUE(test::is_closed_manifold(mesh));
  EXPECT_GT(mesh_volume(mesh), 0);
}

// A flat fan around vertex 0; v1, p2 and p3 lie on one line.
TEST(Decimate, FaceQualityModuleForbidsSlivers)
{
  mesh_t mesh = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 2, 0}, {-1, -1, 0}, {0.5, -1, 0}},
                                {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1}});
  FaceQualityModule<mesh_t> module(mesh);
  EXPECT_EQ(module.name(), "FaceQuality");
  EXPECT_TRUE(module.is_binary());
  const auto halfedge_to = [&](int from, int to) {
    return mesh.find_halfedge(mesh_t::VertexHandle(from), mesh_t::VertexHandle(to));
  };
  // Onto v1: face (0, 2, 3) would become (1, 2, 3), a line.
  OpenMesh::Decimater::CollapseInfoT<mesh_t> onto_v1(mesh, halfedge_to(0, 1));
  EXPECT_EQ(module.collapse_priority(onto_v1), -1.0f);
  // Onto vertex 4 every remaining face keeps its shape; the two faces the
  // collapse removes (degenerate by then) are not looked at.
  OpenMesh::Decimater::CollapseInfoT<mesh_t> onto_v4(mesh, halfedge_to(0, 4));
  EXPECT_EQ(module.collapse_priority(onto_v4), 0.0f);
}

}  // namespace
}  // namespace kerfwork
