#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/edge_joinery/ball_joinery.h"
#include "kerfwork/edge_joinery/balloon_joinery.h"
#include "kerfwork/edge_joinery/eulerian_path.h"
#include "kerfwork/edge_joinery/graph_search.h"
#include "testing/joinery_fixtures.h"
#include "testing/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <queue>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

namespace kerfwork::edge_joinery {
namespace {

using namespace testing_fixtures;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// An edge mesh with ascending lists. The fixtures place their points so that
// the kinds' renumbering (lowest first, then breadth-first) keeps the numbers.
std::shared_ptr<edge_mesh_t> graph_of(const std::vector<vec_t<3>>& points,
                                        const std::vector<std::pair<int, int>>& edges)
{
  std::vector<std::vector<int>> lists(points.size());
  for (const auto& [v, w] : edges) {
    lists[v].push_back(w);
    lists[w].push_back(v);
  }
  for (auto& list : lists)
    std::sort(list.begin(), list.end());
  return std::make_shared<edge_mesh_t>(points, lists);
}

std::vector<std::string> messages(const errors_t& errors)
{
  std::vector<std::string> texts;
  for (const auto& e : errors)
    texts.push_back(e->message());
  return texts;
}

TEST(BallJoineryTest, RodsAndTheirLengths)
{
  // A path 0-1-2 along x with edges of 10 and 3; the second is too short for
  // balls of 8 with holes 1 deep (rod 3 - 8 + 2 = -3), and keeps its record.
  computed<ball_joinery_t> ball(graph_of({{0, 0, 0}, {10, 0, 0}, {13, 0, 0}}, {{0, 1}, {1, 2}}),
                                joinery_manager());
  ASSERT_EQ(ball.mesh->points[2], vec_t<3>(13, 0, 0));
  ball.compute();
  ASSERT_EQ(ball.cylinders.size(), 2u);
  const cylinder_t& rod = ball.cylinders[0];
  EXPECT_EQ(std::make_pair(rod.first_vertex, rod.second_vertex), std::make_pair(0, 1));
  EXPECT_EQ(rod.center, vec_t<3>(5, 0, 0));
  EXPECT_EQ(rod.direction, vec_t<3>(1, 0, 0));
  EXPECT_EQ(rod.length, 4);
  EXPECT_EQ(ball.cylinders[1].length, -3);
  EXPECT_THAT(messages(ball.errors), ElementsAre("edge 1-2 is too short for its connectors: rod length -3"));
  EXPECT_EQ(ball.total_length(), 1);
}

TEST(BallJoineryTest, RodLengthsFollowTheParameters)
{
  struct length_case {
    double ball_diameter, hole_depth, edge, rod;
    bool too_short;
  };
  for (const length_case& c : std::vector<length_case>{
         {8, 1, 10, 4, false},
         {8, 1, 6, 0, false},     // exactly long enough
         {8, 4, 10, 10, false},   // holes reach the centre: the rod is the edge
         {8, 9, 10, 10, false},   // deeper holes are cut to the centre
         {8, 1, 0, -6, true},     // coincident points
       }) {
    auto props = joinery_manager();
    props->set("ball_diameter", c.ball_diameter);
    props->set("hole_depth", c.hole_depth);
    computed<ball_joinery_t> ball(graph_of({{0, 0, 0}, {c.edge, 0, 0}}, {{0, 1}}), props);
    ball.compute();
    ASSERT_EQ(ball.cylinders.size(), 1u);
    EXPECT_EQ(ball.cylinders[0].length, c.rod) << c.edge;
    EXPECT_EQ(ball.cylinders[0].direction, vec_t<3>(1, 0, 0));
    EXPECT_EQ(ball.errors.size(), c.too_short ? 1u : 0u) << c.edge;
  }
}

TEST(BallJoineryTest, SmallAnglesBetweenHoles)
{
  // Defaults (8, 2, 1): alpha = asin(1/3), pairs at 2 alpha or closer are
  // reported. Neighbour 2 lies exactly at 2 alpha from neighbour 1 (points 16
  // out, so directions are exact), neighbour 3 just wider the other way.
  const double t = std::cos(2 * std::asin(1.0 / 3));
  const double wider = t - 1e-9;
  const std::vector<vec_t<3>> points{{0, 0, 0},
                                     {16, 0, 0},
                                     {16 * t, 16 * std::sqrt(1 - t * t), 0},
                                     {16 * wider, -16 * std::sqrt(1 - wider * wider), 0}};
  ASSERT_EQ(dot(normalized(points[1]), normalized(points[2])), t);

  auto props = joinery_manager();
  computed<ball_joinery_t> ball(graph_of(points, {{0, 1}, {0, 2}, {0, 3}}), props);
  ball.compute();
  ASSERT_EQ(ball.errors.size(), 1u);
  const auto* small = dynamic_cast<const small_angle_error_t*>(ball.errors[0].get());
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(std::make_tuple(small->vertex, small->a, small->b), std::make_tuple(0, 1, 2));
  EXPECT_NEAR(small->angle, 2 * std::asin(1.0 / 3), 1e-12);
  EXPECT_NEAR(small->angle * 180 / std::numbers::pi, 38.94, 0.01);

  // Holes that reach the centre leave no ball to collide in.
  props->set("hole_depth", 4.0);
  computed<ball_joinery_t> deep(graph_of(points, {{0, 1}, {0, 2}, {0, 3}}), props);
  deep.compute();
  EXPECT_TRUE(deep.errors.empty());
  // Rods as thick as the ball's inside: every pair collides, a coincident
  // pair too (angle 0, not NaN).
  props->set("hole_depth", 1.0);
  props->set("edge_diameter", 6.0);
  computed<ball_joinery_t> thick(
    graph_of({{0, 0, 0}, {16, 0, 0}, {-16, 0, 0}, {16, 0, 0}}, {{0, 1}, {0, 2}, {0, 3}}), props);
  thick.compute();
  EXPECT_THAT(messages(thick.errors),
              ElementsAre("small angle 3.14159 between edges 0-1 and 0-2", "small angle 0 between edges 0-1 and 0-3",
                          "small angle 3.14159 between edges 0-2 and 0-3"));
}

// Every undirected edge of the graph's lists once, as (smaller, larger).
std::multiset<std::pair<int, int>> list_edges(const graph_t& graph)
{
  std::multiset<std::pair<int, int>> edges;
  for (int v = 0; v < static_cast<int>(graph.size()); ++v)
    for (int w : graph[v])
      if (v < w)
        edges.emplace(v, w);
  return edges;
}

std::multiset<std::pair<int, int>> walked_edges(const std::vector<int>& path)
{
  std::multiset<std::pair<int, int>> edges;
  for (std::size_t i = 1; i < path.size(); ++i)
    edges.emplace(std::min(path[i - 1], path[i]), std::max(path[i - 1], path[i]));
  return edges;
}

// The octahedron's vertices (+-1 on each axis) in the order the kinds number
// them (lowest first), and its 12 edges.
std::shared_ptr<edge_mesh_t> octahedron()
{
  return graph_of({{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
                    {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {1, 2}, {2, 3}, {3, 4}, {4, 1}});
}

std::shared_ptr<edge_mesh_t> tetrahedron()
{
  return graph_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}});
}

TEST(BalloonJoineryTest, EvenDegreesNeedNoDoubling)
{
  computed<balloon_joinery_t> balloon(octahedron(), joinery_manager());
  log_capture log;
  balloon.compute();
  EXPECT_EQ(log.text(), "odd degree vertices = 0\nvertices = 6, path length = 12\n");
  EXPECT_EQ(balloon.graph, balloon.mesh->neighbors);
  ASSERT_EQ(balloon.path.size(), 13u);
  EXPECT_EQ(balloon.path.front(), 0);
  EXPECT_EQ(balloon.path.back(), 0);
  EXPECT_EQ(walked_edges(balloon.path), list_edges(balloon.mesh->neighbors));
  EXPECT_EQ(balloon.piece_count(), 12);
}

TEST(BalloonJoineryTest, OddVerticesArePairedNearestFirst)
{
  // All four vertices are odd and pairwise adjacent: the pair with the larger
  // vertices (2, 3) is doubled, and the walk runs from 0 to 1.
  computed<balloon_joinery_t> balloon(tetrahedron(), joinery_manager());
  log_capture log;
  balloon.compute();
  EXPECT_EQ(log.text(), "odd degree vertices = 4\nvertices = 4, path length = 7\n");
  EXPECT_THAT(balloon.graph[2], ElementsAre(0, 1, 3, 3));
  EXPECT_THAT(balloon.graph[3], ElementsAre(0, 1, 2, 2));
  ASSERT_EQ(balloon.path.size(), 8u);
  EXPECT_EQ(balloon.path.front(), 0);
  EXPECT_EQ(balloon.path.back(), 1);
  EXPECT_EQ(walked_edges(balloon.path), list_edges(balloon.graph));

  // One edge: two odd vertices, nothing doubled.
  computed<balloon_joinery_t> stick(graph_of({{0, 0, 0}, {1, 0, 0}}, {{0, 1}}), joinery_manager());
  stick.compute();
  EXPECT_THAT(stick.path, ElementsAre(0, 1));
}

TEST(BalloonJoineryTest, GraphsItCannotWalk)
{
  log_capture log;
  computed<balloon_joinery_t> apart(
    graph_of({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}}, {{0, 1}, {2, 3}}), joinery_manager());
  try {
    apart.compute();
    FAIL() << "a disconnected graph was walked";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "edge graph is not connected");
  }
  EXPECT_TRUE(apart.graph.empty());
  EXPECT_TRUE(apart.path.empty());
  EXPECT_EQ(log.text(), "");

  // Nothing to walk: an empty path of no steps.
  computed<balloon_joinery_t> empty(std::make_shared<edge_mesh_t>(std::vector<vec_t<3>>{},
                                                                  std::vector<std::vector<int>>{}),
                                    joinery_manager());
  empty.compute();
  EXPECT_TRUE(empty.path.empty());
  EXPECT_EQ(log.text(), "odd degree vertices = 0\nvertices = 0, path length = 0\n");

  // Lists that do not hold their edges at both ends: vertex 0 reaches four
  // odd vertices that reach only themselves, so no pair has a path.
  computed<balloon_joinery_t> one_way(
    std::make_shared<edge_mesh_t>(std::vector<vec_t<3>>(5, vec_t<3>(0, 0, 0)),
                                  std::vector<std::vector<int>>{{1, 2, 3, 4}, {1}, {2}, {3}, {4}}),
    joinery_manager());
  try {
    one_way.compute();
    FAIL() << "unreachable pairs were paired";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "shortest_path_between: target 4 is not reachable");
  }
}

