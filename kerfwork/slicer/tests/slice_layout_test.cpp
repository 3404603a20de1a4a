#include "kerfwork/slicer/slice_layout.h"

#include "kerfwork/geom/tests/polygon_fixtures.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"
#include "kerfwork/slicer/tests/stacked_joinery_support.h"

#include <gtest/gtest.h>


namespace kerfwork::slicer {
namespace {

using kerfwork::test::square;
using test::part_with;
using test::printed;
using test::slicer_props;

// n parts of 10 x 10: one per 12 x 12 page.
std::vector<std::shared_ptr<part_t>> big_parts(int n)
{
  std::vector<std::shared_ptr<part_t>> parts;
  for (int i = 0; i < n; ++i)
    parts.push_back(part_with({square(0, 0, 10, 10)}, "P" + std::to_string(i)));
  return parts;
}

TEST(SheetSize, PageOrStock)
{
  auto props = slicer_props();
  EXPECT_EQ(sheet_size(*props), vec_t<2>(24, 18));
  props->set("page_width", -1.0);
  EXPECT_EQ(sheet_size(*props), vec_t<2>(-1, 18));  // only one -1: as it is
  props->set("page_height", -1.0);
  props->set("stock_width", 30.0);
  EXPECT_EQ(sheet_size(*props), vec_t<2>(30, 18));
}

TEST(LayoutSlices, SimpleLayoutAndItsCoverage)
{
  auto props = slicer_props();
  props->set("page_width", 12.0);
  props->set("page_height", 12.0);
  std::vector<layout_t> layouts = {layout_t(), layout_t()};
  errors_t errors;
  bool ok = false;
  const std::string out = printed([&] { ok = layout_slices(*props, layouts, big_parts(2), errors, 0); });
  ASSERT_TRUE(ok);
  ASSERT_EQ(layouts.size(), 1u);
  EXPECT_EQ(layouts[0].size(), 2u);
  const double f = 100.0 / 144;
  std::ostringstream want;
  want << "layout coverage fractions = [" << f << ", " << f << "]\n";
  EXPECT_EQ(out, want.str());

  // Thousands of sheets: the coverage line outgrows formatted printing's
  // limit and is still written whole, and the layout stands.
  const std::string many = printed([&] { ok = layout_slices(*props, layouts, big_parts(2500), errors, 0); });
  ASSERT_TRUE(ok);
  EXPECT_EQ(layouts[0].size(), 2500u);
  EXPECT_GT(many.size(), 2500u * 8);
  EXPECT_EQ(many.back(), '\n');
  EXPECT_TRUE(errors.empty());

  // A budget of 2 for three sheets: the layout is made, then refused.
  EXPECT_THROW(printed([&] { layout_slices(*props, layouts, big_parts(3), errors, 2); }), too_many_pages_t);
  ASSERT_EQ(layouts.size(), 1u);
  EXPECT_EQ(layouts[0].size(), 3u);
  EXPECT_TRUE(errors.empty());
}

TEST(LayoutSlices, AdvancedLayoutAndItsFailure)
{
  auto props = slicer_props();
  props->set("layout_algorithm", std::string("advanced"));
  std::vector<layout_t> layouts;
  errors_t errors;
  bool ok = false;
  std::string out = printed([&] { ok = layout_slices(*props, layouts, big_parts(1), errors, 0); });
  ASSERT_TRUE(ok);
  EXPECT_FALSE(layouts.empty());
  EXPECT_NE(out.find("\nlayout coverage fractions = ["), std::string::npos);

  // A manager without the physics layout's own keys: one "part layout" error.
  prop_manager bare;
  bare.add_enum_prop("layout_algorithm", {"simple", "advanced"}, "advanced", true);
  for (const char* key : {"page_width", "page_height", "part_offset"})
    bare.add_prop(key, 12.0, true);
  out = printed([&] { ok = layout_slices(bare, layouts, big_parts(1), errors, 0); });
  EXPECT_FALSE(ok);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->message().rfind("part layout: ", 0), 0u) << errors[0]->message();
}

}  // namespace
}  // namespace kerfwork::slicer
