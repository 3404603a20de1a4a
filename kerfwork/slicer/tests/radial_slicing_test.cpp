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

// A closed cone of n sectors around the z axis: radius R at z = 0, apex at
// z = h, the base a fan around its centre, so that n triangles meet at the
// apex and n at the base's centre, both on the axis.
std::vector<triangle_t> cone_triangles(int n, double R, double h)
{
  const vec_t<3> apex(0, 0, h), centre(0, 0, 0);
  const auto rim = [&](int i) {
    const double a = 2 * pi * i / n;
    return vec_t<3>(R * std::cos(a), R * std::sin(a), 0);
  };
  std::vector<triangle_t> t;
  for (int i = 0; i < n; ++i) {
    t.push_back({apex, rim(i), rim(i + 1)});
    t.push_back({centre, rim(i + 1), rim(i)});
  }
  return t;
}

TEST(SliceRadial, SlicesThroughAConesApexAndBaseCentreHoldTheirClosedFormAreas)
{
  // Every radial plane holds the axis, so it runs through the apex and the
  // base's centre, where n triangles meet, and through rim corners where the
  // angles fall on them. The half-plane at angle a cuts the triangle (0, 0),
  // (rho, 0), (0, h) in (distance from the axis, z), rho the rim polygon's
  // radius at a; beyond F it keeps (rho - F)^2 h / (2 rho).
  const double R = 5, h = 8;
  for (const int n : {64, 2000}) {
    SCOPED_TRACE(n);
    const tree_fixture cone(cone_triangles(n, R, h));
    // The whole plane through the axis at a rim corner, and beside it by a
    // hair: the triangle of the rim's diameter and the apex. Where it passes
    // the n triangles meeting at the apex and at the base's centre it crosses
    // half of them within that hair; the corners closer than the polygon
    // operations can tell apart are one, so a few hundred are left at most,
    // not half of n crowding at each.
    for (const double off : {0.0, 1e-10, 1e-9}) {
      SCOPED_TRACE(off);
      polys_t section;
      ASSERT_TRUE(cross_section(cone.tree, {0, off, h / 2}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, section));
      ASSERT_EQ(section.size(), 1u);
      EXPECT_LE(section[0].size(), 200u);
      EXPECT_NEAR(signed_area(section), R * h, 1e-5);
    }
    auto props = slicer_props();
    props->set("radial_slices", 16);
    props->set("radial_center", vec_t<3>(0, 0, h / 2));
    const radial_run r = run(cone, *props);
    ASSERT_EQ(r.slices.size(), 16u);
    const double F = 0.25 / (2 * std::tan(pi / 16));
    for (const auto& slice : r.slices) {
      const double a = slice->path_position;
      const double sector = 2 * pi / n;
      const double middle = (std::floor(a / sector) + 0.5) * sector;
      const double rho = R * std::cos(sector / 2) / std::cos(a - middle);
      ASSERT_EQ(slice->parts.size(), 1u) << a;
      EXPECT_NEAR(signed_area(slice->parts[0]->polygons), (rho - F) * (rho - F) * h / (2 * rho), 1e-6) << a;
    }
  }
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