// The pairing as plainly stated: every pair of odd vertices in a heap of
// (-distance, a, b), taken from the top while more than two are left,
// dropping pairs with a member already paired.
graph_t doubled_by_every_pair(const graph_t& edges, int& start)
{
  std::vector<int> odds;
  std::map<int, std::vector<int>> distances;
  for (int v = 0; v < static_cast<int>(edges.size()); ++v)
    if (edges[v].size() & 1) {
      odds.push_back(v);
      distances[v] = bfs_distances(edges, v);
    }
  std::priority_queue<std::tuple<int, int, int>> heap;
  for (std::size_t i = 0; i < odds.size(); ++i)
    for (std::size_t j = i + 1; j < odds.size(); ++j)
      heap.emplace(-distances[odds[i]][odds[j]], odds[i], odds[j]);
  graph_t graph = edges;
  std::set<int> left(odds.begin(), odds.end());
  while (left.size() > 2) {
    const auto [distance, a, b] = heap.top();
    heap.pop();
    if (!(graph[a].size() & 1) || !(graph[b].size() & 1))
      continue;
    const std::vector<int> path = shortest_path_between(graph, a, distances[a], b);
    for (std::size_t j = 1; j < path.size(); ++j) {
      graph[path[j - 1]].push_back(path[j]);
      graph[path[j]].push_back(path[j - 1]);
    }
    left.erase(a);
    left.erase(b);
  }
  start = left.empty() ? 0 : *left.begin();
  return graph;
}

