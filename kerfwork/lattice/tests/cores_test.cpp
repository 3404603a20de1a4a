/*
 * Checks the path from lattice settings to cut parts. Plain tests call core_strings, the core_t
 * constructor and the mounting methods with hand-worked numbers; the CoresTest ones set properties
 * and go through compute_cores, which lays strings on a lattice, cuts them at the mesh, mounts the
 * cores and fills the layouts. An accepted run replaces the cores left by the one before. Settings
 * stay in props_ between the runs of one test, so a later run builds on what was set earlier.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/lattice/cores.h"
#include "kerfwork/lattice/tests/core_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>

namespace kerfwork::test {
namespace {

// (i, j) with xy = o + i a + j b, when both are whole numbers.
bool lattice_indices(const vec_t<2>& xy, const vec_t<2>& o, const vec_t<2>& a, const vec_t<2>& b, int& i, int& j)
{
  // Cramer's rule on d = i a + j b; a and b must not be parallel, or det is zero. With a = (0, s),
  // b = (s, 0) and d = (s, 2s), det is -s², so fi = -2s²/-s² = 2 and fj = -s²/-s² = 1.
  const vec_t<2> d = xy - o;
  const double det = cross(a, b);
  const double fi = cross(d, b) / det, fj = cross(a, d) / det;
  i = int(std::lround(fi));
  j = int(std::lround(fj));
  // The tolerance is in lattice steps, not lengths. i and j are written even when the result is
  // false.
  return std::abs(fi - i) < 1e-9 && std::abs(fj - j) < 1e-9;
}

vec_t<2> xy(const vec_t<3>& p) { return {p.x(), p.y()}; }

TEST(CoreProperties, KeysWithTheirSettings)
{
  prop_manager props;
  add_core_properties(props);
  struct key_case {
    const char* name;
    const char* type;
    int level;
    const char* unit;
    bool advanced;
  };
  const key_case keys[] = {
      {"lattice_type", "string", 2, "", true},         {"n_strings", "int", 2, "", false},
      {"invert", "bool", 2, "", false},                {"one_sided", "bool", 2, "", false},
      {"mount_type", "string", 2, "", false},          {"shape", "string", 2, "", false},
      {"shape_points", "int", 2, "", false},           {"shape_size", "double", 2, "in", false},
      {"hang_mesh", "string", 2, "", false},           {"fill_spacing", "double", 2, "", false},
      {"mount_plane_normal", "vec_t<3>", 0, "", true}, {"mount_plane_up", "vec_t<3>", 0, "", true},
      {"mount_plane_point", "vec_t<3>", 2, "", false}, {"node_plane_point", "vec_t<3>", 0, "", false},
      {"node_plane_normal", "vec_t<3>", 0, "", false}, {"node_plane_up", "vec_t<3>", 0, "", false},
      {"kerf", "double", 3, "in", false},
  };
  // Equal counts, together with has_prop for each of the distinct names, leave no room for a key
  // that the table lacks.
  ASSERT_EQ(props.props().size(), std::size(keys));
  for (const key_case& k : keys) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(props.has_prop(k.name));
    const base_prop& prop = *props.props().find(k.name)->second;
    EXPECT_STREQ(prop.type_name(), k.type);
    EXPECT_EQ(prop.level, k.level);
    EXPECT_EQ(prop.unit, k.unit);
    EXPECT_EQ(prop.advanced, k.advanced);
    EXPECT_FALSE(prop.help.empty());
    EXPECT_TRUE(prop.is_default());
  }
  EXPECT_EQ(props.get<std::string>("mount_type"), "free");
  EXPECT_EQ(props.get<vec_t<3>>("node_plane_normal"), vec_t<3>(1, 0, 0));
  // Choices outside the list are refused; counts and widths keep their minimum.
  std::ostringstream out;
  // out lives only in this test, so the log is turned away from it again right after the refused
  // set.
  set_log_streams(&out, nullptr);
  props.set<std::string>("mount_type", "glued");
  set_log_streams(nullptr, nullptr);
  EXPECT_EQ(props.get<std::string>("mount_type"), "free");
  EXPECT_EQ(out.str(), "glued is not a valid choice for mount_type\n");
  // Unlike a refused choice, a number below its minimum is replaced by that minimum.
  props.set("n_strings", 0);
  EXPECT_EQ(props.get<int>("n_strings"), 1);
  props.set("kerf", -1.0);
  EXPECT_EQ(props.get<double>("kerf"), 0.0);
  // A second declaration into the same manager changes nothing.
  add_core_properties(props);
  EXPECT_EQ(props.props().size(), std::size(keys));
}

TEST_F(CoresTest, DefaultStringsFormASquareGridThroughTheBoxCentre)
{
  const auto cube = box_mesh({{{0, 0, 0}, {1, 1, 1}}});
  const box_t<3> box = tree_of(*cube)->bounding_box();
  // s is a twentieth of the cube's diagonal √3, and e, a millionth of it, is how far each string
  // reaches past the box at both ends. Half a side is 0.5 / 0.0866 = 5.77 steps, so the indices
  // run from -5 to 5.
  const double s = std::sqrt(3.0) / 20, e = 1e-6 * std::sqrt(3.0);
  const std::vector<segment3_t> strings =
      core_strings({{0, 0, 0}, {0, 0, 1}}, box, {0, s, 0}, {s, 0, 0});
  // Nodes within half a side of the centre: 11 by 11, each met once.
  ASSERT_EQ(strings.size(), 121u);
  std::set<std::pair<int, int>> nodes;
  for (const segment3_t& string : strings) {
    EXPECT_EQ(xy(string.p0), xy(string.p1));
    EXPECT_NEAR(string.p0.z(), -e, 1e-15);
    EXPECT_NEAR(string.p1.z(), 1 + e, 1e-15);
    int i, j;
    ASSERT_TRUE(lattice_indices(xy(string.p0), {0.5, 0.5}, {0, s}, {s, 0}, i, j)) << string.p0;
    EXPECT_TRUE(std::abs(i) <= 5 && std::abs(j) <= 5) << i << " " << j;
    nodes.insert({i, j});
  }
  EXPECT_EQ(nodes.size(), 121u);

  // The same through the run: every string crosses the cube, so every node
  // gives a core.
  EXPECT_TRUE(run(*cube));
  ASSERT_EQ(cores_.size(), 121u);
  // The comparison is by position: cores must keep the order in which core_strings lists the
  // strings.
  for (std::size_t c = 0; c < cores_.size(); ++c)
    EXPECT_EQ(cores_[c].string_segment, strings[c]);
}

TEST_F(CoresTest, HexagonalLatticePutsTheSecondVectorAtSixtyDegrees)
{
  props_->set<std::string>("lattice_type", "hexagonal");
  const auto cube = box_mesh({{{0, 0, 0}, {1, 1, 1}}});
  ASSERT_TRUE(run(*cube)) << out_.str();
  const double s = std::sqrt(3.0) / 20;
  const vec_t<2> a(0, s), b(s * std::cos(M_PI / 6), s * std::sin(M_PI / 6));
  std::set<std::pair<int, int>> nodes;
  for (const core_t& core : cores_) {
    int i, j;
    ASSERT_TRUE(lattice_indices(xy(core.string_segment.p0), {0.5, 0.5}, a, b, i, j)) << core.string_segment.p0;
    nodes.insert({i, j});
  }
  EXPECT_EQ(nodes.size(), cores_.size());
  // Both nodes lie one step s from the centre: at 60 degrees a, b and a - b are equally long.
  EXPECT_TRUE(nodes.count({0, 1}) && nodes.count({1, -1}));
}

TEST_F(CoresTest, AnEmptyTreeGivesNoStringsAndAnEmptyLayout)
{
  EXPECT_TRUE(core_strings({{0, 0, 0}, {0, 0, 1}}, box_t<3>(), {0, 1, 0}, {1, 0, 0}).empty());
  props_->set<std::string>("output_type", "cutfile");
  // A stale core goes in first, so the empty list afterwards shows that the run cleared it.
  cores_.resize(1, core_t(core_tree_t(), {}, false));
  EXPECT_TRUE(compute_cores(std::make_shared<core_tree_t>(), props_, cores_, layouts_));
  EXPECT_TRUE(cores_.empty());
  ASSERT_EQ(layouts_.size(), 1u);
  EXPECT_TRUE(layouts_[0].empty());
  EXPECT_EQ(out_.str(), "");
}

// Refused inputs: each is reported, returns false and leaves the caller's
// cores as they were. Before they were refused, an up vector along the
// normal (or a zero one) made every lattice node's line meet the box, so the
// fill never ended, and no bound held the string count.
TEST_F(CoresTest, RefusedRunsReportAndKeepTheCores)
{
  const auto unit_box = [] { return box_mesh({{{0, 0, 0}, {1, 1, 1}}}); };
  struct refused_case {
    const char* name;
    std::function<std::shared_ptr<mesh_t>()> mesh;
    std::function<void(prop_manager&)> set;
    std::string message;
  };
  const std::string parallel = "mount_plane_up must not be zero or parallel to mount_plane_normal";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The unknown lattice is assigned through the reference that get returns, which bypasses the
  // choice check in set. The up vector (1e-9, 0, 1) is not quite parallel to the normal, so it
  // passes that check and is stopped by the limit on the number of strings instead.
  const refused_case cases[] = {
      {"unknown lattice", unit_box,
       [](prop_manager& p) { p.get<std::string>("lattice_type") = "triangular"; },
       "Illegal property value for lattice_type: triangular"},
      {"up along the normal", unit_box, [](prop_manager& p) { p.set("mount_plane_up", vec_t<3>(0, 0, -2)); }, parallel},
      {"zero up", unit_box, [](prop_manager& p) { p.set("mount_plane_up", vec_t<3>()); }, parallel},
      {"zero normal", unit_box, [](prop_manager& p) { p.set("mount_plane_normal", vec_t<3>()); }, parallel},
      {"up nearly along the normal", unit_box,
       [](prop_manager& p) { p.set("mount_plane_up", vec_t<3>(1e-9, 0, 1)); },
       "core_strings: more than 10000000 strings"},
      {"too many strings", unit_box, [](prop_manager& p) { p.set("n_strings", 100000); },
       "core_strings: more than 10000000 strings"},
      {"not a number in the mesh",
       [&] {
         auto mesh = unit_box();
         mesh->set_point(mesh->vertex_handle(0), to_point(vec_t<3>(nan, 0, 0)));
         return mesh;
       },
       [](prop_manager&) {}, "the mesh has a coordinate that is not a finite number"},
      {"infinite mesh", [] { return box_mesh({{{0, 0, 0}, {INFINITY, 1, 1}}}); }, [](prop_manager&) {},
       "the mesh has a coordinate that is not a finite number"},
      {"huge mesh", [] { return box_mesh({{{0, 0, 0}, {1e300, 1e300, 1}}}); }, [](prop_manager&) {},
       "the mesh's coordinates are too large to compute with"},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new manager, so one case's bad setting cannot cause the next one's
    // refusal. The log still goes to the fixture's out_, which is emptied for the same reason.
    auto props = std::make_shared<prop_manager>();
    add_core_properties(*props);
    add_core_host_properties(*props);
    c.set(*props);
    out_.str("");
    // Two cores with a known string stand for an earlier result, to be found unchanged after the
    // refusal.
    std::vector<core_t> cores(2, core_t(core_tree_t(), {{0, 0, 0}, {0, 0, 1}}, false));
    EXPECT_FALSE(compute_cores(tree_of(*c.mesh()), props, cores, layouts_));
    EXPECT_EQ(out_.str(), "core computation error: " + c.message + "\n");
    ASSERT_EQ(cores.size(), 2u);
    EXPECT_EQ(cores[0].string_segment.p1, vec_t<3>(0, 0, 1));
  }
}

TEST(CoreStrings, LatticesWithoutWidthOrFiniteValuesAreRefused)
{
  const box_t<3> box({0, 0, 0}, {1, 1, 1});
  const plane_t plane{{0, 0, 0}, {0, 0, 1}};
  // Only the part of a lattice vector across the normal counts: (0, 0.2, 0.5) becomes (0, 0.2, 0),
  // parallel to (0, 0.1, 0), so the lattice cell has no area.
  EXPECT_THROW(core_strings(plane, box, {0, 0.1, 0}, {0, 0.2, 0.5}), data_error);
  EXPECT_THROW(core_strings(plane, box, {0, 0.1, 0}, {0, 0, 0}), data_error);
  EXPECT_THROW(core_strings(plane, box, {0, NAN, 0}, {0.1, 0, 0}), data_error);
  EXPECT_THROW(core_strings({{0, 0, 0}, {0, 0, 0}}, box, {0, 0.1, 0}, {0.1, 0, 0}), data_error);
  // A lattice vector along the normal adds nothing across it.
  EXPECT_EQ(core_strings(plane, box, {0, 0.1, 7}, {0.1, 0, 0}).size(),
            core_strings(plane, box, {0, 0.1, 0}, {0.1, 0, 0}).size());
}

TEST(CoreIntervals, StretchesInsideTheSolid)
{
  const auto sphere = std::make_shared<mesh_t>(icosphere(2, 1.0));
  struct interval_case {
    const char* name;
    std::shared_ptr<mesh_t> mesh;
    double x, y;
    bool invert;
    std::vector<std::pair<double, double>> z;  // expected intervals along z
    // The sphere is faceted and the string passes off its axis, so the ends are only near -1 and
    // 1; the flat box faces allow a tight bound.
    double tolerance;
  };
  // An inverted core takes what the solid leaves of the string: [0, 1] and [1.25, 1.5] on a string
  // from -2 to 2 leave [-2, 0], [1, 1.25] and [1.5, 2]. Crossings cannot simply be paired in
  // order: a box inside a box is met at -1, 0, 0.5 and 1, and pairing would give [-1, 0] and [0.5,
  // 1] instead of [-1, 1].
  const interval_case cases[] = {
      {"convex", sphere, 0.05, 0.07, false, {{-1, 1}}, 0.05},
      {"convex inverted", sphere, 0.05, 0.07, true, {{-2, -1}, {1, 2}}, 0.05},
      {"miss", sphere, 1.5, 0, false, {}, 0},
      {"overlapping boxes unite",
       box_mesh({{{-0.5, -0.5, 0}, {0.5, 0.5, 1}}, {{-0.5, -0.5, 0.5}, {0.5, 0.5, 1.5}}}), 0.13, 0.21, false,
       {{0, 1.5}}, 1e-12},
      {"box inside a box", box_mesh({{{-1, -1, -1}, {1, 1, 1}}, {{-0.5, -0.5, 0}, {0.5, 0.5, 0.5}}}), 0.13, 0.21,
       false, {{-1, 1}}, 1e-12},
      {"separate boxes", box_mesh({{{-0.5, -0.5, 0}, {0.5, 0.5, 1}}, {{-0.5, -0.5, 1.25}, {0.5, 0.5, 1.5}}}), 0.13,
       0.21, false, {{0, 1}, {1.25, 1.5}}, 1e-12},
      {"separate boxes inverted",
       box_mesh({{{-0.5, -0.5, 0}, {0.5, 0.5, 1}}, {{-0.5, -0.5, 1.25}, {0.5, 0.5, 1.5}}}), 0.13, 0.21, true,
       {{-2, 0}, {1, 1.25}, {1.5, 2}}, 1e-12},
  };
  for (const interval_case& c : cases) {
    SCOPED_TRACE(c.name);
    const segment3_t string{{c.x, c.y, -2}, {c.x, c.y, 2}};
    const core_t core(*tree_of(*c.mesh), string, c.invert);
    EXPECT_EQ(core.string_segment, string);
    EXPECT_TRUE(core.pieces.empty());
    EXPECT_EQ(core.mount_index, -1);
    ASSERT_EQ(core.intervals.size(), c.z.size());
    for (std::size_t k = 0; k < c.z.size(); ++k) {
      EXPECT_NEAR(core.intervals[k].p0.z(), c.z[k].first, c.tolerance);
      EXPECT_NEAR(core.intervals[k].p1.z(), c.z[k].second, c.tolerance);
      EXPECT_EQ(xy(core.intervals[k].p0), vec_t<2>(c.x, c.y));
    }
    // The second string misses every mesh in the table. It gives no core even when inverted, where
    // its whole length lies outside the solid.
    EXPECT_EQ(make_cores(*tree_of(*c.mesh), {string, {{5, 5, -2}, {5, 5, 2}}}, c.invert).size(),
              c.z.empty() ? 0u : 1u);
  }
}

// Two cores along z, [0, 1] and [2, 3], on a string from z = -1 to 4.
TEST(CoreMounting, PiecesAndDescriptions)
{
  const auto boxes = box_mesh({{{0, 0, 0}, {1, 1, 1}}, {{0, 0, 2}, {1, 1, 3}}});
  const core_t strung(*tree_of(*boxes), {{0.37, 0.61, -1}, {0.37, 0.61, 4}}, false);
  ASSERT_EQ(strung.intervals.size(), 2u);
  struct mount_case {
    bool pinboard;
    double plane_z;
    bool one_sided;
    std::string description;
    // Position of the mount among the pieces; with four pieces below the plane it is 4, one past
    // the last. -1 goes with a description that has no mount.
    int mount_index;
  };
  // Hung cores keep intervals and gaps as separate pieces, while a pinboard core runs solid across
  // the gap: at 1.5 it gives 1.5 + 1.5 for z from 0 to 3. one_sided drops what lies below the
  // plane. Hung at 0.5, the first interval is split in two and the mount has index 1; one-sided,
  // the lower half goes and the index is 0.
  const mount_case cases[] = {
      {false, -0.5, false, "mount; o: 0.5in; i: 1in; o: 1in; i: 1in; ", 0},
      {false, -0.5, true, "mount; o: 0.5in; i: 1in; o: 1in; i: 1in; ", 0},
      {false, 4, false, "i: 1in; o: 1in; i: 1in; o: 1in; mount;", 4},
      {false, 4, true, "empty", -1},
      {false, 0.5, false, "i: 0.5in; mount; i: 0.5in; o: 1in; i: 1in; ", 1},
      {false, 0.5, true, "mount; i: 0.5in; o: 1in; i: 1in; ", 0},
      {false, 2.5, true, "mount; i: 0.5in; ", 0},
      {true, -0.5, false, "mount; i: 3.5in; ", 0},
      {true, 1.5, false, "i: 1.5in; mount; i: 1.5in; ", 1},
      {true, 1.5, true, "mount; i: 1.5in; ", 0},
      {true, 4, false, "i: 4in; ", -1},
  };
  for (const mount_case& c : cases) {
    SCOPED_TRACE((c.pinboard ? "pinboard at " : "hung at ") + std::to_string(c.plane_z) +
                 (c.one_sided ? ", one-sided" : ""));
    core_t core = strung;
    // The normal has length 2, yet the described lengths must come out unscaled.
    const plane_t plane{{0, 0, c.plane_z}, {0, 0, 2}};
    // Mounting starts afresh, so an earlier mounting leaves no trace.
    core.mount_pinboard({{0, 0, 3.5}, {0, 0, 1}}, false);
    if (c.pinboard)
      core.mount_pinboard(plane, c.one_sided);
    else
      core.mount_hung(plane, c.one_sided);
    EXPECT_EQ(core.describe("in"), c.description);
    EXPECT_EQ(core.mount_index, c.mount_index);
    EXPECT_EQ(core.mount_plane.o, plane.o);
    for (const core_piece_t& piece : core.pieces)
      EXPECT_GT(piece.segment.p1.z(), piece.segment.p0.z());
  }
  // With no intervals there is nothing to hang, and mount_plane keeps its zero normal instead of
  // taking the given plane.
  core_t bare(core_tree_t(), {{0, 0, 0}, {0, 0, 1}}, false);
  bare.mount_hung({{0, 0, 0.5}, {0, 0, 1}}, false);
  EXPECT_EQ(bare.describe("in"), "empty");
  EXPECT_EQ(bare.mount_plane.n, vec_t<3>());
}

TEST_F(CoresTest, MountTypesOfTheRun)
{
  // Seen along z the boxes overlap only in part: strings with x below 0 meet just the upper one,
  // strings with y above 1 just the lower one.
  const auto boxes = box_mesh({{{0, 0, 0}, {1, 1.3, 1}}, {{-0.3, 0, 2}, {1, 1, 3}}});
  props_->set("mount_plane_point", vec_t<3>(0, 0, 0.5));
  props_->set("one_sided", true);
  ASSERT_TRUE(run(*boxes));
  ASSERT_FALSE(cores_.empty());
  const plane_t plane{{0, 0, 0.5}, {0, 0, 1}};
  // "free" hangs the cores as "hung" does on both sides, one_sided or not.
  for (const core_t& core : cores_) {
    core_t hung = core;
    hung.mount_hung(plane, false);
    EXPECT_EQ(core.describe("in"), hung.describe("in"));
  }
  props_->set<std::string>("mount_type", "pinboard");
  ASSERT_TRUE(run(*boxes));
  for (core_t& core : cores_) {
    // mount_pinboard changes the core in place, so the run's description is taken first. Unlike
    // "free", "pinboard" obeys one_sided, hence the true below.
    const std::string pinned = core.describe("in");
    core.mount_pinboard(plane, true);
    EXPECT_EQ(pinned, core.describe("in"));
  }
  // Any other mount type leaves every core unmounted, with no cut parts.
  props_->get<std::string>("mount_type") = "glued";
  props_->set<std::string>("output_type", "cutfile");
  ASSERT_TRUE(run(*boxes));
  ASSERT_FALSE(cores_.empty());
  for (const core_t& core : cores_)
    EXPECT_EQ(core.describe("in"), "empty");
  ASSERT_EQ(layouts_.size(), 1u);
  EXPECT_TRUE(layouts_[0].empty());
  EXPECT_EQ(out_.str(), "");
}

vec_t<2> circle_centre(const poly_t& circle)
{
  // The last point repeats the first. Counting it twice would pull the mean towards it, so the
  // loop and the divisor leave it out; the polygon needs at least two points.
  vec_t<2> sum;
  for (std::size_t k = 0; k + 1 < circle.size(); ++k)
    sum += circle[k];
  return sum / double(circle.size() - 1);
}

// A long and a short core on each string hung from below: o, i (10), o,
// i (0.5). The last cut piece ends the string and gets no far hole.
TEST_F(CoresTest, CutPartsCarryHangHolesAndChannels)
{
  const auto boxes = box_mesh({{{0, 0, 0}, {1, 1.3, 10}}, {{-0.3, 0, 11}, {1, 1, 11.5}}});
  props_->set<std::string>("mount_type", "hung");
  props_->set("mount_plane_point", vec_t<3>(0, 0, -1));
  props_->set("n_strings", 40);
  props_->set<std::string>("output_type", "cutfile");
  props_->set("core_stock_depth", 1.0);
  props_->set("hang_hole_diameter", 0.2);
  props_->set("string_channel_width", 0.1);
  // Three stale layouts must give way to the single one of this run.
  layouts_.resize(3);
  ASSERT_TRUE(run(*boxes)) << out_.str();
  ASSERT_EQ(layouts_.size(), 1u);

  const vec_t<3> blue(0, 0, 1), yellow(1, 1, 0), green(0, 1, 0);
  std::size_t both = 0, parts = 0;
  for (const core_t& core : cores_)
    both += core.pieces.size() == 4;
  for (const auto& sheet : layouts_[0])
    for (const LayoutInfo& placed : sheet) {
      ++parts;
      const part_t& part = *placed.part;
      ASSERT_GE(part.polygons.size(), 3u);
      // The part's box is 0.002 longer than the cut piece, which agrees with the far channel's
      // first point at 10.001 below.
      const double l = part.box.dims().x() - 0.002;
      EXPECT_NEAR(part.box.dims().y(), 1, 1e-12);
      EXPECT_FALSE(part.labels.empty());
      ASSERT_EQ(part.polygons[1].size(), 21u);
      EXPECT_EQ(part.polygons[1].front(), part.polygons[1].back());
      // The string's line lies at -0.5, the middle of the stock depth 1, and the channel's edge
      // half its width 0.1 above it.
      EXPECT_NEAR(part.polygons[2][0].y(), 0.05 - 0.5, 1e-12);
      if (std::abs(l - 0.5) < 1e-9) {
        // cx = L/2 - r where r + 0.33 D does not fit.
        EXPECT_EQ(part.colors, (std::vector<vec_t<3>>{blue, yellow, green}));
        EXPECT_NEAR(circle_centre(part.polygons[1]).x(), 0.15, 1e-9);
        continue;
      }
      ASSERT_NEAR(l, 10, 1e-9);
      // r + 0.33 D = 0.1 + 0.33 = 0.43 from the near end; the far hole mirrors it at 10 - 0.43 =
      // 9.57.
      EXPECT_NEAR(circle_centre(part.polygons[1]).x(), 0.43, 1e-9);
      EXPECT_NEAR(circle_centre(part.polygons[1]).y(), -0.5, 1e-9);
      if (part.polygons.size() == 5) {
        EXPECT_EQ(part.colors, (std::vector<vec_t<3>>{blue, yellow, green, yellow, green}));
        EXPECT_NEAR(circle_centre(part.polygons[3]).x(), 9.57, 1e-9);
        EXPECT_NEAR(part.polygons[4][0].x(), 10.001, 1e-9);
        EXPECT_NEAR(part.polygons[4][0].y(), -0.45, 1e-12);
        // both started as the number of cores with four pieces. A missing far hole leaves it above
        // zero and a surplus one wraps the unsigned count round, so either alone fails the final
        // check.
        --both;
      }
    }
  // The gap pieces of length 1 must not turn up as parts, so only pieces marked cut are counted.
  std::size_t cut = 0;
  for (const core_t& core : cores_)
    for (const core_piece_t& piece : core.pieces)
      cut += piece.cut;
  EXPECT_EQ(parts, cut);
  // Every long core followed by a short one has its far hole.
  EXPECT_EQ(both, 0u);
}

}  // namespace
}  // namespace kerfwork::test
