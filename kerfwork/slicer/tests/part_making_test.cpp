#include "kerfwork/slicer/part_making.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"
#include "kerfwork/slicer/slice_layout.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"
#include "kerfwork/slicer/tests/stacked_joinery_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kerfwork::slicer {
namespace {

using kerfwork::test::square;
using test::box_triangles;
using test::printed;
using test::slicer_props;
using test::stack_of;
using test::tree_fixture;

using parts_t = std::vector<std::shared_ptr<part_t>>;

struct run_result {
  bool ok = false;
  std::string out;
  parts_t biscuits, all;
  errors_t errors;
};

run_result run(slices_t& slices, prop_manager& props, int budget = 0)
{
  run_result r;
  r.out = printed([&] { r.ok = make_parts(nullptr, props, slices, r.biscuits, r.all, r.errors, budget); });
  return r;
}

// The 2 x 2 x 1 block sliced by the slicer itself.
slices_t block_slices(prop_manager& props)
{
  static const tree_fixture block(box_triangles({0, 0, 0}, {2, 2, 1}));
  props.set("depths1", std::vector<double>{0.25, 0.5, 0.75});
  props.set("depths2", std::vector<double>{0.5, 1.0, 1.5});
  slices_t slices;
  printed([&] { slices = slice_mesh(block.tree, props, mat_t<3>::id()); });
  return slices;
}

// Whether the lines appear in this order in the text.
::testing::AssertionResult in_order(const std::string& text, const std::vector<std::string>& lines)
{
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = text.find(line, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "missing or out of order: " << line << " in\n" << text;
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

bool has_label_color(const part_t& part, const vec_t<3>& color)
{
  return std::find(part.label_colors.begin(), part.label_colors.end(), color) != part.label_colors.end();
}

TEST(MakeParts, StackedPhasesInOrder)
{
  auto props = slicer_props();
  props->set("is_check_thinness", true);
  slices_t slices = stack_of({{square(0, 0, 4, 4)}, {square(1, 1, 3, 3)}, {square(1.5, 1.5, 2.5, 2.5)}});
  const run_result r = run(slices, *props);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_TRUE(in_order(r.out, {"filtering\n", "FILTERED OUT 0 PARTS with area < 0.125000\n", "checking thinness\n",
                               "checking thinness - done\n", "outlining\n"}));
  EXPECT_EQ(r.out.find("notching"), std::string::npos);
  EXPECT_EQ(r.biscuits.size(), 4u);  // two per pair of layers
  // Every part, in slice order, labelled with its name (red strokes); the
  // lower layers carry the next layer's outline (yellow).
  ASSERT_EQ(r.all.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.all[i], slices[i]->parts[0]);
    EXPECT_TRUE(has_label_color(*r.all[i], {1, 0, 0}));
  }
  EXPECT_TRUE(has_label_color(*r.all[0], {1, 1, 0}));
}

// A cut that leaves a piece of a part beside it (a slot through a corner, a
// notch through a tip) leaves it in the same part: the floor takes the
// pieces, not only whole parts. A 4 x 4 plate that holds beside it a speck
// below the crumb floor (0.25² / 16) and a corner cut off, larger than a
// crumb but no larger than the filter area, loses both, in every
// construction; the plate keeps its hole.
TEST(MakeParts, PiecesBelowTheFloorGoInEveryConstruction)
{
  for (const bool waffle : {false, true}) {
    SCOPED_TRACE(waffle ? "interlocked" : "stacked");
    auto props = slicer_props();
    props->set("is_waffle", waffle);
    props->set("biscuit", false);
    const poly_t plate = square(0, 0, 4, 4), hole = kerfwork::test::reversed(square(1, 1, 2, 2));
    slices_t slices = stack_of({{plate}, {square(0, 0, 4, 4)}});
    ASSERT_EQ(slices[0]->parts.size(), 1u);
    part_t& part = *slices[0]->parts[0];
    part.install_polygon(hole, {0, 1, 0}, 0);
    part.install_polygon(square(4.1, 4.1, 4.15, 4.15), {0, 0, 1}, 0);  // 0.0025
    part.install_polygon(square(4.1, 0, 4.4, 0.3), {0, 0, 1}, 0);      // 0.09
    const run_result r = run(slices, *props);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(slices[0]->parts.size(), 1u);
    EXPECT_EQ(slices[0]->parts[0]->polygons, (polys_t{plate, hole}));
    EXPECT_EQ(r.all.size(), 2u);
    EXPECT_NE(r.out.find("DROPPED 2 PIECES with area < "), std::string::npos) << r.out;
  }
}

// Stacked slices keep no crumb (a speck of the cross-section no larger than
// a square of a quarter of the stock) and no loop that encloses nothing (a
// slit cut out and back), whatever the kerf.
TEST(MakeParts, StackedSlicesDropCrumbsAndLoopsOfNoArea)
{
  for (const double kerf : {0.0, 0.01}) {
    SCOPED_TRACE(kerf);
    auto props = slicer_props();
    props->set("filter_area", 0.0);
    props->set("kerf", kerf);
    const double speck = 0.06;  // 0.0036 square inches, below 0.25² / 16
    slices_t slices = stack_of({{square(0, 0, 4, 4), square(5, 5, 5 + speck, 5 + speck)}, {square(0, 0, 4, 4)}});
    ASSERT_EQ(slices[0]->parts.size(), 2u);
    part_t& slit = *slices[1]->parts[0];
    slit.install_polygon({{1, 2}, {2, 2}}, {0, 1, 0}, 0);
    slit.install_polygon({{1, 3}, {2, 3}, {1.5, 3}}, {0, 1, 0}, 0);
    const run_result r = run(slices, *props);
    ASSERT_TRUE(r.ok);
    EXPECT_NE(r.out.find("DROPPED 1 PIECES with area < 0.003906\n"), std::string::npos) << r.out;
    ASSERT_EQ(slices[0]->parts.size(), 1u);
    EXPECT_EQ(slices[0]->parts[0]->name, slices[0]->name());
    EXPECT_EQ(r.all.size(), 2u);
    for (const auto& part : r.all) {
      EXPECT_EQ(part->colors.size(), part->polygons.size());
      for (const poly_t& loop : part->polygons) {
        EXPECT_GE(loop.size(), 3u) << part->name;
        // The shoelace area, computed here.
        double twice = 0;
        for (std::size_t i = 0; i < loop.size(); ++i)
          twice += loop[i].x() * loop[(i + 1) % loop.size()].y() - loop[(i + 1) % loop.size()].x() * loop[i].y();
        EXPECT_GT(std::abs(twice) / 2, 1e-6) << part->name;
      }
    }
  }
}

TEST(MakeParts, WaffleNotchesAndNeverOutlinesOrBiscuits)
{
  auto props = slicer_props();
  props->set("is_waffle", true);
  props->set("is_check_thinness", true);
  slices_t slices = block_slices(*props);
  const run_result r = run(slices, *props);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(in_order(r.out, {"filtering\n", "notching\n", "checking thinness\n"}));
  EXPECT_EQ(r.out.find("outlining"), std::string::npos);
  EXPECT_TRUE(r.biscuits.empty());
  for (const auto& part : r.all) {
    EXPECT_FALSE(has_label_color(*part, {1, 1, 0})) << part->name;
    EXPECT_FALSE(part->neighbors.empty()) << part->name;
  }
}

// A cut `kerf` wide takes kerf / 2 from either side of the line it follows:
// every cut line of a stacked part lies that far into the waste, so the
// part, its biscuit and the biscuit's slot come out at their size (the slot
// with the kerf to spare). Without a kerf nothing moves.
TEST(MakeParts, StackedCutLinesLieHalfTheKerfIntoTheWaste)
{
  const double d = 0.045;
  for (const double kerf : {0.0, 0.01}) {
    auto props = slicer_props();
    props->set("kerf", kerf);
    props->set("is_label_parts", false);
    slices_t slices = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
    const run_result r = run(slices, *props);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.errors.empty());
    const auto dims = [](const poly_t& poly) { return bounding_box(polys_t{poly}).dims(); };
    for (const auto& part : r.all) {
      ASSERT_EQ(part->polygons.size(), 3u) << kerf;
      EXPECT_NEAR(dims(part->polygons[0]).x(), 4 + kerf, 1e-7) << kerf;
      EXPECT_NEAR(dims(part->polygons[0]).y(), 4 + kerf, 1e-7) << kerf;
      EXPECT_NEAR(part->box.dims().x(), 4 + kerf, 1e-7) << kerf;
      for (std::size_t k = 1; k < 3; ++k) {
        EXPECT_EQ(part->colors[k], vec_t<3>(0, 1, 0));
        EXPECT_LT(signed_poly_area(part->polygons[k]), 0);
        // Drawn as wide as the biscuit: cut, the kerf wider.
        EXPECT_NEAR(dims(part->polygons[k]).x() + kerf, d + kerf, 1e-7) << kerf;
      }
    }
    ASSERT_EQ(r.biscuits.size(), 2u);
    for (const auto& biscuit : r.biscuits)
      EXPECT_NEAR(biscuit->box.dims().x() - kerf, d, 1e-6) << kerf;  // cut: the diameter
  }
}

TEST(MakeParts, PageBudget)
{
  // Interlocked: notched under a budget, not filtered.
  auto props = slicer_props();
  props->set("is_waffle", true);
  slices_t slices = block_slices(*props);
  const run_result r = run(slices, *props, 1);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.out.find("filtering"), std::string::npos);
  EXPECT_NE(r.out.find("notching"), std::string::npos);

