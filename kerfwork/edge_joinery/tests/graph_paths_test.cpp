#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/edge_joinery/eulerian_path.h"
#include "kerfwork/edge_joinery/graph_search.h"
#include "kerfwork/edge_joinery/strong_components.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace kerfwork {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using vi = std::vector<int>;

// 0-1-2.
const graph_t path3{{1}, {0, 2}, {1}};
// 0-1 and 2-3.
const graph_t two_edges{{1}, {0}, {3}, {2}};

// Silences the assertion's printing for the tests that expect it.
class GraphPathsTest : public ::testing::Test {
protected:
  void SetUp() override { set_log_streams(&out_, &err_); }
  void TearDown() override { set_log_streams(nullptr, nullptr); }
  std::ostringstream out_, err_;
};

TEST_F(GraphPathsTest, BreadthFirstOrderFollowsTheStartsAndListOrder)
{
  struct row {
    const graph_t* graph;
    vi starts;
    vi expected;
  };
  const graph_t two_isolated{{}, {}};
  for (const row& r : std::vector<row>{
         {&path3, {2, 0}, {2, 1, 0}},
         {&path3, {0, 2}, {0, 1, 2}},
         {&two_edges, {0, 2}, {0, 1, 2, 3}},
         {&two_edges, {0}, {0, 1}},
         {&two_edges, {3, 3, 1}, {3, 2, 1, 0}},
         {&two_isolated, {}, {}},
       })
    EXPECT_EQ(bfs_order(*r.graph, r.starts), r.expected);
  // Layers, not depth: from the centre of a star-with-tail the whole first ring
  // comes before the tail.
  const graph_t star{{1, 2, 3}, {0, 4}, {0}, {0}, {1}};
  EXPECT_THAT(bfs_order(star, 0), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_THAT(dfs_order(star, 0), ElementsAre(0, 3, 2, 1, 4));
}

TEST_F(GraphPathsTest, ConnectivityAndDistances)
{
  EXPECT_TRUE(is_connected({}));
  EXPECT_FALSE(is_connected({{}, {}}));
  EXPECT_TRUE(is_connected(path3));
  EXPECT_FALSE(is_connected(two_edges));
  EXPECT_THAT(bfs_distances(path3, 0), ElementsAre(0, 1, 2));
  EXPECT_THAT(bfs_distances({{1}, {0}, {}}, 1), ElementsAre(1, 0, 2147483647));
}

TEST_F(GraphPathsTest, ShortestPathTieFollowsTheTargetsListOrder)
{
  // The square 0-1-2-3-0, vertex 2 listing 1 first, then 3 first.
  const graph_t one_first{{1, 3}, {0, 2}, {1, 3}, {2, 0}};
  const graph_t three_first{{1, 3}, {0, 2}, {3, 1}, {2, 0}};
  EXPECT_THAT(shortest_path_between(one_first, -1, bfs_distances(one_first, 0), 2), ElementsAre(0, 1, 2));
  EXPECT_THAT(shortest_path_between(three_first, -1, bfs_distances(three_first, 0), 2),
              ElementsAre(0, 3, 2));
  EXPECT_THAT(shortest_path_between(path3, 7, bfs_distances(path3, 1), 1), ElementsAre(1));
}

TEST_F(GraphPathsTest, ShortestPathRefusesWhatItCannotFollow)
{
  const graph_t isolated{{1}, {0}, {}};
  try {
    shortest_path_between(isolated, 0, bfs_distances(isolated, 0), 2);
    FAIL() << "an unreachable target gave a path";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "shortest_path_between: target 2 is not reachable");
  }
  // Distances of another graph: vertex 2 claims 1 hop but has no neighbour at 0.
  try {
    shortest_path_between(path3, 0, {0, 5, 1}, 2);
    FAIL() << "inconsistent distances gave a path";
  } catch (const data_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("condition = false"));
  }
}

// Each consecutive pair of the walk is an edge, and every edge is walked once.
void expect_euler_walk(const graph_t& graph, const vi& walk)
{
  std::multiset<std::pair<int, int>> unwalked;
  for (int v = 0; v < static_cast<int>(graph.size()); ++v)
    for (int w : graph[v])
      if (v <= w)
        unwalked.insert({v, w});
  for (std::size_t i = 1; i < walk.size(); ++i) {
    const auto edge = std::minmax(walk[i - 1], walk[i]);
    auto it = unwalked.find(edge);
    ASSERT_NE(it, unwalked.end()) << "walk uses " << edge.first << "-" << edge.second << " too often";
    unwalked.erase(it);
  }
}

