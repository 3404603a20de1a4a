#include "kerfwork/slicer/radial_slicing.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace kerfwork::slicer {
namespace {

using std::numbers::pi;
using test::box_triangles;
using test::printed;
using test::slicer_props;
using test::tree_fixture;

// Box of all parts' polygons of a slice.
box_t<2> slice_box(const slice_t& slice)
{
  box_t<2> b;
  for (const auto& part : slice.parts)
    b.extend(part->box);
  return b;
}

struct radial_run {
  std::vector<std::shared_ptr<slice_t>> slices;
  std::string out;
};

radial_run run(const tree_fixture& mesh, prop_manager& props, const std::vector<double>& angles = {})
{
  radial_run r;
  r.out = printed([&] { r.slices = slice_radial(angles, mesh.tree, "Y", mat_t<3>::id(), props); });
  return r;
}

TEST(SliceRadial, FourEvenSlicesAroundTheAxis)
{
  const tree_fixture cube(box_triangles({-1, -1, -1}, {1, 1, 1}));
  auto props = slicer_props();
  props->set("radial_slices", 4);
  const radial_run r = run(cube, *props);
  EXPECT_EQ(r.out, "radial slices = 4\n");
  ASSERT_EQ(r.slices.size(), 4u);
  for (int j = 0; j < 4; ++j) {
    const slice_t& s = *r.slices[j];
    EXPECT_EQ(s.name(), "Y-" + std::to_string(j + 1));
    EXPECT_DOUBLE_EQ(s.path_position, j * pi / 2);
    EXPECT_NEAR(s.depth, 0, 1e-15);
    // Only the material more than F = 0.25 / (2 tan(pi/4)) beyond the axis.
    const box_t<2> b = slice_box(s);
    EXPECT_NEAR(b.min.x(), 0.125, 1e-6);
    EXPECT_NEAR(b.max.x(), 1, 1e-6);
    EXPECT_NEAR(b.min.y(), -1, 1e-6);
    EXPECT_NEAR(b.max.y(), 1, 1e-6);
  }
  EXPECT_EQ(r.slices[0]->frame, mat_t<3>::from_columns(vec_t<3>(1, 0, 0), vec_t<3>(0, 0, 1), vec_t<3>(0, -1, 0)));

  // One slice: a half-plane, nothing removed beyond the axis.
  props->set("radial_slices", 1);
  const radial_run one = run(cube, *props);
  ASSERT_EQ(one.slices.size(), 1u);
  EXPECT_NEAR(slice_box(*one.slices[0]).min.x(), 0, 1e-6);
}

TEST(SliceRadial, ListedAnglesUseTheirCyclicGaps)
{
  const tree_fixture cube(box_triangles({-2, -2, -1}, {2, 2, 1}));
  auto props = slicer_props();
  props->set("radial_slices", 3);
  struct Case {
    std::vector<double> angles;
    std::vector<double> gaps;  // per made slice
  };
  const Case cases[] = {
    {{0, 1, 4}, {1, 1, 2 * pi - 4}},
    // Across the seam: the slice at 0 is 2pi - 6.2 from the one at 6.2.
    {{0, 1, 6.2}, {2 * pi - 6.2, 1, 2 * pi - 6.2}},
  };
  props->set("stock_depth", 0.025);
  for (const Case& c : cases) {
    const radial_run r = run(cube, *props, c.angles);
    ASSERT_EQ(r.slices.size(), c.gaps.size());
    for (std::size_t j = 0; j < c.gaps.size(); ++j) {
      EXPECT_EQ(r.slices[j]->path_position, c.angles[j]);
      EXPECT_NEAR(slice_box(*r.slices[j]).min.x(), 0.025 / (2 * std::tan(c.gaps[j] / 2)), 1e-6) << j;
    }
  }

  // Two equal neighbours: F is infinite and the angle makes no slice.
  const radial_run equal = run(cube, *props, {0, 0, pi});
  ASSERT_EQ(equal.slices.size(), 1u);
  EXPECT_EQ(equal.slices[0]->index, 1);
  EXPECT_EQ(equal.slices[0]->path_position, pi);

  // A list shorter than the slice count.
  try {
    run(cube, *props, {0, 1});
    FAIL() << "short angle list accepted";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
  }
}

TEST(SliceRadial, SkipsEmptyAnglesWithoutUsingIndices)
{
  // Beside the axis: only the angles 0 and pi/4 meet material beyond it.
  const tree_fixture block(box_triangles({0.5, -0.2, -1}, {2, 2, 1}));
  auto props = slicer_props();
  props->set("radial_slices", 8);
  props->set("radial_offset", -pi / 2);
  const radial_run r = run(block, *props);
  EXPECT_EQ(r.out, "radial slices = 2\n");
  ASSERT_EQ(r.slices.size(), 2u);
  EXPECT_EQ(r.slices[0]->index, 1);
  EXPECT_EQ(r.slices[1]->index, 2);
  EXPECT_NEAR(r.slices[0]->path_position, 0, 1e-15);
  EXPECT_NEAR(r.slices[1]->path_position, pi / 4, 1e-15);

  props->set("radial_slices", -2);
  EXPECT_TRUE(run(block, *props).slices.empty());
}

TEST(SliceRadial, CentredRectangleAndAngularGap)
{
  EXPECT_EQ(centred_rectangle({1, 2}, {3, 1}), (poly_t{{-2, 1}, {4, 1}, {4, 3}, {-2, 3}}));
  EXPECT_GT(signed_poly_area(centred_rectangle({0, 0}, {1, 1})), 0);
  EXPECT_NEAR(angular_gap(0, 6.2), 2 * pi - 6.2, 1e-15);
  EXPECT_NEAR(angular_gap(4, 0), 2 * pi - 4, 1e-15);
  EXPECT_NEAR(angular_gap(1, -1), 2, 1e-15);
  EXPECT_NEAR(angular_gap(0, 4 * pi + 0.5), 0.5, 1e-12);
}

}  // namespace
}  // namespace kerfwork::slicer