  // Stacked: no outlines, biscuits, thinness check or labels either.
  auto stacked = slicer_props();
  stacked->set("is_check_thinness", true);
  slices_t stack = stack_of({{square(0, 0, 4, 4)}, {square(1, 1, 3, 3)}});
  const run_result s = run(stack, *stacked, 1);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.out, "");
  EXPECT_TRUE(s.biscuits.empty());
  for (const auto& part : s.all) {
    EXPECT_TRUE(part->labels.empty());
    EXPECT_EQ(part->polygons.size(), 1u);
  }

  // The parts' area against the pages.
  props->set("page_width", 1.0);
  props->set("page_height", 1.0);
  slices_t more = block_slices(*props);
  EXPECT_THROW(run(more, *props, 5), too_many_pages_t);
  slices_t fits = block_slices(*props);
  EXPECT_NO_THROW(run(fits, *props, 100));
}

TEST(MakeParts, MarkedPartsStayAndSkipTheThinnessCheck)
{
  auto props = slicer_props();
  props->set("is_check_thinness", true);
  props->set("is_outline", false);
  props->set("biscuit", false);
  // A small thin part: filtered, and then not checked for thinness.
  slices_t slices = stack_of({{square(0, 0, 1, 0.1), square(2, 0, 4, 2)}});
  const run_result r = run(slices, *props);
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.out.find("FILTERED OUT 1 PARTS with area < 0.125000\n"), std::string::npos);
  ASSERT_EQ(r.all.size(), 2u);
  ASSERT_EQ(r.all[0]->errors.size(), 1u);
  EXPECT_NE(dynamic_cast<part_too_small_error_t*>(r.all[0]->errors[0].get()), nullptr);
}