TEST(BalloonJoineryTest, PairingMatchesTakingEveryPairInOrder)
{
  // Connected random graphs with many odd vertices at various distances:
  // sparse ones (long paths between odd vertices) and denser ones.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    const int n = 20 + static_cast<int>(rng() % 40);
    const int extra = static_cast<int>(rng() % (seed <= 6 ? 4 : 2 * n));
    std::vector<vec_t<3>> points;
    for (int v = 0; v < n; ++v)
      points.emplace_back(static_cast<double>(rng() % 100), static_cast<double>(rng() % 100), 0);
    std::vector<std::pair<int, int>> edges;
    for (int v = 1; v < n; ++v)
      edges.emplace_back(static_cast<int>(rng() % v), v);
    for (int e = 0; e < extra; ++e) {
      const int v = static_cast<int>(rng() % n), w = static_cast<int>(rng() % n);
      if (v != w)
        edges.emplace_back(v, w);
    }
    computed<balloon_joinery_t> balloon(graph_of(points, edges), joinery_manager());
    log_capture log;
    balloon.compute();
    int start = -1;
    const graph_t expected = doubled_by_every_pair(balloon.mesh->neighbors, start);
    EXPECT_EQ(balloon.graph, expected) << "seed " << seed;
    EXPECT_EQ(balloon.path, eulerian_path(expected, start)) << "seed " << seed;
    EXPECT_EQ(walked_edges(balloon.path), list_edges(balloon.graph)) << "seed " << seed;
  }
}