TEST_F(GraphPathsTest, EulerianPathWalksEveryEdgeOnce)
{
  const graph_t triangle{{1, 2}, {0, 2}, {0, 1}};
  for (int start = 0; start < 3; ++start) {
    const vi walk = eulerian_path(triangle, start);
    ASSERT_EQ(walk.size(), 4u);
    EXPECT_EQ(walk.front(), start);
    EXPECT_EQ(walk.back(), start);
    expect_euler_walk(triangle, walk);
  }
  EXPECT_THAT(eulerian_path(path3, 0), ElementsAre(0, 1, 2));
  EXPECT_THAT(eulerian_path({{}, {}}, 1), ElementsAre(1));

  // Two triangles sharing vertex 0, walked first from 0 into the left one: the
  // right one has to be spliced in as a detour.
  const graph_t bowtie{{1, 2, 3, 4}, {0, 2}, {1, 0}, {0, 4}, {3, 0}};
  const vi walk = eulerian_path(bowtie, 1);
  ASSERT_EQ(walk.size(), 7u);
  EXPECT_EQ(walk.front(), 1);
  EXPECT_EQ(walk.back(), 1);
  expect_euler_walk(bowtie, walk);

  // Parallel edges are separate edges; two odd vertices end the walk at the other.
  const graph_t doubled{{1, 1, 1}, {0, 0, 0}};
  EXPECT_THAT(eulerian_path(doubled, 0), ElementsAre(0, 1, 0, 1));
  const graph_t kite{{1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2}};
  const vi kite_walk = eulerian_path(kite, 1);
  ASSERT_EQ(kite_walk.size(), 6u);
  EXPECT_EQ(kite_walk.back(), 2);
  expect_euler_walk(kite, kite_walk);
}

TEST_F(GraphPathsTest, EulerianPathOnManyDetoursAndRepeatedEdges)
{
  // Four shuffled closed tours over 30 vertices: every degree 8, repeated edges
  // likely, lists in no particular order.
  const int n = 30;
  graph_t tours(n);
  std::mt19937 rng(7);
  std::vector<int> tour(n);
  for (int t = 0; t < 4; ++t) {
    std::iota(tour.begin(), tour.end(), 0);
    std::shuffle(tour.begin(), tour.end(), rng);
    for (int i = 0; i < n; ++i) {
      tours[tour[i]].push_back(tour[(i + 1) % n]);
      tours[tour[(i + 1) % n]].push_back(tour[i]);
    }
  }
  for (int start : {0, 17}) {
    const vi walk = eulerian_path(tours, start);
    ASSERT_EQ(walk.size(), static_cast<std::size_t>(4 * n + 1));
    EXPECT_EQ(walk.front(), start);
    EXPECT_EQ(walk.back(), start);
    expect_euler_walk(tours, walk);
  }
}

TEST_F(GraphPathsTest, EulerianPathFromAnInnerVertexOfAPathCannotClose)
{
  try {
    eulerian_path(path3, 1);
    FAIL() << "a walk from 1 was accepted";
  } catch (const data_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("condition = *i == *j"));
  }
}

TEST_F(GraphPathsTest, StrongComponentsCompleteBeforeTheComponentsReachingThem)
{
  const graph_t cycle_and_tail{{1}, {2}, {0, 3}, {}};
  EXPECT_THAT(strongly_connected_components(cycle_and_tail), ElementsAre(vi{3}, vi{2, 1, 0}));
  EXPECT_THAT(sink_components(cycle_and_tail), ElementsAre(vi{3}));
  // Fewer than two components: all of them.
  EXPECT_THAT(sink_components({{1}, {0}}), ElementsAre(vi{1, 0}));
  EXPECT_TRUE(sink_components({}).empty());
  // Two sinks and two sources: dropping component 3 moves the last one into its place.
  //   0 -> 1, 2 -> 1, 2 -> 3, 4 -> 3 ... components complete as [1], [0], [3], [2], [4].
  const graph_t two_sinks{{1}, {}, {1, 3}, {}, {3}};
  EXPECT_THAT(strongly_connected_components(two_sinks), ElementsAre(vi{1}, vi{0}, vi{3}, vi{2}, vi{4}));
  EXPECT_THAT(sink_components(two_sinks), ElementsAre(vi{1}, vi{3}));
}

TEST_F(GraphPathsTest, DeepGraphsNeedNoCallStack)
{
  // A directed cycle of half a million vertices: one component, found without recursion.
  const int n = 500000;
  graph_t cycle(n);
  for (int v = 0; v < n; ++v)
    cycle[v].push_back((v + 1) % n);
  const auto components = strongly_connected_components(cycle);
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(components[0].size(), static_cast<std::size_t>(n));
}

TEST_F(GraphPathsTest, VerticesOutsideTheGraphAreRefused)
{
  const graph_t bad_entry{{1}, {0, 9}};
  const std::string message = "graph: vertex 9 is not in a graph of 2 vertices";
  const auto expect_refused = [&](auto call, const std::string& text) {
    try {
      call();
      ADD_FAILURE() << "accepted: " << text;
    } catch (const data_error& e) {
      EXPECT_EQ(e.what(), text);
    }
  };
  expect_refused([&] { bfs_order(bad_entry, 0); }, message);
  expect_refused([&] { dfs_order(bad_entry, 0); }, message);
  expect_refused([&] { bfs_distances(bad_entry, 0); }, message);
  expect_refused([&] { eulerian_path(bad_entry, 0); }, message);
  expect_refused([&] { strongly_connected_components(bad_entry); }, message);
  expect_refused([&] { bfs_order(path3, {0, -1}); }, "graph: vertex -1 is not in a graph of 3 vertices");
  expect_refused([&] { eulerian_path(path3, 3); }, "graph: vertex 3 is not in a graph of 3 vertices");
  expect_refused([&] { dfs_order({}, 0); }, "graph: vertex 0 is not in a graph of 0 vertices");
}

}  // namespace
}  // namespace kerfwork
