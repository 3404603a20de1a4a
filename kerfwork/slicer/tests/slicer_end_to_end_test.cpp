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

// Brute force: how many stroke points of the part's labels lie outside its
// material (even-odd over all its loops), and how many stroke segments cross
// one of its cut lines.
std::pair<int, int> strokes_off_material(const part_t& part)
{
  const auto turn = [](const vec_t<2>& o, const vec_t<2>& a, const vec_t<2>& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
  };
  int outside = 0, crossing = 0;
  for (const poly_t& stroke : part.labels)
    for (std::size_t j = 0; j < stroke.size(); ++j) {
      const vec_t<2>& p = stroke[j];
      bool in = false;
      for (const poly_t& loop : part.polygons)
        for (std::size_t i = 0, k = loop.size() - 1; i < loop.size(); k = i++) {
          const vec_t<2>&a = loop[i], &b = loop[k];
          if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            in = !in;
          if (j + 1 < stroke.size()) {
            const vec_t<2>& q = stroke[j + 1];
            crossing += turn(a, b, p) * turn(a, b, q) < 0 && turn(p, q, a) * turn(p, q, b) < 0;
          }
        }
      outside += !in;
    }
  return {outside, crossing};
}

TEST(SlicerEndToEnd, NotchNumbersStayOnTheirPartClearOfItsCuts)
{
  // A wedge (a right triangle of legs 4, 1.5 thick) cut by slices close
  // together across its slope: the notches of neighbours end at different
  // depths, and a number below one notch's end has its neighbour's notch
  // beside it. Every number stays on its part's material, crossing no cut.
  const mesh_t wedge = kerfwork::test::make_mesh(
    {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 1.5}, {4, 0, 1.5}, {0, 4, 1.5}},
    {{0, 2, 1}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {0, 3, 5}, {0, 5, 2}, {1, 2, 5}, {1, 5, 4}});
  for (const char* family : {"depths1", "depths2"}) {
    SCOPED_TRACE(family);
    auto props = slicer_props();
    props->set("is_waffle", true);
    props->set("stock_depth", 0.25);
    props->set("depths1", std::vector<double>{0.75});
    props->set("depths2", std::vector<double>{0.75});
    props->set(family, std::vector<double>{0.4, 0.75, 1.1, 1.45, 1.8, 2.15, 2.5, 2.85, 3.2});
    const model_run r = run(wedge, *props);
    ASSERT_TRUE(r.made && r.laid_out);
    int outside = 0, crossing = 0;
    for (const auto& part : r.all) {
      const auto [o, c] = strokes_off_material(*part);
      outside += o, crossing += c;
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(crossing, 0);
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
    // Slivers too small for a name, and connector names and notch numbers
    // no piece has room for, are reported as such, and nothing else; every
    // label kept stands on its piece's material, crossing none of its cuts
    // (the names ran across the dovetails and off the narrow chunks).
    for (const auto& error : r.errors)
      EXPECT_TRUE(dynamic_cast<const unlabelled_parts_error_t*>(error.get()) ||
                  dynamic_cast<const split_labels_left_off_error_t*>(error.get()))
        << error->message();
    int outside = 0, crossing = 0;
    for (const auto& part : r.all) {
      EXPECT_NE(part->name.find(':'), std::string::npos) << part->name;
      EXPECT_LE(part->box.dims().x(), 1.6) << part->name;
      EXPECT_LE(part->box.dims().y(), 1.6) << part->name;
      const auto [o, c] = strokes_off_material(*part);
      outside += o, crossing += c;
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(crossing, 0);
  }
}

}  // namespace
}  // namespace kerfwork::slicer
