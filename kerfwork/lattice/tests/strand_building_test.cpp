/*
 * Checks how closed strands, one small loop per lattice node, are spliced into longer loops,
 * scored, selected and finally built from a mesh. The tests go from the single splice to merging a
 * whole node set and then to the entry point, which fills the mesh with nodes, merges and selects.
 * An element is a node's i, j, k with a code, and a tetrahedral node contributes six elements, a
 * cubic one eight, so expected lengths are multiples of these. Log texts are compared in full,
 * because they tell which steps ran and whether a splice failed.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/lattice/strand_building.h"
#include "testing/captured_log.h"
#include "kerfwork/mesh/mesh_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kerfwork {
namespace {

using node = lattice_node_t;

strand_element_t el(int i, int j, int k, int code) { return make_element(node(i, j, k), code); }

// Every link of a loop is one link long and no element repeats: a splice
// that joined the wrong ends or lost or doubled elements breaks one of them.
void expect_sound_loop(const strand_t& s)
{
  // An empty strand passes, since the loop does not run; callers that need a successful splice
  // must check the length as well.
  const int n = int(s.elements.size());
  std::set<std::tuple<int, int, int, int>> seen;
  for (int i = 0; i < n; ++i) {
    // The index wraps, so the link from the last element back to the first is measured too and an
    // open chain fails.
    const strand_element_t& e = s.elements[i];
    EXPECT_TRUE(seen.emplace(e[0], e[1], e[2], e[3]).second) << "element " << i << " repeats";
    EXPECT_NEAR(length(s.position(s.elements[(i + 1) % n]) - s.position(e)), s.link_length(), 1e-12)
        << "link " << i;
  }
}

TEST(StrandSplice, JoinsTwoLoopsAcrossTheirFacingLinks)
{
  // The splice cuts the link 1-2 of node (0, 0, 0) and the link 4-5 of its neighbour, then runs
  // through the neighbour from 5 round to 4 before going on with 2. Along y it cuts 3-4 here and
  // 0-1 there, so the neighbour runs from 1 round to 0.
  const std::vector<strand_element_t> along_x = {
      el(0, 0, 0, 0), el(0, 0, 0, 1), el(1, 0, 0, 5), el(1, 0, 0, 0), el(1, 0, 0, 1), el(1, 0, 0, 2),
      el(1, 0, 0, 3), el(1, 0, 0, 4), el(0, 0, 0, 2), el(0, 0, 0, 3), el(0, 0, 0, 4), el(0, 0, 0, 5)};
  const std::vector<strand_element_t> along_y = {
      el(0, 0, 0, 0), el(0, 0, 0, 1), el(0, 0, 0, 2), el(0, 0, 0, 3), el(0, 1, 0, 1), el(0, 1, 0, 2),
      el(0, 1, 0, 3), el(0, 1, 0, 4), el(0, 1, 0, 5), el(0, 1, 0, 0), el(0, 0, 0, 4), el(0, 0, 0, 5)};
  const tet_strand_t origin(node(0, 0, 0));
  const tet_strand_t along_x_result = origin.merge(tet_strand_t(node(1, 0, 0)), node(0, 0, 0), node(1, 0, 0));
  const tet_strand_t along_y_result = origin.merge(tet_strand_t(node(0, 1, 0)), node(0, 0, 0), node(0, 1, 0));
  EXPECT_EQ(along_x_result.elements, along_x);
  EXPECT_EQ(along_y_result.elements, along_y);
  EXPECT_EQ(strand_score(along_x_result), 12);
  EXPECT_EQ(origin.elements.size(), 6u) << "the splice leaves its own strand alone";

  // Within a node successive codes differ in one binary digit, for example 1, 3, 2, 6. The two
  // crossings change the lowest digit: 1 to 0 on the way into the neighbour and 4 to 5 on the way
  // back.
  std::vector<strand_element_t> cubic;
  for (int c : {0, 1})
    cubic.push_back(el(0, 0, 0, c));
  for (int c : {0, 1, 3, 2, 6, 7, 5, 4})
    cubic.push_back(el(1, 0, 0, c));
  for (int c : {5, 4, 6, 7, 3, 2})
    cubic.push_back(el(0, 0, 0, c));
  const cubic_strand_t cubic_result = cubic_strand_t(node(0, 0, 0)).merge(cubic_strand_t(node(1, 0, 0)), node(0, 0, 0), node(1, 0, 0));
  EXPECT_EQ(cubic_result.elements, cubic);
  EXPECT_EQ(strand_score(cubic_result), 16);

  // Every direction and kind gives a sound loop of both nodes' elements.
  for (int d = 0; d < 6; ++d) {
    // Covers the six neighbours of the origin, so a wrong pair of facing links in one direction
    // cannot hide behind the two directions spelled out above.
    const node n = lattice_step(node(0, 0, 0), d);
    const bcc_tet_strand_t bcc = bcc_tet_strand_t(node(0, 0, 0)).merge(bcc_tet_strand_t(n), node(0, 0, 0), n);
    const cubic_strand_t cube = cubic_strand_t(node(0, 0, 0)).merge(cubic_strand_t(n), node(0, 0, 0), n);
    // The lengths 2 * 6 and 2 * 8 must be checked beside the soundness: a failed splice returns an
    // empty strand, which counts as sound.
    EXPECT_EQ(bcc.elements.size(), 12u) << "direction " << d;
    EXPECT_EQ(cube.elements.size(), 16u) << "direction " << d;
    expect_sound_loop(bcc);
    expect_sound_loop(cube);
  }
}

TEST(StrandSplice, FailedSplicesSayWhyAndGiveAnEmptyStrand)
{
  const tet_strand_t a(node(0, 0, 0));
  const std::string a_text = "[[0,0,0,0], [0,0,0,1], [0,0,0,2], [0,0,0,3], [0,0,0,4], [0,0,0,5]]";
  const std::string far_text = "[[2,0,0,0], [2,0,0,1], [2,0,0,2], [2,0,0,3], [2,0,0,4], [2,0,0,5]]";
  // The other strand sits at (2, 0, 0) in both cases. In the first, node a is missing from this
  // strand, so the partners are not looked for and one line is logged. In the second, the step
  // along x asks for codes 5 and 4 of node (1, 0, 0), which the other strand lacks, and that adds
  // a line before the general one.
  const struct {
    const char* what;
    node a_node, b_node;
    std::string log;
  } cases[] = {
      {"node a not in this strand", {5, 5, 5}, {6, 5, 5}, "could not merge strands " + a_text + " and " + far_text + "\n"},
      {"partners not in the other strand", {0, 0, 0}, {1, 0, 0},
       "nodes [1,0,0,5] and [1,0,0,4] not found in " + far_text + "\ncould not merge strands " + a_text + " and " +
           far_text + "\n"},
  };
  for (const auto& c : cases) {
    kerfwork::test::log_capture log;
    const tet_strand_t result = a.merge(tet_strand_t(node(2, 0, 0)), c.a_node, c.b_node);
    EXPECT_TRUE(result.elements.empty()) << c.what;
    // An empty strand scores -1, below the positive scores of real clusters, whereas a strand on
    // one node throws.
    EXPECT_EQ(strand_score(result), -1) << c.what;
    EXPECT_EQ(log.text(), c.log) << c.what;
  }
}

TEST(StrandSplice, ScoresFavourCompactClusters)
{
  const tet_strand_t a(node(0, 0, 0));
  const tet_strand_t pair = a.merge(tet_strand_t(node(1, 0, 0)), node(0, 0, 0), node(1, 0, 0));
  // The row spreads 18 elements over two node steps and scores 18 / 2 = 9. The corner has as many
  // elements but extends one step each way, so it scores 18.
  const tet_strand_t row = pair.merge(tet_strand_t(node(2, 0, 0)), node(1, 0, 0), node(2, 0, 0));
  const tet_strand_t corner = pair.merge(tet_strand_t(node(1, 1, 0)), node(1, 0, 0), node(1, 1, 0));
  EXPECT_EQ(row.elements.size(), 18u);
  EXPECT_EQ(strand_score(row), 9);
  EXPECT_EQ(corner.elements.size(), 18u);
  EXPECT_EQ(strand_score(corner), 18);
  // A loop on one node has no extent to divide by.
  EXPECT_THROW(strand_score(a), data_error);
}

node_set nodes_of(std::initializer_list<node> list) { return node_set(list.begin(), list.end()); }

std::vector<std::size_t> lengths_of(const std::vector<tet_strand_t>& strands)
{
  // Lengths are kept in the order of the strands, so the expected lists fix the order as well as
  // the sizes.
  std::vector<std::size_t> lengths;
  for (const strand_t& s : strands)
    lengths.push_back(s.elements.size());
  return lengths;
}

TEST(StrandMerging, EveryCandidateIsApplied)
{
  // Two neighbours and three in a row used to stop with their last candidate
  // unapplied, leaving loops of 6 and 6, or 6 and 12.
  const struct {
    // Six elements per node: a connected set must end as one loop of 6n, so the unit square gives
    // 24. Nodes two steps apart share no facing links and stay as two loops of 6.
    const char* what;
    node_set nodes;
    std::vector<std::size_t> lengths;
  } cases[] = {
      {"none", {}, {}},
      {"one node", nodes_of({{0, 0, 0}}), {6}},
      {"two neighbours", nodes_of({{0, 0, 0}, {1, 0, 0}}), {12}},
      {"three in a row", nodes_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), {18}},
      {"unit square", nodes_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}), {24}},
      {"two apart", nodes_of({{0, 0, 0}, {2, 0, 0}}), {6, 6}},
  };
  for (const auto& c : cases) {
    kerfwork::test::log_capture log;
    const std::vector<tet_strand_t> strands = merge_strands<tet_strand_t>(c.nodes);
    EXPECT_EQ(lengths_of(strands), c.lengths) << c.what;
    for (const tet_strand_t& s : strands)
      expect_sound_loop(s);
    // The count of initial strands must be the whole log. A failed splice would add its own lines,
    // so equality also shows that every splice tried here worked.
    EXPECT_EQ(log.text(), "created " + std::to_string(c.nodes.size()) + " initial strands. \n") << c.what;
  }

  kerfwork::test::log_capture log;
  const std::vector<cubic_strand_t> square = merge_strands<cubic_strand_t>(nodes_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
  ASSERT_EQ(square.size(), 1u);
  EXPECT_EQ(square[0].elements.size(), 32u);
  expect_sound_loop(square[0]);
}

TEST(StrandMerging, LargerBlocksStaySoundLoops)
{
  // A block of 3 x 3 x 2 = 18 nodes. Unlike the small sets above, it is not required to end as one
  // loop, nor to be free of failed splices, so the log is captured but not compared.
  node_set block;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 2; ++k)
        block.insert(node(i, j, k));
  kerfwork::test::log_capture log;
  std::size_t tet_total = 0, cubic_total = 0;
  for (const tet_strand_t& s : merge_strands<tet_strand_t>(block)) {
    expect_sound_loop(s);
    tet_total += s.elements.size();
  }
  for (const cubic_strand_t& s : merge_strands<cubic_strand_t>(block)) {
    expect_sound_loop(s);
    cubic_total += s.elements.size();
  }
  // Failed splices drop loops; none may gain or lose elements otherwise.
  EXPECT_EQ(tet_total % 6, 0u);
  // Splices join whole loops and dropping removes whole loops, so a remainder would mean that part
  // of a node's loop had been lost or doubled.
  EXPECT_EQ(cubic_total % 8, 0u);
  EXPECT_GT(tet_total, 0u);
  EXPECT_GT(cubic_total, 0u);
}

TEST(StrandMerging, SelectionKeepsTheFirstLongest)
{
  strand_result_t result;
  kerfwork::test::log_capture log;
  // The two nodes are not neighbours, so there are two candidates of equal length 6 to choose
  // from.
  select_strand<tet_strand_t>(nodes_of({{0, 0, 0}, {2, 0, 0}}), result);
  ASSERT_TRUE(result.strand);
  EXPECT_EQ(result.strand->elements.size(), 6u);
  EXPECT_EQ(result.strand->kind(), 1);

  // Holding the old pointer lets the test tell the same strand from an equal new one. The second
  // call has no candidates, so its part of the log has no line about a selection.
  const std::shared_ptr<strand_t> before = result.strand;
  select_strand<cubic_strand_t>(node_set(), result);
  EXPECT_EQ(result.strand, before) << "no strand: the result is left as it was";
  EXPECT_EQ(log.text(), "created 2 initial strands. \nselected strand of length 6 from 2 candidates.\n"
                        "created 0 initial strands. \n");
}

mesh_t box_mesh(const vec_t<3>& lo, const vec_t<3>& hi)
{
  mesh_t mesh;
  // The box is added by its centre and full side lengths, which are worked out here from two
  // opposite corners.
  add_box(mesh, (lo + hi) / 2.0, hi - lo, mesh_t::Color(0, 0, 0));
  return mesh;
}

const vec_t<3> x_axis(1, 0, 0), y_axis(0, 1, 0), z_axis(0, 0, 1);

TEST(StrandEntry, BuildsOneStrandThroughTheFilledMesh)
{
  // The faces lie half a step away from the nearest nodes, so rounding cannot decide whether a
  // node counts as inside.
  const mesh_t square = box_mesh({-0.5, -0.5, -0.5}, {1.5, 1.5, 0.5});  // nodes (0..1, 0..1, 0)
  const struct {
    const char* kind;
    int kind_code;
    std::size_t length;
  } cases[] = {{"tetrahedral", 1, 24}, {"cubic", 0, 32}};
  for (const auto& c : cases) {
    strand_result_t result;
    kerfwork::test::log_capture log;
    const strand_result_t returned = build_strand(result, square, c.kind, {0, 0, 0}, x_axis, y_axis, 1);
    ASSERT_TRUE(result.strand) << c.kind;
    // The strand comes back both in the argument and in the returned value, which share one
    // object.
    EXPECT_EQ(returned.strand, result.strand);
    EXPECT_EQ(result.strand->kind(), c.kind_code);
    // The cubic crystal is expected for both strand kinds: four nodes give 4 * 6 = 24 tetrahedral
    // elements or 4 * 8 = 32 cubic ones.
    EXPECT_NE(dynamic_cast<cubic_crystal_t*>(result.crystal.get()), nullptr);
    const std::string n = std::to_string(c.length);
    EXPECT_EQ(log.text(), "base crystal has 4 nodes.\ncreated 4 initial strands. \nselected strand of length " + n +
                              " from 1 candidates.\nstrand has " + n + " elements \n");
  }

  // The lattice's x and y axes run along a and b: a row along the world's x
  // lies along the lattice's z when a = y and b = z.
  const mesh_t row = box_mesh({-0.5, -0.4, -0.4}, {2.5, 0.4, 0.4});
  // The third lattice axis is y cross z, which is the world's x. The row reaches from -0.5 to 2.5
  // there and only 0.4 to either side, so its nodes are (0, 0, 0) to (0, 0, 2) and k is the index
  // that varies.
  strand_result_t turned;
  kerfwork::test::log_capture log;
  build_strand(turned, row, "tetrahedral", {0, 0, 0}, y_axis, z_axis, 1);
  ASSERT_TRUE(turned.strand);
  EXPECT_EQ(turned.strand->elements.size(), 18u);
  std::set<int> ks;
  for (const strand_element_t& e : turned.strand->elements) {
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(e[1], 0);
    ks.insert(e[2]);
  }
  EXPECT_EQ(ks, (std::set<int>{0, 1, 2}));

  strand_result_t bcc;
  // The length is not fixed for this kind; the test asks for the right strand type and a sound
  // loop.
  build_strand(bcc, square, "tetrahedral_BCC", {0, 0, 0}, x_axis, y_axis, 0.5);
  ASSERT_TRUE(bcc.strand);
  EXPECT_EQ(bcc.strand->kind(), 2);
  EXPECT_NE(dynamic_cast<bcc_tet_strand_t*>(bcc.strand.get()), nullptr);
  expect_sound_loop(*bcc.strand);
}

TEST(StrandEntry, RefusesBadKindsAndInputsAndLeavesTheResultEmpty)
{
  const mesh_t cube = box_mesh({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  mesh_t open = cube;
  // Deleting a face in OpenMesh only marks it, so the loop over the faces may go on. The marked
  // faces are removed by the garbage collection after the loop, which may renumber handles and so
  // must not run inside it.
  for (mesh_t::FaceHandle f : open.faces())
    if (open.calc_face_normal(f)[2] > 0.5)  // the top
      open.delete_face(f, false);
  open.garbage_collection();
  const struct {
    const char* what;
    const mesh_t* mesh;
    std::string kind;
    vec_t<3> a;
    double spacing;
    // An empty text accepts any message, but the error must still be a data_error; another
    // exception type is not caught and fails the test.
    std::string error;
  } cases[] = {
      {"capital letter", &cube, "Cubic", x_axis, 1, "unknown strand type."},
      {"trailing blank", &cube, "cubic ", x_axis, 1, "unknown strand type."},
      {"spacing of 0", &cube, "cubic", x_axis, 0, ""},
      {"axis not a number", &cube, "cubic", {nan, 0, 0}, 1, ""},
      {"open mesh", &open, "cubic", x_axis, 1, "uneven number of intersections through object, mesh is open or non-manifold."},
  };
  for (const auto& c : cases) {
    strand_result_t result;
    // Starts with a strand from an earlier build, so the check after the failure shows that the
    // old strand has been cleared and cannot pass for a new result.
    result.strand = std::make_shared<tet_strand_t>(node(0, 0, 0));
    kerfwork::test::log_capture log;
    try {
      build_strand(result, *c.mesh, c.kind, {0, 0, 0}, c.a, y_axis, c.spacing);
      // Records the failure without leaving the loop body, so the state of the result is still
      // checked for this case.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const data_error& e) {
      if (!c.error.empty()) {
        EXPECT_EQ(std::string(e.what()), c.error) << c.what;
      }
    }
    EXPECT_FALSE(result.strand) << c.what;
    EXPECT_FALSE(result.crystal) << c.what;
  }
  strand_result_t result;
  kerfwork::test::log_capture log;
  EXPECT_THROW(build_strand(result, cube, "Cubic", {0, 0, 0}, x_axis, y_axis, 1), data_error);
  // The cube of side 1 about the origin holds just the node (0, 0, 0), and the log stops there
  // because no strands are created for an unknown kind.
  EXPECT_EQ(log.text(), "base crystal has 1 nodes.\n") << "the kind is checked after the fill";
}

TEST(StrandEntry, EmptyFillGivesAnEmptyStrand)
{
  // With spacing 1 and the origin at 0, no whole number lies between 0.1 and 0.4.
  const mesh_t small = box_mesh({0.1, 0.1, 0.1}, {0.4, 0.4, 0.4});  // holds no node
  strand_result_t result;
  kerfwork::test::log_capture log;
  build_strand(result, small, "cubic", {0, 0, 0}, x_axis, y_axis, 1);
  // An empty fill is no error: the crystal is set but the strand stays null, so a caller must test
  // the strand itself before using it.
  EXPECT_FALSE(result.strand);
  EXPECT_TRUE(result.crystal);
  EXPECT_EQ(log.text(), "base crystal has 0 nodes.\ncreated 0 initial strands. \nstrand is empty.\n");
}

}  // namespace
}  // namespace kerfwork
