#include "kerfwork/mesh/face_tour.h"

#include "kerfwork/mesh/barycentric_subdivide.h"
#include "testing/mesh_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace kerfwork {
namespace {

using test::make_mesh;
using testing::ElementsAre;

int edge_of(const mesh_t& mesh, int a, int b)
{
  return find_edge(mesh, mesh_t::VertexHandle(a), mesh_t::VertexHandle(b)).idx();
}

vec_t<3> face_normal(const mesh_t& mesh, mesh_t::FaceHandle f) { return triangle_normal(face_triangle(mesh, f)); }

TEST(BarycentricSubdivide, OneTriangle)
{
  const mesh_t tri = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  subdivision_edge_map_t map;
  const mesh_ptr out = barycentric_subdivide(tri, map);
  EXPECT_EQ(out->n_vertices(), 7u);
  EXPECT_EQ(out->n_faces(), 6u);
  ASSERT_EQ(map.size(), 3u);
  for (const auto& [e, halves] : map) {
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_NE(halves[0], halves[1]);
    // The halves together span their input edge.
    double along = 0;
    for (int h : halves)
      along += out->calc_edge_length(mesh_t::EdgeHandle(h));
    EXPECT_DOUBLE_EQ(along, tri.calc_edge_length(mesh_t::EdgeHandle(e)));
  }
  for (auto f : out->faces())
    EXPECT_NEAR(dot(face_normal(*out, f), vec_t<3>(0, 0, 1)), 1.0, 1e-12);
  EXPECT_EQ(out->point(mesh_t::VertexHandle(6)), mesh_t::Point(1.0 / 3, 1.0 / 3, 0));
}

TEST(BarycentricSubdivide, SharedEdgeListsEachHalfTwice)
{
  // Two triangles folded along their shared edge 1-2.
  const mesh_t pair = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5}}, {{0, 1, 2}, {2, 1, 3}});
  subdivision_edge_map_t map;
  const mesh_ptr out = barycentric_subdivide(pair, map);
  EXPECT_EQ(out->n_vertices(), 11u);
  EXPECT_EQ(out->n_faces(), 12u);
  const std::vector<int>& shared = map.at(edge_of(pair, 1, 2));
  ASSERT_EQ(shared.size(), 4u);
  EXPECT_EQ(std::multiset<int>(shared.begin(), shared.end()).count(shared[0]), 2u);
  EXPECT_EQ(std::set<int>(shared.begin(), shared.end()).size(), 2u);
  // Faces 0-5 come from the first triangle, 6-11 from the second.
  for (auto f : out->faces())
    EXPECT_NEAR(dot(face_normal(*out, f), face_normal(pair, mesh_t::FaceHandle(f.idx() / 6))), 1.0, 1e-12);
}

// A strip of four triangles up a ladder of points 0-1 / 2-3 / 4-5:
// T0 = (0, 1, 2), T1 = (1, 3, 2), T2 = (2, 3, 4), T3 = (3, 5, 4); every other
// edge is open. The map lists each edge under itself.
struct strip_t {
  mesh_t mesh;
  subdivision_edge_map_t map;
};

strip_t strip()
{
  strip_t s{make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}},
                      {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}}),
            {}};
  for (auto e : s.mesh.edges())
    s.map[e.idx()] = {e.idx()};
  return s;
}

std::set<int> every_edge_but(const mesh_t& mesh, std::set<int> crossed)
{
  std::set<int> cut;
  for (auto e : mesh.edges())
    if (!crossed.count(e.idx()))
      cut.insert(e.idx());
  return cut;
}

TEST(GroupBoundaryEdges, WalksTheStripByHand)
{
  struct row {
    const char* name;
    std::vector<std::pair<int, int>> cut_edges;
    std::vector<int> faces;
    std::set<std::pair<int, int>> crossed;
  };
  // From T0 the walk crosses 1-2 into T1, 2-3 into T2; T2's other edges are
  // cut (3-4) or open (4-2), so it turns back through 2-3 into T1 and then
  // meets T0 again.
  const std::vector<row> rows = {
    {"a face with two cut edges sends the walk back", {{0, 1}, {3, 4}}, {0, 1, 2, 1}, {{1, 2}, {2, 3}}},
    {"the start face's loop continues with a second cut edge", {{0, 1}, {1, 2}}, {0}, {}},
    {"an open edge counts as cut", {{3, 5}}, {3}, {}},
    {"cut across the middle", {{2, 3}}, {1, 0}, {{1, 2}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    strip_t s = strip();
    std::vector<int> edges;
    for (auto [a, b] : r.cut_edges)
      edges.push_back(edge_of(s.mesh, a, b));
    std::vector<int> faces;
    std::unordered_set<int> cut;
    const auto keep = std::make_shared<mesh_t>();
    const mesh_t::FaceHandle start = group_boundary_edges(s.mesh, keep, edges, s.map, faces, cut);
    EXPECT_EQ(start.idx(), r.faces[0]);
    EXPECT_EQ(faces, r.faces);
    std::set<int> crossed;
    for (auto [a, b] : r.crossed)
      crossed.insert(edge_of(s.mesh, a, b));
    EXPECT_EQ(std::set<int>(cut.begin(), cut.end()), every_edge_but(s.mesh, crossed));
  }
}

TEST(GroupBoundaryEdges, WithoutACutEdgeThereIsNoStartFace)
{
  strip_t s = strip();
  std::vector<int> faces = {7};
  std::unordered_set<int> cut;
  const mesh_t::FaceHandle start = group_boundary_edges(s.mesh, nullptr, {}, s.map, faces, cut);
  EXPECT_FALSE(start.is_valid());
  EXPECT_THAT(faces, ElementsAre(7));
  EXPECT_TRUE(cut.empty());
}

TEST(GroupBoundaryEdges, ThroughTheSubdivisionMap)
{
  // One triangle, cut along two of its edges: the walk goes round the
  // centre through the six small triangles.
  const mesh_t tri = make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  subdivision_edge_map_t map;
  const mesh_ptr out = barycentric_subdivide(tri, map);
  std::vector<int> faces;
  std::unordered_set<int> cut;
  const mesh_t::FaceHandle start =
    group_boundary_edges(*out, out, {edge_of(tri, 0, 1), edge_of(tri, 1, 2)}, map, faces, cut);
  EXPECT_TRUE(start.is_valid());
  EXPECT_EQ(faces.size(), 6u);
  EXPECT_EQ(std::set<int>(faces.begin(), faces.end()).size(), 6u);
  // The five spokes between the six faces are folds; everything else is cut.
  EXPECT_EQ(cut.size(), out->n_edges() - 5);
}

TEST(ReplaceBehindPlane, Table)
{
  const plane_t plane{vec_t<3>(0, 0, 0), vec_t<3>(0, 0, 1)};
  const vec_t<3> q(9, 9, 9);
  struct row {
    double z0, z1;
    bool both;
    bool replaced0, replaced1;
  };
  for (const row& r : std::vector<row>{{1, 2, false, false, false},
                                       {-1, 2, false, true, false},
                                       {1, -2, false, false, true},
                                       {-1, -2, true, true, true},
                                       {0, 0, false, false, false}}) {
    segment3_t s{vec_t<3>(0, 0, r.z0), vec_t<3>(1, 0, r.z1)};
    EXPECT_EQ(replace_behind_plane(s, q, plane), r.both);
    EXPECT_EQ(s.p0 == q, r.replaced0);
    EXPECT_EQ(s.p1 == q, r.replaced1);
  }
}

}  // namespace
}  // namespace kerfwork
