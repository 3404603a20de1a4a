#include "kerfwork/plate_joinery/cluster_planes.h"
#include "kerfwork/plate_joinery/polymesh.h"

#include "kerfwork/base/error.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "testing/polymesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace kerfwork {
namespace {

using test::cube;
using test::solid_t;

// The message of the data_error that building a polymesh from `mesh` throws.
std::string conversion_error(const mesh_t& mesh)
{
  try {
    polymesh_t p(mesh, 1e-6, false);
  } catch (const data_error& e) {
    return e.what();
  }
  return "";
}

// Checks that `p` is the unit cube: 6 axial faces through their side
// centres, 4 edges each, 8 corners.
void expect_unit_cube(polymesh_t& p)
{
  ASSERT_EQ(p.faces.size(), 6u);
  EXPECT_EQ(p.edges.size(), 24u);
  for (auto* f : p.faces) {
    ASSERT_EQ(f->loops.size(), 1u);
    EXPECT_EQ(test::loop_size(f->loops[0]), 4);
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (std::abs(f->normal[k]) > std::abs(f->normal[axis]))
        axis = k;
    vec_t<3> a;
    a[axis] = f->normal[axis] > 0 ? 1 : -1;
    EXPECT_NEAR(length(f->normal - a), 0, 1e-12);
    vec_t<3> centre(0.5, 0.5, 0.5);
    centre[axis] = f->normal[axis] > 0 ? 1 : 0;
    EXPECT_NEAR(length(f->point - centre), 0, 1e-12);
  }
  EXPECT_EQ(p.compute_points().size(), 8u);
  EXPECT_NEAR(p.volume(), 1, 1e-12);
  std::set<int> ids;
  for (auto* e : p.edges)
    ids.insert(e->id);
  EXPECT_EQ(*ids.rbegin(), 23);
}

TEST(PolymeshFromMesh, BoxesWithInnerVertices)
{
  solid_t plain = cube();
  // A vertex in the middle of the bottom-front edge (0-1): both quads there
  // are fanned from a point off that edge.
  solid_t edge_vertex = cube();
  edge_vertex.points.push_back({0.5, 0, 0});
  edge_vertex.faces[0] = {{2, 3, 1, 8, 0}};
  edge_vertex.faces[2] = {{5, 4, 0, 8, 1}};
  // A vertex in the middle of the top (four triangles there).
  solid_t side_vertex = cube();
  side_vertex.points.push_back({0.5, 0.5, 1});
  side_vertex.faces.erase(side_vertex.faces.begin() + 1);
  for (auto [a, b] : {std::pair{4, 5}, {5, 7}, {7, 6}, {6, 4}})
    side_vertex.faces.push_back({{8, a, b}});
  for (const auto& [name, solid] : {std::pair{"plain", plain}, {"edge vertex", edge_vertex}, {"side vertex", side_vertex}}) {
    SCOPED_TRACE(name);
    const mesh_t mesh = test::triangle_mesh(solid);
    polymesh_t p(mesh, 1e-6, false);
    expect_unit_cube(p);
  }
}

TEST(PolymeshFromMesh, ClusterPlanesOfABox)
{
  mesh_t box;
  add_box(box, {0, 0, 0}, {2, 1, 1}, {0, 0, 0});
  const auto clusters = cluster_planes(box, 1e-6, false);
  std::set<const cluster_t*> distinct;
  for (const auto& [face, cluster] : clusters) {
    distinct.insert(cluster.get());
    EXPECT_EQ(cluster->faces.size(), 2u);
  }
  EXPECT_EQ(distinct.size(), 6u);
}

TEST(PolymeshFromMesh, RefusedMeshes)
{
  solid_t open = cube();
  open.faces.erase(open.faces.begin() + 1);
  // Front and back of one flat triangle: a closed mesh in a single plane.
  const solid_t sheet{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 1}}}};
  solid_t not_a_number = cube();
  not_a_number.points[3] = {std::nan(""), 1, 0};
  solid_t infinite = cube();
  infinite.points[6] = {0, std::numeric_limits<double>::infinity(), 1};
  solid_t huge = cube(1e200);
  const std::vector<std::pair<solid_t, std::string>> cases = {
      {open, "polymesh_t: meshes with boundary are not supported"},
      {sheet, "faces.size() != 1"},
      {not_a_number, "mesh coordinates must be finite"},
      {infinite, "mesh coordinates must be finite"},
      {huge, "cluster_planes: plane fit failed"},
  };
  for (const auto& [solid, message] : cases)
    EXPECT_NE(conversion_error(test::triangle_mesh(solid)).find(message), std::string::npos) << message;
}

TEST(PolymeshFromMesh, FoldWithinAndBeyondTheTolerance)
{
  // A box whose top is two triangles folded by 1e-4 along a diagonal: within
  // the tolerance the fold clusters into one plane, below it the top stays two
  // faces (both meeting the corners in one sector each).
  solid_t folded = cube();
  folded.points[7] = {1, 1, 1 + 1e-4};
  folded.faces[1] = {{4, 5, 7}};
  folded.faces.push_back({{4, 7, 6}});
  folded.faces[3] = {{2, 6, 7, 3}};
  folded.faces[5] = {{1, 3, 7, 5}};
  const mesh_t mesh = test::triangle_mesh(folded);
  EXPECT_EQ(polymesh_t(mesh, 1e-3, true).faces.size(), 6u);
  EXPECT_EQ(polymesh_t(mesh, 1e-7, true).faces.size(), 7u);
}

}  // namespace
}  // namespace kerfwork
