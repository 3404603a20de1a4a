/*
 * Builds edge_mesh_t graphs from a triangle mesh or from explicit neighbour lists and checks what
 * is derived from them: vertex order, renumbering and edge lengths. The mesh tests share a
 * tetrahedron with one stray vertex, so that a second component is present. Neighbour lists are
 * compared as sets or multisets where their order is not part of the promise. The renumbering test
 * joins three operations: vertex_order gives the permutation, reordered applies it, and
 * invert_permutation translates old vertex numbers into new ones. Malformed input must already
 * fail in the constructor, with a data_error.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/edge_mesh.h"
#include "kerfwork/edge_joinery/graph_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

namespace kerfwork {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using vi = std::vector<int>;

// A tetrahedron whose apex (vertex 3) is lowest, plus an isolated vertex 4.
mesh_t tetrahedron_and_isolated_vertex()
{
  mesh_t mesh;
  std::vector<mesh_t::VertexHandle> v;
  for (const vec_t<3>& p : {vec_t<3>(0, 0, 1), vec_t<3>(1, 0, 1), vec_t<3>(0, 1, 1), vec_t<3>(0, 0, 0),
                            vec_t<3>(5, 5, -1)})
    v.push_back(mesh.add_vertex(to_point(p)));
  // The faces are wound consistently: each of the six edges is walked once in each direction by
  // its two faces, as a half-edge mesh needs to pair them.
  mesh.add_face(v[0], v[2], v[1]);
  mesh.add_face(v[0], v[1], v[3]);
  mesh.add_face(v[1], v[2], v[3]);
  mesh.add_face(v[2], v[0], v[3]);
  return mesh;
}

// Collects each edge as a (lower, higher) pair, so the entries from its two ends fall together. An
// edge listed at only one end looks the same here, so symmetry needs a check of its own.
std::set<std::pair<int, int>> edges_of(const edge_mesh_t& graph)
{
  std::set<std::pair<int, int>> edges;
  for (int v = 0; v < graph.n_vertices(); ++v)
    for (int w : graph.neighbors[v])
      edges.insert(std::minmax(v, w));
  return edges;
}

TEST(EdgeMeshTest, MeshEdgesEnterBothListsUnlessSkipped)
{
  const mesh_t mesh = tetrahedron_and_isolated_vertex();
  const edge_mesh_t whole(mesh, {});
  EXPECT_EQ(whole.n_vertices(), 5);
  EXPECT_EQ(edges_of(whole).size(), 6u);
  // Three entries at each corner, twelve in all for six edges, show that both ends list every
  // edge.
  for (int v = 0; v < 4; ++v)
    EXPECT_EQ(whole.neighbors[v].size(), 3u) << v;
  EXPECT_TRUE(whole.neighbors[4].empty());
  EXPECT_TRUE(whole.normals.empty());

  // Half-edges 2e and 2e + 1 belong to edge e, so half-edge 2 gives the ends of edge 1.
  const int a = mesh.from_vertex_handle(mesh_t::HalfedgeHandle(2)).idx();
  const int b = mesh.to_vertex_handle(mesh_t::HalfedgeHandle(2)).idx();
  // Edge 1 left out; repeated, unknown and negative numbers change nothing more.
  for (const vi& skip : {vi{1}, vi{1, 1, 99, -3}}) {
    const edge_mesh_t graph(mesh, skip);
    auto expected = edges_of(whole);
    expected.erase(std::minmax(a, b));
    EXPECT_EQ(edges_of(graph), expected);
    EXPECT_EQ(std::count(graph.neighbors[a].begin(), graph.neighbors[a].end(), b), 0);
    EXPECT_EQ(std::count(graph.neighbors[b].begin(), graph.neighbors[b].end(), a), 0);
  }
}

TEST(EdgeMeshTest, VertexOrderStartsAtTheLowestVertexAndCoversEveryComponent)
{
  const edge_mesh_t graph(tetrahedron_and_isolated_vertex(), {});
  // The isolated vertex 4 is lowest of all and is a seed of its own; then the
  // tetrahedron from its lowest vertex, 3, whose neighbours form one ring.
  const vi order = graph.vertex_order();
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], 4);
  EXPECT_EQ(order[1], 3);
  EXPECT_THAT(vi(order.begin() + 2, order.end()), UnorderedElementsAre(0, 1, 2));

  // Two separate edges: the whole component of the lowest vertex comes first,
  // equal heights go by index.
  const edge_mesh_t two({{0, 0, 2}, {0, 0, 5}, {1, 0, 1}, {1, 0, 3}}, {{1}, {0}, {3}, {2}});
  // Height only picks the seeds: vertex 3 at height 3 still comes before vertex 0 at height 2,
  // because it is joined to the lowest vertex, 2.
  EXPECT_THAT(two.vertex_order(), ElementsAre(2, 3, 0, 1));
  const edge_mesh_t level({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{}, {2}, {1}});
  EXPECT_THAT(level.vertex_order(), ElementsAre(0, 1, 2));
}

TEST(EdgeMeshTest, ReorderedKeepsTheGraphAndPermutesPointsAndNormals)
{
  // A square whose lowest vertex is 1, so the order cannot be the identity. Several lists are
  // unsorted on purpose, since the result must have sorted ones.
  edge_mesh_t graph({{0, 0, 3}, {1, 0, 0}, {2, 0, 1}, {3, 0, 2}}, {{2, 1}, {3, 0}, {0, 3}, {2, 1}});
  graph.normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  const vi order = graph.vertex_order();
  const auto renumbered = graph.reordered();
  ASSERT_EQ(renumbered->n_vertices(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(renumbered->points[i], graph.points[order[i]]);
    EXPECT_EQ(renumbered->normals[i], graph.normals[order[i]]);
    EXPECT_TRUE(std::is_sorted(renumbered->neighbors[i].begin(), renumbered->neighbors[i].end()));
    // New vertex i is old vertex order[i], and an old neighbour w becomes its position in that
    // order. Multisets keep a lost or doubled entry visible.
    std::multiset<int> mapped;
    for (int w : graph.neighbors[order[i]])
      mapped.insert(invert_permutation(order)[w]);
    EXPECT_EQ(std::multiset<int>(renumbered->neighbors[i].begin(), renumbered->neighbors[i].end()), mapped);
  }
  graph.normals.clear();
  EXPECT_TRUE(graph.reordered()->normals.empty());
}

TEST(EdgeMeshTest, EdgeLengths)
{
  const edge_mesh_t none({{0, 0, 0}, {1, 1, 1}}, {{}, {}});
  EXPECT_EQ(none.total_edge_length(), 0);
  EXPECT_EQ(none.mean_edge_length(), 0);
  // The edge stands in both lists but counts once: the total is 2, not 4.
  const edge_mesh_t one({{0, 0, 0}, {0, 2, 0}}, {{1}, {0}});
  EXPECT_EQ(one.total_edge_length(), 2);
  EXPECT_EQ(one.mean_edge_length(), 2);
  const edge_mesh_t two({{0, 0, 0}, {0, 2, 0}, {0, 2, 4}}, {{1}, {0, 2}, {1}});
  EXPECT_EQ(two.total_edge_length(), 6);
  EXPECT_EQ(two.mean_edge_length(), 3);
  // The explicit types select the constructor from points and lists; bare braces could also fit
  // the one from a mesh and skipped edges.
  EXPECT_EQ(edge_mesh_t(std::vector<vec_t<3>>{}, std::vector<vi>{}).mean_edge_length(), 0);
}

TEST(EdgeMeshTest, InvertPermutation)
{
  // Value 2 stands at position 0, so entry 2 of the inverse is 0; likewise entry 0 is 1 and entry
  // 1 is 2.
  EXPECT_THAT(invert_permutation({2, 0, 1}), ElementsAre(1, 2, 0));
  EXPECT_THAT(invert_permutation({0, 1, 2}), ElementsAre(0, 1, 2));
  EXPECT_TRUE(invert_permutation({}).empty());
  EXPECT_THROW(invert_permutation({0, 2}), std::out_of_range);
  EXPECT_THROW(invert_permutation({-1}), std::out_of_range);
}

TEST(EdgeMeshTest, MalformedGraphsAndPointsAreRefused)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct row {
    std::vector<vec_t<3>> points;
    std::vector<vi> neighbors;
    const char* message;
  };
  for (const row& r : std::vector<row>{
         {{{0, 0, 0}}, {{}, {}}, "edge mesh: 1 points but 2 neighbour lists"},
         {{{0, 0, 0}, {1, 0, 0}}, {{1}, {2}}, "edge mesh: vertex 1 lists 2, which is not a vertex"},
         {{{0, 0, 0}, {1, 0, 0}}, {{-1}, {}}, "edge mesh: vertex 0 lists -1, which is not a vertex"},
         {{{0, 0, 0}, {1, 0, nan}}, {{1}, {0}}, "edge mesh: vertex 1 is not finite"},
         {{{inf, 0, 0}}, {{}}, "edge mesh: vertex 0 is not finite"},
       }) {
    try {
      edge_mesh_t graph(r.points, r.neighbors);
      ADD_FAILURE() << "accepted: " << r.message;
    } catch (const data_error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
  mesh_t mesh = tetrahedron_and_isolated_vertex();
  // Only a coordinate is spoiled, after the faces are built, so the refusal comes from the
  // finiteness check on the mesh constructor's path.
  mesh.point(mesh_t::VertexHandle(2))[2] = nan;
  EXPECT_THROW(edge_mesh_t(mesh, {}), data_error);
}

}  // namespace
}  // namespace kerfwork