TEST(MakeParts, DowelsOnlyForBarShapes)
{
  auto props = slicer_props();
  props->set("do_dowels", true);
  props->set("is_outline", false);
  slices_t round = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
  EXPECT_TRUE(run(round, *props).ok);
  EXPECT_EQ(round.size(), 2u);  // dowel_sides 16: holes, no dowel pieces

  props->set("dowel_sides", 13);
  slices_t bars = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
  run_result r = run(bars, *props);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[2]->name(), "Dowel-2");
  EXPECT_EQ(r.all.size(), 3u);
  EXPECT_EQ(r.all[2], bars[2]->parts[0]);
  // A bar through two layers is too short for a readable name, and the run
  // says so among its errors; one through six takes it, running along the
  // bar: the dowel slice is labelled too.
  std::string unlabelled;
  for (const auto& error : r.errors)
    if (dynamic_cast<const unlabelled_parts_error_t*>(error.get()))
      unlabelled += error->message();
  EXPECT_EQ(unlabelled, "1 part has no room for its label: Dowel-2");
  EXPECT_FALSE(has_label_color(*bars[2]->parts[0], {1, 0, 0}));
  const polys_t plate = {square(0, 0, 4, 4)};
  slices_t longer = stack_of({plate, plate, plate, plate, plate, plate});
  r = run(longer, *props);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(longer.size(), 7u);
  ASSERT_FALSE(longer[6]->parts.empty());
  for (const auto& bar : longer[6]->parts)
    EXPECT_TRUE(has_label_color(*bar, {1, 0, 0})) << bar->name;
}

