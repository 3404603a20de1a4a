/*
 * Checks the boards that the miter joinery lays along the edges of a mesh: the planes that cut
 * them at shared vertices, their size and place, the gap left by shrinking, the fitted up
 * directions and the order of printing. A test builds a small mesh, runs compute and then reads
 * the board map, the halfedges around each vertex and the sorted boards. A board follows one
 * halfedge of its edge, so its direction and its two sets of cuts depend on where it starts; the
 * helpers turn both into answers for a given vertex.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/miter_joinery.h"
#include "kerfwork/edge_joinery/spider_arms.h"
#include "testing/joinery_fixtures.h"
#include "testing/mesh_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

using namespace testing_fixtures;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using test::make_mesh;

// A single open face with angles of 90, 45 and 45 degrees. Two boards meet at each corner, with a
// narrow side inside the triangle and a wide side of more than 180 degrees outside it.
mesh_t flat_triangle() { return make_mesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}); }

// A flat fan: vertex 0 at the origin joined to three corners 120 degrees apart.
mesh_t flat_fan()
{
  // The cosine and sine of 120 degrees are -0.5 and about 0.87, so the corners lie at (10, 0),
  // (-5, 8.7) and (-5, -8.7).
  const double c = std::cos(2 * std::numbers::pi / 3) * 10, s = std::sin(2 * std::numbers::pi / 3) * 10;
  return make_mesh({{0, 0, 0}, {10, 0, 0}, {c, s, 0}, {c, -s, 0}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}});
}

mesh_t tetrahedron()
{
  // Alternate corners of a cube centred on the origin. Every edge has length sqrt(200), about
  // 14.1, and each vertex points straight away from the centre.
  return make_mesh({{5, 5, 5}, {5, -5, -5}, {-5, 5, -5}, {-5, -5, 5}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}});
}

vec_t<3> point(const mesh_t& mesh, int v) { return vertex_point(mesh, mesh_t::VertexHandle(v)); }
// The vertex that the board's halfedge leaves from, which is the end its direction points away
// from.
int start_of(const mesh_t& mesh, const board_t& b) { return mesh.from_vertex_handle(mesh_t::HalfedgeHandle(b.halfedge)).idx(); }

// The cuts of board b at vertex v.
const std::vector<plane_t>& cuts_at(const mesh_t& mesh, const board_t& b, int v)
{
  // Set 0 belongs to the start and set 1 to the other end. The vertex must be an end of the board,
  // as any other index would silently give the far end's cuts. Within a set, cut 0 faces the next
  // board counter-clockwise and cut 1 the previous one.
  return b.end_cuts[start_of(mesh, b) == v ? 0 : 1];
}

// The two boards at a vertex of two, in counter-clockwise order with the
// second following the first by less than a half turn.
std::pair<const board_t*, const board_t*> narrow_pair(const miter_joinery_t& miter, int v)
{
  const std::vector<int>& around = miter.vertex_halfedges.at(v);
  // The two halfedges of edge e are numbered 2e and 2e + 1, so halving gives the key of the board
  // map: halfedge 5 belongs to edge 2.
  const board_t* a = &miter.board_map.at(around.at(0) / 2);
  const board_t* b = &miter.board_map.at(around.at(1) / 2);
  const vec_t<3> n = to_vec(miter.mesh.normal(mesh_t::VertexHandle(v)));
  const vec_t<3> da = start_of(miter.mesh, *a) == v ? a->direction : -a->direction;
  const vec_t<3> db = start_of(miter.mesh, *b) == v ? b->direction : -b->direction;
  // Seen against the normal, the cross product is positive when b follows a by less than half a
  // turn. For da = (1, 0, 0), db = (0, 1, 0) and an upward normal it is 1; with the boards
  // exchanged it is -1 and they are swapped back. The returned pointers lead into the joinery's
  // board map.
  if (dot(cross(da, db), n) < 0)
    std::swap(a, b);
  return {a, b};
}

// The board's direction away from vertex v.
vec_t<3> away_from(const mesh_t& mesh, const board_t& b, int v) { return start_of(mesh, b) == v ? b.direction : -b.direction; }

// Starts inside out, so that the first corner sets both ends. For an empty solid lo stays above
// hi.
struct extent_t {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
};

// Projects each corner of the solid on the axis, measured from the origin given. The axis must
// have unit length for the results to be distances.
extent_t extent(const std::vector<triangle_t>& solid, const vec_t<3>& origin, const vec_t<3>& axis)
{
  extent_t e;
  for (const triangle_t& t : solid)
    for (const vec_t<3>& c : t) {
      e.lo = std::min(e.lo, dot(c - origin, axis));
      e.hi = std::max(e.hi, dot(c - origin, axis));
    }
  return e;
}

TEST(MiterJoineryTest, TwoBoardsShareAMitreOnTheNarrowSideAndAreCutSquareOnTheWide)
{
  computed<miter_joinery_t> miter(flat_triangle(), joinery_manager());
  log_capture log;
  miter.compute();
  ASSERT_EQ(miter.board_map.size(), 3u);
  for (int v = 0; v < 3; ++v) {
    ASSERT_EQ(miter.vertex_halfedges.at(v).size(), 2u);
    const auto [pa, pb] = narrow_pair(miter, v);
    const board_t& a = *pa;
    const board_t& b = *pb;
    const vec_t<3> da = away_from(miter.mesh, a, v), db = away_from(miter.mesh, b, v);
    const plane_t& a_mitre = cuts_at(miter.mesh, a, v)[0];
    const plane_t& b_mitre = cuts_at(miter.mesh, b, v)[1];
    // Both planes pass exactly through the vertex and one normal is the exact negative of the
    // other, so the boards share one cutting plane.
    EXPECT_EQ(a_mitre.o, point(miter.mesh, v));
    EXPECT_EQ(b_mitre.o, point(miter.mesh, v));
    EXPECT_EQ(b_mitre.n, -a_mitre.n);
    EXPECT_NEAR(dot(a_mitre.n, da + db), 0, 1e-12) << "the bisector lies in the mitre";
    // The normal points out of the board that it cuts. For da = (1, 0, 0) and db = (0, 1, 0), the
    // normal (-1, 1, 0) / sqrt(2) gives about -0.71 with da.
    EXPECT_LT(dot(a_mitre.n, da), 0) << "board a is kept";
    // Round the other way, past a half turn: each is cut square.
    EXPECT_NEAR(length(cuts_at(miter.mesh, b, v)[0].n + db), 0, 1e-12);
    EXPECT_NEAR(length(cuts_at(miter.mesh, a, v)[1].n + da), 0, 1e-12);
  }
}

TEST(MiterJoineryTest, BoardsThreeWaysApartAreCutOnTheBisectors)
{
  computed<miter_joinery_t> miter(flat_fan(), joinery_manager());
  log_capture log;
  miter.compute();
  const std::vector<int>& around = miter.vertex_halfedges.at(0);
  ASSERT_EQ(around.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const board_t& a = miter.board_map.at(around[i] / 2);
    // The remainder pairs the last board with the first, which closes the circle round the vertex.
    const board_t& b = miter.board_map.at(around[(i + 1) % 3] / 2);
    const vec_t<3> da = away_from(miter.mesh, a, 0), db = away_from(miter.mesh, b, 0);
    const plane_t& mitre = cuts_at(miter.mesh, a, 0)[0];
    // For unit directions, db - da is perpendicular to da + db, so a plane with this normal
    // contains the bisector.
    EXPECT_NEAR(length(mitre.n - normalized(db - da)), 0, 1e-12) << i;
    EXPECT_NEAR(dot(mitre.n, normalized(da + db)), 0, 1e-12) << i;
    EXPECT_NEAR(dot(da, db), -0.5, 1e-12) << i;
    EXPECT_EQ(cuts_at(miter.mesh, b, 0)[1].n, -mitre.n) << i;
  }
}

TEST(MiterJoineryTest, BoardsLieUnderTheirEdgesAtTheirSize)
{
  // The three meshes cover an open face, a flat mesh with an interior vertex and a closed solid.
  for (const mesh_t& mesh : {flat_triangle(), flat_fan(), tetrahedron()}) {
    computed<miter_joinery_t> miter(mesh, joinery_manager());
    log_capture log;
  miter.compute();
    ASSERT_EQ(miter.board_map.size(), mesh.n_edges());
    for (const auto& [edge, board] : miter.board_map) {
      ASSERT_FALSE(board.solid.empty()) << edge;
      const vec_t<3> start = point(mesh, start_of(mesh, board));
      EXPECT_NEAR(dot(board.up, board.direction), 0, 1e-12);
      EXPECT_NEAR(length(board.up), 1, 1e-12);
      // Heights are measured from the edge along up, so a board of the default height 1 reaches
      // from 0 down to -1.
      const extent_t height = extent(board.solid, start, board.up);
      EXPECT_NEAR(height.hi, 0, 1e-9) << "top face flush with the edge";
      EXPECT_NEAR(height.lo, -1, 1e-9);
      const extent_t across = extent(board.solid, start, cross(board.up, board.direction));
      EXPECT_NEAR(across.hi - across.lo, 2, 1e-9);
      for (const auto& cuts : board.end_cuts)
        EXPECT_EQ(cuts.size(), 2u);
    }
  }
}

TEST(MiterJoineryTest, ShrinkLeavesTwiceItsAmountBetweenMitredBoards)
{
  for (const double shrink : {0.0, 0.1, 0.25}) {
    auto props = joinery_manager();
    props->set("board_shrink", shrink);
    computed<miter_joinery_t> miter(flat_triangle(), props);
    log_capture log;
  miter.compute();
    const auto [pa, pb] = narrow_pair(miter, 0);
    const board_t& a = *pa;
    const board_t& b = *pb;
    const plane_t& mitre = cuts_at(miter.mesh, a, 0)[0];
    // Both boards are measured along the same normal from the vertex. With a shrink of 0.1, board
    // a ends at -0.1 and board b begins at 0.1, which leaves 0.2 between them; without shrink they
    // meet in the plane.
    const double a_side = extent(a.solid, mitre.o, mitre.n).hi;
    const double b_side = extent(b.solid, mitre.o, mitre.n).lo;
    EXPECT_NEAR(a_side, -shrink, 1e-9);
    EXPECT_NEAR(b_side - a_side, 2 * shrink, 1e-9) << shrink;
  }
}

TEST(MiterJoineryTest, UpsAndVertexDirectionsSettle)
{
  // Flat: every up is the plane's normal. Tetrahedron: by symmetry each up
  // points from the centre to its edge's middle and each vertex direction to
  // its vertex, 1/sqrt(3) apart.
  {
    computed<miter_joinery_t> flat(flat_fan(), joinery_manager());
    log_capture log;
    flat.compute();
    for (const auto& [edge, board] : flat.board_map)
      EXPECT_NEAR(std::abs(board.up.z()), 1, 1e-12);
  }
  auto props = joinery_manager();
  computed<miter_joinery_t> miter(tetrahedron(), props);
  log_capture log;
  miter.compute();
  for (const auto& [edge, board] : miter.board_map) {
    const auto h = mesh_t::HalfedgeHandle(board.halfedge);
    const vec_t<3> middle = (point(miter.mesh, miter.mesh.from_vertex_handle(h).idx()) +
                             point(miter.mesh, miter.mesh.to_vertex_handle(h).idx())) * 0.5;
    EXPECT_NEAR(length(board.up - normalized(middle)), 0, 1e-3) << edge;
  }
  // For the vertex (5, 5, 5) and the edge middle (5, 0, 0), the unit vectors have the dot product
  // 1/sqrt(3), about 0.577. The directions come from repeated steps, hence the wider tolerance.
  EXPECT_NEAR(worst_normal_dot(miter.mesh, miter.board_map), 1 / std::sqrt(3.0), 1e-3);

  const std::vector<std::string> lines = lines_starting(log.text(), "");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_THAT(lines[0], StartsWith("worst dot product = "));
  EXPECT_EQ(lines.size() % 2, 0u);
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_THAT(lines[i], StartsWith("  ")) << i;

  props->set("verbose", false);
  // A capture of its own keeps the output of the earlier compute out of the check for silence.
  log_capture quiet;
  // Fitting again from directions that have already settled still takes at least one step, and the
  // count may not exceed 31.
  const int steps = miter.fit_up_directions();
  EXPECT_GE(steps, 1);
  EXPECT_LE(steps, 31);
  EXPECT_EQ(quiet.text(), "");
}

TEST(MiterJoineryTest, BoardsPrintInTheOrderOfTheirVertices)
{
  computed<miter_joinery_t> miter(tetrahedron(), joinery_manager());
  log_capture log;
  miter.compute();
  ASSERT_EQ(miter.boards.size(), 6u);
  // Pairs compare by their first member and then by their second, so sorted keys mean boards
  // ordered by the rank of their start and then of their end.
  std::vector<std::pair<int, int>> keys;
  for (const board_t* b : miter.boards) {
    const auto h = mesh_t::HalfedgeHandle(b->halfedge);
    keys.emplace_back(miter.vertex_ranks[miter.mesh.from_vertex_handle(h).idx()],
                      miter.vertex_ranks[miter.mesh.to_vertex_handle(h).idx()]);
  }
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(miter.piece_count(), 6);
  // Six edges of about 14.1 make 84.9. The cuts change the length of each board, so 2 is allowed
  // per board.
  EXPECT_NEAR(miter.total_length(), 6 * std::sqrt(200.0), 6 * 2.0);

  // A second computation starts afresh.
  miter.compute();
  // A run that added to the earlier results would leave 12 boards here.
  EXPECT_EQ(miter.boards.size(), 6u);
  EXPECT_EQ(miter.board_map.size(), 6u);
}

TEST(MiterJoineryTest, HostileSizesAndMeshesAreRefused)
{
  for (const double width : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    auto props = joinery_manager();
    props->set("board_width", width);
    computed<miter_joinery_t> miter(flat_triangle(), props);
    EXPECT_THROW(miter.compute(), data_error) << width;
    // The width is checked before any board is stored, so a refused computation leaves the map
    // empty.
    EXPECT_TRUE(miter.board_map.empty());
  }
  try {
    // The constructor alone must refuse this mesh, as compute is not called. Each coordinate is
    // finite, but 1e300 squared is far beyond the range of a double.
    computed<miter_joinery_t> miter(make_mesh({{0, 0, 0}, {1e300, 0, 0}, {0, 1e300, 0}}, {{0, 1, 2}}), joinery_manager());
    FAIL() << "coordinates whose products overflow were accepted";
  } catch (const data_error& e) {
    EXPECT_THAT(e.what(), StartsWith("miter joinery: coordinates too large"));
  }
}

}  // namespace
}  // namespace kerfwork::edge_joinery
