/*
 * Tests what the joinery kinds share apart from their geometry: how they bind to a parameter
 * manager, which inputs they refuse, and how they sum up pieces, vertices, lengths and lowest
 * vertices. The kinds are wrapped in a template that computes nothing, so a test writes cylinders,
 * a path or a board map by hand and reads the summary back. A five-point path feeds the kinds
 * built on an edge mesh, a square pyramid those built on a triangle mesh. Parameters reach the
 * kinds through a shared manager, which a test can still change after construction.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/ball_joinery.h"
#include "kerfwork/edge_joinery/balloon_joinery.h"
#include "kerfwork/edge_joinery/fuller_joinery.h"
#include "kerfwork/edge_joinery/joinery_errors.h"
#include "kerfwork/edge_joinery/joinery_properties.h"
#include "kerfwork/edge_joinery/miter_joinery.h"
#include "kerfwork/edge_joinery/octopus_joinery.h"
#include "kerfwork/edge_joinery/spider_joinery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace kerfwork::edge_joinery {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// A kind whose computation and printing do nothing, so that the members the
// tests fill are what the summaries read.
template <typename Kind>
class filled : public Kind {
public:
  using Kind::Kind;
  void compute() override {}
  void print(const std::string&, const std::string&) override {}
};

// Each call makes a new manager holding the joinery defaults, so a value set in one test cannot
// reach another.
std::shared_ptr<prop_manager> joinery_manager()
{
  auto props = std::make_shared<prop_manager>();
  add_properties(*props);
  return props;
}

// Five points at heights 4, 0, 3, 1, 2 on a path 0-1-2-3-4.
std::shared_ptr<edge_mesh_t> zigzag()
{
  // Each of the four edges is entered at both its ends, which gives eight neighbour entries. The
  // heights all differ, so the k lowest points have just one right answer.
  return std::make_shared<edge_mesh_t>(
    std::vector<vec_t<3>>{{0, 0, 4}, {1, 0, 0}, {2, 0, 3}, {3, 0, 1}, {4, 0, 2}},
    std::vector<std::vector<int>>{{1}, {0, 2}, {1, 3}, {2, 4}, {3}});
}

// A square pyramid: apex 4 above the base 0-1-2-3.
mesh_t pyramid()
{
  // The heights 0, 0.5, 1, 1.5 and 3 rise with the handles, so the lowest vertices along z are
  // simply the first handles. Adding the points in another order would break the tests that name
  // handles.
  mesh_t mesh;
  std::vector<mesh_t::VertexHandle> v;
  for (const vec_t<3>& p :
       {vec_t<3>(0, 0, 0), vec_t<3>(2, 0, 0.5), vec_t<3>(2, 2, 1), vec_t<3>(0, 2, 1.5), vec_t<3>(1, 1, 3)})
    v.push_back(mesh.add_vertex(to_point(p)));
  mesh.add_face(v[0], v[1], v[4]);
  mesh.add_face(v[1], v[2], v[4]);
  mesh.add_face(v[2], v[3], v[4]);
  mesh.add_face(v[3], v[0], v[4]);
  // The base is split along the diagonal 0-2 and wound to face down, opposite to the sides. That
  // closes the pyramid with 6 faces and 9 edges, and makes the vertex normals point outwards.
  mesh.add_face(v[0], v[3], v[2]);
  mesh.add_face(v[0], v[2], v[1]);
  return mesh;
}

TEST(EdgeJoineryBaseTest, TheJoineryKeepsItsManagerAlive)
{
  // Built on a manager nobody else holds: the bound values must stay readable.
  auto props = joinery_manager();
  // A weak pointer watches without owning. After the move below, the joinery's own reference is
  // the only thing that can keep the manager from expiring.
  std::weak_ptr<prop_manager> watch = props;
  filled<ball_joinery_t> ball(zigzag(), std::move(props));
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(ball.board_width, 2.0);
  EXPECT_EQ(ball.ball_diameter, 8.0);
  // Here the manager is a temporary argument, gone at the end of this statement unless the joinery
  // holds it; board_height is read after that.
  filled<miter_joinery_t> miter(pyramid(), joinery_manager());
  EXPECT_EQ(miter.board_height, 1.0);
}

TEST(EdgeJoineryBaseTest, ValuesSetAfterConstructionAreSeen)
{
  // The joinery members are bound to the manager's values, not copied from them: board_width
  // starts at 2 and must read 3.5 after the set. Both kinds hold the same manager, so one manager
  // serves them both.
  auto props = joinery_manager();
  filled<ball_joinery_t> ball(zigzag(), props);
  filled<octopus_joinery_t> octopus(pyramid(), props);
  props->set("board_width", 3.5);
  props->set("ball_diameter", 6.0);
  props->set("max_iterations", 7);
  props->set("verbose", false);
  EXPECT_EQ(ball.board_width, 3.5);
  EXPECT_EQ(ball.ball_diameter, 6.0);
  EXPECT_EQ(octopus.max_iterations, 7);
  EXPECT_FALSE(octopus.verbose);
}

TEST(EdgeJoineryBaseTest, MissingKeysAndInputsAreRefused)
{
  // An empty manager fails on the first base key.
  try {
    // The keys are bound in a fixed order with board_width first, so that is the name the message
    // must carry.
    filled<ball_joinery_t> ball(zigzag(), std::make_shared<prop_manager>());
    FAIL() << "built without parameters";
  } catch (const data_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("'board_width'"));
  }
  // The base keys alone: the kind's own keys are missing.
  auto base_only = std::make_shared<prop_manager>();
  // These five keys, with these types, are all that the balloon kind needs. The spider kind
  // accepts them too and then stops at the first key of its own, spider_length.
  for (const char* key : {"board_width", "board_height", "board_shrink"})
    base_only->add_prop(key, 1.0, true);
  base_only->add_prop("skip_edges", std::vector<int>{}, true);
  base_only->add_prop("verbose", true, true);
  EXPECT_NO_THROW(filled<balloon_joinery_t>(zigzag(), base_only));
  try {
    filled<spider_joinery_t> spider(pyramid(), base_only);
    FAIL() << "built without the spider keys";
  } catch (const data_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("'spider_length'"));
  }
  // A null manager gives the same error type as a missing key, so callers have one exception to
  // catch.
  EXPECT_THROW(filled<ball_joinery_t>(zigzag(), nullptr), data_error);
  try {
    filled<ball_joinery_t> ball(nullptr, joinery_manager());
    FAIL() << "built without a mesh";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "ball joinery: no edge mesh");
  }
}

TEST(EdgeJoineryBaseTest, HostileMeshesAndDirectionsAreRefused)
{
  mesh_t bad = pyramid();
  // Only the y coordinate of the apex is spoilt; a single infinite component is enough for
  // refusal. The constructor throws, so no joinery exists on such a mesh, and the message names
  // the vertex by its handle.
  bad.point(mesh_t::VertexHandle(4))[1] = std::numeric_limits<double>::infinity();
  EXPECT_THROW(filled<fuller_joinery_t>(bad, joinery_manager()), data_error);
  try {
    filled<miter_joinery_t> miter(bad, joinery_manager());
    FAIL() << "an infinite point was accepted";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "miter joinery: vertex 4 is not finite");
  }
  filled<ball_joinery_t> ball(zigzag(), joinery_manager());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A direction is checked at the call, since it arrives after construction. A NaN height compares
  // false with everything and would leave the vertices without a usable order.
  EXPECT_THROW(ball.lowest_vertices({0, 0, nan}, 2), data_error);
  // Finite, but the products overflow with opposite signs.
  auto huge = std::make_shared<edge_mesh_t>(std::vector<vec_t<3>>{{1e300, -1e300, 0}, {0, 0, 0}},
                                            std::vector<std::vector<int>>{{}, {}});
  // Construction succeeds because both points are finite. Only the products with the direction
  // overflow: 1e300 * 1e10 is beyond the largest double, about 1.8e308, so the height would be
  // infinity minus infinity, which is NaN.
  filled<ball_joinery_t> far(huge, joinery_manager());
  EXPECT_THROW(far.lowest_vertices({1e10, 1e10, 0}, 1), data_error);
}

TEST(EdgeJoineryBaseTest, ErrorMessages)
{
  // The first argument is the vertex that both edges share, the next two are their far ends.
  EXPECT_EQ(small_angle_error_t(3, 5, 9, 2.5).message(), "small angle 2.5 between edges 3-5 and 3-9");
  cylinder_t rod;
  rod.first_vertex = 2;
  rod.second_vertex = 7;
  EXPECT_EQ(axis_error_t(rod, 0.125).message(),
            "axis computation for the cylinder between vertices 2 and 7 failed to converge: error 0.125");
}

TEST(EdgeJoineryKindsTest, EmptyMeshesCountNothing)
{
  // All six kinds must accept a mesh without vertices. Asking for the 3 lowest then gives an empty
  // set and not an error.
  auto empty_graph = std::make_shared<edge_mesh_t>(std::vector<vec_t<3>>{}, std::vector<std::vector<int>>{});
  auto props = joinery_manager();
  filled<ball_joinery_t> ball(empty_graph, props);
  filled<balloon_joinery_t> balloon(empty_graph, props);
  filled<fuller_joinery_t> fuller(mesh_t(), props);
  filled<octopus_joinery_t> octopus(mesh_t(), props);
  filled<miter_joinery_t> miter(mesh_t(), props);
  filled<spider_joinery_t> spider(mesh_t(), props);
  for (const joinery_t* kind : std::vector<const joinery_t*>{&ball, &balloon, &fuller, &octopus, &miter, &spider}) {
    EXPECT_EQ(kind->piece_count(), 0);
    EXPECT_EQ(kind->vertex_count(), 0);
    EXPECT_EQ(kind->total_length(), 0);
    EXPECT_TRUE(kind->lowest_vertices({0, 0, 1}, 3).empty());
  }
}

TEST(EdgeJoineryKindsTest, SummariesReadTheKindsMembers)
{
  auto props = joinery_manager();
  filled<ball_joinery_t> ball(zigzag(), props);
  // The cylinders are filled by hand, while the vertex count still comes from the mesh. Both
  // lengths are exact in binary, so the sum can be compared without a tolerance.
  ball.cylinders.resize(2);
  ball.cylinders[0].length = 1.5;
  ball.cylinders[1].length = 2.25;
  EXPECT_EQ(ball.piece_count(), 2);
  EXPECT_EQ(ball.vertex_count(), 5);
  EXPECT_EQ(ball.total_length(), 3.75);

  filled<balloon_joinery_t> balloon(zigzag(), props);
  // A path of n vertices has n - 1 pieces, so a lone vertex has none. The path 0, 1, 0 runs along
  // one edge and back, and the edge counts twice.
  balloon.path = {2};
  EXPECT_EQ(balloon.piece_count(), 0);
  EXPECT_EQ(balloon.total_length(), 0);
  balloon.path = {0, 1, 0};
  EXPECT_EQ(balloon.piece_count(), 2);
  EXPECT_EQ(balloon.total_length(), 2 * length(balloon.mesh->points[1] - balloon.mesh->points[0]));
  // The mesh has points 0 to 4, so index 9 must raise an exception when the length is summed.
  balloon.path = {0, 9};
  EXPECT_THROW(balloon.total_length(), std::out_of_range);

  filled<spider_joinery_t> spider(pyramid(), props);
  EXPECT_EQ(spider.vertex_count(), 5);
  // A board's length is the extent of its solid along its direction. The x values here run from -1
  // to 3, which gives 4; the larger y and z values must not count.
  board_t& along_x = spider.board_map[0];
  along_x.direction = {1, 0, 0};
  along_x.solid = {{vec_t<3>(0, 0, 0), vec_t<3>(3, 1, 0), vec_t<3>(-1, 0, 5)},
                   {vec_t<3>(2, 9, 9), vec_t<3>(0, 0, 0), vec_t<3>(0, 0, 0)}};
  spider.board_map[3].direction = {0, 1, 0};  // no solid: adds nothing
  EXPECT_EQ(spider.piece_count(), 2);
  EXPECT_EQ(spider.total_length(), 4);
}

TEST(EdgeJoineryKindsTest, LowestVertices)
{
  auto props = joinery_manager();
  filled<ball_joinery_t> ball(zigzag(), props);
  filled<miter_joinery_t> miter(pyramid(), props);
  // The ball kind numbers its renumbered copy; the miter kind the mesh's handles.
  const auto lowest_by_z = [](const std::vector<vec_t<3>>& points, int k) {
    // Sorts the indices by height and keeps the first k, as an independent answer to compare with.
    // It needs k to be at most the number of points.
    std::vector<int> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return points[a].z() < points[b].z(); });
    return std::unordered_set<int>(order.begin(), order.begin() + k);
  };
  EXPECT_EQ(ball.lowest_vertices({0, 0, 1}, 3), lowest_by_z(ball.mesh->points, 3));
  EXPECT_THAT(miter.lowest_vertices({0, 0, 1}, 3), UnorderedElementsAre(0, 1, 2));
  // Turning the direction round negates the heights, so the apex at 3 becomes -3 and is the
  // lowest.
  EXPECT_THAT(miter.lowest_vertices({0, 0, -1}, 1), UnorderedElementsAre(4));
  // A count of zero or less gives an empty set, and one above the number of vertices gives all of
  // them.
  EXPECT_TRUE(miter.lowest_vertices({0, 0, 1}, 0).empty());
  EXPECT_TRUE(miter.lowest_vertices({0, 0, 1}, -4).empty());
  EXPECT_EQ(miter.lowest_vertices({0, 0, 1}, 99).size(), 5u);
  // Equal heights go to the lower index.
  EXPECT_THAT(miter.lowest_vertices({0, 1, 0}, 2), UnorderedElementsAre(0, 1));
}

TEST(EdgeJoineryKindsTest, TubeKindsKeepARenumberedEdgeMeshWithNormals)
{
  auto props = joinery_manager();
  const mesh_t mesh = pyramid();
  // Leave out mesh edge 0.
  props->set("skip_edges", std::vector<int>{0});
  filled<fuller_joinery_t> fuller(mesh, props);
  const edge_mesh_t& graph = *fuller.mesh;
  ASSERT_EQ(graph.n_vertices(), 5);
  ASSERT_EQ(graph.normals.size(), 5u);
  int entries = 0;
  for (int v = 0; v < 5; ++v) {
    EXPECT_NEAR(length(graph.normals[v]), 1, 1e-12);
    EXPECT_TRUE(std::is_sorted(graph.neighbors[v].begin(), graph.neighbors[v].end()));
    entries += static_cast<int>(graph.neighbors[v].size());
  }
  // The pyramid has 9 edges and one is skipped. The 8 left are entered at both ends, so 16 entries
  // are expected.
  EXPECT_EQ(entries, 2 * (static_cast<int>(mesh.n_edges()) - 1));
  // Numbering starts at the lowest vertex, whose normal points down and out.
  EXPECT_EQ(graph.points[0], vec_t<3>(0, 0, 0));
  EXPECT_LT(graph.normals[0].z(), 0);
  // The apex's normal points up.
  const auto apex = std::find(graph.points.begin(), graph.points.end(), vec_t<3>(1, 1, 3)) - graph.points.begin();
  EXPECT_GT(graph.normals[apex].z(), 0.9);
}

}  // namespace
}  // namespace kerfwork::edge_joinery
