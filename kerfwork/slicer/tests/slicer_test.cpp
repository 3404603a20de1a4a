/*
 * Slices boxes whose sections can be worked out by hand and checks the planes, names, frames,
 * printed counts and refusals that result. The tests that cut a mesh build a tree over a box, take
 * a parameter set from slicer_props, change a few keys and hand both to the slicing calls with the
 * identity frame. Output is captured where the printed counts matter, since a run reports its
 * families there as well as in the returned slices. The spacing bound and slice_frame are also
 * tested directly, without a mesh.
 */
#include "kerfwork/slicer/slicer.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/slicer/lattice.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace kerfwork::slicer {
namespace {

using test::box_triangles;
using test::printed;
using test::slicer_props;
using test::tree_fixture;

const vec_t<3> x_axis(1, 0, 0), y_axis(0, 1, 0), z_axis(0, 0, 1);

TEST(SliceMesh, StackedAndInterlockedFamilies)
{
  const tree_fixture cube(box_triangles({0, 0, 0}, {1, 1, 1}));
  std::vector<double> lattice, centred;
  // Planes 0.15 apart inside the unit cube: k = 1 gives 0.0875 and k = 7 gives 0.9875, while k = 0
  // (-0.0625) and k = 8 (1.1375) would miss it.
  for (int k = 1; k <= 7; ++k)
    lattice.push_back(-1.0 / 16 + 0.15 * k);
  // The same spacing laid out from the middle, 0.05 to 0.95, with one plane exactly at 0.5.
  for (int k = -3; k <= 3; ++k)
    centred.push_back(0.5 + 0.15 * k);

  // Expected depths stand in the order the slices must come back, first family before second.
  struct Case {
    const char* what;
    std::function<void(prop_manager&)> set;
    std::vector<double> z_depths;
    std::vector<double> y_depths;  // empty: no second family
  };
  // Listed depths come back sorted with duplicates kept, and a depth outside the cube is dropped
  // without an error.
  const Case cases[] = {
    {"lattice", [](prop_manager&) {}, lattice, {}},
    {"symmetric", [](prop_manager& p) { p.set("symmetric", true); p.set("radial_center", vec_t<3>(0.3, 0.3, 0.5)); },
     centred, {}},
    {"depth list", [](prop_manager& p) { p.set("depths1", std::vector<double>{0.7, 0.2, 0.2}); }, {0.2, 0.2, 0.7}, {}},
    {"depth outside", [](prop_manager& p) { p.set("depths1", std::vector<double>{-5, 0.5}); }, {0.5}, {}},
    {"waffle", [](prop_manager& p) { p.set("is_waffle", true); }, lattice, lattice},
    {"waffle, symmetric stays on the first axis",
     [](prop_manager& p) {
       // The centre's z of 0.5 places the first family. Its y of 0.3 must have no effect, so the
       // second family stays on the plain lattice.
       p.set("is_waffle", true);
       p.set("symmetric", true);
       p.set("radial_center", vec_t<3>(0.3, 0.3, 0.5));
     },
     centred, lattice},
    {"waffle, own spacing and one spline point",
     [](prop_manager& p) {
       // A single spline point makes no path, so the second family is still parallel planes, here
       // 0.3 apart; the one after 0.775 would be at 1.075, outside the cube.
       p.set("is_waffle", true);
       p.set("waffle_depth", 0.3);
       p.set("waffle_offset", 0.05);
       p.set("spline_points", std::vector<vec_t<2>>{{0, 0}});
     },
     lattice, {0.175, 0.475, 0.775}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto props = slicer_props();
    c.set(*props);
    slices_t slices;
    const std::string out = printed([&] { slices = slice_mesh(cube.tree, *props, mat_t<3>::id()); });
    const std::size_t z_count = c.z_depths.size();
    // This has to stop the test on a mismatch, because the loop below indexes the expected depths
    // by slice number.
    ASSERT_EQ(slices.size(), z_count + c.y_depths.size());
    const bool waffle = !c.y_depths.empty();
    EXPECT_EQ(out, waffle ? "Z slices = " + std::to_string(z_count) + "\nY slices = " + std::to_string(c.y_depths.size()) + "\n"
                          : "slices = " + std::to_string(z_count) + "\n");
    for (std::size_t i = 0; i < slices.size(); ++i) {
      const slice_t& s = *slices[i];
      const bool second = i >= z_count;
      const double want = second ? c.y_depths[i - z_count] : c.z_depths[i];
      EXPECT_NEAR(s.depth, want, 1e-12) << i;
      EXPECT_EQ(s.path_position, s.depth);
      // Numbering starts at 1 and restarts for the second family: with seven Z slices, slices[7]
      // has index 1.
      EXPECT_EQ(s.index, static_cast<int>(second ? i - z_count + 1 : i + 1));
      // A lone family carries no prefix; the letters appear only when there are two families to
      // tell apart.
      EXPECT_EQ(s.prefix, second ? "Y" : (waffle ? "Z" : ""));
      EXPECT_EQ(frame_column(s.frame, 2), second ? y_axis : z_axis);
      // The up direction differs too: y for the horizontal planes, z for the upright ones.
      EXPECT_EQ(frame_column(s.frame, 1), second ? z_axis : y_axis);
      ASSERT_EQ(s.parts.size(), 1u);
      EXPECT_EQ(s.parts[0]->name, s.name());
      // Each section of the unit cube is a unit square; the absolute value leaves the outline's
      // orientation out of the check.
      EXPECT_NEAR(std::abs(signed_area(s.parts[0]->polygons)), 1.0, 1e-6);
    }
  }
}

TEST(SliceMesh, ChoosesTheSecondFamily)
{
  const tree_fixture cube(box_triangles({-1, -1, -1}, {1, 1, 1}));
  auto props = slicer_props();
  props->set("is_waffle", true);
  props->set("radial_slices", -2);
  slices_t slices;
  // A negative radial count acts as zero: the second family is reported as empty and the 13 Z
  // slices are still made.
  EXPECT_EQ(printed([&] { slices = slice_mesh(cube.tree, *props, mat_t<3>::id()); }),
            "Z slices = 13\nradial slices = 0\n");
  EXPECT_EQ(slices.size(), 13u);

  props->set("spline_points", std::vector<vec_t<2>>{{0, 0}, {1, 0}});
  // The path runs from x = 0 to 1; its planes reach on over the whole box.
  EXPECT_EQ(printed([&] { slices = slice_mesh(cube.tree, *props, mat_t<3>::id()); }),
            "Z slices = 13\nspline slices = 13\n");
  EXPECT_EQ(slices.back()->prefix, "Y");
  // The plane normal follows the path, which runs along x, although the prefix is still Y. The
  // radial count set earlier remains, so the path takes precedence over it.
  EXPECT_EQ(frame_column(slices.back()->frame, 2), x_axis);

  // An empty mesh: nothing, and nothing printed.
  const abb_tree_t<3, 2> empty;
  // The result replaces the slices of the previous run, so the emptiness check below also shows
  // that nothing is left over.
  EXPECT_EQ(printed([&] { slices = slice_at_depths(empty, "", mat_t<3>::id(), 0.1, 0, {}, true, *props); }), "");
  EXPECT_TRUE(slices.empty());
}

TEST(SliceMesh, RefusesUnusableSpacingsAndOpenMeshes)
{
  const tree_fixture cube(box_triangles({0, 0, 0}, {1, 1, 1}));
  auto props = slicer_props();
  // 1e-300 is positive, but the number of planes it implies is far beyond what an int can hold.
  for (const double spacing : {0.0, -0.15, 1e-300, std::numeric_limits<double>::quiet_NaN()}) {
    props->set("slice_depth", spacing);
    EXPECT_THROW(slice_mesh(cube.tree, *props, mat_t<3>::id()), data_error) << spacing;
  }
  // Listed depths need no spacing.
  props->set("depths1", std::vector<double>{0.5});
  // The loop above left slice_depth at NaN, so this passes only if the listed depth bypasses the
  // spacing check.
  EXPECT_EQ(printed([&] { EXPECT_EQ(slice_mesh(cube.tree, *props, mat_t<3>::id()).size(), 1u); }), "slices = 1\n");

  std::vector<triangle_t> open = box_triangles({0, 0, 0}, {1, 1, 1});
  open.erase(open.begin() + 4);  // a side face loses a triangle
  const tree_fixture open_box(open);
  props->set("depths1", std::vector<double>{});
  // Both resets are needed: with the list empty the spacing counts again, and the leftover NaN
  // would be refused before the open mesh was reached.
  props->set("slice_depth", 0.15);
  try {
    // printed ends its capture before rethrowing, so the handler below runs with standard output
    // restored.
    printed([&] { slice_mesh(open_box.tree, *props, mat_t<3>::id()); });
    FAIL() << "an open mesh sliced";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(),
                 "lines_to_polygons: failed to pair up points; input mesh must be nonmanifold or have a boundary");
  }
}

TEST(SliceMesh, RefusesAFamilyOfMoreSlicesThanTheBoundBeforeCuttingAny)
{
  const tree_fixture cube(box_triangles({0, 0, 0}, {1, 1, 1}));
  std::vector<double> listed;
  // The inclusive end gives 10001 depths, 0 to 1 in steps of 0.0001: one more than a family may
  // have.
  for (int k = 0; k <= max_slices_per_family; ++k)
    listed.push_back(k * 1e-4);
  struct Case {
    const char* what;
    std::function<void(prop_manager&)> set;
    // Only the start of the refusal is compared, so a case may stop before the parts it does not
    // care about.
    const char* message;
  };
  // The suggested spacing is rounded up to two digits: 1 / 9999 is about 0.00010001, which becomes
  // 0.00011.
  const Case cases[] = {
    {"stacked, a thin stock", [](prop_manager& p) { p.set("slice_depth", 1e-5); },
     "too many slices: a spacing of 1e-05 in across 1 in gives 100000 slices, more than the 10000 one family may "
     "have; a spacing of at least 0.00011 in keeps within it"},
    {"an int's worth of planes", [](prop_manager& p) { p.set("slice_depth", 1e-12); },
     "too many slices: a spacing of 1e-12 in across 1 in gives 1000000000000 slices"},
    {"lengths in inches, told in the run's unit", [](prop_manager& p) {
       // The parameters stay in inches and only the message is converted: 5e-5 in is 0.00127 mm,
       // and the 1 in cube is 25.4 mm.
       p.add_enum_prop("units", {"in", "mm"}, "mm", true);
       p.set("slice_depth", 5e-5);
     },
     "too many slices: a spacing of 0.00127 mm across 25.4 mm gives 20000 slices, more than the 10000 one family "
     "may have; a spacing of at least 0.0026 mm keeps within it"},
    {"the second family", [](prop_manager& p) {
       p.set("is_waffle", true);
       p.set("waffle_depth", 1e-8);
     },
     "too many slices: a spacing of 1e-08 in across 1 in gives 100000000 slices"},
    {"a listed family", [&](prop_manager& p) { p.set("depths1", listed); },
     "too many slices: a spacing of 0.0001 in across 1 in gives 10001 slices"},
    {"the radial fan", [](prop_manager& p) {
       // A fan is given by its count, so its message names no spacing.
       p.set("is_waffle", true);
       p.set("radial_slices", max_slices_per_family + 1);
     },
     "too many slices: 10001 radial slices, more than the 10000 one family may have"},
    {"along a path", [](prop_manager& p) {
       p.set("is_waffle", true);
       p.set("waffle_depth", 1e-7);
       p.set("spline_points", std::vector<vec_t<2>>{{0, 0}, {1, 0}});
     },
     "too many slices: a spacing of 1e-07 in across "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto props = slicer_props();
    c.set(*props);
    // The first family of a two-family case is at the default spacing; it
    // is not cut either: nothing is printed.
    std::string refusal = "(none)";
    ::testing::internal::CaptureStdout();
    // Captured by hand because printed throws the text away when its function throws, and here the
    // output of the failed run is what gets checked.
    try {
      slice_mesh(cube.tree, *props, mat_t<3>::id());
    } catch (const data_error& e) {
      refusal = e.what();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(refusal.rfind(c.message, 0), 0u) << refusal;
  }
}

TEST(SliceMesh, TheSpacingTheRefusalNamesKeepsWithinTheBound)
{
  // The origins shift the lattice against the extent, which can move one plane in or out at the
  // ends.
  for (const double extent : {1e-3, 1.0, 7.3, 300.0, 25400.0})
    for (const double origin : {0.0, 0.37, -1e-9}) {
      const double spacing = spacing_within_bound(extent);
      EXPECT_LE(lattice_count(0, extent, origin, spacing, 0.0001), max_slices_per_family) << extent << ' ' << origin;
      // Within two significant digits of the least spacing that does.
      EXPECT_LT(spacing, 1.1 * extent / (max_slices_per_family - 1)) << extent;
    }
  EXPECT_EQ(spacing_within_bound(0), 0);
  // At the bound a family is made.
  EXPECT_NO_THROW(check_slice_count(max_slices_per_family, 1e-4, 1, "in"));
  // The bound itself is allowed; 10001 is the first count refused.
  EXPECT_THROW(check_slice_count(max_slices_per_family + 1, 1e-4, 1, "in"), data_error);
}

TEST(SliceFrame, IsOrthonormalWithNormalAndUp)
{
  struct Case {
    // The inputs, then the expected columns: v is the up direction made perpendicular to n, and u
    // is v cross n.
    vec_t<3> normal, up, u, v, n;
  };
  const double r = std::numbers::sqrt2 / 2;
  const Case cases[] = {
    {z_axis, y_axis, x_axis, y_axis, z_axis},
    {{0, 0, 0}, y_axis, {0, 0, -1}, y_axis, x_axis},                      // zero normal: x
    {{0, 0, 2}, {0, 0, 5}, y_axis, {-1, 0, 0}, z_axis},               // up along the normal: orthogonal(n)
    {{0, 0, 1}, {0, 2, 2}, x_axis, y_axis, z_axis},                        // up made perpendicular
    {{1, 1, 0}, z_axis, {-r, r, 0}, z_axis, {r, r, 0}},
  };
  for (const Case& c : cases) {
    const mat_t<3> f = slice_frame(c.normal, c.up);
    for (int i = 0; i < 3; ++i) {
      const vec_t<3> want = i == 0 ? c.u : (i == 1 ? c.v : c.n);
      EXPECT_NEAR(length(frame_column(f, i) - want), 0, 1e-12) << c.normal << c.up << i;
    }
    // A matrix times its transpose is the identity exactly when its columns are unit length and
    // mutually perpendicular.
    EXPECT_LT((f.transpose() * f - mat_t<3>::id()).norm(), 1e-12);
  }
}

}  // namespace
}  // namespace kerfwork::slicer