TEST(BalloonReportTest, StepsPerVertexAndPerStep)
{
  quillon::test::TempFolder folder;
  const std::string base = (folder / "balloon").string();
  // A square 0-1-2-3 with the diagonal 0-2: 0 and 2 are odd, so the walk
  // runs from 0 to 2 and passes 0 and 2 twice.
  auto square = std::make_shared<edge_mesh_t>(
    std::vector<vec_t<3>>{{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {0, 4, 0}},
    std::vector<std::vector<int>>{{1, 2, 3}, {0, 2}, {0, 1, 3}, {0, 2}});
  balloon_joinery_t balloon(square, joinery_manager());
  {
    log_capture log;
    balloon.compute();
  }
  ASSERT_EQ(balloon.path, (std::vector<int>{0, 1, 2, 0, 3, 2}));
  balloon.print(base, "none");
  EXPECT_EQ(file_text(base + "-incidence.txt"),
            "Vertex information:\nFor each vertex, we list and incoming and outgoing edges.  Edges are numbered by\n"
            "their order in the path starting from zero.\n\n"
            "vertex 0 : incoming [2], outgoing [0, 3]\n"
            "vertex 1 : incoming [0], outgoing [1]\n"
            "vertex 2 : incoming [1, 4], outgoing [2]\n"
            "vertex 3 : incoming [3], outgoing [4]\n");
  EXPECT_EQ(file_text(base + "-path.txt"),
            "Path information:\nWe list the start and end vertices for every step in the path, together with the "
            "distance between\nthe vertices.  Note that this length is the straight line distance, and does not "
            "take into account\nbends required to avoid other segments of the path.\n\n"
            "edge 0 : from 0 to 1, length 3.00\n"
            "edge 1 : from 1 to 2, length 4.00\n"
            "edge 2 : from 2 to 0, length 5.00\n"
            "edge 3 : from 0 to 3, length 4.00\n"
            "edge 4 : from 3 to 2, length 3.00\n");

  // Without steps every vertex shows two empty lists.
  balloon.path = {1};
  balloon.print(base, "none");
  EXPECT_THAT(file_text(base + "-incidence.txt"),
              HasSubstr("\n\nvertex 0 : incoming [], outgoing []\nvertex 1 : incoming [], outgoing []\n"));
  EXPECT_THAT(file_text(base + "-path.txt"), ::testing::EndsWith("segments of the path.\n\n"));

  // A report that cannot be opened names its path.
  const std::string missing = (folder / "missing" / "balloon").string();
  try {
    balloon.print(missing, "none");
    FAIL() << "wrote into a missing folder";
  } catch (const data_error& e) {
    EXPECT_EQ(std::string(e.what()), "can't open '" + missing + "-incidence.txt' for writing");
  }
}

TEST(BalloonReportTest, NumbersAlignToTheCountOfPathEntries)
{
  // A path of 100 vertices: 100 entries, so steps and vertices take two columns.
  std::vector<vec_t<3>> points;
  std::vector<std::vector<int>> lists(100);
  for (int v = 0; v < 100; ++v) {
    points.emplace_back(v, 0, 0);
    if (v > 0) {
      lists[v].push_back(v - 1);
      lists[v - 1].push_back(v);
    }
  }
  balloon_joinery_t balloon(std::make_shared<edge_mesh_t>(points, lists), joinery_manager());
  {
    log_capture log;
    balloon.compute();
  }
  ASSERT_EQ(balloon.path.size(), 100u);
  quillon::test::TempFolder folder;
  const std::string base = (folder / "line").string();
  balloon.print(base, "eps");
  EXPECT_THAT(file_text(base + "-path.txt"), HasSubstr("\nedge  7 : from  7 to  8, length 1.00\n"));
  EXPECT_THAT(file_text(base + "-incidence.txt"), HasSubstr("\nvertex  7 : incoming [6], outgoing [7]\n"));
}

}  // namespace
}  // namespace kerfwork::edge_joinery
