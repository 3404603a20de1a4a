// From a closed mesh to laid-out, finished parts: slicing, part making and
// the slice layout together, as the pipeline runs them.

#include "kerfwork/slicer/part_making.h"
#include "kerfwork/slicer/slice_layout.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kerfwork::slicer {
namespace {

using test::printed;
using test::slicer_props;

struct model_run {
  slices_t slices;
  std::vector<std::shared_ptr<part_t>> biscuits, all;
  std::vector<layout_t> layouts;
  errors_t errors;
  bool made = false, laid_out = false;
};

model_run run(const mesh_t& mesh, prop_manager& props)
{
  model_run r;
  const std::vector<triangle_t> triangles = mesh_triangles(mesh);
  const abb_tree_t<3, 2> tree(triangles);
  printed([&] {
    r.slices = slice_mesh(tree, props, mat_t<3>::id());
    r.made = make_parts(nullptr, props, r.slices, r.biscuits, r.all, r.errors, 0);
    std::vector<std::shared_ptr<part_t>> everything = r.all;
    everything.insert(everything.end(), r.biscuits.begin(), r.biscuits.end());
    r.laid_out = r.made && layout_slices(props, r.layouts, everything, r.errors, 0);
  });
  return r;
}

bool labelled(const part_t& part)
{
  return std::find(part.label_colors.begin(), part.label_colors.end(), vec_t<3>(1, 0, 0)) != part.label_colors.end();
}

std::size_t placed(const layout_t& layout)
{
  std::size_t n = 0;
  for (const auto& sheet : layout)
    n += sheet.size();
  return n;
}

TEST(SlicerEndToEnd, StackedSphereWithBiscuits)
{
  auto props = slicer_props();
  props->set("slice_depth", 0.5);
  const model_run r = run(kerfwork::test::icosphere(3, 3.0), *props);
  ASSERT_TRUE(r.made && r.laid_out);
  EXPECT_TRUE(r.errors.empty()) << r.errors[0]->message();
  ASSERT_EQ(r.slices.size(), 12u);
  EXPECT_GE(r.biscuits.size(), 2 * (r.slices.size() - 1));
  for (const auto& part : r.all) {
    EXPECT_TRUE(labelled(*part)) << part->name;
    EXPECT_FALSE(part->joint_points.empty()) << part->name;
  }
  EXPECT_EQ(placed(r.layouts.back()), r.all.size() + r.biscuits.size());
}

TEST(SlicerEndToEnd, StackedSphereWithDowels)
{
  auto props = slicer_props();
  props->set("slice_depth", 0.5);
  props->set("do_dowels", true);
  props->set("dowel_sides", 13);
  const model_run r = run(kerfwork::test::icosphere(3, 3.0), *props);
  ASSERT_TRUE(r.made && r.laid_out);
  EXPECT_TRUE(r.biscuits.empty());
  const slice_t& dowels = *r.slices.back();
  EXPECT_EQ(dowels.name(), "Dowel-" + std::to_string(r.slices.size() - 1));
  EXPECT_FALSE(dowels.parts.empty());
  int holes = 0;
  for (std::size_t i = 0; i + 1 < r.slices.size(); ++i)
    for (const auto& part : r.slices[i]->parts)
      holes += static_cast<int>(std::count(part->colors.begin(), part->colors.end(), vec_t<3>(0, 1, 0)));
  EXPECT_GT(holes, 0);
}

TEST(SlicerEndToEnd, WaffledBox)
{
  auto props = slicer_props();
  props->set("is_waffle", true);
  props->set("slice_depth", 0.5);
  mesh_t box;
  add_box(box, {2, 1.5, 1}, {4, 3, 2}, mesh_t::Color(0, 0, 0));
  const model_run r = run(box, *props);
  ASSERT_TRUE(r.made && r.laid_out);
  EXPECT_TRUE(r.errors.empty()) << r.errors[0]->message();
  for (const auto& part : r.all) {
    EXPECT_TRUE(labelled(*part));
    EXPECT_FALSE(part->neighbors.empty()) << part->name;
    EXPECT_TRUE(part->errors.empty()) << part->name << ": " << part->errors[0]->message();
  }
  EXPECT_EQ(placed(r.layouts.back()), r.all.size());
}

TEST(SlicerEndToEnd, LargeStackSplitToThePage)
{
  auto props = slicer_props();
  props->set("slice_depth", 0.25);
  props->set("split_large_parts", true);
  props->set("page_width", 8.0);
  props->set("page_height", 8.0);
  mesh_t bar;
  add_box(bar, {10, 1.5, 0.5}, {20, 3, 1}, mesh_t::Color(0, 0, 0));
  const model_run r = run(bar, *props);
  ASSERT_TRUE(r.made && r.laid_out);
  EXPECT_TRUE(r.errors.empty()) << r.errors[0]->message();
  for (const auto& slice : r.slices) {
    ASSERT_EQ(slice->parts.size(), 3u);
    EXPECT_EQ(slice->parts[2]->name, slice->name() + ":3");
    for (const auto& piece : slice->parts)
      EXPECT_LE(piece->box.dims().x(), 8.0);
  }
}

TEST(SlicerEndToEnd, InterlockedAndRadialSplitToASmallPage)
{
  // Notched parts of a 4-inch box on a 1.6-inch page with 1-inch connectors:
  // narrow chunks, and notches that clip slivers off them at the cuts.
  for (const int radial : {0, 6}) {
    SCOPED_TRACE(radial);
    auto props = slicer_props();
    props->set("is_waffle", true);
    props->set("slice_depth", 0.5);
    props->set("stock_depth", 0.25);
    props->set("radial_slices", radial);
    props->set("split_large_parts", true);
    props->set("max_connector_size", 1.0);
    props->set("page_width", 1.6);
    props->set("page_height", 1.6);
    mesh_t box;
    add_box(box, {0, 0, 0}, {4, 4, 4}, mesh_t::Color(0, 0, 0));
    const model_run r = run(box, *props);
    ASSERT_TRUE(r.made && r.laid_out);
    // Slivers too small for a name are reported as such, and nothing else.
    for (const auto& error : r.errors)
      EXPECT_NE(dynamic_cast<const unlabelled_parts_error_t*>(error.get()), nullptr) << error->message();
    for (const auto& part : r.all) {
      EXPECT_NE(part->name.find(':'), std::string::npos) << part->name;
      EXPECT_LE(part->box.dims().x(), 1.6) << part->name;
      EXPECT_LE(part->box.dims().y(), 1.6) << part->name;
    }
  }
}

}  // namespace
}  // namespace kerfwork::slicer