TEST(MakeParts, AFailingPhaseIsOneErrorAndStops)
{
  // A part whose first colour is not the cut colour fails notching.
  auto props = slicer_props();
  props->set("is_waffle", true);
  slices_t slices = block_slices(*props);
  slices[0]->parts[0]->colors[0] = vec_t<3>(0, 1, 0);
  run_result r = run(slices, *props);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0]->message().rfind("notching error: ", 0), 0u);
  EXPECT_NE(r.errors[0]->message().find("condition = part->colors[0]==vec_t<3>(0,0,1)"), std::string::npos);
  EXPECT_TRUE(r.all.empty());

  // A labeling failure in the second slice keeps the first slice's parts.
  auto plain = slicer_props();
  plain->set("is_outline", false);
  plain->set("biscuit", false);
  slices_t stack = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
  stack[1]->parts[0]->box.max.x() = std::numeric_limits<double>::infinity();  // no grid can cover it
  r = run(stack, *plain);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0]->message().rfind("labeling error: ", 0), 0u) << r.errors[0]->message();
  EXPECT_EQ(r.all, stack[0]->parts);
}

TEST(MakeParts, SplitPiecesThatNeedMoreBiscuitMarksThanThereAreAreStillLaidOut)
{
  // Three 20-inch layers on 2.5-inch stock: each is split into 10 x 10
  // pieces, and the middle layer's marks (shared by both its neighbours)
  // run past 255. The upper pair's biscuits are cut without marks, named
  // once, and every part reaches the layout, with biscuits or without.
  for (const bool biscuits : {true, false}) {
    SCOPED_TRACE(biscuits);
    auto props = slicer_props();
    for (const char* key : {"stock_width", "stock_height", "page_width", "page_height"})
      props->set(key, 2.5);
    props->set("split_large_parts", true);
    props->set("biscuit", biscuits);
    slices_t slices =
        stack_of({{square(0, 0, 20, 20)}, {square(0, 0, 20, 20)}, {square(0, 0, 20, 20)}});
    const run_result r = run(slices, *props);
    std::size_t pieces = 0;
    for (const auto& slice : slices) {
      EXPECT_EQ(slice->parts.size(), 100u);
      pieces += slice->parts.size();
    }
    EXPECT_TRUE(r.ok);
    // The connector names the biscuits' slots went through are left off,
    // and told of apart.
    std::vector<std::string> messages;
    for (const auto& error : r.errors)
      if (!dynamic_cast<const split_labels_left_off_error_t*>(error.get()))
        messages.push_back(error->message());
    if (biscuits) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].rfind("biscuit error: the ", 0), 0u) << messages[0];
      EXPECT_NE(messages[0].find(" biscuits between slices 2 and 3 are cut without marks"), std::string::npos)
          << messages[0];
      EXPECT_FALSE(r.biscuits.empty());
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_TRUE(r.biscuits.empty());
    }
    EXPECT_EQ(r.all.size(), pieces);
    std::vector<layout_t> layouts;
    errors_t errors;
    printed([&] { EXPECT_TRUE(layout_slices(*props, layouts, r.all, errors, 0)); });
    ASSERT_FALSE(layouts.empty());
    EXPECT_FALSE(layouts.back().empty());
  }
}

TEST(MakeParts, AFailingDowelStageIsAnError)
{
  // Without `tool_diameter` the dowel pieces cannot be made.
  prop_manager props;
  add_properties(props);
  for (const char* key : {"stock_width", "stock_height", "page_width", "page_height"})
    props.add_prop(key, 24.0, true);
  props.add_prop("stock_depth", 0.25, true);
  props.add_prop("kerf", 0.0, true);
  props.add_prop("is_label_parts", false, true);
  props.set("do_dowels", true);
  props.set("dowel_sides", 13);
  props.set("biscuit", false);
  props.set("is_outline", false);
  slices_t slices = stack_of({{square(0, 0, 4, 4)}, {square(0, 0, 4, 4)}});
  for (const auto& slice : slices)
    slice->parts[0]->joint_points.push_back({2, 2});
  const run_result r = run(slices, props);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0]->message(), "dowel error: prop_manager::get_prop: property 'tool_diameter' not found");
  EXPECT_TRUE(r.all.empty());
}

}  // namespace
}  // namespace kerfwork::slicer
